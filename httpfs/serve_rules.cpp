#include "httpfs/serve_rules.h"

#include <algorithm>
#include <span>
#include <vector>

#include "catalog/list_builder.h"
#include "catalog/locations.h"
#include "core/cp949.h"
#include "core/file_extension.h"
#include "serving/served_path.h"

namespace sx {
namespace {

bool extensionIn(std::string_view path, std::span<const char* const> list) {
  const std::string_view extension = extensionOf(path);
  for (const char* entry : list)
    if (equalsNoCase(extension, entry)) return true;
  return false;
}

constexpr const char* kPrivateExtensions[] = {"ini", "log", "dat", "lst", "cdl", "cds", "exe", "dll"};
constexpr const char* kMediaExtensions[] = {"mp3", "mp2", "ogg", "wav", "wma", "wmv", "asf", "mid", "ra", "rm"};

// "sonarix.INI.tmp<pid>.<n>": the settings file while it is written. Any "x.ini.tmp..." is taken
// for one, as the folder may hold the copies of another instance or version. A "." is never a
// trail byte, so the match cannot start inside a pair.
bool namesSettingsCopy(std::string_view path) { return foldPath(path).find(".INI.TMP") != std::string::npos; }

}  // namespace

bool programOwnFile(std::string_view path) {
  if (path.empty() || extensionIn(path, kPrivateExtensions) || namesSettingsCopy(path)) return true;
  return hasComponent(path, "BOARD") || hasDeviceComponent(path);  // the board's posts and settings
}

bool publicFileServable(std::string_view path, bool mediaOnly) {
  if (programOwnFile(path)) return false;
  return !mediaOnly || extensionIn(path, kMediaExtensions);
}

RangePlan planRange(std::optional<uint64_t> start, const std::optional<ByteRange>& range, uint64_t size,
                    std::string_view userAgent) {
  RangePlan plan;
  plan.length = size;
  if (userAgent.starts_with("Sonarix")) {
    if (!start) return plan;
    plan.offset = std::min(*start, size);
    plan.length = size - plan.offset;
    return plan;
  }
  if (!range) return plan;
  uint64_t first = 0, last = 0;
  if (!range->first) {  // the last count bytes
    const uint64_t count = *range->last;
    first = count < size ? size - count : 0;
    last = size - 1;
    if (count == 0) first = size;
  } else {
    first = *range->first;
    last = range->last ? std::min(*range->last, size - 1) : size - 1;
  }
  if (first >= size) {
    plan.code = 416;
    plan.offset = size;
    plan.length = 0;
    plan.range = ContentRange{0, 0, size, true};
    return plan;
  }
  plan.code = 206;
  plan.offset = first;
  plan.length = last - first + 1;
  plan.range = ContentRange{first, last, size};
  return plan;
}

int64_t throttledSendSize(int64_t limitPerMs, int64_t elapsedMs, int64_t sent, int64_t rest) {
  if (limitPerMs <= 0) return rest;
  // No time yet counts as one millisecond: the tick may stand still for several passes of a fast
  // loop, and each of those would otherwise send a whole chunk.
  const int64_t budget = std::max<int64_t>(elapsedMs, 1) * limitPerMs - sent;
  return budget < rest ? budget : rest;
}

std::string shareListFile(std::string_view programFolder, std::string_view group) {
  return groupListPath(programFolder, group.empty() ? kDefaultGroupTitle : group);
}

}  // namespace sx
