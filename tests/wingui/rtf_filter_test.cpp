/*
 * Checks two rewrites of RTF text: one takes out embedded objects and pictures, the other marks
 * the text and its fonts as Korean. Both are tested as plain string functions with input and
 * expected output side by side. The cases centre on what a simple search would get wrong: escaped
 * braces, binary data, nested groups and input that ends too early.
 */
#include "wingui/rtf_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RtfFilter, RemovesObjectsAndPictures) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  // Removal runs from the object or picture word to the end of the group it stands in and leaves
  // the group's own braces, so text before the word survives. In the \bin4 case the four bytes
  // after the blank, }}{{, are data: they neither open nor close a group, and the brace after b
  // ends the picture.
  const Case cases[] = {
      {"plain document untouched", "{\\rtf1\\ansi{\\fonttbl{\\f0 Gulim;}}\\f0 \\'be\\'c8 {\\b bold}\\par}",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Gulim;}}\\f0 \\'be\\'c8 {\\b bold}\\par}"},
      {"object group", "{\\rtf1 a{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0102}{\\result x}}b}",
       "{\\rtf1 a{}b}"},
      {"picture group", "{\\rtf1 a{\\pict\\wmetafile8 0100ff}b}", "{\\rtf1 a{}b}"},
      {"picture behind \\*", "{\\rtf1 {\\*\\shppict{\\pict\\pngblip 89}}{\\nonshppict{\\pict\\wmetafile8 01}}z}",
       "{\\rtf1 {\\*\\shppict{}}{\\nonshppict{}}z}"},
      {"object data alone", "{\\rtf1 {\\*\\objdata 0102}c}", "{\\rtf1 {\\*}c}"},
      // A reader starts a picture wherever the word stands, also after a nested group.
      {"word after a nested group", "{\\rtf1 {{\\object}\\pict\\wmetafile8 01}}", "{\\rtf1 {{}}}"},
      {"word in the middle of text", "{\\rtf1 {\\b x\\object y} z}", "{\\rtf1 {\\b x} z}"},
      {"words that only start like one", "{\\rtf1 {\\pictx keep}{\\objectx keep}}",
       "{\\rtf1 {\\pictx keep}{\\objectx keep}}"},
      {"escaped braces inside a removed group", "{\\rtf1 a{\\pict \\} \\{ \\\\}b}", "{\\rtf1 a{}b}"},
      {"escaped braces outside are text", "{\\rtf1 \\{\\\\object\\}}", "{\\rtf1 \\{\\\\object\\}}"},
      {"binary data holding braces", "{\\rtf1 a{\\pict\\bin4 }}{{b}c}", "{\\rtf1 a{}c}"},
      {"binary data outside a removed group", "{\\rtf1 \\bin3 {{{x}", "{\\rtf1 \\bin3 {{{x}"},
      {"binary data holding the word", "{\\rtf1 \\bin6 \\pict x}", "{\\rtf1 \\bin6 \\pict x}"},
      {"hex escape of a brace value", "{\\rtf1 \\'7b{\\object x}}", "{\\rtf1 \\'7b{}}"},
      {"unclosed object takes the rest", "{\\rtf1 a{\\object{\\objdata 01", "{\\rtf1 a{"},
      {"binary length past the end", "{\\rtf1 {\\pict\\bin999 ab", "{\\rtf1 {"},
  };
  for (const auto& c : cases) {
    const std::string out = sx::withoutEmbeddedObjects(c.in);
    EXPECT_EQ(out, c.out) << c.what;
    // A second pass must change nothing; it would if cutting one part had joined its neighbours
    // into a new object word.
    EXPECT_EQ(sx::withoutEmbeddedObjects(out), out) << c.what << ": filtering twice";
  }
}

TEST(RtfFilter, MarkedAsCp949) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The code page goes behind \ansi, or behind \rtf1 where \ansi does not follow, unless the
  // header before the first group names one. In the font table the character set goes right behind
  // the font number: \f12\fnil becomes \f12\fcharset129\fnil. Input that does not start as \rtf1
  // comes back as it was.
  const Case cases[] = {
      {"{\\rtf1\\ansi 가}", "{\\rtf1\\ansi\\ansicpg949 가}"},
      {"{\\rtf1 가}", "{\\rtf1\\ansicpg949 가}"},
      {"{\\rtf1\\ansi\\ansicpg1252 a}", "{\\rtf1\\ansi\\ansicpg1252 a}"},  // named already
      {"{\\rtf1{\\fonttbl}\\ansicpg1252 a}", "{\\rtf1\\ansicpg949{\\fonttbl}\\ansicpg1252 a}"},  // header only
      // Fonts without a character set read as Hangul; the ones that name theirs keep it.
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset0 Courier;}{\\f12\\fnil 굴림;}}\\f0 가}",
       "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fcharset129 Arial;}{\\f1\\fcharset0 Courier;}"
       "{\\f12\\fcharset129\\fnil 굴림;}}\\f0 가}"},
      {"{\\rtf1{\\fonttbl\\f0 Arial;\\f1\\fcharset0 Times;}\\f0 x}",
       "{\\rtf1\\ansicpg949{\\fonttbl\\f0\\fcharset129 Arial;\\f1\\fcharset0 Times;}\\f0 x}"},
      {"{\\rtf1\\ansicpg949{\\fonttbl{\\f0\\fswiss\\fcharset129 돋움;}}}", "{\\rtf1\\ansicpg949{\\fonttbl{\\f0\\fswiss\\fcharset129 돋움;}}}"},
      {"{\\rtf1 {\\f0 not a table}}", "{\\rtf1\\ansicpg949 {\\f0 not a table}}"},
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}", "{\\rtf1\\ansicpg949{\\fonttbl{\\f0\\fcharset129 Arial;}"},  // unclosed
      {"{\\rtf10 a}", "{\\rtf10 a}"},
      {"가나다", "가나다"},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::markedAsCp949(c.in), c.out) << c.in;
}

}  // namespace
