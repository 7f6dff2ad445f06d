/*
 * Steps the shutdown countdown by hand, without a timer or a real shutdown. A finished transfer
 * arms it while the option is on, and each call of pass then moves it one step, the argument
 * telling whether a transfer is under way. The download statuses that keep the power on and the
 * notice text are checked at the end.
 */
#include "net/power_off.h"

#include <gtest/gtest.h>

namespace {

using Step = sx::PowerOff::Step;

TEST(PowerOff, CountdownFromAFinishedTransferToTheShutdown) {
  sx::PowerOff power;
  power.transferFinished();
  EXPECT_FALSE(power.armed());  // the option is off at start
  EXPECT_EQ(power.pass(false), Step::None);

  power.setOption(true);
  power.transferFinished();
  ASSERT_EQ(power.count(), 15);
  // Collects one full run: OpenNotice once, Count 13 times, ShutDown once, 1 + 13 + 1 = 15. The
  // limit of 20 ends the loop if the countdown never disarms.
  std::vector<Step> steps;
  while (power.armed() && steps.size() < 20) steps.push_back(power.pass(false));
  ASSERT_EQ(steps.size(), 15u);
  EXPECT_EQ(steps.front(), Step::OpenNotice);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::Count), 13);
  EXPECT_EQ(steps.back(), Step::ShutDown);
  EXPECT_EQ(power.pass(false), Step::None);  // once only
}

TEST(PowerOff, TransfersDisarmAndTheOptionResetsTheCount) {
  sx::PowerOff power;
  power.setOption(true);
  power.transferFinished();
  power.pass(false);
  power.pass(false);
  EXPECT_EQ(power.pass(true), Step::None);  // a transfer under way
  EXPECT_FALSE(power.armed());
  power.transferFinished();  // the next one to finish arms again, from the start
  EXPECT_EQ(power.count(), 15);
  EXPECT_EQ(power.pass(false), Step::OpenNotice);
  power.setOption(true);  // the check box, either way, disarms
  EXPECT_FALSE(power.armed());
  power.transferFinished();
  power.setOption(false);
  EXPECT_FALSE(power.armed());
  power.transferFinished();
  EXPECT_FALSE(power.armed());

  for (int status : {2, 3, 487}) EXPECT_TRUE(sx::downloadKeepsPowerOn(status)) << status;
  for (int status : {0, 4, 5, 6, 7, 108, 404}) EXPECT_FALSE(sx::downloadKeepsPowerOn(status)) << status;
  EXPECT_NE(sx::powerOffNoticeText(12).find("12초 후에 컴퓨터 전원을 끕니다"), std::string::npos);
}

}  // namespace
