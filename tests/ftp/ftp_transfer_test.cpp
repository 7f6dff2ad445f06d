#include "ftp/ftp_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/fsys.h"
#include "ftp/ftp_listing.h"
#include "ftp/ftp_replies.h"
#include "tests/support/scripted_stream.h"
#include "tests/support/temp_folder.h"

namespace {

using Peer = sxtest::ScriptedStream;

std::string pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 13 + i / 509);
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  sx::File file;
  ASSERT_TRUE(file.open(path, sx::File::Mode::Write));
  ASSERT_EQ(file.write(bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
}

struct Meter : sx::FtpMeter {
  sx::FtpMeter& view = *this;
};

TEST(FtpTransfer, RetrSendsTheFileFromTheRestartOffsetInGrowingPiecesAndMeasuresIt) {
  sxtest::TempFolder folder("ftp_retr");
  const std::string path = folder.file("song.mp3");
  const std::string bytes = pattern(9 * 1024 * 1024 + 77);
  writeFile(path, bytes);
  const struct {
    const char* what;
    int64_t offset;
  } cases[] = {{"whole file", -1}, {"REST 0", 0}, {"REST 1000", 1000}, {"REST at the end", static_cast<int64_t>(bytes.size())}};
  for (const auto& c : cases) {
    Peer peer;
    Meter meter;
    const sx::FtpTransferEnd end = sx::sendFtpFile(peer, meter.view, path, c.offset);
    EXPECT_EQ(end.reply, sx::kFtpClosedData) << c.what;
    EXPECT_TRUE(end.complete) << c.what;
    const size_t from = c.offset < 0 ? 0 : static_cast<size_t>(c.offset);
    EXPECT_TRUE(peer.sent == bytes.substr(from)) << c.what;
    EXPECT_EQ(meter.bytes, bytes.size() - from) << c.what;
    if (from == bytes.size()) continue;
    EXPECT_EQ(meter.progress, 10000u) << c.what;
    EXPECT_GT(meter.speed, 0u) << c.what;
    // The first piece is small, so the first bytes leave at once; later ones grow to the most.
    EXPECT_EQ(peer.sendSizes.front(), std::min<size_t>(sx::kFtpFirstPiece, bytes.size() - from)) << c.what;
    EXPECT_LE(*std::max_element(peer.sendSizes.begin(), peer.sendSizes.end()), sx::kFtpTransferPiece) << c.what;
  }
}

TEST(FtpTransfer, RetrRidesOutAShortStallAndEndsOnALongOneAFailureOrTheStopFlag) {
  sxtest::TempFolder folder("ftp_stall");
  const std::string path = folder.file("song.mp3");
  const std::string bytes = pattern(300000);
  writeFile(path, bytes);
  const struct {
    const char* what;
    uint32_t stallMs;
    bool failSends;
    size_t stopAfter;
    std::string_view reply;
    size_t delivered;
  } cases[] = {
      {"stalls 9 s, then reads on", 9000, false, SIZE_MAX, sx::kFtpClosedData, bytes.size()},
      {"stalls past the bound", 10001, false, SIZE_MAX, sx::kFtpNetworkTimeout, 100000},
      {"drops the connection", 0, true, SIZE_MAX, sx::kFtpTransferAborted, 0},
      {"the server stops", 0, false, 64 * 1024, sx::kFtpAborted, 64 * 1024},
  };
  for (const auto& c : cases) {
    Peer peer;
    peer.takes = 25000;
    peer.stallAt = 100000;
    peer.stallMs = c.stallMs;
    peer.failSends = c.failSends;
    peer.stopAfterSent = c.stopAfter;
    Meter meter;
    const sx::FtpTransferEnd end = sx::sendFtpFile(peer, meter.view, path, -1);
    EXPECT_EQ(end.reply, c.reply) << c.what;
    EXPECT_EQ(end.complete, c.reply == sx::kFtpClosedData) << c.what;
    EXPECT_TRUE(peer.sent == bytes.substr(0, c.delivered)) << c.what;
  }
}

TEST(FtpTransfer, RetrOfAMissingFileNamesItsPath) {
  sxtest::TempFolder folder("ftp_missing");
  Peer peer;
  Meter meter;
  const std::string missing = folder.file("gone.mp3");
  EXPECT_EQ(sx::sendFtpFile(peer, meter.view, missing, -1).reply, sx::ftpFileErrorReply(sx::FtpFileError::Open, missing));
  EXPECT_TRUE(peer.sent.empty());
}

TEST(FtpTransfer, StorWritesEveryByteTheClientSentBeforeItsCloseOrFailure) {
  sxtest::TempFolder folder("ftp_stor");
  const std::string body = pattern(5 * 1024 * 1024 + 3);
  const struct {
    const char* what;
    Peer::End end;
    uint32_t pause;  // before the second half
    uint32_t stopAt;
    std::string_view reply;
    bool complete, receiveFailed;
    size_t written;
  } cases[] = {
      {"closes after the last byte", Peer::End::Close, 0, 0, sx::kFtpClosedData, true, false, body.size()},
      {"pauses 9 s mid-way", Peer::End::Close, 9000, 0, sx::kFtpClosedData, true, false, body.size()},
      {"falls silent mid-way", Peer::End::Close, 10001, 0, sx::kFtpNetworkTimeout, false, false, body.size() / 2},
      {"resets mid-way", Peer::End::Fail, 0, 0, sx::kFtpTransferAborted, false, true, body.size()},
      {"the server stops mid-way", Peer::End::Silence, 5000, 3000, sx::kFtpAborted, false, false, body.size() / 2},
  };
  for (const auto& c : cases) {
    const std::string path = folder.file("up.bin");
    sx::removeFile(path);
    Peer peer;
    peer.end = c.end;
    peer.incoming = {{5, body.substr(0, body.size() / 2)}, {c.pause, body.substr(body.size() / 2)}};
    if (c.stopAt) peer.stopAt = peer.clock + c.stopAt;
    Meter meter;
    const sx::FtpTransferEnd end = sx::receiveFtpFile(peer, meter.view, path, false, -1);
    EXPECT_EQ(end.reply, c.reply) << c.what;
    EXPECT_EQ(end.complete, c.complete) << c.what;
    EXPECT_EQ(end.receiveFailed, c.receiveFailed) << c.what;
    EXPECT_TRUE(sxtest::readAll(path) == body.substr(0, c.written)) << c.what;
    EXPECT_EQ(meter.bytes, c.written) << c.what;
  }
}

// A client that never pauses long: the stop is still seen within a tenth of a second.
TEST(FtpTransfer, TheStopFlagEndsAStorWhileBytesStillFlow) {
  sxtest::TempFolder folder("ftp_stop");
  const std::string path = folder.file("up.bin");
  Peer peer;
  for (int i = 0; i < 1000; ++i) peer.incoming.push_back({10, std::string(1000, static_cast<char>('a' + i % 26))});
  const uint32_t start = peer.clock;
  peer.stopAt = start + 2000;
  Meter meter;
  const sx::FtpTransferEnd end = sx::receiveFtpFile(peer, meter.view, path, false, -1);
  EXPECT_EQ(end.reply, sx::kFtpAborted);
  EXPECT_FALSE(end.complete);
  EXPECT_GE(peer.clock, peer.stopAt);
  EXPECT_LE(peer.clock - peer.stopAt, 110u);
  const std::string written = sxtest::readAll(path);
  EXPECT_EQ(written.size(), meter.bytes);
  EXPECT_GE(written.size(), 199000u);
  EXPECT_LE(written.size(), 211000u);
}

TEST(FtpTransfer, StorFromARestartOffsetWritesOverAndAppeAddsAtTheEnd) {
  sxtest::TempFolder folder("ftp_rest");
  const std::string path = folder.file("part.bin");
  const struct {
    const char* what;
    bool append;
    int64_t offset;
    std::string after;
  } cases[] = {
      {"STOR", false, -1, "xyz"},
      {"REST 4 STOR", false, 4, "abcdxyzhij"},
      {"REST 0 STOR keeps the rest", false, 0, "xyzdefghij"},
      {"APPE", true, -1, "abcdefghijxyz"},
  };
  for (const auto& c : cases) {
    writeFile(path, "abcdefghij");
    Peer peer;
    peer.incoming = {{1, "xyz"}};
    Meter meter;
    EXPECT_EQ(sx::receiveFtpFile(peer, meter.view, path, c.append, c.offset).reply, sx::kFtpClosedData) << c.what;
    EXPECT_EQ(sxtest::readAll(path), c.after) << c.what;
  }
}

TEST(FtpTransfer, ListingsGoOutInBoundedPiecesAndListHidesHiddenAndSystemEntries) {
  std::vector<sx::FolderEntry> entries;
  for (int i = 0; i < 2000; ++i) {
    sx::FolderEntry e;
    e.name = "노래 " + std::to_string(i) + ".mp3";
    e.size = i * 1000;
    e.writeTime = 133000000000000000ull;
    e.attributes = i % 100 == 7 ? sx::kAttrHidden : i % 100 == 8 ? sx::kAttrSystem : sx::kAttrArchive;
    entries.push_back(e);
  }
  const sx::FtpEntries source = [&](const std::function<bool(const sx::FolderEntry&)>& visit) {
    for (const auto& e : entries)
      if (!visit(e)) return;
  };
  for (const bool names : {true, false}) {
    Peer peer;
    Meter meter;
    EXPECT_EQ(sx::sendFtpListing(peer, meter.view, source, names).reply, sx::kFtpClosedData);
    std::string expected;
    for (const auto& e : entries) {
      if (!names && !sx::ftpListShows(e)) continue;
      if (names) {
        expected += e.name + "\n";
      } else {
        EXPECT_NE(peer.sent.find(e.name + "\n"), std::string::npos) << e.name;
      }
    }
    if (names) {
      EXPECT_EQ(peer.sent, expected);
    }
    EXPECT_EQ(peer.sent.find("노래 7.mp3") != std::string::npos, names);
    EXPECT_EQ(peer.sent.find("노래 108.mp3") != std::string::npos, names);
    EXPECT_GT(peer.sendSizes.size(), 1u);
    EXPECT_LE(*std::max_element(peer.sendSizes.begin(), peer.sendSizes.end()), sx::kFtpListPiece);
    EXPECT_EQ(meter.bytes, peer.sent.size());
  }
  // A client gone mid-listing ends it with the reply of a broken transfer, and no more is read.
  Peer gone;
  gone.failSends = true;
  Meter meter;
  int visited = 0;
  const sx::FtpEntries counting = [&](const std::function<bool(const sx::FolderEntry&)>& visit) {
    for (const auto& e : entries) {
      ++visited;
      if (!visit(e)) return;
    }
  };
  EXPECT_EQ(sx::sendFtpListing(gone, meter.view, counting, true).reply, sx::kFtpTransferAborted);
  EXPECT_LT(visited, 2000);
}

}  // namespace

