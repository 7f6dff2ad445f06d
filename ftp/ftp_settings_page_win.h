// The FTP settings group as a page of its own: the server settings dialog places it and calls
// storeFtpSettingsPage on OK; openFtpSettingsDialog shows it in a small dialog of its own.
#pragma once
#include <windows.h>

namespace sx {

class Settings;

// Creates the page over host's control placeholder (its rectangle; the placeholder is hidden)
// and fills it from settings. The page takes placeholder's identifier. Null on failure.
HWND createFtpSettingsPage(HWND host, int placeholder, Settings& settings);
// Checks the fields (a bad one: a message, the field focused, false) and stores the four keys.
bool storeFtpSettingsPage(HWND page, Settings& settings);

// The page alone with "확인" and "취소"; IDOK once the settings are stored, else IDCANCEL.
int openFtpSettingsDialog(HWND owner, Settings& settings);

}  // namespace sx
