/*
 * Answers questions about a board's port through one table of function pointers, which starts out
 * as the driver-based answers in kDriverFacts. The public calls fetch the current table anew on
 * each call and jump through it, so callers must not expect two calls around a registration to
 * agree. Of the fallback entries, the SLI mode ones get a real answer, through ReadBoardSliMode;
 * the others report that there is none.
 */
#include "fc/mailbox/port_facts.h"

#include "base/registered_table.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"

namespace {

bool ReadDriverInfo(uint32_t board, uint8_t version, VRK_DRV_INFO* info) {
  *info = VRK_DRV_INFO{};
  info->version = version;
  return VRK_GetDrvInfo(static_cast<int>(board), info) == 0;
}

uint32_t DriverIsSli4(uint32_t board) {
  uint32_t mode = 0;
  // A board whose driver information cannot be read counts as not SLI-4.
  return ReadBoardSliMode(board, &mode) && mode >= 4 ? 1 : 0;
}

uint32_t NoPciIds(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint8_t*, uint8_t*) {
  return RM_STATUS_ERROR;
}

uint32_t DriverAttributeInt32(uint32_t board, uint32_t id, uint32_t* value) {
  if (value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (id != kAttrSliMode) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  uint32_t mode = 0;
  if (!ReadBoardSliMode(board, &mode)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *value = mode;
  return RM_STATUS_OK;
}

int32_t NoPortNumber(uint32_t) { return -1; }

constexpr PortFacts kDriverFacts = {.is_sli4 = DriverIsSli4,
                                    .pci_ids = NoPciIds,
                                    .attribute_int32 = DriverAttributeInt32,
                                    .port_number = NoPortNumber};

// Constant initialisation puts this in place before dynamic initialisers run, so a table
// registered from another file's static initialiser is not overwritten by a later construction
// here.
constinit RegisteredTable<PortFacts> registered(kDriverFacts);

}  // namespace

void RegisterPortFacts(const PortFacts* facts) { registered.Register(facts); }

bool ReadBoardSliMode(uint32_t board, uint32_t* mode) {
  VRK_DRV_INFO info;
  // The second call clears the record before it asks again, so nothing of a failed version 4 read
  // is left in it.
  if (!ReadDriverInfo(board, 4, &info) && !ReadDriverInfo(board, 2, &info)) return false;
  *mode = info.sliMode;
  return true;
}

extern "C" uint32_t CvnIsSli4(uint32_t board) { return registered.Get().is_sli4(board); }

uint32_t CvnGetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction) {
  return registered.Get().pci_ids(board, deviceId, vendorId, subsystemId, subsystemVendorId, revisionId,
                                  singleFunction);
}

uint32_t BoardAttributeInt32(uint32_t board, uint32_t id, uint32_t* value) {
  return registered.Get().attribute_int32(board, id, value);
}

int32_t BoardPortNumber(uint32_t board) { return registered.Get().port_number(board); }
