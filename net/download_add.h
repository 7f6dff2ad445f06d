// Adding a download to the program's list: the same URL is found again, a given target starts
// at once, a queued one gets its place below the download folder and waits for the scheduler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/download_manager.h"

namespace sx {

// The question when a queued download's file is there already ("'%s'\n" with the path first).
inline constexpr char kSameNameQuestion[] = "'%s'\n같은 이름의 파일이 있습니다. 다시 받으시겠습니까?";
// The refusal of a URL no file name can be made from.
inline constexpr char kNoTargetText[] = "'%s'\n주소에서 받을 파일 이름을 만들 수 없어 받지 않습니다";

enum class AddAnswer { Yes, No, Cancel };
using AskSameName = std::function<AddAnswer(const std::string& question)>;

// Where queued downloads go: DefDownloadPath, CopySubDirLevel and ContinueDownloadFg.
struct QueuedPlace {
  std::string folder;
  int levels = 1;
  bool resumable = true;
};

struct AddOutcome {
  enum class Kind {
    Added,      // a new item (one with its own target already runs)
    Found,      // the item of that URL, restarted when it was paused or failed
    Kept,       // the file is there and the user keeps it: nothing added
    Cancelled,  // the user cancelled: nothing added, the caller stops
    Refused,    // no usable target from the URL (kNoTargetText): nothing added
  };
  Kind kind = Kind::Refused;
  std::shared_ptr<DownloadItem> item;
  // The 1 of the list's own interface: everything but the user's cancel.
  bool goesOn() const { return kind != Kind::Cancelled; }
};

// target empty: a queued download of host, placed below place.folder. skipCompleted: a complete
// item of the URL does not count, so the file is fetched again.
AddOutcome addDownload(DownloadManager& manager, std::string_view host, std::string_view url, std::string_view target,
                       bool skipCompleted, const QueuedPlace& place, const AskSameName& ask);

}  // namespace sx
