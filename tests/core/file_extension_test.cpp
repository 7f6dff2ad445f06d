#include "core/file_extension.h"

#include <gtest/gtest.h>

#include "core/path_component.h"
#include "core/strings.h"

namespace {

// A pair whose trail byte is "\" (0x5C): it is one character, never a separator.
#define PAIR_BS "\x95\x5C"

TEST(FileExtension, AfterTheLastDotOfTheNamePart) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"D:\\MP3\\Song.MP3", "MP3"},
      {"archive.tar.gz", "gz"},
      {"D:\\a.b\\README", ""},     // a dot in a folder is no extension
      {"HOSTING/a.b/README", ""},  // nor behind "/"
      {"D:\\a.b/c.pls", "pls"},
      {"trailing.", ""},
      {"D:\\dir\\", ""},
      {"", ""},
      {"a.b" PAIR_BS "c", "b" PAIR_BS "c"},  // the pair's trail byte ends no folder
      {"D:\\" PAIR_BS ".txt", "txt"},
      {"a.mp3?x=1.2", "2"},  // a query is the caller's to cut
  };
  for (const auto& c : cases) EXPECT_EQ(sx::extensionOf(c.path), c.extension) << c.path;
}

TEST(PathComponent, DotsAndBlanksAndControlBytes) {
  for (const char* name : {"", ".", "..", "...", " ", ". ."}) {
    EXPECT_TRUE(sx::onlyDotsAndBlanks(name)) << name;
    if (*name) {
      EXPECT_EQ(sx::checkComponent(name), sx::PathVerdict::DotsOrBlanks) << name;
    }
  }
  for (const char* name : {".a", "a.", "..\xB0\xA1", "\t.."}) EXPECT_FALSE(sx::onlyDotsAndBlanks(name)) << name;

  EXPECT_TRUE(sx::hasControlByte("a\nb"));
  EXPECT_TRUE(sx::hasControlByte(std::string_view("a\0b", 3)));
  EXPECT_FALSE(sx::hasControlByte("가요 \x7F"));
}

}  // namespace
