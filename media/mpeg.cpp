/*
 * Finds the first Layer III frame header of a file and derives bit rate, sampling rate, channels
 * and playing time from it, then formats such numbers as text. analyseMp3 steps over a version 2
 * tag at the start, leaves a version 1 tag at the end out of the audio length, and searches a
 * single block of kAudioScanSize bytes. A bit rate of -1 marks a variable rate and passes through
 * to the summary, but gives no playing time.
 */
#include "media/mpeg.h"

#include <cstring>

#include "core/cp949.h"
#include "core/format.h"
#include "media/id3.h"

namespace sx {

namespace {

// Layer III bit rates (kbit/s) by bit-rate index; index 0 is free format.
constexpr int kBitRatesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// Serves MPEG-2 and MPEG-2.5 alike.
constexpr int kBitRatesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// Sampling rates by version bits (0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1) and rate index.
constexpr int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// Keeps the table lookups in range by refusing bit-rate index 15, sampling-rate index 3 and
// version bits 1. FF FB 90 00 passes: version bits 3, bit-rate index 9 for 128 kbit/s, rate index
// 0 for 44100 Hz.
bool isLayer3Header(const unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;  // eleven sync bits
  if (((h[1] >> 1) & 3) != 1) return false;                 // layer III
  if (((h[1] >> 3) & 3) == 1) return false;                 // reserved version
  if ((h[2] >> 4) == 15 || ((h[2] >> 2) & 3) == 3) return false;
  return (h[3] & 3) != 2;                                   // reserved emphasis
}

bool contains(const unsigned char* bytes, size_t n, const char* word) {
  std::string_view block(reinterpret_cast<const char*>(bytes), n);
  return block.find(word) != std::string_view::npos;
}

}  // namespace

AudioInfo analyseMp3(std::string_view path) {
  FileReader in;
  if (!in.open(path)) {
    AudioInfo info;
    info.result = kAudioCannotOpen;
    return info;
  }
  return analyseMp3(in);
}

AudioInfo analyseMp3(ByteReader& in) {
  AudioInfo info;
  const int64_t fileSize = in.size();
  if (fileSize < 0) {
    info.result = kAudioReadFailed;
    return info;
  }
  unsigned char head[kId3HeaderSize];
  long got = in.readAt(0, head, sizeof head);
  if (got < 0) {
    info.result = kAudioReadFailed;
    return info;
  }
  // Without a valid tag, or with fewer than ten bytes read, the length is 0 and the search starts
  // at the top of the file.
  const int64_t start = static_cast<int64_t>(id3v2TagLength(head, static_cast<size_t>(got)));

  int64_t end = fileSize;
  // A shorter file has no room for the tag, and the offset below would be negative.
  if (fileSize >= 128) {
    unsigned char mark[3];
    got = in.readAt(fileSize - 128, mark, sizeof mark);
    if (got < 0) {
      info.result = kAudioReadFailed;
      return info;
    }
    if (got == 3 && std::memcmp(mark, "TAG", 3) == 0) end -= 128;
  }

  unsigned char audio[kAudioScanSize];
  got = in.readAt(start, audio, sizeof audio);
  if (got < 0) {
    info.result = kAudioReadFailed;
    return info;
  }
  const size_t n = static_cast<size_t>(got);
  // Looks through the whole block before any header is found. The -1 keeps the table rate from
  // being stored below.
  if (contains(audio, n, "Xing") || contains(audio, n, "VBRI")) info.bitRate = -1;

  // The bound keeps all four header bytes inside what was read; with fewer than four bytes the
  // loop does not run.
  for (size_t i = 0; i + 4 <= n; ++i) {
    const unsigned char* h = audio + i;
    if (!isLayer3Header(h)) continue;
    const int version = (h[1] >> 3) & 3;
    const int rateIndex = h[2] >> 4;
    if (info.bitRate != -1) info.bitRate = version == 3 ? kBitRatesV1[rateIndex] : kBitRatesV2[rateIndex];
    info.sampleRate = kSampleRates[version][(h[2] >> 2) & 3];
    info.stereo = (h[3] >> 6) == 3 ? 0 : 1;
    info.result = static_cast<int32_t>(start + static_cast<int64_t>(i));
    // Playing time at a constant rate: bit rate * 5 / 4 is bytes per hundredth of a second.
    if (info.bitRate > 0 && end > start) {
      // At 128 kbit/s this is 160 bytes, so 4800000 bytes of audio give 30000 hundredths, five
      // minutes. The lowest table rate, 8, gives 10, so the divisor is not 0.
      int64_t bytesPerHundredth = info.bitRate * 5 / 4;
      int64_t duration = (end - start) / bytesPerHundredth;
      info.duration = duration > INT32_MAX ? INT32_MAX : static_cast<int32_t>(duration);
    }
    return info;
  }
  // Drops the -1 that the word search may have stored.
  info = AudioInfo();
  info.result = kAudioNoFrame;
  return info;
}

char* audioSummary(char* out, size_t size, int bitRate, int sampleRate, int stereo) {
  if (size == 0) return out;
  out[0] = 0;
  if (sampleRate <= 0) return out;
  char word[16];
  if (bitRate == 0) copyText(word, "Free");
  else if (bitRate == -1) copyText(word, "VBR");
  else formatText(word, "%dkbps", bitRate);
  return formatText(out, size, "%s %dhz %s", word, sampleRate, stereo ? "Stereo" : "Mono");
}

char* formatPlayTime(char* out, size_t size, int hundredths, bool withFraction) {
  // A negative time is shown as zero. As an example, 372345 hundredths are 3723 seconds and give
  // "1:02:03", or "1:02:03.45" with the fraction.
  if (hundredths < 0) hundredths = 0;
  const int seconds = hundredths / 100;
  if (seconds >= 3600) formatText(out, size, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else formatText(out, size, "%d:%02d", seconds / 60, seconds % 60);
  if (withFraction && size > 0) {
    char fraction[8];
    formatText(fraction, ".%02d", hundredths % 100);
    appendText(out, size, fraction);
  }
  return out;
}

}  // namespace sx
