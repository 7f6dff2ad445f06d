#include "httpfs/playlists.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "catalog/html_list.h"
#include "core/codings.h"
#include "core/cp949.h"
#include "core/file_extension.h"
#include "core/fsys.h"
#include "core/html_escape.h"
#include "core/strings.h"
#include "core/wildcard.h"
#include "httpfs/response_header.h"
#include "media/id3.h"
#include "serving/served_path.h"

namespace sx {

namespace {

constexpr size_t kEntryRoom = 520;

// Replaces the extension, or adds one when there is none. A dot counts only after the last
// separator, so "a.b\song" becomes "a.b\song.mp3" and the folder name stays whole.
std::string withExtension(std::string_view path, std::string_view extension) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('\\');
  std::string out(path.substr(0, dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
                                      ? dot
                                      : path.size()));
  return out + "." + std::string(extension);
}

// A device name in the path ("COM1.mp3") would open the device and wait on it for good.
bool opens(std::string_view path) {
  if (hasDeviceComponent(path)) return false;
  File file;
  return file.open(path, File::Mode::Read).ok();
}

}  // namespace

std::string songTitleOf(const std::string& path) {
  Id3v1Fields v1;
  readId3v1(path, v1);
  char shown[kSongTextSize], artist[kSongTextSize], title[kSongTextSize], album[kSongTextSize];
  songDisplayName(path, shown, sizeof shown, artist, title, album, v1);
  // A play list holds one value per line; a line break inside a tag would otherwise split the
  // Title line.
  return oneLine(shown);
}

namespace {

// An address path: "\" as "/", every segment URL-encoded so that blanks, "#" and "&" in names
// survive the player's parsing; "/" stays.
std::string addressPath(std::string_view path, bool encodeHigh) {
  std::string out;
  size_t at = 0;
  // The loop also runs when at equals the size, so a separator at the end is kept: "a\" gives
  // "a/".
  while (at <= path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string_view::npos) end = path.size();
    // The test on at keeps a leading separator, where out is still empty after the first, empty
    // segment: "\a\b" gives "/a/b".
    if (!out.empty() || at > 0) out += '/';
    out += urlEncode(path.substr(at, end - at), encodeHigh);
    at = end + 1;
  }
  return out;
}

std::string head(int count) {
  return "[playlist]\r\nVersion=2\r\nNumberOfEntries=" + std::to_string(count) + "\r\n\r\n";
}

// The address must already be encoded and have no leading slash, since one is written after the
// host. Only the user name is encoded here. The title goes in unchanged and must be a single line.
std::string entry(int number, std::string_view host, std::string_view address, std::string_view user,
                  std::string_view title) {
  return "File" + std::to_string(number) + "=http://" + std::string(host) + "/" + std::string(address) +
         "?User=" + urlEncode(user, true) + "\r\nTitle" + std::to_string(number) + "=[PLS] " + std::string(title) +
         "\r\n";
}

std::vector<std::string> mp3Files(const std::string& folder) {
  std::vector<std::string> names;
  if (hasDeviceComponent(folder)) return names;
  listFolder(folder, [&names](const FolderEntry& found) {
    if (!found.isFolder && matchWildcard(found.name, "*.mp3") && !hasDeviceComponent(found.name))
      names.push_back(found.name);
    return true;
  });
  return names;
}

// Keeps the separator at the end, so a file name can be appended directly; empty when the path has
// none.
std::string folderOf(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Entries stop when fewer than 520 bytes of the buffer would be left; the head keeps the count.
std::string playlistOf(const std::string& folder, const std::vector<std::string>& names, std::string_view host,
                       std::string_view user, const std::function<std::string(const std::string&)>& addressOf) {
  std::string text = head(static_cast<int>(names.size()));
  int number = 0;
  for (const std::string& name : names) {
    // With a limit of 100000 a further entry is started only while the text holds at most 99480
    // bytes.
    if (text.size() + kEntryRoom > kPlaylistLimit) break;
    const std::string path = folder + name;
    text += entry(++number, host, addressOf(path), user, songTitleOf(path));
  }
  return text;
}

}  // namespace

std::optional<std::string> webPlaylist(const PlaylistPlaces& places, std::string_view path, bool webPlayForm) {
  const std::string file = withExtension(webPlayForm ? std::string(places.webPlayFolder) + std::string(path)
                                                     : std::string(path),
                                         "mp3");
  if (!opens(file)) return std::nullopt;
  std::string address;
  if (webPlayForm) {
    // Uses the requested path rather than the disk path, so the web-play folder's place on the
    // disk does not appear in the URL.
    address = "WEBPLAY\\" + withExtension(path, "mp3");
  } else {
    std::string_view below = file;
    // The length is compared first, as the prefix can match only if it fits. The hosting folder
    // ends with a separator, so "C:\Web\a\x.mp3" below "C:\Web\" becomes "HOSTING\a\x.mp3". A path
    // outside that folder is kept whole.
    if (below.size() >= places.webHostingFolder.size() &&
        equalsNoCase(below.substr(0, places.webHostingFolder.size()), places.webHostingFolder))
      below.remove_prefix(places.webHostingFolder.size());
    address = "HOSTING\\" + std::string(below);
  }
  return head(1) + entry(1, places.host, addressPath(address, false), "WebPlayer", songTitleOf(file));
}

