/* Parts of the FCoE functions shared with their tests (not exported): the
 * link-down support check, and the walk of the driver's discovered-FCF table
 * apart from the driver call that fetches each record. */
#ifndef VRK_FCOE_INTERNAL_H
#define VRK_FCOE_INTERNAL_H

#include <cstdint>
#include <functional>

#include "vrk/fcoe.h"

namespace vrk {

/* Whether the driver keeps the link down on request (featureList bit
 * VRK_FEATURE_PERSIST_LINK_DOWN of the driver information read with record
 * version 2): VRK_SUCCESS with *supported 1 or 0, or VRK_ERR_FAILED when the
 * driver information cannot be read. */
int support_persist_link_disable(int board, std::uint8_t* supported);

/* What one fetch of a record gave. */
struct FcfFetch {
  bool ok = false;          /* the call succeeded; the record is filled */
  std::uint32_t next = 0;   /* header word 4: the next index */
  std::uint32_t active = 0; /* header word 5, as the call left it */
};

/* Fetches the record of `index` into the zeroed 556-byte `record`. */
using FcfFetcher = std::function<FcfFetch(std::uint32_t index, std::uint8_t* record)>;

/* The discovered-FCF entry of one driver record. */
void FcfEntryFromRecord(const std::uint8_t* record, VRK_FCF_ENTRY* entry);

/* Walks the table from the first record into `list` (its NoOfEntries the
 * capacity): up to a failed fetch, an all-zero record, the last record, an
 * index met before or 65535 records. Returns VRK_SUCCESS, VRK_ERR_TOO_SMALL
 * when more valid FCFs were found than fit, or VRK_ERR_NO_MEMORY. */
int WalkFcfTable(const FcfFetcher& fetch, VRK_FCF_LIST* list);

}  // namespace vrk

#endif
