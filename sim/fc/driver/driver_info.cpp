/* Driver information callbacks: the driver-information reply, the extended
 * SLI_CONFIG probe, the driver's version and module records, and the
 * adapter and port attribute replies the driver information is built from. */
#include "adapter_state.h"
#include "board_wire.h"
#include "hba_state.h"
#include "hba_wire.h"

namespace sim::fc {
namespace {

/* BRFC_MGMT_GET_BRFCVRK_INFO: 120 bytes. */
int ReadDriverInfo(Call& call) {
  using namespace driver_info;
  Board& b = *call.board;
  const DriverInfoState& d = b.Area<DriverInfoState>();
  auto reply = call.Param(1);
  PutBytes(reply, kHead, d.reply_head);
  PutBytes(reply, kMid, d.reply_mid);
  PutU32LE(reply, kSliMode, b.sli_mode);
  PutU32LE(reply, kFeatureList, d.feature_list);
  PutU32LE(reply, kFeatureWord2, d.feature_word2);
  PutU32LE(reply, kDeviceId, b.device_id);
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
  PutU32LE(reply, driver_version::kInterface, kVersion);
  PutText(reply, driver_version::kVersion, driver_version::kTextBytes, d.driver_version);
  PutText(reply, driver_version::kName, driver_version::kTextBytes, d.driver_name);
  PutU32LE(reply, driver_version::kInstances, 0);
  return 0;
}

/* BRFC_MGMT_MOD_INFO: 6276 bytes: char[64] module name, char[64] version,
 * the rest the module's parameter text. */
int ReportModuleInfo(Call& call) {
  const DriverInfoState d;
  auto reply = call.Param(1);
  PutText(reply, module_info::kName, module_info::kTextBytes, d.driver_name);
  PutText(reply, module_info::kVersion, module_info::kTextBytes, d.driver_version);
  PutText(reply, module_info::kParameters, module_info::kTextBytes, "lun_queue_depth=30");
  return 0;
}

/* BRFC_MGMT_HBA_ADAPTERATTRIBUTES: 2192 bytes in the HBA API's adapter
 * attribute layout. */
int ReadAdapterAttributes(Call& call) {
  using namespace adapter_record;
  Board& b = *call.board;
  const DriverInfoState& d = b.Area<DriverInfoState>();
  auto reply = call.Param(1);
  PutText(reply, kManufacturer, kShortTextBytes, d.manufacturer);
  PutText(reply, kSerialNumber, kShortTextBytes, b.serial_number);
  PutText(reply, kModel, kTextBytes, b.model);
  PutText(reply, kModelDescription, kTextBytes, b.description);
  PutBytes(reply, kNodeWwn, b.node_wwn);
  PutText(reply, kDriverVersion, kTextBytes, d.driver_version);
  PutU32LE(reply, kVendorSpecificId, b.vendor_id);
  PutU32LE(reply, kNumberOfPorts, d.number_of_ports);
  PutText(reply, kDriverName, kTextBytes, d.driver_name);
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
