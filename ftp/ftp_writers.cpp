#include "ftp/ftp_writers.h"

namespace sx {

std::string FtpWriters::keyOf(std::string_view path) {
  std::string key(path);
  // As the file system: ASCII letters without case. Folding the trail byte of a CP949 character
  // that looks like a letter can only make two names share a claim, never give a file two writers.
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

bool FtpWriters::claim(std::string_view path) {
  std::lock_guard<std::mutex> guard(lock_);
  return writing_.insert(keyOf(path)).second;
}

void FtpWriters::release(std::string_view path) {
  std::lock_guard<std::mutex> guard(lock_);
  writing_.erase(keyOf(path));
}

}  // namespace sx
