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
    if (value < 1000000) value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (at == 1 || at >= text.size() || text[at] != '>') return -1;
  end = at + 1;
  return static_cast<int>(value);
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
  const size_t reply = block.find("<reply>");
  if (reply == std::string_view::npos) {
    pieces.record = block;
    return pieces;
  }
  pieces.hasReply = true;
  pieces.record = block.substr(0, reply);
  const size_t inner = reply + 7;
  const size_t replyEnd = block.find("</reply>", inner);
  if (replyEnd == std::string_view::npos) {
    pieces.syntaxError = true;
    return pieces;
  }
  pieces.recordFoot = block.substr(replyEnd + 8);
  const std::string_view replyText = block.substr(inner, replyEnd - inner);
  const size_t content = replyText.find("<replycontent>");
  if (content == std::string_view::npos) {
    pieces.replyHead = replyText;
    return pieces;
  }
  pieces.hasReplyContent = true;
  pieces.replyHead = replyText.substr(0, content);
  const size_t itemStart = content + 14;
  const size_t contentEnd = replyText.find("</replycontent>", itemStart);
  if (contentEnd == std::string_view::npos) {
    pieces.syntaxError = true;
    return pieces;
  }
  pieces.replyItem = replyText.substr(itemStart, contentEnd - itemStart);
  pieces.replyFoot = replyText.substr(contentEnd + 15);
  return pieces;
}

}  // namespace sx
