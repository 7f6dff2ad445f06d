/*
 * Owns the single ShellLocks; shellLocks() gives null before createShellLocks() and after
 * deleteShellLocks().
 */
#include "ui/shell_locks.h"

#include <memory>

namespace sx {

namespace {
std::unique_ptr<ShellLocks> locks;
}  // namespace

ShellLocks* shellLocks() { return locks.get(); }

void createShellLocks() {
  if (!locks) locks = std::make_unique<ShellLocks>();
}

void deleteShellLocks() { locks.reset(); }

}  // namespace sx
