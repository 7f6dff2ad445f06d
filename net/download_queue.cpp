#include "net/download_queue.h"

#include <algorithm>

#include "core/codings.h"
#include "core/cp949.h"
#include "core/files.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "net/protocol_status.h"

namespace sx {

namespace {

constexpr int kStartCountdown = 3;  // scheduler passes between starts on one host
constexpr size_t kTargetLimit = 259;
constexpr const char* kListSection = "DownloadList";
constexpr size_t kSavedValueLimit = 2 * 520 + 32 + 278 + 16;

// Decides what schedule may pick without being asked. 401 and 404 are left alone, though
// claimRestart still accepts them when a restart is requested.
bool retryable(int status) { return status == kDownloadWaiting || (status >= 9 && status != 401 && status != 404); }

// A component a downloaded file may be given: no separator, drive, wildcard, quote or control
// byte, no device name, not only dots and blanks, and no trailing dot or blank.
bool fitsFileName(std::string_view name) {
  bool onlyDotsAndBlanks = true;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A two-byte character is skipped whole, so its second byte is not tested as punctuation. A
    // lead byte at the very end has no partner and is tested as a single byte.
    if (isLeadByte(c) && i + 1 < name.size()) {
      ++i;
      onlyDotsAndBlanks = false;
      continue;
    }
    if (c < 32 || std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
    if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
  }
  // The flag is still true for an empty name, which keeps back() from being called on one.
  if (onlyDotsAndBlanks || name.back() == '.' || name.back() == ' ') return false;
  return !isDeviceName(name);
}

std::string quotedWord(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The next word: quoted words may hold blanks; at moves past it.
std::string nextWord(std::string_view text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  std::string word;
  if (at < text.size() && text[at] == '"') {
    // A missing closing quote makes the word run to the end of the text. An empty pair of quotes
    // gives an empty word but still moves at, so the fields after it keep their places.
    const size_t end = text.find('"', at + 1);
    word = std::string(text.substr(at + 1, (end == std::string_view::npos ? text.size() : end) - at - 1));
    at = end == std::string_view::npos ? text.size() : end + 1;
    return word;
  }
  // npos is the largest size_t, so without a further blank min picks the end of the text.
  const size_t end = std::min(text.find(' ', at), text.size());
  word = std::string(text.substr(at, end - at));
  at = end;
  return word;
}

}  // namespace

std::string downloadStatusText(int status) {
  static const struct {
    int status;
    const char* text;
  } kTexts[] = {
      {0, "다운로드 대기중"},
      {2, "연결중"},
      {3, "파일을 받고 있습니다"},
      {4, "다운로드 완료"},
      {5, "다운로드 완료 (하지만 누가 잡고 있어서 원이름으로 변경못함)"},
      {6, "다운로드 취소"},
      {7, "다운로드 일시중지"},
      {100, "오류: 메모리 할당 오류"},
      {101, "오류: HTTP 프로토콜의 응답이 아닙니다"},
      {102, "오류: 잘못된 HTTP 주소입니다"},
      {103, "오류: 파일이 만들어지지 않습니다"},
      {104, "오류: 서버가 응답하지 않습니다"},
      {105, "중지: 디스크가 꽉 찬 것 같습니다"},
      {106, "중지: 파일이 써지지 않습니다"},
      {107, "오류: 원파일 크기보다 더 많이 받아짐 (받은 파일은 보증할 수 없음)"},
      {108, "오류: 연결이 끊어졌습니다"},
      {109, "오류: 서버가 자료를 보내지 않습니다"},
      {401, "오류: 접근 권한이 없습니다"},
      {403, "오류: 허용되지 않는 프로그램으로 접근했습니다"},
      {404, "오류: 서버에서 파일이 없어졌습니다"},
      {kReplyNotLoggedIn, "오류: 먼저 로그인하세요"},
      {kReplyOneFileAtATime, "대기: 이미 받고 있는 파일이 있습니다"},
  };
  for (const auto& entry : kTexts)
    if (entry.status == status) return entry.text;
  return "오류: " + std::to_string(status);
}

// Expects the caller to hold lock_ already and does not take it itself. The pointer leads into
// hosts_, so use it before hosts_ changes. Host names must match in letter case, unlike URLs in
// find.
DownloadQueue::HostQueue* DownloadQueue::hostOf(std::string_view host) {
  for (HostQueue& queue : hosts_)
    if (queue.host == host) return &queue;
  return nullptr;
}

std::shared_ptr<DownloadItem> DownloadQueue::find(std::string_view url, bool skipCompleted) const {
  std::lock_guard<std::mutex> hold(lock_);
  for (const auto& item : items_)
    if (equalsNoCase(item->url, url) && !(skipCompleted && item->status == kDownloadComplete)) return item;
  return nullptr;
}

std::shared_ptr<DownloadItem> DownloadQueue::add(std::string_view host, std::string_view url, std::string_view target,
                                                 bool resumable, bool ownTarget) {
  auto item = std::make_shared<DownloadItem>();
  item->host = std::string(host);
  item->url = std::string(url);
  item->target = std::string(target);
  item->resumable = resumable;
  item->ownTarget = ownTarget;
  // An item with its own target is born claimed: schedule and claimRestart pass it by, so the
  // caller of add has to start it.
  item->running = ownTarget;
  // The fields above need no lock, as no other thread can see the item before push_back.
  std::lock_guard<std::mutex> hold(lock_);
  item->id = nextId_++;
  items_.push_back(item);
  if (!ownTarget) {
    HostQueue* queue = hostOf(host);
    if (!queue) {
      hosts_.push_back(HostQueue{std::string(host)});
      queue = &hosts_.back();
    }
    ++queue->items;
    // Lets the next schedule pass try this host without waiting for its countdown.
    queue->newItem = true;
  }
  return item;
}

// Paces one host. After a start the countdown is 3, so two passes refuse and the third decides. If
// the count of receiving transfers went from 1 to 2 since that start, another may follow; if it is
// still 1, the last start gained nothing and the host is held back. With the countdown at 0,
// newItem alone opens it again. With nothing receiving, the third pass always allows a try.
bool DownloadQueue::startAllowed(HostQueue& queue) {
  if (queue.newItem) return true;
  if (queue.countdown <= 0) return false;
  if (--queue.countdown > 0) return false;
  return queue.receiving == 0 || queue.receiving != queue.receivingAtLastStart;
}

std::vector<std::shared_ptr<DownloadItem>> DownloadQueue::schedule() {
  std::vector<std::shared_ptr<DownloadItem>> started;
  std::lock_guard<std::mutex> hold(lock_);
  for (HostQueue& queue : hosts_) {
    if (!startAllowed(queue)) continue;
    // Cleared even when no item is picked below, so one event gives one try.
    queue.newItem = false;
    std::shared_ptr<DownloadItem> pick;
    for (const auto& item : items_) {
      if (item->ownTarget || item->host != queue.host || item->cancelRequested || item->running) continue;
      const int status = item->status;
      if (!retryable(status)) continue;
      if (status == kDownloadWaiting) {  // waiting items first: one failing item never blocks the rest
        pick = item;
        break;
      }
      // The first failed item in list order is only a fallback; the search goes on for a waiting
      // one.
      if (!pick) pick = item;
    }
    if (!pick) continue;
    queue.countdown = kStartCountdown;
    // Taken before the picked item receives anything, so startAllowed can later tell whether this
    // start raised the count.
    queue.receivingAtLastStart = queue.receiving;
    // Set under the lock, before the caller creates a thread, so a restart in between cannot claim
    // the same item.
    pick->running = true;
    started.push_back(pick);
  }
  return started;
}

std::vector<std::shared_ptr<DownloadItem>> DownloadQueue::prune(bool all, bool deleteDownloadOk) {
  std::vector<std::shared_ptr<DownloadItem>> removed;
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(items_, [&](const std::shared_ptr<DownloadItem>& item) {
    // Even a cancelled item stays while it runs; a later pass removes it once running is off.
    if (item->running) return false;
    const int status = item->status;
    const bool done = all || item->cancelRequested || status == kDownloadCancelled ||
                      (status == kDownloadComplete && deleteDownloadOk);
    if (!done) return false;
    removed.push_back(item);
    // Items with their own target were not counted in by add, so they are not counted out here.
    if (HostQueue* queue = item->ownTarget ? nullptr : hostOf(item->host)) --queue->items;
    return true;
  });
  // A host's pacing counters go with its last item; a later download from it starts with fresh
  // ones.
  std::erase_if(hosts_, [](const HostQueue& queue) { return queue.items <= 0; });
  // The removed items go back to the caller, so that files are deleted after the lock is released.
  return removed;
}

bool DownloadQueue::claimRestart(DownloadItem& item) {
  std::lock_guard<std::mutex> hold(lock_);
  const int status = item.status;
  if (item.cancelRequested || item.running || !(status == kDownloadPaused || status > 8)) return false;
  // Cleared so that the old pause request does not carry over into the new run.
  item.pauseRequested = false;
  item.running = true;
  return true;
}

void DownloadQueue::beginReceiving(const DownloadItem& item) {
  std::lock_guard<std::mutex> hold(lock_);
  // While the item is marked running, prune keeps it and so its host entry too, which lets the
  // matching endReceiving find the same counter.
  if (HostQueue* queue = item.ownTarget ? nullptr : hostOf(item.host)) ++queue->receiving;
}

void DownloadQueue::endReceiving(const DownloadItem& item) {
  std::lock_guard<std::mutex> hold(lock_);
  if (HostQueue* queue = item.ownTarget ? nullptr : hostOf(item.host)) {
    --queue->receiving;
    // A transfer that ended frees a place, so the next pass may start another without the
    // countdown.
    queue->newItem = true;
  }
}

std::vector<std::shared_ptr<DownloadItem>> DownloadQueue::items() const {
  std::lock_guard<std::mutex> hold(lock_);
  // The copy shares the items: they stay alive after a prune, but their fields go on changing.
  return items_;
}

int DownloadQueue::receivingTransfers() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& item) {
    return item->status == kDownloadReceiving;
  }));
}

