// Loads, saves, imports and exports the account list of a settings file through the program's
// own user store, for tests and by hand. Ids and passwords are ASCII.
//   users_tool FILE resave                  load the list and save it whole again
//   users_tool FILE login ID PASSWORD       prints the login code (202, 480, 481, ...)
//   users_tool FILE import OTHER [replace]  prints the number added, then saves FILE
//   users_tool FILE export OUT ID...        writes the accounts named into OUT
//   users_tool - scrambled ID PASSWORD      prints an older file's scrambled password field
#include <cstdio>
#include <string>
#include <vector>

#include "core/codings.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "serving/user_store.h"

#ifdef _WIN32
#include "core/wintext_win.h"
#endif

namespace {

int usage() {
  std::fputs(
      "usage: users_tool FILE resave | login ID PASSWORD | import OTHER [replace] | export OUT ID...\n"
      "       users_tool - scrambled ID PASSWORD\n",
      stderr);
  return 2;
}

int run(const std::vector<std::string>& args) {
  if (args.size() < 2) return usage();
  const std::string& command = args[1];
  if (command == "scrambled" && args.size() == 4) {
    std::string bytes = args[3];
    sx::xorScramble(bytes.data(), bytes.size(), args[2]);
    std::printf("%s\n", sx::base64Encode(bytes).c_str());
    return 0;
  }
  sx::Settings settings(args[0]);
  sx::UserStore store;
  store.loadUsers(settings, false);
  if (command == "resave" && args.size() == 2) {
    std::printf("%zu\n", store.size());
    return store.saveUsers(settings) ? 0 : 1;
  }
  if (command == "login" && args.size() == 4) {
    int days = 0;
    std::printf("%d\n", store.loginUser(args[2], args[3], "127.0.0.1", 0, days, 0, sx::currentLocalTime()));
    return 0;
  }
  if (command == "import" && (args.size() == 3 || args.size() == 4)) {
    sx::Settings other(args[2]);
    std::printf("%d\n", store.loadUsers(other, args.size() == 4 && args[3] == "replace"));
    return store.saveUsers(settings) ? 0 : 1;
  }
  if (command == "export" && args.size() >= 4) {
    sx::Settings out(args[2]);
    return store.exportUsers(out, std::vector<std::string>(args.begin() + 3, args.end())) ? 0 : 1;
  }
  return usage();
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(sx::fromWide(argv[i]));
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
