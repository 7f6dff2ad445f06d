#include "media/mpeg.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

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

uint32_t bigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// What a valid Layer III header says about its frame.
struct Frame {
  int version = 0;     // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  int bitRate = 0;     // kbit/s; 0 free format
  int sampleRate = 0;  // Hz
  bool mono = false;
  int samples = 0;     // per frame
  int length = 0;      // bytes; 0 for free format, whose length the header does not tell
};

Frame frameOf(const unsigned char* h) {
  Frame f;
  f.version = (h[1] >> 3) & 3;
  const int rateIndex = h[2] >> 4;
  f.bitRate = f.version == 3 ? kBitRatesV1[rateIndex] : kBitRatesV2[rateIndex];
  f.sampleRate = kSampleRates[f.version][(h[2] >> 2) & 3];
  f.mono = (h[3] >> 6) == 3;
  f.samples = f.version == 3 ? 1152 : 576;
  const int padding = (h[2] >> 1) & 1;
  if (f.bitRate > 0 && f.sampleRate > 0) f.length = (f.version == 3 ? 144000 : 72000) * f.bitRate / f.sampleRate + padding;
  return f;
}

// The frame count of a Xing ("Xing" or "Info") or VBRI header inside the first frame, or -1.
// Xing sits after the side information, VBRI 32 bytes after the header.
int64_t headerFrameCount(const unsigned char* frame, size_t available, const Frame& f) {
  const size_t sideInfo = f.version == 3 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
  const size_t xing = 4 + sideInfo;
  if (xing + 12 <= available && (std::memcmp(frame + xing, "Xing", 4) == 0 || std::memcmp(frame + xing, "Info", 4) == 0)) {
    const uint32_t flags = bigEndian32(frame + xing + 4);
    if (flags & 1) return bigEndian32(frame + xing + 8);
  }
  constexpr size_t vbri = 4 + 32;
  if (vbri + 18 <= available && std::memcmp(frame + vbri, "VBRI", 4) == 0) return bigEndian32(frame + vbri + 14);
  return -1;
}

// Whether the frames that follow the first one in the scanned bytes change their bit rate: a
// variable-bit-rate file written without a Xing or VBRI header.
bool bitRateChanges(const unsigned char* audio, size_t n, size_t first) {
  const int firstRate = frameOf(audio + first).bitRate;
  size_t at = first;
  for (int frames = 0; frames < 64; ++frames) {
    const Frame f = frameOf(audio + at);
    if (f.length <= 0) return false;
    at += static_cast<size_t>(f.length);
    if (at + 4 > n || !isLayer3Header(audio + at)) return false;
    if (frameOf(audio + at).bitRate != firstRate) return true;
  }
  return false;
}

// Counts the frames from the first one to the audio end. A byte that starts no frame is passed
// over; the count is only believed when frames cover most of the audio (-1 otherwise).
int64_t walkFrames(ByteReader& in, int64_t first, int64_t end) {
  constexpr size_t kChunk = 65536;
  std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kChunk]);
  if (!chunk) return -1;
  int64_t frames = 0, covered = 0, at = first, chunkStart = 0, chunkEnd = 0;
  while (at + 4 <= end) {
    if (at < chunkStart || at + 4 > chunkEnd) {
      const long got = in.readAt(at, chunk.get(), kChunk);
      if (got < 4) break;
      chunkStart = at;
      chunkEnd = at + got;
    }
    const unsigned char* h = chunk.get() + (at - chunkStart);
    if (isLayer3Header(h)) {
      const Frame f = frameOf(h);
      if (f.length > 0) {
        ++frames;
        covered += f.length;
        at += f.length;
        continue;
      }
    }
    ++at;
  }
  if (covered * 4 < (end - first) * 3) return -1;
  return frames;
}

int32_t hundredthsOf(int64_t frames, const Frame& f) {
  if (frames <= 0 || f.sampleRate <= 0) return 0;
  const int64_t duration = frames * f.samples * 100 / f.sampleRate;
  return duration > INT32_MAX ? INT32_MAX : static_cast<int32_t>(duration);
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
  const int64_t start = static_cast<int64_t>(id3v2TagLength(head, static_cast<size_t>(got)));

  int64_t end = fileSize;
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
  if (contains(audio, n, "Xing") || contains(audio, n, "VBRI")) info.bitRate = -1;

  for (size_t i = 0; i + 4 <= n; ++i) {
    const unsigned char* h = audio + i;
    if (!isLayer3Header(h)) continue;
    const int version = (h[1] >> 3) & 3;
    const int rateIndex = h[2] >> 4;
    if (info.bitRate != -1) info.bitRate = version == 3 ? kBitRatesV1[rateIndex] : kBitRatesV2[rateIndex];
    info.sampleRate = kSampleRates[version][(h[2] >> 2) & 3];
    info.stereo = (h[3] >> 6) == 3 ? 0 : 1;
    info.result = static_cast<int32_t>(start + static_cast<int64_t>(i));
    // A variable bit rate: the frame count of the Xing or VBRI header, else the frames counted.
    if (info.bitRate != -1 && bitRateChanges(audio, n, i)) info.bitRate = -1;
    if (info.bitRate == -1) {
      const Frame f = frameOf(h);
      int64_t frames = headerFrameCount(h, n - i, f);
      if (frames < 0) frames = walkFrames(in, info.result, end);
      info.duration = hundredthsOf(frames, f);
      return info;
    }
    // Playing time at a constant rate: bit rate * 5 / 4 is bytes per hundredth of a second.
    if (info.bitRate > 0 && end > start) {
      int64_t bytesPerHundredth = info.bitRate * 5 / 4;
      int64_t duration = (end - start) / bytesPerHundredth;
      info.duration = duration > INT32_MAX ? INT32_MAX : static_cast<int32_t>(duration);
    }
    return info;
  }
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
