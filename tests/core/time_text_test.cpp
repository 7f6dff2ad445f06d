/*
 * Checks the calendar arithmetic and the text forms of times against known values. Day numbers
 * come first, since file times, the fourteen-digit texts and the local-time conversion are all
 * compared through the CalendarTime fields built on them. Most tests run a table in both
 * directions, so a conversion and its inverse have to agree with the table and with each other.
 * The last test depends on the clock and zone of the machine, so it checks relations instead of
 * fixed results.
 */
#include "core/time_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, LeapYears) {
  struct Case {
    int year;
    bool leap;
    // Century years are leap only when divisible by 400, so 1600 and 2000 have 29 days in February
    // while 1700, 1900 and 2100 have 28.
    int february;
  } cases[] = {{1600, true, 29}, {1700, false, 28}, {1900, false, 28}, {2000, true, 29},
               {2023, false, 28}, {2024, true, 29}, {2100, false, 28}};
  for (const Case& c : cases) {
    EXPECT_EQ(sx::isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(sx::daysInMonth(c.year, 2), c.february) << c.year;
  }
  EXPECT_EQ(sx::daysInMonth(2024, 4), 30);
  EXPECT_EQ(sx::daysInMonth(2024, 12), 31);
  // A month outside 1 to 12 gives 0 days, so a day check of the form day <= daysInMonth fails for
  // it without a separate month check.
  EXPECT_EQ(sx::daysInMonth(2024, 13), 0);
  EXPECT_EQ(sx::daysInMonth(2024, 0), 0);
}

