#include "fc/attributes/port_calls.h"

#include "base/registered_table.h"
#include "fc/attributes/converged_calls.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/phy_channels.h"
#include "mavrik/status.h"

namespace {

uint32_t ConvergedRefresh(HBA_NAME port, uint32_t mode) { return TheConvergedModel().refresh(port, mode); }
uint32_t ConvergedAttrInt32(HBA_NAME port, uint32_t id, uint32_t* value) {
  return TheConvergedModel().attribute_int32(port, id, value);
}
uint32_t ConvergedAttrInt64(HBA_NAME port, uint32_t id, uint64_t* value) {
  return TheConvergedModel().attribute_int64(port, id, value);
}
uint32_t ConvergedAttrString(HBA_NAME port, uint32_t id, char* text, uint32_t size) {
  return TheConvergedModel().attribute_string(port, id, text, size);
}
/* Until the converged area registers its calls, as without a converged model. */
uint32_t NoPortSpeed(HBA_NAME, char*, uint32_t, const void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoPortTags(HBA_NAME, uint32_t*, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoGetThrottle(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }
uint32_t NoSetThrottle(HBA_NAME, uint32_t) { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }
uint32_t NoVNTagState(HBA_NAME, uint32_t) { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }
uint32_t NoGetFec(HBA_NAME, uint8_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoSetFec(HBA_NAME, uint8_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoForcedSpeed(HBA_NAME, uint16_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

constexpr PortCalls kThisArea = {
    .refresh_attrs = ConvergedRefresh,
    .attr_int32 = ConvergedAttrInt32,
    .attr_int64 = ConvergedAttrInt64,
    .attr_string = ConvergedAttrString,
    .port_speed = NoPortSpeed,
    .port_disco_config_tags = NoPortTags,
    .get_pfc_throttle = NoGetThrottle,
    .set_pfc_throttle = NoSetThrottle,
    .set_vntag_state = NoVNTagState,
    .iscsi_get_qos = NoIscsiGetQoS,
    .iscsi_set_boot_bios = NoIscsiSetBootBios,
    .nic_set_sriov = NoNicSetSRIOVEnabled,
    .nic_set_vepa = NoNicSetVEPAState,
    .cna_set_port_enabled = NoCnaSetPortEnabled,
    .get_fec_enable = NoGetFec,
    .set_fec_enable = NoSetFec,
    .set_forced_link_speed = NoForcedSpeed,
    .clear_10gbaset_counters = MAL_10GBaseT_ClearCounters,
    .get_port_physical_properties = MAL_GetPortPhysicalProperties,
};

constinit RegisteredTable<PortCalls> registered(kThisArea);

}  // namespace

void RegisterPortCalls(const PortCalls* calls) { registered.Register(calls); }

const PortCalls& ThePortCalls() { return registered.Get(); }
