#include "ftp/ftp_status.h"

#include <gtest/gtest.h>

namespace {

using sx::FtpCommand;

TEST(FtpStatus, ColumnsOfTheConnectionList) {
  const struct {
    sx::FtpStatus status;
    std::array<std::string, 7> columns;
  } cases[] = {
      {{0, "kim", "", FtpCommand::Pwd, 0, 0, 0, 0}, {"kim", "\\", "", "", "", "PWD", "FTP"}},
      {{0, "kim", "D:\\MP3\\a.mp3", FtpCommand::Retr, 5000, 12345, 2550, 3725},
       {"kim", "D:\\MP3\\a.mp3", "123.4k", "25.50%", "1:02:05", "RETR: Download", "FTP"}},
      {{0, "lee", "D:\\up\\b.mp3", FtpCommand::Appe, 1234567, 5, 0, 59},
       {"lee", "D:\\up\\b.mp3", "0.0k", "1,234,567", "0:59", "APPE: Upload", "FTP"}},
      {{0, "", "", FtpCommand::Unknown, 0, 0, 0, 0}, {"", "\\", "", "", "", "", "FTP"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::ftpStatusColumns(c.status), c.columns) << c.status.target;
}

}  // namespace
