// Account and folder lines of settings and import files: whatever reads is storable and reads
// back the same after it is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "serving/password_hash.h"
#include "serving/user_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  sx::UserAccount account;
  std::string oldPassword;
  if (sx::readAccountLine(input, account, oldPassword)) {
    // A quick hash (one round, a 16-byte salt): the fuzzer looks at the fields, not the hash.
    if (account.passwordHash.empty()) account.passwordHash = sx::hashPassword(oldPassword, "a salt of sixtee", 1);
    if (!sx::storableAccount(account)) std::abort();
    sx::UserAccount again;
    if (!sx::parseAccountLine(sx::accountLine(account), again)) std::abort();
    if (again.id != account.id || again.passwordHash != account.passwordHash || again.group != account.group ||
        again.description != account.description || again.rights != account.rights ||
        again.expiryDay != account.expiryDay)
      std::abort();
  }

  sx::ProtectedFolder folder;
  if (sx::parseProtectedFolder(input, folder)) {
    sx::ProtectedFolder again;
    if (!sx::parseProtectedFolder(sx::protectedFolderText(folder), again) || again.path != folder.path ||
        again.flags != folder.flags || again.remaining != folder.remaining)
      std::abort();
  }

  sx::FtpShareFolder share;
  if (sx::parseFtpShare(input, share)) {
    sx::FtpShareFolder again;
    if (!sx::parseFtpShare(sx::ftpShareText(share), again) || again.path != share.path ||
        again.virtualName != share.virtualName || again.rights != share.rights)
      std::abort();
  }
  return 0;
}
