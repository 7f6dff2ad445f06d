#include "core/files.h"

#include <memory>
#include <new>
#include <vector>

#include "core/cp949.h"

namespace sx {

namespace {

constexpr size_t kAppendPiece = 102400;

bool isSeparator(char c, bool hostPaths) { return c == '\\' || (hostPaths && c == '/'); }

// Position of the next separator at or after from, or npos.
size_t nextSeparator(std::string_view path, size_t from, bool hostPaths) {
  for (size_t i = from; i < path.size(); ++i) {
    if (isLeadByte(path[i])) {
      ++i;  // pairs are passed over whole
      continue;
    }
    if (isSeparator(path[i], hostPaths)) return i;
  }
  return std::string_view::npos;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A lone separator is kept, and "C:\" becomes "C:"; joined puts the separator back, giving
// "C:\name".
std::string withoutTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && isSeparator(path.back(), kHostPaths)) path.remove_suffix(1);
  return std::string(path);
}

std::string joined(const std::string& folder, const std::string& name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  if (path.empty() || !isSeparator(path.back(), kHostPaths)) path += '\\';
  path += name;
  return path;
}

// True when inner is outer or lies below it (whole components, ASCII case ignored).
bool isWithin(std::string_view inner, std::string_view outer) {
  // "C:\ab" is not within "C:\a": the prefix matches, but the next character is no separator.
  if (inner.size() < outer.size() || !equalsNoCase(inner.substr(0, outer.size()), outer)) return false;
  return inner.size() == outer.size() || isSeparator(inner[outer.size()], kHostPaths) ||
         (!outer.empty() && isSeparator(outer.back(), kHostPaths));
}

// ok is cleared on a failed listing and never set, so one flag can gather results over a whole
// walk; entries received before the failure are still returned.
std::vector<FolderEntry> entriesOf(const std::string& folder, bool& ok) {
  std::vector<FolderEntry> entries;
  if (!listFolder(folder, [&](const FolderEntry& e) {
        entries.push_back(e);
        return true;
      }))
    ok = false;
  return entries;
}

bool ensureFolder(const std::string& path) {
  // makeFolders gets a closing separator because it does not create a last component that lacks
  // one.
  return pathKindOf(path) == PathKind::Folder || createFolder(path) || makeFolders(path + '\\');
}

FsResult copyOver(const std::string& from, const std::string& to) {
  // A read-only copy left by an earlier run would refuse the overwrite.
  if (pathKindOf(to) == PathKind::File) setFileAttributes(to, kAttrNormal);
  return copyFile(from, to);
}

// Tries a plain move, then replacing an existing file, then copy and delete. The original is
// removed only after the copy succeeded.
FsResult moveOver(const std::string& from, const std::string& to) {
  if (moveFile(from, to)) return {};
  if (pathKindOf(to) == PathKind::File && replaceFile(from, to)) return {};
  // Another volume: copy, then delete the original.
  if (FsResult copied = copyOver(from, to); !copied) return copied;
  setFileAttributes(from, kAttrNormal);
  return removeFile(from);
}

FsResult deleteFile(const std::string& path) {
  setFileAttributes(path, kAttrNormal);
  return removeFile(path);
}

// One folder being walked; the walk keeps these on the heap instead of recursing.
struct TreeFrame {
  std::string from, to;
  std::vector<FolderEntry> entries;
  size_t next = 0;
};

}  // namespace

bool fileExists(std::string_view path) {
  File file;
  return file.open(path, File::Mode::Read).ok();
}

int pathKind(std::string_view path) { return static_cast<int>(pathKindOf(path)); }

// The returned file is not open after a failure, so callers still have to test it; without an
// owner no message appears.
File openOrComplain(std::string_view path, File::Mode mode, WindowHandle owner) {
  File file;
  if (!file.open(path, mode) && owner) {
    std::string text = "'";
    text += path;
    text += "' 파일이 열리지 않습니다";
    showMessage(owner, text);
  }
  return file;
}

// Length of the part that folder creation takes as given: 3 for "C:\x", 12 for "\\srv\share\x"
// (closing separator included), 11 for "\\srv\share". 0 means the path has no usable root, as with
// "a\b" or "\\srv".
size_t folderRootLength(std::string_view path, bool hostPaths) {
  if (path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return 3;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    size_t server = nextSeparator(path, 2, false);
    if (server == std::string_view::npos || server == 2) return 0;
    size_t share = nextSeparator(path, server + 1, false);
    if (share == std::string_view::npos) share = path.size();
    if (share == server + 1) return 0;  // no share name
    return share == path.size() ? share : share + 1;
  }
  if (hostPaths && !path.empty() && path[0] == '/') return 1;
  return 0;
}

