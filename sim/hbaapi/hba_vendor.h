/*
 * The simulated vendor library of the SNIA Common HBA API.
 *
 * The HBA API library loads it through /etc/hba.conf and calls its
 * HBA_RegisterLibraryV2 (or HBA_RegisterLibrary) for the entry-point table.
 * It lists one adapter per simulated Fibre Channel board, in the order in
 * which libvrk enumerates them (driver instances ascending, the functions
 * libvrk skips left out), each with one port whose names are the board's.
 * Adapter names are "brfc-<instance>"; the vendor handle of an open adapter
 * is the instance plus 1.
 *
 * Tests make chosen queries fail through the C++ API below.
 */
#ifndef SIM_HBAAPI_HBA_VENDOR_H
#define SIM_HBAAPI_HBA_VENDOR_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include "fc_driver.h"

namespace sim::hbaapi {

/* The queries a test can make fail. */
enum class Query {
  kAdapterAttributes,
  kPortAttributes,
  kDiscoveredPortAttributes,
  kPortStatistics,
  kReportLuns, /* HBA_STATUS_SCSI_CHECK_CONDITION comes with sense data */
  kGetBindings,
  kSetBindings,
  kRemoveBindings,
  kOpenAdapter, /* the adapter cannot be opened (the status is not used) */
};

/* The next `count` answers of `query` (for one instance, or any) are
 * `status` (an HBA_STATUS) instead of the attributes. */
void FailNext(Query query, std::uint32_t status, unsigned count = 1,
              std::optional<std::uint32_t> instance = std::nullopt);
/* The next `count` answers of `query` are HBA_STATUS_ERROR_STALE_DATA with
 * the record filled all the same, as from a library whose information
 * changed since its last refresh. */
void StaleNext(Query query, unsigned count = 1, std::optional<std::uint32_t> instance = std::nullopt);
void ClearFaults();

/* Adapters the HBA API library opened and has not closed again. */
int OpenAdapterCount();

/* Number of HBA_RefreshInformation calls seen since the last ClearFaults. */
unsigned RefreshCount();

/* The persistent bindings the vendor library stores for a board (by
 * instance), in the order they were set. */
std::vector<HBA_FCPBINDINGENTRY2> StoredBindings(std::uint32_t instance);
void ClearStoredBindings();

/* Makes the port of board `seen` a discovered port of board `seer` (its
 * names, with `fabric` as the fabric name), as two local ports on one
 * fabric see each other. False when either board is unknown. */
bool SeeAsRemotePort(std::uint32_t seer, std::uint32_t seen, const sim::fc::Wwn& fabric = {});

/* The boards the vendor library lists, in its adapter order. */
std::vector<sim::fc::Board> ListedBoards();

/* The adapter name of a board. */
std::string AdapterName(const sim::fc::Board& board);

/* One HBA_SendCTPassThru request as the vendor library received it. */
struct SentCt {
  std::uint32_t instance;
  std::vector<std::uint8_t> request;
};
/* The CT requests received since the last ClearSentCts, in order. */
std::vector<SentCt> SentCts();
void ClearSentCts();

}  // namespace sim::hbaapi

#endif
