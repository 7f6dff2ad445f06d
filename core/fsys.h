// The one place where files and folders meet the operating system.
// Paths are CP949 text with "\" separators; the native (test) build maps them onto the host.
// A failing call returns the system error code with its result (see core/fs_result.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs_result.h"

namespace sx {

class File {
 public:
  enum class Mode { Read, Write, Append, ReadWrite };  // Write creates or truncates; Append creates

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  File& operator=(File&& other) noexcept;
  ~File() { close(); }

  FsResult open(std::string_view path, Mode mode);
  bool isOpen() const { return handle_ != nullptr; }
  // Bytes read (0 at the end), or -1 on error.
  long read(void* buffer, size_t size);
  // Bytes read at offset (0 beyond the end), or -1 on error; the read position is undefined after.
  long readAt(int64_t offset, void* buffer, size_t size);
  // Bytes written, or -1 on error.
  long write(const void* buffer, size_t size);
  bool writeAll(std::string_view bytes) { return write(bytes.data(), bytes.size()) == static_cast<long>(bytes.size()); }
  // Forces the data to the disk before a rename makes it visible.
  FsResult flush();
  int64_t size() const;
  // Moves the read and write position to offset from the start (beyond the end is allowed).
  FsResult seek(int64_t offset);
  // A failure when the close failed (buffered data may be lost).
  FsResult close();

 private:
  void* handle_ = nullptr;
};

// An exclusive hold on a lock file that other processes see. The system lets go of it when the
// holder ends, however it ends, so a killed holder never leaves a stale lock.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { unlock(); }

  // Creates path when needed; false when another holder has it or it cannot be made.
  bool tryLock(std::string_view path);
  void unlock();
  bool held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

enum class PathKind { Absent = 0, File = 1, Folder = 2 };
PathKind pathKindOf(std::string_view path);

FsResult removeFile(std::string_view path);
// Moves from over to (replacing it) in one step, so readers see either the old or the new file.
FsResult replaceFile(std::string_view from, std::string_view to);
FsResult moveFile(std::string_view from, std::string_view to);
FsResult copyFile(std::string_view from, std::string_view to);  // overwrites
FsResult createFolder(std::string_view path);                    // one level
FsResult removeFolder(std::string_view path);                    // must be empty

// Whether a remove or replace of path that failed with error failed because another program
// holds the file open (worth waiting for), rather than for a real refusal.
bool failedBecauseInUse(std::string_view path, unsigned long error);

// Windows attribute bits (the native build maps read-only, folder and links only). Walks never
// enter a reparse point (junction, link): a delete would empty the folder it points to.
constexpr uint32_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrFolder = 0x10,
                   kAttrArchive = 0x20, kAttrNormal = 0x80, kAttrReparsePoint = 0x400,
                   kAttrInvalid = 0xFFFFFFFF;
uint32_t fileAttributes(std::string_view path);
FsResult setFileAttributes(std::string_view path, uint32_t attributes);
// Last-write time (UTC file time) read from the entry's attributes, without opening the file.
FsResult fileWriteTime(std::string_view path, uint64_t& fileTime);
FsResult setFileWriteTime(std::string_view path, uint64_t fileTime);
// Sets the creation, last-access and last-write times of a file at once (the host build: access
// and write), as a downloaded file is stamped with the time of the server's copy.
FsResult setFileTimes(std::string_view path, uint64_t fileTime);

// What the entry of a file tells without opening it.
struct FileEntryFacts {
  uint64_t size = 0;
  uint32_t attributes = 0;  // kAttr... bits
  uint64_t writeTime = 0;   // UTC file time
};
// None when the path is not there or names a folder.
std::optional<FileEntryFacts> fileEntryFacts(std::string_view path);

struct FolderEntry {
  std::string name;  // CP949, no folder part
  bool isFolder = false;
  uint32_t attributes = 0;
  int64_t size = 0;
  uint64_t writeTime = 0;  // 100-ns units since 1601 (Windows file time)
  // The name cannot be given back to the system: CP949 lacks some of its characters, or the path
  // rules would cut its trailing dot or blank, and the volume has no short (8.3) name for it.
  // name then shows it as far as CP949 can ("?" for the rest). Otherwise a name that needs it
  // is the short name, so that a path made of it opens the entry.
  bool nameLost = false;
};
// Calls visit for every entry of the folder but "." and ".."; visit returns false to stop.
// A failure when the folder cannot be read.
FsResult listFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit);
// The same for walks that look only at names and kinds: name, isFolder and the reparse-point bit
// are filled in, size, writeTime and the read-only bit may be left 0. The host build then needs no
// stat per entry, as the folder listing itself tells files from folders.
#ifdef _WIN32
inline FsResult listFolderNames(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  return listFolder(folder, visit);  // the system's listing carries every detail anyway
}
#else
FsResult listFolderNames(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit);
#endif

#ifdef _WIN32
// Drive kinds as the system numbers them.
enum class DriveKind { Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };
// The roots "X:\" of the drives of the given kinds, in letter order.
std::vector<std::string> driveRoots(std::initializer_list<DriveKind> kinds);
#endif

// An absolute path with every component that is the system's short (8.3) alias of an entry
// spelled by the entry's long name, so that rules on folder names see the names they were written
// for. Only aliases change (not the case), and only where CP949 can write the long name and the
// path rules accept it (checkComponent); the entries that do not exist keep their names. The
// host build has no aliases: the path as given.
std::string longPathForm(std::string_view path);

// The running program's full path, and the system's temporary folder ending with "\".
std::string executablePath();
std::string systemTempFolder();
// Process id, for unique temporary names.
unsigned long processId();

}  // namespace sx
