/*
 * Sends one ICMP echo and counts the successful replies. pingHost rejects text that is not a
 * dotted address before it loads the library, then hands the functions found to pingWith, which
 * opens a handle, sends, closes and reads the reply records. The library object lives until
 * pingWith has returned, so the function pointers stay valid during the call. The only state kept
 * between calls is an atomic count of requests.
 */
#include "net/ping_win.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "net/internet_probe.h"

namespace sx {

namespace {

std::atomic<uint64_t> sentCount{0};

// The ICMP functions live in iphlpapi.dll; older systems had them only in icmp.dll. Both are
// loaded by full path from the system folder, never through the search path.
HMODULE loadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a length copied, so folder would not hold
  // the path.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path = std::wstring(folder, n) + L"\\" + name;
  return LoadLibraryW(path.c_str());
}

class IcmpLibrary {
 public:
  IcmpLibrary() {
    module_ = loadSystemLibrary(L"iphlpapi.dll");
    // A library without the echo function is released here so that icmp.dll gets its turn.
    if (module_ && !GetProcAddress(module_, "IcmpSendEcho")) {
      FreeLibrary(module_);
      module_ = nullptr;
    }
    if (!module_) module_ = loadSystemLibrary(L"icmp.dll");
  }
  ~IcmpLibrary() {
    if (module_) FreeLibrary(module_);
  }
  IcmpLibrary(const IcmpLibrary&) = delete;
  IcmpLibrary& operator=(const IcmpLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // Call only when loaded(). A function that is not found stays null, which pingWith checks.
  IcmpFunctions functions() const {
    IcmpFunctions f;
    f.createFile = reinterpret_cast<decltype(f.createFile)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "IcmpCreateFile")));
    f.closeHandle = reinterpret_cast<decltype(f.closeHandle)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "IcmpCloseHandle")));
    f.sendEcho = reinterpret_cast<decltype(f.sendEcho)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "IcmpSendEcho")));
    return f;
  }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace

uint64_t echoRequestsSent() { return sentCount.load(); }

int pingWith(const IcmpFunctions& icmp, std::string_view address, DWORD timeoutMs, std::string* note) {
  if (note) note->clear();
  uint32_t target = 0;
  if (!parseDottedAddress(address, &target)) return 0;
  if (!icmp.createFile || !icmp.closeHandle || !icmp.sendEcho) {
    if (note) *note = kIcmpMissingFunction;
    return 0;
  }
  HANDLE handle = icmp.createFile();
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    if (note) *note = kIcmpCannotOpen;
    return 0;
  }
  unsigned char data[kEchoDataSize];
  std::fill(std::begin(data), std::end(data), kEchoDataByte);
  // DWORD elements keep the reply records aligned.
  const DWORD replySize = echoReplyBufferSize(kEchoDataSize);
  // Rounds up to whole DWORDs: a 28-byte record gives 28 + 64 + 8 = 100 bytes, so 25 elements.
  std::vector<DWORD> reply((replySize + sizeof(DWORD) - 1) / sizeof(DWORD));
  // Counted before the call, so a request that fails or times out counts too.
  ++sentCount;
  DWORD count = icmp.sendEcho(handle, target, data, kEchoDataSize, nullptr, reply.data(), replySize, timeoutMs);
  icmp.closeHandle(handle);
  // An unreachable host can come back as a reply whose status is the error: only successes count.
  int answered = 0;
  const auto* records = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
  // Reads whole records inside the buffer only, whatever count says: 100 bytes hold at most three
  // records of 28.
  for (DWORD i = 0; i < count && (i + 1) * sizeof(ICMP_ECHO_REPLY) <= replySize; ++i) {
    if (records[i].Status == IP_SUCCESS) ++answered;
  }
  return answered;
}

int pingHost(std::string_view address, DWORD timeoutMs, std::string* note) {
  if (note) note->clear();
  if (!parseDottedAddress(address, nullptr)) return 0;
  IcmpLibrary library;
  if (!library.loaded()) return 0;
  return pingWith(library.functions(), address, timeoutMs, note);
}

}  // namespace sx
