#include "net/power_off.h"

#include "core/format.h"
#include "net/download_queue.h"
#include "net/protocol_status.h"

namespace sx {

void PowerOff::transferFinished() {
  if (option_) count_ = kArmedCount;
}

void PowerOff::setOption(bool on) {
  option_ = on;
  disarm();
}

// Undisturbed, the pass that finds 15 gives OpenNotice, those that find 14 down to 2 give Count,
// and the one that finds 1 gives ShutDown and leaves 0, so later passes give None.
PowerOff::Step PowerOff::pass(bool busy) {
  const int count = count_;
  if (count <= 0) return Step::None;
  if (busy) {
    disarm();
    return Step::None;
  }
  int expected = count;
  // A transfer that finished meanwhile armed the count again: that count stands.
  if (!count_.compare_exchange_strong(expected, count - 1)) return Step::Count;
  if (count - 1 < 1) return Step::ShutDown;
  return count == kArmedCount ? Step::OpenNotice : Step::Count;
}

PowerOff& powerOff() {
  static PowerOff state;
  return state;
}

std::string powerOffNoticeText(int passesLeft) {
  return formatString(256, "%d초 후에 컴퓨터 전원을 끕니다\n끄지 않으려면 [취소]를 누르세요", passesLeft);
}

bool downloadKeepsPowerOn(int status) {
  return status == kDownloadConnecting || status == kDownloadReceiving || status == kReplyOneFileAtATime;
}

}  // namespace sx
