// How list pages cut their template at the repetition block: the head is rendered once before
// the items, the block once per item, the tail once after them.
#pragma once
#include <string_view>

namespace sx {

// The three producers' opening tags: "<repeat>" (folder listing), "<repeat=N>" with N not 0
// (song-text search list), "<repeat>" or "<repeat=N>" (board list).
enum class RepeatKind { Listing, SongTextList, BoardList };

enum class RepeatCutResult {
  NoBlock,      // no opening tag: the template is sent unchanged, without substitution
  Cut,          // head, block and tail
  SyntaxError,  // the head as far as it goes, then "...Syntex Error", and no items
};

struct RepeatCut {
  RepeatCutResult result = RepeatCutResult::NoBlock;
  std::string_view head, block, tail;
  int items = 0;  // the number of "<repeat=N>", 0 when the tag has none
};

RepeatCut cutRepeatBlock(std::string_view text, RepeatKind kind);

// The pieces of one board block: the record part before "<reply>", the reply head, the reply
// item between "<replycontent>" and "</replycontent>", the reply foot, and the record foot after
// "</reply>". Without "<reply>" the record part is the whole block.
struct BoardBlockPieces {
  bool syntaxError = false;
  bool hasReply = false;
  bool hasReplyContent = false;
  std::string_view record, replyHead, replyItem, replyFoot, recordFoot;
};

BoardBlockPieces cutBoardBlock(std::string_view block);

}  // namespace sx
