// The default page templates and icons of the HTTP server, carried inside the program so that a
// copy of the executable alone serves working pages.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace sx {

struct SiteFile {
  const char* name;  // in the "HTTPFS\" folder
  const unsigned char* data;
  size_t size;
};

std::span<const SiteFile> defaultSiteFiles();

// Writes every default file missing from the "HTTPFS\" folder under the hosting folder (which
// ends with "\"), making the folder when needed; a file that is there, edited or not, is kept.
// Returns how many were written.
int writeMissingSiteFiles(std::string_view hostingFolder);

}  // namespace sx
