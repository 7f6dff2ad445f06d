/*
 * Turns result rows into something that can be opened, played or copied: a stored path, an http
 * address or the path of a play list file. rowTarget makes the choice from the row's kind and the
 * mode bits; selectionPlayListBytes calls it for each row of a fitting media type and
 * writeSelectionPlayList puts the joined lines on disk. Server lookup, disc prompts and share
 * connections come in through TargetServices, and DiscState carries the disc answers from row to
 * row. The remaining functions work on plain values: the open action, copy destinations, row
 * positions after deletions and the tag view's text.
 */
#include "catalog/result_targets.h"

#include <algorithm>
#include <cstring>

#include "core/codings.h"
#include "core/cp949.h"
#include "core/file_extension.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "core/strings.h"

namespace sx {

namespace {

constexpr size_t kTagViewLimit = 50000;

bool hasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The extension of a name or address before any "?": a query is no part of it.
std::string_view extensionBeforeQuery(std::string_view name) {
  // Without a "?" find() gives npos, and min() turns that into the whole length. "song.mp3?User=x"
  // is cut to "song.mp3" first.
  return extensionOf(name.substr(0, std::min(name.find('?'), name.size())));
}

bool writeWhole(const std::string& path, std::string_view bytes) {
  if (!makeFolders(path)) return false;
  File file;
  // The result of close() counts too, so an error that shows up only on closing is still reported
  // as a failed write.
  return file.open(path, File::Mode::Write) && file.writeAll(bytes) && file.close();
}

// The row's column when it is not empty, else the fallback column.
const std::string& eitherColumn(const ResultRow& row, int preferred, int fallback) {
  // Returns a reference into the row, which must therefore outlive the result.
  return row[preferred].empty() ? row[fallback] : row[preferred];
}

}  // namespace

// A kind cell that yields no number makes the row one to skip.
int rowKind(const ResultRow& row) { return parseLeadingInt(row[kColumnKind]).value_or(kKindSkip); }

// Nothing is put between the two, so the folder cell has to end with its separator.
std::string storedPath(const ResultRow& row) { return row[kColumnFolder] + row[kColumnName]; }

std::string serverNameOf(const ResultRow& row) {
  const std::string& label = row[kColumnLabel];
  // The name is what follows the first "] ": "[A] Home" gives "Home". A label without that mark
  // gives an empty name.
  const size_t end = label.find("] ");
  return end == std::string::npos ? std::string{} : label.substr(end + 2);
}

std::string remoteAddress(std::string_view serverAddress, std::string_view path, std::string_view user) {
  std::string slashed(path);
  // Moves by whole characters, so that a byte inside a two-byte character is not mistaken for a
  // backslash. This must happen before the encoding, which works on the finished path.
  for (size_t i = 0; i < slashed.size(); i += charLength(slashed, i))
    if (slashed[i] == '\\') slashed[i] = '/';
  std::string out = "http://";
  out += serverAddress;
  out += '/';
  out += urlEncode(slashed, false);
  if (!user.empty()) {
    out += "?User=";
    out += urlEncode(user, false);
  }
  return out;
}

// Each part multiplies what came before by 60: "3:25" gives 3 * 60 + 25 = 205, and "1:02:03" gives
// 3723. Empty text, a part above 1000000 or a character that does not belong gives -1.
int playSeconds(std::string_view time) {
  if (time.empty()) return -1;
  long seconds = 0;
  size_t i = 0;
  while (i < time.size()) {
    if (time[i] < '0' || time[i] > '9') return -1;
    long part = 0;
    while (i < time.size() && time[i] >= '0' && time[i] <= '9') {
      part = part * 10 + (time[i] - '0');
      if (part > 1000000) return -1;
      ++i;
    }
    seconds = seconds * 60 + part;
    if (seconds > 0x7FFFFFFFL / 60) return -1;
    if (i < time.size() && time[i++] != ':') return -1;
    // A colon at the very end, as in "3:", is refused; the loop would otherwise end here and
    // accept it.
    if (i == time.size() && time.back() == ':') return -1;
  }
  return static_cast<int>(seconds);
}

std::string displayName(const ResultRow& row) {
  // Version-2 values go first and the main columns fill in. If both artist and title are missing
  // the file name is used; if just one is, a placeholder stands in for it.
  const std::string& artist = eitherColumn(row, kColumnArtist2, kColumnArtist);
  const std::string& title = eitherColumn(row, kColumnTitle2, kColumnTitle);
  if (artist.empty() && title.empty()) {
    const std::string& name = row[kColumnName];
    const std::string_view ext = extensionBeforeQuery(name);
    // The extra 1 takes off the dot: "song.mp3" keeps 8 - 3 - 1 = 4 characters. A name without a
    // dot is returned whole, as it would otherwise lose its last character.
    return ext.empty() && name.find('.') == std::string::npos ? name : name.substr(0, name.size() - ext.size() - 1);
  }
  return (artist.empty() ? std::string("아티스트모름") : artist) + " - " + (title.empty() ? std::string("제목모름") : title);
}

std::string itemPlayListName(std::string_view address, bool realMedia) {
  char name[16];
  // The name depends only on the address and the type, so the same address leads to the same file
  // again. Eight hex digits and the extension make 12 characters, which fit the buffer with the
  // terminator.
  formatText(name, realMedia ? "%08X.RAM" : "%08X.M3U", crc32(address.data(), address.size(), 0xFFFFFFFFu));
  return name;
}

std::string itemPlayListBytes(const ResultRow& row, std::string_view serverName, std::string_view address,
                              bool realMedia) {
  // A RAM list is just the address, without header or title.
  if (realMedia) return std::string(address);
  char head[64];
  // A play time that cannot be read goes out as -1, the usual mark in M3U lists for an unknown
  // length.
  formatText(head, "#EXTM3U\r\n#EXTINF:%d,", playSeconds(row[kColumnPlayTime]));
  std::string out = head;
  out += '[';
  out += serverName;
  out += "] ";
  out += displayName(row);
  out += "\r\n";
  out += address;
  return out;
}

int rowTarget(const ResultRow& row, std::string& out, DiscState* disc, int mode, const TargetServices& services) {
  // Set before any test, so out holds the stored path even when the row is skipped; callers have
  // to look at the returned kind first.
  out = storedPath(row);
  const int kind = rowKind(row);
  if (kind == kKindSkip) return kind;  // the "no more rows" notice at the end of a long list
  if (kind == kKindRemote) {
    const std::string server = serverNameOf(row);
    const std::optional<RemoteServerEntry> entry =
        services.findServer ? services.findServer(server) : std::optional<RemoteServerEntry>{};
    if (!entry) return kKindSkip;
    // An item play list carries the user name in its address without kTargetWithUser; a plain
    // address does so only with that bit.
    const bool withUser = (mode & (kTargetItemPlayList | kTargetWithUser)) != 0;
    const std::string address = remoteAddress(entry->address, out, withUser ? std::string_view(entry->user) : "");
    if (!(mode & kTargetItemPlayList)) {
      out = address;
      return kind;
    }
    // out is still the stored path here, so the type comes from the row's file and not from the
    // address.
    const bool realMedia = mediaKindOf(out) == MediaKind::RealMedia;
    const std::string file = services.playListFolder + itemPlayListName(address, realMedia);
    // If the list cannot be written the row is skipped, since there would be no file to hand out.
    if (!writeWhole(file, itemPlayListBytes(row, server, address, realMedia))) return kKindSkip;
    out = file;
    return kind;
  }
  // Without kTargetPrepare a local row ends here: no disc is asked for and no share is connected.
  if (!(mode & kTargetPrepare)) return kind;
  if (kind == kKindBackupCd && hasDriveLetter(out)) {
    if (!disc) return kKindSkip;
    const char drive = upperAscii(out[0]);
    // Answers are kept by upper-case letter, so "d:" and "D:" share one question. A refusal is
    // kept as well, and later rows of that drive are skipped without asking again while the same
    // DiscState is passed. Without an askDisc service the answer is no.
    auto known = disc->answers.find(drive);
    if (known == disc->answers.end())
      known = disc->answers.emplace(drive, services.askDisc ? services.askDisc(drive) : false).first;
    if (!known->second) return kKindSkip;
  }
  if (out.size() >= 2 && out[0] == '\\' && out[1] == '\\' && services.connectShare) services.connectShare(out);
  return kind;
}

MediaKind mediaKindOf(std::string_view target) {
  const std::string_view ext = extensionBeforeQuery(target);
  if (equalsNoCase(ext, "mp3")) return MediaKind::Mp3;
  if (equalsNoCase(ext, "rm")) return MediaKind::RealMedia;
  return MediaKind::Other;
}

std::string selectionPlayListBytes(const std::vector<ResultRow>& rows, bool localOnly, bool realMedia,
                                   DiscState* disc, const TargetServices& services) {
  std::string out;
  for (const ResultRow& row : rows) {
    const MediaKind media = mediaKindOf(row[kColumnName]);
    // MP3 rows go into either kind of list; RealMedia rows only when realMedia is set.
    if (media != MediaKind::Mp3 && !(realMedia && media == MediaKind::RealMedia)) continue;
    if (localOnly && rowKind(row) < 0) continue;
    std::string target;
    // A RealMedia list takes remote addresses directly. Otherwise each remote row gets a play list
    // file of its own, and the path of that file becomes the line here.
    const int mode = realMedia ? kTargetPrepare : kTargetPrepare | kTargetItemPlayList;
    // A row that cannot be resolved drops out alone; the rest of the list is still built.
    if (rowTarget(row, target, disc, mode, services) == kKindSkip) continue;
    out += target;
    out += "\r\n";
  }
  return out;
}

std::string writeSelectionPlayList(const std::vector<ResultRow>& rows, bool localOnly, bool realMedia,
                                   DiscState* disc, const TargetServices& services) {
  const std::string bytes = selectionPlayListBytes(rows, localOnly, realMedia, disc, services);
  // With no usable row no file is written. The empty result therefore stands for nothing to play
  // as well as for a failed write.
  if (bytes.empty()) return {};
  const std::string path = services.playListFolder + (realMedia ? "SONARIX.RAM" : "SONARIX.M3U");
  return writeWhole(path, bytes) ? path : std::string{};
}

bool remoteOpenAllowed(std::string_view name) {
  static constexpr const char* kAllowed[] = {"mp3", "mp2", "wav", "wma", "ogg", "mid", "midi", "asf", "wmv", "avi",
                                             "mpg", "mpeg", "rm",  "ra",  "txt", "pdf"};
  const std::string_view ext = extensionBeforeQuery(name);
  for (const char* allowed : kAllowed)
    if (equalsNoCase(ext, allowed)) return true;
  return false;
}

OpenAction openActionFor(std::string_view target, int kind) {
  // The media type is decided before the kind, so MP3 and RealMedia get their own action whether
  // the row is local or remote.
  switch (mediaKindOf(target)) {
    case MediaKind::RealMedia:
      return OpenAction::RealMediaList;
    case MediaKind::Mp3:
      return OpenAction::Mp3;
    case MediaKind::Other:
      break;
  }
  if (kind != kKindRemote) return OpenAction::OpenLocal;
  // A remote "a.txt" is on the list and is fetched to be opened; an extension outside it, or none,
  // leads to saving.
  return remoteOpenAllowed(target) ? OpenAction::FetchRemote : OpenAction::SaveRemote;
}

std::string joinTargets(const std::vector<std::string>& targets) {
  std::string out;
  for (const std::string& t : targets) {
    out += t;
    out += "\r\n";
  }
  return out;
}

std::string folderWithBackslash(std::string_view folder) {
  std::string out(folder);
  // An empty folder stays empty; a backslash added to it would point at the root of the drive.
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

// Keeps the file name and up to levels folders above it. "D:\Music\Pop\a.mp3" splits into D,
// Music, Pop and a.mp3; with target "E:\Copy" and levels 1 the last two are kept, giving
// "E:\Copy\Pop\a.mp3". A large value keeps all four, and the drive letter becomes a folder:
// "E:\Copy\D\Music\Pop\a.mp3". Zero or less keeps just the name.
std::string copyDestination(std::string_view target, std::string_view path, int levels) {
  std::string_view rest = path;
  std::string drive;
  if (rest.size() >= 2 && rest[0] == '\\' && rest[1] == '\\') {
    // Only the leading backslashes go, so the server's name becomes the first part.
    rest.remove_prefix(2);
  } else if (hasDriveLetter(rest)) {
    drive = rest.substr(0, 1);
    rest.remove_prefix(2);
  }
  // The parts, split at "\" (trail bytes of two-byte characters stepped over).
  std::vector<std::string> parts;
  // Starting with the drive letter makes the first backslash close it as a part of its own.
  std::string part = drive;
  for (size_t i = 0; i < rest.size();) {
    const size_t n = charLength(rest, i);
    if (n == 1 && rest[i] == '\\') {
      // Empty parts, from a leading or doubled backslash, are dropped.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.append(rest.substr(i, n));
    }
    i += n;
  }
  if (!part.empty()) parts.push_back(part);
  const size_t keep = levels < 0 ? 1 : std::min(parts.size(), static_cast<size_t>(levels) + 1);
  std::string out = folderWithBackslash(target);
  for (size_t i = parts.size() - keep; i < parts.size(); ++i) {
    out += parts[i];
    if (i + 1 < parts.size()) out += '\\';
  }
  return out;
}

// Takes an index from before the first deletion and gives the row's present place. With 2 and 5
// removed, row 7 now stands at 7 - 2 = 5 and row 3 at 2. The order of removal does not matter, but
// each row must be recorded once, by its original index.
int DeletionTracker::currentIndex(int original) const {
  int before = 0;
  for (int r : removed_)
    if (r < original) ++before;
  return original - before;
}

void DeletionTracker::removed(int original) { removed_.push_back(original); }

int DeletionTracker::rowToSelect(int rowsLeft) const {
  if (removed_.empty() || rowsLeft <= 0) return -1;
  // The place of the last deleted row once every deletion is done.
  const int last = removed_.back();
  // With 2 and 5 removed in that order the place is 5 - 1 = 4, where the former row 6 now stands.
  // If the last row was deleted, the limit below moves the selection to the new last one.
  const int place = currentIndex(last);
  return std::min(place, rowsLeft - 1);
}

std::string tagViewText(std::string_view cell) {
  // The limit applies to the source; line breaks that grow from one mark to CR LF do not count
  // against it.
  cell = cell.substr(0, boundaryLength(cell, kTagViewLimit));
  std::string out;
  out.reserve(cell.size());
  for (size_t i = 0; i < cell.size();) {
    const size_t n = charLength(cell, i);
    // Looks for the two characters backslash and n as they stand in the cell, not for a real line
    // feed. A backslash at the very end has no partner and is copied as it is.
    if (n == 1 && cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
      out += "\r\n";
      i += 2;
      continue;
    }
    out.append(cell.substr(i, n));
    i += n;
  }
  return out;
}

const std::array<int, 24> kTagViewControls = {121, 122, 123, 100, 101, 102, 103, 104, 105, 106, 119, 120,
                                              107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118};

std::string insertDiscText(char drive) {
  char text[64];
  // kInsertDiscFormat gets the drive letter as its only argument, so it must hold one matching
  // character field.
  formatText(text, kInsertDiscFormat, drive);
  return text;
}

}  // namespace sx
