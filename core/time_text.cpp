/*
 * Converts between calendar fields, day numbers, seconds and file times, and reads and writes
 * their texts. Day numbers are the common ground: dayNumber and dateOfDayNumber are inverses, the
 * seconds functions add the time of day, and the file time functions shift by the seconds up to
 * 1601. Texts are built on top, and parseTimeText leaves the range checks to fileTimeOfCalendar.
 */
#include "core/time_text.h"

#include <cstdio>

namespace sx {

namespace {
// Indexed by month directly, so entry 0 is filler. The counts are for a common year; dayNumber
// adds the leap day from March on.
constexpr int kDaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int64_t kDaysPer400Years = 146097, kDaysPer100Years = 36524, kDaysPer4Years = 1461;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int kLastFileTimeYear = 30827;  // the system's own limit for calendar times

int64_t fileTimeEpochSeconds() { return dayNumber(1601, 1, 1) * kSecondsPerDay; }

bool isValid(const CalendarTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 &&
         t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digits(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}
}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return (month == 2 && isLeapYear(year)) ? 29 : kDays[month - 1];
}

int64_t dayNumber(int year, int month, int day) {
  int64_t before = static_cast<int64_t>(year) - 1;
  // Counts the leap days of the full years before. For 1 March 2000 that is 729635 + 499 - 19 + 4
  // = 730119, and 59 + 1 days before March make 730179.
  int64_t days = before * 365 + before / 4 - before / 100 + before / 400;
  if (month >= 1 && month <= 12) days += kDaysBeforeMonth[month] + ((month > 2 && isLeapYear(year)) ? 1 : 0);
  return days + day - 1;
}

CalendarTime dateOfDayNumber(int64_t days) {
  CalendarTime t;
  int64_t rest = days;
  int64_t cycles400 = rest / kDaysPer400Years;
  rest %= kDaysPer400Years;
  int64_t cycles100 = rest / kDaysPer100Years;
  // Day 146096, 31 December 400, divides to 4 because the fourth century is a day longer; without
  // the cap it would land in year 401.
  if (cycles100 == 4) cycles100 = 3;  // the last day of a 400-year cycle
  rest -= cycles100 * kDaysPer100Years;
  int64_t cycles4 = rest / kDaysPer4Years;
  rest %= kDaysPer4Years;
  int64_t years = rest / 365;
  // Likewise day 1460, 31 December of year 4, gives 1460 / 365 = 4; capped to 3 it stays in year 4
  // with 365 days left.
  if (years == 4) years = 3;  // the last day of a leap year
  rest -= years * 365;
  t.year = static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
  t.month = 1;
  while (rest >= daysInMonth(t.year, t.month)) rest -= daysInMonth(t.year, t.month++);
  t.day = static_cast<int>(rest) + 1;
  t.weekday = weekdayOf(days);
  return t;
}

int weekdayOf(int64_t days) { return static_cast<int>((days + 1) % 7); }  // day 0 was a Monday

int64_t secondsOf(const CalendarTime& t) {
  return dayNumber(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

// seconds must not be negative, because / and % round toward zero.
CalendarTime calendarOfSeconds(int64_t seconds) {
  CalendarTime t = dateOfDayNumber(seconds / kSecondsPerDay);
  int64_t inDay = seconds % kSecondsPerDay;
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  t.second = static_cast<int>(inDay % 60);
  return t;
}

CalendarTime calendarOfFileTime(uint64_t fileTime) {
  return calendarOfSeconds(static_cast<int64_t>(fileTime / kFileTimePerSecond) + fileTimeEpochSeconds());
}

bool fileTimeOfCalendar(const CalendarTime& time, uint64_t& fileTime) {
  if (time.year < 1601 || time.year > kLastFileTimeYear || !isValid(time)) return false;
  // The year check above keeps the difference from going negative before the cast.
  fileTime = static_cast<uint64_t>(secondsOf(time) - fileTimeEpochSeconds()) * kFileTimePerSecond;
  return true;
}

std::string timeText(const CalendarTime& t) {
  char text[64];
  // A year from 1000 to 9999 gives exactly the 14 digits parseTimeText expects.
  std::snprintf(text, sizeof text, "%d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

std::string fileTimeText(uint64_t fileTime) { return timeText(calendarOfFileTime(fileTime)); }

bool parseTimeText(std::string_view text, uint64_t& fileTime) {
  if (text.size() < 14) return false;
  for (size_t i = 0; i < 14; ++i)
    if (!isDigit(text[i])) return false;
  CalendarTime t;
  t.year = digits(text, 0, 4);
  t.month = digits(text, 4, 2);
  t.day = digits(text, 6, 2);
  t.hour = digits(text, 8, 2);
  t.minute = digits(text, 10, 2);
  t.second = digits(text, 12, 2);
  return fileTimeOfCalendar(t, fileTime);
}

long durationSeconds(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  int64_t total = 0;
  int numbers = 0;
  size_t i = 0;
  for (;;) {
    size_t start = i;
    int64_t value = 0;
    while (i < text.size() && isDigit(text[i]) && i - start < 9) value = value * 10 + (text[i++] - '0');
    // Rejects an empty number, as in "", "1::2" or "5:", and a fourth one. A number stops after 9
    // digits, so a tenth fails the ":" test below.
    if (i == start || ++numbers > 3) return -1;
    // "1:02:03" runs 1, 62, 3723. Parts above 59 are accepted: "90:00" is 5400.
    total = total * 60 + value;
    if (total > 0x7FFFFFFF) return -1;
    if (i == text.size()) return static_cast<long>(total);
    if (text[i++] != ':') return -1;
  }
}

CalendarTime currentLocalTime() {
  CalendarTime t;
  // Falls back to UTC when the system cannot convert the time.
  if (!localCalendarTime(currentFileTime(), t)) t = calendarOfFileTime(currentFileTime());
  return t;
}

}  // namespace sx
