/*
 * Fills the four in-memory settings copies by assigning each loader's result over the old value,
 * so another call replaces them all.
 */
#include "ui/general_settings.h"

#include "cast/cast_settings.h"
#include "catalog/catalog_settings.h"
#include "net/download_settings.h"
#include "serving/server_settings.h"

namespace sx {

void loadGeneralSettings(Settings& settings) {
  catalogSettings() = loadCatalogSettings(settings);
  castSettings() = loadCastSettings(settings);
  serverSettings() = loadServerSettings(settings);
  downloadSettings() = loadDownloadSettings(settings);
}

}  // namespace sx
