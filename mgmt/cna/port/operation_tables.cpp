#include "cna/port/operation_tables.h"

#include "cna/model/cna_model.h"
#include "cna/model/operation_calls.h"
#include "cna/port/fcoe_settings.h"
#include "cna/port/nic_functions.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/converged_vpd.h"
#include "mavrik/cna_config.h"
#include "mavrik/dcb.h"
#include "mavrik/iscsi.h"
#include "mavrik/nic.h"
#include "mavrik/status.h"
#include "mavrik/vpd.h"

namespace {

/* The iSCSI QoS read in the record form of the port calls. */
uint32_t IscsiQosOfPort(HBA_NAME port, RM_ISCSI_QOS* qos) {
  if (qos == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  RM_QOS_INFO info{};
  const uint32_t status = CRM_iSCSI_GetQoS(port, &info);
  if (status != RM_STATUS_OK) return status;
  *qos = {.one = info.Version,
          .two = info.Protocol,
          .min_bandwidth = info.MinBitsPerSecond,
          .max_bandwidth = info.MaxBitsPerSecond,
          .max_bytes_per_second = info.MaxBytesPerSecond,
          .max_ios_per_second = info.MaxIosPerSecond};
  return RM_STATUS_OK;
}

}  // namespace

void RegisterConvergedOperations() {
  RegisterCnaModel();
  // Built once over the model's table, which RegisterCnaModel has just
  // registered.
  static const PortCalls kPortCalls = [] {
    PortCalls calls = ThePortCalls();
    calls.get_fec_enable = CRM_GetFecEnable;
    calls.set_fec_enable = CRM_SetFecEnable;
    calls.set_forced_link_speed = CRM_SetForcedLinkSpeed;
    calls.nic_set_sriov = CRM_NIC_SetSRIOVEnabled;
    calls.nic_set_vepa = CRM_NIC_SetVEPAState;
    calls.iscsi_get_qos = IscsiQosOfPort;
    calls.iscsi_set_boot_bios = CRM_iSCSI_SetBootBiosEnabled;
    calls.cna_set_port_enabled = CVN_CNA_SetPortEnabled;
    return calls;
  }();
  RegisterPortCalls(&kPortCalls);
  static constexpr ConvergedVpdCalls kVpd = {.read_vpd = CRM_NIC_iSCSI_GetVPD};
  RegisterConvergedVpd(&kVpd);
  RegisterNicFunctionCalls();
  static constexpr OperationCalls kOperations = {.fcoe_port_attributes = CVN_CNA_FCOE_GetPortAttributes};
  RegisterOperationCalls(&kOperations);
}
