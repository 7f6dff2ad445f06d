// The program's one download manager, on the transfer registry's lock, starting socket transfers.
#pragma once
#include "net/download_manager.h"

namespace sx {

// Made on first use once the transfer registry is open; null before.
DownloadManager* downloadManager();
// Before the registry closes (no transfer thread runs any more).
void closeDownloadManager();

}  // namespace sx
