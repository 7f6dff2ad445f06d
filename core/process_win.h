// Starting other programs: always by their full path, with a quoted command line. Every process
// the program starts goes through this file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/notify.h"

namespace sx {

// The full path of a program in the system folder ("NOTEPAD.EXE" -> "C:\Windows\system32\NOTEPAD.EXE").
std::string systemProgramPath(std::string_view fileName);

struct ProcessStart {
  std::string program;      // full path, so no search order picks another program
  std::string commandLine;  // quoted as needed, the program first
  std::string folder;       // its working folder; empty: ours
  bool showNormal = false;  // its first window shown normally, whatever it asks for
};
// Starts the program without waiting for it. False when it could not start.
bool startProcess(const ProcessStart& start);

// Starts program (a full path) with the arguments, each quoted as needed. False when it could not start.
bool startProgram(std::string_view program, const std::vector<std::string>& arguments);

// Opens a document with the program the system associates with it.
void openWithAssociatedProgram(WindowHandle owner, std::string_view path);

}  // namespace sx
