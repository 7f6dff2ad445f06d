/*
 * Checks CD catalogue titles, the listing of catalogues by extension, and the merging of one
 * disc's catalogue into a combined file. The merge tests write their input files into a fresh
 * temporary folder, call mergeCdCatalogue and compare its result and the bytes left on disk. The
 * sample catalogues at namespace scope build both the input and the expected output, so editing
 * one changes both sides of a comparison. Replacing a section that already exists goes through a
 * question callback, whose calls are recorded as part of the expected behaviour.
 */
#include "catalog/cd_catalogues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/fsys.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::testing::readBytes;
using sx::testing::TempTree;
using sx::testing::writeBytes;

// Has to equal what readBytes gives for an absent file, because results are compared with it
// directly. In the merge table it also marks a file that is not to be created.
constexpr const char* kMissing = "<missing>";

TEST(CdCatalogues, TitleCheckTable) {
  struct Case {
    const char* title;
    sx::TitleProblem problem;
    // The title after the call: blanks at both ends are removed even when the title is then
    // refused.
    const char* trimmed;
  };
  // A device name is matched without regard to case and up to the first dot, ignoring blanks
  // before that dot, so "Com1.mp3" and "aux .x" are refused. The numbered devices run from 1 to 9,
  // which leaves COM0 and COM10 usable.
  const Case cases[] = {
      {"  봄 노래 모음\t", sx::TitleProblem::None, "봄 노래 모음"},
      {"", sx::TitleProblem::Empty, ""},
      {" \t ", sx::TitleProblem::Empty, ""},
      {"Best/Of", sx::TitleProblem::Characters, "Best/Of"},
      {"a\\b", sx::TitleProblem::Characters, "a\\b"},
      {"disc:1", sx::TitleProblem::Characters, "disc:1"},
      {"why?", sx::TitleProblem::Characters, "why?"},
      {"\"q\"", sx::TitleProblem::Characters, "\"q\""},
      {"<a>", sx::TitleProblem::Characters, "<a>"},
      {"a|b", sx::TitleProblem::Characters, "a|b"},
      {"tab\tinside", sx::TitleProblem::Characters, "tab\tinside"},
      {" con ", sx::TitleProblem::DeviceName, "con"},
      {"NUL", sx::TitleProblem::DeviceName, "NUL"},
      {"Com1.mp3", sx::TitleProblem::DeviceName, "Com1.mp3"},
      {"lpt9", sx::TitleProblem::DeviceName, "lpt9"},
      {"aux .x", sx::TitleProblem::DeviceName, "aux .x"},
      {"COM10", sx::TitleProblem::None, "COM10"},
      {"COM0", sx::TitleProblem::None, "COM0"},
      {"CONSOLE", sx::TitleProblem::None, "CONSOLE"},
      {"똠방각하", sx::TitleProblem::None, "똠방각하"},  // trail bytes of letters are no problem
  };
  for (const Case& c : cases) {
    // The check trims its argument in place, so it gets a copy and the table stays as it is.
    std::string title = c.title;
    EXPECT_EQ(sx::checkCatalogueTitle(title, "C:\\Sonarix\\"), c.problem) << c.title;
    EXPECT_EQ(title, c.trimmed) << c.title;
  }
  // The catalogue path may be 259 bytes long, not 260.
  const std::string folder = "C:\\" + std::string(200, 'f') + "\\";
  // The folder has 3 + 200 + 1 = 204 bytes and ".cdl" takes 4, which leaves 259 - 204 - 4 = 51
  // bytes for the title. One more byte makes a path of 260.
  std::string fits(259 - folder.size() - 4, 't'), tooLong = fits + "t";
  EXPECT_EQ(sx::checkCatalogueTitle(fits, folder), sx::TitleProblem::None);
  EXPECT_EQ(sx::checkCatalogueTitle(tooLong, folder), sx::TitleProblem::TooLong);
  // 3 + 128 + 4 = 135 bytes, well inside the limit, which applies to the whole path and not to the
  // title alone.
  std::string korean(128, '\xB0');  // 64 two-byte characters against a short folder: fine
  EXPECT_EQ(sx::checkCatalogueTitle(korean, "C:\\"), sx::TitleProblem::None);

  EXPECT_STREQ(sx::titleProblemText(sx::TitleProblem::Empty), "문자열을 입력하세요");
  // The second argument replaces the text for an empty title, so a dialog can word its own
  // request.
  EXPECT_STREQ(sx::titleProblemText(sx::TitleProblem::Empty, "이름을 넣으세요"), "이름을 넣으세요");
  const std::string chars = sx::titleProblemText(sx::TitleProblem::Characters);
  for (char c : std::string("\\/:*?\"<>|")) EXPECT_NE(chars.find(c), std::string::npos) << c;
}

