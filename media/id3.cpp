#include "media/id3.h"

#include <cstring>

#include "core/cp949.h"
#include "core/cp949_unicode.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/strings.h"

namespace sx {

namespace {

constexpr size_t kV1Size = 128;

uint32_t be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t be24(const unsigned char* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

// One version 1 field: up to its first NUL, at most limit bytes (cut at a character boundary),
// blanks and tabs trimmed at both ends, and no lead byte left without its trail.
void takeV1Field(const unsigned char* bytes, size_t length, size_t limit, char* out, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), length));
  text = text.substr(0, boundaryLength(text, limit));
  size_t start = 0;
  while (start < text.size() && isBlankOrTab(text[start])) ++start;
  size_t end = start;  // end of the last character that is not blank
  for (size_t i = start; i < text.size();) {
    if (isLeadByte(text[i])) {
      if (i + 1 >= text.size()) break;  // a lead byte cut from its trail
      i += 2;
      end = i;
    } else {
      if (!isBlankOrTab(text[i])) end = i + 1;
      ++i;
    }
  }
  copyText(out, size, text.substr(start, end - start));
}

// These frames carry a three-byte language code before the description; WXXX has a description but
// no language code.
bool isCommentLike(std::string_view id) { return id == "COMM" || id == "USLT"; }

// Frame data of the first frame id in a version 2.3 tag.
bool findFrameV23(const Id3v2Tag& tag, std::string_view id, const unsigned char*& data, size_t& length) {
  const unsigned char* bytes = tag.data();
  const size_t total = tag.framesEnd();
  size_t pos = tag.framesBegin();
  // The subtraction is unsigned and needs pos <= total. The loader sets framesBegin so, and the
  // size check below keeps it so at each step.
  while (total - pos >= 10) {
    const unsigned char* h = bytes + pos;
    // Four zero bytes in place of an id are padding, which ends the search.
    if (!h[0] && !h[1] && !h[2] && !h[3]) break;
    uint32_t size = be32(h + 4);
    if (size > total - pos - 10) break;  // compared against the room left, so it cannot wrap
    // A frame of size 0 is passed over, so a later frame with the same id can still answer. The
    // compare reads four bytes of id, which frameText has checked.
    if (size != 0 && std::memcmp(h, id.data(), 4) == 0) {
      data = h + 10;
      length = size;
      return true;
    }
    // The size does not count the ten header bytes: a frame of size 5 moves pos by 15.
    pos += 10 + size;
  }
  return false;
}

// The seven frames version 2.2 has, under their three-letter names.
const char* v22Name(std::string_view id) {
  // Other ids, such as USLT, get nullptr and therefore have no text in a version 2.2 tag.
  static constexpr const char* kNames[][2] = {{"TPE1", "TP1"}, {"TIT2", "TT2"}, {"TALB", "TAL"}, {"TENC", "TEN"},
                                              {"TRCK", "TRK"}, {"COMM", "COM"}, {"TYER", "TYE"}};
  for (const auto& n : kNames)
    if (id == n[0]) return n[1];
  return nullptr;
}

bool findFrameV22(const Id3v2Tag& tag, const char* name, const unsigned char*& data, size_t& length) {
  const unsigned char* bytes = tag.data();
  const size_t total = tag.framesEnd();
  size_t pos = tag.framesBegin();
  if (total < pos + 6) return false;
  while (total - pos >= 6) {
    const unsigned char* h = bytes + pos;
    if (!h[0] && !h[1] && !h[2]) break;
    // The frame header here is six bytes: a three-byte name and a three-byte size.
    uint32_t size = be24(h + 3);
    if (size > total - pos - 6) break;
    if (size != 0 && std::memcmp(h, name, 3) == 0) {
      data = h + 6;
      length = size;
      return true;
    }
    pos += 6 + size;
  }
  return false;
}

// Passes over the language code and the short description of COMM, USLT and WXXX frames.
const unsigned char* skipDescription(const unsigned char* p, const unsigned char* end, int encoding, bool language) {
  // With encoding 0, a NUL in place of the language code leaves p on it; the search below then
  // stops at that NUL and the text starts right behind it. Fewer than three bytes left means no
  // text.
  if (language && (encoding != 0 || (p < end && *p != 0))) p = end - p < 3 ? end : p + 3;
  if (encoding == 0) {
    const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
    return nul ? static_cast<const unsigned char*>(nul) + 1 : end;
  }
  // Steps by whole units, because zero halves of neighbouring units can touch. In 41 00 00 00 the
  // terminator is the second pair, not the two zeros at offset 1. Without a terminator the text is
  // empty.
  while (end - p >= 2) {
    bool terminator = p[0] == 0 && p[1] == 0;
    p += 2;
    if (terminator) return p;
  }
  return end;
}

