#include "httpfs/serve_rules.h"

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

}  // namespace

bool publicFileServable(std::string_view path, bool mediaOnly) {
  if (path.empty() || extensionIn(path, kPrivateExtensions)) return false;
  if (hasComponent(path, "BOARD")) return false;  // the board's posts and settings
  return !mediaOnly || extensionIn(path, kMediaExtensions);
}

RangePlan planRange(std::optional<uint64_t> start, uint64_t size, std::string_view userAgent) {
  RangePlan plan;
  plan.length = size;
  if (!start) return plan;
  if (*start >= size) {
    plan.offset = size;
    plan.length = 0;
    return plan;
  }
  plan.offset = *start;
  plan.length = size - *start;
  if (!userAgent.starts_with("Sonarix")) {
    plan.code = 206;
    plan.range = ContentRange{*start, size - 1, size};
  }
  return plan;
}

int64_t throttledSendSize(int64_t limitPerMs, int64_t elapsedMs, int64_t sent, int64_t rest) {
  if (limitPerMs <= 0 || elapsedMs <= 0) return rest;
  const int64_t budget = elapsedMs * limitPerMs - sent;
  return budget < rest ? budget : rest;
}

std::string shareListFile(std::string_view programFolder, std::string_view group) {
  return groupListPath(programFolder, group.empty() ? kDefaultGroupTitle : group);
}

}  // namespace sx
