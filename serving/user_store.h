// The one list of accounts shared by the HTTP and FTP threads and the user interface. It owns
// its lock: lookups return copies, every change is a method here, and no pointer to an account
// leaves the lock. Saving takes a snapshot under the lock and writes the file outside it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fsys.h"
#include "serving/login_guard.h"
#include "serving/user_list.h"

namespace sx {

class Settings;
class SessionRegistry;

class UserStore {
 public:
  // clock gives milliseconds for the login guard (the system's time when not given).
  explicit UserStore(SessionRegistry* sessions = nullptr, std::function<uint64_t()> clock = {},
                     LoginGuardLimits guardLimits = {});
  UserStore(const UserStore&) = delete;
  UserStore& operator=(const UserStore&) = delete;

  // ---- files ----
  // Reads the section of file (the settings file or an import file) and adds its accounts;
  // returns the number added. Old password forms are hashed here, outside the lock.
  int loadUsers(Settings& file, bool replace);
  // The whole list into the settings file. False when it could not be written.
  bool saveUsers(Settings& settings);
  // The accounts named, in that order with indices from 0, into a fresh export file.
  bool exportUsers(Settings& file, const std::vector<std::string>& ids);

  // ---- lookups (copies) ----
  std::vector<UserAccount> snapshot() const;
  size_t size() const;
  std::optional<UserAccount> findUser(std::string_view id) const;
  // Request-time lookups: an expired account is not found.
  std::optional<UserAccount> findUserByAddress(std::string_view address, const CalendarTime& today) const;
  std::optional<UserAccount> findUserAt(std::string_view id, std::string_view address,
                                        const CalendarTime& today) const;
  bool accountUsable(std::string_view id, const CalendarTime& today) const;

  // ---- changes ----
  // False when the account cannot be stored (storableAccount) or its id is already in the list.
  bool addUser(UserAccount account);
  // Replaces the account with the same id (the administration window's edit); false when absent
  // or not storable.
  bool updateUser(const UserAccount& account);
  bool setPassword(std::string_view id, std::string_view password);
  // Removes the account and ends its sessions.
  bool removeUser(std::string_view id);
  // Ends the sessions of accounts that are gone or can no longer be used today (expired, also
  // by an edit); returns how many sessions were asked to end. The shell calls it every minute.
  int endUnusableSessions(const CalendarTime& today);

  // loginUser's codes; a try that the login guard holds back (too many wrong passwords from the
  // address, or on the account) answers 481 like a wrong password, without looking at it.
  int loginUser(std::string_view id, std::string_view password, std::string_view address, uint32_t nonce,
                int& daysLeft, int viewMini, const CalendarTime& now);
  // A password check of its own (FTP) under the same guard: false, without comparing, while it
  // holds the address back; a wrong password counts like one at loginUser.
  bool guardedPasswordMatches(std::string_view id, std::string_view hash, std::string_view password,
                              std::string_view address) const;
  bool logoutUser(std::string_view id, const CalendarTime& now);
  void setSortState(std::string_view id, int sortState);

  FolderDecision folderRules(std::string_view id, std::string_view path, bool play, bool cede,
                             std::string_view extension) const;
  // One MP3 download of the month from the quota folder that folderRules named, when the
  // transfer really starts; false when none is left (another transfer took the last one).
  bool consumeQuota(std::string_view id, const FolderDecision& decision, std::string_view path);

  // "ChangePassword.cmd"; on 200 the list is saved to settings.
  int changePassword(std::string_view id, std::string_view query, Settings& settings);

  bool mapFtpPath(std::string_view id, std::string_view virtualPath, std::string& physical, uint32_t& rights) const;
  bool ftpShareEntry(std::string_view id, int index, FolderEntry& entry) const;

 private:
  // A wrong password or an unknown id (empty id) to the guard; a lock it starts goes to the debug log.
  void guessed(std::string_view address, std::string_view id, uint64_t ms) const;

  mutable std::mutex lock_;
  UserList list_;
  uint64_t version_ = 0;                 // counts changes, under lock_
  std::atomic<uint64_t> writtenVersion_{0};  // of the newest snapshot written
  SessionRegistry* sessions_;
  std::function<uint64_t()> clock_;
  mutable LoginGuard guard_;  // its own lock: looked at outside lock_
};

// The program's one session registry and the account list that ends sessions through it.
SessionRegistry& programSessions();
UserStore& programUsers();

}  // namespace sx
