/*
 * Keeps settings in an INI file that is parsed anew for each lookup. Single values come through
 * value and lists through readList, both loading the text with readFileLocked; edits of keys and
 * sections pass through update, which loads, changes and writes under one hold of lock_. The two
 * functions ending in Locked expect the caller to hold that mutex. The lower half handles the
 * process-wide store: its path, its clean-up on opening and the upgrade of old files.
 */
#include "core/settings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/cp949.h"
#include "core/fsys.h"
#include "core/ini_document.h"

namespace sx {

std::optional<int> parseLeadingInt(std::string_view text, size_t* used) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t digits = i;
  uint32_t n = 0;  // unsigned: overflow wraps as the system's parser does, without undefined behaviour
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10u + static_cast<uint32_t>(text[i++] - '0');
  if (i == digits) {
    if (used) *used = 0;
    return std::nullopt;
  }
  if (used) *used = i;
  // The sign is applied after the loop and still unsigned: "-12abc" gives n = 12, then the bit
  // pattern of -12, with used = 3. Without a sign, 4294967297 wraps to 1.
  if (negative) n = 0u - n;
  return static_cast<int>(n);
}

int parseInts(std::string_view text, int* values, int count) {
  int got = 0;
  // Each pass cuts off what the last number consumed: "10 20 x" with count 4 stores 10 and 20,
  // fails at " x" and returns 2.
  while (got < count) {
    size_t used = 0;
    std::optional<int> n = parseLeadingInt(text, &used);
    if (!n) break;
    values[got++] = *n;
    text.remove_prefix(used);
  }
  return got;
}

namespace {

std::string indexKey(int index) { return std::to_string(index); }

std::string intsText(int a, int b, int c, int d) {
  std::string out = std::to_string(a);
  // The last present argument decides the count, so 5, 6, absent, absent gives "5 6". An absent b
  // before a present c is written as its number, 2147483647.
  int count = d != kAbsentInt ? 4 : c != kAbsentInt ? 3 : b != kAbsentInt ? 2 : 1;
  const int rest[] = {b, c, d};
  for (int i = 0; i + 1 < count; ++i) {
    out += ' ';
    out += std::to_string(rest[i]);
  }
  return out;
}

// Shared by all stores of the process, as each has only a lock of its own; together with the
// process id it keeps temporary names apart.
std::atomic<unsigned> gTempSerial{0};

}  // namespace

