// The server log file is written by HTTP and FTP threads alike; its lock serialises the writers.
#pragma once
#include <mutex>

namespace sx {

struct ServerLog {
  std::mutex lock;
};

// Null before openServerLog (the main window's start) and after closeServerLog (the exit).
ServerLog* serverLog();
void openServerLog();
void closeServerLog();

}  // namespace sx
