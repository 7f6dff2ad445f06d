// The play lists the server hands to players (PLS), and the reference that sends Windows Media
// Player to a WMV file (ASX).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sx {

constexpr size_t kPlaylistLimit = 100000;  // the connection's buffer the lists are built in

struct PlaylistPlaces {
  std::string_view host;              // the request's Host value
  std::string_view webPlayFolder;     // ends with "\"
  std::string_view webHostingFolder;  // ends with "\"
};

// The one-entry list of a request for "x.pls": the MP3 file of the same name in the web-play
// folder (webPlayForm) or at the given path; nothing when that file cannot be opened.
std::optional<std::string> webPlaylist(const PlaylistPlaces& places, std::string_view path, bool webPlayForm);

// "ALL.PLS" of a folder below the web hosting folder: its MP3 files. Nothing when it has none.
std::optional<std::string> folderPlaylist(const PlaylistPlaces& places, std::string_view folder);

// The listing's "pls" and "ALL.PLS" links: path maps over the account group's locations; the
// entries name the files by their absolute paths, for the account's user id.
std::optional<std::string> listingPlaylist(std::string_view locations, std::string_view path,
                                           std::string_view host, std::string_view userId);

// The song name a player shows for an MP3 file: "artist - title" from its tags, else the file
// name without its extension; on one line.
std::string songTitleOf(const std::string& path);

// Players that do not read PLS take the same entries as M3U: "x.m3u" is asked for like "x.pls".
bool isM3uPath(std::string_view path);
// The PLS path of the same name ("a\ALL.M3U" gives "a\ALL.PLS"); other paths as they are.
std::string plsPathOf(std::string_view path);
// The entries of a PLS text as an M3U list, in their order, with their titles.
std::string m3uOfPls(std::string_view pls);
inline constexpr char kM3uType[] = "audio/x-mpegurl";

// The ASX reference of a request for "x.asx": "x.wmv" in the web-play folder.
std::string asxReference(std::string_view host, std::string_view path);

}  // namespace sx
