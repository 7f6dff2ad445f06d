// The modal "Downloading" dialog: a download added and watched until its file is complete, the
// window is closed (the download goes on) or "다운중단" stops it.
#pragma once
#include <windows.h>

#include <memory>
#include <string_view>

#include "net/download_manager.h"
#include "net/download_progress.h"

namespace sx {

// addDownload of the program's list (target empty: queued below DefDownloadPath, with the
// question about a file of that name), then the dialog while the item exists. title empty:
// "받는중... " and the target. mayClose: "창닫기" and Escape close the window, the download going on.
DownloadOutcome downloadWithProgress(HWND owner, std::string_view url, std::string_view target, std::string_view title,
                                     bool mayClose);

// The dialog over an item of manager's list.
DownloadOutcome showDownloadProgress(HWND owner, DownloadManager& manager, std::shared_ptr<DownloadItem> item,
                                     std::string_view title, bool mayClose);

}  // namespace sx