bool DownloadQueue::empty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return items_.empty();
}

std::optional<std::string> downloadTarget(std::string_view url, std::string_view folder, int copySubDirLevel) {
  std::string path;
  if (url.size() > 7 && equalsNoCase(url.substr(0, 7), "http://")) {
    const size_t slash = url.find('/', 7);
    // An address with nothing after the host, not even a slash, names no file.
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view rest = url.substr(slash + 1);
    // The query is cut before decoding, so an encoded question mark is not taken for its start;
    // fitsFileName refuses the name instead.
    rest = rest.substr(0, rest.find('?'));
    path = std::string(rest);
    // Decoding comes before the split, so encoded separators and dots go through the same checks
    // as plain ones.
    urlDecode(path);
  } else {
    path = std::string(url);
  }
  for (char& c : path)
    if (c == '/') c = '\\';
  // Takes off the network prefix or the drive colon, so C:\data\a.zip goes on as the parts C, data
  // and a.zip.
  if (path.starts_with("\\\\")) path.erase(0, 2);
  else if (path.size() > 1 && path[1] == ':') path.erase(1, 1);

  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    // Empty, "." and ".." parts are dropped, so the result cannot climb out of folder.
    if (!part.empty() && part != "." && part != "..") {
      if (!fitsFileName(part)) return std::nullopt;
      parts.push_back(part);
    }
    at = end + 1;
  }
  // A path ending in a separator is refused even if it has parts, since the last one would be a
  // folder.
  if (parts.empty() || path.ends_with("\\")) return std::nullopt;  // no file name
  // The file name plus that many folders above it: with level 1, a/b/c.zip keeps b\c.zip; with 0
  // or less, c.zip.
  const size_t keep = static_cast<size_t>(std::max(copySubDirLevel, 0)) + 1;
  std::string target(folder);
  if (!target.empty() && target.back() != '\\') target += '\\';
  // The sizes are unsigned, so the comparison has to come before the subtraction, which would wrap
  // for a short path.
  for (size_t i = parts.size() > keep ? parts.size() - keep : 0; i < parts.size(); ++i)
    target += parts[i] + (i + 1 < parts.size() ? "\\" : "");
  if (target.size() > kTargetLimit) return std::nullopt;
  return target;
}

