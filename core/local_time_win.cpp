/*
 * Converts between file times and local calendar time with the Windows time functions, going
 * through UTC in a SYSTEMTIME both ways. The null zone argument means the zone now set in the
 * system. CalendarTime gets no milliseconds, so a round trip ends on a whole second.
 */
#include <windows.h>

#include "core/time_text.h"

namespace sx {

namespace {
FILETIME toFileTime(uint64_t t) {
  FILETIME f;
  // The cast keeps the low 32 bits; fromFileTime joins the halves again.
  f.dwLowDateTime = static_cast<DWORD>(t);
  f.dwHighDateTime = static_cast<DWORD>(t >> 32);
  return f;
}
uint64_t fromFileTime(const FILETIME& f) { return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; }
}  // namespace

// The zone rules of the converted date apply (a summer date in winter stays a summer time).
bool localCalendarTime(uint64_t fileTime, CalendarTime& local) {
  FILETIME f = toFileTime(fileTime);
  SYSTEMTIME utc, here;
  if (!FileTimeToSystemTime(&f, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &here)) return false;
  local.year = here.wYear;
  local.month = here.wMonth;
  local.day = here.wDay;
  local.hour = here.wHour;
  local.minute = here.wMinute;
  local.second = here.wSecond;
  local.weekday = here.wDayOfWeek;
  return true;
}

bool fileTimeOfLocal(const CalendarTime& local, uint64_t& fileTime) {
  uint64_t check;
  // Asked before the WORD casts below, which keep only 16 bits: a year of 67560 would turn into
  // 2024.
  if (!fileTimeOfCalendar(local, check)) return false;
  SYSTEMTIME here{}, utc;
  here.wYear = static_cast<WORD>(local.year);
  here.wMonth = static_cast<WORD>(local.month);
  here.wDay = static_cast<WORD>(local.day);
  here.wHour = static_cast<WORD>(local.hour);
  here.wMinute = static_cast<WORD>(local.minute);
  here.wSecond = static_cast<WORD>(local.second);
  FILETIME f;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &here, &utc) || !SystemTimeToFileTime(&utc, &f)) return false;
  fileTime = fromFileTime(f);
  return true;
}

uint64_t currentFileTime() {
  FILETIME f;
  GetSystemTimeAsFileTime(&f);
  return fromFileTime(f);
}

}  // namespace sx
