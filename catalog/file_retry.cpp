// A search reading a list holds it open; deleting or replacing it then fails until the search
// lets go. Only that failure is worth waiting for.
#include <thread>

#include "catalog/list_builder.h"
#include "core/fsys.h"

namespace sx {

namespace {
class SystemRetry final : public FileRetry {
 public:
  bool sharingViolation(std::string_view path, unsigned long error) override {
    return failedBecauseInUse(path, error);
  }
  void pause() override { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};
}  // namespace

FileRetry& systemFileRetry() {
  static SystemRetry retry;
  return retry;
}

}  // namespace sx
