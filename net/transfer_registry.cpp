/*
 * Keeps the registry in a single file-local slot and passes get, open and close to it.
 */
#include "net/transfer_registry.h"

#include "core/lifetime_slot.h"

namespace sx {

namespace {
LifetimeSlot<TransferRegistry> slot;
}  // namespace

TransferRegistry* transferRegistry() { return slot.get(); }
void openTransferRegistry() { slot.open(); }
void closeTransferRegistry() { slot.close(); }

}  // namespace sx
