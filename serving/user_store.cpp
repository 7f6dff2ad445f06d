/*
 * Guards one account list with a mutex and wraps the plain list functions, so that threads work on
 * copies or on short locked steps. A request locks, finds the account again by id, acts on it and
 * unlocks; nothing is remembered between calls except by id. Changes to stored data raise
 * version_, which saveUsers uses to put snapshots in order. The mutex is not recursive, so a
 * method that calls another locking method has to release it first. Login also goes through a
 * guard that counts wrong tries.
 */
#include "serving/user_store.h"

#include "core/diagnostics.h"
#include "core/ini_document.h"
#include "core/settings.h"
#include "serving/password_hash.h"
#include "serving/session_registry.h"
#include "serving/user_lines.h"

namespace sx {

namespace {

// Makes the copy while the caller still holds the lock; after that the result is independent of
// the list.
std::optional<UserAccount> copyOf(const UserAccount* account) {
  if (!account) return std::nullopt;
  return *account;
}

// File times count units of 100 nanoseconds, so 10,000 of them make a millisecond.
uint64_t systemMilliseconds() { return currentFileTime() / 10000; }

}  // namespace

UserStore::UserStore(SessionRegistry* sessions, std::function<uint64_t()> clock, LoginGuardLimits guardLimits)
    : sessions_(sessions), clock_(clock ? std::move(clock) : systemMilliseconds), guard_(guardLimits) {}

int UserStore::loadUsers(Settings& file, bool replace) {
  IniDocument document;
  file.update([&](IniDocument& read) {
    document = read;
    return false;  // read only
  });
  // Parsing may hash old passwords, which is slow, so it works on the private copy before the lock
  // is taken.
  std::vector<UserAccount> incoming = readUserSection(document);
  std::lock_guard<std::mutex> guard(lock_);
  // Raised whatever mergeUsers returns, since replaced accounts change the list without being
  // counted as added.
  ++version_;
  return mergeUsers(list_, std::move(incoming), replace);
}

bool UserStore::saveUsers(Settings& settings) {
  UserList copy;
  uint64_t version = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    copy = list_;
    // Taken under the same lock as the copy; otherwise the number could belong to a different
    // state of the list.
    version = version_;
  }
  bool stale = false;
  bool written = settings.update([&](IniDocument& document) {
    // Saves finish in any order: a snapshot older than one already written is not written.
    if (version < writtenVersion_.load()) {
      // With snapshots 7 and 8 where 8 is written first, the save of 7 finds 7 < 8 and leaves the
      // document alone. An equal version is written again.
      stale = true;
      return false;
    }
    writtenVersion_.store(version);
    writeUserSection(document, copy);
    return true;
  });
  // A snapshot that was passed over counts as success, although update reports that nothing was
  // written.
  return written || stale;
}

bool UserStore::exportUsers(Settings& file, const std::vector<std::string>& ids) {
  UserList chosen;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const std::string& id : ids) {
      // Unknown ids are passed over without leaving a gap, because indices are given out only when
      // the chosen accounts are written.
      if (UserAccount* account = sx::findUser(list_, id)) chosen.push_back(*account);
    }
  }
  // Starts from an empty file: export writes no end markers, so older keys left behind would be
  // read as further accounts or folders.
  file.eraseFile();
  return file.update([&](IniDocument& document) {
    int index = 0;
    for (const UserAccount& account : chosen) writeUserAt(document, account, index++);
    return true;
  });
}

std::vector<UserAccount> UserStore::snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return list_;
}

size_t UserStore::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return list_.size();
}

std::optional<UserAccount> UserStore::findUser(std::string_view id) const {
  std::lock_guard<std::mutex> guard(lock_);
  return copyOf(sx::findUser(list_, id));
}

std::optional<UserAccount> UserStore::findUserByAddress(std::string_view address, const CalendarTime& today) const {
  std::lock_guard<std::mutex> guard(lock_);
  const UserAccount* account = sx::findUserByAddress(list_, address);
  // Expiry is judged on the same account under the same lock, so no edit can come between the
  // lookup and the test.
  if (!account || !sx::accountUsable(*account, today)) return std::nullopt;
  return *account;
}

