// Operations on the list of accounts. They are not locked: the user store runs them under its
// lock, and tests run them directly.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/fsys.h"
#include "net/protocol_status.h"
#include "serving/user_account.h"

namespace sx {

class IniDocument;
using UserList = std::vector<UserAccount>;

constexpr int kNoExpiry = std::numeric_limits<int>::max();  // days left of an account without a limit

// ---- stored form ----

// The accounts of the section RegistUserList in key order; lines without "|" or a valid id are
// passed over (their index still counts), as are folder entries that do not read.
std::vector<UserAccount> readUserSection(const IniDocument& document);
// Adds the accounts to the list: a known id replaces the account when replace is set, else the
// new one is dropped. Returns the number appended.
int mergeUsers(UserList& list, std::vector<UserAccount> incoming, bool replace);
// The whole list, indices from 0 and every end marker; the section is written anew.
void writeUserSection(IniDocument& document, const UserList& list);
// One account at index, without end markers (export files).
void writeUserAt(IniDocument& document, const UserAccount& account, int index);

// ---- lookups (pointers valid until the list changes) ----

UserAccount* findUser(UserList& list, std::string_view id);  // id ignoring case
const UserAccount* findUser(const UserList& list, std::string_view id);
const UserAccount* findUserByAddress(const UserList& list, std::string_view address);
// The id with this login address; with an empty address, the id logged in from anywhere.
const UserAccount* findUserAt(const UserList& list, std::string_view id, std::string_view address);
bool removeUser(UserList& list, std::string_view id);

// ---- login ----

enum LoginCode { kLoginOk = 202, kLoginUnknown = kReplyNotRegistered, kLoginReplayed = 401,
                 kLoginExpired = kReplyExpired, kLoginBadPassword = kReplyWrongPassword };

// In this order: 480 unknown id; 401 a nonce (not 0) not above the last accepted one; 491 an
// expired account; 481 a wrong password; 202 logged in from address. daysLeft is set in every
// case (kNoExpiry without a limit). The nonce is kept only after a correct password.
int loginUser(UserList& list, std::string_view id, std::string_view password, std::string_view address,
              uint32_t nonce, int& daysLeft, int viewMini, const CalendarTime& now);
// The steps before the password (480, 401, 491; 0 when they pass) and the step after it, apart so
// that the store can compare the slow password hash outside its lock.
int loginChecks(const UserAccount* account, uint32_t nonce, int& daysLeft, const CalendarTime& now);
void loginAccepted(UserAccount& account, std::string_view address, uint32_t nonce, int viewMini,
                   const CalendarTime& now);
void logoutUser(UserAccount& account, const CalendarTime& now);
// Days left on today (kNoExpiry without a limit); the account works while it is above 0.
int daysLeft(const UserAccount& account, const CalendarTime& today);
bool accountUsable(const UserAccount& account, const CalendarTime& today);

// ---- folder rules ----

struct FolderDecision {
  int denied = 0;          // 0 allowed
  int quotaFolder = -1;    // index of the protected folder whose monthly quota this download uses
};
// The rules of the account's protected folders for a path (canonical form; a path that is not
// safe is denied). The quota is only looked at here: consumeQuota uses it up.
FolderDecision folderRules(const UserAccount& account, std::string_view path, bool play, bool cede,
                           std::string_view extension);
int folderRulesDeny(const UserAccount& account, std::string_view path, bool play, bool cede,
                    std::string_view extension);
// One download of the month from the folder; false when none is left.
bool consumeQuota(UserAccount& account, int quotaFolder);

// ---- password ----

// "ChangePassword.cmd": Val (OldPsw, NewPsw) or the two plain values. 400 no new password,
// 401 replayed nonce, 481 wrong old password, 200 changed (the caller saves the list).
int changePassword(UserAccount& account, std::string_view query);

// ---- FTP ----

// The virtual path (no leading "\") of the account's FTP space as a physical path, through the
// served-path resolver. The root gives an empty path with the right to view folders.
bool mapFtpPath(const UserAccount* account, std::string_view virtualPath, std::string& physical, uint32_t& rights);
// The index-th share folder as a folder entry of the FTP root.
bool ftpShareEntry(const UserAccount& account, int index, FolderEntry& entry);

}  // namespace sx
