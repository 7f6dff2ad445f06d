#include "ftp/ftp_writers.h"

#include <gtest/gtest.h>

namespace {

// One writer per file at a time, whatever the case of its ASCII letters; the claim ends with
// its holder.
TEST(FtpWriters, OneWriterPerFileUntilItEnds) {
  sx::FtpWriters writers;
  {
    const sx::FtpWriteClaim first(writers, "C:\\share\\Song.mp3");
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(sx::FtpWriteClaim(writers, "C:\\share\\Song.mp3").held());
    EXPECT_FALSE(sx::FtpWriteClaim(writers, "c:\\SHARE\\song.MP3").held());
    EXPECT_TRUE(sx::FtpWriteClaim(writers, "C:\\share\\other.mp3").held());
    EXPECT_FALSE(sx::FtpWriteClaim(writers, "").held());
  }
  EXPECT_TRUE(sx::FtpWriteClaim(writers, "C:\\share\\Song.mp3").held());
}

}  // namespace
