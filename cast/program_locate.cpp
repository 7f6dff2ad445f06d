/*
 * Works out where an outside program is and builds the texts and addresses that go with it,
 * without opening a window. A path can come from a stored setting, from an uninstall command, from
 * the usual install folders or from a search of a folder tree. The search takes a skip test from
 * its caller, and ownFolders with isOwnedFolder supply what such a test needs. Apart from the
 * settings and the folder listings, the results depend on the arguments alone.
 */
#include "cast/program_locate.h"

#include "core/command_line.h"
#include "core/cp949.h"
#include "core/data_folders.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "core/strings.h"

namespace sx {

namespace {

constexpr size_t kMaxDepth = 64;
constexpr size_t kTextLimit = 1024;

// A backslash is never the trail byte of a pair, so trailing ones can be cut byte-wise.
std::string_view withoutTrailingBackslashes(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

// Cutting the folder's trailing backslashes first keeps a drive root right: "C:\" and "a.exe" give
// "C:\a.exe", not two backslashes.
std::string joined(std::string_view folder, std::string_view name) {
  std::string path(withoutTrailingBackslashes(folder));
  path += '\\';
  path += name;
  return path;
}

struct Level {
  std::string path;
  std::vector<std::string> folders;
  // Index of the first sub-folder not yet visited; the search resumes there when it comes back to
  // this level.
  size_t next = 0;
};

}  // namespace

std::string storedProgramPath(std::string_view stored, const PathTest& exists) {
  return splitCommandTemplate(stored, exists).program;
}

std::string winampFromUninstall(std::string_view uninstallCommand) {
  std::string_view path = uninstallCommand;
  while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
  if (!path.empty() && path.front() == '"') {
    path.remove_prefix(1);
    long close = findChar(path, '"');
    if (close >= 0) path = path.substr(0, static_cast<size_t>(close));
  }
  long slash = findLastChar(path, '\\');
  if (slash < 0) return {};
  return std::string(path.substr(0, static_cast<size_t>(slash) + 1)) + kWinampSetting;
}

std::vector<std::string> defaultWinampPaths(std::string_view windowsFolder) {
  // Without a drive letter and colon, as in a network path or an empty string, there is no drive
  // to guess on and the list stays empty.
  if (windowsFolder.size() < 2 || windowsFolder[1] != ':') return {};
  std::string drive(windowsFolder.substr(0, 2));
  return {drive + "\\Program Files (x86)\\Winamp\\" + kWinampSetting,
          drive + "\\Program Files\\Winamp\\" + kWinampSetting};
}

bool isOwnedFolder(std::string_view folder, const std::vector<std::string>& owned) {
  folder = withoutTrailingBackslashes(folder);
  for (const std::string& entry : owned) {
    std::string_view own = withoutTrailingBackslashes(entry);
    // An entry that is empty once its backslashes are cut must be passed over, since an empty
    // prefix matches every folder.
    if (own.empty() || folder.size() < own.size()) continue;
    if (!equalsNoCase(folder.substr(0, own.size()), own)) continue;
    // The character after the prefix has to end a folder name: with "C:\Temp" owned, "C:\Temp\a"
    // is inside, but "C:\Temperature" has an "e" there and is not.
    if (folder.size() == own.size() || folder[own.size()] == '\\') return true;
  }
  return false;
}

std::vector<std::string> ownFolders(Settings& settings) {
  std::vector<std::string> folders = {temporaryFolder(), systemTempFolder()};
  for (const char* key : {"DefDownloadPath", "WebPlayFolder", "WebHostingFolder"}) {
    char folder[260] = "";
    if (settings.readText("Config", key, folder, sizeof folder) > 0) folders.emplace_back(folder);
  }
  return folders;
}

// Keeps its own stack of levels instead of recursing. Each entered folder has its files checked
// while it is listed, and its sub-folders wait in its Level.
std::string findProgramBelow(std::string_view root, std::string_view name, const PathTest& skip) {
  if (name.empty() || (skip && skip(root))) return {};
  std::vector<Level> stack;
  std::string found;
  // Looks at the files of one folder and remembers its sub-folders for later.
  auto enter = [&](std::string path) {
    Level level{std::move(path), {}, 0};
    listFolder(level.path, [&](const FolderEntry& e) {
      if (e.isFolder) {
        // Links are left out because a junction can point back to a folder above it and send the
        // search round in circles.
        if (!(e.attributes & kAttrReparsePoint)) level.folders.push_back(e.name);
        return true;
      }
      if (!equalsNoCase(e.name, name)) return true;
      found = joined(level.path, e.name);
      return false;
    });
    if (found.empty()) stack.push_back(std::move(level));
  };
  enter(std::string(root));
  while (found.empty() && !stack.empty()) {
    Level& top = stack.back();
    // The root is stack entry 1, so entry 65 lies 64 levels below it: its files have been checked
    // by then, but its sub-folders are dropped with it.
    if (top.next == top.folders.size() || stack.size() > kMaxDepth) {
      stack.pop_back();
      continue;
    }
    std::string path = joined(top.path, top.folders[top.next++]);
    // Tested before the folder is listed, so once skip accepts everything the rest of the stack
    // unwinds without another listing.
    if (skip && skip(path)) continue;
    enter(std::move(path));  // top is stale from here on
  }
  return found;
}

std::string driveSearchText(char drive, std::string_view name) {
  return formatString(kTextLimit, "드라이브 %c:에서 '%s'를 찾습니다", drive, std::string(name));
}

std::string notOnAnyDiskText(std::string_view name) {
  return formatString(kTextLimit, "'%s'은 모든 하드디스크 어디에도 없습니다", std::string(name));
}

std::string confirmFoundText(std::string_view name, std::string_view path) {
  return formatString(kTextLimit, "하드디스크에서 '%s'를 찾았습니다\n%s\n\n이 프로그램을 실행할까요?", std::string(name),
                      std::string(path));
}

std::string startFailedText(std::string_view path) {
  return formatString(kTextLimit, "'%s'를 실행하지 못했습니다", std::string(path));
}

std::string miniBrowserAddress(std::string_view url, const CalendarTime& now) {
  if (url.empty()) return {};
  std::string address(url);
  // A url that already has a query gets the time as a further parameter: "page?x=1" becomes
  // "page?x=1&Time=" and the digits.
  address += findChar(url, '?') >= 0 ? "&Time=" : "?Time=";
  address += timeText(now);
  return address;
}

}  // namespace sx