std::optional<UserAccount> UserStore::findUserAt(std::string_view id, std::string_view address,
                                                 const CalendarTime& today) const {
  std::lock_guard<std::mutex> guard(lock_);
  const UserAccount* account = sx::findUserAt(list_, id, address);
  if (!account || !sx::accountUsable(*account, today)) return std::nullopt;
  return *account;
}

bool UserStore::accountUsable(std::string_view id, const CalendarTime& today) const {
  std::lock_guard<std::mutex> guard(lock_);
  const UserAccount* account = sx::findUser(list_, id);
  return account && sx::accountUsable(*account, today);
}

bool UserStore::addUser(UserAccount account) {
  if (!storableAccount(account)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  // The search and the append share one lock, so two threads adding the same id cannot both
  // succeed.
  if (sx::findUser(list_, account.id)) return false;
  list_.push_back(std::move(account));
  ++version_;
  return true;
}

bool UserStore::updateUser(const UserAccount& account) {
  if (!storableAccount(account)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  // The whole record is replaced: login address, last nonce and remaining quotas take the values
  // the caller passes, so these have to be filled in as well.
  UserAccount* existing = sx::findUser(list_, account.id);
  if (!existing) return false;
  *existing = account;
  ++version_;
  return true;
}

bool UserStore::setPassword(std::string_view id, std::string_view password) {
  std::string hash = hashPassword(password);  // slow on purpose: outside the lock
  std::lock_guard<std::mutex> guard(lock_);
  UserAccount* account = sx::findUser(list_, id);
  if (!account) return false;
  account->passwordHash = std::move(hash);
  ++version_;
  return true;
}

bool UserStore::removeUser(std::string_view id) {
  // A copy of its own, so that the call to the registry does not depend on what the view refers to
  // once the account is erased.
  std::string removed(id);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!sx::removeUser(list_, id)) return false;
    ++version_;
  }
  // Called with the lock released, so the registry's work does not run inside it.
  if (sessions_) sessions_->endSessionsOf(removed);
  return true;
}

int UserStore::endUnusableSessions(const CalendarTime& today) {
  if (!sessions_) return 0;
  int ended = 0;
  // accountUsable takes the lock for each id, so it must not be held around this loop. An id that
  // is no longer in the list counts as unusable.
  for (const std::string& id : sessions_->accounts())
    if (!accountUsable(id, today)) ended += sessions_->endSessionsOf(id);
  return ended;
}

// Works in three steps: check and copy the hash under the lock, compare the password without it,
// then check again and record the login under the lock. The guard is asked before the comparison,
// so a held-back try does not cost a hash.
int UserStore::loginUser(std::string_view id, std::string_view password, std::string_view address, uint32_t nonce,
                         int& daysLeft, int viewMini, const CalendarTime& now) {
  std::string hash;
  int checked = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const UserAccount* account = sx::findUser(list_, id);
    checked = loginChecks(account, nonce, daysLeft, now);
    // A zero result also means that account is not null.
    if (!checked) hash = account->passwordHash;
  }
  const uint64_t ms = clock_();
  const bool locked = guard_.lockedFor(address, id, ms) != 0;
  // The empty id charges the failure to the address alone, as there is no account to hold it
  // against.
  if (checked == kLoginUnknown && !locked) guessed(address, {}, ms);  // ids are guessed too
  if (checked) return checked;
  if (locked) return kLoginBadPassword;
  if (!passwordMatches(hash, password)) {  // slow on purpose: outside the lock
    guessed(address, id, ms);
    return kLoginBadPassword;
  }
  std::lock_guard<std::mutex> guard(lock_);
  UserAccount* account = sx::findUser(list_, id);
  // The account may have changed meanwhile: check again against what is there now.
  if (int code = loginChecks(account, nonce, daysLeft, now)) return code;
  // The password was replaced during the comparison, so the match against the old hash no longer
  // counts.
  if (account->passwordHash != hash) return kLoginBadPassword;
  loginAccepted(*account, address, nonce, viewMini, now);
  ++version_;
  guard_.succeeded(id);
  return kLoginOk;
}

