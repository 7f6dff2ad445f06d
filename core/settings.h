// The settings store: one INI file, read as it is on every call and rewritten whole on every change
// (temporary file beside it, then an atomic rename), so a crash never leaves half a file.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class IniDocument;

// b, c or d of writeInts with this value count as absent.
constexpr int kAbsentInt = 2147483647;

// The leading decimal number of text as the profile functions read it (blanks, a sign, digits;
// wraps at 32 bits); nothing when there is no digit. used receives the bytes consumed.
std::optional<int> parseLeadingInt(std::string_view text, size_t* used = nullptr);
// Up to count numbers separated by blanks into values; stops at the first that is not a number,
// leaving the rest untouched. Returns how many were read.
int parseInts(std::string_view text, int* values, int count);

class Settings {
 public:
  explicit Settings(std::string path) : path_(std::move(path)) {}
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  const std::string& path() const { return path_; }

  // The value as the profile functions return it, or nothing when the section or key is absent.
  std::optional<std::string> value(std::string_view section, std::string_view key);

  // Characters copied into out (size bytes, cut at a character boundary); default "".
  size_t readText(std::string_view section, std::string_view key, char* out, size_t size);
  size_t readTextOr(std::string_view section, std::string_view key, char* out, size_t size,
                    std::string_view fallback);
  int readInt(std::string_view section, std::string_view key, int fallback);
  int readIntAt(std::string_view section, int index, int fallback);
  // 0 = end of the numbered list.
  size_t readTextAt(std::string_view section, int index, char* out, size_t size);
  // Up to count numbers of a tuple; the ones not present keep their value. Returns how many read.
  int readInts(std::string_view section, std::string_view key, int* values, int count);

  // False when refused (CR, LF or another byte below 32 in a name or the text) or not written.
  bool writeText(std::string_view section, std::string_view key, std::string_view text);
  bool writeTextAt(std::string_view section, int index, std::string_view text);
  // "%d", "%d %d", ... up to the last of b, c, d that is not kAbsentInt.
  bool writeInts(std::string_view section, std::string_view key, int a, int b = kAbsentInt, int c = kAbsentInt,
                 int d = kAbsentInt);
  bool writeIntsAt(std::string_view section, int index, int a, int b = kAbsentInt, int c = kAbsentInt,
                   int d = kAbsentInt);
  bool eraseKey(std::string_view section, std::string_view key);
  bool eraseSection(std::string_view section);
  // Deletes the whole file: every setting falls back to its default.
  bool eraseFile();

  // Numbered lists: keys "0", "1", ...; reading stops at the first missing or empty key, writing
  // ends the list with an empty key. With historyRule an empty entry is stored as "`".
  std::vector<std::string> readList(std::string_view section, bool historyRule = false);
  bool writeList(std::string_view section, const std::vector<std::string>& entries, bool historyRule = false);

  // Changes several values in one rewrite; change returns false to write nothing.
  bool update(const std::function<bool(IniDocument&)>& change);

  // Called with the temporary file's path after it is written and before it replaces the file
  // (tests stop the process there).
  void setBeforeReplace(std::function<void(const std::string&)> hook);

 private:
  std::string readFileLocked(bool* ok);
  bool writeFileLocked(const std::string& text);

  std::string path_;
  std::mutex lock_;
  std::function<void(const std::string&)> beforeReplace_;
};

// The executable's path with the text after the last "." of its file name replaced by "INI".
std::string settingsPathFor(std::string_view exePath);

// Removes the temporary copies ("<settings name>.tmp<process>.<serial>") that writes killed before
// their rename left beside the settings file, but only when the settings file itself is there and
// reads: otherwise such a copy may be the only one. Returns how many were removed.
int removeStaleSettingsCopies(std::string_view settingsPath);

// The process-wide store, opened once at start-up on the settings file of exePath (whose
// attributes are cleared then, and whose stale temporary copies are removed). Later calls return
// the same store.
Settings& openProgramSettings(std::string_view exePath);
// The process-wide store; opened beside the running executable when start-up did not.
Settings& programSettings();

// Upgrade of an old file by Config/IniVer: 0 or absent deletes the file, 1 empties the result
// list's column widths; both then write IniVer=2.
void upgradeSettings(Settings& settings);

}  // namespace sx