TEST(CdCatalogues, NamesOfOneKindWithoutTheirExtension) {
  TempTree dir("cd_names");
  // Extensions match in any case, which lets B.CDL in. The bare ".cdl" has no name before the
  // extension, and "x.cdl.txt" ends in another one.
  for (const char* name : {"봄.cdl", "B.CDL", "합친.cds", "notes.txt", "x.cdl.txt", ".cdl"})
    ASSERT_TRUE(writeBytes(dir / name, "\"E:\\a.mp3\"\r\n"));
  // A folder with a matching name must not be offered as a catalogue.
  ASSERT_TRUE(sx::createFolder(dir / "folder.cdl"));
  std::vector<std::string> cdl = sx::catalogueNames(dir.path() + "\\", ".cdl");
  // Sorted because the test relies on no particular listing order.
  std::sort(cdl.begin(), cdl.end());
  EXPECT_EQ(cdl, (std::vector<std::string>{"B", "봄"}));
  EXPECT_EQ(sx::catalogueNames(dir.path() + "\\", ".cds"), std::vector<std::string>{"합친"});
  EXPECT_EQ(sx::cataloguePath("C:\\S\\", "봄", ".cdl"), "C:\\S\\봄.cdl");
}

#ifndef _WIN32
// Made on the host; the Windows build would write to the device instead.
TEST(CdCatalogues, DeviceNamedCatalogueIsNeverOffered) {
  TempTree dir("cd_device");
  for (const char* name : {"a.cdl", "nul.cdl", "COM3.cdl"}) ASSERT_TRUE(writeBytes(dir / name, "\"E:\\a.mp3\"\r\n"));
  // Both device names drop out, the lower-case one and the upper-case one.
  EXPECT_EQ(sx::catalogueNames(dir.path() + "\\", ".cdl"), std::vector<std::string>{"a"});
}
#endif

// A CD catalogue as the disc read writes it: a main line with its continuation line, a file
// without tags, a file that is only a path.
const std::string kDiscA =
    "\"E:\\앨범\\01.mp3\" \"하늘\" \"가수\" \"\" \"2001\" \"\" 1 -2 \"Ballad\" \"128kbps 44100hz Stereo\" \"3:05\"\r\n"
    "\\\"하늘\" \"가수\" \"앨범\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"\r\n"
    "\"E:\\앨범\\02.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"128kbps 44100hz Stereo\"\r\n"
    "\"E:\\readme.txt\"\r\n";
const std::string kDiscB = "\"F:\\b.mp3\" \"B\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n";
const std::string kDiscC = "\"G:\\c.mp3\" \"C\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n";
// Has a continuation line, starting with a backslash, so a replacement must take away both lines
// of the old section and not just the first.
const std::string kOldA = "\"E:\\old.mp3\" \"옛날\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n\\\"옛날\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"\r\n";

