// System calls of FileReader for the native build ("\" maps to "/", as in the file layer).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "media/byte_reader.h"

namespace sx {

namespace {
int fd(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)) - 1; }
}  // namespace

bool FileReader::openHandle(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  int f = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (f < 0) return false;
  struct stat st;
  if (fstat(f, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(f);
    return false;
  }
  handle_ = reinterpret_cast<void*>(static_cast<intptr_t>(f) + 1);
  size_ = st.st_size;
  return true;
}

void FileReader::closeHandle() { ::close(fd(handle_)); }

long FileReader::readHandle(int64_t offset, void* buffer, size_t count) {
  ssize_t n = pread(fd(handle_), buffer, count, static_cast<off_t>(offset));
  return n < 0 ? -1 : static_cast<long>(n);
}

}  // namespace sx
