#include "ftp/ftp_transfer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/time_text.h"
#include "ftp/ftp_listing.h"
#include "ftp/ftp_replies.h"
#include "net/transfer_measure.h"

namespace sx {

namespace {

std::string endReply(StreamEnd end) {
  switch (end) {
    case StreamEnd::Done: return std::string(kFtpClosedData);
    case StreamEnd::Stopped: return std::string(kFtpAborted);
    case StreamEnd::TimedOut: return std::string(kFtpNetworkTimeout);
    case StreamEnd::Failed: break;
  }
  return std::string(kFtpTransferAborted);
}

FtpTransferEnd ended(StreamEnd end) { return {endReply(end), end == StreamEnd::Done, false}; }
constexpr uint32_t kStopLookMs = 100;

FtpTransferEnd failed(std::string reply) { return {std::move(reply), false, false}; }

// The status rows' figures: the speed rounded to the nearest, progress and time left down; the
// progress and time left only for a file of known size, the time left only while bytes remain.
class Measure {
 public:
  Measure(SocketStream& stream, FtpMeter& meter) : stream_(stream), meter_(meter), start_(stream.ticks()) {}
  void update(int64_t position = 0, int64_t size = 0) {
    const uint32_t elapsed = stream_.ticks() - start_;
    if (elapsed == 0) return;
    constexpr MeasureRounding kRounding{Rounding::Down, Rounding::Nearest, Rounding::Down};
    const TransferProgress p = measureTransfer(position, size, meter_.bytes, elapsed, kRounding);
    meter_.speed = static_cast<uint32_t>(p.speed);
    if (size <= 0) return;
    meter_.progress = static_cast<uint32_t>(p.progress);
    if (p.speed > 0 && position < size) meter_.timeLeft = static_cast<uint32_t>(p.timeLeft);
  }

