/*
 * Appends text to a log file, opened and closed for each entry, and hands out line positions for
 * text drawn on the screen. The log path is shared under a lock, while the next screen position is
 * an atomic that threads advance without one.
 */
#include "core/diagnostics.h"

#include <atomic>
#include <mutex>

#include "core/fsys.h"

namespace sx {

namespace {

std::mutex pathLock;  // guards only the copy of the path, never the file access
std::string& logPath() {
  static std::string path = "C:\\DEBUG.TXT";
  return path;
}

std::atomic<int> nextTraceY{0};

}  // namespace

void setDebugLogPath(std::string_view path) {
  std::lock_guard<std::mutex> hold(pathLock);
  logPath() = std::string(path);
}

std::string debugLogPath() {
  std::lock_guard<std::mutex> hold(pathLock);
  return logPath();
}

bool writeDebugLog(std::string_view text) {
  File file;
  if (!file.open(debugLogPath(), File::Mode::Append)) return false;
  std::string line(text);
  if (line.empty() || (line.back() != '\n' && line.back() != '\r')) line += "\r\n";
  bool written = file.writeAll(line);
  // close stands first so that it runs even after a failed write.
  return file.close() && written;
}

int traceLineAfter(int y, int screenHeight) {
  int next = y + kTraceLineHeight;
  return next >= screenHeight || next < 0 ? 0 : next;
}

int writeScreenTrace(int x, int y, std::string_view text) {
  if (y == kNextTraceLine) {
    int height = traceScreenHeight();
    y = nextTraceY.load();
    // A failed exchange reloads y, so two threads cannot take the same step; y ends as the
    // position before the move.
    while (!nextTraceY.compare_exchange_weak(y, traceLineAfter(y, height))) {
    }
  }
  drawTraceText(x, y, text);
  return y;
}

}  // namespace sx
