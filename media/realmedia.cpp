/*
 * Reads the descriptive texts of a RealMedia file from one block of at most kRealMediaScanSize
 * bytes at its start. It searches the block for known names instead of walking the file's
 * structure, so a name beyond the block leaves its field empty and a text that crosses the end is
 * cut there. Offsets taken from the file are checked against the block before they are used.
 */
#include <cstring>

#include "core/cp949.h"
#include "media/mpeg.h"

namespace sx {

namespace {

long find(std::string_view block, std::string_view word, size_t from = 0) {
  size_t at = block.find(word, from);
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

// A text from at up to its NUL, the end of what was read, or limit bytes.
void takeText(std::string_view block, size_t at, size_t limit, char (&out)[kRealMediaFieldSize]) {
  out[0] = 0;
  // substr throws when its start lies past the end, so such an offset yields an empty text.
  if (at >= block.size()) return;
  std::string_view text = block.substr(at, limit);
  copyText(out, text.substr(0, text.find('\0')));
}

unsigned be16(std::string_view block, size_t at) {
  // The casts stop bytes from 80 up being sign-extended: 01 02 gives 258. The caller makes sure
  // both bytes are in the block.
  return static_cast<unsigned char>(block[at]) << 8 | static_cast<unsigned char>(block[at + 1]);
}

// The value of a named property: 5 bytes after the NUL that ends its name; -1 when absent.
long propertyValue(std::string_view block, std::string_view nameWithNul) {
  long at = find(block, nameWithNul);
  // A nine-byte name found at 100 puts the value at 114. That may lie past the block, which the
  // callers allow for.
  return at < 0 ? -1 : at + static_cast<long>(nameWithNul.size()) + 5;
}

}  // namespace

bool readRealMedia(std::string_view path, RealMediaInfo& info) {
  FileReader in;
  if (!in.open(path)) {
    info = RealMediaInfo();
    return false;
  }
  return readRealMedia(in, info);
}

bool readRealMedia(ByteReader& in, RealMediaInfo& info) {
  info = RealMediaInfo();
  char bytes[kRealMediaScanSize];
  long got = in.readAt(0, bytes, sizeof bytes);
  if (got < 4 || std::memcmp(bytes, ".RMF", 4) != 0) return false;
  const std::string_view block(bytes, static_cast<size_t>(got));

  // Content description: three texts, each after its 16-bit big-endian length.
  long cont = find(block, "CONT");
  if (cont >= 0) {
    // Skips the four letters and six more bytes: with "CONT" at 200 the first length is at 210.
    size_t at = static_cast<size_t>(cont) + 4 + 6;
    char (*fields[])[kRealMediaFieldSize] = {&info.title, &info.author, &info.copyright};
    for (auto* field : fields) {
      if (at + 2 > block.size()) break;
      size_t length = be16(block, at);
      at += 2;
      takeText(block, at, length, *field);
      // Advances by the stored length even when the text was cut to fit its field, so the next
      // length is found. If this passes the end, the check above stops the loop.
      at += length;
    }
  }

  // The explicit length keeps the NUL in the search word, so a longer name that merely begins this
  // way does not match.
  long value = propertyValue(block, std::string_view("Abstract\0", 9));
  if (value >= 0) takeText(block, static_cast<size_t>(value), block.size(), info.abstract);
  value = propertyValue(block, std::string_view("Keywords\0", 9));
  if (value >= 0) takeText(block, static_cast<size_t>(value), block.size(), info.keywords);
  value = propertyValue(block, std::string_view("Target Audiences\0", 17));
  if (value >= 0) {
    std::string_view rest = static_cast<size_t>(value) < block.size() ? block.substr(static_cast<size_t>(value)) : "";
    rest = rest.substr(0, rest.find('\0'));
    size_t open = rest.find('(');
    if (open != std::string_view::npos) {
      rest = rest.substr(open + 1);
      // "Set (28k, 56k)" gives "28k, 56k"; without a closing bracket the rest of the value is
      // taken.
      copyText(info.audience, rest.substr(0, rest.find(')')));
    }
  }
  return true;
}

}  // namespace sx
