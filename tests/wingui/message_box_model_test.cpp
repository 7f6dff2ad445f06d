/*
 * Checks the rules that turn a message box's style word, text and measurements into buttons,
 * default position, escape answer, icon, caption, text kind, lines, growth and button places.
 * Nearly all tests walk a table of inputs and expected results, and no window is created, so they
 * need no display. The tests share no state and can run in any order. A failing style is printed
 * in hexadecimal, the form used in the tables.
 */
#include "wingui/message_box_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sx::MessageButton;
using sx::MessageGrowth;
using sx::MessageIcon;

// Flattens a set into one string, so that a single comparison covers captions, identifiers and
// order. Each entry ends in a blank, which is why the expected strings do too.
std::string describe(const std::vector<MessageButton>& buttons) {
  std::string out;
  for (const MessageButton& b : buttons) out += std::string(b.text) + "=" + std::to_string(b.id) + " ";
  return out;
}

TEST(MessageBoxModel, ButtonSetsInOrder) {
  struct Case {
    unsigned style;
    const char* expected;
  };
  const Case cases[] = {
      {0x0, "확인=1 "},
      {0x1, "확인=1 취소=2 "},
      {0x4, "예(&Y)=6 아니오(&N)=7 "},
      {0x3, "예(&Y)=6 아니오(&N)=7 취소=2 "},
      {0x3 | 0x20000, "예(&Y)=6 모두 예(&A)=106 아니오(&N)=7 취소=2 "},
      {0x4 | 0x40000, "예(&Y)=6 아니오(&N)=7 모두 아니오(&X)=107 "},
      {0x3 | 0x60000, "예(&Y)=6 모두 예(&A)=106 아니오(&N)=7 모두 아니오(&X)=107 취소=2 "},
      {0x1 | 0x20000, "확인=1 취소=2 "},  // the "all" answers belong to yes/no questions only
      {0x3 | 0x30 | 0x100, "예(&Y)=6 아니오(&N)=7 취소=2 "},  // icon and default bits leave the set alone
      {0x2, "확인=1 "},                   // sets we do not offer fall back to OK
      {0x5, "확인=1 "},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(sx::messageButtons(c.style)), c.expected) << std::hex << c.style;
}

