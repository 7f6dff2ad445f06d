/*
 * Keeps the finder's settings in one table that serves both loading from "Config" and the defaults
 * of the shared copy.
 */
#include "catalog/catalog_settings.h"

namespace sx {

namespace {

using Row = SettingRow<CatalogSettings>;
using Number = Row::Number;

// These numbers are the shared copy's defaults; the zeros in the header apply only to a plainly
// constructed CatalogSettings.
const Row kRows[] = {
    {"FindRecycleFolderFg", Number{&CatalogSettings::findRecycleFolder, 1}},
    {"SetSearchMethod", Number{&CatalogSettings::searchMethod, 560}},
    {"DispSrchFileQty", Number{&CatalogSettings::dispSrchFileQty, 1000}},
};

}  // namespace

std::span<const SettingRow<CatalogSettings>> catalogSettingsTable() { return kRows; }

CatalogSettings loadCatalogSettings(Settings& settings) {
  return loadSettingsTable<CatalogSettings>(settings, "Config", kRows);
}

CatalogSettings& catalogSettings() {
  static CatalogSettings settings = defaultSettings<CatalogSettings>(kRows);
  return settings;
}

}  // namespace sx
