/*
 * Runs the shell's modal folder browser and turns the choice into a path in the caller's buffer.
 * The start folder reaches the callback by pointer, which works because the string outlives the
 * modal call. The buffer is written only on success, so a false return leaves the old path.
 */
#include "wingui/browse_folder_win.h"

#include <shlobj.h>

#include <string>

#include "core/cp949.h"
#include "core/wintext_win.h"
#include "wingui/browse_folder.h"

namespace sx {

namespace {

int CALLBACK browseCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    const auto* start = reinterpret_cast<const std::wstring*>(data);
    // TRUE says that lParam is a path string and not an item list.
    if (!start->empty()) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start->c_str()));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t chosen[MAX_PATH] = {};
    // An item without a file-system path clears the status line.
    if (!SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), chosen)) chosen[0] = 0;
    SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(chosen));
  }
  return 0;
}

}  // namespace

bool browseFolder(HWND owner, const char* title, char* path, size_t size) {
  if (!path || size == 0) return false;
  const std::wstring start = toWide(folderBrowserStart(path));
  const std::wstring heading = toWide(title ? title : "");
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = heading.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = browseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&start);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return false;
  wchar_t folder[MAX_PATH] = {};
  const bool isFolder = SHGetPathFromIDListW(chosen, folder) != FALSE;
  // The item list belongs to the caller and is freed before any later return.
  CoTaskMemFree(chosen);
  if (!isFolder || !folder[0]) return false;
  const std::string result = folderBrowserResult(fromWide(folder));
  // One byte more for the terminator: "C:\Music\" needs 10. A longer path is refused, not cut.
  if (result.size() + 1 > size) return false;
  copyText(path, size, result);
  return true;
}

}  // namespace sx
