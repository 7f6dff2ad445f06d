// What the program's own message box shows for a style: its buttons in order, the default
// button, the icon, how the text is loaded and how much the box grows. Style bits are those of
// the system message box plus two of our own for the "all" answers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

constexpr unsigned kStyleYesToAll = 0x20000;  // "모두 예(&A)" after "예(&Y)"
constexpr unsigned kStyleNoToAll = 0x40000;   // "모두 아니오(&X)" after "아니오(&N)"
constexpr int kAnswerYesToAll = 106;
constexpr int kAnswerNoToAll = 107;

// Text height of the rich message box never grows beyond this; the rest scrolls.
constexpr int kMaxMessageTextHeight = 300;
// Longest caption taken from the owner's title, in bytes.
constexpr size_t kCaptionLength = 79;

struct MessageButton {
  std::string_view text;
  int id = 0;
  bool operator==(const MessageButton&) const = default;
};

// Buttons by the style's low four bits: 0 OK; 1 OK, Cancel; 4 Yes, No; 3 Yes, No, Cancel, with
// the "all" answers when their bits are set. Other button sets fall back to OK alone.
std::vector<MessageButton> messageButtons(unsigned style);

// Position of the default button: the number in bits 8 to 10, or the first button when there are
// not that many.
size_t defaultButtonPosition(unsigned style, size_t buttonCount);

// The answer Escape (or the close box) gives: the cancelling button when there is one, the only
// button of a one-button box, otherwise none (0): Escape is not an answer to a question.
int escapeAnswer(const std::vector<MessageButton>& buttons);

enum class MessageIcon { Stop, Question, Exclamation, Information };
// Bits 0x70: 0x10 stop, 0x20 question, 0x30 exclamation, 0x40 information; exclamation otherwise.
MessageIcon messageIcon(unsigned style);
// The style with the exclamation icon added when it names none (the system message box).
unsigned withDefaultIcon(unsigned style);

// The owner's title cut to kCaptionLength bytes at a character boundary.
std::string messageCaption(std::string_view ownerTitle);

enum class RichTextKind { Plain, Rtf, Html };
// RTF when it begins with "{\rtf1", HTML when it begins with "<html>" (case ignored), else plain.
RichTextKind richTextKind(std::string_view text);

// The lines of a shown text, split at CR LF, CR or LF; a final line break ends the last line
// rather than starting an empty one.
std::vector<std::string_view> textLines(std::string_view text);

struct MessageGrowth {
  int width = 0, height = 0;
  bool operator==(const MessageGrowth&) const = default;
};

// How much the text control must grow (never shrink) to show the text: the widest line plus a
// vertical scroll bar across, lines * (charHeight + 4) down but at most kMaxMessageTextHeight,
// against the control's client size. maxGrowth caps each direction (the screen's room).
MessageGrowth messageGrowth(int widestLine, size_t lineCount, int charHeight, int scrollBarWidth, int clientWidth,
                            int clientHeight, MessageGrowth maxGrowth);

// Left edges of count buttons of buttonWidth, gap apart, centred in an area of areaWidth
// starting at 0.
std::vector<int> centredButtonLefts(size_t count, int buttonWidth, int gap, int areaWidth);

}  // namespace sx
