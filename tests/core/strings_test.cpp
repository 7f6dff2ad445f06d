/*
 * Tests the text helpers on Korean double-byte strings, where the second byte of a character can
 * equal an ASCII letter or a backslash. Searches, edits and path functions must step over such
 * pairs as one character, and the tables mix them with plain text to prove it. The editing
 * functions work in place on fixed buffers, so their limits are checked to the byte, NUL included.
 * Later tests cover query strings and relative addresses.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A pair whose trail byte is "\" (0x5C), and 똠 (8C 63) whose trail byte is the letter c.
#define PAIR_BS "\x95\x5C"

TEST(Strings, SearchesNeverStopOnATrailByte) {
  struct Case {
    const char* text;
    char ch;
    long first, last;
  };
  // Positions are counted in bytes. In "똠c" the pair fills bytes 0 and 1, so the real c is at 2,
  // and the equal byte at 1 must not be reported. A character that is not found gives -1 from both
  // searches.
  const Case cases[] = {
      {PAIR_BS, '\\', -1, -1},
      {"a" PAIR_BS "\\", '\\', 3, 3},
      {"\\" PAIR_BS, '\\', 0, 0},
      {"똠c", 'c', 2, 2},
      {"c똠", 'c', 0, 0},
      {"a.b.c", '.', 1, 3},
      {"", '.', -1, -1},
      {"가", static_cast<char>(0xB0), -1, -1},  // a lead byte is not an ASCII character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sx::findChar(c.text, c.ch), c.first);
    EXPECT_EQ(sx::findLastChar(c.text, c.ch), c.last);
  }
  EXPECT_EQ(sx::findText("똠a", "ca"), -1);  // "ca" appears only across the pair
  EXPECT_EQ(sx::findText("똠a" "ca", "ca"), 3);
  EXPECT_EQ(sx::findText("abcABC", "BC"), 4);  // case is significant
  EXPECT_EQ(sx::findText("abc", ""), 0);
  EXPECT_EQ(sx::findText("ab", "abc"), -1);
}

TEST(Strings, EditorsKeepPairsWhole) {
  char text[] = "a\\" PAIR_BS "\\b";
  // The backslashes at both ends are replaced, while the one that is the trail byte of the pair
  // stays.
  EXPECT_EQ(sx::replaceChar(text, '\\', '/'), 2);
  EXPECT_STREQ(text, "a/" PAIR_BS "/b");
  EXPECT_EQ(sx::removeChar(text, '/'), 2u);
  EXPECT_STREQ(text, "a" PAIR_BS "b");

  char name[] = "x:" PAIR_BS "?*|<\"똠c>/";
  // The result is the number of characters removed, here : ? * | < " > and /, which makes 8. The
  // trail byte that equals a backslash is not among them.
  EXPECT_EQ(sx::removeInvalidNameChars(name), 8u);
  EXPECT_STREQ(name, "x" PAIR_BS "똠c");

  char split[] = "ab" PAIR_BS "cd\\ef";
  // The first real backslash stands at byte 6, after the pair and "cd". It is overwritten by a
  // NUL, and the result points at what follows in the same buffer.
  char* rest = sx::splitAt(split, '\\');
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(split, "ab" PAIR_BS "cd");
  EXPECT_STREQ(rest, "ef");
  char none[] = "똠" PAIR_BS;
  // Without a separator the result is null and the buffer stays as it was, which the last check
  // confirms.
  EXPECT_EQ(sx::splitAt(none, '\\'), nullptr);
  EXPECT_EQ(sx::splitAt(none, 'c'), nullptr);
  EXPECT_STREQ(none, "똠" PAIR_BS);
}

TEST(Strings, SplitAtText) {
  char line[] = "Title: 노래: 제목";
  // The cut is at the first ": ", so the second one remains inside the rest.
  char* rest = sx::splitAtText(line, ": ");
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(line, "Title");
  EXPECT_STREQ(rest, "노래: 제목");
  char pair[] = "똠a";
  EXPECT_EQ(sx::splitAtText(pair, "ca"), nullptr);
  EXPECT_STREQ(pair, "똠a");
  char empty[] = "abc";
  // Empty text is found at 0 by findText, yet it cannot separate anything, so splitting at it is
  // refused.
  EXPECT_EQ(sx::splitAtText(empty, ""), nullptr);
}

TEST(Strings, PathParts) {
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  };
  // A missing name or extension is the empty string, not null, so callers can compare the result
  // directly. A drive colon ends the folder part just as a backslash does.
  const Case cases[] = {
      {"C:\\Music\\Song.MP3", "Song.MP3", "MP3"},
      {"C:Song.mp3", "Song.mp3", "mp3"},
      {"C:\\a.b\\README", "README", ""},  // a dot in a folder is not an extension
      {"C:\\dir\\" PAIR_BS "x", PAIR_BS "x", ""},
      {"C:\\dir\\name" PAIR_BS, "name" PAIR_BS, ""},
      {"표" PAIR_BS ".txt", "표" PAIR_BS ".txt", "txt"},
      {"archive.tar.gz", "archive.tar.gz", "gz"},
      {"trailing.", "trailing.", ""},
      {"C:\\dir\\", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(sx::fileNamePart(c.path), c.name);
    EXPECT_STREQ(sx::extensionPart(c.path), c.extension);
  }
  EXPECT_STREQ(sx::urlNamePart("http://host/dir/file.mp3"), "file.mp3");
  EXPECT_STREQ(sx::urlNamePart("file.mp3"), "file.mp3");
  EXPECT_STREQ(sx::urlNamePart("http://host/dir/"), "");

  char path[] = "C:\\Music\\Song.mp3";
  *sx::fileNamePart(path) = 0;  // the writable overload cuts the folder out
  EXPECT_STREQ(path, "C:\\Music\\");
}

TEST(Strings, IsMp3NameAndContainsAnyOf) {
  EXPECT_TRUE(sx::isMp3Name("a.Mp3"));
  EXPECT_TRUE(sx::isMp3Name("C:\\x\\노래.MP3"));
  EXPECT_FALSE(sx::isMp3Name("a.mp3x"));
  // The name needs the dot: "mp3" alone is a name without an extension.
  EXPECT_FALSE(sx::isMp3Name("mp3"));
  EXPECT_FALSE(sx::isMp3Name("C:\\a.mp3\\file"));

  EXPECT_TRUE(sx::containsAnyOf("a*b", "?*"));
  EXPECT_FALSE(sx::containsAnyOf("abc", "?*"));
  EXPECT_FALSE(sx::containsAnyOf(PAIR_BS, "\\"));
  EXPECT_FALSE(sx::containsAnyOf("abc", ""));
}

TEST(Strings, ReplaceExtension) {
  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  };
  // An existing final dot is reused and not doubled. An empty new extension removes the old one
  // but leaves the dot, so "a.b.c" becomes "a.b.".
  const Case cases[] = {
      {"Song.mp3", "m3u", "Song.m3u"},
      {"Song", "lst", "Song.lst"},
      {"Song.", "lst", "Song.lst"},
      {"C:\\a.b\\Song", "lst", "C:\\a.b\\Song.lst"},
      {"노래.mp3", "txt", "노래.txt"},
      {"a.b.c", "", "a.b."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char path[32];
    sx::copyText(path, c.path);
    EXPECT_TRUE(sx::replaceExtension(path, c.ext));
    EXPECT_STREQ(path, c.result);
  }
  // "abc" + "." + "de" needs 7 bytes with the NUL: 6 is too few, and nothing changes.
  char small[7] = "abc";
  // The size is passed by hand here to claim one byte less than the array has. The form without a
  // size, used next, goes by the real 7 bytes and succeeds.
  EXPECT_FALSE(sx::replaceExtension(small, 6, "de"));
  EXPECT_STREQ(small, "abc");
  EXPECT_TRUE(sx::replaceExtension(small, "de"));
  EXPECT_STREQ(small, "abc.de");
  // "abc.def" would need 8 bytes. The old extension must still be there after the refusal, so the
  // room is checked before anything is cut.
  EXPECT_FALSE(sx::replaceExtension(small, "def"));
  EXPECT_STREQ(small, "abc.de");
}

TEST(Strings, TrailingBackslash) {
  struct Case {
    const char* path;
    const char* ensured;
    const char* dropped;
  };
  // The empty path stays empty in both directions; adding a backslash to it would turn it into the
  // root folder.
  const Case cases[] = {
      {"C:\\Music", "C:\\Music\\", "C:\\Music"},
      {"C:\\Music\\", "C:\\Music\\", "C:\\Music"},
      {"C:\\" PAIR_BS, "C:\\" PAIR_BS "\\", "C:\\" PAIR_BS},  // the trail byte is not a separator
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char path[16];
    sx::copyText(path, c.path);
    EXPECT_TRUE(sx::ensureBackslash(path));
    EXPECT_STREQ(path, c.ensured);
    sx::copyText(path, c.path);
    sx::dropBackslash(path);
    EXPECT_STREQ(path, c.dropped);
  }
  char path[] = "C:\\x\\\\";
  EXPECT_TRUE(sx::dropBackslash(path));
  EXPECT_STREQ(path, "C:\\x\\");  // one only
  // Three letters and the NUL fill the array, so there is no room for the backslash and the text
  // stays unchanged.
  char full[4] = "abc";
  EXPECT_FALSE(sx::ensureBackslash(full));
  EXPECT_STREQ(full, "abc");
}

TEST(Strings, AppendAndInsertRespectTheBuffer) {
  char out[4] = "ab";
  EXPECT_TRUE(sx::appendChar(out, 'c'));
  EXPECT_STREQ(out, "abc");
  EXPECT_FALSE(sx::appendChar(out, 'd'));
  EXPECT_STREQ(out, "abc");

  char text[12] = "가나";
  // Positions are byte offsets: the first syllable fills bytes 0 and 1, so 2 lies between the two
  // characters.
  EXPECT_TRUE(sx::insertText(text, 2, "ab"));
  EXPECT_STREQ(text, "가ab나");
  EXPECT_FALSE(sx::insertText(text, 1, "x"));  // inside 가
  EXPECT_FALSE(sx::insertText(text, 7, "x"));  // past the end
  // 6 is the text's full length at this point. Inserting at the very end is allowed, unlike at 7
  // above.
  EXPECT_TRUE(sx::insertText(text, 6, "xyz"));
  EXPECT_STREQ(text, "가ab나xyz");
  EXPECT_FALSE(sx::insertText(text, 0, "123"));  // 12 bytes and the NUL do not fit in 12
  EXPECT_STREQ(text, "가ab나xyz");
  // 9 bytes of text, 2 new ones and the NUL make exactly 12, the whole buffer.
  EXPECT_TRUE(sx::insertText(text, 0, "12"));
  EXPECT_STREQ(text, "12가ab나xyz");

  char self[16] = "abc";
  // The source overlaps the place it is copied to. Copying byte by byte from the front would read
  // bytes it had just written and give "aaaabc".
  EXPECT_TRUE(sx::insertText(self, 1, std::string_view(self, 3)));  // source inside the buffer
  EXPECT_STREQ(self, "aabcbc");
}

TEST(Strings, TrimAndSkipSpaces) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {"  a b \t", "a b"}, {"\t\t", ""}, {"", ""}, {"가 ", "가"}, {" x\n", "x\n"},  // only blanks and tabs
  };
  for (const Case& c : cases) {
    char text[16];
    sx::copyText(text, c.text);
    EXPECT_STREQ(sx::trim(text), c.trimmed);
  }
  // Unlike trim, this also passes over line ends, and it stops at the first byte of a double-byte
  // character.
  EXPECT_STREQ(sx::skipSpaces(" \t\r\n가"), "가");
  EXPECT_STREQ(sx::skipSpaces("   "), "");
}

TEST(Strings, ShownTextIsCutAndHasNoControlBytes) {
  EXPECT_EQ(sx::shownText("D:\\MP3\\"), "D:\\MP3\\");
  EXPECT_EQ(sx::shownText(std::string(260, 'x')), std::string(260, 'x'));  // a whole path fits
  // A text over 260 bytes is cut there and marked with three dots, so a huge input cannot flood a
  // message.
  EXPECT_EQ(sx::shownText(std::string(1 << 20, 'x')), std::string(260, 'x') + "...");
  EXPECT_EQ(sx::shownText("a\tb\r\nc"), "a?b??c");
  // The length 3 is given because the literal contains a NUL, which would otherwise end the string
  // after "a".
  EXPECT_EQ(sx::shownText(std::string("a\0b", 3)), "a?b");
  // Five bytes would end in the middle of the third syllable, so the cut moves back to 4 before
  // the dots are added.
  EXPECT_EQ(sx::shownText("가나다", 5), "가나...");  // never half a character
}

TEST(Strings, CompactKey) {
  // Blanks and punctuation are dropped and ASCII letters become capitals. The c after the pair is
  // a letter of its own and changes, while the equal byte inside the pair must not.
  char key[] = "Let it be, 똠c! ok";
  sx::compactKey(key);
  EXPECT_STREQ(key, "LETITBE똠COK");  // 똠 stays 8C 63, not 8C 43
  char empty[] = " !,";
  sx::compactKey(empty);
  EXPECT_STREQ(empty, "");
}

TEST(Strings, QueryValue) {
  struct Case {
    const char* query;
    const char* name;
    bool found;
    const char* value;
  };
  // Names are compared whole and without regard to case, the first match wins, and the value runs
  // to the next "&", so it may contain "=". A name without "=" counts as found with an empty
  // value; an empty name is never found.
  const Case cases[] = {
      {"a=1&b=2", "b", true, "2"},
      {"Action=List&Path=C:\\x", "action", true, "List"},
      {"ab=1&b=2", "b", true, "2"},  // a whole name, not a tail
      {"a=1&flag&b=", "flag", true, ""},
      {"a=1&flag&b=", "b", true, ""},
      {"a=x=y", "a", true, "x=y"},
      {"a=1&a=2", "a", true, "1"},
      {"a=1", "b", false, ""},
      {"", "a", false, ""},
      {"=1", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.name);
    // The buffer starts with old text to show that it is emptied when the name is missing.
    char out[16] = "junk";
    EXPECT_EQ(sx::queryValue(c.query, c.name, out), c.found);
    EXPECT_STREQ(out, c.value);
  }
  char small[4];
  // Three bytes of room hold one syllable. The result is still true, as it tells whether the name
  // was found and not whether the value fitted.
  EXPECT_TRUE(sx::queryValue("t=가나다", "T", small));
  EXPECT_STREQ(small, "가");
}

TEST(Strings, QueryNumber) {
  EXPECT_EQ(sx::queryNumber("Size=1234&Pos=0x10", "size"), 1234);
  EXPECT_EQ(sx::queryNumber("Size=1234&Pos=0x10", "POS"), 16);
  EXPECT_EQ(sx::queryNumber("n=-5", "n"), -5);
  // The fallback is for a missing name or a value that is no number. A stored 0 is a real value
  // and is returned as such, as the last check shows.
  EXPECT_EQ(sx::queryNumber("n=abc", "n", -1), -1);
  EXPECT_EQ(sx::queryNumber("m=3", "n", 7), 7);
  EXPECT_EQ(sx::queryNumber("n=0", "n", 7), 0);
}

TEST(Strings, ResolveUrl) {
  struct Case {
    const char* relative;
    const char* base;
    const char* result;
  };
  const Case cases[] = {
      {"list.php", "http://h/board/view.php?id=3", "http://h/board/list.php"},
      {"../img/a.gif", "http://h/a/b/c.html", "http://h/a/img/a.gif"},
      {"../../../x", "http://h/a/b/c.html", "http://h/x"},  // never above the host
      {"./x/./y", "http://h/a/", "http://h/a/x/y"},
      {"/root.html", "http://h:8000/a/b.html", "http://h:8000/root.html"},
      {"x.html", "http://h", "http://h/x.html"},
      {"x.html", "http://h?q=1", "http://h/x.html"},
      {"?page=2", "http://h/a/list.php?page=1", "http://h/a/list.php?page=2"},
      {"", "http://h/a/b.html?x#y", "http://h/a/b.html"},
      {"..", "http://h/a/b/c", "http://h/a/"},
      {"x?u=../y", "http://h/a/b", "http://h/a/x?u=../y"},  // the query is left alone
      {"//other/p", "https://h/a", "https://other/p"},
      {"ftp://other/z", "http://h/", "ftp://other/z"},
      {"노래.mp3", "http://h/곡/목록.html", "http://h/곡/노래.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative) + " @ " + c.base);
    char out[64];
    EXPECT_TRUE(sx::resolveUrl(c.relative, c.base, out));
    EXPECT_STREQ(out, c.result);
  }
  char out[64] = "junk";
  // The base has no scheme and host, so there is nothing to resolve against; the buffer is emptied
  // rather than left with its old text.
  EXPECT_FALSE(sx::resolveUrl("x.html", "/local/path", out));
  EXPECT_STREQ(out, "");
  char small[12];
  // The base takes 9 bytes and one syllable brings it to 11, which with the NUL fills all 12.
  // Unlike queryValue, a cut result is reported as false, though the shortened text is left in the
  // buffer.
  EXPECT_FALSE(sx::resolveUrl("가나다.html", "http://h/", small));  // cut, at a character boundary
  EXPECT_STREQ(small, "http://h/가");
}

}  // namespace
