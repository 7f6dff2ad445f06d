/*
 * Cuts a list template into a head, a block to repeat and a tail, and cuts a board block further
 * around its reply part. cutRepeatBlock looks for the opening tag its kind accepts and reads the
 * number through tagNumber, while cutBoardBlock applies splitAtTag twice, the second time inside
 * the reply. The pieces are views into the given text, so that text must outlive them.
 */
#include "pages/repeat_blocks.h"

namespace sx {

namespace {

constexpr std::string_view kOpen = "<repeat";
constexpr std::string_view kClose = "</repeat>";

// The number of "=N>" at text's start; end receives the position after ">". -1 when there is none.
int tagNumber(std::string_view text, size_t& end) {
  if (!text.starts_with("=")) return -1;
  size_t at = 1;
  long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Digits count only while value is below 1000000, so the result is at most 9999999 and fits an
    // int; further digits are skipped.
    if (value < 1000000) value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (at == 1 || at >= text.size() || text[at] != '>') return -1;
  end = at + 1;
  return static_cast<int>(value);
}

// text cut at the first open tag and the close tag after it; found: the open tag is there
// (before is all of text otherwise), closed: so is the close tag.
struct TagSplit {
  bool found = false, closed = false;
  std::string_view before, inside, after;
};
TagSplit splitAtTag(std::string_view text, std::string_view open, std::string_view close) {
  TagSplit t;
  const size_t at = text.find(open);
  t.found = at != std::string_view::npos;
  // Without an open tag at is npos, and substr then returns the whole text.
  t.before = text.substr(0, at);
  if (!t.found) return t;
  const size_t inner = at + open.size();
  const size_t end = text.find(close, inner);
  if (end == std::string_view::npos) return t;
  t.closed = true;
  t.inside = text.substr(inner, end - inner);
  t.after = text.substr(end + close.size());
  return t;
}

}  // namespace

RepeatCut cutRepeatBlock(std::string_view text, RepeatKind kind) {
  RepeatCut cut;
  const std::string_view opening = kind == RepeatKind::SongTextList ? "<repeat=" : kind == RepeatKind::Listing
                                                                                    ? "<repeat>"
                                                                                    : kOpen;
  const size_t tag = text.find(opening);
  if (tag == std::string_view::npos) return cut;
  cut.head = text.substr(0, tag);
  // Set before the parsing, so that each early return below reports a syntax error with the head
  // already filled.
  cut.result = RepeatCutResult::SyntaxError;

  size_t blockStart = tag + opening.size();
  if (kind != RepeatKind::Listing) {
    const std::string_view rest = text.substr(tag + kOpen.size());
    size_t end = 0;
    if (kind == RepeatKind::BoardList && rest.starts_with(">")) {
      blockStart = tag + kOpen.size() + 1;
    } else {
      const int number = tagNumber(rest, end);
      if (number < 0 || (kind == RepeatKind::SongTextList && number == 0)) return cut;
      cut.items = number;
      // For "<repeat=5>x" rest is "=5>x" and end becomes 3, so the block starts 7 + 3 = 10 bytes
      // after tag, at the "x".
      blockStart = tag + kOpen.size() + end;
    }
  }
  const size_t close = text.find(kClose, blockStart);
  if (close == std::string_view::npos) return cut;
  cut.block = text.substr(blockStart, close - blockStart);
  cut.tail = text.substr(close + kClose.size());
  cut.result = RepeatCutResult::Cut;
  return cut;
}

BoardBlockPieces cutBoardBlock(std::string_view block) {
  BoardBlockPieces pieces;
  const TagSplit reply = splitAtTag(block, "<reply>", "</reply>");
  pieces.record = reply.before;
  pieces.hasReply = reply.found;
  if (!reply.found) return pieces;
  if (!reply.closed) {
    pieces.syntaxError = true;
    return pieces;
  }
  pieces.recordFoot = reply.after;
  const TagSplit content = splitAtTag(reply.inside, "<replycontent>", "</replycontent>");
  pieces.replyHead = content.before;
  pieces.hasReplyContent = content.found;
  // Without a reply item the whole inside of the reply stays in replyHead, and replyFoot is empty.
  if (!content.found) return pieces;
  if (!content.closed) {
    pieces.syntaxError = true;
    return pieces;
  }
  pieces.replyItem = content.inside;
  pieces.replyFoot = content.after;
  return pieces;
}

}  // namespace sx
