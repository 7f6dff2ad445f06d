// The models of the search method dialog (29) and the target dialog (13): what the controls show
// for a stored bit set, the bit set the controls give back, and the dialogs' small rules.
#pragma once

namespace sx {

// ---- the search method (SetSearchMethod) ----

constexpr const char* kAndWordsNotice = "입력한 단어를 모두 포함하는 파일을 찾습니다. (단어는 띄여쓰기로 구분)";
constexpr const char* kOrWordsNotice = "입력한 단어 중에 1개만 포함되어도 검색 대상이 됩니다. (단어는 띄여쓰기로 구분)";

struct MethodControls {
  int mode = 0;  // 0 contains (radio 100), 1 prefix (101), 2 whole field (102)
  bool ignoreBlanks = false;  // 103
  bool ignoreCase = false;    // 104
  bool andWords = false;      // 105
  bool orWords = false;       // 106
};

// A stored method as the controls show it. A match mode the dialog has no button for shows as
// contains; AND wins when a hand-edited value has both word bits.
MethodControls methodControls(int method);
// The method the controls make ("입력").
int methodFromControls(const MethodControls& controls);
// The notice line for the word buttons: AND's or OR's text, "" with neither.
const char* wordsNotice(const MethodControls& controls);
// A click on the AND (andButton) or OR check box, whose new state is ticked: ticking one clears
// the other.
void onWordsClicked(MethodControls& controls, bool andButton, bool ticked);

// ---- the general search's targets (SelSrchTarget) ----

constexpr const char* kMsgNoTarget = "검색 대상 항목을 하나 이상 지정하세요";
constexpr int kFirstTargetBox = 100;  // bit n is check box 100 + n
constexpr int kAllTargetsBox = 115;   // "모두[&A]"

// The check box texts in bit order.
extern const char* const kTargetNames[15];

// "모두": clears every box when any is ticked, else ticks them all.
int toggleAllTargets(int bits);
// "입력": true with the bits to store, false (the message shown, the dialog stays) with none.
bool acceptTargets(int bits, int* stored);

}  // namespace sx
