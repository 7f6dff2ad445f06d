/*
 * Finds and starts outside programs for the user and remembers where they were found. runProgram
 * starts from the stored path and, if that is no file, searches the drives on a worker thread
 * while a progress window keeps the owner responsive; the user must confirm a find before it is
 * stored and started. locateWinamp looks only at the setting, the uninstall entry and the usual
 * folders, and pointMiniBrowser uses its answer to write into the player's own INI file. The
 * worker and the window share a DriveSearch.
 */
#include "cast/program_run_win.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "cast/program_locate.h"
#include "core/command_line.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/notify.h"
#include "core/process_win.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/wintext_win.h"
#include "wingui/message_box_win.h"
#include "wingui/wait_stop_win.h"

namespace sx {

namespace {

constexpr size_t kTitleLimit = 300;
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Winamp";

bool isFile(std::string_view path) { return !path.empty() && pathKindOf(path) == PathKind::File; }

// The uninstall command of the player's entry: the 32-bit view first (the player is a 32-bit
// program), then the native one.
std::string uninstallCommand() {
  // A view without the key, or whose value is missing, empty or not a string, falls through to the
  // next one.
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) continue;
    wchar_t value[1024] = L"";
    // One character is held back for the terminator, since registry strings need not end in a
    // zero: at most 2046 bytes are read, so the index written below is at most 1023.
    DWORD type = 0, bytes = sizeof value - sizeof(wchar_t);
    LONG status = RegQueryValueExW(key, L"UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && value[0]) {
      value[bytes / sizeof(wchar_t)] = L'\0';
      return fromWide(value);
    }
  }
  return {};
}

std::string windowsFolder() {
  wchar_t folder[MAX_PATH] = L"";
  UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
  // The call returns 0 on failure and the needed size when the buffer is too small, so just a
  // length between the two means folder is filled.
  return n > 0 && n < MAX_PATH ? fromWide(folder) : std::string();
}

// With its full path as the application name, so no search order picks another program; in its
// own folder, where such programs look for their files.
bool startInOwnFolder(std::string_view program, const std::vector<std::string>& arguments) {
  wchar_t full[MAX_PATH] = L"";
  wchar_t* namePart = nullptr;
  DWORD n = GetFullPathNameW(toWide(program).c_str(), MAX_PATH, full, &namePart);
  // namePart stays null when the path ends in a backslash and so names a folder, not a program.
  if (n == 0 || n >= MAX_PATH || !namePart) return false;
  const std::string path = fromWide(full);
  // The folder keeps its trailing backslash: for "C:\Winamp\WINAMP.EXE", namePart points at the
  // "W" of the file name and the folder is "C:\Winamp\".
  const std::string folder = fromWide(std::wstring_view(full, static_cast<size_t>(namePart - full)));
  return startProcess({path, buildCommandLine(path, arguments), folder, true});
}

// The drive search of one runProgram, shared by its worker and the progress window.
struct DriveSearch {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
  std::mutex lock;  // guards line
  std::string line;
  // Needs no lock: the worker sets it before done, and searchDrives reads it after the join.
  std::string found;  // the worker's until done
};

// Searches the roots on a worker while the progress window (its line the drive being searched,
// its button the cancel) keeps the owner's messages going. Empty when nothing was found or the
// user cancelled (*cancelled).
std::string searchDrives(HWND owner, std::string_view name, const std::vector<std::string>& roots,
                         std::vector<std::string> owned, const ProgramSearch& search, bool* cancelled) {
  auto state = std::make_shared<DriveSearch>();
  // The worker gets its own copies of the roots, the name and the owned folders, so it refers to
  // none of the caller's arguments.
  std::thread worker([state, roots, program = std::string(name), owned = std::move(owned)] {
    // Cancelling works through the same test that keeps the search out of owned folders: from then
    // on every folder is refused, and the worker ends after the listing it is in.
    const PathTest skip = [&](std::string_view folder) { return state->cancelled || isOwnedFolder(folder, owned); };
    for (const std::string& root : roots) {
      {
        std::lock_guard<std::mutex> hold(state->lock);
        state->line = driveSearchText(root.empty() ? '?' : root[0], program);
      }
      state->found = findProgramBelow(root, program, skip);
      // The first drive with a match ends the search, so the order of the roots decides which of
      // several copies is offered.
      if (!state->found.empty() || state->cancelled) break;
    }
    state->done = true;
  });
  std::string shown;
  auto line = [&]() {
    std::string now;
    {
      std::lock_guard<std::mutex> hold(state->lock);
      now = state->line;
    }
    // The callback runs after the lock is released and only when the text has changed, so a slow
    // one does not hold up the worker.
    if (now != shown && search.progress) search.progress(now);
    shown = now;
    return now;
  };
  const StopProbe probe = [&state](int what) -> int {
    // Forcing is the only call that cancels; asking reports whether the worker is done, and any
    // other code has no effect.
    if (what == kStopForce) state->cancelled = true;
    return what == kStopAsk && state->done;
  };
  waitWithProgress(owner, formatString(kTitleLimit, "'%s' 찾기", std::string(name)), probe, line);
  // Must come before found is read and before worker goes out of scope, as destroying a joinable
  // std::thread terminates the program.
  worker.join();
  if (search.progress) search.progress("");
  *cancelled = state->cancelled;
  // A cancel wins over a find: a path found at the moment of cancelling is dropped.
  return state->cancelled ? std::string() : state->found;
}

}  // namespace

