/*
 * Builds small MP3 images in memory and checks what analyseMp3 reads from them: bit rate, sampling
 * rate, channels, play time and a result that is the offset of the frame header or a negative
 * code. The helpers place one header in zero bytes or chain whole frames, so each expected number
 * can be worked out by hand. Play times are in hundredths of a second, the unit that
 * formatPlayTime turns into text. Reads go through a ByteReader, which lets the tests count them
 * and make a chosen one fail.
 */
#include "media/mpeg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/media/tag_bytes.h"

namespace {

using namespace sxtest;
using namespace std::string_literals;

// The first byte is the start of the sync mark. b1 holds the rest of it with version, layer and
// the CRC bit, b2 the bit-rate and sampling-rate indices, and b3 the channel mode and emphasis.
std::string header(unsigned char b1, unsigned char b2, unsigned char b3) { return "\xFF"s + char(b1) + char(b2) + char(b3); }

// Audio bytes with one frame header at offset at, and size bytes in all.
std::string audioWith(const std::string& h, size_t at, size_t size) {
  std::string a(size, '\0');
  // The header must fit: one that runs past the end would make the string longer than size. The
  // zeros around it hold no sync bits, so the scan can stop only at this header.
  a.replace(at, h.size(), h);
  return a;
}

TEST(AnalyseMp3, FrameHeaderRulesAndTables) {
  // The result is 100, the header's offset, when it is accepted and -2 when no valid header is
  // found. As an example, 0xE4 is bit-rate index 14 and sampling index 1: 320 kbit/s at 48 kHz in
  // MPEG-1. Free format is valid with bit rate 0, and every channel mode but mono counts as
  // stereo.
  struct Case {
    const char* what;
    std::string header;
    int bitRate, sampleRate, stereo, result;
  } cases[] = {
      {"MPEG-1 128k 44.1k stereo", header(0xFB, 0x90, 0x00), 128, 44100, 1, 100},
      {"MPEG-1 with CRC, joint stereo", header(0xFA, 0x90, 0x40), 128, 44100, 1, 100},
      {"MPEG-1 320k 48k", header(0xFB, 0xE4, 0x00), 320, 48000, 1, 100},
      {"MPEG-1 32k 32k dual channel", header(0xFB, 0x18, 0x80), 32, 32000, 1, 100},
      {"MPEG-2 64k 22.05k mono", header(0xF3, 0x80, 0xC0), 64, 22050, 0, 100},
      {"MPEG-2 160k 16k", header(0xF3, 0xE8, 0x00), 160, 16000, 1, 100},
      {"MPEG-2.5 8k 8k mono", header(0xE3, 0x18, 0xC0), 8, 8000, 0, 100},
      {"MPEG-2.5 11.025k", header(0xE3, 0x40, 0x00), 32, 11025, 1, 100},
      {"free format", header(0xFB, 0x00, 0x00), 0, 44100, 1, 100},
      {"emphasis 1 and 3 are fine", header(0xFB, 0x90, 0x03), 128, 44100, 1, 100},
      {"layer II", header(0xFD, 0x90, 0x00), 0, 0, 0, -2},
      {"layer I", header(0xFF, 0x90, 0x00), 0, 0, 0, -2},
      {"reserved version", header(0xEB, 0x90, 0x00), 0, 0, 0, -2},
      {"bit-rate index 15", header(0xFB, 0xF0, 0x00), 0, 0, 0, -2},
      {"sampling-rate index 3", header(0xFB, 0x9C, 0x00), 0, 0, 0, -2},
      {"reserved emphasis", header(0xFB, 0x90, 0x02), 0, 0, 0, -2},
      {"ten sync bits only", header(0xDB, 0x90, 0x00), 0, 0, 0, -2},
  };
  for (const Case& c : cases) {
    std::string file = audioWith(c.header, 100, 1000);
    sx::MemoryReader in(file);
    sx::AudioInfo info = sx::analyseMp3(in);
    EXPECT_EQ(info.bitRate, c.bitRate) << c.what;
    EXPECT_EQ(info.sampleRate, c.sampleRate) << c.what;
    EXPECT_EQ(info.stereo, c.stereo) << c.what;
    EXPECT_EQ(info.result, c.result) << c.what;
    if (c.result < 0) {
      EXPECT_EQ(info.duration, 0) << c.what;
    }
  }
}

TEST(AnalyseMp3, ScanCoversTheFirst8192AudioBytesOnly) {
  const std::string h = header(0xFB, 0x90, 0x00);
  // The four header bytes must lie wholly inside the window and the file. At 8188 they end on byte
  // 8191, the last one scanned; at 8189 they spill over. At 997 of 1000 only three bytes are left.
  struct Case {
    size_t at, size;
    int result;
  } cases[] = {{0, 4, 0}, {8188, 9000, 8188}, {8189, 9000, -2}, {996, 1000, 996}, {997, 1000, -2}};
  for (const Case& c : cases) {
    // Cuts the header to what fits, min(4, 1000 - 997) = 3 bytes, so that the file keeps its
    // stated size.
    std::string file = audioWith(h.substr(0, std::min(h.size(), c.size - c.at)), c.at, c.size);
    sx::MemoryReader in(file);
    EXPECT_EQ(sx::analyseMp3(in).result, c.result) << c.at << " of " << c.size;
  }
  sx::MemoryReader empty("");
  EXPECT_EQ(sx::analyseMp3(empty).result, -2);
}

TEST(AnalyseMp3, VariableBitRateMarks) {
  const std::string h = header(0xFB, 0x90, 0x00);
  for (const char* mark : {"Xing", "VBRI"}) {
    std::string file = audioWith(h, 0, 100000);
    file.replace(8000, 4, mark);  // anywhere in the first 8192 bytes, even after the frame header
    sx::MemoryReader in(file);
    sx::AudioInfo info = sx::analyseMp3(in);
    EXPECT_EQ(info.bitRate, -1) << mark;
    // The mark alone makes the rate variable. There is no frame count at its proper place and no
    // second frame to walk to, so no play time can be given.
    EXPECT_EQ(info.duration, 0) << mark;
    EXPECT_EQ(info.sampleRate, 44100) << mark;
  }
  std::string late = audioWith(h, 0, 100000);
  // The mark would cover bytes 8190 to 8193, past the limit of 8192, so the file is taken as
  // constant at 128.
  late.replace(8190, 4, "Xing");  // not wholly inside the scanned bytes
  sx::MemoryReader in(late);
  EXPECT_EQ(sx::analyseMp3(in).bitRate, 128);
}

TEST(AnalyseMp3, DurationFromAudioBytesBetweenTheTags) {
  const std::string h = header(0xFB, 0x90, 0x00);
  std::string plain = audioWith(h, 0, 4000000);
  sx::MemoryReader plainIn(plain);
  sx::AudioInfo info = sx::analyseMp3(plainIn);
  // 128 kbit/s is 160 bytes per hundredth, and 4000000 / 160 = 25000, or 250 seconds.
  EXPECT_EQ(info.duration, 25000);
  char time[16];
  EXPECT_STREQ(sx::formatPlayTime(time, sizeof time, info.duration, false), "4:10");
  // Guards the cost of an analysis: more reads than these would slow down the scan of a large
  // collection.
  EXPECT_EQ(plainIn.reads(), 3);  // header, end mark, audio

  // A version 2 tag moves the start, a version 1 tag the end.
  std::string v2 = tag(3, std::string(990, '\0'));  // 1000 bytes
  std::string v1 = "TAG" + std::string(125, ' ');
  std::string tagged = v2 + audioWith(h, 20, 4000000) + v1;
  sx::MemoryReader taggedIn(tagged);
  info = sx::analyseMp3(taggedIn);
  // The offset counts from the start of the file: 1000 bytes of tag plus 20. Both tags are left
  // out of the play time, which therefore stays the same.
  EXPECT_EQ(info.result, 1020);
  EXPECT_EQ(info.duration, 25000);

  // MPEG-2 at 64 kbit/s: 80 bytes per hundredth.
  std::string mono = audioWith(header(0xF3, 0x80, 0xC0), 0, 8000);
  sx::MemoryReader monoIn(mono);
  EXPECT_EQ(sx::analyseMp3(monoIn).duration, 100);
}

TEST(AnalyseMp3, AudioStartBeyondAudioEndGivesNoDuration) {
  // The version 2 size points into the version 1 tag, where a frame header happens to be.
  std::string v1 = "TAG" + header(0xFB, 0x90, 0x00) + std::string(121, '\0');
  std::string audio(200, '\0');
  // Three bytes more than the audio, so the version 2 tag claims to end at 10 + 203 = 213, just
  // behind the letters TAG that start at 210. The audio would then be 210 - 213 = -3 bytes long,
  // and the duration must be 0 instead of negative.
  std::string body(audio.size() + 3, '\0');
  std::string file = id3Header(3, body.size()) + audio + v1;
  sx::MemoryReader in(file);
  sx::AudioInfo info = sx::analyseMp3(in);
  EXPECT_EQ(info.result, static_cast<int>(file.size() - 125));
  EXPECT_EQ(info.bitRate, 128);
  EXPECT_EQ(info.duration, 0);
}

TEST(AnalyseMp3, FailureCodes) {
  EXPECT_EQ(sx::analyseMp3("/nonexistent/folder/none.mp3").result, sx::kAudioCannotOpen);

  // Delivers zeros for every read except the one numbered failAt, which reports an error.
  struct FailingReader : sx::ByteReader {
    int failAt;
    int reads = 0;
    explicit FailingReader(int n) : failAt(n) {}
    int64_t size() override { return 10000; }
    long readAt(int64_t, void* buffer, size_t count) override {
      if (++reads == failAt) return -1;
      std::memset(buffer, 0, count);
      return static_cast<long>(count);
    }
  };
  // One pass for each of the three reads of an analysis. The zeros hold no frame header, yet a
  // failed read must be reported as such and not as a missing header.
  for (int n = 1; n <= 3; ++n) {
    FailingReader in(n);
    sx::AudioInfo info = sx::analyseMp3(in);
    EXPECT_EQ(info.result, sx::kAudioReadFailed) << n;
    EXPECT_EQ(info.duration, 0);
  }
}

// A bit rate of -1 reads as VBR and 0 as Free. A sampling rate of zero or below means there was no
// usable analysis, and the text is empty.
TEST(AudioSummary, Words) {
  struct Case {
    int bitRate, sampleRate, stereo;
    const char* text;
  } cases[] = {{128, 44100, 1, "128kbps 44100hz Stereo"},
               {64, 22050, 0, "64kbps 22050hz Mono"},
               {-1, 44100, 1, "VBR 44100hz Stereo"},
               {0, 48000, 0, "Free 48000hz Mono"},
               {128, 0, 1, ""},
               {128, -2, 1, ""}};
  for (const Case& c : cases) {
    // The old content makes sure that the empty result is really written.
    char out[64] = "stale";
    EXPECT_STREQ(sx::audioSummary(out, sizeof out, c.bitRate, c.sampleRate, c.stereo), c.text);
  }
  // Room for seven characters and the terminator: the text is cut to fit and still ends properly.
  char small[8];
  EXPECT_STREQ(sx::audioSummary(small, sizeof small, 128, 44100, 1), "128kbps");
}

// The hour appears only from 360000 hundredths on, and minutes get two digits only then. 3723456
// is 10 hours (3600000), 20 minutes (120000) and 34.56 seconds. A negative time shows as zero.
TEST(FormatPlayTime, Table) {
  struct Case {
    int hundredths;
    bool fraction;
    const char* text;
  } cases[] = {{0, false, "0:00"},          {0, true, "0:00.00"},         {99, true, "0:00.99"},
               {5999, false, "0:59"},       {5999, true, "0:59.99"},      {6000, false, "1:00"},
               {25000, false, "4:10"},      {359999, false, "59:59"},     {360000, false, "1:00:00"},
               {360000, true, "1:00:00.00"}, {3723456, true, "10:20:34.56"}, {-5, false, "0:00"}};
  for (const Case& c : cases) {
    char out[32];
    EXPECT_STREQ(sx::formatPlayTime(out, sizeof out, c.hundredths, c.fraction), c.text) << c.hundredths;
  }
}

}  // namespace

