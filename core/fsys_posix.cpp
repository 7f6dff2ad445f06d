// Host side of the file layer for the native test build: "\" is mapped to "/".
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// errno values and the Windows error numbers of the same failure; others become a general failure.
struct ErrnoCode {
  int error;
  unsigned long code;
};
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kErrorFileNotFound},        {ENOTDIR, kErrorPathNotFound},    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},         {EISDIR, kErrorAccessDenied},     {EROFS, kErrorWriteProtect},
    {EEXIST, kErrorAlreadyExists},       {ENOTEMPTY, kErrorDirNotEmpty},   {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},            {EXDEV, kErrorNotSameDevice},     {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},    {EBUSY, kErrorBusy},              {ETXTBSY, kErrorSharingViolation},
    {ENAMETOOLONG, kErrorFilenameTooLong}, {EINVAL, kErrorInvalidParameter}, {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
};

bool isHostFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT stands for two Windows errors: "path not found" when a folder on the way is missing,
// "file not found" when only the last name is.
unsigned long notFoundCode(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return kErrorFileNotFound;
  return isHostFolder(hostPath.substr(0, slash == 0 ? 1 : slash)) ? kErrorFileNotFound : kErrorPathNotFound;
}

// The failure with errno value error of a call on hostPath.
FsResult failureOf(int error, const std::string& hostPath) {
  if (error == ENOENT) return FsResult::failure(notFoundCode(hostPath));
  for (const ErrnoCode& e : kErrnoCodes)
    if (e.error == error) return FsResult::failure(e.code);
  return FsResult::failure(kErrorGenFailure);
}

// The failure of the call on hostPath that just set errno.
FsResult failureOn(const std::string& hostPath) { return failureOf(errno, hostPath); }

FsResult resultOn(bool ok, const std::string& hostPath) { return ok ? FsResult() : failureOn(hostPath); }
}  // namespace

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