std::optional<std::string> folderPlaylist(const PlaylistPlaces& places, std::string_view folder) {
  std::string base(folder);
  if (!base.empty() && base.back() != '\\') base += '\\';
  const std::vector<std::string> names = mp3Files(base);
  if (names.empty()) return std::nullopt;
  return playlistOf(base, names, places.host, "WebPlayer", [&places](const std::string& path) {
    std::string_view below = path;
    // Cuts by length alone, without comparing, so the folder must lie below the web hosting
    // folder. The minimum matters because removing more than the view holds is undefined.
    below.remove_prefix(std::min(below.size(), places.webHostingFolder.size()));
    return addressPath("HOSTING\\" + std::string(below), false);
  });
}

std::optional<std::string> listingPlaylist(std::string_view locations, std::string_view path, std::string_view host,
                                           std::string_view userId) {
  // A name the file system would take for something else (a device, a short alias) lists nothing.
  const std::optional<ServedLocation> mapped = resolveLocationPath(locations, path);
  if (!mapped || mapped->belowVerdict != PathVerdict::Ok) return std::nullopt;
  const std::string& real = mapped->mapped;
  const size_t slash = real.rfind('\\');
  const std::string_view name = slash == std::string::npos ? std::string_view(real) : std::string_view(real).substr(slash + 1);
  const auto absolute = [](const std::string& file) { return addressPath(file, false); };
  if (!equalsNoCase(name, "ALL.PLS")) {
    const std::string file = withExtension(real, "mp3");
    if (!opens(file)) return std::nullopt;
    return head(1) + entry(1, host, absolute(file), userId, songTitleOf(file));
  }
  const std::string folder = folderOf(real);
  std::vector<std::string> names;
  if (hasDeviceComponent(folder)) return std::nullopt;
  listFolder(folder, [&names](const FolderEntry& found) {
    const size_t dot = found.name.rfind('.');
    if (!found.isFolder && dot != std::string::npos && equalsNoCase(std::string_view(found.name).substr(dot + 1), "mp3") &&
        !hasDeviceComponent(found.name))
      names.push_back(found.name);
    return true;
  });
  if (names.empty()) return std::nullopt;
  return playlistOf(folder, names, host, userId, absolute);
}

bool isM3uPath(std::string_view path) { return equalsNoCase(extensionOf(path), "m3u"); }

std::string plsPathOf(std::string_view path) {
  if (!isM3uPath(path)) return std::string(path);
  std::string pls(path.substr(0, path.size() - 3));
  return pls + (path.substr(path.size() - 3) == "M3U" ? "PLS" : "pls");
}

std::string m3uOfPls(std::string_view pls) {
  std::vector<std::string> files, titles;
  for (size_t at = 0; at < pls.size();) {
    size_t end = pls.find("\r\n", at);
    if (end == std::string_view::npos) end = pls.size();
    const std::string_view line = pls.substr(at, end - at);
    at = end + 2;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    const bool file = key.starts_with("File"), title = key.starts_with("Title");
    if (!file && !title) continue;
    const size_t number = static_cast<size_t>(std::atoi(std::string(key.substr(file ? 4 : 5)).c_str()));
    if (number < 1 || number > 100000) continue;
    std::vector<std::string>& list = file ? files : titles;
    if (list.size() < number) list.resize(number);
    list[number - 1] = std::string(value);
  }
  std::string text = "#EXTM3U\r\n";
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].empty()) continue;
    text += "#EXTINF:-1," + (i < titles.size() ? titles[i] : std::string()) + "\r\n" + files[i] + "\r\n";
  }
  return text;
}

std::string asxReference(std::string_view host, std::string_view path) {
  // The extension is replaced while the separators are still backslashes, because withExtension
  // looks for those. "clips\x.asx" ends up as "clips/x.wmv". The file is not opened, so a
  // reference is returned even when it does not exist.
  std::string address = withExtension(path, "wmv");
  for (char& c : address)
    if (c == '\\') c = '/';
  return "<ASX version = \"3.0\">\r\n<Entry>\r\n<Ref href=\"http://" + escapeHtml(host) + "/WEBPLAY/" +
         escapeHtml(address) + "?User=WebPlayer\"/>\r\n</Entry>\r\n</ASX>\r\n";
}

}  // namespace sx
