// What the user does with result rows, without windows: a row's target (a local path, a path on
// a disc to insert, or an address on another computer's server), the play lists handed to the
// player, display names, copy targets, the bookkeeping of a delete and the tag view's texts.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/search.h"

namespace sx {

// A result row: the texts of the result list's 25 columns.
using ResultRow = std::array<std::string, kResultColumns>;
constexpr int kColumnLabel = 0, kColumnFolder = 1, kColumnName = 2, kColumnTitle = 4, kColumnArtist = 5,
              kColumnAlbum = 6, kColumnComment = 9, kColumnPlayTime = 11, kColumnTitle2 = 13, kColumnArtist2 = 14,
              kColumnAlbum2 = 15, kColumnComment2 = 18, kColumnKind = 24;

// rowTarget's answer for a row to pass over (column 24 holds the kinds of catalog/search.h).
constexpr int kKindSkip = -9;

// rowTarget's mode bits.
constexpr int kTargetItemPlayList = 1;  // remote row: write its own play list, give that file
constexpr int kTargetPrepare = 2;       // ask for the disc of a CD row, connect network shares
constexpr int kTargetWithUser = 4;      // remote addresses carry "?User=" (so does mode 1)

// A server of another instance as the remote client knows it once logged in.
struct RemoteServerEntry {
  std::string address;  // host or "host:port"
  std::string user;     // the login's user name
};

// The operating system's parts of rowTarget.
struct TargetServices {
  // The logged-in server of that name; null or nothing: there is none.
  std::function<std::optional<RemoteServerEntry>(std::string_view name)> findServer;
  // "Insert the disc for this drive": true for OK.
  std::function<bool(char drive)> askDisc;
  // Connects the share of a network path; the result does not stop the row.
  std::function<bool(std::string_view path)> connectShare;
  // Where play lists are written ("...\SONARIX\", with the "\"); created when missing.
  std::string playListFolder;
};

// The disc questions of one command: the answer per drive letter (upper case).
struct DiscState {
  std::map<char, bool> answers;
};

// Column 24; kKindSkip for a row without one (the last row of a cut-off list only says so).
int rowKind(const ResultRow& row);
// Folder + file name as catalogued.
std::string storedPath(const ResultRow& row);
// Column 0 after "] " (a remote row's server name).
std::string serverNameOf(const ResultRow& row);

// "http://" + address + "/" + the path with "\" as "/", percent-encoded (bytes of 128 and more
// stay), then "?User=" + the encoded user when user is not empty.
std::string remoteAddress(std::string_view serverAddress, std::string_view path, std::string_view user);

// "m:ss" or "h:mm:ss" in seconds; -1 for an empty or unreadable time.
int playSeconds(std::string_view time);

// "artist - title" from the version 2 columns, else version 1, with "아티스트모름" / "제목모름" for
// a missing one; both missing: the file name without its extension.
std::string displayName(const ResultRow& row);

// The remote item's own play list: its file name ("%08X.M3U" / "%08X.RAM" by the address's
// CRC-32) and its bytes.
std::string itemPlayListName(std::string_view address, bool realMedia);
std::string itemPlayListBytes(const ResultRow& row, std::string_view serverName, std::string_view address,
                              bool realMedia);

// Writes the row's target into out and returns its kind, or kKindSkip when the row is to be left
// out (no such server, a disc question cancelled or no disc state to ask with, a play list that
// could not be written).
int rowTarget(const ResultRow& row, std::string& out, DiscState* disc, int mode, const TargetServices& services);

// The file types a target stands for, by the extension of its name (before any "?").
enum class MediaKind { Mp3, RealMedia, Other };
MediaKind mediaKindOf(std::string_view target);

// SONARIX.M3U (or SONARIX.RAM with realMedia) of the rows: every MP3 row (with realMedia also
// RM rows) by rowTarget mode 3 (mode 2 for the RAM list), one target a line with CR LF; with
// localOnly rows of kinds below 0 are left out. The lines; none when no row was taken.
std::string selectionPlayListBytes(const std::vector<ResultRow>& rows, bool localOnly, bool realMedia,
                                   DiscState* disc, const TargetServices& services);
// Writes it into services.playListFolder; the file's path, or empty when no row was written or
// the file could not be written.
std::string writeSelectionPlayList(const std::vector<ResultRow>& rows, bool localOnly, bool realMedia,
                                   DiscState* disc, const TargetServices& services);

// What the play and view commands do with the first selected row.
enum class OpenAction {
  RealMediaList,  // write SONARIX.RAM of the selection and open it
  Mp3,            // play: hand SONARIX.M3U to the player; view: the tag view
  OpenLocal,      // open the file (play) or show it in the text editor (view)
  FetchRemote,    // another computer's file of an allowed type: fetch it first, then as OpenLocal
  SaveRemote,     // another computer's file of another type: never opened, only saved
};
OpenAction openActionFor(std::string_view target, int kind);
// The types of another computer's files that may be opened once fetched (media, text, documents).
bool remoteOpenAllowed(std::string_view name);

// Command 60's text: each target followed by CR LF.
std::string joinTargets(const std::vector<std::string>& targets);
// Command 61's text: the row's folder with a trailing "\".
std::string folderWithBackslash(std::string_view folder);

// Where a copy of path goes below target (a folder, "\" added when missing): the path without a
// leading "\\" or the ":" after its drive letter keeps its last levels + 1 parts. The full
// destination path of the file.
std::string copyDestination(std::string_view target, std::string_view path, int levels);

// Rows deleted one by one from a list, named by their indices before the delete began.
class DeletionTracker {
 public:
  // Where the row originally at index stands now.
  int currentIndex(int original) const;
  void removed(int original);
  int removedCount() const { return static_cast<int>(removed_.size()); }
  // The row to select afterwards: the one that now stands where the last deleted row was (the
  // last row when that place is past the end); -1 when nothing was deleted or no row is left.
  int rowToSelect(int rowsLeft) const;

 private:
  std::vector<int> removed_;
};

// The tag view's text of a cell: at most 50 000 bytes, the two characters "\n" as CR LF.
std::string tagViewText(std::string_view cell);
// The tag view's control for each of the columns 0 to 23.
extern const std::array<int, 24> kTagViewControls;

// The texts of the actions.
constexpr const char* kInsertDiscFormat = "%c:에 CD나 메모리카드를 넣으세요";
std::string insertDiscText(char drive);

}  // namespace sx