 private:
  SocketStream& stream_;
  FtpMeter& meter_;
  uint32_t start_;
};

}  // namespace

FtpTransferEnd sendFtpListing(SocketStream& stream, FtpMeter& meter, const FtpEntries& entries, bool names) {
  return sendFtpLines(stream, meter, entries, [names](const FolderEntry& entry) {
    if (names) return ftpNameLine(entry);
    if (!ftpListShows(entry)) return std::string();
    CalendarTime local;
    if (!localCalendarTime(entry.writeTime, local)) local = calendarOfFileTime(entry.writeTime);
    return ftpListLine(entry, local);
  });
}

FtpTransferEnd sendFtpFacts(SocketStream& stream, FtpMeter& meter, const FtpEntries& entries) {
  return sendFtpLines(stream, meter, entries, [](const FolderEntry& entry) {
    return ftpListShows(entry) ? ftpFactsLine(entry) : std::string();
  });
}

FtpTransferEnd sendFtpLines(SocketStream& stream, FtpMeter& meter, const FtpEntries& entries,
                            const std::function<std::string(const FolderEntry&)>& lineOf) {
  std::string text;
  StreamEnd end = StreamEnd::Done;
  auto flush = [&] {
    end = sendEvery(stream, text.data(), text.size(), kFtpDataWaitMs);
    meter.bytes += static_cast<uint32_t>(text.size());
    text.clear();
    return end == StreamEnd::Done;
  };
  auto add = [&](const FolderEntry& entry) {
    const std::string line = lineOf(entry);
    if (line.empty()) return true;
    if (text.size() + line.size() > kFtpListPiece && !flush()) return false;
    text += line;
    return true;
  };
  Measure measure(stream, meter);
  entries(add);
  if (end == StreamEnd::Done && !text.empty()) flush();
  measure.update();
  return ended(end);
}

FtpTransferEnd sendFtpFile(SocketStream& stream, FtpMeter& meter, const std::string& path, int64_t offset) {
  File file;
  if (!file.open(path, File::Mode::Read)) return failed(ftpFileErrorReply(FtpFileError::Open, path));
  const int64_t size = file.size();
  int64_t position = 0;
  if (offset >= 0) {
    position = offset;
    if (!file.seek(position)) return failed(ftpSeekFailedReply(path, position));
  }
  // Left uninitialised: the reads fill it. The pieces double up to kFtpTransferPiece.
  const std::unique_ptr<char[]> buffer(new char[kFtpTransferPiece]);
  size_t want = kFtpFirstPiece;
  Measure measure(stream, meter);
  StreamEnd end = StreamEnd::Done;
  for (;; want = std::min(want * 2, kFtpTransferPiece)) {
    if (stream.stopRequested()) {
      end = StreamEnd::Stopped;
      break;
    }
    const long read = file.read(buffer.get(), want);
    if (read < 0) return failed(ftpFileErrorReply(FtpFileError::Read, path));
    if (read == 0) break;
    end = sendEvery(stream, buffer.get(), static_cast<size_t>(read), kFtpDataWaitMs, kFtpTransferPiece);
    if (end != StreamEnd::Done) break;
    meter.bytes += static_cast<uint32_t>(read);
    position += read;
    measure.update(position, size);
  }
  return ended(end);
}

FtpTransferEnd receiveFtpFile(SocketStream& stream, FtpMeter& meter, const std::string& path, bool append,
                              int64_t offset) {
  const bool restart = !append && offset >= 0;
  File file;
  if (!file.open(path, append || restart ? File::Mode::ReadWrite : File::Mode::Write))
    return failed(ftpFileErrorReply(FtpFileError::Create, path));
  if (append && !file.seek(file.size())) return failed(ftpFileErrorReply(FtpFileError::Write, path));
  if (restart && !file.seek(offset)) return failed(ftpSeekFailedReply(path, offset));
  std::vector<char> buffer(kFtpTransferPiece);
  Measure measure(stream, meter);
  // Receives come in pieces far smaller than a read of the file: while bytes flow the stop is
  // looked at every kStopLookMs, not on every receive.
  uint32_t looked = stream.ticks();
  for (bool first = true;; first = false) {
    if (first || stream.ticks() - looked >= kStopLookMs) {
      looked = stream.ticks();
      if (stream.stopRequested()) return failed(std::string(kFtpAborted));
    }
    // Every byte sent before a close is received and written: the close comes after them.
    const Received got = stream.receive(buffer.data(), buffer.size(), kFtpDataWaitMs);
    if (got.kind == Received::Kind::Closed) break;
    if (got.kind == Received::Kind::Failed) return {std::string(kFtpTransferAborted), false, true};
    if (got.kind == Received::Kind::TimedOut)
      return failed(std::string(stream.stopRequested() ? kFtpAborted : kFtpNetworkTimeout));
    meter.bytes += static_cast<uint32_t>(got.count);
    measure.update();
    const long written = file.write(buffer.data(), got.count);
    if (written < 0) return failed(ftpFileErrorReply(FtpFileError::Write, path));
    if (static_cast<size_t>(written) < got.count) return failed(std::string(kFtpDiskFull));
  }
  if (!file.close()) return failed(ftpFileErrorReply(FtpFileError::Write, path));
  return {std::string(kFtpClosedData), true, false};
}

FtpTransferEnd receiveFtpUpload(SocketStream& stream, FtpMeter& meter, const std::string& path,
                                const std::string& temporary) {
  FtpTransferEnd end = receiveFtpFile(stream, meter, temporary, false, -1);
  if (end.complete && !moveFile(temporary, path) && !replaceFile(temporary, path))
    end = failed(ftpFileErrorReply(FtpFileError::Write, path));
  if (!end.complete) removeFile(temporary);
  return end;
}

std::string ftpUploadName(const std::string& path, int tag) {
  const std::string base = path + ".~" + std::to_string(tag);
  std::string name = base;
  for (int n = 1; pathKindOf(name) != PathKind::Absent; ++n) name = base + "." + std::to_string(n);
  return name;
}

}  // namespace sx