TEST(Calendar, DayNumbersAndWeekdays) {
  struct Case {
    int year, month, day;
    // Day 0 is 1 January of year 1, a Monday, and weekdays count from Sunday as 0. The weekday is
    // therefore (number + 1) % 7: for 1970-01-01, 719163 % 7 = 4, a Thursday.
    int64_t number;
    int weekday;
  } cases[] = {
      {1, 1, 1, 0, 1},           {1600, 2, 29, 584081, 2},  {1600, 12, 31, 584387, 0}, {1601, 1, 1, 584388, 1},
      {1900, 2, 28, 693653, 3},  {1900, 3, 1, 693654, 4},   {1970, 1, 1, 719162, 4},   {2000, 2, 29, 730178, 2},
      {2000, 12, 31, 730484, 0}, {2024, 2, 29, 738944, 4},  {2024, 12, 31, 739250, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sx::dayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
    sx::CalendarTime t = sx::dateOfDayNumber(c.number);
    EXPECT_EQ(t, (sx::CalendarTime{c.year, c.month, c.day, 0, 0, 0, c.weekday})) << c.number;
  }
}

TEST(Calendar, EveryDayOfFourCenturiesRoundTrips) {
  // Starting one day before the loop gives its first day a predecessor to be compared with.
  sx::CalendarTime previous = sx::dateOfDayNumber(sx::dayNumber(1599, 12, 31));
  for (int64_t n = sx::dayNumber(1600, 1, 1); n <= sx::dayNumber(2401, 1, 1); ++n) {
    sx::CalendarTime t = sx::dateOfDayNumber(n);
    // ASSERT ends the test at the first wrong day; with EXPECT one mistake could be reported for
    // hundreds of thousands of days.
    ASSERT_EQ(sx::dayNumber(t.year, t.month, t.day), n);
    bool nextDay = t.day == previous.day + 1 && t.month == previous.month;
    bool nextMonth = t.day == 1 && previous.day == sx::daysInMonth(previous.year, previous.month) &&
                     (t.month == previous.month + 1 || (t.month == 1 && previous.month == 12 && t.year == previous.year + 1));
    ASSERT_TRUE(nextDay || nextMonth) << n;
    ASSERT_EQ(t.weekday, (previous.weekday + 1) % 7);
    previous = t;
  }
}

TEST(TimeText, FileTimesAndTheFourteenDigits) {
  EXPECT_EQ(sx::calendarOfFileTime(0), (sx::CalendarTime{1601, 1, 1, 0, 0, 0, 1}));
  // File times count 100 ns steps, so 9999999 is one step short of a second and the fraction is
  // cut off, not rounded up.
  EXPECT_EQ(sx::calendarOfFileTime(sx::kUnixEpochFileTime + 9999999), (sx::CalendarTime{1970, 1, 1, 0, 0, 0, 4}));
  EXPECT_EQ(sx::fileTimeText(sx::kUnixEpochFileTime + 86399 * sx::kFileTimePerSecond), "19700101235959");

  struct Case {
    const char* text;
    sx::CalendarTime time;
  } cases[] = {
      {"16010101000000", {1601, 1, 1, 0, 0, 0, 1}},
      {"20000229235959", {2000, 2, 29, 23, 59, 59, 2}},
      {"20240229130509", {2024, 2, 29, 13, 5, 9, 4}},
      {"20241231000000", {2024, 12, 31, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    uint64_t fileTime = 0;
    ASSERT_TRUE(sx::parseTimeText(c.text, fileTime)) << c.text;
    EXPECT_EQ(sx::calendarOfFileTime(fileTime), c.time) << c.text;
    EXPECT_EQ(sx::fileTimeText(fileTime), c.text);
    EXPECT_EQ(sx::timeText(c.time), c.text);
  }
  uint64_t seconds;
  ASSERT_TRUE(sx::parseTimeText("19700102000000", seconds));
  EXPECT_EQ(seconds, sx::kUnixEpochFileTime + 86400 * sx::kFileTimePerSecond);
  // Only the first fourteen characters have to be digits; text after them is accepted.
  EXPECT_TRUE(sx::parseTimeText("20240101000000 rest", seconds));

  // In order: no leap day in 2023, month 13, day 0, hour 24, minute 60, a year before file times
  // begin, thirteen digits, a letter, nothing, and a leading blank.
  for (const char* bad : {"20230229000000", "20241301000000", "20240100000000", "20241231240000", "20241231236000",
                          "16001231235959", "2024123123595", "2024x231235959", "", " 20241231235959"})
    EXPECT_FALSE(sx::parseTimeText(bad, seconds)) << bad;
}

TEST(TimeText, DurationTexts) {
  struct Case {
    const char* text;
    // -1 marks text that is no duration, which keeps it apart from a valid "0:00". The leading
    // part may exceed 59, as in "100:00" = 100 * 60 = 6000.
    long seconds;
  } cases[] = {
      {"1:02:03", 3723}, {"4:10", 250}, {"59", 59}, {" 3:00 ", 180}, {"0:00", 0}, {"100:00", 6000},
      {"", -1},          {"1:2:3:4", -1}, {"a", -1}, {"1::2", -1},   {"1:", -1},  {":5", -1},
      {"-5", -1},        {"1 :2", -1},    {"9999999999", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::durationSeconds(c.text), c.seconds) << c.text;
}

TEST(LocalTime, RoundTripThroughTheZone) {
  uint64_t now = sx::currentFileTime();
  EXPECT_GT(now, 133000000000000000ull);  // after 2022
  // CalendarTime has no field below the second, so the fraction must go first or the way back
  // could not give the same value.
  uint64_t whole = now - now % sx::kFileTimePerSecond;
  sx::CalendarTime local;
  ASSERT_TRUE(sx::localCalendarTime(whole, local));
  uint64_t back = 0;
  ASSERT_TRUE(sx::fileTimeOfLocal(local, back));
  EXPECT_EQ(back, whole);
  // Zones are whole quarter hours within a day of UTC.
  int64_t offset = sx::secondsOf(local) - sx::secondsOf(sx::calendarOfFileTime(whole));
  EXPECT_EQ(offset % 900, 0);
  EXPECT_LE(offset < 0 ? -offset : offset, 14 * 3600);
  EXPECT_EQ(local.weekday, sx::weekdayOf(sx::dayNumber(local.year, local.month, local.day)));
  EXPECT_FALSE(sx::fileTimeOfLocal({2024, 2, 30, 0, 0, 0, 0}, back));
}

}  // namespace
