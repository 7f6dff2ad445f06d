// Host side of the file layer for the native test build: "\" is mapped to "/".
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/fsys.h"

namespace sx {

namespace {
std::string host(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}
int fd(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)) - 1; }
void* handleOf(int f) { return reinterpret_cast<void*>(static_cast<intptr_t>(f) + 1); }
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
}  // namespace

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool File::open(std::string_view path, Mode mode) {
  close();
  int flags = O_RDONLY;
  switch (mode) {
    case Mode::Read: break;
    case Mode::Write: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Append: flags = O_WRONLY | O_CREAT | O_APPEND; break;
    case Mode::ReadWrite: flags = O_RDWR | O_CREAT; break;
  }
  std::string p = host(path);
  // Reads only regular files, as under Windows: without O_NONBLOCK the open of a FIFO would wait
  // for a writer, and a walk that meets one would hang there. Writes may go to a device (the tests
  // point a file at /dev/full), never to a FIFO or a folder.
  int f = ::open(p.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (f < 0) return false;
  struct stat st;
  bool usable = fstat(f, &st) == 0 &&
                (mode == Mode::Read ? S_ISREG(st.st_mode) : S_ISREG(st.st_mode) || S_ISCHR(st.st_mode));
  if (!usable) {
    ::close(f);
    return false;
  }
  fcntl(f, F_SETFL, fcntl(f, F_GETFL) & ~O_NONBLOCK);
  handle_ = handleOf(f);
  return true;
}

long File::read(void* buffer, size_t size) {
  if (!handle_) return -1;
  return static_cast<long>(::read(fd(handle_), buffer, size));
}

long File::readAt(int64_t offset, void* buffer, size_t size) {
  if (!handle_ || offset < 0) return -1;
  ssize_t n = pread(fd(handle_), buffer, size, static_cast<off_t>(offset));
  return n < 0 ? -1 : static_cast<long>(n);
}

long File::write(const void* buffer, size_t size) {
  if (!handle_) return -1;
  return static_cast<long>(::write(fd(handle_), buffer, size));
}

bool File::flush() { return handle_ && fsync(fd(handle_)) == 0; }

int64_t File::size() const {
  struct stat st;
  if (!handle_ || fstat(fd(handle_), &st) != 0) return -1;
  return st.st_size;
}

bool File::close() {
  if (!handle_) return true;
  bool ok = ::close(fd(handle_)) == 0;
  handle_ = nullptr;
  return ok;
}

bool FileLock::tryLock(std::string_view path) {
  unlock();
  int f = ::open(host(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (f < 0) return false;
  if (flock(f, LOCK_EX | LOCK_NB) != 0) {
    ::close(f);
    return false;
  }
  handle_ = handleOf(f);
  return true;
}

void FileLock::unlock() {
  if (handle_) ::close(fd(handle_));
  handle_ = nullptr;
}

PathKind pathKindOf(std::string_view path) {
  struct stat st;
  if (stat(host(path).c_str(), &st) != 0) return PathKind::Absent;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

bool removeFile(std::string_view path) { return unlink(host(path).c_str()) == 0; }
bool replaceFile(std::string_view from, std::string_view to) {
  return rename(host(from).c_str(), host(to).c_str()) == 0;
}
bool moveFile(std::string_view from, std::string_view to) {
  return pathKindOf(to) == PathKind::Absent && rename(host(from).c_str(), host(to).c_str()) == 0;
}

bool copyFile(std::string_view from, std::string_view to) {
  File in, out;
  if (!in.open(from, File::Mode::Read) || !out.open(to, File::Mode::Write)) return false;
  char buffer[65536];
  for (;;) {
    long n = in.read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    if (out.write(buffer, static_cast<size_t>(n)) != n) return false;
  }
  return out.close();
}

// Host files are never locked against deletion.
bool failedBecauseInUse(std::string_view) { return false; }

bool createFolder(std::string_view path) { return mkdir(host(path).c_str(), 0755) == 0; }
bool removeFolder(std::string_view path) { return rmdir(host(path).c_str()) == 0; }

uint32_t fileAttributes(std::string_view path) {
  struct stat st;
  std::string p = host(path);
  if (stat(p.c_str(), &st) != 0) return kAttrInvalid;
  uint32_t a = S_ISDIR(st.st_mode) ? kAttrFolder : kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  return a;
}

bool setFileAttributes(std::string_view path, uint32_t attributes) {
  struct stat st;
  std::string p = host(path);
  if (stat(p.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & kAttrReadOnly) ? (mode & ~0222) : (mode | S_IWUSR);
  return chmod(p.c_str(), mode) == 0;
}

namespace {

// Fills e from a stat of the entry; false when it is gone.
bool statEntry(int at, const char* name, FolderEntry& e) {
  struct stat st;
  if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  struct stat target;
  bool link = S_ISLNK(st.st_mode);
  if (link && fstatat(at, name, &target, 0) == 0) st = target;
  e.isFolder = S_ISDIR(st.st_mode);
  e.attributes = e.isFolder ? kAttrFolder : kAttrArchive;
  if (link) e.attributes |= kAttrReparsePoint;
  if (!(st.st_mode & S_IWUSR)) e.attributes |= kAttrReadOnly;
  e.size = st.st_size;
  e.writeTime = static_cast<uint64_t>(st.st_mtime) * 10000000ull + kUnixEpochAsFileTime;
  return true;
}

// detailed: stat every entry; otherwise only links and entries of unknown kind.
bool listEntries(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit, bool detailed) {
  std::string base = host(folder);
  if (base.empty()) base.push_back('.');
  DIR* dir = opendir(base.c_str());
  if (!dir) return false;
  // Stat relative to the open folder: no path lookup from the root per entry.
  int at = dirfd(dir);
  FolderEntry e;
  while (dirent* d = readdir(dir)) {
    if (!std::strcmp(d->d_name, ".") || !std::strcmp(d->d_name, "..")) continue;
    e.name = d->d_name;
    if (detailed || d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
      if (!statEntry(at, d->d_name, e)) continue;
    } else {
      e.isFolder = d->d_type == DT_DIR;
      e.attributes = e.isFolder ? kAttrFolder : kAttrArchive;
      e.size = 0;
      e.writeTime = 0;
    }
    if (!visit(e)) break;
  }
  closedir(dir);
  return true;
}

}  // namespace

bool listFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  return listEntries(folder, visit, true);
}

bool listFolderNames(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  return listEntries(folder, visit, false);
}

std::string executablePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string systemTempFolder() {
  const char* t = getenv("TMPDIR");
  std::string path = (t && *t) ? t : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
}

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

}  // namespace sx
