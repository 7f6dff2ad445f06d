/*
 * Checks what a search result row is turned into: a path or address to open, a play list file, a
 * display name, an open action or a copy destination. makeRow builds rows as column texts, and
 * FakeOs supplies the services that rowTarget calls for servers, disc questions and shares,
 * keeping a record of the calls. Those lambdas hold a pointer to the FakeOs object, so it must
 * outlive the services made from it, and later changes to its fields show in later calls. Answers
 * about discs stay in a DiscState passed from row to row, so the order of the rows matters.
 */
#include "catalog/result_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codings.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::ResultRow;

// A row as the search fills it: label, folder, name, the version 1 fields, the version 2 fields
// and the kind.
ResultRow makeRow(const std::string& label, const std::string& folder, const std::string& name, int kind,
                  const std::string& artist = "", const std::string& title = "", const std::string& artist2 = "",
                  const std::string& title2 = "", const std::string& time = "") {
  ResultRow row;
  row[sx::kColumnLabel] = label;
  row[sx::kColumnFolder] = folder;
  row[sx::kColumnName] = name;
  row[sx::kColumnArtist] = artist;
  row[sx::kColumnTitle] = title;
  row[sx::kColumnArtist2] = artist2;
  row[sx::kColumnTitle2] = title2;
  row[sx::kColumnPlayTime] = time;
  // The kind goes in as decimal text like the other columns, so -3 is stored as "-3" and has to be
  // read back from text.
  row[sx::kColumnKind] = std::to_string(kind);
  return row;
}

// The services with a record of what was asked.
struct FakeOs {
  std::vector<char> discQuestions;
  std::vector<std::string> shares;
  std::vector<char> cancelled;  // drives whose question is answered with Cancel
  bool serverKnown = true;
  sx::TargetServices services(const std::string& folder) {
    sx::TargetServices s;
    s.findServer = [this](std::string_view name) -> std::optional<sx::RemoteServerEntry> {
      if (!serverKnown || name != "집컴") return std::nullopt;
      return sx::RemoteServerEntry{"127.0.0.1:8080", "철수 a&b"};
    };
    s.askDisc = [this](char drive) {
      // The question is recorded before the answer is chosen, so a drive answered with Cancel
      // counts as asked too.
      discQuestions.push_back(drive);
      for (char c : cancelled)
        if (c == drive) return false;
      return true;
    };
    s.connectShare = [this](std::string_view path) {
      shares.emplace_back(path);
      return true;
    };
    s.playListFolder = folder;
    return s;
  }
};