size_t copyPlain(const unsigned char* p, size_t n, char* out, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(p), n);
  // Without a NUL, find gives npos and substr keeps the whole text.
  return copyText(out, size, text.substr(0, text.find('\0')));
}

unsigned unitAt(const unsigned char* p, size_t i, bool bigEndian) {
  return bigEndian ? (p[2 * i] << 8 | p[2 * i + 1]) : (p[2 * i + 1] << 8 | p[2 * i]);
}

// Skips a byte-order mark; FE FF marks big-endian text.
const unsigned char* skipByteOrderMark(const unsigned char* p, const unsigned char* end, bool& bigEndian) {
  // Text without a mark is read as little-endian.
  bigEndian = false;
  if (end - p >= 2 && p[0] == 0xFF && p[1] == 0xFE) return p + 2;
  if (end - p >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    bigEndian = true;
    return p + 2;
  }
  return p;
}

// Encoding 1 of version 2.3: 16-bit text, or CP949 bytes that a tagger marked as 16-bit.
size_t copyWide(const unsigned char* p, const unsigned char* end, char* out, size_t size) {
  bool bigEndian = false;
  const unsigned char* text = skipByteOrderMark(p, end, bigEndian);
  const bool marked = text != p;
  p = text;
  const size_t n = static_cast<size_t>(end - p);
  // Single-byte text: no byte below 32 once its NUL terminators are stripped (the link of a WXXX
  // frame, always single-byte, ends so). Text with a byte-order mark is 16-bit for sure: Korean
  // syllables alone have no byte below 32 either.
  if (!marked) {
    // Bytes 41 42 00 00 strip to 41 42 and are copied as CP949. Bytes 41 00 42 00 strip to 41 00
    // 42, whose inner zero is below 32, so they go on as 16-bit text.
    size_t m = n;
    while (m > 0 && p[m - 1] == 0) --m;
    bool anyControl = false;
    for (size_t i = 0; i < m && !anyControl; ++i) anyControl = p[i] < 32;
    if (!anyControl) return copyPlain(p, m, out, size);
  }

  const size_t units = n / 2;  // an odd last byte is no unit
  // Detects CP949 bytes that were each widened to a unit of their own. Units 00B0 00A1 count two
  // high values and go out as the byte pair B0 A1, one Korean character. A lone 00E9 gives an odd
  // count, and a unit of 128 to 160 or above 254 rules the case out, so both are converted as real
  // 16-bit text.
  size_t high = 0;
  bool bytesAsUnits = true;
  for (size_t i = 0; i < units && bytesAsUnits; ++i) {
    unsigned u = unitAt(p, i, bigEndian);
    if (u >= 161 && u <= 254) ++high;
    else if (u >= 128) bytesAsUnits = false;
  }
  if (bytesAsUnits && high > 0 && high % 2 == 0) {
    if (size == 0) return 0;
    size_t used = 0;
    for (size_t i = 0; i < units; ++i) {
      unsigned char c = static_cast<unsigned char>(unitAt(p, i, bigEndian));
      if (c == 0) break;
      // A lead byte at the end or before a zero unit has no trail and is written alone.
      bool pair = isLeadByte(c) && i + 1 < units && unitAt(p, i + 1, bigEndian) != 0;
      size_t step = pair ? 2 : 1;
      // Keeps one byte for the NUL and writes a pair whole or not at all; size is not 0 here, so
      // size - 1 cannot wrap.
      if (used + step > size - 1) break;
      out[used++] = static_cast<char>(c);
      if (pair) out[used++] = static_cast<char>(unitAt(p, ++i, bigEndian));
    }
    out[used] = 0;
    return used;
  }
  return utf16ToCp949(p, units, bigEndian, out, size);
}

size_t decodeFrame(bool v22, std::string_view id, const unsigned char* data, size_t length, char* out, size_t size) {
  // The first byte is the encoding, so text needs at least one byte more. The early returns do not
  // touch out, which frameText has already emptied.
  if (length < 2) return 0;
  const unsigned char* end = data + length;
  const int encoding = data[0];
  const unsigned char* p = data + 1;
  if (encoding != 0 && encoding != 1) return 0;
  if (isCommentLike(id) || id == "WXXX") p = skipDescription(p, end, encoding, isCommentLike(id));
  if (encoding == 0) return copyPlain(p, static_cast<size_t>(end - p), out, size);
  if (!v22) return copyWide(p, end, out, size);
  // Version 2.2 text with encoding 1 is taken as 16-bit without the single-byte checks of
  // copyWide.
  bool bigEndian = false;
  p = skipByteOrderMark(p, end, bigEndian);
  return utf16ToCp949(p, static_cast<size_t>(end - p) / 2, bigEndian, out, size);
}

