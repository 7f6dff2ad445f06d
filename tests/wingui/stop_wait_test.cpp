#include "wingui/stop_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A worker that stops after `ticks` asks once requested, or at once when forced (if it can be).
struct FakeWorker {
  int ticksToStop;
  bool forceable;
  bool requested = false, stopped = false;
  std::vector<int> calls;

  int operator()(int what) {
    calls.push_back(what);
    if (what == sx::kStopRequest) requested = true;
    if (what == sx::kStopForce && forceable) stopped = true;
    if (what == sx::kStopAsk && !stopped && requested && ticksToStop-- <= 0) stopped = true;
    return what == sx::kStopAsk ? stopped : 0;
  }
};

// Drives the model like the wait dialog: begin, then ticks; a button press at tick `pressAt`.
std::vector<int> drive(FakeWorker& worker, int pressAt, int maxTicks = 20) {
  sx::StopWait wait([&](int what) { return worker(what); });
  if (wait.begin()) return worker.calls;
  for (int tick = 0; tick < maxTicks; ++tick) {
    if (tick == pressAt) wait.force();
    if (wait.poll()) break;
  }
  return worker.calls;
}

TEST(StopWait, CallOrder) {
  struct Case {
    const char* what;
    bool alreadyStopped;
    int ticksToStop;
    bool forceable;
    int pressAt;
    std::vector<int> calls;
  };
  const Case cases[] = {
      {"already stopped: one ask, no request", true, 0, true, -1, {1}},
      {"stops on the first tick", false, 0, true, -1, {1, 0, 1}},
      {"stops after three asks", false, 2, true, -1, {1, 0, 1, 1, 1}},
      {"button forces, the next ask sees it", false, 100, true, 1, {1, 0, 1, 2, 1}},
      {"cannot be forced: keeps polling until it stops", false, 3, false, 0, {1, 0, 2, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    FakeWorker worker{c.ticksToStop, c.forceable, false, false, {}};
    worker.stopped = c.alreadyStopped;
    EXPECT_EQ(drive(worker, c.pressAt), c.calls) << c.what;
  }
}

}  // namespace