TEST(ResultTargets, RowTargetByKindAndMode) {
  sxtest::TempFolder temp("targets");
  const std::string folder = temp.file("");
  FakeOs os;
  const sx::TargetServices services = os.services(folder);
  const ResultRow disk = makeRow("[HDD] 음악", "D:\\MP3\\가수\\", "노래.mp3", 7);
  const ResultRow share = makeRow("[서버] ", "\\\\서버\\공유\\", "a.mp3", 12);
  const ResultRow cd = makeRow("[백업CD] 모음", "E:\\앨범\\", "b.mp3", -1);
  const ResultRow remote = makeRow("[원격서버] 집컴", "C:\\My Music\\#1\\", "곡 100%.mp3", -3);
  const ResultRow unknownServer = makeRow("[원격서버] 남의컴", "C:\\", "c.mp3", -3);
  ResultRow notice;  // the last row of a list cut at the row limit
  notice[sx::kColumnLabel] = "^^";
  notice[sx::kColumnName] = "더 이상은 표시하지 않습니다...";
  // Backslashes become slashes, a blank %20, "#" %23 and "%" %25, while the colon of the drive and
  // the Korean bytes are left alone.
  const std::string plain = "http://127.0.0.1:8080/C:/My%20Music/%231/곡%20100%25.mp3";
  const std::string withUser = plain + "?User=" + sx::urlEncode("철수 a&b", false);
  struct Case {
    const ResultRow* row;
    int mode;
    int kind;
    std::string out;
  };
  // -9 marks a row to be skipped; the folder and name are still joined in the output text. The
  // user name is added to a remote address in mode 4 but not in modes 0 and 2.
  const Case cases[] = {
      {&disk, 0, 7, "D:\\MP3\\가수\\노래.mp3"},
      {&disk, 2, 7, "D:\\MP3\\가수\\노래.mp3"},
      {&share, 2, 12, "\\\\서버\\공유\\a.mp3"},
      {&cd, 1, -1, "E:\\앨범\\b.mp3"},  // dragging asks nothing
      {&cd, 2, -1, "E:\\앨범\\b.mp3"},
      {&remote, 0, -3, plain},
      {&remote, 2, -3, plain},
      {&remote, 4, -3, withUser},
      {&unknownServer, 4, -9, "C:\\c.mp3"},
      {&notice, 2, -9, "더 이상은 표시하지 않습니다..."},
  };
  sx::DiscState disc;
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(sx::rowTarget(*c.row, out, &disc, c.mode, services), c.kind) << c.row->at(2) << " mode " << c.mode;
    EXPECT_EQ(out, c.out) << c.row->at(2) << " mode " << c.mode;
  }
  // Of all the cases above, one asked for a disc (the CD row in mode 2) and one connected a share,
  // which was given the full path of the file.
  EXPECT_EQ(os.discQuestions, std::vector<char>{'E'});
  EXPECT_EQ(os.shares, std::vector<std::string>{"\\\\서버\\공유\\a.mp3"});
  // The user name is encoded too; its Korean bytes stay as they are.
  EXPECT_EQ(withUser, plain + "?User=철수%20a%26b");

  // Without a server list (no remote client yet) every remote row is skipped.
  os.serverKnown = false;
  // The services were made before serverKnown changed, but findServer reads the field at the time
  // of the call, so no new services object is needed.
  std::string out;
  EXPECT_EQ(sx::rowTarget(remote, out, &disc, 4, services), -9);
}

TEST(ResultTargets, DiscQuestionOncePerDriveAndCancelSkipsThatDisc) {
  FakeOs os;
  os.cancelled = {'F'};
  const sx::TargetServices services = os.services("");
  // "e:" and "E:" are one drive, recorded as 'E'. The first row asks for E and the second for F,
  // which is cancelled; the third and fourth reuse those answers, so F's second row is skipped
  // without a new question.
  const ResultRow rows[] = {
      makeRow("[백업CD] 1", "e:\\a\\", "1.mp3", -1), makeRow("[백업CD] 2", "F:\\b\\", "2.mp3", -1),
      makeRow("[백업CD] 1", "E:\\a\\", "3.mp3", -1), makeRow("[백업CD] 2", "F:\\c\\", "4.mp3", -1),
      makeRow("[백업CD] 3", "\\cd\\", "5.mp3", -1),  // no drive letter: nothing to ask
  };
  sx::DiscState disc;
  std::vector<int> kinds;
  for (const ResultRow& row : rows) {
    std::string out;
    kinds.push_back(sx::rowTarget(row, out, &disc, sx::kTargetPrepare, services));
  }
  EXPECT_EQ(kinds, (std::vector<int>{-1, -9, -1, -9, -1}));
  EXPECT_EQ(os.discQuestions, (std::vector<char>{'E', 'F'}));
  // No disc state to ask with: skipped without a question.
  std::string out;
  EXPECT_EQ(sx::rowTarget(rows[0], out, nullptr, sx::kTargetPrepare, services), -9);
  EXPECT_EQ(os.discQuestions.size(), 2u);
  EXPECT_EQ(sx::insertDiscText('E'), "E:에 CD나 메모리카드를 넣으세요");
}

