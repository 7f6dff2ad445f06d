/*
 * Checks the text fields of an account and converts its dates to and from stored day numbers. The
 * limits are in bytes, and wellFormedText runs before the bytes are looked at singly.
 */
#include "serving/user_account.h"

#include "core/cp949.h"
#include "serving/path_safety.h"

namespace sx {

bool validUserId(std::string_view id) {
  if (id.empty() || id.size() > kUserIdLimit || !wellFormedText(id)) return false;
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
  if (group.size() > kUserGroupLimit || !wellFormedText(group)) return false;
  // Pairs need no skipping here, since a CP949 trail byte is never a control byte, a quote or "|".
  for (char ch : group) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == '"' || c == '|') return false;
  }
  return true;
}

bool validDescription(std::string_view description) {
  if (description.size() > kDescriptionLimit || !wellFormedText(description)) return false;
  for (char ch : description) {
    if (static_cast<unsigned char>(ch) < 32) return false;
  }
  return true;
}

int storedDayNumber(const CalendarTime& date) {
  if (date.year <= 0) return 0;
  // The shift by one keeps 0 free for "no date": day 0 of dayNumber is stored as 1, and
  // dateOfStoredDay takes the 1 off again.
  return static_cast<int>(dayNumber(date.year, date.month, date.day) + 1);
}

CalendarTime dateOfStoredDay(int day) {
  if (day <= 0) return CalendarTime{};
  return dateOfDayNumber(day - 1);
}

}  // namespace sx
