/*
 * Tests the text forms in which accounts, protected folders, shares and login addresses are
 * stored. Text is parsed into a structure, compared field by field and, for most kinds, written
 * out again, so reader and writer must agree. Refused input is judged by the return value alone.
 */
#include "serving/user_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "net/address_text.h"
#include "serving/password_hash.h"

namespace {

struct LineCase {
  std::string line;
  bool read;
  const char* id;
  const char* password;  // checked against the hash when read
  const char* group;
  int expiryDay;
  int year, month, day;
};

TEST(AccountLines, BothFormsAndRefusedIds) {
  const std::string hash = sx::hashPassword("pw");
  // A -1 where the year would stand announces day numbers: 740000 becomes expiryDay and 739000
  // becomes 24 April 2024, while 2026 11 5 in that place is a plain date and expiryDay stays 0.
  // Rights of 3 go with a plain password; 32771 is 3 + 32768, and then the word must already be a
  // hash. Ids are cut to 15 characters, and an empty group gets the default one.
  const LineCase cases[] = {
      {"kim " + hash + " 49155 0 -1 740000 739000 1 2 3 \"내 가요\"|설명", true, "kim", "pw", "내 가요", 740000, 2024, 4, 24},
      {"kim pw 3 0 2026 11 5 0 0 0 가요|", true, "kim", "pw", "가요", 0, 2026, 11, 5},
      {"kim pw 3 0 -1 0 0 0 0 0 |", true, "kim", "pw", "기본검색", 0, 0, 0, 0},
      {"kim pw 3|", true, "kim", "pw", "기본검색", 0, 0, 0, 0},               // unscannable fields stay 0
      {"0123456789abcdefXYZ pw 3 0 -1 0 0 0 0 0 g|", true, "0123456789abcde", "pw", "g", 0, 0, 0, 0},
      {"kim pw 3 0 -1 0 0 0 0 0 g", false, "", "", "", 0, 0, 0, 0},             // no "|"
      {"|only a description", false, "", "", "", 0, 0, 0, 0},
      {"{kim} pw 3 0 -1 0 0 0 0 0 g|", false, "", "", "", 0, 0, 0, 0},
      {"ki\"m pw 3 0 -1 0 0 0 0 0 g|", false, "", "", "", 0, 0, 0, 0},
      {"k'im pw 3 0 -1 0 0 0 0 0 g|", false, "", "", "", 0, 0, 0, 0},
      {"k\x01im pw 3 0 -1 0 0 0 0 0 g|", false, "", "", "", 0, 0, 0, 0},
      {"ab\xc5\x7f pw 3 0 -1 0 0 0 0 0 g|", false, "", "", "", 0, 0, 0, 0},  // not a CP949 character
      {"kim notahash 32771 0 -1 0 0 0 0 0 g|", false, "", "", "", 0, 0, 0, 0},  // marked hashed but is not
  };
  for (const LineCase& c : cases) {
    sx::UserAccount a;
    ASSERT_EQ(sx::parseAccountLine(c.line, a), c.read) << c.line;
    if (!c.read) continue;
    EXPECT_EQ(a.id, c.id) << c.line;
    // One check serves both kinds of line: the ready hash and the plain password that parsing had
    // to hash.
    EXPECT_TRUE(sx::passwordMatches(a.passwordHash, c.password)) << c.line;
    EXPECT_EQ(a.group, c.group) << c.line;
    EXPECT_EQ(a.expiryDay, c.expiryDay) << c.line;
    EXPECT_EQ(a.lastAccess.year, c.year) << c.line;
    EXPECT_EQ(a.lastAccess.month, c.month) << c.line;
    EXPECT_EQ(a.lastAccess.day, c.day) << c.line;
    // Bits that only tell how the line was stored must not remain among the account's rights.
    EXPECT_EQ(a.rights & sx::kStoredFormBits, 0u) << c.line;
  }
}

TEST(AccountLines, WrittenLineReadsBack) {
  sx::UserAccount a;
  a.id = "박씨";
  a.passwordHash = sx::hashPassword("비번");
  a.rights = sx::kRightPlay | sx::kRightFtp;
  a.expiryDay = 740123;
  a.loginAddress = "192.168.10.200";
  a.group = "내 가요";
  // The description contains the separator itself, which must come back as ordinary text.
  a.description = "설명 | 또 설명";
  // A stored day carries no time of day, so the time is set separately below.
  a.lastAccess = sx::dateOfStoredDay(739500);
  a.lastAccess.hour = 23;
  a.lastAccess.minute = 59;
  a.lastAccess.second = 58;
  std::string line = sx::accountLine(a);
  sx::UserAccount b;
  ASSERT_TRUE(sx::parseAccountLine(line, b)) << line;
  EXPECT_EQ(b.id, a.id);
  EXPECT_EQ(b.passwordHash, a.passwordHash);
  EXPECT_EQ(b.rights, a.rights);
  EXPECT_EQ(b.expiryDay, a.expiryDay);
  EXPECT_EQ(b.loginAddress, a.loginAddress);
  EXPECT_EQ(b.group, a.group);
  EXPECT_EQ(b.description, a.description);
  // Copied over so that the comparison of the whole structure judges date and time but not the
  // weekday.
  b.lastAccess.weekday = a.lastAccess.weekday;
  EXPECT_EQ(b.lastAccess, a.lastAccess);
  EXPECT_EQ(line.find("192.168"), std::string::npos);  // the address is stored obscured
}

TEST(FolderEntries, ReadRefusingUnsafePaths) {
  sx::ProtectedFolder f;
  // Parsing also normalizes: the drive letter becomes upper case, slashes become backslashes and
  // the last one is dropped.
  EXPECT_TRUE(sx::parseProtectedFolder("2 3 1|d:/MP3/", f));
  EXPECT_EQ(f.path, "D:\\MP3");
  EXPECT_EQ(f.monthlyLimit, 3);
  EXPECT_EQ(sx::protectedFolderText(f), "2 3 1|D:\\MP3");
  ASSERT_TRUE(sx::parseProtectedFolder("-2147483648 2147483647 -1|D:\\MP3", f));
  EXPECT_EQ(sx::protectedFolderText(f), "-2147483648 2147483647 -1|D:\\MP3");  // the widest numbers keep their "|"
  EXPECT_FALSE(sx::parseProtectedFolder("2 3 1 D:\\MP3", f));
  EXPECT_FALSE(sx::parseProtectedFolder("2 3 1|MP3", f));
  EXPECT_FALSE(sx::parseProtectedFolder("2 3 1|D:\\..\\x", f));

  sx::FtpShareFolder s;
  EXPECT_TRUE(sx::parseFtpShare("9 2026 1 2 3 4 5|노래|D:\\MP3", s));
  EXPECT_EQ(s.path, "D:\\MP3\\");
  EXPECT_EQ(s.time.second, 5);
  EXPECT_EQ(sx::ftpShareText(s), "9 2026 1 2 3 4 5|노래|D:\\MP3\\");
  EXPECT_TRUE(sx::parseFtpShare("9 0 0 0 0 0 0|root|E:\\", s));
  EXPECT_EQ(s.path, "E:\\");
  EXPECT_FALSE(sx::parseFtpShare("9 0 0 0 0 0 0|노래D:\\MP3", s));   // one "|"
  EXPECT_FALSE(sx::parseFtpShare("9 0 0 0 0 0 0|a\\b|D:\\MP3", s));  // not a name
  EXPECT_FALSE(sx::parseFtpShare("9 0 0 0 0 0 0|..|D:\\MP3", s));
  EXPECT_FALSE(sx::parseFtpShare("9 0 0 0 0 0 0|" + std::string(32, 'n') + "|D:\\MP3", s));
}

TEST(AddressNumber, RoundTripAndRepeatedOctets) {
  for (const char* address : {"0.0.0.0", "127.0.0.1", "192.168.10.200", "255.255.255.255", "1.2.3.4"}) {
    EXPECT_EQ(sx::revealAddress(sx::obscureAddress(address)), address);
  }
  // The same octets in another order must give another number, so position counts as well as
  // value.
  EXPECT_NE(sx::obscureAddress("1.2.3.4"), sx::obscureAddress("1.3.2.4"));
  EXPECT_EQ(sx::revealAddress(sx::obscureAddress("10.20")), "10.20.20.20");  // a missing dot repeats the octet
}

}  // namespace
