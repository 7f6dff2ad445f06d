// HTTP dates in the RFC 1123 form: "Sun, 6 Nov 1994 08:49:37 GMT".
#pragma once
#include <string>
#include <string_view>

#include "core/time_text.h"

namespace sx {

// "%s, %d %s %d %02d:%02d:%02d GMT": day name by the weekday, day without leading zero, month
// name (empty for a month outside 1..12), year, time.
std::string formatHttpDate(const CalendarTime& time);

// Day name (first three characters), day, month name, year, hh:mm:ss and the zone word "GMT";
// names and zone in any case. time is cleared first; the weekday is the day name's. False when
// a name is unknown, a field is missing or out of range, or the zone is not GMT (so the RFC 850
// and asctime forms give false).
bool parseHttpDate(std::string_view text, CalendarTime& time);

}  // namespace sx
