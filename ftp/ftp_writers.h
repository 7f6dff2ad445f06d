// The files FTP uploads are writing now, across every connection: one writer per file, so two
// uploads of one name never mix their bytes in it.
#pragma once
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace sx {

class FtpWriters {
 public:
  FtpWriters() = default;
  FtpWriters(const FtpWriters&) = delete;
  FtpWriters& operator=(const FtpWriters&) = delete;

  // False when another upload writes path already (names compared without ASCII case).
  bool claim(std::string_view path);
  void release(std::string_view path);

 private:
  static std::string keyOf(std::string_view path);
  std::mutex lock_;
  std::set<std::string> writing_;
};

// One upload's claim on its file (none for an empty path), given back when it ends.
class FtpWriteClaim {
 public:
  FtpWriteClaim(FtpWriters& writers, std::string path)
      : writers_(writers), path_(std::move(path)), held_(!path_.empty() && writers.claim(path_)) {}
  FtpWriteClaim(const FtpWriteClaim&) = delete;
  FtpWriteClaim& operator=(const FtpWriteClaim&) = delete;
  ~FtpWriteClaim() {
    if (held_) writers_.release(path_);
  }
  bool held() const { return held_; }

 private:
  FtpWriters& writers_;
  std::string path_;
  bool held_;
};

}  // namespace sx
