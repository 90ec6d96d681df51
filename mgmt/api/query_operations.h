/*
 * The operations behind the Fibre Channel query, local adapter and binding
 * entry points, as a table: the library's own by default; a test registers
 * its own to reach paths the simulated platform cannot (an attribute list of
 * chosen contents, a running driver that refuses a binding).
 *
 * Also the steps these entry points share: the feature gate, the HBA API
 * handle held for the call, the bound on caller list counts and the working
 * lists in the HBA API's packing.
 */
#ifndef MGMT_API_QUERY_OPERATIONS_H
#define MGMT_API_QUERY_OPERATIONS_H

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "mavrik/driver_param_entries.h"
#include "mavrik/types.h"

namespace api {

struct QueryOperations {
  uint32_t (*hbaAttributes)(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t);
  uint32_t (*discoveryAttributes)(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t);
  uint32_t (*portAttributes)(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t);
  uint32_t (*portStatistics)(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t, uint32_t mode);
  uint32_t (*serverAttributes)(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t);
  uint32_t (*lunAttributes)(HBA_NAME, HBA_NAME, uint64_t, uint8_t*, uint32_t*, uint16_t*, uint16_t);
  /* Applies a binding list to the running driver, statuses in the entries. */
  uint32_t (*setBindingsImmediate)(HBA_NAME, FcpBindingList*);
  /* Reads the adapter-scope driver parameters into the shared buffer. */
  uint32_t (*driverParams)(HBA_NAME, uint32_t* count);
};

/* The library's own operations. */
const QueryOperations& LibraryQueryOperations();
/* The table in use. */
const QueryOperations& Operations();
/* Replaces the table (a static one); nullptr goes back to the library's. */
void RegisterQueryOperations(const QueryOperations* operations);

/* Feature gate: true when the port answers that it lacks `tag`. The query's
 * own status goes to *queryStatus (a failing query does not stop a call). */
bool LacksFeature(HBA_NAME port, uint32_t tag, uint32_t* queryStatus);

/* An HBA API handle of a port (findHbaByWwn mode 1), closed when it goes. */
class PortHandle {
 public:
  explicit PortHandle(const HBA_NAME& port);
  ~PortHandle();
  PortHandle(const PortHandle&) = delete;
  PortHandle& operator=(const PortHandle&) = delete;
  HBA_HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }
  /* Closes it now. */
  void Close();

 private:
  HBA_HANDLE handle_;
};

/* Zeroed memory for a working list, freed when it goes. */
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class List>
using WorkingList = std::unique_ptr<List, FreeDeleter>;

/*
 * A zeroed HBA API list (a count word and `entries` records, as the HBA API
 * packs them, plus `spare` records of room, at least one record's room) with
 * its count set to `count`. Null when `entries` is above RM_MAX_LIST_ENTRIES
 * (see CountWithinBound; the spare room is not counted against it) or no
 * memory is had.
 */
template <class List>
WorkingList<List> MakeWorkingList(uint32_t entries, uint32_t count, uint32_t spare = 0) {
  if (entries > RM_MAX_LIST_ENTRIES) return nullptr;
  const size_t records = entries + spare == 0 ? 1 : size_t{entries} + spare;
  size_t bytes = 0;
  if (__builtin_mul_overflow(records, sizeof(std::declval<List&>().entry[0]), &bytes) ||
      __builtin_add_overflow(bytes, sizeof(List) - sizeof(std::declval<List&>().entry[0]), &bytes))
    return nullptr;
  WorkingList<List> list(static_cast<List*>(std::calloc(1, bytes)));
  if (list) list->NumberOfEntries = count;
  return list;
}

/* The SCSI and FCP ids of an HBA API entry into a caller's aligned entry
 * (target mapping or binding) and back: the OS device name (at most 255
 * characters and its NUL), bus, target and OS LUN numbers, D_ID, node and
 * port names and FCP LUN. */
template <class CallerEntry>
void FromHbaIds(const HBA_SCSIID& scsi, const HBA_FCPID& fcp, CallerEntry* to) {
  const size_t n = strnlen(scsi.OSDeviceName, sizeof to->osDeviceName - 1);
  std::memcpy(to->osDeviceName, scsi.OSDeviceName, n);
  to->osDeviceName[n] = '\0';
  to->scsiBusNumber = scsi.ScsiBusNumber;
  to->scsiTargetNumber = scsi.ScsiTargetNumber;
  to->scsiOSLun = scsi.ScsiOSLun;
  to->fcId = fcp.FcId;
  std::memcpy(to->nodeWWN, fcp.NodeWWN.wwn, sizeof to->nodeWWN);
  std::memcpy(to->portWWN, fcp.PortWWN.wwn, sizeof to->portWWN);
  to->fcpLun = fcp.FcpLun;
}

template <class CallerEntry>
void ToHbaIds(const CallerEntry& from, HBA_SCSIID* scsi, HBA_FCPID* fcp) {
  const size_t n = strnlen(from.osDeviceName, sizeof scsi->OSDeviceName - 1);
  std::memcpy(scsi->OSDeviceName, from.osDeviceName, n);
  scsi->OSDeviceName[n] = '\0';
  scsi->ScsiBusNumber = from.scsiBusNumber;
  scsi->ScsiTargetNumber = from.scsiTargetNumber;
  scsi->ScsiOSLun = from.scsiOSLun;
  fcp->FcId = from.fcId;
  std::memcpy(fcp->NodeWWN.wwn, from.nodeWWN, sizeof from.nodeWWN);
  std::memcpy(fcp->PortWWN.wwn, from.portWWN, sizeof from.portWWN);
  fcp->FcpLun = from.fcpLun;
}

/* True when a caller's list count is within the bound of RM_MAX_LIST_ENTRIES. */
inline bool CountWithinBound(uint32_t count) { return count <= RM_MAX_LIST_ENTRIES; }

}  // namespace api

#endif