namespace {

// A new upload goes to its temporary name and replaces the file only when whole: one that ends
// early leaves the old file as it was and no temporary file behind.
TEST(FtpTransfer, AnUploadReplacesTheFileOnlyWhenWhole) {
  sxtest::TempFolder folder("ftp_upload");
  const std::string path = folder.file("song.bin");
  const std::string body = pattern(300000);
  const struct {
    const char* what;
    Peer::End end;
    uint32_t pause;  // before the second half
    bool existed;
    std::string_view reply;
  } cases[] = {
      {"a new file", Peer::End::Close, 0, false, sx::kFtpClosedData},
      {"over an old one", Peer::End::Close, 0, true, sx::kFtpClosedData},
      {"falls silent mid-way", Peer::End::Close, 10001, true, sx::kFtpNetworkTimeout},
      {"resets mid-way", Peer::End::Fail, 0, true, sx::kFtpTransferAborted},
      {"a new file, reset", Peer::End::Fail, 0, false, sx::kFtpTransferAborted},
  };
  for (const auto& c : cases) {
    sx::removeFile(path);
    if (c.existed) writeFile(path, "the old file");
    const std::string temporary = sx::ftpUploadName(path, 7);
    EXPECT_EQ(temporary, path + ".~7") << c.what;
    Peer peer;
    peer.end = c.end;
    peer.incoming = {{5, body.substr(0, body.size() / 2)}, {c.pause, body.substr(body.size() / 2)}};
    Meter meter;
    const sx::FtpTransferEnd end = sx::receiveFtpUpload(peer, meter.view, path, temporary);
    EXPECT_EQ(end.reply, c.reply) << c.what;
    EXPECT_EQ(sx::pathKindOf(temporary), sx::PathKind::Absent) << c.what;
    if (end.complete) {
      EXPECT_TRUE(sxtest::readAll(path) == body) << c.what;
    } else if (c.existed) {
      EXPECT_EQ(sxtest::readAll(path), "the old file") << c.what;
    } else {
      EXPECT_EQ(sx::pathKindOf(path), sx::PathKind::Absent) << c.what;
    }
  }
  // A temporary name that an entry has already is never used.
  writeFile(path + ".~7", "someone's file");
  EXPECT_EQ(sx::ftpUploadName(path, 7), path + ".~7.1");
  EXPECT_EQ(sxtest::readAll(path + ".~7"), "someone's file");
}

}  // namespace
