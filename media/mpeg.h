// MPEG audio Layer III information from the first frame header, the one-line audio summary and
// play times, and the content fields of RealMedia files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/byte_reader.h"

namespace sx {

struct AudioInfo {
  int32_t bitRate = 0;     // kbit/s; 0 free format; -1 variable bit rate
  int32_t sampleRate = 0;  // Hz; 0 when no frame was found
  int32_t stereo = 0;      // 0 only for a single-channel first frame
  int32_t duration = 0;    // hundredths of a second; 0 when not computed
  int32_t result = 0;      // offset of the first frame, or one of the codes below
};

constexpr int32_t kAudioNoMemory = -1, kAudioNoFrame = -2, kAudioCannotOpen = -4, kAudioReadFailed = -5;
constexpr size_t kAudioScanSize = 8192;

AudioInfo analyseMp3(std::string_view path);
AudioInfo analyseMp3(ByteReader& in);

// "128kbps 44100hz Stereo", "VBR 44100hz Mono", "Free ..."; empty for a sampling rate of 0 or less.
char* audioSummary(char* out, size_t size, int bitRate, int sampleRate, int stereo);
// "m:ss" below an hour, "h:mm:ss" from an hour up; withFraction appends ".hh".
char* formatPlayTime(char* out, size_t size, int hundredths, bool withFraction);

constexpr size_t kRealMediaFieldSize = 256;
constexpr size_t kRealMediaScanSize = 4095;

struct RealMediaInfo {
  char title[kRealMediaFieldSize] = {};
  char author[kRealMediaFieldSize] = {};
  char copyright[kRealMediaFieldSize] = {};
  char abstract[kRealMediaFieldSize] = {};
  char keywords[kRealMediaFieldSize] = {};
  char audience[kRealMediaFieldSize] = {};  // the part of "Target Audiences" inside ( )
};

// False (and empty fields) when the file does not start with ".RMF" or cannot be read.
bool readRealMedia(std::string_view path, RealMediaInfo& info);
bool readRealMedia(ByteReader& in, RealMediaInfo& info);

}  // namespace sx
