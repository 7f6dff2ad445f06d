// Starting other programs: always by their full path, with a quoted command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sx {

// The full path of a program in the system folder ("NOTEPAD.EXE" -> "C:\Windows\system32\NOTEPAD.EXE").
std::string systemProgramPath(std::string_view fileName);

// Starts program (a full path) with the arguments, each quoted as needed. False when it could not start.
bool startProgram(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace sx
