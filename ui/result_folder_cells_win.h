// The folder column ("파일위치") of the result lists: long paths drawn with their middle elided,
// keeping the drive and the last folder, and the whole path as a tip under the mouse.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

namespace sx {

// NM_CUSTOMDRAW of a result list; the caller returns the result as the notification's answer.
LRESULT drawResultListCells(NMLVCUSTOMDRAW* draw);
// The folder as it fits width pixels in dc's font: whole when it fits, else "Z:\TMP\...\팝\".
std::wstring fittedFolderText(HDC dc, std::wstring_view folder, int width);
// Gives a result list the tip of its folder cells (once, when the list is set up).
void attachFolderTips(HWND list);
// The tip's text at a point of the list's client area: the whole folder of the folder cell
// there, empty elsewhere.
std::wstring folderTipAt(HWND list, POINT at);

}  // namespace sx