std::string Settings::readFileLocked(bool* ok) {
  *ok = true;
  if (pathKindOf(path_) == PathKind::Absent) return {};
  File file;
  if (!file.open(path_, File::Mode::Read)) {
    // It may have been deleted between the two looks; anything else is a failure.
    *ok = pathKindOf(path_) == PathKind::Absent;
    return {};
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    long n = file.read(buffer, sizeof buffer);
    if (n < 0) {
      *ok = false;
      return {};
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

bool Settings::writeFileLocked(const std::string& text) {
  std::string temp = path_ + ".tmp" + std::to_string(processId()) + "." + std::to_string(gTempSerial++);
  File file;
  if (!file.open(temp, File::Mode::Write)) return false;
  bool ok = file.writeAll(text) && file.flush();
  // close stands first in the expression so that it runs even after a failed write. A failure of
  // any step so far skips the rename, and the temporary file is removed below.
  ok = file.close() && ok;
  if (ok && beforeReplace_) beforeReplace_(temp);
  if (ok) ok = replaceFile(temp, path_).ok();
  if (!ok) removeFile(temp);
  return ok;
}

bool Settings::update(const std::function<bool(IniDocument&)>& change) {
  // The lock spans read, change and write, so no other edit through this store is lost in between.
  // change must not call this store's own methods: the mutex is not recursive.
  std::lock_guard<std::mutex> guard(lock_);
  bool ok = false;
  std::string before = readFileLocked(&ok);
  if (!ok) return false;  // never rewrite a file that could not be read: its settings would be lost
  IniDocument doc = IniDocument::parse(before);
  if (!change(doc)) return false;
  std::string after = doc.serialise();
  // Unchanged text needs no rewrite. The one exception is an empty text with no file on disk,
  // where the empty file is still created.
  if (after == before && (!after.empty() || pathKindOf(path_) != PathKind::Absent)) return true;
  return writeFileLocked(after);
}

void Settings::setBeforeReplace(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> guard(lock_);
  beforeReplace_ = std::move(hook);
}

std::optional<std::string> Settings::value(std::string_view section, std::string_view key) {
  std::lock_guard<std::mutex> guard(lock_);
  bool ok = false;
  // ok is not consulted here: a failed read gives an empty text, and the lookup goes on as with an
  // empty file.
  std::string text = readFileLocked(&ok);
  return IniDocument::parse(text).get(section, key);
}

size_t Settings::readText(std::string_view section, std::string_view key, char* out, size_t size) {
  return readTextOr(section, key, out, size, "");
}

size_t Settings::readTextOr(std::string_view section, std::string_view key, char* out, size_t size,
                            std::string_view fallback) {
  std::optional<std::string> v = value(section, key);
  return copyText(out, size, v ? std::string_view(*v) : fallback);
}

int Settings::readInt(std::string_view section, std::string_view key, int fallback) {
  std::optional<std::string> v = value(section, key);
  if (!v) return fallback;
  return parseLeadingInt(*v).value_or(fallback);
}

int Settings::readIntAt(std::string_view section, int index, int fallback) {
  return readInt(section, indexKey(index), fallback);
}

size_t Settings::readTextAt(std::string_view section, int index, char* out, size_t size) {
  return readText(section, indexKey(index), out, size);
}

int Settings::readInts(std::string_view section, std::string_view key, int* values, int count) {
  std::optional<std::string> v = value(section, key);
  return v ? parseInts(*v, values, count) : 0;
}

bool Settings::writeText(std::string_view section, std::string_view key, std::string_view text) {
  return update([&](IniDocument& doc) { return doc.set(section, key, text); });
}

bool Settings::writeTextAt(std::string_view section, int index, std::string_view text) {
  return writeText(section, indexKey(index), text);
}

bool Settings::writeInts(std::string_view section, std::string_view key, int a, int b, int c, int d) {
  return writeText(section, key, intsText(a, b, c, d));
}

bool Settings::writeIntsAt(std::string_view section, int index, int a, int b, int c, int d) {
  return writeInts(section, indexKey(index), a, b, c, d);
}

bool Settings::eraseKey(std::string_view section, std::string_view key) {
  return update([&](IniDocument& doc) {
    doc.eraseKey(section, key);
    return true;
  });
}

bool Settings::eraseSection(std::string_view section) {
  return update([&](IniDocument& doc) {
    doc.eraseSection(section);
    return true;
  });
}

bool Settings::eraseFile() {
  std::lock_guard<std::mutex> guard(lock_);
  return pathKindOf(path_) == PathKind::Absent || removeFile(path_);
}

std::vector<std::string> Settings::readList(std::string_view section, bool historyRule) {
  std::lock_guard<std::mutex> guard(lock_);
  bool ok = false;
  IniDocument doc = IniDocument::parse(readFileLocked(&ok));
  std::vector<std::string> entries;
  for (int i = 0;; ++i) {
    std::optional<std::string> v = doc.get(section, indexKey(i));
    if (!v || v->empty()) break;
    // Turned back after the test for an empty value, so a stored "`" becomes an empty entry
    // instead of ending the list.
    if (historyRule && *v == "`") v->clear();
    entries.push_back(std::move(*v));
  }
  return entries;
}

bool Settings::writeList(std::string_view section, const std::vector<std::string>& entries, bool historyRule) {
  return update([&](IniDocument& doc) {
    int i = 0;
    for (const std::string& e : entries) {
      // Without the history rule an empty entry simply ends the list where it stands.
      if (!doc.set(section, indexKey(i++), (historyRule && e.empty()) ? std::string_view("`") : e)) return false;
    }
    // This empty key is where readList stops: when five entries are replaced by two, key "2" ends
    // the list and the old "3" and "4" are not reached.
    return doc.set(section, indexKey(i), "");
  });
}

std::string settingsPathFor(std::string_view exePath) {
  // Scanned by characters, so that no byte of a two-byte character is taken for a separator or ".".
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < exePath.size();) {
    char c = exePath[i];
    if (c == '\\' || c == '/') {
      dot = std::string_view::npos;  // a "." of a folder name is not the file's
    } else if (c == '.') {
      dot = i;
    }
    i += (isLeadByte(c) && i + 1 < exePath.size()) ? 2 : 1;
  }
  // "run.exe" gives "run.INI", while "app.v2\run" has its dot forgotten at the backslash and gives
  // "app.v2\run.INI".
  if (dot == std::string_view::npos) return std::string(exePath) + ".INI";
  return std::string(exePath.substr(0, dot + 1)) + "INI";
}

namespace {
// Guards the creation of gProgram. The reference handed out stays usable after unlocking because
// the store is not replaced once made.
std::mutex gProgramLock;
std::unique_ptr<Settings> gProgram;
}  // namespace

namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "<name>.tmp<digits>.<digits>", as writeFileLocked names its copies (ASCII case ignored).
bool isSettingsCopyName(std::string_view entry, std::string_view name) {
  std::string prefix = std::string(name) + ".tmp";
  if (entry.size() <= prefix.size() || !equalsNoCase(entry.substr(0, prefix.size()), prefix)) return false;
  std::string_view rest = entry.substr(prefix.size());
  size_t dot = rest.find('.');
  // For "app.INI.tmp1234.0" the rest is "1234.0", with digits on both sides of the first dot. A
  // further dot would fail allDigits.
  return dot != std::string_view::npos && allDigits(rest.substr(0, dot)) && allDigits(rest.substr(dot + 1));
}

}  // namespace

int removeStaleSettingsCopies(std::string_view settingsPath) {
  File whole;
  if (pathKindOf(settingsPath) != PathKind::File || !whole.open(settingsPath, File::Mode::Read)) return 0;
  whole.close();
  size_t folderLength = settingsPath.size();
  // The folder part keeps its final separator, so folder plus name is a full path again. With no
  // folder part, "." is listed but the paths stay bare names.
  while (folderLength > 0 && settingsPath[folderLength - 1] != '\\' && settingsPath[folderLength - 1] != '/')
    --folderLength;
  std::string folder(settingsPath.substr(0, folderLength));
  std::string_view name = settingsPath.substr(folderLength);
  // Gathered first and deleted after the walk, so the folder does not change while it is being
  // listed.
  std::vector<std::string> stale;
  listFolder(folder.empty() ? std::string(".") : folder, [&](const FolderEntry& e) {
    if (!e.isFolder && isSettingsCopyName(e.name, name)) stale.push_back(folder + e.name);
    return true;
  });
  int removed = 0;
  for (const std::string& path : stale) removed += removeFile(path) ? 1 : 0;
  return removed;
}

Settings& openProgramSettings(std::string_view exePath) {
  std::lock_guard<std::mutex> guard(gProgramLock);
  if (!gProgram) {
    gProgram = std::make_unique<Settings>(settingsPathFor(exePath));
    // A read-only file could not be replaced by the rename of every write.
    if (pathKindOf(gProgram->path()) == PathKind::File) setFileAttributes(gProgram->path(), kAttrNormal);
    removeStaleSettingsCopies(gProgram->path());
  }
  return *gProgram;
}

Settings& programSettings() {
  {
    // The inner block releases gProgramLock before openProgramSettings takes it; holding it there
    // would deadlock. If another thread opens the store in between, that call returns the same
    // one.
    std::lock_guard<std::mutex> guard(gProgramLock);
    if (gProgram) return *gProgram;
  }
  return openProgramSettings(executablePath());
}

void upgradeSettings(Settings& settings) {
  // The fallback 0 sends a missing or non-numeric IniVer down the same path as a stored 0.
  int version = settings.readInt("Config", "IniVer", 0);
  if (version == 0) {
    settings.eraseFile();
  } else if (version == 1) {
    settings.writeText("DlgPos", "Sonarix104", "");  // the result list's columns changed
  } else {
    return;
  }
  // Comes after eraseFile, so for version 0 this write creates the file anew; the next call then
  // reads 2 and changes nothing.
  settings.writeInts("Config", "IniVer", 2);
}

}  // namespace sx
