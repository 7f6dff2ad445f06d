#include "core/files.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/data_folders.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::testing::readBytes;
using sx::testing::TempTree;
using sx::testing::writeBytes;

TEST(FolderRoot, AcceptedForms) {
  struct Case {
    const char* path;
    size_t windows, host;  // without and with the host mapping
  } cases[] = {
      {"C:\\", 3, 3},
      {"c:\\music\\a.mp3", 3, 3},
      {"C:music\\", 0, 0},  // drive-relative
      {"C:", 0, 0},
      {"1:\\x", 0, 0},
      {"\\\\server\\share\\mp3\\", 15, 15},
      {"\\\\server\\share", 14, 14},
      {"\\\\server\\", 0, 0},
      {"\\\\server", 0, 0},
      {"\\\\\\share\\", 0, 0},
      {"\\music\\", 0, 0},  // rooted without a drive
      {"music\\a\\", 0, 0},
      {"", 0, 0},
      {"/tmp/x\\y", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sx::folderRootLength(c.path, false), c.windows) << c.path;
    EXPECT_EQ(sx::folderRootLength(c.path, true), c.host) << c.path;
  }
  EXPECT_EQ(sx::folderPartLength("C:\\a\\b.txt", false), 5u);
  EXPECT_EQ(sx::folderPartLength("b.txt", false), 0u);
  EXPECT_EQ(sx::folderPartLength("/tmp/b.txt", false), 0u);
  EXPECT_EQ(sx::folderPartLength("/tmp/b.txt", true), 5u);
}

TEST(MakeFolders, CreatesUpToTheLastBackslash) {
  TempTree tree("mkdir");
  EXPECT_TRUE(sx::makeFolders(tree / "a\\b\\c\\"));
  EXPECT_EQ(sx::pathKind(tree / "a\\b\\c"), 2);
  // file.txt follows the last backslash, so only x and y are created.
  EXPECT_TRUE(sx::makeFolders(tree / "x\\y\\file.txt"));
  EXPECT_EQ(sx::pathKind(tree / "x\\y"), 2);
  EXPECT_EQ(sx::pathKind(tree / "x\\y\\file.txt"), 0);
  EXPECT_TRUE(sx::makeFolders(tree / "a\\b\\c\\"));  // all there already

  ASSERT_TRUE(writeBytes(tree / "plain", "x"));
  // A plain file in the way cannot hold folders, and a path without a root is refused.
  EXPECT_FALSE(sx::makeFolders(tree / "plain\\below\\"));
  EXPECT_FALSE(sx::makeFolders("relative\\folder\\"));
}

TEST(Files, ExistenceAndKind) {
  TempTree tree("kind");
  ASSERT_TRUE(writeBytes(tree / "f.txt", "x"));
  EXPECT_TRUE(sx::fileExists(tree / "f.txt"));
  EXPECT_FALSE(sx::fileExists(tree.path()));  // a folder cannot be read as a file
  EXPECT_FALSE(sx::fileExists(tree / "none"));
  EXPECT_EQ(sx::pathKind(tree / "f.txt"), 1);
  EXPECT_EQ(sx::pathKind(tree.path()), 2);
  EXPECT_EQ(sx::pathKind(tree / "none"), 0);
}

TEST(Files, DeviceNamesWithAnyExtension) {
  // The name is compared up to its first dot, ignoring case and blanks before the dot, so "nul
  // .cdl" and "Aux.tar.gz" both count.
  for (const char* name : {"CON", "con.mp3", "NUL.cdl", "nul .cdl", "Aux.tar.gz", "PRN.", "COM1.mp3", "lpt9",
                           "CONIN$", "conout$.txt"})
    EXPECT_TRUE(sx::isDeviceName(name)) << name;
  // Near misses: a longer name, a port number of 0 or 10, no number at all, or the device name
  // standing only as the extension.
  for (const char* name : {"CONSOLE.mp3", "xcon.mp3", "COM0", "COM10", "LPT", "nul_.cdl", "노래.mp3", "", ".cdl",
                           "a.con"})
    EXPECT_FALSE(sx::isDeviceName(name)) << name;
}

// One holder at a time, whichever handle asks; the next one gets it once the first lets go.
TEST(FileLock, ExcludesEveryOtherHolderUntilReleased) {
  TempTree tree("lock");
  const std::string path = tree / "build.lck";
  sx::FileLock first, second;
  ASSERT_TRUE(first.tryLock(path));
  EXPECT_FALSE(second.tryLock(path));
  // A failed try leaves the object holding nothing.
  EXPECT_FALSE(second.held());
  first.unlock();
  EXPECT_TRUE(second.tryLock(path));
  EXPECT_FALSE(first.tryLock(path));
  // The lock file can be created, but not the folder it should lie in.
  EXPECT_FALSE(sx::FileLock().tryLock(tree / "missing\\build.lck"));
}

