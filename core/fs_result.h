// The outcome of a file-layer call: success, or the system error code of the failure, so that a
// caller can still tell the reason after other calls (an FTP or HTTP reply, a remote command's
// answer). Codes are Windows error numbers; the host build maps its errno values onto them.
#pragma once

namespace sx {

// The Windows error numbers the program tells apart.
constexpr unsigned long kErrorFileNotFound = 2, kErrorPathNotFound = 3, kErrorTooManyOpenFiles = 4,
                        kErrorAccessDenied = 5, kErrorInvalidHandle = 6, kErrorNotEnoughMemory = 8,
                        kErrorNotSameDevice = 17, kErrorWriteProtect = 19, kErrorGenFailure = 31,
                        kErrorSharingViolation = 32, kErrorLockViolation = 33, kErrorFileExists = 80,
                        kErrorInvalidParameter = 87, kErrorDiskFull = 112, kErrorDirNotEmpty = 145,
                        kErrorBusy = 170, kErrorAlreadyExists = 183, kErrorFilenameTooLong = 206,
                        kErrorDirectory = 267;

class FsResult {
 public:
  FsResult() = default;  // success
  // A failure always carries a code: 0 (a call that failed without saying why) becomes a general one.
  static FsResult failure(unsigned long error) { return FsResult(error ? error : kErrorGenFailure); }

  bool ok() const { return error_ == 0; }
  explicit operator bool() const { return ok(); }
  // 0 on success.
  unsigned long error() const { return error_; }

 private:
  explicit FsResult(unsigned long error) : error_(error) {}
  unsigned long error_ = 0;
};

}  // namespace sx