// "C:\a\b.txt" gives 5, up to and including the last separator; a bare name gives 0.
size_t folderPartLength(std::string_view path, bool hostPaths) {
  size_t length = 0;
  for (size_t i = nextSeparator(path, 0, hostPaths); i != std::string_view::npos;
       i = nextSeparator(path, i + 1, hostPaths))
    length = i + 1;
  return length;
}

// Compares the part before the first "." without its closing blanks: "nul.txt" and "COM1 .log" are
// device names, "COM0" and "COM10" are not.
bool isDeviceName(std::string_view name) {
  // A "." is never the trail byte of a pair.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.remove_suffix(1);
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices)
    if (equalsNoCase(base, device)) return true;
  return base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
         (equalsNoCase(base.substr(0, 3), "COM") || equalsNoCase(base.substr(0, 3), "LPT"));
}

// Creates the components that a separator follows: "C:\a\b\" makes both folders, "C:\a\b" makes
// only "C:\a". A path without a root is refused, and folders made before a failure stay.
bool makeFolders(std::string_view path) {
  size_t root = folderRootLength(path);
  if (root == 0) return false;
  for (size_t end = nextSeparator(path, root, kHostPaths); end != std::string_view::npos;
       end = nextSeparator(path, end + 1, kHostPaths)) {
    std::string_view folder = path.substr(0, end);
    if (folder.size() <= root || isSeparator(folder.back(), kHostPaths)) continue;  // doubled "\"
    if (pathKindOf(folder) == PathKind::Folder) continue;
    if (!createFolder(folder)) return false;
  }
  return true;
}

namespace {

// A folder link goes as a folder on Windows, as a file on the host.
bool removeLink(const std::string& path) { return removeFolder(path) || removeFile(path); }

}  // namespace

bool treeOperation(std::string_view folder, std::string_view target, TreeKind kind) {
  std::string top = withoutTrailingSeparators(folder);
  std::string destination = withoutTrailingSeparators(target);
  if (top.empty()) return false;
  // A link or junction as the starting folder is handled as one below it: the link itself goes
  // or moves, and what it points to, maybe far outside the folder named, stays untouched.
  const uint32_t topAttributes = fileAttributes(top);
  if (topAttributes != kAttrInvalid && (topAttributes & kAttrReparsePoint)) {
    if (kind == TreeKind::Delete) return removeLink(top);
    if (kind == TreeKind::Move) return destination.empty() ? false : static_cast<bool>(moveFile(top, destination));
    return false;
  }
  bool ok = true;
  if (kind != TreeKind::Delete) {
    if (destination.empty() || isWithin(destination, top)) return false;
    if (!ensureFolder(destination)) return false;
  } else {
    setFileAttributes(top, kAttrNormal);  // a read-only folder could not be emptied natively
  }

  std::vector<TreeFrame> stack;
  stack.push_back({top, destination, entriesOf(top, ok), 0});
  while (!stack.empty()) {
    TreeFrame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      if (kind != TreeKind::Copy && !removeFolder(frame.from)) ok = false;
      stack.pop_back();
      continue;
    }
    const FolderEntry& entry = frame.entries[frame.next++];
    std::string from = joined(frame.from, entry.name);
    std::string to = kind == TreeKind::Delete ? std::string() : joined(frame.to, entry.name);
    if (from.size() > kMaxTreePath || to.size() > kMaxTreePath) {
      ok = false;
      continue;
    }
    if (entry.isFolder && (entry.attributes & kAttrReparsePoint)) {
      // The link itself goes; what it points to stays untouched.
      if (kind == TreeKind::Delete) ok = removeLink(from) && ok;
      else if (kind == TreeKind::Move) ok = moveFile(from, to) && ok;
      else ok = false;
      continue;
    }
    if (entry.isFolder) {
      if (kind == TreeKind::Delete) {
        setFileAttributes(from, kAttrNormal);
      } else if (!ensureFolder(to)) {
        ok = false;
        continue;
      }
      std::vector<FolderEntry> children = entriesOf(from, ok);
      stack.push_back({std::move(from), std::move(to), std::move(children), 0});  // frame is stale now
      continue;
    }
    const FsResult done = kind == TreeKind::Copy ? copyOver(from, to) : kind == TreeKind::Move ? moveOver(from, to) : deleteFile(from);
    ok = done && ok;
  }
  return ok;
}

