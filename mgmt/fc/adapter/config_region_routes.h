/*
 * How config regions are reached on each kind of adapter, and how the
 * outcomes of the region commands become library statuses. The exported
 * readers and writers are in mavrik/config_regions.h.
 */
#ifndef MGMT_FC_ADAPTER_CONFIG_REGION_ROUTES_H
#define MGMT_FC_ADAPTER_CONFIG_REGION_ROUTES_H

#include <cstdint>

namespace fc {

enum class RegionAdapterKind { kMarlowen, kTessalyFc, kTessalyConverged, kFerrant, kOther };

/* What one kind of adapter takes. */
struct RegionRoute {
  RegionAdapterKind kind;
  bool sli4Regions;         // the general reader and regions 8, 9, 10: libvrk's region command and update
  bool keepsNvAndWakeup;    // false: regions 0 and 4 are never touched
  bool nvByCommand;         // region 0 read by READ_NV; an all-zero NV record refused
  bool wakeupByBootConfig;  // region 4 stands for the boot configuration byte
  bool updatesWakeup;       // BFS_UpdateWakeupParams switches anything
  bool sli4Mailbox;         // plain mailboxes through VRK_IssueMboxWithRetryV2
  bool unreadableIsEmpty;   // the fixed readers turn 216 into 0
};

/* The route of the board's adapter kind (predicates asked in the order
 * Marlowen, Tessaly FC, Tessaly converged, Ferrant). */
const RegionRoute& RegionRouteOf(uint32_t board);

/* A failed region mailbox: a driver result of 2 or -1 with completion
 * status 0xFFF7 or 0xFFFD gives 217; with `notSupported`, 2 and 0xE0 give
 * 2; anything else 1. */
uint32_t RegionMailboxFailure(int result, uint16_t mbxStatus, bool notSupported);

/* The SLI-4 region read's driver code as a status: 0 (188 for a
 * transceiver page of 255 bytes or fewer), 1, 2, 216 (3, 5, 6), 217 (4),
 * any other 1. */
uint32_t Sli4RegionReadStatus(int code, uint32_t type, uint32_t delivered);

}  // namespace fc

#endif
