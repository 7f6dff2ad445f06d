// The one place where files and folders meet the operating system.
// Paths are CP949 text with "\" separators; the native (test) build maps them onto the host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

  bool open(std::string_view path, Mode mode);
  bool isOpen() const { return handle_ != nullptr; }
  // Bytes read (0 at the end), or -1 on error.
  long read(void* buffer, size_t size);
  // Bytes read at offset (0 beyond the end), or -1 on error; the read position is undefined after.
  long readAt(int64_t offset, void* buffer, size_t size);
  // Bytes written, or -1 on error.
  long write(const void* buffer, size_t size);
  bool writeAll(std::string_view bytes) { return write(bytes.data(), bytes.size()) == static_cast<long>(bytes.size()); }
  // Forces the data to the disk before a rename makes it visible.
  bool flush();
  int64_t size() const;
  // False when the close failed (buffered data may be lost).
  bool close();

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

bool removeFile(std::string_view path);
// Moves from over to (replacing it) in one step, so readers see either the old or the new file.
bool replaceFile(std::string_view from, std::string_view to);
bool moveFile(std::string_view from, std::string_view to);
bool copyFile(std::string_view from, std::string_view to);  // overwrites
bool createFolder(std::string_view path);                    // one level
bool removeFolder(std::string_view path);                    // must be empty

// After a failed remove or replace of path: true when another program holds the file open (worth
// waiting for), false for a real refusal. Call it right after the failure.
bool failedBecauseInUse(std::string_view path);

// Windows attribute bits (the native build maps read-only, folder and links only). Walks never
// enter a reparse point (junction, link): a delete would empty the folder it points to.
constexpr uint32_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrFolder = 0x10,
                   kAttrArchive = 0x20, kAttrNormal = 0x80, kAttrReparsePoint = 0x400,
                   kAttrInvalid = 0xFFFFFFFF;
uint32_t fileAttributes(std::string_view path);
bool setFileAttributes(std::string_view path, uint32_t attributes);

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
// Returns false when the folder cannot be read.
bool listFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit);
// The same for walks that look only at names and kinds: name, isFolder and the reparse-point bit
// are filled in, size, writeTime and the read-only bit may be left 0. The host build then needs no
// stat per entry, as the folder listing itself tells files from folders.
#ifdef _WIN32
inline bool listFolderNames(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  return listFolder(folder, visit);  // the system's listing carries every detail anyway
}
#else
bool listFolderNames(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit);
#endif

// The running program's full path, and the system's temporary folder ending with "\".
std::string executablePath();
std::string systemTempFolder();
// Process id, for unique temporary names.
unsigned long processId();

}  // namespace sx
