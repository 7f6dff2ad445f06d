// A fresh folder for one test, removed with its files afterwards.
#pragma once
#include <string>
#include <vector>

#include "core/fsys.h"

namespace sxtest {

class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    static int serial = 0;
    // The process id keeps test binaries running side by side apart, and the serial keeps folders
    // with the same tag apart within one process.
    path_ = sx::systemTempFolder() + "sx_" + tag + "_" + std::to_string(sx::processId()) + "_" +
            std::to_string(serial++);
    sx::createFolder(path_);
  }
  ~TempFolder() {
    // names() completes its listing before the loop starts, so nothing is deleted while the folder
    // is being enumerated.
    for (const std::string& name : names()) {
      // Windows refuses to delete a read-only file, so its attributes are reset first.
      sx::setFileAttributes(file(name), sx::kAttrNormal);
      sx::removeFile(file(name));
    }
    sx::removeFolder(path_);
  }
  std::string file(const std::string& name) const { return path_ + "\\" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    sx::listFolder(path_, [&](const sx::FolderEntry& e) {
      out.push_back(e.name);
      return true;
    });
    return out;
  }

 private:
  std::string path_;
};

// Whole file as bytes ("" when absent).
inline std::string readAll(const std::string& path) {
  sx::File f;
  std::string text;
  if (!f.open(path, sx::File::Mode::Read)) return text;
  char buffer[4096];
  for (long n; (n = f.read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

inline bool writeAll(const std::string& path, const std::string& text) {
  sx::File f;
  // The chain stops at the first step that fails, and a failed close() also gives false.
  return f.open(path, sx::File::Mode::Write) && f.writeAll(text) && f.close();
}

}  // namespace sxtest
