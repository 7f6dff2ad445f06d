// Arbitrary bytes as a settings file: parsing and rewriting must be stable, and a value set must
// read back unchanged, also after the text is written out and parsed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ini_document.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  sx::IniDocument doc = sx::IniDocument::parse(input);
  std::string once = doc.serialise();
  sx::IniDocument again = sx::IniDocument::parse(once);
  check(again.serialise() == once);

  check(again.lines() == doc.lines());

  // Whatever a key line names, erasing it leaves nothing to read.
  std::string_view section = "";
  for (const std::string& line : doc.lines()) {
    size_t close = line.rfind(']');
    size_t eq = line.find('=');
    if (!line.empty() && line[0] == '[' && close != std::string::npos) {
      section = std::string_view(line).substr(1, close - 1);
    } else if (eq != std::string::npos) {
      std::string_view key = std::string_view(line).substr(0, eq);
      again.get(section, key);
      again.eraseKey(section, key);
      check(!again.get(section, key));
    }
  }
  again.eraseSection(section);
  check(!again.get(section, "IniVer"));

  // The input split in three at the first two 0xFF bytes: section, key, value to set.
  size_t a = input.find('\xff');
  size_t b = a == std::string_view::npos ? a : input.find('\xff', a + 1);
  if (b == std::string_view::npos) return 0;
  std::string_view setSection = input.substr(0, a), setKey = input.substr(a + 1, b - a - 1),
                   setValue = input.substr(b + 1);
  sx::IniDocument target = sx::IniDocument::parse("[Config]\r\nIniVer=2\r\n; comment\r\n\r\n[DlgPos]\r\nx=1 2\r\n");
  std::string before = target.serialise();
  if (!target.set(setSection, setKey, setValue)) {
    check(target.serialise() == before);  // a refused write changes nothing
    return 0;
  }
  check(target.get(setSection, setKey) == std::string(setValue));
  sx::IniDocument reread = sx::IniDocument::parse(target.serialise());
  check(reread.get(setSection, setKey) == std::string(setValue));
  check(reread.get("Config", "IniVer") == target.get("Config", "IniVer"));
  check(reread.lines().size() == target.lines().size());  // no value added a line
  return 0;
}
