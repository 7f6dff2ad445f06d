// A scratch folder under the system's temporary folder for file tests, removed afterwards.
#pragma once
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/fsys.h"

namespace sx::testing {

class TempTree {
 public:
  explicit TempTree(std::string_view tag) {
    static int serial = 0;
    path_ = systemTempFolder() + "sx_" + std::string(tag) + "_" + std::to_string(processId()) + "_" +
            std::to_string(++serial);
    treeOperation(path_, {}, TreeKind::Delete);  // left over from a crashed run
    createFolder(path_);
  }
  ~TempTree() { treeOperation(path_, {}, TreeKind::Delete); }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The folder itself (no trailing "\"), or a path inside it.
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + "\\" + std::string(relative); }

 private:
  std::string path_;
};

inline bool writeBytes(const std::string& path, std::string_view bytes) {
  File file;
  return file.open(path, File::Mode::Write) && file.writeAll(bytes) && file.close();
}

// The whole file, or "<missing>".
inline std::string readBytes(const std::string& path) {
  File file;
  if (!file.open(path, File::Mode::Read)) return "<missing>";
  std::string bytes;
  char piece[4096];
  for (long n; (n = file.read(piece, sizeof piece)) > 0;) bytes.append(piece, static_cast<size_t>(n));
  return bytes;
}

}  // namespace sx::testing
