/*
 * Checks how folder listings tell files, folders and links apart, and which paths the file layer
 * agrees to open. Both listing functions go through one helper that gathers the entries in a map
 * by name, so their order does not matter and one set of expectations serves both. Off Windows the
 * tree also gets symbolic links, and a further test opens a FIFO on another thread.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/fsys.h"
#include "tests/support/temp_tree.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#endif

namespace {

using sx::testing::TempTree;

struct Seen {
  bool isFolder = false;
  uint32_t attributes = 0;
  int64_t size = 0;
};

template <class List>
std::map<std::string, Seen> listing(const std::string& folder, List list) {
  std::map<std::string, Seen> out;
  EXPECT_TRUE(list(folder, [&](const sx::FolderEntry& e) {
    // Other attribute bits are dropped, as they depend on the system: a new file on Windows
    // usually has the archive bit set.
    out[e.name] = {e.isFolder, e.attributes & (sx::kAttrFolder | sx::kAttrReparsePoint), e.size};
    return true;
  }));
  return out;
}

// The names-only listing tells files, folders and links apart like the full one, without sizes.
TEST(FolderListing, NamesOnlyListingKnowsKindsAndLinks) {
  TempTree dir("listing");
  ASSERT_TRUE(sx::testing::writeBytes(dir / "song.mp3", "12345"));
  ASSERT_TRUE(sx::createFolder(dir / "sub"));
  std::map<std::string, Seen> expected = {
      {"song.mp3", {false, 0, 5}},
      {"sub", {true, sx::kAttrFolder, 0}},
  };
#ifndef _WIN32
  std::string host = dir.path();
  for (char& c : host)
    if (c == '\\') c = '/';
  ASSERT_EQ(symlink((host + "/sub").c_str(), (host + "/to-sub").c_str()), 0);
  ASSERT_EQ(symlink((host + "/song.mp3").c_str(), (host + "/to-song").c_str()), 0);
  // A link carries the reparse bit on top of its target's kind, and a link to a file reports the
  // target's size, 5 here.
  expected["to-sub"] = {true, sx::kAttrFolder | sx::kAttrReparsePoint, 0};
  expected["to-song"] = {false, sx::kAttrReparsePoint, 5};
#endif
  std::map<std::string, Seen> full = listing(dir.path(), sx::listFolder);
  EXPECT_EQ(full.size(), expected.size());
  for (const auto& [name, seen] : expected) {
    EXPECT_EQ(full[name].isFolder, seen.isFolder) << name;
    EXPECT_EQ(full[name].attributes, seen.attributes) << name;
    if (!seen.isFolder) {
      EXPECT_EQ(full[name].size, seen.size) << name;
    }
  }
  std::map<std::string, Seen> names = listing(dir.path(), sx::listFolderNames);
  // The loop alone would miss an absent song.mp3, because names[name] adds a default Seen that
  // equals the expected kind and attributes; the count catches it.
  EXPECT_EQ(names.size(), expected.size());
  for (const auto& [name, seen] : expected) {
    EXPECT_EQ(names[name].isFolder, seen.isFolder) << name;
    EXPECT_EQ(names[name].attributes, seen.attributes) << name;
  }
  EXPECT_FALSE(sx::listFolderNames(dir / "absent", [](const sx::FolderEntry&) { return true; }));
}

#ifndef _WIN32
// Windows has no FIFOs; on the host the file layer opens only regular files, so a FIFO in a scanned
// folder cannot hold a walk that tries to read it.
TEST(FsysHost, OpensOnlyRegularFiles) {
  TempTree tree("fifo");
  const std::string fifo = tree / "pipe.mp3";
  std::string host = fifo;
  for (char& c : host)
    if (c == '\\') c = '/';
  ASSERT_EQ(mkfifo(host.c_str(), 0644), 0);
  // Opening a FIFO to read blocks until a writer comes, and opening it to write until a reader
  // comes, so both sides are tried.
  for (sx::File::Mode mode : {sx::File::Mode::Read, sx::File::Mode::Append}) {
    auto opened = std::async(std::launch::async, [&] { return sx::File().open(fifo, mode); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Opening both ends at once frees a stuck reader or writer. Without it the test would hang,
      // since the future of std::async waits for its task when destroyed.
      int unblock = ::open(host.c_str(), O_RDWR | O_NONBLOCK);  // lets the stuck open return
      opened.wait();
      ::close(unblock);
      FAIL() << "the open waited for the other end of the FIFO";
    }
    EXPECT_FALSE(opened.get());
  }
  EXPECT_FALSE(sx::File().open(tree.path(), sx::File::Mode::Read));  // nor a folder
  ASSERT_TRUE(sx::testing::writeBytes(tree / "a.mp3", "x"));
  sx::File regular;
  ASSERT_TRUE(regular.open(tree / "a.mp3", sx::File::Mode::Read));
  char byte = 0;
  EXPECT_EQ(regular.read(&byte, 1), 1);  // blocking reads as before
}
#endif

}  // namespace
