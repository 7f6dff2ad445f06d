/*
 * Checks that the default web files carried by the program are written into the HTTPFS folder when
 * they are missing and left alone when they exist. The first pass writes the full set and compares
 * it with the repository's copies; the second runs after one file was edited and another deleted.
 */
#include "httpfs/default_site.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

// The repository's copy of a default file, which the program carries.
std::string repositoryCopy(const std::string& name) {
  std::string root(SX_FIXTURES);  // the repository's tests/fixtures
  // Keeps the text up to and including the slash before tests: /src/tests/fixtures becomes /src/.
  root.resize(root.rfind("/tests/") + 1);
  return sxtest::readAll(root + "httpfs/site/HTTPFS/" + name);
}

TEST(DefaultSite, AMissingFileIsWrittenAndAnEditedOneKept) {
  ASSERT_FALSE(sx::defaultSiteFiles().empty());
  sxtest::TempFolder folder("site");
  const std::string hosting = folder.file("");  // ends with the separator
  const std::string site = folder.file("HTTPFS");

  EXPECT_EQ(sx::writeMissingSiteFiles(hosting), static_cast<int>(sx::defaultSiteFiles().size()));
  bool template_ = false;
  for (const sx::SiteFile& file : sx::defaultSiteFiles()) {
    const std::string written = sxtest::readAll(site + "\\" + file.name);
    EXPECT_EQ(written, repositoryCopy(file.name)) << file.name;
    template_ = template_ || std::string(file.name) == "FileList.frm";
  }
  EXPECT_TRUE(template_) << "the listing template is among them";

  ASSERT_TRUE(sxtest::writeAll(site + "\\FileList.frm", "<html>the operator's own</html>"));
  sx::removeFile(site + "\\DIR.GIF");
  // Only the deleted DIR.GIF counts; the edited template is present, so it is not written.
  EXPECT_EQ(sx::writeMissingSiteFiles(hosting), 1);
  EXPECT_EQ(sxtest::readAll(site + "\\FileList.frm"), "<html>the operator's own</html>");
  EXPECT_EQ(sxtest::readAll(site + "\\DIR.GIF"), repositoryCopy("DIR.GIF"));
  for (const sx::SiteFile& file : sx::defaultSiteFiles()) sx::removeFile(site + "\\" + file.name);
  sx::removeFolder(site);
}

}  // namespace
