/*
 * Turns accounts into numbered settings keys and back, and carries out the login, folder-rule,
 * password and FTP steps on a plain vector of accounts. Reading and writing share one key scheme,
 * in which an account's index n ties its line to its folder and share entries. Lookups return
 * pointers into the vector, so a caller must finish with them before the list changes. A download
 * goes through folderRules first and consumeQuota afterwards, with the index of the quota folder
 * carried between them.
 */
#include "serving/user_list.h"

#include "core/codings.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/ini_document.h"
#include "core/strings.h"
#include "net/credentials.h"
#include "serving/password_hash.h"
#include "serving/path_safety.h"
#include "serving/served_path.h"
#include "serving/user_lines.h"

namespace sx {

namespace {

std::string key(int n) { return formatString(16, "%d", n); }
std::string folderKey(int n, int i) { return formatString(24, "%d_%d", n, i); }
std::string shareKey(int n, int i) { return formatString(24, "%d_FTP%d", n, i); }

// Reads one account's entries from index 0 up to the first key that is missing or empty. keyOf
// builds each key and parse fills the entry.
template <class Entry, class Parse>
std::vector<Entry> readEntries(const IniDocument& document, int n, std::string (*keyOf)(int, int), Parse parse) {
  std::vector<Entry> out;
  for (int i = 0;; ++i) {
    std::optional<std::string> text = document.get(kUserSection, keyOf(n, i));
    if (!text || text->empty()) break;
    Entry entry;
    // An entry that does not parse is left out while i goes on: with 3_0 good, 3_1 bad and 3_2
    // good the result holds two entries.
    if (parse(*text, entry)) out.push_back(std::move(entry));
  }
  return out;
}

// After each loop i equals the number of entries written, which is the index of the end marker.
// Account 2 with two folders gets 2_0 and 2_1, then an empty 2_2 when endMarkers is set.
void writeAccount(IniDocument& document, const UserAccount& account, int n, bool endMarkers) {
  document.set(kUserSection, key(n), accountLine(account));
  int i = 0;
  for (const ProtectedFolder& folder : account.protectedFolders) document.set(kUserSection, folderKey(n, i++), protectedFolderText(folder));
  if (endMarkers) document.set(kUserSection, folderKey(n, i), "");
  i = 0;
  for (const FtpShareFolder& share : account.ftpShares) document.set(kUserSection, shareKey(n, i++), ftpShareText(share));
  if (endMarkers) document.set(kUserSection, shareKey(n, i), "");
}

// The URL-decoded value of name; empty when absent.
std::string plainValue(std::string_view query, std::string_view name) {
  return decodedQueryValue(query, name, query.size());
}

bool sameMonth(const CalendarTime& a, const CalendarTime& b) { return a.year == b.year && a.month == b.month; }

}  // namespace

std::vector<UserAccount> readUserSection(const IniDocument& document) {
  std::vector<UserAccount> out;
  for (int n = 0;; ++n) {
    std::optional<std::string> line = document.get(kUserSection, key(n));
    if (!line || line->empty()) break;
    UserAccount account;
    // n advances past a rejected line, so later accounts still find their folders and shares under
    // their own index.
    if (!parseAccountLine(*line, account)) continue;
    account.protectedFolders = readEntries<ProtectedFolder>(document, n, folderKey, parseProtectedFolder);
    account.ftpShares = readEntries<FtpShareFolder>(document, n, shareKey, parseFtpShare);
    out.push_back(std::move(account));
  }
  return out;
}

int mergeUsers(UserList& list, std::vector<UserAccount> incoming, bool replace) {
  int added = 0;
  for (UserAccount& account : incoming) {
    // The search also covers accounts appended earlier in this loop, so an id repeated within
    // incoming never makes a second entry. A replacement takes over the whole incoming record,
    // login state included, and is not counted as added.
    if (UserAccount* existing = findUser(list, account.id)) {
      if (replace) *existing = std::move(account);
      continue;
    }
    list.push_back(std::move(account));
    ++added;
  }
  return added;
}

void writeUserSection(IniDocument& document, const UserList& list) {
  // Without this, keys of a longer earlier list would stay in the section behind the new end
  // markers.
  document.eraseSection(kUserSection);
  int n = 0;
  for (const UserAccount& account : list) writeAccount(document, account, n++, true);
  document.set(kUserSection, key(n), "");
}

void writeUserAt(IniDocument& document, const UserAccount& account, int index) {
  writeAccount(document, account, index, false);
}

UserAccount* findUser(UserList& list, std::string_view id) {
  for (UserAccount& account : list) {
    if (equalsNoCase(account.id, id)) return &account;
  }
  return nullptr;
}

const UserAccount* findUser(const UserList& list, std::string_view id) {
  // The cast only lets both forms share one search, which changes nothing in the list; the result
  // is const again.
  return findUser(const_cast<UserList&>(list), id);
}

const UserAccount* findUserByAddress(const UserList& list, std::string_view address) {
  for (const UserAccount& account : list) {
    // A logged-out account has an empty address; the loggedIn test keeps an empty argument from
    // matching it.
    if (account.loggedIn() && account.loginAddress == address) return &account;
  }
  return nullptr;
}

const UserAccount* findUserAt(const UserList& list, std::string_view id, std::string_view address) {
  for (const UserAccount& account : list) {
    if (!equalsNoCase(account.id, id)) continue;
    if (address.empty() ? account.loggedIn() : account.loginAddress == address) return &account;
  }
  return nullptr;
}

bool removeUser(UserList& list, std::string_view id) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (equalsNoCase(it->id, id)) {
      // Erasing invalidates the iterator, so the loop must not go on after it.
      list.erase(it);
      return true;
    }
  }
  return false;
}

