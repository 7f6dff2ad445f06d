// The list-build dialog (resource 24): "중단하기" asks the build to stop; it closes itself once the
// build has ended.
#pragma once
#include <atomic>

namespace sx {

class ListBuildWait {
 public:
  ListBuildWait(std::atomic<bool>& running, std::atomic<bool>& stopRequested)
      : running_(running), stopRequested_(stopRequested) {}
  static constexpr unsigned kPollMilliseconds = 100;
  void stop() { stopRequested_ = true; }
  bool tick() const { return !running_; }

 private:
  std::atomic<bool>& running_;
  std::atomic<bool>& stopRequested_;
};

}  // namespace sx
