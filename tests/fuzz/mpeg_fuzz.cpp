// The audio header scan reads untrusted files: it must stay inside what it read and give only
// the documented values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "media/mpeg.h"

namespace {
// Runs analyseMp3 over the raw input held in memory, checks that the fields agree with the result
// code, then passes them to the two text formatters, after a failed scan as well. A broken
// expectation aborts, which the fuzzer records as a crash.
void require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sx::MemoryReader in(std::string_view(reinterpret_cast<const char*>(data), size));
  sx::AudioInfo info = sx::analyseMp3(in);
  require(info.duration >= 0);
  if (info.result < 0) {
    require(info.result == sx::kAudioNoFrame && info.sampleRate == 0 && info.bitRate == 0 && info.duration == 0);
  } else {
    // The result is an offset that must leave four bytes inside the input: with size 10, 6 passes
    // and 7 aborts.
    require(static_cast<size_t>(info.result) + 4 <= size);
    require(info.sampleRate >= 8000 && info.sampleRate <= 48000);
    require(info.bitRate >= -1 && info.bitRate <= 320);
    require(info.stereo == 0 || info.stereo == 1);
  }
  char summary[24], time[12];
  sx::audioSummary(summary, sizeof summary, info.bitRate, info.sampleRate, info.stereo);
  sx::formatPlayTime(time, sizeof time, info.duration, true);
  require(std::strlen(summary) < sizeof summary && std::strlen(time) < sizeof time);
  return 0;
}
