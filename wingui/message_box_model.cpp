/*
 * Works out from a style and a text what a message box has to show, as plain values and without
 * any window. The list from messageButtons is the basis for the rest: defaultButtonPosition gives
 * an index into such a list, and escapeAnswer searches it. The functions keep no state and share
 * only the constant buttons.
 */
#include "wingui/message_box_model.h"

#include <algorithm>

#include "core/cp949.h"

namespace sx {

namespace {
// The texts are views of string literals, so copies of a button stay valid. Ids 1, 2, 6 and 7 are
// the system's own answers.
const MessageButton kOk{"확인", 1};
const MessageButton kCancel{"취소", 2};
const MessageButton kYes{"예(&Y)", 6};
const MessageButton kNo{"아니오(&N)", 7};
const MessageButton kYesToAll{"모두 예(&A)", kAnswerYesToAll};
const MessageButton kNoToAll{"모두 아니오(&X)", kAnswerNoToAll};
}  // namespace

std::vector<MessageButton> messageButtons(unsigned style) {
  const unsigned set = style & 0xF;
  if (set == 1) return {kOk, kCancel};
  if (set != 3 && set != 4) return {kOk};
  std::vector<MessageButton> buttons{kYes};
  // An added button shifts the positions after it: style 0x20103 gives Yes, Yes to all, No,
  // Cancel, and its default position 1 is Yes to all.
  if (style & kStyleYesToAll) buttons.push_back(kYesToAll);
  buttons.push_back(kNo);
  if (style & kStyleNoToAll) buttons.push_back(kNoToAll);
  if (set == 3) buttons.push_back(kCancel);
  return buttons;
}

size_t defaultButtonPosition(unsigned style, size_t buttonCount) {
  const size_t position = (style >> 8) & 7;
  // Style 0x200 with two buttons asks for position 2, which does not exist, so the first button is
  // used.
  return position < buttonCount ? position : 0;
}

int escapeAnswer(const std::vector<MessageButton>& buttons) {
  for (const MessageButton& b : buttons)
    if (b.id == kCancel.id) return b.id;
  return buttons.size() == 1 ? buttons[0].id : 0;
}

MessageIcon messageIcon(unsigned style) {
  switch (style & 0x70) {
    case 0x10: return MessageIcon::Stop;
    case 0x20: return MessageIcon::Question;
    case 0x40: return MessageIcon::Information;
    default: return MessageIcon::Exclamation;
  }
}

// The mask is wider than in messageIcon: bit 0x80, the system's user icon, also counts as naming
// an icon.
unsigned withDefaultIcon(unsigned style) { return (style & 0xF0) ? style : (style | 0x30); }

std::string messageCaption(std::string_view ownerTitle) {
  return std::string(ownerTitle.substr(0, boundaryLength(ownerTitle, kCaptionLength)));
}

RichTextKind richTextKind(std::string_view text) {
  if (text.starts_with("{\\rtf1")) return RichTextKind::Rtf;
  if (text.size() >= 6 && equalsNoCase(text.substr(0, 6), "<html>")) return RichTextKind::Html;
  return RichTextKind::Plain;
}

// The lines are views into text, which must outlive them. An empty line between two breaks is
// kept: "a\n\nb" gives three lines.
std::vector<std::string_view> textLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one break: in "a\r\nb" the break is at 1 and the next line starts at 3.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

MessageGrowth messageGrowth(int widestLine, size_t lineCount, int charHeight, int scrollBarWidth, int clientWidth,
                            int clientHeight, MessageGrowth maxGrowth) {
  const int neededWidth = widestLine + scrollBarWidth;
  // Capped before multiplying, so that a huge line count cannot overflow a 32-bit long.
  const long lines = static_cast<long>(std::min<size_t>(lineCount, 100000));
  const int neededHeight = static_cast<int>(std::min<long>(lines * (charHeight + 4), kMaxMessageTextHeight));
  MessageGrowth g;
  g.width = std::clamp(neededWidth - clientWidth, 0, std::max(0, maxGrowth.width));
  // 5 lines of height 16 need 5 * 20 = 100, so a client height of 60 grows by 40. The inner max
  // turns negative room into no growth and keeps clamp's bounds ordered.
  g.height = std::clamp(neededHeight - clientHeight, 0, std::max(0, maxGrowth.height));
  return g;
}

std::vector<int> centredButtonLefts(size_t count, int buttonWidth, int gap, int areaWidth) {
  std::vector<int> lefts;
  // Leaves before count - 1 could wrap around.
  if (count == 0) return lefts;
  const int total = static_cast<int>(count) * buttonWidth + static_cast<int>(count - 1) * gap;
  // Three buttons of 80 with gap 10 take 260; in an area of 400 they start at 70, 160 and 250.
  // Buttons wider than the area start at a negative left and stick out on both sides.
  int x = (areaWidth - total) / 2;
  for (size_t i = 0; i < count; ++i, x += buttonWidth + gap) lefts.push_back(x);
  return lefts;
}

}  // namespace sx