std::string_view fileStem(std::string_view path) {
  size_t nameStart = 0, dot = std::string_view::npos;
  // Steps over lead and trail byte together, so a trail byte is not compared with a separator or a
  // dot.
  for (size_t i = 0; i < path.size();) {
    char c = path[i];
    if (isLeadByte(c)) {
      i += 2;
      continue;
    }
    if (c == '\\' || c == '/') {
      nameStart = i + 1;
      // Forgets dots in folder names: "a.b/song" gives "song", and "a.b/song.v1.mp3" gives
      // "song.v1".
      dot = std::string_view::npos;
    } else if (c == '.') {
      dot = i;
    }
    ++i;
  }
  std::string_view name = path.substr(nameStart < path.size() ? nameStart : path.size());
  return dot == std::string_view::npos ? name : name.substr(0, dot - nameStart);
}

}  // namespace

int readId3v1(std::string_view path, Id3v1Fields& fields) {
  FileReader in;
  if (!in.open(path)) {
    // Resets the fields here too, so a file that cannot be opened leaves no texts of an earlier
    // song.
    fields = Id3v1Fields();
    return 0;
  }
  return readId3v1(in, fields);
}

int readId3v1(ByteReader& in, Id3v1Fields& fields) {
  fields = Id3v1Fields();
  int64_t fileSize = in.size();
  if (fileSize < static_cast<int64_t>(kV1Size)) return 0;
  unsigned char tag[kV1Size];
  if (in.readAt(fileSize - static_cast<int64_t>(kV1Size), tag, kV1Size) != static_cast<long>(kV1Size)) return 0;
  if (std::memcmp(tag, "TAG", 3) != 0) return 0;
  // Each output array is one byte longer than the limit given, which leaves room for the NUL.
  takeV1Field(tag + 3, 30, 30, fields.title, sizeof fields.title);
  takeV1Field(tag + 33, 30, 30, fields.artist, sizeof fields.artist);
  takeV1Field(tag + 63, 30, 30, fields.album, sizeof fields.album);
  takeV1Field(tag + 93, 4, 4, fields.year, sizeof fields.year);
  // Bytes 97 to 126 hold an old-layout comment; only 28 of them are taken, byte 126 is the track.
  takeV1Field(tag + 97, 30, 28, fields.comment, sizeof fields.comment);
  fields.track = tag[126];
  fields.genre = tag[127];
  return 1;
}

void Id3v2Tag::clear() {
  // Also runs on a tag that was never loaded, with a null block. Zeroing length_ matters as well,
  // since majorVersion() and revision() read the block whenever it is not 0.
  bytes_ = static_cast<unsigned char*>(freeCounted(bytes_));
  length_ = framesBegin_ = framesEnd_ = 0;
}

namespace {

constexpr unsigned char kUnsynchronised = 0x80, kExtendedHeader = 0x40;

// Undoes the tag-level unsynchronisation in place: every FF 00 becomes FF. Returns the new end.
size_t resynchronise(unsigned char* bytes, size_t begin, size_t end) {
  // out cannot pass in, so working in place overwrites no byte that is still to be read.
  size_t out = begin;
  for (size_t in = begin; in < end; ++in) {
    bytes[out++] = bytes[in];
    // Drops one zero per FF: FF 00 00 becomes FF 00. An FF at the very end stays as it is.
    if (bytes[in] == 0xFF && in + 1 < end && bytes[in + 1] == 0) ++in;
  }
  return out;
}

}  // namespace

size_t id3v2TagLength(const unsigned char* h, size_t available) {
  // The length test stands first so that a short buffer is not read.
  if (available < kId3HeaderSize || std::memcmp(h, "ID3", 3) != 0) return 0;
  if (h[3] >= 0x80 || h[4] >= 0x80 || (h[5] & 0x1F) != 0) return 0;
  if (h[6] >= 0x80 || h[7] >= 0x80 || h[8] >= 0x80 || h[9] >= 0x80) return 0;
  // Each size byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257, and 267 with the header.
  return (size_t{h[6]} << 21 | size_t{h[7]} << 14 | size_t{h[8]} << 7 | h[9]) + kId3HeaderSize;
}

int loadId3v2(std::string_view path, Id3v2Tag& tag) {
  FileReader in;
  if (!in.open(path)) {
    tag.clear();
    return 0;
  }
  return loadId3v2(in, tag);
}

