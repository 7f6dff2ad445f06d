// The listing over the page sources: its template comes from them, the page is the one the
// hosting-folder form makes, and names are escaped for either quote of the operator's template.
#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "httpfs/listing.h"
#include "tests/support/memory_page_sources.h"
#include "tests/support/temp_tree.h"

namespace {

// The artist stands in a single-quoted attribute, where a raw apostrophe would end the value
// early.
constexpr const char* kTemplate =
    "<title><?=$HttpTitle?></title><?=$CurrPath?>\n"
    "<repeat><td title='<?=$Artist?>'><?=$FileName?></td>\n</repeat><?=$DirInfo?>";

class ListingSources : public ::testing::Test {
 protected:
  void SetUp() override {
    // One tree holds the site with its template for the hosted form, the other a music folder
    // whose names contain apostrophes.
    ASSERT_TRUE(sx::makeFolders(tree_ / "site\\HTTPFS\\"));
    ASSERT_TRUE(sx::makeFolders(tree_ / "music\\it's\\"));
    ASSERT_TRUE(sx::testing::writeBytes(tree_ / "site\\HTTPFS\\FileList.frm", kTemplate));
    ASSERT_TRUE(sx::testing::writeBytes(tree_ / "music\\it's\\a'b.txt", "x"));
    // The same template goes to the disk and to the sources in memory, so the two pages can be
    // compared byte for byte.
    sources_.put("HTTPFS\\", "FileList.frm", kTemplate);
    locations_ = tree_ / "music\\*.*;";
  }
  // Starts each page from sort state 0, as the hosted form does in the comparison, so earlier
  // calls cannot change the order of rows.
  sx::ListingPage fromSources(std::string_view path) {
    sx::RequestView request;
    request.path = path;
    int sortState = 0;
    return sx::buildListing(request, {locations_, true, true}, sources_, sortState);
  }

  sx::testing::TempTree tree_{"listing_sources"};
  sx::testing::MemoryPageSources sources_;
  std::string locations_;
  std::string site_ = tree_ / "site\\";
};

TEST_F(ListingSources, TheSameBytesAsTheHostedFormWithEveryNameEscaped) {
  // The list of locations, the first location, and a folder below it.
  for (const char* path : {"", "0", "0\\it's"}) {
    SCOPED_TRACE(path);
    const sx::ListingPage page = fromSources(path);
    int sortState = 0;
    sx::ListingRequest hosted;
    hosted.locations = locations_;
    hosted.path = path;
    hosted.downloadRight = hosted.playRight = true;
    hosted.webHostingFolder = site_;
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.page, sx::buildListing(hosted, sortState).page);
  }
  const std::string inner = fromSources("0\\it's").page;
  // An apostrophe becomes an HTML entity in text and %27 in a link.
  EXPECT_EQ(inner.rfind("<title>it&#39;s</title><a href=/>/</a><a href=/0/>music/</a>it&#39;s/\n", 0), 0u) << inner;
  EXPECT_NE(inner.find("<a href=/0/it%27s/a%27b.txt><img src=/HOSTING/HTTPFS/TXT.GIF alt=\"글\" title=\"글\"> a&#39;b.txt</a>"),
            std::string::npos)
      << inner;
  EXPECT_EQ(fromSources("0").page.find("it's"), std::string::npos);
}

TEST_F(ListingSources, AMissingTemplateIsTheSourcesMessage) {
  sx::testing::MemoryPageSources empty;
  sx::RequestView request;
  int sortState = 0;
  // When the sources have no template, their own message becomes the page.
  EXPECT_EQ(sx::buildListing(request, {locations_, true, true}, empty, sortState).page, "no HTTPFS\\|FileList.frm");
  // There is no location 5, and the 404 is given although the template is missing too.
  request.path = "5";
  EXPECT_EQ(sx::buildListing(request, {locations_, true, true}, empty, sortState).status, 404);
}

}  // namespace
