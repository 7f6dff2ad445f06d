// The lines of FTP listings: NLST gives names, LIST the layout clients parse as a Windows listing.
#pragma once
#include <string>

#include "core/fsys.h"
#include "core/time_text.h"

namespace sx {

// "12-21-26  05:07PM       <DIR>          name" or the size right-aligned in 14 places; time local.
std::string ftpListLine(const FolderEntry& entry, const CalendarTime& local);
// LIST passes over hidden and system entries; NLST lists them too.
bool ftpListShows(const FolderEntry& entry);
inline std::string ftpNameLine(const FolderEntry& entry) { return entry.name + "\n"; }

}  // namespace sx