TEST(CdCatalogues, MergeTable) {
  struct Case {
    const char* what;
    std::string before;  // the merged catalogue; kMissing: none yet
    std::string disc;    // the CD catalogue "A"
    bool answer;         // to the replace question
    sx::MergeResult result;
    std::string after;
    bool asked;
  };
  // A section of the merged file is the title in brackets on its own line, followed by the disc's
  // catalogue unchanged.
  const std::string a = "[A]\r\n" + kDiscA, b = "[B]\r\n" + kDiscB, c = "[C]\r\n" + kDiscC;
  // A section ends where the next bracketed title starts or at the end of the file. Titles compare
  // whole and with case, so neither [AB] nor [a] is taken for A. In the line-end case, LF CR
  // counts as one end, the blank line disappears, and a last line without an end gets CR LF.
  const Case cases[] = {
      {"new merged file", kMissing, kDiscA, true, sx::MergeResult::Created, a, false},
      {"appended after the others", b + c, kDiscA, true, sx::MergeResult::Appended, b + c + a, false},
      {"replaced in place, later sections kept", b + "[A]\r\n" + kOldA + c, kDiscA, true, sx::MergeResult::Replaced,
       b + a + c, true},
      {"replaced as the last section", b + "[A]\r\n" + kOldA, kDiscA, true, sx::MergeResult::Replaced, b + a, true},
      {"replaced as the first section", "[A]\r\n" + kOldA + b, kDiscA, true, sx::MergeResult::Replaced, a + b, true},
      {"No leaves both", b + "[A]\r\n" + kOldA + c, kDiscA, false, sx::MergeResult::Declined,
       b + "[A]\r\n" + kOldA + c, true},
      {"a title is matched whole, not as a prefix", "[AB]\r\n" + kDiscB + "[a]\r\n" + kDiscC, kDiscA, true,
       sx::MergeResult::Appended, "[AB]\r\n" + kDiscB + "[a]\r\n" + kDiscC + a, false},
      {"other line ends become CR LF", "[B]\n" + kDiscB.substr(0, kDiscB.size() - 2) + "\n\n",
       "\"E:\\x.mp3\"\n\r\"E:\\y.mp3\"\r\"E:\\z.mp3\"", true, sx::MergeResult::Appended,
       b + "[A]\r\n\"E:\\x.mp3\"\r\n\"E:\\y.mp3\"\r\n\"E:\\z.mp3\"\r\n", false},
  };
  for (const Case& t : cases) {
    TempTree dir("cd_merge");
    const std::string folder = dir.path() + "\\";
    const std::string cds = dir / "내CD목록.cds", cdl = dir / "A.cdl";
    if (t.before != kMissing) {
      ASSERT_TRUE(writeBytes(cds, t.before)) << t.what;
    }
    ASSERT_TRUE(writeBytes(cdl, t.disc)) << t.what;
    bool asked = false;
    sx::MergeOutcome out = sx::mergeCdCatalogue(folder, "A", "내CD목록", [&](std::string_view disc, std::string_view merged) {
      // Recorded so that the cases without an old section also prove that no question was put.
      asked = true;
      EXPECT_EQ(disc, "A");
      EXPECT_EQ(merged, "내CD목록");
      return t.answer;
    });
    EXPECT_EQ(out.result, t.result) << t.what;
    EXPECT_EQ(out.message, "") << t.what;
    EXPECT_EQ(asked, t.asked) << t.what;
    EXPECT_EQ(readBytes(cds), t.after) << t.what;
    // A completed merge deletes the disc's own catalogue; after a No it must still hold its old
    // bytes.
    EXPECT_EQ(readBytes(cdl), t.result == sx::MergeResult::Declined ? t.disc : kMissing) << t.what;
    // The merge works through a .bak file beside the merged catalogue, and it must not be left
    // behind.
    EXPECT_EQ(readBytes(dir / "내CD목록.bak"), kMissing) << t.what;
  }
}

