// The registered users of the servers: an account with its rights, its protected folders (folder
// rules with monthly download quotas) and its FTP share folders.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/time_text.h"

namespace sx {

// Rights of an account (the check boxes of the account dialog).
constexpr uint32_t kRightPlay = 1;
constexpr uint32_t kRightDownload = 2;
constexpr uint32_t kRightServerAdmin = 4;
constexpr uint32_t kRightCastControl = 8;
constexpr uint32_t kRightCede = 16;
constexpr uint32_t kRightUrlPassword = 32;
constexpr uint32_t kRightFtp = 64;
constexpr uint32_t kRightWebList = 128;
constexpr uint32_t kRightRefresh = 2048;
// Stored forms of the password field: 16384 scrambled (older files), 32768 a salted hash. Every
// line this program writes carries both; in memory neither is kept.
constexpr uint32_t kRightStoredEncoded = 16384;
constexpr uint32_t kRightStoredHashed = 32768;
constexpr uint32_t kStoredFormBits = kRightStoredEncoded | kRightStoredHashed;

// Flags of a protected folder.
constexpr uint32_t kFolderDenyPlay = 1;
constexpr uint32_t kFolderDenyDownload = 2;
constexpr uint32_t kFolderDenyCede = 16;
constexpr uint32_t kFolderAllowPlay = 256;
constexpr uint32_t kFolderAllowDownload = 512;
constexpr uint32_t kFolderAllowCede = 1024;

// Rights of an FTP share folder.
constexpr uint32_t kFtpDownload = 1, kFtpUpload = 2, kFtpDeleteFiles = 4, kFtpViewFolders = 8,
                   kFtpCreateFolders = 16, kFtpDeleteFolders = 32;

constexpr size_t kUserIdLimit = 15;
constexpr size_t kPasswordLimit = 15;
constexpr size_t kDescriptionLimit = 79;
constexpr size_t kLoginAddressLimit = 19;
constexpr size_t kUserGroupLimit = 39;
constexpr size_t kFolderPathLimit = 259;
constexpr size_t kVirtualNameLimit = 31;
// "기본검색" written as its CP949 bytes, so that the fuzz build (UTF-8 literals) holds the same text.
constexpr std::string_view kDefaultUserGroup = "\xB1\xE2\xBA\xBB\xB0\xCB\xBB\xF6";
constexpr std::string_view kUserSection = "RegistUserList";

struct ProtectedFolder {
  uint32_t flags = 0;
  int monthlyLimit = 0;  // MP3 downloads a month under a download-denied rule; 0 none
  int remaining = 0;
  std::string path;      // canonical
};

struct FtpShareFolder {
  uint32_t rights = 0;
  CalendarTime time;        // shown in the FTP root listing, local time
  std::string virtualName;  // a name at the FTP root, compared exactly
  std::string path;         // canonical, ending with "\"
};

struct UserAccount {
  uint32_t rights = 0;      // without the stored-form bits
  int sortState = 0;        // the web listing's sort order; not stored
  int expiryDay = 0;        // day number (1 January of year 1 is 1) it stops working; 0 no limit
  int viewMini = 0;         // of the last login; not stored
  uint32_t lastNonce = 0;   // of the last accepted encrypted login or password change; not stored
  std::string id;
  std::string passwordHash;  // the salted hash, never the password
  std::string description;
  std::string loginAddress;  // dotted; empty when logged out
  std::string group;
  std::vector<ProtectedFolder> protectedFolders;
  std::vector<FtpShareFolder> ftpShares;
  CalendarTime lastAccess;   // year 0 never

  bool loggedIn() const { return !loginAddress.empty(); }
};

// Ids: 1 to 15 bytes, no blank, "|", "{", "}", quotes, "%" or bytes below 33, whole characters.
bool validUserId(std::string_view id);
// Groups and descriptions: no bytes below 32, no double quote (groups) or "|".
bool validUserGroup(std::string_view group);
bool validDescription(std::string_view description);

// Day numbers as the stored form counts them (1 January of year 1 is 1; 0 none).
int storedDayNumber(const CalendarTime& date);
CalendarTime dateOfStoredDay(int day);

}  // namespace sx
