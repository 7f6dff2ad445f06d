#include "httpfs/default_site.h"

#include <string>

#include "core/files.h"
#include "core/fsys.h"

namespace sx {

int writeMissingSiteFiles(std::string_view hostingFolder) {
  const std::string folder = std::string(hostingFolder) + "HTTPFS";
  if (pathKindOf(folder) != PathKind::Folder) createFolder(folder);
  int written = 0;
  for (const SiteFile& site : defaultSiteFiles()) {
    const std::string path = folder + "\\" + site.name;
    if (pathKindOf(path) != PathKind::Absent) continue;
    File file;
    if (!file.open(path, File::Mode::Write)) continue;
    if (file.write(site.data, site.size) == static_cast<long>(site.size)) {
      ++written;
      continue;
    }
    // A cut copy would pass for an operator's own file from then on.
    file.close();
    removeFile(path);
  }
  return written;
}

}  // namespace sx
