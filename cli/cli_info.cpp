/*
 * Describes each media file in one line, as a JSON object or as tab-separated fields. A file is
 * opened and its first bytes decide the way: RealMedia gets its own block, anything else is read
 * for both ID3 tags and the MPEG audio data. The writers share one Line, which hides the
 * difference between the two forms, so the order of their calls is the order of the output. An
 * error text left empty means success, and one failed file makes the exit code 1 without stopping
 * the rest.
 */
#include "cli/cli_info.h"

#include <cstring>

#include "core/cp949_unicode.h"
#include "core/format.h"
#include "media/id3.h"
#include "media/mpeg.h"

namespace sx {

namespace {

// The version 2 frames the catalogue reads.
constexpr const char* kFrames[] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON",
                                   "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"};
constexpr size_t kTextSize = 1024;

// Checks lead bytes and their continuation bytes: EC 95 88 passes as one character of three, while
// EC 95 alone fails as cut short. An empty text passes.
bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// One output line: a JSON object, or tab-separated name=value pairs for people and shell scripts.
class Line {
 public:
  explicit Line(bool json) : json_(json) {
    if (json_) text_ = "{";
  }
  void begin(std::string_view name) {
    // JSON nests an object, the text form lengthens a name prefix instead: after begin("v2") and
    // begin("frames") a title is written as v2.frames.TIT2=. Each begin needs its end.
    if (json_) {
      key(name);
      text_ += '{';
      // The new object has no member yet, so the next key goes without a comma.
      first_ = true;
    } else {
      prefixLengths_.push_back(prefix_.size());
      prefix_ += name;
      prefix_ += '.';
    }
  }
  void end() {
    if (json_) {
      text_ += '}';
      // The object just closed is itself a member of the outer one, so what follows needs a comma.
      first_ = false;
    } else if (!prefixLengths_.empty()) {
      prefix_.resize(prefixLengths_.back());
      prefixLengths_.pop_back();
    }
  }
  void null(std::string_view name) {
    // The text form has no null; the name is simply missing there.
    if (json_) {
      key(name);
      text_ += "null";
    }
  }
  // utf8 marks a value that is UTF-8 already; other texts are CP949.
  void text(std::string_view name, std::string_view value, bool utf8 = false) {
    if (json_) {
      key(name);
      quote(utf8 ? std::string(value) : cp949ToUtf8(value));
    } else if (!value.empty()) {
      field(name);
      // Tabs and line breaks inside a value would be read as the end of a field or line, so each
      // becomes a space.
      for (char c : value) text_ += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
  }
  void number(std::string_view name, long value) {
    // The longest 64-bit value has 20 characters with its sign, which leaves room for the
    // terminator.
    char digits[24];
    formatText(digits, "%d", value);
    if (json_) key(name);
    else field(name);
    text_ += digits;
  }
  void flag(std::string_view name, bool value) {
    if (json_) {
      key(name);
      text_ += value ? "true" : "false";
    } else {
      field(name);
      text_ += value ? "yes" : "no";
    }
  }
  // Only the text form starts with the file name alone.
  void file(std::string_view path, bool utf8) {
    // Must be the first call on a Line: the text form adds the path without a tab or a name before
    // it.
    if (json_) text("file", path, utf8);
    else text_ += path;
  }
  std::string finish() {
    if (json_) text_ += '}';
    text_ += '\n';
    // Moves the text out, so the Line is not to be used afterwards.
    return std::move(text_);
  }

 private:
  void key(std::string_view name) {
    if (!first_) text_ += ',';
    first_ = false;
    quote(name);
    text_ += ':';
  }
  void field(std::string_view name) {
    text_ += '\t';
    text_ += prefix_;
    text_ += name;
    text_ += '=';
  }
  // Expects UTF-8: bytes from 0x80 up pass unchanged, so CP949 text must be converted before it
  // gets here.
  void quote(std::string_view utf8) {
    text_ += '"';
    for (char ch : utf8) {
      unsigned char c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += ch;
      } else if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        text_ += "\\u00";
        text_ += kHex[c >> 4];
        text_ += kHex[c & 15];
      } else {
        text_ += ch;
      }
    }
    text_ += '"';
  }

  bool json_;
  bool first_ = true;
  std::string prefix_;
  // The prefix's length before each open begin(), so that end() can cut it back.
  std::vector<size_t> prefixLengths_;
  std::string text_;
};

