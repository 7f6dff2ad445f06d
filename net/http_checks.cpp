#include "net/http_checks.h"

#include <mutex>

#include "core/cp949.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "net/internet_probe.h"
#include "net/net_settings.h"

namespace sx {

bool remoteCopyDiffers(int status, const HttpHead& head, const std::optional<LocalFileFacts>& local) {
  if (status != 200 || !local) return false;
  // A negative length is caught before the cast, which would turn it into a huge size.
  if (head.contentLength < 0 || static_cast<uint64_t>(head.contentLength) != local->size) return true;
  int64_t remote = secondsOf(head.lastModified);
  int64_t mine = secondsOf(calendarOfFileTime(local->lastWrite));
  int64_t apart = remote > mine ? remote - mine : mine - remote;
  return apart >= 2;
}

std::optional<LocalFileFacts> localFileFacts(std::string_view path) {
  const std::optional<FileEntryFacts> facts = fileEntryFacts(path);
  if (!facts) return std::nullopt;
  return LocalFileFacts{facts->size, facts->writeTime};
}

bool acceptEchoedAddress(std::string_view body, std::string& address) {
  address.clear();
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
  while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
  // The size limit leaves room for a terminator, so 19 characters are the longest accepted.
  if (body.size() >= kPublicAddressSize || !parseDottedAddress(body, nullptr)) return false;
  address = std::string(body);
  return true;
}

std::string addressEchoHost(Settings& settings) { return loadNetSettings(settings).addressEchoHost; }

namespace {
std::mutex publicAddressLock;
std::string publicAddressText;
}  // namespace

std::string publicAddress() {
  std::lock_guard<std::mutex> hold(publicAddressLock);
  return publicAddressText;
}

void setPublicAddress(std::string_view address) {
  std::lock_guard<std::mutex> hold(publicAddressLock);
  // The cut goes through boundaryLength so that it does not split a two-byte character.
  publicAddressText = std::string(address.substr(0, boundaryLength(address, kPublicAddressSize - 1)));
}

}  // namespace sx
