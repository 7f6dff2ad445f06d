/*
 * Converts the two dialogs' stored bit sets to plain control states and back without touching a
 * window, so the dialog procedures only carry values between these functions and the controls.
 */
#include "catalog/search_dialogs.h"

#include "catalog/search.h"

namespace sx {

MethodControls methodControls(int method) {
  MethodControls c;
  const int mode = method & kMatchModeMask;
  c.mode = mode == kMatchPrefix || mode == kMatchWhole ? mode : kMatchContains;
  c.ignoreBlanks = (method & kIgnoreBlanks) != 0;
  c.ignoreCase = (method & kIgnoreCase) != 0;
  c.andWords = (method & kAndWords) != 0;
  c.orWords = !c.andWords && (method & kOrWords) != 0;
  return c;
}

int methodFromControls(const MethodControls& c) {
  int method = c.mode & kMatchModeMask;
  if (c.ignoreBlanks) method |= kIgnoreBlanks;
  if (c.ignoreCase) method |= kIgnoreCase;
  if (c.andWords)
    method |= kAndWords;
  else if (c.orWords)
    method |= kOrWords;
  return method;
}

const char* wordsNotice(const MethodControls& c) {
  if (c.andWords) return kAndWordsNotice;
  if (c.orWords) return kOrWordsNotice;
  return "";
}

void onWordsClicked(MethodControls& c, bool andButton, bool ticked) {
  (andButton ? c.andWords : c.orWords) = ticked;
  // Unticking leaves the other box alone, so both may be off, which wordsNotice answers with an
  // empty line.
  if (ticked) (andButton ? c.orWords : c.andWords) = false;
}

const char* const kTargetNames[15] = {
    "파일명", "곡제목", "가수",   "앨범", "년대", "설명",   "장르",     "트랙번호",
    "작곡자", "본래가수", "저작권", "URL",  "엔코딩", "음질", "연주시간",
};
static_assert(kTargetCount == 15);

int toggleAllTargets(int bits) { return (bits & kAllTargets) ? 0 : kAllTargets; }

bool acceptTargets(int bits, int* stored) {
  // Bits outside kAllTargets are dropped before the test, so a set holding nothing else counts as
  // empty and *stored keeps its old value.
  bits &= kAllTargets;
  if (!bits) return false;
  *stored = bits;
  return true;
}

}  // namespace sx
