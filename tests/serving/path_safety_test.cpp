/*
 * Checks how path text is normalised or refused, and how the result is held inside a folder.
 * canonicalPath gives either one normal spelling or a verdict naming the reason, and pathWithin
 * and hasComponent then compare whole names in such paths. resolveUnder and confineToFolders apply
 * the same verdicts to requests: the first joins a relative request to a base folder, the second
 * accepts an absolute one only inside a listed folder. Korean text is held in a double-byte
 * encoding, so several rows are about trail bytes that look like ASCII.
 */
#include "serving/path_safety.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serving/served_path.h"

namespace {

using sx::PathVerdict;

// For a refused path canonical stays empty, and the test expects the output string to be untouched
// instead.
struct CanonicalCase {
  std::string path;
  PathVerdict verdict;
  std::string canonical;  // when Ok
};

// Normalising raises the drive letter, turns "/" into "\", collapses repeated separators and drops
// a trailing one, except at a drive root, where "D:\" keeps it. The case of names is left alone.
TEST(PathSafety, CanonicalFormOverHostileSpellings) {
  const std::string longName(250, 'a');
  // Near misses mark the edges of the rules: COM10 and CONSOLE are ordinary names while com1.mp3
  // and "CON .txt" are devices, and "a~b" passes because no digit follows the tilde. The row with
  // 256 letters is 3 + 256 = 259 bytes, a total that is allowed, so it is the single name that is
  // too long. Literals such as "\x01" "b" are split because a hex escape would otherwise swallow
  // the following letter.
  const CanonicalCase cases[] = {
      {"D:\\MP3\\a.mp3", PathVerdict::Ok, "D:\\MP3\\a.mp3"},
      {"d:/MP3//sub\\\\a.mp3", PathVerdict::Ok, "D:\\MP3\\sub\\a.mp3"},
      {"D:\\MP3\\", PathVerdict::Ok, "D:\\MP3"},
      {"D:\\", PathVerdict::Ok, "D:\\"},
      {"D:/", PathVerdict::Ok, "D:\\"},
      {"\\\\server\\share\\곡.mp3", PathVerdict::Ok, "\\\\server\\share\\곡.mp3"},
      {"D:\\가요\\똠방각하.mp3", PathVerdict::Ok, "D:\\가요\\똠방각하.mp3"},  // 똠 has the trail byte "c"
      {"D:\\MP3\\a~b.mp3", PathVerdict::Ok, "D:\\MP3\\a~b.mp3"},
      {"D:\\COM10", PathVerdict::Ok, "D:\\COM10"},
      {"D:\\CONSOLE.mp3", PathVerdict::Ok, "D:\\CONSOLE.mp3"},
      {"", PathVerdict::Empty, ""},
      {"D:MP3\\a.mp3", PathVerdict::DriveRelative, ""},
      {"D:", PathVerdict::DriveRelative, ""},
      {"\\MP3\\a.mp3", PathVerdict::Relative, ""},
      {"MP3\\a.mp3", PathVerdict::Relative, ""},
      {"\\\\server", PathVerdict::Relative, ""},
      {"\\\\server\\\\share", PathVerdict::Relative, ""},
      {"\\\\?\\D:\\x", PathVerdict::InvalidChar, ""},
      {"\\\\.\\PhysicalDrive0", PathVerdict::DotsOrBlanks, ""},
      {"D:\\MP3\\a.mp3::$DATA", PathVerdict::Stream, ""},
      {"D:\\MP3\\a.mp3:secret", PathVerdict::Stream, ""},
      {"D:\\MP3\\D:\\x", PathVerdict::Stream, ""},
      {"D:\\MP3\\CON.txt", PathVerdict::DeviceName, ""},
      {"D:\\nul", PathVerdict::DeviceName, ""},
      {"D:\\MP3\\com1.mp3", PathVerdict::DeviceName, ""},
      {"D:\\LPT9\\a", PathVerdict::DeviceName, ""},
      {"D:\\CON .txt", PathVerdict::DeviceName, ""},
      {"D:\\conout$", PathVerdict::DeviceName, ""},
      {"D:\\MP3\\..\\Private", PathVerdict::DotsOrBlanks, ""},
      {"D:\\MP3\\...\\x", PathVerdict::DotsOrBlanks, ""},
      {"D:\\. .\\x", PathVerdict::DotsOrBlanks, ""},
      {"D:\\MP3\\.", PathVerdict::DotsOrBlanks, ""},
      {"D:\\MP3\\a.mp3.", PathVerdict::TrailingDotOrBlank, ""},
      {"D:\\MP3\\a.mp3 ", PathVerdict::TrailingDotOrBlank, ""},
      {"D:\\Private \\a.mp3", PathVerdict::TrailingDotOrBlank, ""},
      {"D:\\PROGRA~1\\a", PathVerdict::ShortName, ""},
      {"D:\\MP3\\PRIVAT~12.MP3", PathVerdict::ShortName, ""},
      {"D:\\MP3\\a*.mp3", PathVerdict::InvalidChar, ""},
      {"D:\\a\x01" "b", PathVerdict::InvalidChar, ""},
      {"D:\\a\"b", PathVerdict::InvalidChar, ""},
      {"D:\\a|b", PathVerdict::InvalidChar, ""},
      {"D:\\\xb0", PathVerdict::BadCharacter, ""},             // a lead byte at the end
      {"D:\\\xb0\\..\\x", PathVerdict::BadCharacter, ""},      // B0 5C is no character: the "\" is not hidden
      {"D:\\\x80" "a", PathVerdict::BadCharacter, ""},
      {"D:\\" + longName + "\\" + longName, PathVerdict::TooLong, ""},
      {"D:\\" + std::string(256, 'b'), PathVerdict::TooLong, ""},
  };
  for (const CanonicalCase& c : cases) {
    // Starts with a marker so that a refused call which cleared or partly filled the output would
    // be caught.
    std::string out = "unchanged";
    EXPECT_EQ(sx::canonicalPath(c.path, out), c.verdict) << c.path;
    EXPECT_EQ(out, c.verdict == PathVerdict::Ok ? c.canonical : "unchanged") << c.path;
    if (c.verdict != PathVerdict::Ok) {
      // Each refusal in the table must also have a text to show for it.
      EXPECT_STRNE(sx::pathVerdictText(c.verdict), "") << c.path;
    }
  }
}

// The path is 3 + 200 + 1 + 55 = 259 bytes, the longest accepted. One more byte is refused
// outright, since a shortened path would name a different file.
TEST(PathSafety, LengthLimitIsExactNeverCut) {
  std::string path = "D:\\" + std::string(200, 'a') + "\\" + std::string(55, 'b');  // 259 bytes
  std::string out;
  ASSERT_EQ(sx::canonicalPath(path, out), PathVerdict::Ok);
  EXPECT_EQ(out.size(), 259u);
  EXPECT_EQ(sx::canonicalPath(path + "c", out), PathVerdict::TooLong);
  EXPECT_EQ(out.size(), 259u);  // left as it was
  // Collapsed separators do not count against the limit.
  EXPECT_EQ(sx::canonicalPath("D:\\\\\\" + path.substr(3), out), PathVerdict::Ok);
}

struct WithinCase {
  std::string base, path;
  bool within;
};

// A folder counts as within itself, and a longer path must continue with a separator right after
// the base, which is why FreeBackup is not under Free. A base such as "D:\" already ends in its
// separator. Folding has to go by character: 43 and 63 are "C" and "c" as single bytes, so folding
// byte by byte would make two different syllables equal.
TEST(PathSafety, WithinMatchesWholeComponentsCaseFolded) {
  const WithinCase cases[] = {
      {"D:\\MP3\\Free", "D:\\MP3\\Free\\a.mp3", true},
      {"D:\\MP3\\Free", "D:\\MP3\\Free", true},
      {"D:\\MP3\\Free", "D:\\MP3\\FreeBackup\\a.mp3", false},
      {"D:\\MP3\\Free", "D:\\MP3\\Fre", false},
      {"D:\\MP3\\Free", "d:\\mp3\\FREE\\x", true},
      {"D:\\", "D:\\x\\y", true},
      {"D:\\", "E:\\x", false},
      {"\\\\srv\\share", "\\\\srv\\shared\\x", false},
      {"D:\\ＭＰ３", "D:\\ｍｐ３\\a.mp3", true},   // full-width letters fold as the file system folds them
      {"D:\\ΑΒΓ", "D:\\αβγ\\a", true},             // Greek
      {"D:\\Ж", "D:\\ж\\a", true},                  // Cyrillic
      {"D:\\Ⅲ", "D:\\ⅲ\\a", true},                  // Roman numerals
      {"D:\\\x8c\x43", "D:\\똠\\a", false},         // 8C 43 and 8C 63 (똠) differ only in a trail byte
      {"D:\\가", "D:\\각\\a", false},
  };
  for (const WithinCase& c : cases) EXPECT_EQ(sx::pathWithin(c.base, c.path), c.within) << c.base << " " << c.path;
}

// Case is ignored, and a name at the very end of the path counts as well as one followed by a
// separator.
TEST(PathSafety, ComponentsAreWholeNames) {
  EXPECT_TRUE(sx::hasComponent("D:\\Docs\\npki\\cert.der", "NPKI"));
  EXPECT_TRUE(sx::hasComponent("D:\\Docs\\VCARD", "VCard"));
  EXPECT_FALSE(sx::hasComponent("D:\\Docs\\NPKIBackup\\x", "NPKI"));
  EXPECT_FALSE(sx::hasComponent("N:\\Docs", "NPKI"));  // a drive letter N is not the name
  // What stands before a colon is compared as a name too, so it matches when it is the whole word.
  EXPECT_TRUE(sx::hasComponent("NPKI:\\x", "NPKI"));
}

// Shared by both tests below; real is the full path to open, and empty when the request is
// refused.
struct ResolveCase {
  std::string request;
  PathVerdict verdict;
  std::string real;
};

// A request is read as relative to the folder whatever it looks like: leading separators are
// dropped, so "\\server\share" becomes two ordinary names below D:\MP3, and an empty request is
// the folder itself. A drive letter cannot switch drives, because its colon is refused as a
// stream.
TEST(ServedPath, RequestStaysUnderItsFolder) {
  const ResolveCase cases[] = {
      {"a.mp3", PathVerdict::Ok, "D:\\MP3\\a.mp3"},
      {"/sub//b.mp3", PathVerdict::Ok, "D:\\MP3\\sub\\b.mp3"},
      {"", PathVerdict::Ok, "D:\\MP3"},
      {"\\\\server\\share", PathVerdict::Ok, "D:\\MP3\\server\\share"},
      {"../Private/a.mp3", PathVerdict::DotsOrBlanks, ""},
      {"sub\\..\\..\\x", PathVerdict::DotsOrBlanks, ""},
      {"C:\\Windows\\win.ini", PathVerdict::Stream, ""},
      {"C:win.ini", PathVerdict::Stream, ""},
      {"a.mp3::$DATA", PathVerdict::Stream, ""},
      {"sub/CON", PathVerdict::DeviceName, ""},
      {"FREEBA~1/a.mp3", PathVerdict::ShortName, ""},
      {std::string(300, 'x'), PathVerdict::TooLong, ""},
  };
  for (const ResolveCase& c : cases) {
    // Fresh for each row, so comparing with an empty real shows that a refusal leaves no partial
    // path behind.
    std::string out;
    EXPECT_EQ(sx::resolveUnder("D:\\MP3\\", c.request, out), c.verdict) << c.request;
    EXPECT_EQ(out, c.real) << c.request;
  }
  std::string out;
  EXPECT_EQ(sx::resolveUnder("D:MP3", "a.mp3", out), PathVerdict::DriveRelative);  // a bad base refuses too
}

// The request's own spelling is checked first, so ".." gives DotsOrBlanks and not Outside. The
// result keeps the request's case, as in D:\mp3\x.mp3 under D:\MP3, and the parent of a listed
// folder, here E:\, is outside it.
TEST(ServedPath, ConfinedToTheAccountsFolders) {
  // One folder ends in a separator and the other does not; both forms must work as a base.
  const std::vector<std::string> folders = {"D:\\MP3\\", "E:\\Music"};
  const ResolveCase cases[] = {
      {"d:/mp3/x.mp3", PathVerdict::Ok, "D:\\mp3\\x.mp3"},
      {"E:\\Music", PathVerdict::Ok, "E:\\Music"},
      {"D:\\MP3x\\y.mp3", PathVerdict::Outside, ""},
      {"E:\\", PathVerdict::Outside, ""},
      {"D:\\MP3\\..\\Secret", PathVerdict::DotsOrBlanks, ""},
      {"D:MP3\\x", PathVerdict::DriveRelative, ""},
  };
  for (const ResolveCase& c : cases) {
    std::string out;
    EXPECT_EQ(sx::confineToFolders(folders, c.request, out), c.verdict) << c.request;
    EXPECT_EQ(out, c.real) << c.request;
  }
}

}  // namespace
