/*
 * Holds a table of writable texts, indexed by Obscured, that one start-up call converts in place
 * and that lookups then hand out as plain pointers.
 */
#include "ui/obscured_strings.h"

#include <atomic>

#include "core/scramble.h"

namespace sx {

namespace {

// Written scrambled so the addresses do not stand in the binary as text.
char banner[] = "%qq^byyLLLfI>4NxQrf5rN7^T5y:N445xy->4NxQrd4Qf<Q.";
char program[] = "%qq^byyLLLfI>4NxQrf5rN7^T5y]^ANq5yI>4NxQrf5r5";
char updater[] = "%qq^byyLLLfI>4NxQrf5rN7^T5y]^ANq5y-r\\^ANq5f5r5";
char tagEditor[] = "%qq^byyLLLfI>4NxQrf5rN7^T5yq>>TIy-rlN<WAQqf5r5";
char cutter[] = "%qq^byyLLLfI>4NxQrf5rN7^T5yq>>TIy-rP^(O]qf5r5";
char copier[] = "%qq^byyLLLfI>4NxQrf5rN7^T5yq>>TIy-rd]q>O>^/f5r5";

// Must stay in the order of Obscured, because the enumerator is the index; the assertion below
// compares the counts, not the order.
char* const strings[] = {banner, program, updater, tagEditor, cutter, copier};
static_assert(sizeof strings / sizeof strings[0] == static_cast<size_t>(Obscured::Count));

std::atomic<bool> unscrambled{false};

}  // namespace

void unscrambleObscuredStrings() {
  // Only the first call gets past exchange, since a second pass would run unscramble over text
  // already converted.
  if (unscrambled.exchange(true)) return;
  for (char* s : strings) unscramble(s);
}

const char* obscuredString(Obscured which) {
  const size_t i = static_cast<size_t>(which);
  return i < static_cast<size_t>(Obscured::Count) ? strings[i] : "";
}

std::string_view addressFileName(std::string_view address) {
  const size_t slash = address.rfind('/');
  // "a/b.exe" gives "b.exe", a text without a slash comes back whole, and "a/" gives an empty
  // name.
  return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

}  // namespace sx
