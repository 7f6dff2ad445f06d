#include "serving/user_account.h"

#include "core/cp949.h"
#include "core/cp949_unicode.h"

namespace sx {

namespace {

// Every lead byte starts a real CP949 character, so no scanner can read its trail byte as a
// blank, a quote or a "|".
bool wellFormed(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!isLeadByte(c)) continue;
    if (i + 1 >= text.size() || unicodeFromCp949(c, static_cast<unsigned char>(text[i + 1])) == 0) return false;
    ++i;
  }
  return true;
}

}  // namespace

bool validUserId(std::string_view id) {
  if (id.empty() || id.size() > kUserIdLimit || !wellFormed(id)) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    auto c = static_cast<unsigned char>(id[i]);
    if (isLeadByte(c)) {
      if (i + 1 >= id.size()) return false;
      ++i;
      continue;
    }
    if (c <= 32 || c == 127 || c == '|' || c == '{' || c == '}' || c == '"' || c == '\'' || c == '%') return false;
  }
  return true;
}

bool validUserGroup(std::string_view group) {
  if (group.size() > kUserGroupLimit || !wellFormed(group)) return false;
  for (char ch : group) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == '"' || c == '|') return false;
  }
  return true;
}

bool validDescription(std::string_view description) {
  if (description.size() > kDescriptionLimit || !wellFormed(description)) return false;
  for (char ch : description) {
    if (static_cast<unsigned char>(ch) < 32) return false;
  }
  return true;
}

int storedDayNumber(const CalendarTime& date) {
  if (date.year <= 0) return 0;
  return static_cast<int>(dayNumber(date.year, date.month, date.day) + 1);
}

CalendarTime dateOfStoredDay(int day) {
  if (day <= 0) return CalendarTime{};
  return dateOfDayNumber(day - 1);
}

}  // namespace sx
