// The program's one download manager, starting socket transfers.
#pragma once
#include "net/download_manager.h"

namespace sx {

// Null before openDownloadManager (the main window's start) and after closeDownloadManager.
DownloadManager* downloadManager();
void openDownloadManager();
// Once no transfer thread runs any more.
void closeDownloadManager();

}  // namespace sx
