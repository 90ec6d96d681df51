/* Driver information callbacks: the driver-information reply, the extended
 * SLI_CONFIG probe, the driver's version and module records, and the
 * adapter and port attribute replies the driver information is built from. */
#include "adapter_state.h"
#include "hba_state.h"

namespace sim::fc {
namespace {

/* BRFC_MGMT_GET_BRFCVRK_INFO: 120 bytes. */
int ReadDriverInfo(Call& call) {
  Board& b = *call.board;
  const DriverInfoState& d = b.Area<DriverInfoState>();
  auto reply = call.Param(1);
  PutBytes(reply, 0, d.reply_head);
  PutBytes(reply, 64, d.reply_mid);
  PutU32LE(reply, 96, b.sli_mode);
  PutU32LE(reply, 104, d.feature_list);
  PutU32LE(reply, 108, d.feature_word2);
  PutU32LE(reply, 112, b.device_id);
  return 0;
}

/* BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP: header only; refused by a driver without
 * the extended SLI_CONFIG road. */
int ProbeExtendedSliConfig(Call& call) {
  if (!call.board->Area<DriverInfoState>().sli_config_ext_supported) call.SetStatus(kStatusUnsupported);
  return 0;
}

/* BRFC_MGMT_CALL_VER: 72 bytes: u32 interface version, char[32] driver
 * version, char[32] driver name, u32 instance count. */
int ReportDriverVersion(Call& call) {
  const DriverInfoState d;
  auto reply = call.Param(1);
  PutU32LE(reply, 0, kVersion);
  PutText(reply, 4, 32, d.driver_version);
  PutText(reply, 36, 32, d.driver_name);
  PutU32LE(reply, 68, 0);
  return 0;
}

/* BRFC_MGMT_MOD_INFO: 6276 bytes: char[64] module name, char[64] version,
 * the rest the module's parameter text. */
int ReportModuleInfo(Call& call) {
  const DriverInfoState d;
  auto reply = call.Param(1);
  PutText(reply, 0, 64, d.driver_name);
  PutText(reply, 64, 64, d.driver_version);
  PutText(reply, 128, 64, "lun_queue_depth=30");
  return 0;
}

/* BRFC_MGMT_HBA_ADAPTERATTRIBUTES: 2192 bytes in the HBA API's adapter
 * attribute layout. */
int ReadAdapterAttributes(Call& call) {
  Board& b = *call.board;
  const DriverInfoState& d = b.Area<DriverInfoState>();
  auto reply = call.Param(1);
  PutText(reply, 0, 64, d.manufacturer);
  PutText(reply, 64, 64, b.serial_number);
  PutText(reply, 128, 256, b.model);
  PutText(reply, 384, 256, b.description);
  PutBytes(reply, 640, b.node_wwn);
  PutText(reply, 1160, 256, d.driver_version);
  PutU32LE(reply, 1928, b.vendor_id);
  PutU32LE(reply, 1932, d.number_of_ports);
  PutText(reply, 1936, 256, d.driver_name);
  return 0;
}

/* BRFC_MGMT_HBA_PORTATTRIBUTES: the driver's 490-byte packed port record. */
int ReadPortAttributes(Call& call) {
  PutOwnPortRecord(call.Param(1), *call.board);
  return 0;
}

const HandlerRegistration kDriverInfo(cb::BRFC_MGMT_GET_BRFCVRK_INFO, ReadDriverInfo);
const HandlerRegistration kProbe(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP, ProbeExtendedSliConfig);
const HandlerRegistration kCallVer(cb::BRFC_MGMT_CALL_VER, ReportDriverVersion, Scope::kDriver);
const HandlerRegistration kModInfo(cb::BRFC_MGMT_MOD_INFO, ReportModuleInfo, Scope::kDriver);
const HandlerRegistration kAdapterAttributes(cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES, ReadAdapterAttributes);
const HandlerRegistration kPortAttributes(cb::BRFC_MGMT_HBA_PORTATTRIBUTES, ReadPortAttributes);

}  // namespace
}  // namespace sim::fc