int daysLeft(const UserAccount& account, const CalendarTime& today) {
  if (account.expiryDay == 0) return kNoExpiry;
  // The expiry day itself gives 0, so the day before is the last usable one: with expiryDay 1000,
  // day 999 gives 1 and day 1000 gives 0. Later days go negative.
  return account.expiryDay - storedDayNumber(today);
}

bool accountUsable(const UserAccount& account, const CalendarTime& today) { return daysLeft(account, today) > 0; }

int loginChecks(const UserAccount* account, uint32_t nonce, int& days, const CalendarTime& now) {
  // Set ahead of the first return, so that the unknown and replayed results also leave a defined
  // value.
  days = kNoExpiry;
  if (!account) return kLoginUnknown;
  // Nonces grow with the client's clock: one not above the last accepted is a replay.
  if (nonce != 0 && nonce <= account->lastNonce) return kLoginReplayed;
  days = daysLeft(*account, now);
  if (days <= 0) return kLoginExpired;
  return 0;
}

// Records a login and checks nothing itself: the caller has already passed loginChecks and
// compared the password.
void loginAccepted(UserAccount& account, std::string_view address, uint32_t nonce, int viewMini,
                   const CalendarTime& now) {
  if (nonce != 0) account.lastNonce = nonce;
  // Cut to the stored limit without splitting a character.
  account.loginAddress = std::string(address.substr(0, boundaryLength(address, kLoginAddressLimit)));
  account.viewMini = viewMini;
  // Must run before lastAccess is overwritten below, as it compares the old month with the new
  // one. From 31 January to 1 February a folder with limit 10 and 0 remaining goes back to 10; a
  // second login in February leaves the count alone.
  if (!sameMonth(account.lastAccess, now)) {
    for (ProtectedFolder& folder : account.protectedFolders) folder.remaining = folder.monthlyLimit;
  }
  account.lastAccess = now;
}

int loginUser(UserList& list, std::string_view id, std::string_view password, std::string_view address,
              uint32_t nonce, int& days, int viewMini, const CalendarTime& now) {
  UserAccount* account = findUser(list, id);
  // loginChecks returns a code for a null account, so account can be dereferenced below.
  if (int code = loginChecks(account, nonce, days, now)) return code;
  if (!passwordMatches(account->passwordHash, password)) return kLoginBadPassword;
  loginAccepted(*account, address, nonce, viewMini, now);
  return kLoginOk;
}

void logoutUser(UserAccount& account, const CalendarTime& now) {
  account.lastAccess = now;
  account.loginAddress.clear();
}

// Goes through the folders in list order and lets each longer matching path adjust the result of
// the shorter ones. With C:\Music denying downloads and C:\Music\Free after it allowing them, a
// file in Free takes denied from 1 back to 0. cede is looked at before play; with neither set the
// request is a download.
FolderDecision folderRules(const UserAccount& account, std::string_view path, bool play, bool cede,
                           std::string_view extension) {
  FolderDecision decision;
  std::string canonical;
  if (canonicalPath(path, canonical) != PathVerdict::Ok) {
    decision.denied = 1;
    return decision;
  }
  size_t longest = 0;  // of the last folder considered: a folder counts only when it is longer
  for (size_t i = 0; i < account.protectedFolders.size(); ++i) {
    const ProtectedFolder& folder = account.protectedFolders[i];
    if (!pathWithin(folder.path, canonical) || folder.path.size() <= longest) continue;
    // Raised even when the folder has no flag for this kind of request, so a shorter folder later
    // in the list is passed over all the same.
    longest = folder.path.size();
    if (cede) {
      if (folder.flags & kFolderDenyCede) ++decision.denied;
      else if (folder.flags & kFolderAllowCede) decision.denied = 0;
    } else if (play) {
      if (folder.flags & kFolderDenyPlay) ++decision.denied;
      else if (folder.flags & kFolderAllowPlay) decision.denied = 0;
    } else if (folder.flags & kFolderDenyDownload) {
      ++decision.denied;
      // Each deeper denial replaces the index, so the quota of the last one counted is the one
      // that applies.
      decision.quotaFolder = static_cast<int>(i);
    } else if (folder.flags & kFolderAllowDownload) {
      decision.denied = 0;
    }
  }
  int quota = decision.quotaFolder;
  // Cleared so that callers see an index only when this download really has to use up a quota.
  decision.quotaFolder = -1;
  if (decision.denied != 0 && quota >= 0 && account.protectedFolders[quota].monthlyLimit > 0) {
    if (!equalsNoCase(extension, "mp3")) {
      decision.denied = 0;  // the quota rule, and its denial with it, is for MP3 files only
    } else if (account.protectedFolders[quota].remaining > 0) {
      // Lifts the whole denial, even a count of 2 from nested folders. With nothing remaining the
      // denial stands and no index is reported.
      decision.denied = 0;
      decision.quotaFolder = quota;
    }
  }
  // Comes last so that neither an allowing folder nor a quota can lift it.
  if (hasComponent(canonical, "NPKI") || hasComponent(canonical, "VCard")) {
    ++decision.denied;  // certificate and address-book folders are never served
    decision.quotaFolder = -1;
  }
  return decision;
}

