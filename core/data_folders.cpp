/*
 * Derives the data folder names from one base and creates or deletes the folders. The base is the
 * folder part of the web hosting setting, or of the executable's path when the setting is empty.
 * Names are built by plain joining, which relies on the folder part keeping its closing separator.
 */
#include "core/data_folders.h"

#include "core/files.h"
#include "core/fsys.h"

namespace sx {

namespace {
std::string folderOf(std::string_view path) { return std::string(path.substr(0, folderPartLength(path))); }
}  // namespace

std::string temporaryFolder() { return systemTempFolder() + "SONARIX\\"; }

std::string dataBaseFolder(std::string_view webHostingFolder) {
  return webHostingFolder.empty() ? folderOf(executablePath()) : folderOf(webHostingFolder);
}

std::string songHistoryFolder(std::string_view webHostingFolder) { return dataBaseFolder(webHostingFolder) + "SongHistory\\"; }
std::string userHistoryFolder(std::string_view webHostingFolder) { return dataBaseFolder(webHostingFolder) + "UserHistory\\"; }
std::string httpfsFolder(std::string_view webHostingFolder) { return dataBaseFolder(webHostingFolder) + "HTTPFS\\"; }
std::string songTextFolder(std::string_view webHostingFolder) { return dataBaseFolder(webHostingFolder) + "SONGTEXT\\"; }

// A failure does not stop the loop: makeFolders stands before ok in the test, so the remaining
// folders are still tried.
bool makeDataFolders(std::string_view webHostingFolder) {
  bool ok = makeFolders(temporaryFolder());
  for (const std::string& folder : {songHistoryFolder(webHostingFolder), userHistoryFolder(webHostingFolder),
                                    httpfsFolder(webHostingFolder), songTextFolder(webHostingFolder)})
    ok = makeFolders(folder) && ok;
  return ok;
}

// A folder that is already absent counts as success.
bool removeTemporaryFolder() {
  std::string folder = temporaryFolder();
  return pathKindOf(folder) == PathKind::Absent || treeOperation(folder, {}, TreeKind::Delete);
}

}  // namespace sx
