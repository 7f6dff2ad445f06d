/*
 * Fetches a text setting through a scratch buffer of the field's stored size, cutting longer
 * values.
 */
#include "core/settings_table.h"

namespace sx {

void readSettingText(Settings& settings, const char* section, const char* key, size_t size, std::string& out) {
  std::string buffer(size, '\0');
  buffer.resize(settings.readText(section, key, buffer.data(), buffer.size()));
  out = std::move(buffer);
}

}  // namespace sx
