// Sets a file's creation, access and write times (the native build: access and write).
#pragma once
#include <cstdint>
#include <string_view>

namespace sx {

// fileTime in 100-ns units since 1601, UTC. False when the file cannot be opened or stamped.
bool stampFileTimes(std::string_view path, uint64_t fileTime);

}  // namespace sx
