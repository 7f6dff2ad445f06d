// The served-path resolver over any request: whatever it accepts is canonical, checked name by
// name, within the limit and inside the folder it was resolved under.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "serving/path_safety.h"
#include "serving/served_path.h"

namespace {

const std::string kFolders[] = {"D:\\MP3\\", "d:/Music/Free", "\\\\server\\share\\songs", "E:\\"};

void checkServed(const std::string& folder, const std::string& real) {
  std::string root;
  if (sx::canonicalPath(folder, root) != sx::PathVerdict::Ok) std::abort();
  std::string again;
  if (sx::canonicalPath(real, again) != sx::PathVerdict::Ok || again != real) std::abort();
  if (real.size() > sx::kServedPathLimit) std::abort();
  if (!sx::pathWithin(root, real)) std::abort();
  // Independently of pathWithin: the folded folder is a prefix ending at a separator.
  std::string foldedRoot = sx::foldPath(root), foldedReal = sx::foldPath(real);
  if (foldedReal.compare(0, foldedRoot.size(), foldedRoot) != 0) std::abort();
  if (real.size() > root.size() && root.back() != '\\' && real[root.size()] != '\\') std::abort();
  // Every name below the root passes the component checks on its own.
  size_t start = real[0] == '\\' ? 2 : 3;
  while (start < real.size()) {
    size_t end = start;
    while (end < real.size() && real[end] != '\\') end += (static_cast<unsigned char>(real[end]) >= 0x80) ? 2 : 1;
    if (end > real.size() || sx::checkComponent(std::string_view(real).substr(start, end - start)) != sx::PathVerdict::Ok)
      std::abort();
    start = end + 1;
  }
  if (real.find(':', 2) != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = kFolders[data[0] % 4];
  std::string request(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string real;
  if (sx::resolveUnder(folder, request, real) == sx::PathVerdict::Ok) checkServed(folder, real);

  real.clear();
  if (sx::confineToFolders(kFolders, request, real) == sx::PathVerdict::Ok) {
    bool inside = false;
    for (const std::string& f : kFolders) {
      std::string root;
      if (sx::canonicalPath(f, root) == sx::PathVerdict::Ok && sx::pathWithin(root, real)) inside = true;
    }
    if (!inside) std::abort();
    std::string again;
    if (sx::canonicalPath(real, again) != sx::PathVerdict::Ok || again != real) std::abort();
  }
  return 0;
}
