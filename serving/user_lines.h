// The stored form of an account: its line under key "%d", its protected folders under "%d_%d"
// and its FTP share folders under "%d_FTP%d" of the section RegistUserList.
#pragma once
#include <string>
#include <string_view>

#include "serving/user_account.h"

namespace sx {

// An account line of either form. False when it has no "|" or holds no valid id; fields that
// cannot be scanned stay 0. A scrambled or plain password is hashed here, so no password is kept.
bool parseAccountLine(std::string_view line, UserAccount& account);
// The same without the hashing: for an older form passwordHash stays empty and oldPassword
// receives the password, which the caller hashes.
bool readAccountLine(std::string_view line, UserAccount& account, std::string& oldPassword);
// "%s %s %d %d %d %d %d %d %d %d \"%s\"|%s", with both stored-form bits set.
std::string accountLine(const UserAccount& account);

// Every field can be written and read back unchanged: a valid id, group and description, a
// password hash, canonical folder paths and share names that are single safe names.
bool storableAccount(const UserAccount& account);

// "%d %d %d|path"; false without "|" or with a path that is not a safe absolute path.
bool parseProtectedFolder(std::string_view text, ProtectedFolder& folder);
std::string protectedFolderText(const ProtectedFolder& folder);

// "%d %d %d %d %d %d %d|name|path"; false without two "|", or with a bad name or path.
bool parseFtpShare(std::string_view text, FtpShareFolder& share);
std::string ftpShareText(const FtpShareFolder& share);

}  // namespace sx