TEST(MessageBoxModel, DefaultButtonAndEscape) {
  struct Case {
    unsigned style;
    size_t count, expected;
  };
  // 0x300 asks for position 3: it exists among 4 buttons, but not among 3, where the answer falls
  // back to 0. In the same way 0x700 of 8 gives 7 and 0x800 of 4 gives 0.
  const Case cases[] = {{0x000, 4, 0}, {0x100, 4, 1}, {0x200, 4, 2}, {0x300, 4, 3}, {0x300, 3, 0},
                        {0x100, 1, 0}, {0x700, 8, 7}, {0x800, 4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(sx::defaultButtonPosition(c.style, c.count), c.expected) << std::hex << c.style << " of " << c.count;

  // Escape gives Cancel (2) where the set has it and OK (1) where that is the sole button. A
  // yes/no question has no neutral answer, so the result is 0.
  EXPECT_EQ(sx::escapeAnswer(sx::messageButtons(0x3 | 0x20000)), 2);
  EXPECT_EQ(sx::escapeAnswer(sx::messageButtons(0x0)), 1);
  EXPECT_EQ(sx::escapeAnswer(sx::messageButtons(0x4)), 0);
}

TEST(MessageBoxModel, IconFromStyle) {
  struct Case {
    unsigned style;
    MessageIcon expected;
  };
  const Case cases[] = {{0x00, MessageIcon::Exclamation}, {0x10, MessageIcon::Stop},
                        {0x20, MessageIcon::Question},    {0x30, MessageIcon::Exclamation},
                        {0x40, MessageIcon::Information}, {0x24 | 0x20000, MessageIcon::Question},
                        {0x70, MessageIcon::Exclamation}};
  for (const auto& c : cases) EXPECT_EQ(sx::messageIcon(c.style), c.expected) << std::hex << c.style;
  // 0x4 names no icon and gains 0x30, the exclamation mark; the other two name one already and
  // come back unchanged.
  EXPECT_EQ(sx::withDefaultIcon(0x4), 0x34u);
  EXPECT_EQ(sx::withDefaultIcon(0x14), 0x14u);
  EXPECT_EQ(sx::withDefaultIcon(0x1040), 0x1040u);
}

TEST(MessageBoxModel, CaptionCutAtCharacterBoundary) {
  EXPECT_EQ(sx::messageCaption("MP3 파일 검색 프로그램 Ver 3.21"), "MP3 파일 검색 프로그램 Ver 3.21");
  const std::string ascii(100, 'a');
  EXPECT_EQ(sx::messageCaption(ascii), std::string(79, 'a'));
  std::string korean = "a";
  for (int i = 0; i < 40; ++i) korean += "가";  // 81 bytes: byte 79 would split a character
  EXPECT_EQ(sx::messageCaption(korean), korean.substr(0, 79));
  EXPECT_EQ(sx::messageCaption(korean).size(), 79u);
  // Two single bytes first: 79 bytes would be 2 + 77, half a character at the end, so the cut
  // moves back to 2 + 76 = 78.
  korean = "ab";
  for (int i = 0; i < 40; ++i) korean += "가";
  EXPECT_EQ(sx::messageCaption(korean).size(), 78u);
}

TEST(MessageBoxModel, TextKindByPrefix) {
  struct Case {
    const char* text;
    sx::RichTextKind expected;
  };
  // The prefix must stand at the very start, so a leading blank makes RTF plain text. The HTML
  // prefix ignores case.
  const Case cases[] = {
      {"{\\rtf1\\ansi 안녕}", sx::RichTextKind::Rtf},  {"{\\rtf 1}", sx::RichTextKind::Plain},
      {" {\\rtf1}", sx::RichTextKind::Plain},          {"<html><body>x</body></html>", sx::RichTextKind::Html},
      {"<HTML><BODY>x", sx::RichTextKind::Html},       {"<HtMl>", sx::RichTextKind::Html},
      {"<htm>", sx::RichTextKind::Plain},              {"서버에 연결할 수 없습니다", sx::RichTextKind::Plain},
      {"", sx::RichTextKind::Plain},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::richTextKind(c.text), c.expected) << c.text;
}

TEST(MessageBoxModel, TextLines) {
  using V = std::vector<std::string_view>;
  // CR LF counts as one break, and a lone CR or LF as one each. A break at the end adds no empty
  // line, but an empty line in the middle stays.
  EXPECT_EQ(sx::textLines("하나\r\n둘\n셋\r넷"), (V{"하나", "둘", "셋", "넷"}));
  EXPECT_EQ(sx::textLines("a\r\n"), (V{"a"}));
  EXPECT_EQ(sx::textLines("a\n\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(sx::textLines(""), V{});
}

TEST(MessageBoxModel, GrowsOnlyAndCapsTheHeight) {
  const MessageGrowth room{2000, 2000};
  struct Case {
    const char* what;
    int widest;
    size_t lines;
    int clientWidth, clientHeight;
    MessageGrowth room, expected;
  };
  // Character height 12: one line needs 16 pixels; scroll bar 17 pixels.
  const Case cases[] = {
      {"fits: no change", 100, 2, 200, 60, room, {0, 0}},
      {"wider line", 300, 2, 200, 60, room, {117, 0}},
      {"more lines", 100, 10, 200, 60, room, {0, 100}},
      {"long text: 300 pixels at most", 100, 500, 200, 60, room, {0, 240}},
      {"never shrinks a larger control", 10, 1, 400, 400, room, {0, 0}},
      {"screen room caps the growth", 3000, 500, 200, 60, {500, 100}, {500, 100}},
  };
  // Wider line: 300 + 17 for the scroll bar - 200 = 117. Ten lines: 10 * 16 - 60 = 100. 500 lines
  // would need 8000 pixels, are held to 300, and 300 - 60 = 240.
  for (const auto& c : cases)
    EXPECT_EQ(sx::messageGrowth(c.widest, c.lines, 12, 17, c.clientWidth, c.clientHeight, c.room), c.expected)
        << c.what;
}

TEST(MessageBoxModel, ButtonsCentredWithGaps) {
  // Two buttons take 2 * 80 + 6 = 166, so the first starts at (300 - 166) / 2 = 67 and the next 86
  // further on. Four take 338, more than the 300 there are, and the row stays centred with a
  // negative start.
  EXPECT_EQ(sx::centredButtonLefts(1, 80, 6, 300), (std::vector<int>{110}));
  EXPECT_EQ(sx::centredButtonLefts(2, 80, 6, 300), (std::vector<int>{67, 153}));
  EXPECT_EQ(sx::centredButtonLefts(4, 80, 6, 300), (std::vector<int>{-19, 67, 153, 239}));
  EXPECT_TRUE(sx::centredButtonLefts(0, 80, 6, 300).empty());
}

}  // namespace
