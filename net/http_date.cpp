#include "net/http_date.h"

#include "core/cp949.h"
#include "core/format.h"
#include "core/strings.h"

namespace sx {

namespace {

// The position is the weekday number, 0 for Sunday; months also count from 0 here but from 1 in
// CalendarTime.
const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int findName(std::string_view name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (equalsNoCase(name, names[i])) return i;
  return -1;
}

std::string_view nextWord(std::string_view& text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  size_t end = 0;
  while (end < text.size() && !isBlankOrTab(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// A decimal number of 1..maxDigits digits, nothing else.
bool readNumber(std::string_view text, size_t maxDigits, int& value) {
  if (text.empty() || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool readClock(std::string_view text, CalendarTime& time) {
  // The fixed length keeps the substr positions below in range, and refuses "8:49:37".
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  return readNumber(text.substr(0, 2), 2, time.hour) && readNumber(text.substr(3, 2), 2, time.minute) &&
         readNumber(text.substr(6, 2), 2, time.second) && time.hour < 24 && time.minute < 60 &&
         time.second < 61;
}

}  // namespace

std::string formatHttpDate(const CalendarTime& time) {
  const char* day = time.weekday >= 0 && time.weekday < 7 ? kDays[time.weekday] : "";
  const char* month = time.month >= 1 && time.month <= 12 ? kMonths[time.month - 1] : "";
  return formatString(64, "%s, %d %s %d %02d:%02d:%02d GMT", day, time.day, month, time.year, time.hour,
                      time.minute, time.second);
}

bool parseHttpDate(std::string_view text, CalendarTime& time) {
  time = CalendarTime{};
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  if (text.size() < 3) return false;
  int weekday = findName(text.substr(0, 3), kDays, 7);
  if (weekday < 0) return false;
  std::string_view first = nextWord(text);
  if (first.size() != 4 || first[3] != ',') return false;
  CalendarTime read;
  read.weekday = weekday;
  std::string_view dayWord = nextWord(text), monthWord = nextWord(text), yearWord = nextWord(text),
                   clockWord = nextWord(text), zoneWord = nextWord(text);
  if (!nextWord(text).empty()) return false;
  int monthIndex = findName(monthWord, kMonths, 12);
  if (monthIndex < 0 || !readNumber(dayWord, 2, read.day) || !readNumber(yearWord, 4, read.year) ||
      !readClock(clockWord, read) || !equalsNoCase(zoneWord, "GMT"))
    return false;
  read.month = monthIndex + 1;
  if (read.year < 1 || read.day < 1 || read.day > daysInMonth(read.year, read.month)) return false;
  time = read;
  return true;
}

}  // namespace sx
