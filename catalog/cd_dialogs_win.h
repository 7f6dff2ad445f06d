// Backup CDs: reading a disc into a CD catalogue (command 80) and merging CD catalogues into a
// merged catalogue (command 65, dialog 16). The files are made by catalog/cd_catalogues.h and
// catalog/list_builder.h; this is their user interface.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace sx {

// Commands 80 and 65.
void runBackupCdCommand(HWND main, int command);

// The roots ("X:\") of the drives C: to Z: of the removable and CD-ROM types.
std::vector<std::string> backupDrives();

// Reads discs one after another into "<title>.cdl" beside the settings file until the user
// cancels a step.
void readBackupCd(HWND main);

// Dialog 9 ("SelectCDRom") over owner: the drives with the entry at *index selected. IDOK with
// the chosen entry in *index, or IDCANCEL.
int chooseCdDrive(HWND owner, const std::vector<std::string>& drives, int* index);

// Dialog 16 ("RefreshDrv"): IDOK when it merged, IDCANCEL when it was closed.
int mergeCdCatalogues(HWND main);

}  // namespace sx