TEST(CdCatalogues, LongLinesAreCopiedWhole) {
  // Longer than any line the reader of a search keeps: the merge must not cut them.
  const std::string mainLine = "\"E:\\" + std::string(1500, 'm') + ".mp3\" \"t\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"";
  // At over 70000 bytes this line also passes the 64 KiB mark.
  const std::string continuation = "\\\"t\" \"\" \"\" \"\" \"" + std::string(70000, 'c') + "\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"";
  const std::string disc = mainLine + "\r\n" + continuation + "\r\n";
  TempTree dir("cd_long");
  ASSERT_TRUE(writeBytes(dir / "L.cdl", disc));
  // The long line also stands under [B], so it has to survive both ways: copied from the disc's
  // catalogue and carried over from the old merged file.
  ASSERT_TRUE(writeBytes(dir / "M.cds", "[L]\r\n" + kOldA + "[B]\r\n" + continuation + "\r\n"));
  sx::MergeOutcome out = sx::mergeCdCatalogue(dir.path() + "\\", "L", "M", [](auto, auto) { return true; });
  EXPECT_EQ(out.result, sx::MergeResult::Replaced);
  EXPECT_EQ(readBytes(dir / "M.cds"), "[L]\r\n" + disc + "[B]\r\n" + continuation + "\r\n");
}

TEST(CdCatalogues, FailuresLeaveBothFiles) {
  const std::string before = "[B]\r\n" + kDiscB;
  struct Case {
    const char* what;
    bool noDisc;       // the CD catalogue is missing
    bool folderAtBak;  // a folder stands where the temporary file goes
    bool fullDisk;     // every write to the temporary file fails (a link to /dev/full)
    sx::MergeResult result;
  };
  // The last two cases fail at different points: a folder in the way stops the temporary file from
  // being created, while /dev/full can be opened and then refuses the data.
  const Case cases[] = {
      {"missing CD catalogue", true, false, false, sx::MergeResult::CdUnreadable},
      {"temporary file cannot be made", false, true, false, sx::MergeResult::NotWritten},
      {"writes fail", false, false, true, sx::MergeResult::NotWritten},
  };
  for (const Case& c : cases) {
    TempTree dir("cd_fail");
    const std::string cds = dir / "M.cds", cdl = dir / "A.cdl", bak = dir / "M.bak";
    ASSERT_TRUE(writeBytes(cds, before));
    if (!c.noDisc) {
      ASSERT_TRUE(writeBytes(cdl, kDiscA));
    }
    if (c.folderAtBak) {
      ASSERT_TRUE(sx::createFolder(bak));
    }
    if (c.fullDisk) {
#ifdef _WIN32
      continue;  // no full device to point at
#else
      if (access("/dev/full", W_OK) != 0) continue;
      std::string host = bak;
      // symlink needs a host path with forward slashes, while the paths used by this test are
      // built with backslashes.
      std::replace(host.begin(), host.end(), '\\', '/');
      ASSERT_EQ(symlink("/dev/full", host.c_str()), 0);
#endif
    }
    bool asked = false;
    sx::MergeOutcome out = sx::mergeCdCatalogue(dir.path() + "\\", "A", "M", [&](auto, auto) { return asked = true; });
    EXPECT_EQ(out.result, c.result) << c.what;
    EXPECT_NE(out.message, "") << c.what;
    // The message has to name the file the user knows: the disc's catalogue when that is missing,
    // otherwise the merged one and not its temporary file.
    EXPECT_NE(out.message.find(c.noDisc ? "A.cdl" : "M.cds"), std::string::npos) << c.what << ": " << out.message;
    EXPECT_EQ(readBytes(cds), before) << c.what;
    EXPECT_EQ(readBytes(cdl), c.noDisc ? kMissing : kDiscA) << c.what;
    if (c.folderAtBak) {
      // This folder was put there by the test, so the test removes it. In the other cases nothing
      // may remain under the .bak name.
      sx::removeFolder(bak);
    } else {
      EXPECT_EQ(sx::pathKindOf(bak), sx::PathKind::Absent) << c.what;
    }
  }
}

}  // namespace