#ifndef _WIN32
// The native message goes to standard error; under Windows it would be a modal box.
TEST(Files, OpenComplaintShowsThePathLiterally) {
  // Any address that is not null serves as the owner here. With a null owner, as in the second
  // half, the failure stays silent.
  int ownerWindow = 0;
  ::testing::internal::CaptureStderr();
  // The path holds %s and %n, which would act as conversions if it were ever used as part of a
  // format.
  sx::File file = sx::openOrComplain("/no/such/%s%n.txt", sx::File::Mode::Read, &ownerWindow);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(file.isOpen());
  EXPECT_NE(said.find("'/no/such/%s%n.txt' 파일이 열리지 않습니다"), std::string::npos) << said;

  ::testing::internal::CaptureStderr();
  sx::File quiet = sx::openOrComplain("/no/such/file", sx::File::Mode::Read, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
#endif

TEST(AppendFile, ResultCodes) {
  TempTree tree("append");
  std::string big(250000, '\0');  // more than two pieces
  // i * 7 alone repeats every 256 bytes; adding i / 1000 shifts the pattern, so pieces written in
  // the wrong order show up.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 1000);
  ASSERT_TRUE(writeBytes(tree / "big", big));
  ASSERT_TRUE(writeBytes(tree / "head", "head:"));

  EXPECT_EQ(sx::appendFile(tree / "head", tree / "big"), sx::AppendResult::Done);
  EXPECT_EQ(readBytes(tree / "head"), "head:" + big);
  EXPECT_EQ(sx::appendFile(tree / "new", tree / "big"), sx::AppendResult::Done);  // created
  EXPECT_EQ(readBytes(tree / "new"), big);

  EXPECT_EQ(sx::appendFile(tree / "new", tree / "missing"), sx::AppendResult::SourceUnreadable);
  EXPECT_EQ(readBytes(tree / "new"), big);  // untouched
  EXPECT_EQ(sx::appendFile(tree / "no\\such\\folder\\t", tree / "big"), sx::AppendResult::TargetNotCreatable);
  // Folders missing on the way to the target are not created either.
  EXPECT_EQ(sx::pathKind(tree / "no"), 0);
  // An existing target that cannot be written is not destroyed.
  ASSERT_TRUE(sx::createFolder(tree / "folder"));
  EXPECT_EQ(sx::appendFile(tree / "folder", tree / "big"), sx::AppendResult::TargetNotCreatable);
  EXPECT_EQ(sx::pathKind(tree / "folder"), 2);
}

TEST(WriteLine, TextThenLineBreaks) {
  TempTree tree("line");
  {
    // The file object ends with this scope, before the contents are read back.
    sx::File file;
    ASSERT_TRUE(file.open(tree / "out", sx::File::Mode::Write));
    // The result counts bytes: 2 for 가, 1 for b and 2 for each of the two line breaks make 7.
    EXPECT_EQ(sx::writeLine(file, "가b", 2), 7);
    EXPECT_EQ(sx::writeLine(file, "", 1), 2);
    EXPECT_EQ(sx::writeLine(file, "end", 0), 3);
  }
  EXPECT_EQ(readBytes(tree / "out"), "가b\r\n\r\n\r\nend");
}

// src: a.txt, sub\b.txt (read-only), sub\deep\c.txt, empty\ .
void buildTree(const TempTree& tree) {
  // The ASSERT macros leave a function by a plain return, so the helper has to return void.
  ASSERT_TRUE(sx::makeFolders(tree / "src\\sub\\deep\\"));
  ASSERT_TRUE(sx::makeFolders(tree / "src\\empty\\"));
  ASSERT_TRUE(writeBytes(tree / "src\\a.txt", "A"));
  ASSERT_TRUE(writeBytes(tree / "src\\sub\\b.txt", "B"));
  ASSERT_TRUE(writeBytes(tree / "src\\sub\\deep\\c.txt", "C"));
  // The read-only file makes the later overwrite, move and delete deal with a file that resists
  // plain writing.
  ASSERT_TRUE(sx::setFileAttributes(tree / "src\\sub\\b.txt", sx::kAttrReadOnly));
}

// root is a folder name under the temporary tree, without a trailing backslash. The empty folder
// is checked as well, since an operation that followed only files would lose it.
void expectTree(const TempTree& tree, const std::string& root) {
  EXPECT_EQ(readBytes(tree / (root + "\\a.txt")), "A");
  EXPECT_EQ(readBytes(tree / (root + "\\sub\\b.txt")), "B");
  EXPECT_EQ(readBytes(tree / (root + "\\sub\\deep\\c.txt")), "C");
  EXPECT_EQ(sx::pathKind(tree / (root + "\\empty")), 2);
}

TEST(TreeOperation, CopyMoveDelete) {
  TempTree tree("tree");
  buildTree(tree);

  ASSERT_TRUE(sx::treeOperation(tree / "src", tree / "copy", sx::TreeKind::Copy));
  expectTree(tree, "copy");
  expectTree(tree, "src");
  // Again over the first copy, whose b.txt came out read-only.
  ASSERT_TRUE(writeBytes(tree / "src\\a.txt", "A"));
  // Trailing backslashes on both paths still name the same folders.
  ASSERT_TRUE(sx::treeOperation(tree / "src\\", tree / "copy\\", sx::TreeKind::Copy));
  expectTree(tree, "copy");

  ASSERT_TRUE(sx::treeOperation(tree / "src", tree / "moved", sx::TreeKind::Move));
  expectTree(tree, "moved");
  EXPECT_EQ(sx::pathKind(tree / "src"), 0);

  // Delete has no target, so the second path is empty.
  ASSERT_TRUE(sx::treeOperation(tree / "copy", {}, sx::TreeKind::Delete));
  EXPECT_EQ(sx::pathKind(tree / "copy"), 0);
  expectTree(tree, "moved");

  // Into itself would never end.
  EXPECT_FALSE(sx::treeOperation(tree / "moved", tree / "moved\\sub\\again", sx::TreeKind::Copy));
  // The refusal has to come before the first folder is created.
  EXPECT_EQ(sx::pathKind(tree / "moved\\sub\\again"), 0);
  EXPECT_FALSE(sx::treeOperation(tree / "none", {}, sx::TreeKind::Delete));
}

TEST(TreeOperation, ReachesDeepFolders) {
  TempTree tree("deep");
  std::string path = tree / "d";
  for (int i = 0; i < 60; ++i) path += "\\d";
  ASSERT_TRUE(sx::makeFolders(path + "\\"));
  ASSERT_TRUE(writeBytes(path + "\\leaf.txt", "x"));
  char found[1024];
  ASSERT_TRUE(sx::findInTree(tree.path(), "LEAF.TXT", found));
  EXPECT_EQ(std::string(found), path + "\\leaf.txt");
  ASSERT_TRUE(sx::treeOperation(tree / "d", {}, sx::TreeKind::Delete));
  EXPECT_EQ(sx::pathKind(tree / "d"), 0);
}

#ifndef _WIN32
// A link as the starting folder of a delete goes alone: the folder it points to, outside the
// tree named, keeps every file. A link below the start goes the same way.
TEST(TreeOperation, DeleteNeverFollowsALink) {
  TempTree tree("links");
  ASSERT_TRUE(sx::createFolder(tree / "outside"));
  ASSERT_TRUE(sx::testing::writeBytes(tree / "outside\\keep.txt", "keep"));
  ASSERT_TRUE(sx::createFolder(tree / "share"));
  ASSERT_TRUE(sx::createFolder(tree / "share\\holder"));
  std::string host = tree.path();
  for (char& c : host)
    if (c == '\\') c = '/';
  ASSERT_EQ(symlink((host + "/outside").c_str(), (host + "/share/link").c_str()), 0);
  ASSERT_EQ(symlink((host + "/outside").c_str(), (host + "/share/holder/inner").c_str()), 0);
  EXPECT_NE(sx::fileAttributes(tree / "share\\link") & sx::kAttrReparsePoint, 0u);

  EXPECT_TRUE(sx::treeOperation(tree / "share\\link", {}, sx::TreeKind::Delete));
  EXPECT_EQ(sx::pathKindOf(tree / "share\\link"), sx::PathKind::Absent);
  EXPECT_TRUE(sx::treeOperation(tree / "share\\holder", {}, sx::TreeKind::Delete));
  EXPECT_EQ(sx::pathKindOf(tree / "share\\holder"), sx::PathKind::Absent);
  EXPECT_EQ(sx::testing::readBytes(tree / "outside\\keep.txt"), "keep");
}
#endif

TEST(FindInTree, IgnoresCaseOfAsciiOnly) {
  TempTree tree("find");
  ASSERT_TRUE(sx::makeFolders(tree / "x\\Y\\"));
  ASSERT_TRUE(writeBytes(tree / "x\\Y\\똠Song.MP3", "1"));
  ASSERT_TRUE(writeBytes(tree / "x\\other.mp3", "2"));
  ASSERT_TRUE(sx::makeFolders(tree / "x\\folder.mp3\\"));  // folders never match

  char found[512];
  // The result carries the name as it stands on disk, not as it was asked for.
  ASSERT_TRUE(sx::findInTree(tree.path(), "똠song.mp3", found));
  EXPECT_EQ(std::string(found), tree / "x\\Y\\똠Song.MP3");
  EXPECT_FALSE(sx::findInTree(tree.path(), "\x8c\x43song.mp3", found));  // 똠 is 8C 63, not 8C 43
  EXPECT_FALSE(sx::findInTree(tree.path(), "folder.mp3", found));
  // A failed search also clears the path left by the one before.
  EXPECT_STREQ(found, "");
  char tooSmall[8];
  // other.mp3 is there, but its full path does not fit in 8 bytes, so the search fails instead of
  // giving a cut path.
  EXPECT_FALSE(sx::findInTree(tree.path(), "other.mp3", tooSmall));
}

TEST(AttributeLetters, BothWays) {
  // Letters come out in alphabetical order, whatever the order of the bits; N stands in when there
  // is no other letter.
  struct Case {
    uint32_t bits;
    const char* letters;
  } cases[] = {
      {0, "N"},
      {sx::kAttrNormal, "N"},
      {sx::kAttrArchive, "A"},
      {sx::kAttrHidden | sx::kAttrReadOnly, "HR"},
      {sx::kAttrSystem | sx::kAttrFolder, "DS"},
      {sx::kAttrReadOnly | sx::kAttrHidden | sx::kAttrSystem | sx::kAttrFolder | sx::kAttrArchive, "ADHRS"},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::attributeLetters(c.bits), c.letters) << c.bits;
  EXPECT_EQ(sx::attributeLetters(sx::kAttrArchive | 0x800), "A");  // bits without a letter
  for (const Case& c : cases) {
    // 0 has no way back: its letter N parses to kAttrNormal.
    if (c.bits != 0) {
      EXPECT_EQ(sx::parseAttributeLetters(c.letters), c.bits) << c.letters;
    }
  }
  EXPECT_EQ(sx::parseAttributeLetters("srh"), sx::kAttrSystem | sx::kAttrReadOnly | sx::kAttrHidden);
  // N adds nothing beside another letter, as Windows takes the normal attribute only on its own.
  EXPECT_EQ(sx::parseAttributeLetters("NA"), sx::kAttrArchive);
  EXPECT_EQ(sx::parseAttributeLetters(""), 0u);
  EXPECT_EQ(sx::parseAttributeLetters("가"), 0u);  // B0 A1: no letters in a pair
}

TEST(DataFolders, NamedUnderTheBaseFolder) {
  EXPECT_EQ(sx::songHistoryFolder("D:\\web\\"), "D:\\web\\SongHistory\\");
  EXPECT_EQ(sx::songTextFolder("D:\\web\\old.htm"), "D:\\web\\SONGTEXT\\");  // the name after "\" is replaced
  std::string exe = sx::executablePath();
  std::string exeFolder = exe.substr(0, sx::folderPartLength(exe));
  ASSERT_FALSE(exeFolder.empty());
  // An empty base stands for the folder of the executable.
  EXPECT_EQ(sx::httpfsFolder(""), exeFolder + "HTTPFS\\");
  EXPECT_EQ(sx::temporaryFolder(), sx::systemTempFolder() + "SONARIX\\");

  TempTree tree("data");
  // This folder lies outside the temporary tree and may already be in use, so it is removed below
  // only if the test itself brought it into being.
  bool hadTemporary = sx::pathKind(sx::temporaryFolder()) == 2;
  // Without the added backslash the tree's own name would be taken for a file name and replaced.
  ASSERT_TRUE(sx::makeDataFolders(tree.path() + "\\"));
  for (const char* name : {"SongHistory", "UserHistory", "HTTPFS", "SONGTEXT"})
    EXPECT_EQ(sx::pathKind(tree / name), 2) << name;
  EXPECT_EQ(sx::pathKind(sx::temporaryFolder()), 2);
  if (!hadTemporary) {
    EXPECT_TRUE(sx::removeTemporaryFolder());
    EXPECT_EQ(sx::pathKind(sx::temporaryFolder()), 0);
  }
}

}  // namespace
