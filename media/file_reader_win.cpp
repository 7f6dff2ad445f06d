// System calls of FileReader for Windows: shared reading, positioned reads.
#include <windows.h>

#include "core/wintext_win.h"
#include "media/byte_reader.h"

namespace sx {

bool FileReader::openHandle(std::string_view path) {
  // The share flags let other programs write, rename or delete the file while it is open here.
  HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER n;
  if (!GetFileSizeEx(file, &n)) {
    CloseHandle(file);
    return false;
  }
  handle_ = file;
  size_ = n.QuadPart;
  return true;
}

void FileReader::closeHandle() { CloseHandle(static_cast<HANDLE>(handle_)); }

long FileReader::readHandle(int64_t offset, void* buffer, size_t count) {
  OVERLAPPED at = {};
  // The 64-bit offset is split into halves: 0x100000002 becomes Offset 2 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD got = 0;
  // With an OVERLAPPED position, a read at or past the end fails with ERROR_HANDLE_EOF; that
  // becomes 0, which ByteReader defines as the end.
  if (!ReadFile(static_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(count), &got, &at))
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

}  // namespace sx
