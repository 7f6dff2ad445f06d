#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/fsys.h"
#include "core/path_component.h"
#include "core/wintext_win.h"

namespace sx {

namespace {
HANDLE h(void* p) { return static_cast<HANDLE>(p); }
// The result of a call that sets the thread's last error when it fails.
FsResult result(BOOL ok) { return ok ? FsResult() : FsResult::failure(GetLastError()); }
}  // namespace

// Without the self-assignment test, close() would end the very handle that is to be kept. Clearing
// the source leaves a single owner, so the handle is not closed twice.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

FsResult File::open(std::string_view path, Mode mode) {
  // The old file is given up first, so after a failed open the object is closed and no longer on
  // its former file.
  close();
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  // Sharing everything, deletion included, lets others read, write, rename or delete the file
  // while it is open here.
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Write empties an existing file, while Append and ReadWrite keep its content; these three
  // create a missing file, and Read fails on one.
  switch (mode) {
    case Mode::Read: break;
    case Mode::Write: access = GENERIC_WRITE; disposition = CREATE_ALWAYS; break;
    case Mode::Append: access = GENERIC_WRITE; disposition = OPEN_ALWAYS; break;
    case Mode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; disposition = OPEN_ALWAYS; break;
  }
  HANDLE file = CreateFileW(toWide(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return result(FALSE);
  if (mode == Mode::Append) SetFilePointer(file, 0, nullptr, FILE_END);
  handle_ = file;
  return {};
}

long File::read(void* buffer, size_t size) {
  DWORD got = 0;
  if (!handle_ || !ReadFile(h(handle_), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
  return static_cast<long>(got);
}

// The handle is synchronous, so this read also moves the file pointer: a plain read() afterwards
// goes on behind the bytes read here unless seek() comes between.
long File::readAt(int64_t offset, void* buffer, size_t size) {
  if (!handle_ || offset < 0) return -1;
  OVERLAPPED at = {};
  // The offset travels in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD got = 0;
  // With an explicit offset, a read at or past the end fails with ERROR_HANDLE_EOF instead of
  // succeeding with no bytes. It is turned into 0, so that the end looks the same as in read().
  if (!ReadFile(h(handle_), buffer, static_cast<DWORD>(size), &got, &at))
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

long File::write(const void* buffer, size_t size) {
  DWORD put = 0;
  if (!handle_ || !WriteFile(h(handle_), buffer, static_cast<DWORD>(size), &put, nullptr)) return -1;
  return static_cast<long>(put);
}

FsResult File::flush() {
  if (!handle_) return FsResult::failure(ERROR_INVALID_HANDLE);
  return result(FlushFileBuffers(h(handle_)));
}

int64_t File::size() const {
  LARGE_INTEGER n;
  if (!handle_ || !GetFileSizeEx(h(handle_), &n)) return -1;
  return n.QuadPart;
}

FsResult File::seek(int64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  if (!handle_) return FsResult::failure(ERROR_INVALID_HANDLE);
  return result(SetFilePointerEx(h(handle_), to, nullptr, FILE_BEGIN));
}

// Closing a closed file succeeds. The handle is forgotten even when CloseHandle fails, so a second
// close() does not touch it again.
FsResult File::close() {
  if (!handle_) return {};
  FsResult closed = result(CloseHandle(h(handle_)));
  handle_ = nullptr;
  return closed;
}

bool FileLock::tryLock(std::string_view path) {
  // A lock still held must go first: its handle shares nothing, so locking the same path again
  // would fail against ourselves.
  unlock();
  // No sharing: every other open of the file fails while we hold it.
  HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = file;
  return true;
}

// Closing the handle is the whole release; the file itself stays on disk. The system closes
// handles when a process ends, so a crash does not leave the lock behind.
void FileLock::unlock() {
  if (handle_) CloseHandle(h(handle_));
  handle_ = nullptr;
}

PathKind pathKindOf(std::string_view path) {
  DWORD a = GetFileAttributesW(toWide(path).c_str());
  // Any failure counts as Absent, also one where the path exists but may not be queried.
  if (a == INVALID_FILE_ATTRIBUTES) return PathKind::Absent;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

FsResult removeFile(std::string_view path) { return result(DeleteFileW(toWide(path).c_str())); }

// Write-through makes the call wait until the move has reached the disk. Copying is not allowed
// here, so a target on another volume fails.
FsResult replaceFile(std::string_view from, std::string_view to) {
  return result(
      MoveFileExW(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

// Without the replace flag an existing target makes the move fail. A file bound for another volume
// is copied and then deleted at its source.
FsResult moveFile(std::string_view from, std::string_view to) {
  return result(MoveFileExW(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_COPY_ALLOWED));
}

FsResult copyFile(std::string_view from, std::string_view to) {
  return result(CopyFileW(toWide(from).c_str(), toWide(to).c_str(), FALSE));
}

// Takes the error code saved from the earlier failure, since the probe below overwrites the
// thread's last error.
bool failedBecauseInUse(std::string_view path, unsigned long error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  // A replacement onto an open file is refused as access denied; it is in use when the file
  // cannot be had for ourselves alone right now.
  HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Opened with no sharing, so nobody else has it open: the refusal had another cause, such as a
  // read-only file.
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

FsResult createFolder(std::string_view path) { return result(CreateDirectoryW(toWide(path).c_str(), nullptr)); }
FsResult removeFolder(std::string_view path) { return result(RemoveDirectoryW(toWide(path).c_str())); }

// On failure the value is INVALID_FILE_ATTRIBUTES, which has every bit set: compare with it before
// testing single bits, or a missing path looks like a folder.
uint32_t fileAttributes(std::string_view path) { return GetFileAttributesW(toWide(path).c_str()); }
FsResult setFileAttributes(std::string_view path, uint32_t attributes) {
  return result(SetFileAttributesW(toWide(path).c_str(), attributes));
}

FsResult fileWriteTime(std::string_view path, uint64_t& fileTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data)) return result(FALSE);
  fileTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return {};
}

FsResult setFileWriteTime(std::string_view path, uint64_t fileTime) {
  // Backup semantics are what lets CreateFileW open a folder, so folder times can be set too.
  HANDLE file = CreateFileW(toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return result(FALSE);
  FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  // The result is taken before CloseHandle, which could change the last error. The two null times
  // leave creation and access time as they are.
  FsResult set = result(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
  return set;
}

FsResult setFileTimes(std::string_view path, uint64_t fileTime) {
  HANDLE file = CreateFileW(toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return result(FALSE);
  FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  FsResult set = result(SetFileTime(file, &time, &time, &time));
  CloseHandle(file);
  return set;
}

std::optional<FileEntryFacts> fileEntryFacts(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  FileEntryFacts facts;
  facts.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  facts.attributes = data.dwFileAttributes;
  facts.writeTime = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  return facts;
}

FsResult listFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  std::string pattern(folder);
  if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(toWide(pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Other folders hold at least "." and "..", so finding nothing at all means a root without
    // entries; a missing folder reports a different error and stays a failure.
    return error == ERROR_FILE_NOT_FOUND ? FsResult() : FsResult::failure(error);  // an empty root
  }
  do {
    std::wstring_view name(data.cFileName);
    // In a do-while loop, continue still runs the condition, so FindNextFileW moves on to the next
    // entry.
    if (name == L"." || name == L"..") continue;
    FolderEntry e;
    // An entry whose name is reported as not reachable is still visited, with nameLost set;
    // visitors must check that before using the name.
    e.nameLost = !reachableName(name, data.cAlternateFileName, &e.name);
    e.attributes = data.dwFileAttributes;
    e.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    e.writeTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // A visitor that returns false ends the listing early, which still counts as success.
    if (!visit(e)) break;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return {};
}

std::vector<std::string> driveRoots(std::initializer_list<DriveKind> kinds) {
  std::vector<std::string> roots;
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit i stands for the letter 'A' + i: a mask of 12 has bits 2 and 3 set and gives C: and D:.
    if (!(drives & (1u << i))) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    const UINT type = GetDriveTypeW(root);
    // The cast requires the DriveKind values to equal the GetDriveTypeW codes.
    for (DriveKind kind : kinds)
      if (type == static_cast<UINT>(kind)) roots.push_back(fromWide(root));
  }
  return roots;
}

namespace {

std::vector<std::wstring_view> wideParts(std::wstring_view path) {
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find(L'\\', start);
    parts.push_back(path.substr(start, slash == std::wstring_view::npos ? std::wstring_view::npos : slash - start));
    if (slash == std::wstring_view::npos) return parts;
    start = slash + 1;
  }
}

// The system's long form of the longest leading part of path that exists, the rest appended.
std::optional<std::wstring> longWidePath(const std::wstring& path) {
  std::wstring known = path;
  for (;;) {
    std::wstring longer(MAX_PATH, L'\0');
    DWORD n = GetLongPathNameW(known.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
    if (n >= longer.size()) {
      longer.resize(n);
      n = GetLongPathNameW(known.c_str(), longer.data(), n);
    }
    if (n > 0 && n < longer.size()) {
      longer.resize(n);
      return longer + path.substr(known.size());
    }
    const size_t slash = known.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash < 3) return std::nullopt;
    known.resize(slash);
  }
}

}  // namespace

std::string longPathForm(std::string_view path) {
  // The aliases the system makes all carry a "~": a path without one needs no look-up.
  if (path.find('~') == std::string_view::npos) return std::string(path);
  const std::wstring given = toWide(path);
  const std::optional<std::wstring> longer = longWidePath(given);
  if (!longer) return std::string(path);
  const std::vector<std::wstring_view> givenParts = wideParts(given), longParts = wideParts(*longer);
  if (givenParts.size() != longParts.size()) return std::string(path);
  std::wstring out;
  bool changed = false;
  for (size_t i = 0; i < givenParts.size(); ++i) {
    std::wstring_view part = givenParts[i];
    const std::wstring_view other = longParts[i];
    std::string name;
    const bool sameName = CompareStringOrdinal(part.data(), static_cast<int>(part.size()), other.data(),
                                               static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
    if (!sameName && fromWideExactly(other, &name) && checkComponent(name) == PathVerdict::Ok) {
      part = other;
      changed = true;
    }
    if (i > 0) out += L'\\';
    out += part;
  }
  return changed ? fromWide(out) : std::string(path);
}

std::string executablePath() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  return fromWide(std::wstring_view(buffer, n));
}

std::string systemTempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
  std::string path = fromWide(std::wstring_view(buffer, n));
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

unsigned long processId() { return GetCurrentProcessId(); }

}  // namespace sx
