// A whole private-profile (INI) text kept as its lines, read the way the Windows profile functions
// read it and rewritten without touching the lines it did not change.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class IniDocument {
 public:
  // Lines end with LF or CR LF; any bytes are kept as they are (CP949 is never re-encoded).
  static IniDocument parse(std::string_view text);
  // Every line followed by CR LF; an empty document is an empty text.
  std::string serialise() const;

  // The value of the first matching key in the first matching section, blanks trimmed and one
  // pair of matching outer quotes removed; nothing when the section, the key or its "=" is absent.
  // Names compare ignoring ASCII case; blanks around the asked names are ignored.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Replaces the first matching key, or adds it at the end of its section (the section at the end
  // of the text). Refuses (false) names or values that could add lines or sections.
  bool set(std::string_view section, std::string_view key, std::string_view value);
  // True when something was removed.
  bool eraseKey(std::string_view section, std::string_view key);
  bool eraseSection(std::string_view section);

  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

  // What set() accepts: no byte below 32 anywhere; names not empty after trimming; a key holds no
  // "=" and does not start with "[".
  static bool isStorableSection(std::string_view section);
  static bool isStorableKey(std::string_view key);
  static bool isStorableValue(std::string_view value);

 private:
  std::vector<std::string> lines_;
};

}  // namespace sx
