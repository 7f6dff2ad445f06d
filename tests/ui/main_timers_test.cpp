#include "ui/main_timers.h"

#include <gtest/gtest.h>

namespace {

TEST(MainTimers, ServerConnectionsAndDownloadsThatKeepTheComputerOn) {
  auto connection = [](int status) {
    sx::ConnectionView view;
    view.status = status;
    return std::vector<sx::ConnectionView>{view};
  };
  // Sending for download or play, and the remote upload and write states, keep it on.
  for (int status : {5, 6, 11, 19}) EXPECT_TRUE(sx::transfersKeepPowerOn(connection(status), {})) << status;
  for (int status : {4, 7, 9, 10, 20, 200, 487}) EXPECT_FALSE(sx::transfersKeepPowerOn(connection(status), {})) << status;
  auto download = std::make_shared<sx::DownloadItem>();
  download->status = sx::kDownloadComplete;
  EXPECT_FALSE(sx::transfersKeepPowerOn(connection(9), {download}));
  download->status = 487;
  EXPECT_TRUE(sx::transfersKeepPowerOn(connection(9), {download}));
}

}  // namespace
