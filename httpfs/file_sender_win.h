// The sending loop of one file: chunks read into one buffer, the throttle against a running
// budget, the progress fields of the connection, and the stop and abort flags.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace sx {

class File;
struct HttpConnection;

// The budget every download without a limit of its own shares: bytes sent since the start tick
// (0 = not started).
struct SendBudget {
  std::atomic<uint32_t> sent{0};
  std::atomic<uint32_t> start{0};
};

struct FileSend {
  SOCKET socket = INVALID_SOCKET;
  File* file = nullptr;
  uint64_t position = 0;  // the first byte to send
  uint64_t size = 0;      // of the whole file
  DWORD start = 0;        // tick of the transfer's start
  bool play = false;
  int globalLimit = 0;    // LimitUpSpeed, bytes per millisecond
  SendBudget* budget = nullptr;
};

// Sends from position to the end; the connection status it ends with (9 sent, 7 cancelled,
// 8 read error, 10 connection lost).
int sendFileBody(HttpConnection& connection, const FileSend& send);

}  // namespace sx
