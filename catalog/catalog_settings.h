// The finder's settings of the "Config" group, copied into memory when the main window starts;
// the options pages write them back and update this copy.
#pragma once
#include <span>

#include "core/settings_table.h"

namespace sx {

struct CatalogSettings {
  int findRecycleFolder = 0;  // FindRecycleFolderFg
  int searchMethod = 0;       // SetSearchMethod
  int dispSrchFileQty = 0;
};

std::span<const SettingRow<CatalogSettings>> catalogSettingsTable();
CatalogSettings loadCatalogSettings(Settings& settings);
CatalogSettings& catalogSettings();

}  // namespace sx