TEST(ResultTargets, RemoteItemPlayListFile) {
  sxtest::TempFolder temp("itemlist");
  const std::string folder = temp.file("");
  FakeOs os;
  const sx::TargetServices services = os.services(folder);
  struct Case {
    ResultRow row;
    std::string address;
    std::string bytes;
    std::string extension;
  };
  const std::string base = "http://127.0.0.1:8080/D:/";
  const std::string user = "?User=" + sx::urlEncode("철수 a&b", false);
  // The version 2 artist and the version 1 title are chosen separately, giving "V2가수 - 제목1".
  // 1:02:03 is 3600 + 120 + 3 = 3723 seconds and 4:05 is 245. An RM file gets a RAM list that
  // holds the bare address without M3U lines.
  const Case cases[] = {
      {makeRow("[원격서버] 집컴", "D:\\", "a.mp3", -3, "", "제목1", "V2가수", "", "1:02:03"), base + "a.mp3" + user,
       "#EXTM3U\r\n#EXTINF:3723,[집컴] V2가수 - 제목1\r\n" + base + "a.mp3" + user, "M3U"},
      {makeRow("[원격서버] 집컴", "D:\\", "b.mp3", -3, "", "", "", "", "4:05"), base + "b.mp3" + user,
       "#EXTM3U\r\n#EXTINF:245,[집컴] b\r\n" + base + "b.mp3" + user, "M3U"},
      {makeRow("[원격서버] 집컴", "D:\\", "c.Rm", -3, "가수", ""), base + "c.Rm" + user, base + "c.Rm" + user, "RAM"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(sx::rowTarget(c.row, out, nullptr, sx::kTargetItemPlayList, services), -3);
    // Eight hex digits, a dot, three letters and the closing NUL take 13 of the 16 bytes. The
    // number is computed over the address with its user part, so another user gives another file
    // name.
    char name[16];
    snprintf(name, sizeof name, "%08X.%s", sx::crc32(c.address.data(), c.address.size(), 0xFFFFFFFFu),
             c.extension.c_str());
    EXPECT_EQ(out, folder + name);
    EXPECT_EQ(sxtest::readAll(out), c.bytes);
  }
}

TEST(ResultTargets, DisplayNamesAndPlayTimes) {
  struct Case {
    ResultRow row;
    std::string name;
  };
  // Version 2 fields win over version 1. If just one of artist and title is known, a placeholder
  // stands for the other; if neither is, the file name is used without its last extension, so "옛
  // 노래.v1.mp3" keeps ".v1".
  const Case cases[] = {
      {makeRow("", "", "x.mp3", 0, "가수", "제목"), "가수 - 제목"},
      {makeRow("", "", "x.mp3", 0, "가수", "제목", "V2가수", "V2제목"), "V2가수 - V2제목"},
      {makeRow("", "", "x.mp3", 0, "", "제목"), "아티스트모름 - 제목"},
      {makeRow("", "", "x.mp3", 0, "가수", ""), "가수 - 제목모름"},
      {makeRow("", "", "옛 노래.v1.mp3", 0), "옛 노래.v1"},
      {makeRow("", "", "README", 0), "README"},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::displayName(c.row), c.name);
  // 0 is a real time and -1 means unreadable, so the two must stay apart. An empty part between or
  // after colons makes the whole text unreadable.
  const std::pair<const char*, int> times[] = {{"3:07", 187}, {"1:00:01", 3601}, {"0:00", 0}, {"", -1},
                                               {"3:", -1},    {"a:07", -1},      {"3::07", -1}};
  for (const auto& [text, seconds] : times) EXPECT_EQ(sx::playSeconds(text), seconds) << text;
}

TEST(ResultTargets, SelectionPlayLists) {
  sxtest::TempFolder temp("sellist");
  const std::string folder = temp.file("");
  FakeOs os;
  os.cancelled = {'G'};
  const sx::TargetServices services = os.services(folder);
  // The rows cover a text file, a disc whose question is cancelled, an RM file that belongs to the
  // RAM list alone, and an upper-case extension that must still count as mp3.
  const std::vector<ResultRow> rows = {
      makeRow("[HDD] C", "C:\\음악\\", "1.mp3", 3),     makeRow("[HDD] C", "C:\\음악\\", "글.txt", 3),
      makeRow("[백업CD] x", "G:\\", "2.mp3", -1),       makeRow("[HDD] C", "C:\\음악\\", "3.RM", 3),
      makeRow("[원격서버] 집컴", "D:\\", "4.MP3", -3),  makeRow("[HDD] C", "C:\\음악\\", "5.mp3", 3),
  };
  sx::DiscState disc;
  // In an M3U list a remote row is represented by the path of its own one-item list file, whose
  // name is derived from the address including the user.
  const std::string remoteList = folder + sx::itemPlayListName(
                                              "http://127.0.0.1:8080/D:/4.MP3?User=" + sx::urlEncode("철수 a&b", false), false);
  EXPECT_EQ(sx::selectionPlayListBytes(rows, false, false, &disc, services),
            "C:\\음악\\1.mp3\r\n" + remoteList + "\r\nC:\\음악\\5.mp3\r\n");
  EXPECT_EQ(os.discQuestions, std::vector<char>{'G'});
  // The RAM list takes RM files too; remote rows give their address without the user.
  EXPECT_EQ(sx::selectionPlayListBytes(rows, false, true, &disc, services),
            "C:\\음악\\1.mp3\r\nC:\\음악\\3.RM\r\nhttp://127.0.0.1:8080/D:/4.MP3\r\nC:\\음악\\5.mp3\r\n");
  // Local only (the tag editor): disc and remote rows are left out, so nothing is asked.
  sx::DiscState fresh;
  // A new DiscState is used because disc already holds the answer for G; with it, an empty answers
  // list would prove nothing.
  const std::string path = sx::writeSelectionPlayList(rows, true, false, &fresh, services);
  EXPECT_EQ(path, folder + "SONARIX.M3U");
  EXPECT_EQ(sxtest::readAll(path), "C:\\음악\\1.mp3\r\nC:\\음악\\5.mp3\r\n");
  EXPECT_TRUE(fresh.answers.empty());
  // No row taken: no file.
  EXPECT_EQ(sx::writeSelectionPlayList({rows[1]}, false, false, &fresh, services), "");
}

TEST(ResultTargets, OpenActionByExtension) {
  struct Case {
    std::string target;
    int kind;
    sx::OpenAction action;
  };
  // The text after "?" is cut off before the extension is read, so "b.mp3?User=x.txt" is an mp3,
  // and a dot in a folder name is no extension. Local files of other types are opened, while
  // remote ones are fetched or saved depending on the extension.
  const Case cases[] = {
      {"C:\\a\\b.mp3", 0, sx::OpenAction::Mp3},
      {"C:\\a\\b.MP3", -1, sx::OpenAction::Mp3},
      {"C:\\a\\b.rm", 0, sx::OpenAction::RealMediaList},
      {"http://h/a/b.RM?User=x", -3, sx::OpenAction::RealMediaList},
      {"http://h/a/b.mp3?User=x.txt", -3, sx::OpenAction::Mp3},
      {"C:\\a\\글.txt", 0, sx::OpenAction::OpenLocal},
      {"C:\\a.b\\noext", 0, sx::OpenAction::OpenLocal},
      {"http://h/a/%EA%B8%80.txt", -3, sx::OpenAction::FetchRemote},
      {"http://h/a/movie.avi?User=x", -3, sx::OpenAction::FetchRemote},
      {"http://h/a/setup.exe", -3, sx::OpenAction::SaveRemote},
      {"http://h/a/page.htm", -3, sx::OpenAction::SaveRemote},
      {"http://h/a.txt/noext", -3, sx::OpenAction::SaveRemote},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::openActionFor(c.target, c.kind), c.action) << c.target;
}

TEST(ResultTargets, CopyDestinationKeepsTheLastLevels) {
  struct Case {
    std::string target;
    std::string path;
    int levels;
    std::string destination;
  };
  // The number is how many folders above the file are kept. A drive counts as a folder without its
  // colon, and the server and share names count as one each, so 3 and 9999 give the same result
  // for D:\MP3\Artist.
  const Case cases[] = {
      {"E:\\받음\\", "D:\\MP3\\Artist\\a.mp3", 1, "E:\\받음\\Artist\\a.mp3"},
      {"E:\\받음", "D:\\MP3\\Artist\\a.mp3", 0, "E:\\받음\\a.mp3"},
      {"E:\\받음", "D:\\MP3\\Artist\\a.mp3", 3, "E:\\받음\\D\\MP3\\Artist\\a.mp3"},
      {"E:\\받음", "D:\\MP3\\Artist\\a.mp3", 9999, "E:\\받음\\D\\MP3\\Artist\\a.mp3"},
      {"E:\\", "\\\\서버\\공유\\가요\\b.mp3", 1, "E:\\가요\\b.mp3"},
      {"E:\\", "\\\\서버\\공유\\가요\\b.mp3", 3, "E:\\서버\\공유\\가요\\b.mp3"},
      {"E:\\", "D:\\c.mp3", 1, "E:\\D\\c.mp3"},
      // "\" as a trail byte of a two-byte character is no separator.
      {"E:\\", "D:\\\xB5\x5C\\d.mp3", 1, "E:\\\xB5\x5C\\d.mp3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sx::copyDestination(c.target, c.path, c.levels), c.destination) << c.path << " " << c.levels;
}

TEST(ResultTargets, DeletionSelectsTheRowWhereTheLastDeletedOneWas) {
  struct Case {
    int rows;
    std::vector<int> deleted;  // original indices, in the order they were deleted
    int select;
  };
  // In the first case e starts at row 4; with b and d gone it stands at row 2 when it is deleted,
  // and f moves up into that row, hence 2.
  const Case cases[] = {
      {6, {1, 3, 4}, 2},  // a b c d e f -> a c f: f stands where e was
      {5, {0}, 0},
      {5, {3, 4}, 2},     // the last rows went: the new last row
      {3, {0, 1, 2}, -1},  // nothing left
      {4, {}, -1},
      {6, {1, 4}, 3},  // a c d f: f where e was
  };
  for (const Case& c : cases) {
    sx::DeletionTracker tracker;
    std::vector<int> list;
    for (int i = 0; i < c.rows; ++i) list.push_back(i);
    for (int original : c.deleted) {
      // The current row has to be asked for before removed() is told of the deletion. For {1, 3,
      // 4} the answers are 1, 2 and 2, since each earlier deletion above moves the row up by one.
      const int now = tracker.currentIndex(original);
      ASSERT_EQ(list.at(static_cast<size_t>(now)), original);  // the tracker names the right row
      list.erase(list.begin() + now);
      tracker.removed(original);
    }
    EXPECT_EQ(tracker.rowToSelect(static_cast<int>(list.size())), c.select) << c.rows;
  }
}

TEST(ResultTargets, TagViewTextsAndClipboardTexts) {
  // In the second half the text is two backslashes and an n: the first backslash stays as it is
  // and the second forms the line break with the n.
  EXPECT_EQ(sx::tagViewText("첫줄\\n둘째\\\\n"), "첫줄\r\n둘째\\\r\n");
  EXPECT_EQ(sx::tagViewText("\xB5\\n"), "\xB5\\n");  // a trail byte "\" starts no sequence
  const std::string longText(50001, 'a');
  EXPECT_EQ(sx::tagViewText(longText).size(), 50000u);
  // 49999 letters and one two-byte character make 50001 bytes. A cut at 50000 would leave half a
  // character, so the whole character is dropped.
  const std::string korean = std::string(49999, 'a') + "가";
  EXPECT_EQ(sx::tagViewText(korean).size(), 49999u);
  EXPECT_EQ(sx::joinTargets({"C:\\a.mp3", "http://h/b.mp3?User=u"}), "C:\\a.mp3\r\nhttp://h/b.mp3?User=u\r\n");
  EXPECT_EQ(sx::folderWithBackslash("C:\\음악"), "C:\\음악\\");
  EXPECT_EQ(sx::folderWithBackslash("C:\\음악\\"), "C:\\음악\\");
}

}  // namespace
