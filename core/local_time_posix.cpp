/*
 * Converts between file times, counted in 100 ns steps from 1601, and local calendar time through
 * the C library. Both directions go through whole seconds and shift them by kUnixEpochSeconds, so
 * a fraction of a second is lost.
 */
#include <time.h>

#include "core/time_text.h"

namespace sx {

namespace {
constexpr int64_t kUnixEpochSeconds = static_cast<int64_t>(kUnixEpochFileTime / kFileTimePerSecond);
}  // namespace

bool localCalendarTime(uint64_t fileTime, CalendarTime& local) {
  // Signed before the subtraction, so that a time before 1970 becomes a negative time_t.
  time_t seconds = static_cast<time_t>(static_cast<int64_t>(fileTime / kFileTimePerSecond) - kUnixEpochSeconds);
  struct tm here;
  if (!localtime_r(&seconds, &here)) return false;
  local.year = here.tm_year + 1900;
  local.month = here.tm_mon + 1;
  local.day = here.tm_mday;
  local.hour = here.tm_hour;
  local.minute = here.tm_min;
  local.second = here.tm_sec;
  local.weekday = here.tm_wday;
  return true;
}

bool fileTimeOfLocal(const CalendarTime& local, uint64_t& fileTime) {
  uint64_t check;
  // Only the verdict counts, check itself is not used. mktime does not refuse a day such as 31
  // April but turns it into 1 May.
  if (!fileTimeOfCalendar(local, check)) return false;
  struct tm here {};
  here.tm_year = local.year - 1900;
  here.tm_mon = local.month - 1;
  here.tm_mday = local.day;
  here.tm_hour = local.hour;
  here.tm_min = local.minute;
  here.tm_sec = local.second;
  here.tm_isdst = -1;  // let the zone rules decide
  here.tm_wday = -1;   // mktime sets it on success; -1 alone is a valid time
  time_t seconds = mktime(&here);
  if (here.tm_wday < 0) return false;
  int64_t since1601 = static_cast<int64_t>(seconds) + kUnixEpochSeconds;
  // A time before 1601 has no unsigned file time.
  if (since1601 < 0) return false;
  fileTime = static_cast<uint64_t>(since1601) * kFileTimePerSecond;
  return true;
}

uint64_t currentFileTime() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(static_cast<int64_t>(now.tv_sec) + kUnixEpochSeconds) * kFileTimePerSecond +
         static_cast<uint64_t>(now.tv_nsec / 100);
}

}  // namespace sx
