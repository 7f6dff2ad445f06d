// Reference reader for the tag benchmark: the same fields as "sonarix-cli info", read with TagLib.
// One line per file on standard output.
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <string>

// Each file's fields are gathered in one string and written at once, so a file gives exactly one
// line. A file TagLib finds invalid gives its path and "error", and the loop goes on to the next.
// One such file is enough for exit code 1; a run without arguments prints nothing and returns 0.
int main(int argc, char** argv) {
  static const char* const kFrames[] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON",
                                        "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"};
  std::string line;
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    TagLib::MPEG::File file(argv[i], true, TagLib::AudioProperties::Average);
    line = argv[i];
    if (!file.isValid()) {
      line += "\terror\n";
      fwrite(line.data(), 1, line.size(), stdout);
      ++failed;
      continue;
    }
    // Asking hasID3v1Tag first keeps an absent tag from adding empty fields, so the number of
    // columns depends on which tags the file has.
    if (TagLib::ID3v1::Tag* v1 = file.hasID3v1Tag() ? file.ID3v1Tag() : nullptr) {
      for (const TagLib::String& s : {v1->title(), v1->artist(), v1->album(), v1->comment(), v1->genre()})
        line += "\t" + s.to8Bit(true);
      line += "\t" + std::to_string(v1->year()) + "\t" + std::to_string(v1->track());
    }
    if (TagLib::ID3v2::Tag* v2 = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr) {
      const TagLib::ID3v2::FrameListMap& frames = v2->frameListMap();
      for (const char* id : kFrames) {
        auto it = frames.find(id);
        // The label printed below is still id, so a TDRC frame comes out as "TYER=...".
        if (it == frames.end() && std::string(id) == "TYER") it = frames.find("TDRC");  // TagLib renames it
        // A frame that occurs several times, such as two COMM frames, adds just its first entry.
        if (it != frames.end() && !it->second.isEmpty())
          line += std::string("\t") + id + "=" + it->second.front()->toString().to8Bit(true);
      }
    }
    if (const TagLib::MPEG::Properties* p = file.audioProperties()) {
      line += "\t" + std::to_string(p->bitrate()) + "\t" + std::to_string(p->sampleRate()) + "\t" +
              std::to_string(p->channels()) + "\t" + std::to_string(p->lengthInMilliseconds());
    }
    line += "\n";
    fwrite(line.data(), 1, line.size(), stdout);
  }
  return failed ? 1 : 0;
}
