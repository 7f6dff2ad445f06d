#include "serving/server_log.h"

#include "core/lifetime_slot.h"

namespace sx {

namespace {
LifetimeSlot<ServerLog> slot;
}  // namespace

ServerLog* serverLog() { return slot.get(); }
void openServerLog() { slot.open(); }
void closeServerLog() { slot.close(); }

}  // namespace sx
