/*
 * Converts accounts, protected folders and FTP shares between memory and their one-line stored
 * texts. In each text "|" ends the scanned fields, and the free text or path comes last. Readers
 * build their result aside and assign it only when the whole text is accepted; writers make no
 * checks, which is the task of storableAccount. Passwords are written only as hashes, while older
 * forms can still be read.
 */
#include "serving/user_lines.h"

#include "core/codings.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/scramble.h"
#include "net/address_text.h"
#include "serving/password_hash.h"
#include "serving/path_safety.h"

namespace sx {

namespace {

std::string cut(std::string_view text, size_t limit) { return std::string(text.substr(0, boundaryLength(text, limit))); }

// A scanned text field: the buffer is as long as the line, so nothing is cut while scanning.
struct Field {
  // ScanArg is given the address of this buffer, so a Field has to stay in place until the scan is
  // over.
  explicit Field(size_t lineSize) : text(lineSize + 1, '\0') {}
  ScanArg arg() { return ScanArg(text.data(), text.size()); }
  std::string_view view() const { return std::string_view(text.c_str()); }
  std::string text;
};

std::string passwordOfOldForm(std::string_view field, std::string_view id, bool scrambled) {
  if (!scrambled) return cut(field, kPasswordLimit);
  // The scrambling is keyed with the user id, so the id must have been read first. The decoded
  // text ends at its first zero byte.
  std::string bytes = base64Decode(field);
  xorScramble(bytes.data(), bytes.size(), id);
  bytes.resize(std::char_traits<char>::length(bytes.c_str()));
  return cut(bytes, kPasswordLimit);
}

}  // namespace

bool parseAccountLine(std::string_view line, UserAccount& account) {
  std::string oldPassword;
  if (!readAccountLine(line, account, oldPassword)) return false;
  // The hash is empty only after a line of an older form. Callers of readAccountLine itself get
  // the plain password in oldPassword and have to hash it themselves.
  if (account.passwordHash.empty()) account.passwordHash = hashPassword(oldPassword);
  return true;
}

// On success the whole account is replaced, so its folder lists and the values that are not stored
// are reset too. oldPassword is set only for a line without the hashed bit.
bool readAccountLine(std::string_view line, UserAccount& account, std::string& oldPassword) {
  size_t bar = line.find('|');
  if (bar == std::string_view::npos) return false;
  std::string head(line.substr(0, bar));
  // No field can be longer than the head it is read from, so these sizes always suffice.
  Field id(head.size()), password(head.size()), group(head.size());
  int rights = 0, address = 0, f5 = 0, f6 = 0, f7 = 0, hour = 0, minute = 0, second = 0;
  const ScanArg args[] = {id.arg(), password.arg(), rights, address, f5, f6, f7, hour, minute, second, group.arg()};
  scanFieldsList(head.c_str(), "%s %s %d %d %d %d %d %d %d %d %s", args);

  UserAccount out;
  out.id = cut(id.view(), kUserIdLimit);
  if (!validUserId(out.id)) return false;
  uint32_t stored = static_cast<uint32_t>(rights);
  // The form bits describe the line and not the user: stored rights 49155 are 3 plus 16384 and
  // 32768, and 3 is kept.
  out.rights = stored & ~kStoredFormBits;
  if (address != 0) out.loginAddress = revealAddress(address);
  // -1 marks the newer layout. "-1 400 500" means expiry day 400 and last access on day 500; "3 4
  // 5" is the older year, month and day, and leaves expiryDay at 0 for no limit.
  if (f5 == -1) {
    out.expiryDay = f6;
    out.lastAccess = dateOfStoredDay(f7);
  } else {
    out.lastAccess.year = f5;
    out.lastAccess.month = f6;
    out.lastAccess.day = f7;
  }
  out.lastAccess.hour = hour;
  out.lastAccess.minute = minute;
  out.lastAccess.second = second;

  std::string description = cut(line.substr(bar + 1), kDescriptionLimit);
  // A bad description or group does not cost the account: the first is left empty, the second
  // becomes the default group. Only a bad id, a bad hash or a missing "|" refuses the line.
  if (validDescription(description)) out.description = std::move(description);
  std::string groupText = cut(group.view(), kUserGroupLimit);
  out.group = (groupText.empty() || !validUserGroup(groupText)) ? std::string(kDefaultUserGroup) : groupText;

  // Tested before the scrambled bit, because lines written by accountLine carry both and hold a
  // hash.
  if (stored & kRightStoredHashed) {
    if (!isPasswordHash(password.view())) return false;
    out.passwordHash = std::string(password.view());
  } else {
    oldPassword = passwordOfOldForm(password.view(), out.id, stored & kRightStoredEncoded);
  }
  account = std::move(out);
  return true;
}

std::string accountLine(const UserAccount& account) {
  int address = account.loggedIn() ? obscureAddress(account.loginAddress) : 0;
  const CalendarTime& t = account.lastAccess;
  // The -1 selects the newer layout when the line is read back. The group is quoted because it may
  // contain blanks, and validUserGroup refuses a quote inside it.
  std::string line = formatString(512, "%s %s %d %d %d %d %d %d %d %d \"%s\"|", account.id, account.passwordHash,
                                  static_cast<int>(account.rights | kStoredFormBits), address, -1, account.expiryDay,
                                  storedDayNumber(t), t.hour, t.minute, t.second, account.group);
  return line + account.description;
}

bool storableAccount(const UserAccount& account) {
  if (!validUserId(account.id) || !validUserGroup(account.group) || !validDescription(account.description) ||
      !isPasswordHash(account.passwordHash) || account.loginAddress.size() > kLoginAddressLimit)
    return false;
  std::string canonical;
  for (const ProtectedFolder& folder : account.protectedFolders) {
    // The stored path has to equal its canonical form exactly; a lower-case drive letter or a
    // trailing "\" behind a folder is enough to refuse the account.
    if (canonicalPath(folder.path, canonical) != PathVerdict::Ok || canonical != folder.path) return false;
  }
  for (const FtpShareFolder& share : account.ftpShares) {
    if (share.virtualName.size() > kVirtualNameLimit || checkComponent(share.virtualName) != PathVerdict::Ok) return false;
    // Equality is not asked for here, since canonicalPath drops the trailing "\" that a share path
    // must have. back() is reached only for a path that is not empty.
    if (canonicalPath(share.path, canonical) != PathVerdict::Ok || share.path.back() != '\\') return false;
  }
  return true;
}

bool parseProtectedFolder(std::string_view text, ProtectedFolder& folder) {
  size_t bar = text.find('|');
  if (bar == std::string_view::npos) return false;
  std::string head(text.substr(0, bar));
  int flags = 0, limit = 0, remaining = 0;
  scanFields(head.c_str(), "%d %d %d", flags, limit, remaining);
  std::string path;
  // Everything after the first "|" is the path, so another "|" in it is refused as an invalid
  // character.
  if (canonicalPath(text.substr(bar + 1), path) != PathVerdict::Ok) return false;
  folder = {static_cast<uint32_t>(flags), limit, remaining, std::move(path)};
  return true;
}

std::string protectedFolderText(const ProtectedFolder& folder) {
  return formatString(48, "%d %d %d|", static_cast<int>(folder.flags), folder.monthlyLimit, folder.remaining) +
         folder.path;
}

bool parseFtpShare(std::string_view text, FtpShareFolder& share) {
  size_t bar = text.find('|');
  if (bar == std::string_view::npos) return false;
  // The second "|" is searched for behind the first; the virtual name lies between them and may
  // not be empty, which checkComponent refuses.
  size_t second = text.find('|', bar + 1);
  if (second == std::string_view::npos) return false;
  std::string head(text.substr(0, bar));
  int rights = 0;
  CalendarTime time;
  scanFields(head.c_str(), "%d %d %d %d %d %d %d", rights, time.year, time.month, time.day, time.hour, time.minute,
             time.second);
  std::string_view name = text.substr(bar + 1, second - bar - 1);
  if (name.size() > kVirtualNameLimit || checkComponent(name) != PathVerdict::Ok) return false;
  std::string path;
  if (canonicalPath(text.substr(second + 1), path) != PathVerdict::Ok) return false;
  // "D:\FTP" becomes "D:\FTP\", while "D:\" already has its separator. storableAccount expects
  // this ending.
  if (path.back() != '\\') path += '\\';
  share = {static_cast<uint32_t>(rights), time, std::string(name), std::move(path)};
  return true;
}

std::string ftpShareText(const FtpShareFolder& share) {
  const CalendarTime& t = share.time;
  return formatString(96, "%d %d %d %d %d %d %d|", static_cast<int>(share.rights), t.year, t.month, t.day, t.hour,
                      t.minute, t.second) +
         share.virtualName + "|" + share.path;
}

}  // namespace sx