// Tries the stored path, then the uninstall entry, then the usual folders. The result may name a
// file that does not exist, so a caller has to check it, as pointMiniBrowser does.
std::string locateWinamp(Settings& settings) {
  std::string stored = settings.value("Config", kWinampSetting).value_or("");
  std::string path = storedProgramPath(stored, isFile);
  if (isFile(path)) return path;

  std::vector<std::string> candidates;
  if (std::string fromEntry = winampFromUninstall(uninstallCommand()); !fromEntry.empty())
    candidates.push_back(fromEntry);
  for (std::string& guess : defaultWinampPaths(windowsFolder())) candidates.push_back(std::move(guess));
  for (const std::string& candidate : candidates) {
    if (!isFile(candidate)) continue;
    // Storing the hit lets the next call end at the first check.
    settings.writeText("Config", kWinampSetting, candidate);
    return candidate;
  }
  // With no candidate on disk, the likeliest one is returned as a guess and is not stored.
  return candidates.empty() ? std::string() : candidates.front();
}

std::string locateWinamp() { return locateWinamp(programSettings()); }

// settingName serves twice: as the "Config" key holding the path and as the file name to search
// for. False means that nothing was started.
bool runProgram(HWND owner, std::string_view settingName, bool report, const std::vector<std::string>& arguments,
                const ProgramSearch& search) {
  Settings& settings = search.settings ? *search.settings : programSettings();
  std::string program = storedProgramPath(settings.value("Config", settingName).value_or(""), isFile);

  if (!isFile(program)) {
    std::vector<std::string> owned = ownFolders(settings);
    owned.insert(owned.end(), search.ownFolders.begin(), search.ownFolders.end());
    bool cancelled = false;
    // Roots given by the caller replace the list of fixed drives; an empty list means all fixed
    // drives.
    const std::string found = searchDrives(owner, settingName, search.roots.empty() ? driveRoots({DriveKind::Fixed}) : search.roots,
                                           std::move(owned), search, &cancelled);
    // The user's own cancel brings no message, even with report set.
    if (cancelled) return false;
    if (found.empty()) {
      if (report) showMessage(owner, notOnAnyDiskText(settingName));
      return false;
    }
    // A file of that name anywhere on the disks is not necessarily the program the user means.
    if (messageBox(owner, confirmFoundText(settingName, found), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    // Reached only after a Yes, so a refused find is not stored and the next run searches again.
    settings.writeText("Config", settingName, found);
    program = found;
  }

  const bool started = startInOwnFolder(program, arguments);
  if (!started && report) showMessage(owner, startFailedText(program));
  return started;
}

bool pointMiniBrowser(Settings& settings) {
  std::string url = settings.value("Config", "WALastShortUrl").value_or("");
  if (url.empty()) return false;
  std::string player = locateWinamp(settings);
  if (!isFile(player)) return false;
  char iniPath[MAX_PATH] = "";
  // The INI file lies beside the executable under the same name, WINAMP.INI for WINAMP.EXE. A path
  // that was not copied in full is refused, because its shortened form would name another file.
  if (copyText(iniPath, player) != player.size() || !replaceExtension(iniPath, "INI")) return false;
  Settings playerSettings(iniPath);
  return playerSettings.writeText("Winamp", "last_shorturl", miniBrowserAddress(url, currentLocalTime()));
}

bool pointMiniBrowser() { return pointMiniBrowser(programSettings()); }

}  // namespace sx