bool saveDownloadList(Settings& settings, const std::vector<std::shared_ptr<DownloadItem>>& items) {
  // Clears entries of an earlier, longer list that would otherwise remain behind the new ones.
  settings.eraseSection(kListSection);
  int index = 0;
  for (const auto& item : items) {
    if (item->status == kDownloadComplete) continue;
    std::string url = item->url;
    // nextWord ends a quoted word at the next quote and knows no escape, so quotes inside the URL
    // are percent-encoded first.
    for (size_t at = url.find('"'); at != std::string::npos; at = url.find('"', at)) url.replace(at, 1, "%22");
    std::string value = quotedWord(item->host) + " " + quotedWord(url) + " " + quotedWord(item->target);
    // loadDownloadList applies the same call to get the plain text back.
    unscramble(value);
    if (!settings.writeText(kListSection, std::to_string(index), value)) return false;
    // Counts written entries, not list positions: skipping a complete item must leave no gap,
    // because loading stops at the first empty value.
    ++index;
  }
  // The empty value after the last entry is the end mark for loadDownloadList.
  return settings.writeText(kListSection, std::to_string(index), "");
}

std::vector<SavedDownload> loadDownloadList(Settings& settings) {
  std::vector<SavedDownload> saved;
  for (int index = 0;; ++index) {
    std::string value(kSavedValueLimit, '\0');
    value.resize(settings.readText(kListSection, std::to_string(index), value.data(), value.size()));
    if (value.empty()) break;
    unscramble(value);
    size_t at = 0;
    SavedDownload entry;
    entry.host = nextWord(value, at);
    entry.url = nextWord(value, at);
    entry.target = nextWord(value, at);
    // An entry without a target is passed over, but reading goes on with the next index.
    if (!entry.target.empty()) saved.push_back(std::move(entry));
  }
  return saved;
}

}  // namespace sx