void writeRealMedia(Line& line, const RealMediaInfo& rm) {
  line.begin("realMedia");
  line.text("title", rm.title);
  line.text("author", rm.author);
  line.text("copyright", rm.copyright);
  line.text("abstract", rm.abstract);
  line.text("keywords", rm.keywords);
  line.text("audience", rm.audience);
  line.end();
}

void writeV1(Line& line, ByteReader& in) {
  Id3v1Fields v1;
  if (!readId3v1(in, v1)) {
    // Tells a file without this tag from one whose tag has empty fields.
    line.null("v1");
    return;
  }
  line.begin("v1");
  line.text("title", v1.title);
  line.text("artist", v1.artist);
  line.text("album", v1.album);
  line.text("year", v1.year);
  line.text("comment", v1.comment);
  line.number("track", v1.track);
  line.number("genre", v1.genre);
  line.text("genreName", genreName(v1.genre));
  line.end();
}

void writeV2(Line& line, ByteReader& in) {
  Id3v2Tag tag;
  if (!loadId3v2(in, tag)) {
    line.null("v2");
    return;
  }
  char version[16];
  formatText(version, "2.%d.%d", tag.majorVersion(), tag.revision());
  line.begin("v2");
  line.text("version", version);
  line.number("size", static_cast<long>(tag.length()));
  line.begin("frames");
  char text[kTextSize];
  for (const char* id : kFrames) {
    frameText(tag, id, text);
    line.text(id, text);
  }
  // Closes the frames first, then v2 itself.
  line.end();
  line.end();
}

// Writes the audio fields; false when no MPEG audio frame was found.
bool writeAudio(Line& line, ByteReader& in, std::string& error) {
  // The fields below are written even when the analysis failed; a negative result then shows why.
  AudioInfo audio = analyseMp3(in);
  char summary[64], playTime[32];
  audioSummary(summary, sizeof summary, audio.bitRate, audio.sampleRate, audio.stereo);
  formatPlayTime(playTime, sizeof playTime, audio.duration, false);
  line.begin("audio");
  line.number("result", audio.result);
  line.number("bitRate", audio.bitRate);
  line.number("sampleRate", audio.sampleRate);
  line.flag("stereo", audio.stereo != 0);
  line.number("duration", audio.duration);
  line.text("summary", summary);
  // Without a duration the text is empty: JSON shows "", the text form drops the field.
  line.text("playTime", audio.duration > 0 ? playTime : "");
  line.end();
  if (audio.result >= 0) return true;
  error = audio.result == kAudioNoFrame ? "not an MP3 (no Layer III frame header)" : "read failed";
  return false;
}

}  // namespace

std::string infoLine(std::string_view path, const InfoOptions& options, bool& ok) {
  Line line(options.json);
  // A path that is not valid UTF-8 is treated as CP949 even in a build with UTF-8 paths, so the
  // JSON stays readable.
  line.file(path, options.pathsAreUtf8 && isUtf8(path));
  std::string error;
  FileReader in;
  if (!in.open(path)) {
    error = "cannot open";
  } else {
    unsigned char head[kId3HeaderSize];
    long got = in.readAt(0, head, sizeof head);  // kept by the reader for the tag and audio readers
    RealMediaInfo rm;
    // The length test comes first because a shorter read leaves part of head unset. A file with
    // the mark that readRealMedia rejects falls through to the MP3 readers.
    if (got >= 4 && std::memcmp(head, ".RMF", 4) == 0 && readRealMedia(in, rm)) {
      writeRealMedia(line, rm);
    } else {
      writeV1(line, in);
      writeV2(line, in);
      // The return value is not needed, since a failure also fills error. Missing tags alone do
      // not make a file fail.
      writeAudio(line, in, error);
    }
  }
  ok = error.empty();
  if (options.json) line.flag("ok", ok);
  if (!ok) line.text("error", error);
  return line.finish();
}

int infoCommand(const std::vector<std::string>& files, const InfoOptions& options, const TextSink& out) {
  bool all = true;
  for (const std::string& f : files) {
    bool ok = false;
    out(infoLine(f, options, ok));
    // infoLine has already run by now, so a failure does not keep later files from being printed.
    all = all && ok;
  }
  return all ? 0 : 1;
}

}  // namespace sx
