// One run of a download item: the working file and its resume offset, the request, what the
// answer's head means for the bytes already there, the body loop with its progress, and the
// final rename. The connection is a TransferLink, so the whole run is portable; the socket form
// and the thread are in download_transfer_win.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/download_queue.h"
#include "net/transfer_control.h"
#include "net/http_exchange.h"
#include "net/http_head.h"
#include "net/transfer_measure.h"

namespace sx {

// The extension of a resumable item's working file ("a.mp3" is received as "a.mp3.mini").
inline constexpr char kWorkingExtension[] = "mini";
inline constexpr size_t kTransferChunk = 16384;

// The file a run writes into: target itself, or for a resumable item target plus ".mini"
// unless it already has that extension.
std::string workingFileName(std::string_view target, bool resumable);

// What the head of an answer means for the bytes already in the working file.
enum class HeadAction {
  Append,            // the body continues the working file at the offset
  WriteFromStart,    // the body is the whole file: the working file starts again from 0
  RequestFromStart,  // the bytes are not ours to continue: empty the file and ask again without Range
  Redirect,          // ask the head's Location
  Fail,              // the item's status becomes status
};
struct HeadDecision {
  HeadAction action = HeadAction::Fail;
  int status = 0;
  int64_t total = 0;  // the whole file's length; 0 when unknown
};

inline constexpr int kRedirectLimit = 5;
// The server string of this program's servers, which answer a Range request with 200 and the
// remaining bytes.
inline constexpr char kOwnServerPrefix[] = "Sonarix/";

// workingStamp: the last-write time (file time) of a working file this program stamped with the
// server's Last-Modified; none when there are no bytes to continue. redirects: those followed so far.
HeadDecision decideHead(const HttpHead& head, int64_t offset, std::optional<uint64_t> workingStamp, int redirects);

// The start of "bytes S-E/T" (Content-Range); -1 when it is not that form.
int64_t contentRangeStart(std::string_view contentRange);

// received counts the resume offset, runBytes only this run's bytes (rounded to the nearest).
inline TransferProgress progressOf(int64_t received, int64_t total, int64_t runBytes, uint32_t elapsedMs) {
  return measureTransfer(received, total, runBytes, elapsedMs);
}

// One connection of a run: opened per request (redirects and restarts open it again).
class TransferLink : public ReplySource {
 public:
  // Connects and sends request; false when no connection was made or the request not sent.
  virtual bool open(std::string_view host, int port, std::string_view request) = 0;
  virtual void close() = 0;
};

// Runs the item once over link and returns its final status (also stored in the item). The
// caller marked the item running and clears that flag afterwards.
int runTransfer(DownloadItem& item, DownloadQueue& queue, TransferLink& link, const TransferControl& control);

}  // namespace sx
