/*
 * Operations of converged adapters that this library exports and that the
 * dump code, the converged adapter operations and the model access layer
 * carry out: each passes its arguments on unchanged.
 */
#include <cstdio>

#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"

namespace {

const PeripheryNeighbours& Callee() { return ThePeripheryNeighbours().Get(); }

}  // namespace

uint32_t CRM_Get_VG_EventLogConfigDataAll(HBA_NAME port, void* config) {
  if (config == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Callee().get_event_log_config_all(port, config);
}

uint32_t CRM_Set_VG_EventLogConfigDataModule(HBA_NAME port, const char* module) {
  if (module == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Callee().set_event_log_config_module(port, module);
}

uint32_t CRM_Set_VG_EventLogTraceLevel(HBA_NAME port, uint32_t level1, uint32_t level2, uint32_t level3,
                                       uint32_t level4, uint32_t level5) {
  return Callee().set_event_log_trace_level(port, level1, level2, level3, level4, level5);
}

uint32_t CRM_Set_VG_DefaultLoggingConfig(HBA_NAME port) { return Callee().set_default_logging_config(port); }

uint32_t CRM_GenerateEfdDump(HBA_NAME port, uint32_t word1, uint32_t word2) {
  return Callee().generate_efd_dump(port, word1, word2);
}

uint32_t CRM_GenerateCoreDump(HBA_NAME port, const char* kind) {
  return Callee().generate_core_dump(port, kind);
}

uint32_t CRM_DumpVoriReport(uint32_t option, FILE* out) {
  return Callee().vori_report(option, out != nullptr ? out : stdout);
}

uint32_t CRM_GetSriovVfAddrList(HBA_NAME port, void* list) { return Callee().nic_sriov_vf_addr_list(port, list); }

uint32_t CRM_GetSriovVfProps(HBA_NAME port, RM_VF_MAC mac, void* properties) {
  return Callee().nic_sriov_vf_props(port, mac, properties);
}

uint32_t CRM_RunningInVM() { return Callee().nic_running_in_vm(); }

uint32_t CRM_GetVoriPropValFromPath(const char* path, char* value, uint32_t* length, uint32_t* modelStatus) {
  return Callee().get_prop_val_from_path(path, value, length, modelStatus);
}

uint32_t CRM_SetVoriPropValFromPath(const char* path, const char* value, uint32_t length, uint32_t* modelStatus) {
  return Callee().set_prop_val_from_path(path, value, length, modelStatus);
}

uint32_t CRM_DoVoriActionFromPath(const char* path, uint32_t argc, char** argv, uint32_t* modelStatus) {
  return Callee().do_action_from_path(path, argc, argv, modelStatus);
}
