// Tags come from every file in every shared folder: loading and reading frames must stay inside
// the tag and inside the caller's buffer, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/id3.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

constexpr const char* kFrames[] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM",
                                   "TCOM", "TOPE", "TCOP", "WXXX", "TENC", "USLT", "TT2 "};

std::string synchsafe(size_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F), static_cast<char>((v >> 7) & 0x7F),
          static_cast<char>(v & 0x7F)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks raw bytes or a valid version 2.2 / 2.3 header over the rest, so that the
  // fuzzer spends its time in the frame walks.
  const int mode = data[0] % 4;
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string file;
  if (mode == 0) {
    file = body;
  } else {
    size_t declared = mode == 3 && !body.empty() ? body.size() - 1 : body.size();  // mode 3: audio follows
    file = std::string("ID3") + static_cast<char>(mode == 1 ? 2 : 3) + '\0' + '\0' + synchsafe(declared) + body;
  }

  sx::MemoryReader in(file);
  sx::Id3v2Tag tag;
  if (sx::loadId3v2(in, tag)) require(tag.length() <= file.size() && tag.length() >= 10);
  else require(tag.empty());

  for (const char* id : kFrames) {
    for (size_t room : {size_t{1}, size_t{2}, size_t{5}, size_t{31}, size_t{260}}) {
      char out[300];
      std::memset(out, 'Z', sizeof out);
      size_t n = sx::frameText(tag, id, out, room);
      require(n < room && out[n] == 0 && std::strlen(out) == n);
      for (size_t i = room; i < sizeof out; ++i) require(out[i] == 'Z');
    }
  }

  sx::Id3v1Fields v1;
  sx::MemoryReader tail(body);
  if (sx::readId3v1(tail, v1)) {
    require(std::strlen(v1.title) <= 30 && std::strlen(v1.comment) <= 28 && std::strlen(v1.year) <= 4);
  } else {
    require(v1.genre == 255 && v1.title[0] == 0);
  }
  char artist[260], title[260], album[260], name[40];
  sx::songDisplayName("C:\\MP3\\fuzz.mp3", tag, name, sizeof name, artist, title, album, v1);
  require(std::strlen(name) < sizeof name);
  return 0;
}
