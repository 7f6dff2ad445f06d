// The general settings are copied into memory once when the main window starts, each group into
// its owner's copy (catalogue, broadcast, servers, downloads); every other setting is read when
// it is needed.
#pragma once

namespace sx {

class Settings;

void loadGeneralSettings(Settings& settings);

}  // namespace sx
