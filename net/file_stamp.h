// Stamps a downloaded file with the time of the server's copy: creation, access and write times
// (the native build: access and write), through the file layer.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/fsys.h"

namespace sx {

// fileTime in 100-ns units since 1601, UTC. False when the file cannot be opened or stamped.
inline bool stampFileTimes(std::string_view path, uint64_t fileTime) { return setFileTimes(path, fileTime).ok(); }

}  // namespace sx
