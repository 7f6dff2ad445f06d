// Calendar arithmetic, Windows file times and the program's time texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

// A calendar time; weekday 0 is Sunday.
struct CalendarTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;
  bool operator==(const CalendarTime&) const = default;
};

// 100-ns units between 1601-01-01 and 1970-01-01 (both UTC).
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;
constexpr uint64_t kFileTimePerSecond = 10000000ull;

// Gregorian rule of 4, 100 and 400 (proleptic before 1582).
bool isLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
int daysInMonth(int year, int month);
// Days since 1 January of year 1 (which is day 0), for year 1 or later.
int64_t dayNumber(int year, int month, int day);
// The date of a day number (0 or more); weekday filled in, time of day 0.
CalendarTime dateOfDayNumber(int64_t days);
// 0 Sunday .. 6 Saturday.
int weekdayOf(int64_t days);

// Seconds since 1 January of year 1, 00:00:00 (the weekday is not used).
int64_t secondsOf(const CalendarTime& time);
CalendarTime calendarOfSeconds(int64_t seconds);

// A file time (100 ns since 1601-01-01) as a calendar time of the same clock; parts of a
// second are dropped.
CalendarTime calendarOfFileTime(uint64_t fileTime);
// False when a field is out of range or the year is outside 1601..30827.
bool fileTimeOfCalendar(const CalendarTime& time, uint64_t& fileTime);

// The 14-digit time text "%d%02d%02d%02d%02d%02d" (year, month, day, hour, minute, second).
std::string timeText(const CalendarTime& time);
std::string fileTimeText(uint64_t fileTime);
// Reads the first 14 characters as year (4 digits), month, day, hour, minute and second
// (2 digits each); what follows is not looked at. False when they are not all digits or
// the time does not exist.
bool parseTimeText(std::string_view text, uint64_t& fileTime);

// "h:m:s", "m:s" or "s" (decimal numbers, blanks around the text allowed) to seconds;
// -1 when the text is not one to three numbers joined by ":".
long durationSeconds(std::string_view text);

// Needs the system's time zone (local_time_win.cpp / local_time_posix.cpp).
// A UTC file time as local calendar time; false when the system cannot convert it.
bool localCalendarTime(uint64_t fileTime, CalendarTime& local);
// A local calendar time as the UTC file time.
bool fileTimeOfLocal(const CalendarTime& local, uint64_t& fileTime);
uint64_t currentFileTime();
CalendarTime currentLocalTime();

}  // namespace sx
