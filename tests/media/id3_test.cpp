/*
 * Tests the reading of ID3 tags: the fixed 128-byte block at the end of a file, and the
 * frame-based tag at its start. Most tests assemble a tag from bytes, load it through a
 * MemoryReader and compare the text that frameText returns in CP949. Broken sizes, missing
 * terminators and small buffers get as much room as valid input, because the parser has to stay
 * within the tag and never split a two-byte character. The last tests cover the genre table and
 * the name shown for a song.
 */
#include "media/id3.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory.h"

#include "tests/media/tag_bytes.h"

namespace {

using namespace sxtest;
using namespace std::string_literals;

// Builds a version 1 block with fields at fixed offsets. Values longer than their room are cut,
// and a full field has no terminator. The comment covers bytes 97 to 126, so the two track
// arguments written after it always replace its last two bytes.
std::string v1Tag(std::string_view title, std::string_view artist, std::string_view album, std::string_view year,
                  std::string_view comment30, unsigned char track125, unsigned char track126, unsigned char genre) {
  std::string t(128, '\0');
  auto put = [&](size_t at, std::string_view s, size_t room) { std::memcpy(&t[at], s.data(), std::min(s.size(), room)); };
  put(0, "TAG", 3);
  put(3, title, 30);
  put(33, artist, 30);
  put(63, album, 30);
  put(93, year, 4);
  put(97, comment30, 30);
  t[125] = static_cast<char>(track125);
  t[126] = static_cast<char>(track126);
  t[127] = static_cast<char>(genre);
  return t;
}

TEST(Id3v1, ReadsBothLayouts) {
  // Version 1.1: byte 125 zero, byte 126 the track.
  std::string file = "audio bytes" + v1Tag("  Title\t", "가수", "Album", "1999", "Comment", 0, 7, 17);
  // The tag is found from the end of the data, so the bytes in front of it do not matter. The
  // title's leading blanks and trailing tab are trimmed.
  sx::MemoryReader in(file);
  sx::Id3v1Fields f;
  ASSERT_EQ(sx::readId3v1(in, f), 1);
  EXPECT_STREQ(f.title, "Title");
  EXPECT_STREQ(f.artist, "가수");
  EXPECT_STREQ(f.album, "Album");
  EXPECT_STREQ(f.year, "1999");
  EXPECT_STREQ(f.comment, "Comment");
  EXPECT_EQ(f.track, 7);
  EXPECT_EQ(f.genre, 17);

  // Version 1.0: a 30-character comment; its last two characters become the track and are cut.
  std::string old = v1Tag("T", "A", "B", "2001", "", 0, 0, 255);
  // Copied in afterwards because v1Tag overwrites bytes 125 and 126. Here they hold '3' and '4':
  // the '4' is read as the track, and the comment keeps its first 28 characters.
  std::memcpy(&old[97], "abcdefghijklmnopqrstuvwxyz1234", 30);
  sx::MemoryReader oldIn(old);
  ASSERT_EQ(sx::readId3v1(oldIn, f), 1);
  EXPECT_STREQ(f.comment, "abcdefghijklmnopqrstuvwxyz12");
  EXPECT_EQ(f.track, '4');
  EXPECT_EQ(f.genre, 255);
}

TEST(Id3v1, CutsNeverLeaveALoneLeadByte) {
  // A full 30-byte title that ends in half a character, and a comment whose 28th byte starts one.
  std::string title = "a";
  // 1 + 14 * 2 = 29 bytes, so the lone lead byte added next fills the 30th and must be dropped on
  // reading.
  for (int i = 0; i < 14; ++i) title += "가";
  title += "\xB0";  // 30 bytes, the last a lead byte whose trail the tagger dropped
  std::string comment = "x";
  for (int i = 0; i < 14; ++i) comment += "나";  // 29 bytes: the 14th character spans bytes 28-29
  // The zero written to byte 125 replaces the trail byte of the 14th character. The 28 bytes left
  // end in its lead byte, so reading gives 27: one letter and 13 whole characters.
  std::string file = v1Tag(title, "", "", "", comment, 0, 0, 0);
  sx::MemoryReader in(file);
  sx::Id3v1Fields f;
  ASSERT_EQ(sx::readId3v1(in, f), 1);
  EXPECT_EQ(std::strlen(f.title), 29u);
  EXPECT_EQ(std::strlen(f.comment), 27u);
  EXPECT_EQ(std::string_view(f.comment).substr(25), "나");
}

TEST(Id3v1, NoTagGivesEmptyFieldsAndGenre255) {
  const std::string cases[] = {
      "", "short", std::string(127, 'x'), std::string(200, 'x'),
      "TAX" + std::string(125, 'x'),  // no "TAG"
  };
  for (const std::string& file : cases) {
    sx::MemoryReader in(file);
    sx::Id3v1Fields f;
    // The fields are filled beforehand to show that a failed read resets them too, so a caller
    // reusing the struct does not see the previous song. Genre 255 stands for none and has an
    // empty name.
    std::strcpy(f.title, "stale");
    f.track = 9;
    f.genre = 3;
    EXPECT_EQ(sx::readId3v1(in, f), 0) << file.size();
    EXPECT_STREQ(f.title, "");
    EXPECT_EQ(f.track, 0);
    EXPECT_EQ(f.genre, 255);
    EXPECT_STREQ(sx::genreName(f.genre), "");
  }
}

TEST(Id3v2, HeaderChecks) {
  // A length of 0 means that the header is not valid; otherwise it is the stored size plus the 10
  // header bytes, so an empty tag gives 10. The size holds 7 bits in each of four bytes, which
  // makes 0x0FFFFFFF the largest.
  struct Case {
    std::string header;
    size_t length;
  } cases[] = {
      {id3Header(3, 100), 110},
      {id3Header(2, 0), 10},
      {id3Header(4, 0x0FFFFFFF), 0x0FFFFFFF + 10},
      {id3Header(3, 100, 0, 0x80), 110},       // high flag bits are allowed
      {id3Header(3, 100, 0, 0x10), 0},         // low five flag bits must be zero
      {id3Header(0x80, 100), 0},               // major version byte
      {id3Header(3, 100, 0x80), 0},            // revision byte
      {"ID3\x03\x00\x00\x00\x00\x80\x00", 0},  // a size byte of 0x80
      {"ID2\x03\x00\x00\x00\x00\x00\x00", 0},
      {"ID3\x03\x00\x00\x00", 0},              // too short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sx::id3v2TagLength(reinterpret_cast<const unsigned char*>(c.header.data()), c.header.size()), c.length)
        << testing::PrintToString(c.header);
  }
}

TEST(Id3v2, LoadsWholeTagOrNothing) {
  std::string body = frame23("TIT2", "\0Song"s);
  std::string file = tag(3, body) + "\xFF\xFB\x90\x00";
  sx::MemoryReader in(file);
  // Counting memory blocks before and after shows that a loaded tag owns one block, which
  // freeId3v2 gives back.
  const long blocks = sx::outstandingBlocks();
  sx::Id3v2Tag t;
  ASSERT_EQ(sx::loadId3v2(in, t), 1);
  EXPECT_EQ(sx::outstandingBlocks(), blocks + 1);
  EXPECT_EQ(t.length(), 10 + body.size());
  EXPECT_EQ(std::memcmp(t.data(), file.data(), t.length()), 0);
  sx::freeId3v2(t);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(sx::outstandingBlocks(), blocks);

  // A tag longer than the file is no tag; its body is never read.
  std::string huge = id3Header(3, 0x0FFFFFF0) + body;
  sx::MemoryReader hugeIn(huge);
  EXPECT_EQ(sx::loadId3v2(hugeIn, t), 0);
  EXPECT_TRUE(t.empty());
  // One read means that only the header was fetched: the claimed size was compared with the file's
  // length before the body was touched.
  EXPECT_EQ(hugeIn.reads(), 1);

  // Exactly as long as the file is fine; one byte short is not.
  std::string exact = tag(3, body);
  sx::MemoryReader exactIn(exact);
  EXPECT_EQ(sx::loadId3v2(exactIn, t), 1);
  std::string cut = exact.substr(0, exact.size() - 1);
  sx::MemoryReader cutIn(cut);
  // t still holds the tag loaded just before, so a failed load must release that block as well as
  // leave t empty. The final count would otherwise be one too high.
  EXPECT_EQ(sx::loadId3v2(cutIn, t), 0);
  EXPECT_TRUE(t.empty());
  sx::freeId3v2(t);
  EXPECT_EQ(sx::outstandingBlocks(), blocks);  // the failed loads freed theirs
}

// Wraps a body in a version 2.3 tag, loads it and returns the text of one frame. It also checks
// that the returned count is the length without the terminator.
std::string text23(std::string_view body, std::string_view id) {
  std::string file = tag(3, body);
  sx::MemoryReader in(file);
  sx::Id3v2Tag t;
  EXPECT_EQ(sx::loadId3v2(in, t), 1);
  char out[260];
  size_t n = sx::frameText(t, id, out);
  EXPECT_EQ(n, std::strlen(out));
  return out;
}

TEST(FrameText, EncodingsOfVersion23) {
  // The mark settles a real ambiguity: 사랑 in UTF-16 is AC C0 91 B7, which has no byte below 32
  // either and would pass for CP949 without it.
  const std::string bom = "\xFF\xFE";
  // The number of high units decides between the last two readings. B0, A1, A has two of them, a
  // possible lead and trail byte, and gives 가A. B0, A has one, so B0 is the degree sign, which is
  // A1 C6 in CP949.
  struct Case {
    const char* what;
    std::string data;
    std::string expected;
  } cases[] = {
      {"plain CP949", "\0사랑 노래"s, "사랑 노래"},
      {"plain with terminator and junk", "\0abc\0def"s, "abc"},
      {"UTF-16 with mark", "\1"s + bom + utf16(u"사랑 A"), "사랑 A"},
      {"UTF-16 without mark", "\1"s + utf16(u"Hello"), "Hello"},
      {"UTF-16 with terminator", "\1"s + bom + utf16(u"Hi") + "\0\0"s, "Hi"},
      {"UTF-16 big-endian mark", "\1"s + "\xFE\xFF" + utf16(u"똠방각하", true), "똠방각하"},
      {"UTF-16 lacking in CP949", "\1"s + bom + utf16(u"a\u0E01b"), "a?b"},
      {"surrogate pair is one ?", "\1"s + bom + utf16(u"x\xD83D\xDE00y"), "x?y"},
      // CP949 bytes marked as 16-bit: no byte below 32, so the bytes are taken as they are.
      {"CP949 marked as UTF-16", "\1"s + "가나다", "가나다"},
      {"CP949 marked, odd, with terminator", "\1"s + "가나" + "\0"s, "가나"},
      {"CP949 marked, with unit terminator", "\1"s + "가나" + "\0\0"s, "가나"},
      {"CP949 marked, even, with terminator", "\1"s + "가A" + "\0"s, "가A"},
      {"Korean-only UTF-16 with mark", "\1"s + bom + utf16(u"사랑"), "사랑"},
      {"Korean-only UTF-16 with mark and terminator", "\1"s + bom + utf16(u"사랑") + "\0\0"s, "사랑"},
      // CP949 bytes stored one per unit: every unit below 128 or 161-254, an even number above.
      {"CP949 one byte per unit", "\1"s + bom + "\xB0\0\xA1\0" "A\0"s, "가A"},
      {"odd count of high units is UTF-16", "\1"s + bom + "\xB0\0" "A\0"s, "\xA1\xC6" "A"},
      {"odd length drops the last byte", "\1"s + bom + utf16(u"ab") + "c", "ab"},
      {"unknown encoding 3", "\3abc"s, ""},
      {"encoding byte only", "\0"s, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text23(frame23("TIT2", c.data), "TIT2"), c.expected) << c.what;
}

TEST(FrameText, CommentsLyricsAndLinksSkipLanguageAndDescription) {
  // COMM and USLT have an encoding byte, three language bytes and a description before the text;
  // WXXX has no language, and its link is single-byte text whatever the encoding byte says. A
  // 16-bit description must be searched in steps of two: in "d\0\0\0" a bytewise search would find
  // the double zero one byte early. That literal is split after \xFE because the d would count as
  // another hex digit.
  struct Case {
    const char* what;
    const char* id;
    std::string data;
    std::string expected;
  } cases[] = {
      {"COMM empty description", "COMM", "\0eng\0Nice song"s, "Nice song"},
      {"COMM with description", "COMM", "\0korDesc\0Text"s, "Text"},
      // Encoding 0 with a zero first language byte: no language, the description starts at once.
      {"COMM without language", "COMM", "\0\0Text"s, "Text"},
      {"COMM UTF-16", "COMM", "\1eng"s + "\xFF\xFE" + utf16(u"d") + "\0\0"s + "\xFF\xFE" + utf16(u"가요"),
       "가요"},
      {"COMM UTF-16 empty description", "COMM", "\1eng\0\0"s + "\xFF\xFE" + utf16(u"xyz"), "xyz"},
      {"COMM description never ends", "COMM", "\0engDescription"s, ""},
      {"COMM shorter than its language", "COMM", "\0en"s, ""},
      {"COMM UTF-16 description runs to an odd end", "COMM", "\1eng"s + utf16(u"dd") + "d", ""},
      {"USLT", "USLT", "\0kor\0Lyrics"s, "Lyrics"},
      {"WXXX", "WXXX", "\0home\0http://example.invalid/"s, "http://example.invalid/"},
      {"WXXX UTF-16 description, Latin-1 link", "WXXX", "\1\xFF\xFE" "d\0\0\0http://x/"s, "http://x/"},
      {"WXXX link with terminator", "WXXX", "\1\xFF\xFE" "d\0\0\0http://xy/\0"s, "http://xy/"},
  };
  for (const Case& c : cases) EXPECT_EQ(text23(frame23(c.id, c.data), c.id), c.expected) << c.what;
}

TEST(FrameText, FrameWalkIsBounded) {
  std::string title = frame23("TIT2", "\0Title"s);
  // An empty frame is skipped even if its identifier matches, but a matching frame of one byte
  // ends the search with no text. A size has to be compared with the bytes that remain, not added
  // to the position: 0xFFFFFFF8 plus the 10-byte frame header is 2 in 32 bits, which would look
  // like a valid place.
  struct Case {
    const char* what;
    std::string body;
    std::string expected;
  } cases[] = {
      {"found after others", frame23("TPE1", "\0A"s) + title, "Title"},
      {"first of two", title + frame23("TIT2", "\0Second"s), "Title"},
      {"size-0 frames are passed over", frame23("TIT2", "") + title, "Title"},
      {"a matching frame of 1 byte gives nothing", frame23("TIT2", "\0"s) + title, ""},
      {"zero identifier stops", std::string(10, '\0') + title, ""},
      {"frame ending beyond the tag stops", "TPE1" + be32(100) + "\0\0" + title, ""},
      {"size near 2^32 does not wrap", "TPE1" + be32(0xFFFFFFF8u) + "\0\0" + title, ""},
      {"size 2^32-1", "TPE1" + be32(0xFFFFFFFFu) + "\0\0" + title, ""},
      {"fewer than 10 bytes for a header", title.substr(0, 9), ""},
      {"padding after the frames", title + std::string(64, '\0'), "Title"},
      {"last frame ends exactly at the tag end", frame23("TPE1", "\0A"s) + title, "Title"},
  };
  for (const Case& c : cases) EXPECT_EQ(text23(c.body, "TIT2"), c.expected) << c.what;
}

TEST(FrameText, CutsAtCharacterBoundary) {
  std::string file = tag(3, frame23("TIT2", "\0가나다"s) + frame23("TPE1", "\1\xFF\xFE"s + utf16(u"가나다")));
  sx::MemoryReader in(file);
  sx::Id3v2Tag t;
  ASSERT_EQ(sx::loadId3v2(in, t), 1);
  // The two frames take different paths, plain bytes and converted UTF-16, and both must cut
  // between characters.
  for (const char* id : {"TIT2", "TPE1"}) {
    char out[6];  // room for 5 bytes: two characters, not two and a half
    EXPECT_EQ(sx::frameText(t, id, out), 4u) << id;
    EXPECT_STREQ(out, "가나") << id;
    // A buffer of one byte has room for the terminator alone, and it must still be written.
    char one[1] = {'x'};
    EXPECT_EQ(sx::frameText(t, id, one), 0u);
    EXPECT_EQ(one[0], 0);
  }
  // CP949 stored one per unit, cut the same way.
  std::string perUnit = tag(3, frame23("TALB", "\1\xB0\0\xA1\0\xB3\0\xAA\0"s));
  sx::MemoryReader perUnitIn(perUnit);
  ASSERT_EQ(sx::loadId3v2(perUnitIn, t), 1);
  // Room for 3 bytes and the terminator. 가나 needs 4, so the second character is dropped as a
  // whole.
  char out[4];
  EXPECT_EQ(sx::frameText(t, "TALB", out), 2u);
  EXPECT_STREQ(out, "가");
}

// The counterpart of text23 for version 2.2 tags; the identifier asked for is passed on unchanged.
std::string text22(std::string_view body, std::string_view id) {
  std::string file = tag(2, body);
  sx::MemoryReader in(file);
  sx::Id3v2Tag t;
  EXPECT_EQ(sx::loadId3v2(in, t), 1);
  char out[260];
  sx::frameText(t, id, out);
  return out;
}

TEST(FrameText, Version22) {
  // Version 2.2 frames have three-letter names and three-byte sizes, yet they are looked up by
  // their four-letter names. TCO is present but TCON yields nothing, and asking for TT2 directly
  // finds nothing either. Literals such as "\0" "3/9" are split because \03 would be read as one
  // octal escape.
  std::string body = frame22("TT2", "\0Title"s) + frame22("TP1", "\1\xFF\xFE"s + utf16(u"가수")) +
                     frame22("TAL", "\0Album"s) + frame22("TEN", "\0Enc"s) +
                     frame22("TRK", "\0" "3/9"s) + frame22("COM", "\0eng\0Note"s) +
                     frame22("TYE", "\0" "1998"s) + frame22("TCO", "\0(17)"s) +
                     frame22("TBE", "\1\xFE\xFF\0B\0E"s);
  struct Case {
    const char* id;
    const char* expected;
  } cases[] = {{"TIT2", "Title"}, {"TPE1", "가수"}, {"TALB", "Album"}, {"TENC", "Enc"}, {"TRCK", "3/9"},
               {"COMM", "Note"},  {"TYER", "1998"}, {"TCON", ""},     {"TT2", ""}};
  for (const Case& c : cases) EXPECT_EQ(text22(body, c.id), c.expected) << c.id;

  EXPECT_EQ(text22(frame22("TT2", "\1\xFE\xFF\0B\0E"s), "TIT2"), "BE");
  // Fewer than 6 bytes left stop the walk, a frame beyond the tag too; a tag below 16 bytes has none.
  EXPECT_EQ(text22(frame22("TAL", "\0A"s) + "TT2\0\0", "TIT2"), "");
  // The size of 16777215 reaches far beyond the tag, so the walk ends there and the valid title
  // behind it is not reached.
  EXPECT_EQ(text22(std::string("TAL\xFF\xFF\xFF") + frame22("TT2", "\0T"s), "TIT2"), "");
  // 10 header bytes plus 5 make 15, one below the minimum.
  EXPECT_EQ(text22("TT2\0\0"s, "TIT2"), "");
  EXPECT_EQ(text22(frame22("TT2", "\0Ti"s) + std::string(1, '\0'), "TIT2"), "Ti");
}

// Tag-level unsynchronisation as taggers write it: a 00 after every FF that is followed by 00 or
// a byte of E0 and up, and after a last FF.
std::string unsynchronise(std::string_view body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    out += body[i];
    // The casts matter where char is signed: there 0xFF would be -1 and would equal neither 0xFF
    // nor exceed 0xE0.
    const bool ff = static_cast<unsigned char>(body[i]) == 0xFF;
    // The end test comes first, so the next byte is read only if there is one. FF FE becomes FF 00
    // FE, and FF 00 becomes FF 00 00.
    if (ff && (i + 1 == body.size() || static_cast<unsigned char>(body[i + 1]) >= 0xE0 || body[i + 1] == 0)) out += '\0';
  }
  return out;
}

// Takes a complete file, not a body as text23 does, so that the caller can set the header flags.
std::string textOf(const std::string& file, std::string_view id) {
  sx::MemoryReader in(file);
  sx::Id3v2Tag t;
  EXPECT_EQ(sx::loadId3v2(in, t), 1);
  EXPECT_EQ(t.length(), file.size());  // the length in the file, whatever the frames take
  char out[260];
  sx::frameText(t, id, out);
  return out;
}

// The frame sizes count the restored bytes: read as they are, the UTF-16 title comes out garbled
// and the walk loses the frame after it.
TEST(FrameText, UnsynchronisedTagsAreRestored) {
  // The 9 data bytes contain FF twice, in the mark and in U+00FF, and grow to 11 when stuffed,
  // while the frame's size still says 9. CP949 lacks U+00FF, hence the question mark in the
  // expected title.
  const std::string wide = "\1\xFF\xFE"s + utf16(u"노래\u00FF");
  const std::string body23 = frame23("TIT2", wide) + frame23("TPE1", "\0Artist"s) + frame23("TYER", "\0" "2001"s);
  const std::string body22 = frame22("TT2", wide) + frame22("TP1", "\0Artist"s);
  // Makes sure that the sample really contains bytes to stuff; without them the test would prove
  // nothing.
  ASSERT_NE(unsynchronise(body23), body23);
  for (int major : {2, 3}) {
    const std::string body = unsynchronise(major == 3 ? body23 : body22);
    // The size in the tag header counts the stuffed bytes, as they stand in the file, unlike the
    // sizes in the frames. 0x80 is the flag for unsynchronisation.
    const std::string file = id3Header(major, body.size(), 0, 0x80) + body;
    EXPECT_EQ(textOf(file, "TIT2"), "노래?") << major;
    EXPECT_EQ(textOf(file, "TPE1"), "Artist") << major;
  }
  const std::string last = unsynchronise(body23);
  EXPECT_EQ(textOf(id3Header(3, last.size(), 0, 0x80) + last, "TYER"), "2001");  // the walk goes on to the end
  // Without the flag the bytes are taken as they are: a tagger's FF 00 stays.
  EXPECT_EQ(textOf(tag(3, frame23("TIT2", "\0A\xFF\0B"s)), "TIT2"), "A\xFF");
}

// A version 2.3 extended header (here with its CRC) is passed over by its size.
TEST(FrameText, ExtendedHeaderIsPassedOver) {
  const std::string frames = frame23("TIT2", "\0Title"s) + frame23("TPE1", "\1\xFF\xFE"s + utf16(u"가수"));
  // The size field does not count itself: 10 covers two flag bytes, four of padding size and four
  // of CRC, so 14 bytes are skipped in total. Without the CRC it is 6, and 10 are skipped.
  const std::string withCrc = be32(10) + "\x80\0"s + be32(0) + "\x12\x34\x56\x78";
  struct Case {
    const char* what;
    std::string file;
    const char* title;
  } cases[] = {
      {"with CRC", id3Header(3, withCrc.size() + frames.size(), 0, 0x40) + withCrc + frames, "Title"},
      {"without CRC", id3Header(3, 10 + frames.size(), 0, 0x40) + be32(6) + std::string(6, '\0') + frames, "Title"},
      {"unsynchronised too", id3Header(3, 0, 0, 0xC0), "Title"},
      {"size beyond the tag", id3Header(3, 4 + frames.size(), 0, 0x40) + be32(0xFFFFFFF0u) + frames, ""},
      {"no room for its size", id3Header(3, 2, 0, 0x40) + "\0\0"s, ""},
  };
  // The tag header needs the stuffed length, known only after this call, so the file of the third
  // case is filled in here. Index 2 ties this to the order of the table. 0xC0 joins the flags 0x80
  // and 0x40.
  const std::string both = unsynchronise(withCrc + frames);
  cases[2].file = id3Header(3, both.size(), 0, 0xC0) + both;
  for (const Case& c : cases) {
    EXPECT_EQ(textOf(c.file, "TIT2"), c.title) << c.what;
    if (*c.title) {
      EXPECT_EQ(textOf(c.file, "TPE1"), "가수") << c.what;
    }
  }
}

TEST(FrameText, OtherVersionsYieldNoFrames) {
  std::string body = frame23("TIT2", "\0Title"s);
  // Major versions 4 and 5, and revision 1 of version 3, pass the header check and load, but their
  // frames are not read.
  for (std::string header : {id3Header(4, body.size()), id3Header(3, body.size(), 1), id3Header(5, body.size())}) {
    std::string file = header + body;
    sx::MemoryReader in(file);
    sx::Id3v2Tag t;
    ASSERT_EQ(sx::loadId3v2(in, t), 1);  // the header is still a valid tag
    char out[32] = "stale";
    EXPECT_EQ(sx::frameText(t, "TIT2", out), 0u);
    EXPECT_STREQ(out, "");
  }
  sx::Id3v2Tag none;
  // The buffer is filled first to show that a tag without data also clears it, so callers can use
  // the text without looking at the count.
  char out[8] = "stale";
  EXPECT_EQ(sx::frameText(none, "TIT2", out), 0u);
  EXPECT_STREQ(out, "");
}

TEST(Genres, TableEnds) {
  // Valid indexes run from 0 to 147. Beyond either end the name is empty, and since an empty name
  // finds no genre, the reverse lookup is checked only for real names.
  struct Case {
    int index;
    const char* name;
  } cases[] = {{0, "Blues"}, {1, "Classic Rock"}, {79, "Hard Rock"}, {80, "Folk"}, {125, "Dance Hall"},
               {146, "JPop"}, {147, "Synthpop"}, {148, ""}, {255, ""}, {-1, ""}};
  for (const Case& c : cases) {
    EXPECT_STREQ(sx::genreName(c.index), c.name) << c.index;
    if (*c.name) {
      EXPECT_EQ(sx::genreIndex(c.name), c.index) << c.name;
    }
  }
  EXPECT_EQ(sx::genreIndex("synthPOP"), 147);
  EXPECT_EQ(sx::genreIndex("r&b"), 14);
  // Names are compared as a whole, ignoring case: the beginning of Synthpop is not enough.
  EXPECT_EQ(sx::genreIndex("Synth"), -1);
  EXPECT_EQ(sx::genreIndex(""), -1);
}

TEST(SongDisplayName, FramesThenVersion1ThenFileName) {
  char artist[260], title[260], album[260], out[300];
  sx::Id3v1Fields v1;
  std::strcpy(v1.artist, "V1 Artist");
  std::strcpy(v1.title, "V1 Title");
  std::strcpy(v1.album, "V1 Album");

  // The title frame has text, the album frame holds just its encoding byte and there is no artist
  // frame. Each part falls back on its own, so the version 1 artist is joined with the frame's
  // title.
  std::string file = tag(3, frame23("TIT2", "\0노래"s) + frame23("TALB", "\0"s));
  sx::MemoryReader in(file);
  sx::Id3v2Tag t;
  ASSERT_EQ(sx::loadId3v2(in, t), 1);
  sx::songDisplayName("C:\\MP3\\song.mp3", t, out, sizeof out, artist, title, album, v1);
  EXPECT_STREQ(title, "노래");
  EXPECT_STREQ(artist, "V1 Artist");
  EXPECT_STREQ(album, "V1 Album");
  EXPECT_STREQ(out, "V1 Artist - 노래");

  sx::Id3v2Tag none;
  sx::Id3v1Fields empty;
  // With neither artist nor title the file name is used, without its folder and its last
  // extension. The dot in "D:\\a.b\\c" belongs to the folder and cuts nothing; both kinds of slash
  // end a folder.
  const struct {
    const char* path;
    const char* name;
  } names[] = {{"C:\\MP3\\가요\\사랑.노래.mp3", "사랑.노래"}, {"노래", "노래"}, {"D:\\a.b\\c", "c"}, {"x/y.mp3", "y"}};
  for (const auto& n : names) {
    sx::songDisplayName(n.path, none, out, sizeof out, artist, title, album, empty);
    EXPECT_STREQ(out, n.name) << n.path;
  }
  std::strcpy(empty.title, "Only");
  sx::songDisplayName("a.mp3", none, out, sizeof out, artist, title, album, empty);
  // One known part is enough to keep the file name out, and the separator stays although the
  // artist is empty.
  EXPECT_STREQ(out, " - Only");
  // Room for 7 bytes and the terminator: 3 for the separator and 4 for two characters.
  char small[8];
  std::strcpy(empty.title, "가나다라");
  sx::songDisplayName("a.mp3", none, small, sizeof small, artist, title, album, empty);
  EXPECT_STREQ(small, " - 가나");
}

}  // namespace
