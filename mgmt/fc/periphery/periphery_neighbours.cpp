#include "fc/periphery/periphery_neighbours.h"

#include "mavrik/model_access.h"
#include "mavrik/status.h"

uint32_t NoNicSriovVfAddrList(HBA_NAME, void* list) {
  return list == nullptr ? RM_STATUS_ERROR_INVALID_ARGUMENT : RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
}
uint32_t NoNicSriovVfProps(HBA_NAME, RM_VF_MAC, void* properties) {
  return properties == nullptr ? RM_STATUS_ERROR_INVALID_ARGUMENT : RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
}
uint32_t NoNicRunningInVM() { return 0; }

namespace {

/* Until the dump code registers its event-log operations and its model
 * report, there is no configuration to read or change and no node to
 * report. */
uint32_t NoEventLogConfig(HBA_NAME, void* config) {
  return config == nullptr ? RM_STATUS_ERROR_INVALID_ARGUMENT : RM_STATUS_ERROR_NOT_SUPPORTED;
}
uint32_t NoEventLogModule(HBA_NAME, const char* module) {
  return module == nullptr ? RM_STATUS_ERROR_INVALID_ARGUMENT : RM_STATUS_ERROR_NOT_SUPPORTED;
}
uint32_t NoEventLogTraceLevel(HBA_NAME, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
uint32_t NoDefaultLoggingConfig(HBA_NAME) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoModelReport(uint32_t, FILE*) { return 0; }
uint32_t NoEfdDump(HBA_NAME, uint32_t, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoCoreDump(HBA_NAME, const char*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

/* Until the dump code registers its deletion and its dump there is nothing
 * to delete or to take. */
uint32_t NoDumpDeletion(HBA_NAME) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoUserInitiatedDump(HBA_NAME, HBA_NAME, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t NoTransceiverPages(uint32_t, uint8_t*, uint8_t*, uint8_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
constexpr PeripheryTransceiverReader kNoTransceiverReader = {NoTransceiverPages};

uint32_t ReadThroughTransceiverReader(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, uint8_t* decoded) {
  return TheTransceiverReader().Get().read_lmsd(board, pageA0, pageA2, decoded);
}

constexpr PeripheryNicQueries kNoNicQueries = {NoNicSriovVfAddrList, NoNicSriovVfProps, NoNicRunningInVM};

uint32_t NicVfAddrList(HBA_NAME port, void* list) { return TheNicQueries().Get().sriov_vf_addr_list(port, list); }
uint32_t NicVfProps(HBA_NAME port, RM_VF_MAC mac, void* properties) {
  return TheNicQueries().Get().sriov_vf_props(port, mac, properties);
}
uint32_t NicRunningInVM() { return TheNicQueries().Get().running_in_vm(); }

constexpr PeripheryNeighbours kLeastForms = {
    ReadThroughTransceiverReader,
    NoDumpDeletion,
    NoUserInitiatedDump,
    NoEventLogConfig,
    NoEventLogModule,
    NoEventLogTraceLevel,
    NoDefaultLoggingConfig,
    NoEfdDump,
    NoCoreDump,
    NoModelReport,
    NicVfAddrList,
    NicVfProps,
    NicRunningInVM,
    MAL_GetPropValFromPath,
    MAL_SetPropValFromPath,
    MAL_DoActionFromPath,
    MAL_EnumerateVortigens,
    MAL_isControllerAlive,
    MAL_GetVGProperties,
    MAL_EnumerateHbas,
    MAL_GetNicPhysicalPropertiesForDiscovery,
};

}  // namespace

RegisteredTable<PeripheryNeighbours>& ThePeripheryNeighbours() {
  static RegisteredTable<PeripheryNeighbours> table(kLeastForms);
  return table;
}

RegisteredTable<PeripheryTransceiverReader>& TheTransceiverReader() {
  static RegisteredTable<PeripheryTransceiverReader> reader(kNoTransceiverReader);
  return reader;
}

RegisteredTable<PeripheryNicQueries>& TheNicQueries() {
  static RegisteredTable<PeripheryNicQueries> queries(kNoNicQueries);
  return queries;
}