FsResult File::open(std::string_view path, Mode mode) {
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
  if (f < 0) return failureOn(p);
  struct stat st;
  bool usable = fstat(f, &st) == 0 &&
                (mode == Mode::Read ? S_ISREG(st.st_mode) : S_ISREG(st.st_mode) || S_ISCHR(st.st_mode));
  if (!usable) {
    ::close(f);
    return FsResult::failure(kErrorAccessDenied);  // what the system answers for a folder
  }
  fcntl(f, F_SETFL, fcntl(f, F_GETFL) & ~O_NONBLOCK);
  handle_ = handleOf(f);
  return {};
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

FsResult File::flush() {
  if (!handle_) return FsResult::failure(kErrorInvalidHandle);
  return resultOn(fsync(fd(handle_)) == 0, {});
}

int64_t File::size() const {
  struct stat st;
  if (!handle_ || fstat(fd(handle_), &st) != 0) return -1;
  return st.st_size;
}

FsResult File::seek(int64_t offset) {
  if (!handle_) return failureOf(EBADF, {});
  return resultOn(lseek(fd(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0, {});
}

FsResult File::close() {
  if (!handle_) return {};
  FsResult closed = resultOn(::close(fd(handle_)) == 0, {});
  handle_ = nullptr;
  return closed;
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

FsResult removeFile(std::string_view path) {
  const std::string p = host(path);
  return resultOn(unlink(p.c_str()) == 0, p);
}

namespace {
FsResult renamed(std::string_view from, std::string_view to) {
  const std::string f = host(from), t = host(to);
  if (rename(f.c_str(), t.c_str()) == 0) return {};
  const int error = errno;
  // Missing is the source, or else a folder on the way to the target.
  return failureOf(error, pathKindOf(from) == PathKind::Absent ? f : t);
}
}  // namespace

FsResult replaceFile(std::string_view from, std::string_view to) { return renamed(from, to); }
FsResult moveFile(std::string_view from, std::string_view to) {
  if (pathKindOf(to) != PathKind::Absent) return FsResult::failure(kErrorAlreadyExists);
  return renamed(from, to);
}

FsResult copyFile(std::string_view from, std::string_view to) {
  File in, out;
  if (FsResult opened = in.open(from, File::Mode::Read); !opened) return opened;
  if (FsResult opened = out.open(to, File::Mode::Write); !opened) return opened;
  char buffer[65536];
  for (;;) {
    long n = in.read(buffer, sizeof buffer);
    if (n < 0) return failureOn({});
    if (n == 0) break;
    long put = out.write(buffer, static_cast<size_t>(n));
    if (put < 0) return failureOn({});
    if (put != n) return FsResult::failure(kErrorDiskFull);  // a short write: the disk is full
  }
  return out.close();
}

// Host files are never locked against deletion.
bool failedBecauseInUse(std::string_view, unsigned long) { return false; }

FsResult createFolder(std::string_view path) {
  const std::string p = host(path);
  return resultOn(mkdir(p.c_str(), 0755) == 0, p);
}

FsResult removeFolder(std::string_view path) {
  const std::string p = host(path);
  if (rmdir(p.c_str()) == 0) return {};
  const int error = errno;
  // The system says "the directory name is invalid" for a file, "path not found" for a file on the way.
  if (error == ENOTDIR && pathKindOf(path) == PathKind::File) return FsResult::failure(kErrorDirectory);
  return failureOf(error, p);
}

uint32_t fileAttributes(std::string_view path) {
  struct stat st;
  std::string p = host(path);
  if (stat(p.c_str(), &st) != 0) return kAttrInvalid;
  uint32_t a = S_ISDIR(st.st_mode) ? kAttrFolder : kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  struct stat own;
  if (lstat(p.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) a |= kAttrReparsePoint;
  return a;
}

FsResult setFileAttributes(std::string_view path, uint32_t attributes) {
  struct stat st;
  std::string p = host(path);
  if (stat(p.c_str(), &st) != 0) return failureOn(p);
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & kAttrReadOnly) ? (mode & ~0222) : (mode | S_IWUSR);
  return resultOn(chmod(p.c_str(), mode) == 0, p);
}

FsResult fileWriteTime(std::string_view path, uint64_t& fileTime) {
  struct stat st;
  std::string p = host(path);
  if (stat(p.c_str(), &st) != 0) return failureOn(p);
  fileTime = kUnixEpochAsFileTime + static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ull +
             static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return {};
}

FsResult setFileWriteTime(std::string_view path, uint64_t fileTime) {
  std::string p = host(path);
  if (fileTime < kUnixEpochAsFileTime) return failureOf(EINVAL, p);
  const uint64_t since = fileTime - kUnixEpochAsFileTime;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(since / 10000000ull);
  times[1].tv_nsec = static_cast<long>(since % 10000000ull) * 100;
  return resultOn(utimensat(AT_FDCWD, p.c_str(), times, 0) == 0, p);
}

FsResult setFileTimes(std::string_view path, uint64_t fileTime) {
  std::string p = host(path);
  if (fileTime < kUnixEpochAsFileTime) return failureOf(EINVAL, p);
  const uint64_t since = fileTime - kUnixEpochAsFileTime;
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(since / 10000000ull);
  times[0].tv_nsec = static_cast<long>(since % 10000000ull) * 100;
  times[1] = times[0];
  return resultOn(utimensat(AT_FDCWD, p.c_str(), times, 0) == 0, p);
}

std::optional<FileEntryFacts> fileEntryFacts(std::string_view path) {
  struct stat st;
  if (stat(host(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  FileEntryFacts facts;
  facts.size = static_cast<uint64_t>(st.st_size);
  facts.attributes = kAttrArchive | (st.st_mode & S_IWUSR ? 0 : kAttrReadOnly);
  facts.writeTime = kUnixEpochAsFileTime + static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ull +
                    static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return facts;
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
FsResult listEntries(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit, bool detailed) {
  std::string base = host(folder);
  if (base.empty()) base.push_back('.');
  DIR* dir = opendir(base.c_str());
  if (!dir) return failureOn(base + '/');  // a missing folder is a missing folder on the way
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
  return {};
}

}  // namespace

FsResult listFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  return listEntries(folder, visit, true);
}

FsResult listFolderNames(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  return listEntries(folder, visit, false);
}

std::string longPathForm(std::string_view path) { return std::string(path); }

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
