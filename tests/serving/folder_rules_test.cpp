#include <gtest/gtest.h>

#include <string>

#include "core/fsys.h"
#include "core/strings.h"
#include "serving/user_list.h"

namespace {

sx::UserAccount withFolders() {
  sx::UserAccount a;
  a.id = "kim";
  // Stored order on purpose: the longer folder first, so "longer than the last considered" matters.
  a.protectedFolders = {
      {sx::kFolderAllowDownload | sx::kFolderAllowPlay, 0, 0, "D:\\MP3\\Free"},
      {sx::kFolderDenyDownload | sx::kFolderDenyPlay | sx::kFolderDenyCede, 3, 1, "D:\\MP3"},
      {sx::kFolderDenyDownload, 0, 0, "D:\\MP3\\Free\\Locked"},
      {sx::kFolderAllowCede, 0, 0, "D:\\MP3\\Cede"},
      {sx::kFolderDenyPlay, 0, 0, "D:\\MP3\\Cede"},  // equal length: the first one wins
  };
  return a;
}

enum Mode { Download, Play, Cede };

struct RuleCase {
  const char* path;
  Mode mode;
  int denied;
  bool usesQuota;
};

TEST(FolderRules, NestedRulesOnWholeComponents) {
  const RuleCase cases[] = {
      {"D:\\MP3\\Free\\a.mp3", Download, 0, false},             // allowed below the denied folder
      {"D:\\MP3\\Free\\a.mp3", Play, 0, false},
      {"D:\\MP3\\FreeBackup\\a.mp3", Download, 0, true},         // a sibling, not under Free: the quota rule
      {"D:\\MP3\\FreeBackup\\a.mp3", Play, 1, false},
      {"D:\\MP3\\Free\\Locked\\a.mp3", Download, 1, false},      // denied again further down, no quota there
      {"d:/mp3/b.mp3", Download, 0, true},                       // canonical form, case folded
      {"D:\\MP3\\b.txt", Download, 0, false},                    // the quota rule is for MP3 files only
      {"D:\\MP3\\b.mp3", Cede, 1, false},
      {"D:\\MP3\\Cede\\b.mp3", Cede, 0, false},
      {"D:\\MP3\\Cede\\b.mp3", Play, 1, false},                  // from D:\MP3; the equal-length second rule is skipped
      {"D:\\MP3x\\b.mp3", Play, 0, false},
      {"E:\\b.mp3", Download, 0, false},
      {"D:\\MP3\\..\\Secret\\b.mp3", Download, 1, false},        // not a safe path: denied
      {"D:\\MP3\\FREE~1\\a.mp3", Download, 1, false},            // a short name could dodge a rule
      {"D:\\Docs\\NPKI\\cert.der", Download, 1, false},
      {"D:\\Docs\\npki\\cert.der", Play, 1, false},
      {"D:\\VCard\\x.vcf", Cede, 1, false},
      {"D:\\MP3\\Free\\NPKI\\a.mp3", Download, 1, false},
      {"D:\\Docs\\NPKIBackup\\x.der", Download, 0, false},       // whole components only
  };
  const sx::UserAccount a = withFolders();
  for (const RuleCase& c : cases) {
    const char* ext = sx::extensionPart(c.path);
    sx::FolderDecision d = sx::folderRules(a, c.path, c.mode == Play, c.mode == Cede, ext);
    EXPECT_EQ(d.denied, c.denied) << c.path << " mode " << c.mode;
    EXPECT_EQ(d.quotaFolder >= 0, c.usesQuota) << c.path << " mode " << c.mode;
    EXPECT_EQ(sx::folderRulesDeny(a, c.path, c.mode == Play, c.mode == Cede, ext), c.denied) << c.path;
  }
}

TEST(FolderRules, QuotaUsedOnlyWhenTheTransferStartsAndRefilledInANewMonth) {
  sx::UserAccount a = withFolders();
  auto check = [&] { return sx::folderRules(a, "D:\\MP3\\b.mp3", false, false, "mp3"); };
  // Checking again and again does not use the quota.
  EXPECT_EQ(check().denied, 0);
  EXPECT_EQ(check().denied, 0);
  EXPECT_EQ(a.protectedFolders[1].remaining, 1);
  ASSERT_TRUE(sx::consumeQuota(a, check().quotaFolder));
  EXPECT_EQ(a.protectedFolders[1].remaining, 0);
  EXPECT_EQ(check().denied, 1);
  EXPECT_FALSE(sx::consumeQuota(a, 1));  // none left for a transfer that was checked earlier
  EXPECT_EQ(sx::folderRulesDeny(a, "D:\\MP3\\c.txt", false, false, "txt"), 0);

  a.passwordHash = "";
  sx::UserList list = {a};
  auto loginAt = [&](int year, int month) {
    sx::CalendarTime t;
    t.year = year;
    t.month = month;
    t.day = 1;
    sx::loginAccepted(list[0], "127.0.0.1", 0, 0, t);
    return list[0].protectedFolders[1].remaining;
  };
  list[0].lastAccess.year = 2026;
  list[0].lastAccess.month = 12;
  EXPECT_EQ(loginAt(2026, 12), 0);  // same month: nothing back
  list[0].protectedFolders[1].remaining = 0;
  EXPECT_EQ(loginAt(2027, 12), 3);  // same month of another year refills too
  list[0].protectedFolders[1].remaining = 0;
  EXPECT_EQ(loginAt(2028, 1), 3);
}

struct FtpCase {
  std::string virtualPath;
  bool found;
  const char* physical;
  uint32_t rights;
};

TEST(FtpShares, VirtualPathsMapIntoTheirFolders) {
  sx::UserAccount a;
  a.id = "kim";
  a.ftpShares = {{sx::kFtpDownload | sx::kFtpViewFolders, {}, "노래", "D:\\MP3\\"},
                 {sx::kFtpUpload, {}, "root", "E:\\"},
                 {sx::kFtpDownload, {}, std::string(31, 'n'), "F:\\" + std::string(250, 'f') + "\\"}};
  const FtpCase cases[] = {
      {"", true, "", sx::kFtpViewFolders},
      {"노래", true, "D:\\MP3", sx::kFtpDownload | sx::kFtpViewFolders},
      {"노래\\가요\\a.mp3", true, "D:\\MP3\\가요\\a.mp3", sx::kFtpDownload | sx::kFtpViewFolders},
      {"root", true, "E:\\", sx::kFtpUpload},
      {"root\\x", true, "E:\\x", sx::kFtpUpload},
      {"ROOT", false, "", 0},                       // virtual names compare exactly
      {"other\\x", false, "", 0},
      {"노래\\..\\..\\Windows", false, "", 0},       // the resolver keeps it in the folder
      {"노래\\a.mp3::$DATA", false, "", 0},
      {"root\\C:\\x", false, "", 0},
      {std::string(31, 'n') + "\\" + std::string(20, 'x'), false, "", 0},  // would not fit
  };
  for (const FtpCase& c : cases) {
    std::string physical = "unchanged";
    uint32_t rights = 0;
    EXPECT_EQ(sx::mapFtpPath(&a, c.virtualPath, physical, rights), c.found) << c.virtualPath;
    if (c.found) {
      EXPECT_EQ(physical, c.physical) << c.virtualPath;
      EXPECT_EQ(rights, c.rights) << c.virtualPath;
    }
  }
  std::string physical;
  uint32_t rights = 0;
  EXPECT_FALSE(sx::mapFtpPath(nullptr, "노래", physical, rights));
}

TEST(FtpShares, RootEntriesCarryTheStoredLocalTime) {
  sx::UserAccount a;
  sx::CalendarTime t;
  t.year = 2026;
  t.month = 3;
  t.day = 4;
  t.hour = 5;
  t.minute = 6;
  t.second = 7;
  a.ftpShares = {{sx::kFtpDownload, t, "노래", "D:\\MP3\\"}};
  sx::FolderEntry entry;
  ASSERT_TRUE(sx::ftpShareEntry(a, 0, entry));
  EXPECT_EQ(entry.name, "노래");
  EXPECT_TRUE(entry.isFolder);
  EXPECT_EQ(entry.attributes, sx::kAttrFolder);
  EXPECT_EQ(entry.size, 0);
  sx::CalendarTime back;
  ASSERT_TRUE(sx::localCalendarTime(entry.writeTime, back));
  back.weekday = t.weekday;
  EXPECT_EQ(back, t);
  EXPECT_FALSE(sx::ftpShareEntry(a, 1, entry));
  EXPECT_FALSE(sx::ftpShareEntry(a, -1, entry));
}

}  // namespace
