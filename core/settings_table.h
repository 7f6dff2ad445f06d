// A group of settings as a table: each row names its key, the field it fills, its default and
// its limits (or, for a text, the size of the field it was stored in). The same table loads the
// group and will drive its option page, so a key, its default and its range are written once.
#pragma once
#include <climits>
#include <span>
#include <string>
#include <variant>

#include "core/settings.h"

namespace sx {

template <class Group>
struct SettingRow {
  struct Number {
    int Group::*field;
    int fallback;
    int low = INT_MIN;
    int high = INT_MAX;
  };
  struct Text {
    std::string Group::*field;
    size_t size;  // bytes of the stored field, its terminating zero included
  };
  const char* key;
  std::variant<Number, Text> value;
};

// A stored number outside its limits is taken as its nearer limit.
inline int limitSetting(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The text of a key as stored in a field of size bytes (cut at a character boundary).
void readSettingText(Settings& settings, const char* section, const char* key, size_t size, std::string& out);

template <class Group>
Group loadSettingsTable(Settings& settings, const char* section, std::span<const SettingRow<Group>> rows) {
  Group group;
  for (const SettingRow<Group>& row : rows) {
    if (const auto* number = std::get_if<typename SettingRow<Group>::Number>(&row.value)) {
      group.*number->field =
          limitSetting(settings.readInt(section, row.key, number->fallback), number->low, number->high);
    } else {
      const auto& text = std::get<typename SettingRow<Group>::Text>(row.value);
      readSettingText(settings, section, row.key, text.size, group.*text.field);
    }
  }
  return group;
}

// The defaults of a group, as its table gives them (numbers only; texts start empty).
template <class Group>
Group defaultSettings(std::span<const SettingRow<Group>> rows) {
  Group group;
  for (const SettingRow<Group>& row : rows)
    if (const auto* number = std::get_if<typename SettingRow<Group>::Number>(&row.value))
      group.*number->field = number->fallback;
  return group;
}

}  // namespace sx