namespace {

// Frames of the MPEG-1 44.1 kHz stereo header with bit-rate index rateIndex, back to back, each
// its full length (144000 x rate / 44100 bytes) so that a walk steps from one to the next.
std::string framesOf(std::initializer_list<int> rateIndices) {
  // Indexed by the header's bit-rate index, in kbit/s. Use 1 to 14: index 0 is free format, for
  // which no frame length can be worked out.
  constexpr int kRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  std::string audio;
  for (int index : rateIndices) {
    // Index 9 gives 144000 x 128 / 44100 = 417 bytes, rounded down. The header leaves the padding
    // bit clear, so this is the exact step to the next frame. The filler byte cannot pass for a
    // sync mark.
    std::string frame(static_cast<size_t>(144000 * kRates[index] / 44100), '\x55');
    frame.replace(0, 4, header(0xFB, static_cast<unsigned char>(index << 4), 0x00));
    audio += frame;
  }
  return audio;
}

}  // namespace

TEST(AnalyseMp3, VariableBitRatePlayTimeFromTheHeaderCountOrTheFrames) {
  // A Xing header in the first frame, after the 32 bytes of stereo side information: 1000 frames
  // of 1152 samples at 44.1 kHz.
  std::string xing = audioWith(header(0xFB, 0x90, 0x00), 0, 100000);
  // Offset 36 is the 4-byte header plus the 32 bytes of side information. The flag word 1 says
  // that a frame count follows, and 0x03E8 is 1000. The s suffix keeps the zero bytes, at which a
  // plain literal would end.
  xing.replace(36, 12, "Xing\0\0\0\x01\0\0\x03\xE8"s);
  // VBRI, 32 bytes after the header, with its frame count 14 bytes in.
  std::string vbri = audioWith(header(0xFB, 0x90, 0x00), 0, 100000);
  // The count sits in the last four bytes, 0x01F4 = 500.
  vbri.replace(36, 18, "VBRI\0\x01\0\0\0\x32\0\0\0\0\0\0\x01\xF4"s);
  // No header at all, frames of changing bit rates: 40 frames counted.
  std::string walked;
  // The indices stand for 128, 192, 128 and 320 kbit/s, so the change of rate shows at the second
  // frame.
  for (int i = 0; i < 10; ++i) walked += framesOf({9, 11, 9, 14});
  // Frames x 1152 samples x 100 / 44100 gives hundredths, rounded down: 2612 for 1000 frames, 1306
  // for 500 and 104 for 40.
  const struct {
    const char* what;
    std::string file;
    int duration;
  } cases[] = {{"Xing frame count", xing, 1000 * 1152 * 100 / 44100},
               {"VBRI frame count", vbri, 500 * 1152 * 100 / 44100},
               {"frames counted", walked, 40 * 1152 * 100 / 44100}};
  for (const auto& c : cases) {
    sx::MemoryReader in(c.file);
    const sx::AudioInfo info = sx::analyseMp3(in);
    EXPECT_EQ(info.bitRate, -1) << c.what;
    EXPECT_EQ(info.duration, c.duration) << c.what;
  }
  // One bit rate throughout stays a constant-rate file, timed by its size.
  const std::string constant = framesOf({9, 9, 9, 9, 9, 9, 9, 9});
  sx::MemoryReader in(constant);
  EXPECT_EQ(sx::analyseMp3(in).bitRate, 128);
}
