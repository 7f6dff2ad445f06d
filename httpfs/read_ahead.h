// Reads the next piece of a file on a helper thread while the caller sends the piece it has, so
// that reading and sending a fast transfer overlap.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace sx {

class ReadAhead {
 public:
  // Bytes read at position into buffer (0 at the end), or below 0 on an error.
  using Reader = std::function<long(uint64_t position, char* buffer, size_t size)>;

  explicit ReadAhead(Reader reader) : reader_(std::move(reader)) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  // The bytes at position, at most size, valid until the next call (empty at the end; nothing
  // on a read error); the bytes after them are read meanwhile.
  std::optional<std::span<const char>> fetch(uint64_t position, size_t size);

 private:
  struct Piece {
    std::vector<char> bytes;
    uint64_t position = 0;
    size_t size = 0;
    long got = 0;
  };
  void work();
  long waitForPending();

  Reader reader_;
  Piece pieces_[2];
  int current_ = 0;  // the piece handed out; the other is being read
  std::mutex lock_;
  std::condition_variable changed_;
  bool pending_ = false;  // a read of the other piece was asked for
  bool reading_ = false;  // and has not finished
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sx