bool findInTree(std::string_view folder, std::string_view name, char* out, size_t size) {
  if (size > 0) out[0] = 0;
  std::string top = withoutTrailingSeparators(folder);
  if (top.empty() || size == 0) return false;
  bool ok = true;  // listing failures only make the search smaller
  std::vector<TreeFrame> stack;
  // Lists a folder and checks its files before its subfolders are entered, so a match in a folder
  // wins over one below it. Returns true on a match, else pushes the folder so that its subfolders
  // are visited.
  auto enter = [&](std::string path) {
    std::vector<FolderEntry> entries = entriesOf(path, ok);
    for (const FolderEntry& e : entries) {
      if (e.isFolder || !equalsNoCase(e.name, name)) continue;
      std::string found = joined(path, e.name);
      // A path that does not fit with its NUL is passed over, not cut, and the search goes on.
      if (found.size() < size) {
        copyText(out, size, found);
        return true;
      }
    }
    stack.push_back({std::move(path), std::string(), std::move(entries), 0});
    return false;
  };
  if (enter(top)) return true;
  while (!stack.empty()) {
    TreeFrame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      stack.pop_back();
      continue;
    }
    const FolderEntry& entry = frame.entries[frame.next++];
    if (!entry.isFolder || (entry.attributes & kAttrReparsePoint)) continue;
    std::string path = joined(frame.from, entry.name);
    if (path.size() > kMaxTreePath) continue;
    if (enter(std::move(path))) return true;  // frame is stale after enter
  }
  return false;
}

AppendResult appendFile(std::string_view target, std::string_view source) {
  // The source is opened first, so an unreadable one leaves the target untouched.
  File in;
  if (!in.open(source, File::Mode::Read)) return AppendResult::SourceUnreadable;
  File out;
  if (!out.open(target, File::Mode::Append)) return AppendResult::TargetNotCreatable;
  std::unique_ptr<char[]> piece(new (std::nothrow) char[kAppendPiece]);
  AppendResult result = AppendResult::Done;
  if (!piece) result = AppendResult::ReadError;
  while (result == AppendResult::Done) {
    long got = in.read(piece.get(), kAppendPiece);
    if (got < 0) result = AppendResult::ReadError;
    if (got <= 0) break;
    long put = out.write(piece.get(), static_cast<size_t>(got));
    if (put < 0) result = AppendResult::WriteError;
    else if (put != got) result = AppendResult::ShortWrite;
  }
  // An earlier error is kept over a failing close. The file is closed before removeFile, and a
  // result other than Done deletes the target, with whatever it held before the call.
  if (!out.close() && result == AppendResult::Done) result = AppendResult::WriteError;
  if (result != AppendResult::Done) removeFile(target);
  return result;
}

long writeLine(File& file, std::string_view text, int breaks) {
  std::string line(text);
  for (int i = 0; i < breaks; ++i) line += "\r\n";
  if (line.empty()) return 0;
  long put = file.write(line.data(), line.size());
  return put < 0 ? 0 : put;
}

namespace {
struct AttributeLetter {
  char letter;
  uint32_t bit;
};
constexpr AttributeLetter kAttributeLetters[] = {
    {'A', kAttrArchive}, {'D', kAttrFolder}, {'H', kAttrHidden}, {'R', kAttrReadOnly}, {'S', kAttrSystem},
};
}  // namespace

// Letters come in table order: read-only plus hidden gives "HR"; none of the five bits gives "N".
std::string attributeLetters(uint32_t attributes) {
  std::string letters;
  for (const AttributeLetter& a : kAttributeLetters)
    if (attributes & a.bit) letters += a.letter;
  if (letters.empty()) letters += 'N';
  return letters;
}

uint32_t parseAttributeLetters(std::string_view letters) {
  uint32_t bits = 0;
  bool normal = false;
  for (size_t i = 0; i < letters.size(); ++i) {
    char c = letters[i];
    if (isLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == 'N' || c == 'n') normal = true;
    for (const AttributeLetter& a : kAttributeLetters)
      if (c == a.letter || c == a.letter + ('a' - 'A')) bits |= a.bit;
  }
  // "N" counts only when no other known letter is there: "RN" gives read-only, "N" gives normal,
  // and empty text gives 0.
  return (bits == 0 && normal) ? kAttrNormal : bits;
}

}  // namespace sx
