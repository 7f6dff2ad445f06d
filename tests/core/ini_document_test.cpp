/*
 * Checks how INI text is read, changed and written back. parse turns text into a document, get,
 * set and the erase calls work on it by section and key, and serialise gives text again, so
 * several tests compare the serialised result or parse it once more. A table fixes the reading
 * rules, and the later tests cover what set writes, what it refuses and how erasing treats
 * repeated sections.
 */
#include "core/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using sx::IniDocument;

struct GetCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  // nullopt means that the key was not found, unlike an empty string, which is a key with nothing
  // after the "=".
  std::optional<std::string> expected;
};

// 똠 is 8C 63 (trail byte "c"); 8C 43 (trail byte "C") is another character.
TEST(IniDocument, ReadsAsTheProfileFunctionsDo) {
  // The value begins after the first "=" and loses its outer blanks, then one matching pair of
  // quotes; blanks inside the quotes stay, so "x y " keeps its last one. A repeated section stays
  // hidden even when it holds a key that the first one lacks.
  const GetCase cases[] = {
      {"names ignore ASCII case", "[Config]\r\nIniVer=2\r\n", "CONFIG", "inIVER", "2"},
      {"LF line ends", "[a]\nk=v\n[b]\nk=w\n", "b", "K", "w"},
      {"no final line end", "[a]\nk=v", "a", "k", "v"},
      {"CR line ends", "[a]\rk=v\r[b]\rk=w\r", "b", "K", "w"},
      {"CR line ends, first section", "[a]\rk=v\rj=x", "a", "j", "x"},
      {"mixed line ends", "[a]\r\nk=v\r[b]\nk=w\r\n", "b", "k", "w"},
      {"Hangul section, trail byte not folded", "[똠]\r\nk=1\r\n", "\x8c\x43", "k", std::nullopt},
      {"Hangul section matches itself", "[똠]\r\nk=1\r\n", "똠", "K", "1"},
      {"Hangul key with ASCII around it", "[s]\r\na똠b=값\r\n", "S", "A똠B", "값"},
      {"blanks around names and values", "[s]\r\n  key \t=  a b  \t\r\n", " s ", " key ", "a b"},
      {"double quotes removed", "[s]\r\nk=\"x y \"\r\n", "s", "k", "x y "},
      {"single quotes removed", "[s]\r\nk='x'\r\n", "s", "k", "x"},
      {"unmatched quotes kept", "[s]\r\nk=\"x'\r\n", "s", "k", "\"x'"},
      {"a lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "\""},
      {"empty quotes give empty", "[s]\r\nk=\"\"\r\n", "s", "k", ""},
      {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"= inside the value", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
      {"key without = has no value", "[s]\r\nk\r\n", "s", "k", std::nullopt},
      {"first duplicate key wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
      {"first duplicate section wins", "[s]\r\nk=1\r\n[S]\r\nk=2\r\n", "s", "k", "1"},
      {"a later duplicate section is not searched", "[s]\r\nk=1\r\n[s]\r\nj=2\r\n", "s", "j", std::nullopt},
      {"keys before any section are unreachable", "k=1\r\n[s]\r\n", "s", "k", std::nullopt},
      {"key of another section", "[a]\r\nk=1\r\n[b]\r\n", "b", "k", std::nullopt},
      {"missing section", "[a]\r\nk=1\r\n", "c", "k", std::nullopt},
      {"empty file", "", "a", "k", std::nullopt},
      {"comment lines are not keys", "[s]\r\n; k=1\r\nk=2\r\n", "s", "k", "2"},
      {"header with text after the bracket", "[s] old\r\nk=1\r\n", "s", "k", "1"},
      {"UTF-8 mark before the first header", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "s", "k", "1"},
      {"CP949 bytes kept", "[s]\r\nk=가\x81\x41똠\r\n", "s", "k", "가\x81\x41똠"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniDocument::parse(c.text).get(c.section, c.key), c.expected) << c.what;
  }
}

TEST(IniDocument, RewriteKeepsOtherLinesAndWritesCrLf) {
  IniDocument doc = IniDocument::parse(
      "; settings\n"
      "[Config]\n"
      "IniVer=1\n"
      "  odd line without equals  \n"
      "\n"
      "[DlgPos]\n"
      "Sonarix=1 2 3 4\n");
  EXPECT_TRUE(doc.set("config", "INIVER", "2"));     // replaced in place, the file's spelling kept
  EXPECT_TRUE(doc.set("Config", "UploadPortNo", "80"));  // after the section's last line, before the blank
  EXPECT_TRUE(doc.set("FindGroup", "0", "기본검색"));    // new section at the end
  // The names keep the spelling of the file and not that of the calls, the LF ends become CR LF,
  // and the new section gets a blank line ahead of it.
  EXPECT_EQ(doc.serialise(),
            "; settings\r\n"
            "[Config]\r\n"
            "IniVer=2\r\n"
            "  odd line without equals  \r\n"
            "UploadPortNo=80\r\n"
            "\r\n"
            "[DlgPos]\r\n"
            "Sonarix=1 2 3 4\r\n"
            "\r\n"
            "[FindGroup]\r\n"
            "0=기본검색\r\n");
  // Parsing the output again changes nothing.
  EXPECT_EQ(IniDocument::parse(doc.serialise()).serialise(), doc.serialise());
}

TEST(IniDocument, ValuesTheReaderWouldChangeAreQuoted) {
  // Reading trims blanks and strips a matching pair of quotes, so such values need one more pair
  // around them when written: "quoted" keeps its own quotes only because the outer pair is the one
  // removed.
  const char* values[] = {" lead", "trail ", "\"quoted\"", "'single'", "\"\"", "\"", "'", "a \"b\" c", ""};
  for (const char* v : values) {
    IniDocument doc;
    ASSERT_TRUE(doc.set("s", "k", v));
    EXPECT_EQ(IniDocument::parse(doc.serialise()).get("s", "k"), v) << v;
  }
  IniDocument doc;
  doc.set("s", "k", " x ");
  EXPECT_EQ(doc.serialise(), "[s]\r\nk=\" x \"\r\n");
}

TEST(IniDocument, RefusesWhatCouldAddLinesOrSections) {
  struct Case {
    std::string section, key, value;
  };
  // Besides control characters, names that would read back as something else are refused: "k=x"
  // would become the key k with the value "x=v", and "[t]" would turn its line into a section
  // header. The NUL row gives its length, as the literal alone would end at the NUL.
  const Case refused[] = {
      {"s", "k", "a\r\n[Evil]\r\nx=1"}, {"s", "k", "a\nb"}, {"s", "k", "a\rb"},      {"s", "k", "tab\there"},
      {"s", "k", std::string("nul\0x", 5)}, {"s", "k", "\x1f"}, {"s\n", "k", "v"},   {"s]\r\n[t", "k", "v"},
      {"s", "k\n", "v"},                  {"s", "k=x", "v"},  {"s", "[t]", "v"},     {"s", " ", "v"},
      {"", "k", "v"},
  };
  for (const auto& c : refused) {
    IniDocument doc = IniDocument::parse("[s]\r\nk=old\r\n");
    EXPECT_FALSE(doc.set(c.section, c.key, c.value)) << c.section << "/" << c.key << "/" << c.value;
    EXPECT_EQ(doc.serialise(), "[s]\r\nk=old\r\n");
  }
}

TEST(IniDocument, EraseKeyAndSection) {
  IniDocument doc = IniDocument::parse("[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n[A]\r\nk=4\r\n");
  EXPECT_TRUE(doc.eraseKey("A", "K"));
  EXPECT_EQ(doc.get("a", "k"), std::nullopt);  // the copy in the duplicate section went too
  EXPECT_EQ(doc.get("a", "j"), "2");
  EXPECT_FALSE(doc.eraseKey("a", "k"));
  // Takes [a] and [A] alike, though get reads just the first; with only that one removed, the
  // other would come into view.
  EXPECT_TRUE(doc.eraseSection("a"));
  EXPECT_EQ(doc.serialise(), "[b]\r\nk=3\r\n");
  EXPECT_FALSE(doc.eraseSection("a"));
}

}  // namespace
