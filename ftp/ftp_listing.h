// The lines of FTP listings: NLST gives names, LIST the layout clients parse as a Windows listing,
// MLSD the facts of each entry.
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
// MLSD and MLST: "type=file;size=5;modify=20260102030405; " (time UTC), then the name.
std::string ftpFacts(const FolderEntry& entry);
inline std::string ftpFactsLine(const FolderEntry& entry) { return ftpFacts(entry) + entry.name + "\r\n"; }

}  // namespace sx