int folderRulesDeny(const UserAccount& account, std::string_view path, bool play, bool cede,
                    std::string_view extension) {
  return folderRules(account, path, play, cede, extension).denied;
}

bool consumeQuota(UserAccount& account, int quotaFolder) {
  // Refuses -1 as well as an index that no longer fits the list.
  if (quotaFolder < 0 || static_cast<size_t>(quotaFolder) >= account.protectedFolders.size()) return false;
  ProtectedFolder& folder = account.protectedFolders[quotaFolder];
  if (folder.remaining <= 0) return false;
  --folder.remaining;
  return true;
}

// Checks the nonce, then the new password, then the old one; the account is changed only after all
// of them pass.
int changePassword(UserAccount& account, std::string_view query) {
  std::string oldPassword, newPassword;
  uint32_t nonce = 0;
  // Sized from the query, since a value taken out of it is not longer than the query itself, plus
  // the terminator that c_str relies on.
  std::string val(query.size() + 1, '\0');
  if (queryValue(query, "Val", val.data(), val.size())) {
    nonce = decodeCredentials(val.c_str(), "OldPsw", oldPassword, "NewPsw", newPassword);
    if (nonce != 0 && nonce <= account.lastNonce) return 401;
  } else {
    oldPassword = plainValue(query, "OldPsw");
    newPassword = plainValue(query, "NewPsw");
  }
  if (newPassword.empty()) return 400;
  if (!passwordMatches(account.passwordHash, oldPassword)) return kLoginBadPassword;
  // Kept only once the old password has matched, so a failed try does not use up the nonce.
  if (nonce != 0) account.lastNonce = nonce;
  account.passwordHash = hashPassword(newPassword.substr(0, boundaryLength(newPassword, kPasswordLimit)));
  return 200;
}

bool mapFtpPath(const UserAccount* account, std::string_view virtualPath, std::string& physical, uint32_t& rights) {
  if (!account) return false;
  if (virtualPath.empty()) {
    physical.clear();
    rights = kFtpViewFolders;
    return true;
  }
  // Splits off the share name at the first backslash: music\a\b.mp3 gives the name music and the
  // rest a\b.mp3. Without a backslash the rest is empty and the share folder itself is meant.
  long slash = findChar(virtualPath, '\\');
  std::string_view name = slash < 0 ? virtualPath : virtualPath.substr(0, static_cast<size_t>(slash));
  std::string_view rest = slash < 0 ? std::string_view() : virtualPath.substr(static_cast<size_t>(slash) + 1);
  if (name.size() > kVirtualNameLimit) return false;
  for (const FtpShareFolder& share : account->ftpShares) {
    if (share.virtualName != name) continue;
    std::string real;
    // The outputs are set only after the path resolves, so a refusal leaves physical and rights as
    // they were.
    if (resolveUnder(share.path, rest, real) != PathVerdict::Ok) return false;
    physical = std::move(real);
    rights = share.rights;
    return true;
  }
  return false;
}

bool ftpShareEntry(const UserAccount& account, int index, FolderEntry& entry) {
  if (index < 0 || static_cast<size_t>(index) >= account.ftpShares.size()) return false;
  const FtpShareFolder& share = account.ftpShares[index];
  // Reset first, so that no field of a reused entry survives from an earlier call.
  entry = FolderEntry{};
  entry.name = share.virtualName;
  entry.isFolder = true;
  entry.attributes = kAttrFolder;
  uint64_t fileTime = 0;
  // A share time that cannot be converted leaves the default write time, and the entry is still
  // returned.
  if (fileTimeOfLocal(share.time, fileTime)) entry.writeTime = fileTime;
  return true;
}

}  // namespace sx
