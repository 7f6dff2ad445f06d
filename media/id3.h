// ID3 tags: the 128-byte version 1 tag at the end of a file, version 2.2 and 2.3 tags at its start.
// Texts come out as CP949. A missing or malformed tag is the same as no tag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/byte_reader.h"

namespace sx {

struct Id3v1Fields {
  char title[31] = {};
  char artist[31] = {};
  char album[31] = {};
  char year[5] = {};
  char comment[29] = {};
  unsigned char track = 0;    // tag byte 126
  unsigned char genre = 255;  // 255 when the file has no tag
};

// 1 when the file ends in a version 1 tag (read into fields); otherwise 0, empty texts, track 0,
// genre 255.
int readId3v1(std::string_view path, Id3v1Fields& fields);
int readId3v1(ByteReader& in, Id3v1Fields& fields);

// A whole version 2 tag, header included, in one counted block.
class Id3v2Tag {
 public:
  Id3v2Tag() = default;
  Id3v2Tag(const Id3v2Tag&) = delete;
  Id3v2Tag& operator=(const Id3v2Tag&) = delete;
  ~Id3v2Tag() { clear(); }

  const unsigned char* data() const { return bytes_; }
  // The tag's length in the file, header included.
  size_t length() const { return length_; }
  // Where the frames of data() lie: after the header and a version 2.3 extended header, up to the
  // end of the tag once its unsynchronisation (FF 00 for FF) is undone.
  size_t framesBegin() const { return framesBegin_; }
  size_t framesEnd() const { return framesEnd_; }
  bool empty() const { return length_ == 0; }
  int majorVersion() const { return length_ ? bytes_[3] : 0; }
  int revision() const { return length_ ? bytes_[4] : 0; }
  void clear();

 private:
  friend int loadId3v2(ByteReader& in, Id3v2Tag& tag);
  unsigned char* bytes_ = nullptr;
  size_t length_ = 0;
  size_t framesBegin_ = 0, framesEnd_ = 0;
};

constexpr size_t kId3HeaderSize = 10;

// Length of the tag (header included) when the 10 bytes form a valid version 2 header, else 0.
size_t id3v2TagLength(const unsigned char* header, size_t available);

// Loads the whole tag: 1, or 0 (and an empty tag) when there is no valid header, the tag is
// longer than the file, memory is short or the tag cannot be read completely. The frames of a
// version 2.2 or 2.3 tag with the unsynchronisation flag are restored in the block; an extended
// header of version 2.3 is passed over by its size.
int loadId3v2(std::string_view path, Id3v2Tag& tag);
int loadId3v2(ByteReader& in, Id3v2Tag& tag);
void freeId3v2(Id3v2Tag& tag);

// Text of the first frame id (four letters: "TIT2", "COMM" ...) as CP949 into out (size bytes,
// NUL included, cut at a character boundary); returns the bytes written, 0 when absent.
// Version 2.2 tags answer the seven frames they have under their three-letter names; tags of other
// versions have no frames.
size_t frameText(const Id3v2Tag& tag, std::string_view id, char* out, size_t size);
template <size_t N>
size_t frameText(const Id3v2Tag& tag, std::string_view id, char (&out)[N]) {
  return frameText(tag, id, out, N);
}

constexpr int kGenreCount = 148;
// The genre's name, or "" for an index outside the table (so genre byte 255 has no name).
const char* genreName(int index);
// Index of the name compared ignoring case, or -1.
int genreIndex(std::string_view name);

constexpr size_t kSongTextSize = 260;
// Artist, title and album from the version 2 frames TPE1, TIT2 and TALB, each falling back to the
// version 1 field; out becomes "artist - title" when either is non-empty, else the file name
// without its extension.
void songDisplayName(std::string_view path, char* out, size_t size, char (&artist)[kSongTextSize],
                     char (&title)[kSongTextSize], char (&album)[kSongTextSize], const Id3v1Fields& v1);
// The same from a tag the caller has loaded already.
void songDisplayName(std::string_view path, const Id3v2Tag& tag, char* out, size_t size,
                     char (&artist)[kSongTextSize], char (&title)[kSongTextSize], char (&album)[kSongTextSize],
                     const Id3v1Fields& v1);

}  // namespace sx