int loadId3v2(ByteReader& in, Id3v2Tag& tag) {
  // Cleared first, so each failure below returns an empty tag and an earlier block is not leaked.
  tag.clear();
  unsigned char header[kId3HeaderSize];
  long got = in.readAt(0, header, sizeof header);
  if (got != static_cast<long>(sizeof header)) return 0;
  size_t length = id3v2TagLength(header, sizeof header);
  if (length == 0) return 0;
  int64_t fileSize = in.size();
  // A negative size skips this test and leaves the decision to the read below.
  if (fileSize >= 0 && static_cast<uint64_t>(fileSize) < length) return 0;  // no tag, and no allocation
  auto* bytes = static_cast<unsigned char*>(allocCounted(length));
  if (!bytes) return 0;
  // The header is kept in the block because the version getters read it from there.
  copyBytes(bytes, length, header, sizeof header);
  size_t rest = length - sizeof header;
  if (rest > 0 && in.readAt(sizeof header, bytes + sizeof header, rest) != static_cast<long>(rest)) {
    freeCounted(bytes);
    return 0;
  }
  // The tag owns the block from here on; until the read is complete, a failure has to free it
  // itself.
  tag.bytes_ = bytes;
  tag.length_ = length;
  tag.framesBegin_ = kId3HeaderSize;
  tag.framesEnd_ = length;
  const int major = header[3];
  const unsigned char flags = header[5];
  // Has to come before the extended header, whose size is read from the restored bytes and checked
  // against the shortened end. length_ keeps the length in the file.
  if ((major == 2 || major == 3) && (flags & kUnsynchronised))
    tag.framesEnd_ = resynchronise(bytes, kId3HeaderSize, length);
  if (major == 3 && (flags & kExtendedHeader)) {
    // Its size (6 or 10, more with padding data) does not count its own four bytes.
    const size_t room = tag.framesEnd_ - kId3HeaderSize;
    // An extended header size of 6 puts the first frame at 10 + 4 + 6 = 20. A size that does not
    // fit leaves an empty frame range, yet the tag still counts as loaded.
    const bool fits = room >= 4 && be32(bytes + kId3HeaderSize) <= room - 4;
    tag.framesBegin_ = fits ? kId3HeaderSize + 4 + be32(bytes + kId3HeaderSize) : tag.framesEnd_;
  }
  return 1;
}

void freeId3v2(Id3v2Tag& tag) { tag.clear(); }

size_t frameText(const Id3v2Tag& tag, std::string_view id, char* out, size_t size) {
  // Empties out before the checks, so a caller finds an empty text after each return of 0.
  if (size > 0) out[0] = 0;
  if (tag.empty() || id.size() != 4 || tag.revision() != 0) return 0;
  const unsigned char* data = nullptr;
  size_t length = 0;
  if (tag.majorVersion() == 3) {
    if (!findFrameV23(tag, id, data, length)) return 0;
    return decodeFrame(false, id, data, length, out, size);
  }
  if (tag.majorVersion() == 2) {
    const char* name = v22Name(id);
    if (!name || !findFrameV22(tag, name, data, length)) return 0;
    return decodeFrame(true, id, data, length, out, size);
  }
  return 0;  // 2.4 and others: the header is known, the frames are not read
}

void songDisplayName(std::string_view path, char* out, size_t size, char (&artist)[kSongTextSize],
                     char (&title)[kSongTextSize], char (&album)[kSongTextSize], const Id3v1Fields& v1) {
  Id3v2Tag tag;
  // The result is not needed: a failed load leaves the tag empty and the version 1 fields take
  // over.
  loadId3v2(path, tag);
  songDisplayName(path, tag, out, size, artist, title, album, v1);
}

void songDisplayName(std::string_view path, const Id3v2Tag& tag, char* out, size_t size,
                     char (&artist)[kSongTextSize], char (&title)[kSongTextSize], char (&album)[kSongTextSize],
                     const Id3v1Fields& v1) {
  // A frame that is present but gives no text also returns 0, and so falls back as well.
  if (!frameText(tag, "TPE1", artist)) copyText(artist, v1.artist);
  if (!frameText(tag, "TIT2", title)) copyText(title, v1.title);
  if (!frameText(tag, "TALB", album)) copyText(album, v1.album);
  // One text is enough: an empty artist with the title "Song" gives " - Song".
  if (artist[0] || title[0]) formatText(out, size, "%s - %s", artist, title);
  else copyText(out, size, fileStem(path));
}

}  // namespace sx