// Touches only the guard and not the list: the caller brings the hash, and a match records neither
// a login address nor a nonce.
bool UserStore::guardedPasswordMatches(std::string_view id, std::string_view hash, std::string_view password,
                                       std::string_view address) const {
  const uint64_t ms = clock_();
  if (guard_.lockedFor(address, id, ms) != 0) return false;
  if (passwordMatches(hash, password)) {
    guard_.succeeded(id);
    return true;
  }
  guessed(address, id, ms);
  return false;
}

void UserStore::guessed(std::string_view address, std::string_view id, uint64_t ms) const {
  const LoginGuard::Lock lock = guard_.failed(address, id, ms);
  // Views need not end with a zero byte, which %s requires, hence the strings.
  const std::string who(address), whom(id);
  if (lock.addressMs) debugLog("login: wrong passwords from %s, locked for %d ms", who.c_str(), static_cast<int>(lock.addressMs));
  if (lock.accountMs) debugLog("login: wrong passwords on %s, locked for %d ms", whom.c_str(), static_cast<int>(lock.accountMs));
}

bool UserStore::logoutUser(std::string_view id, const CalendarTime& now) {
  std::lock_guard<std::mutex> guard(lock_);
  UserAccount* account = sx::findUser(list_, id);
  if (!account) return false;
  sx::logoutUser(*account, now);
  // Counted as a change because the logout updates the last access.
  ++version_;
  return true;
}

void UserStore::setSortState(std::string_view id, int sortState) {
  std::lock_guard<std::mutex> guard(lock_);
  // Leaves version_ alone, since the sort state is not part of the stored form.
  if (UserAccount* account = sx::findUser(list_, id)) account->sortState = sortState;
}

FolderDecision UserStore::folderRules(std::string_view id, std::string_view path, bool play, bool cede,
                                      std::string_view extension) const {
  std::lock_guard<std::mutex> guard(lock_);
  const UserAccount* account = sx::findUser(list_, id);
  // An unknown account is denied, and no quota is named.
  if (!account) return FolderDecision{1, -1};
  return sx::folderRules(*account, path, play, cede, extension);
}

bool UserStore::consumeQuota(std::string_view id, const FolderDecision& decision, std::string_view path) {
  // folderRules named no quota, so the transfer may start without counting.
  if (decision.quotaFolder < 0) return true;  // nothing to use up
  std::lock_guard<std::mutex> guard(lock_);
  UserAccount* account = sx::findUser(list_, id);
  if (!account) return false;
  // The list may have changed since the check: find the rule again by the path.
  FolderDecision now = sx::folderRules(*account, path, false, false, "mp3");
  if (now.quotaFolder < 0 || !sx::consumeQuota(*account, now.quotaFolder)) return false;
  ++version_;
  return true;
}

int UserStore::changePassword(std::string_view id, std::string_view query, Settings& settings) {
  int code = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    UserAccount* account = sx::findUser(list_, id);
    if (!account) return kLoginUnknown;
    code = sx::changePassword(*account, query);
    if (code == 200) ++version_;
  }
  // saveUsers takes the lock itself, so it may run only after the block above has released it.
  if (code == 200) saveUsers(settings);
  return code;
}

bool UserStore::mapFtpPath(std::string_view id, std::string_view virtualPath, std::string& physical,
                           uint32_t& rights) const {
  std::lock_guard<std::mutex> guard(lock_);
  // An id that is not found arrives as null, which mapFtpPath refuses.
  return sx::mapFtpPath(sx::findUser(list_, id), virtualPath, physical, rights);
}

bool UserStore::ftpShareEntry(std::string_view id, int index, FolderEntry& entry) const {
  std::lock_guard<std::mutex> guard(lock_);
  const UserAccount* account = sx::findUser(list_, id);
  // An index past the last share gives false, so a listing can count up from 0 until then.
  return account && sx::ftpShareEntry(*account, index, entry);
}

// Built at the first call; the language makes that initialisation safe between threads.
SessionRegistry& programSessions() {
  static SessionRegistry sessions;
  return sessions;
}

UserStore& programUsers() {
  // Fetching the registry here completes its construction before that of the store, so it is also
  // destroyed after the store that points to it.
  static UserStore users(&programSessions());
  return users;
}

}  // namespace sx
