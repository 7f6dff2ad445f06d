#include "core/html_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEscape, TextAndAddressParts) {
  const struct {
    const char* text;
    const char* html;
    const char* href;
  } cases[] = {
      {"", "", ""},
      {"plain.mp3", "plain.mp3", "plain.mp3"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f", "a%26b%3Cc%3Ed%22e%27f"},
      {"가<나>'다'", "가&lt;나&gt;&#39;다&#39;", "가%3C나%3E%27다%27"},
      {"&amp;", "&amp;amp;", "%26amp;"},
      {"a b+c=d?e#f%g`h", "a b+c=d?e#f%g`h", "a%20b%2Bc%3Dd%3Fe%23f%25g%60h"},
      {"\t\r\n", "\t\r\n", "%09%0D%0A"},
      {"end\xB0", "end\xB0", "end\xB0"},  // a lead byte at the end stays as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sx::escapeHtml(c.text), c.html) << c.text;
    EXPECT_EQ(sx::escapeHrefPart(c.text), c.href) << c.text;
  }
}

}  // namespace
