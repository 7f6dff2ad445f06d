/*
 * Keeps a bare pointer to the overriding store without owning it, so that store must outlive its
 * use.
 */
#include "wingui/toolkit_settings.h"

#include <atomic>

#include "core/settings.h"

namespace sx {

namespace {
std::atomic<Settings*> gOverride{nullptr};
}

Settings& toolkitSettings() {
  Settings* store = gOverride.load();
  return store ? *store : programSettings();
}

void setToolkitSettings(Settings* store) { gOverride.store(store); }

}  // namespace sx
