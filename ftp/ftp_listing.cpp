#include "ftp/ftp_listing.h"

#include "core/format.h"

namespace sx {

std::string ftpListLine(const FolderEntry& entry, const CalendarTime& local) {
  // Twelve-hour clock: 0 and 12 both show as 12, 17 shows as 05.
  const int hour = local.hour % 12 == 0 ? 12 : local.hour % 12;
  std::string line = formatString(40, "%02d-%02d-%02d  %02d:%02d%cM       ", local.month, local.day,
                                  local.year % 100, hour, local.minute, local.hour < 12 ? 'A' : 'P');
  std::string size = entry.isFolder ? std::string("<DIR>") : std::to_string(entry.size);
  // A longer size is kept whole and moves the name right instead of losing digits.
  if (size.size() < 14) {
    const std::string pad(14 - size.size(), ' ');
    size = entry.isFolder ? size + pad : pad + size;
  }
  return line + size + " " + entry.name + "\n";
}

std::string ftpFacts(const FolderEntry& entry) {
  const CalendarTime utc = calendarOfFileTime(entry.writeTime);
  const std::string modify = formatString(40, "modify=%04d%02d%02d%02d%02d%02d;", utc.year, utc.month, utc.day,
                                          utc.hour, utc.minute, utc.second);
  if (entry.isFolder) return "type=dir;" + modify + " ";
  return "type=file;size=" + std::to_string(entry.size) + ";" + modify + " ";
}

bool ftpListShows(const FolderEntry& entry) { return (entry.attributes & (kAttrHidden | kAttrSystem)) == 0; }

}  // namespace sx
