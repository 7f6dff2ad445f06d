// A whole search: the group's locations, then the backup-CD catalogues, then the remote lists.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "catalog/locations.h"
#include "catalog/search.h"
#include "catalog/search_internal.h"
#include "core/cp949.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/strings.h"

namespace sx {

namespace {

constexpr size_t kMessageLimit = 1024;

// The strict size comparison refuses a name that is nothing but the extension, so a file called
// ".cdl" is not listed and a title cut from a listed name is never empty.
bool endsWithNoCase(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && equalsNoCase(name.substr(name.size() - ext.size()), ext);
}

// The catalogue files of one extension in the list folder, in name order (ASCII case ignored).
std::vector<std::string> catalogueFiles(const std::string& folder, std::string_view ext) {
  std::vector<std::string> names;
  // An empty folder is listed as ".", which agrees with runSearch: there the empty prefix leaves
  // the bare name, a path relative to the current directory.
  listFolder(folder.empty() ? std::string(".") : folder, [&](const FolderEntry& e) {
    if (!e.isFolder && endsWithNoCase(e.name, ext)) names.push_back(e.name);
    return true;
  });
  // Sorting makes the search order independent of the order in which the folder is listed; names
  // that differ only in ASCII case compare equal and may come out either way round.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
  return names;
}

}  // namespace

void SearchSink::yieldProcessor() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// A network folder is labelled with its server name alone, so "\\music\rock" gives "[music] ". Any
// other folder gets "[HDD] " and its volume label, or "<Unusable>" when the callback is unset or
// returns nothing.
std::string diskLocationLabel(std::string_view folder,
                              const std::function<std::string(std::string_view)>& volumeLabel) {
  if (folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\') {
    std::string_view rest = folder.substr(2);
    size_t end = 0;
    while (end < rest.size() && rest[end] != '\\') end += charLength(rest, end);
    std::string label = "[";
    label.append(rest.substr(0, std::min(end, rest.size()))).append("] ");
    return label;
  }
  std::string volume = volumeLabel ? volumeLabel(folder) : std::string();
  std::string label = "[HDD] ";
  label.append(volume.empty() ? std::string_view("<Unusable>") : std::string_view(volume));
  return label;
}

// Having nowhere to search is reported before a bad query, and both return before any list is
// opened. After that a missing list only leaves a message, and the remaining lists are still
// scanned.
SearchOutcome runSearch(const SearchRequest& request, SearchSink& sink, const std::atomic<bool>& stop) {
  SearchOutcome outcome;
  std::vector<std::string> locations = splitLocations(request.locations);
  bool remotes = request.remoteServers && !request.remotes.empty();
  if (locations.empty() && !request.backupCds && !remotes) {
    outcome.message = kMsgNoLocation;
    return outcome;
  }
  Query query;
  const char* error = nullptr;
  int focus = 0;
  if (!buildQuery(request.form, request.method, &query, &error, &focus)) {
    outcome.message = error ? error : "";
    outcome.focus = focus;
    return outcome;
  }

  // The lists in search order, then one scan over them all.
  std::vector<ListScan> lists;
  // The first message wins: later problems, and the closing "nothing found", do not replace it.
  auto pend = [&](std::string text) {
    if (outcome.message.empty()) outcome.message = std::move(text);
  };

  for (const std::string& location : locations) {
    ListLocation l;
    if (!locationListFile(location, request.listFolder, &l)) continue;
    if (pathKindOf(l.listPath) != PathKind::File) {
      pend(formatString(kMessageLimit, kMsgNeedsRefresh, l.folder, l.filter));
      continue;
    }
    // The reference holds only until the next emplace_back, which may move the vector's elements,
    // so each scan is filled in completely within its own pass.
    ListScan& scan = lists.emplace_back();
    scan.path = l.listPath;
    scan.kind = static_cast<int>(l.folder.size());
    scan.folder = l.upperFolder;
    scan.label = diskLocationLabel(l.folder, request.volumeLabel);
  }

  if (request.backupCds) {
    for (std::string_view ext : {std::string_view(".cdl"), std::string_view(".cds")}) {
      for (const std::string& name : catalogueFiles(request.listFolder, ext)) {
        if (isDeviceName(name)) {  // opened, it would be the device, not a file
          pend(formatString(kMessageLimit, kMsgDeviceCatalogue, name));
          continue;
        }
        std::string title = name.substr(0, name.size() - ext.size());
        ListScan& scan = lists.emplace_back();
        // The two are joined without a separator, so a listFolder that isn't empty must already
        // end in one.
        scan.path = request.listFolder + name;
        scan.kind = kKindBackupCd;
        // A merged catalogue's label gets each CD's title from its section lines.
        if (ext == ".cdl") scan.label.append("[백업CD] ").append(title);
        else scan.label.append("[").append(title).append("] ");
        // Taken once the label is complete, as it records the label's full length: "Rock.cds"
        // gives "[Rock] " and 7.
        scan.labelKeep = scan.label.size();
      }
    }
  }

  if (request.remoteServers) {
    for (const RemoteList& remote : request.remotes) {
      if (pathKindOf(remote.listPath) != PathKind::File) {
        pend(formatString(kMessageLimit, kMsgNoRemoteList, remote.serverName));
        continue;
      }
      ListScan& scan = lists.emplace_back();
      scan.path = remote.listPath;
      scan.kind = kKindRemote;  // whatever the list holds
      scan.label = formatString(kMessageLimit, "[원격서버] %s", remote.serverName);
      scan.labelKeep = scan.label.size();
    }
  }

  outcome.stopped = !scanLists(lists, query, request.rowCap, outcome.counts, sink, stop, ScanTuning(), true);

  // Stopping also drops messages gathered while the lists were collected, such as one about a
  // missing list.
  if (outcome.stopped) {
    outcome.message.clear();  // a stopped search says nothing
    outcome.focus = 0;
  } else if (outcome.counts.found == 0) {
    pend(kMsgNothingFound);
  }
  return outcome;
}

}  // namespace sx
