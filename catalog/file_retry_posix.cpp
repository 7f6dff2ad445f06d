// The host build: files are never locked against deletion, so nothing is ever retried.
#include <time.h>

#include "catalog/list_builder.h"

namespace sx {

namespace {
class HostRetry final : public FileRetry {
 public:
  bool sharingViolation(std::string_view) override { return false; }
  void pause() override {
    timespec t{0, 10 * 1000 * 1000};
    nanosleep(&t, nullptr);
  }
};
}  // namespace

FileRetry& systemFileRetry() {
  static HostRetry retry;
  return retry;
}

}  // namespace sx
