#include "cna/model/cna_function.h"

#include <ctime> /* hbaapi.h uses struct tm */
#include <hbaapi.h>

#include <algorithm>
#include <cstring>

#include "cna/model/cna_port.h"
#include "cna/model/model_lock.h"
#include "cna/model/operation_calls.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/conversions.h"
#include "mal/model_access.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

namespace {

/* The model's last status that an iSCSI erase leaves when a target still
 * has sessions. */
constexpr int32_t kTargetHasSessions = 41;
/* "IsVF" of a virtual function. */
constexpr uint32_t kIsVirtualFunction = 1;
/* Byte of the revision id in configuration space. */
constexpr size_t kRevisionOffset = 8;

void PutAddress(const uint8_t* mac, uint8_t* eight) {
  std::memcpy(eight, mac, 6);
  eight[6] = eight[7] = 0;
}

}  // namespace

void LogStatusAndTag(HBAFeatureLogFile* log, const char* text, uint32_t status, uint32_t tag) {
  if (log != nullptr) log->entry(text + std::to_string(status) + "\n .phys tag= " + std::to_string(tag));
}

void LogStatus(HBAFeatureLogFile* log, const char* text, uint32_t status) {
  if (log != nullptr) log->entry(text + std::to_string(status));
}

uint32_t EraseNeedingReboot(uint32_t tag, const char* action) {
  const uint32_t st = MAL_EraseConfig(tag, action, 0);
  return st == RM_STATUS_OK ? static_cast<uint32_t>(RM_STATUS_ERROR_REBOOT_REQUIRED) : st;
}

void CnaFunction::SetPciIdentity(const MAL_PCI_PROPERTIES& pci) {
  VendorId = static_cast<uint16_t>(pci.vendor_id);
  DeviceId = static_cast<uint16_t>(pci.device_id);
  SubsysVendorId = static_cast<uint16_t>(pci.subsys_vendor_id);
  SubsysDeviceId = static_cast<uint16_t>(pci.subsys_device_id);
  BusNumber = pci.bus;
  DeviceNumber = static_cast<uint16_t>(pci.device);
  DeviceAndFunction = static_cast<uint16_t>(pci.device * 8 + pci.function);
}

void CnaFunction::SetVnic(const MAL_VNIC_PROPERTIES& vnic) {
  VnicEnabled = vnic.enabled;
  VnicName = FieldText(vnic.name);
  OuterVlanId = static_cast<uint32_t>(vnic.outer_vlan_id);
  MinBandwidth = static_cast<uint32_t>(vnic.min_bandwidth);
  MaxBandwidth = static_cast<uint32_t>(vnic.max_bandwidth);
}

void CnaFunction::SetAddresses(const uint8_t* mac, const uint8_t* permanent, bool permanentNames) {
  const uint8_t* name = permanentNames && Convert::isValidMACAddress(permanent) ? permanent : mac;
  // The name is the function's key, read by look-ups without the values
  // lock: a refresh that reads the same address leaves it untouched.
  uint8_t named[sizeof HbaName.wwn];
  PutAddress(name, named);
  if (std::memcmp(named, HbaName.wwn, sizeof named) != 0) std::memcpy(HbaName.wwn, named, sizeof named);
  NameMacText = Convert::MACtoString(name);
  const uint8_t* current = Convert::isValidMACAddress(mac) ? mac : permanent;
  PutAddress(current, CurrentMac);
  CurrentMacText = Convert::MACtoString(current);
}

uint32_t CnaFunction::DumpPciConfig(uint32_t tag, const char* action, const char* failure, unsigned char* buffer,
                                    unsigned int length) {
  if (buffer == nullptr) return RM_STATUS_ERROR;
  if (length > kPciRegistersMaxLength || length % 4 != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // The dump always writes the whole configuration space: into an area of
  // our own, so that a shorter buffer takes only what it holds.
  uint8_t space[kPciConfigBytes] = {};
  if (const uint32_t st = MAL_Dump_PciConfigRegion(tag, action, space); st != RM_STATUS_OK) {
    LogStatus(Log, failure, st);
    return st;
  }
  std::memcpy(buffer, space, std::min<size_t>(length, sizeof space));
  return RM_STATUS_OK;
}

uint32_t NIC::GetProps(bool discovery) {
  MAL_NIC_PHYS_PROPERTIES p{};
  const uint32_t st = discovery ? MAL_GetNicPhysicalPropertiesForDiscovery(PhysicalHbaTag, &p)
                                : MAL_GetNicPhysicalProperties(PhysicalHbaTag, &p);
  if (st != RM_STATUS_OK) {
    LogStatusAndTag(Log, "[GetNICProps]MAL_GetNicPhysicalProperties returned status= ", st, PhysicalHbaTag);
    return st;
  }
  const ModelValuesHold hold;
  DriverName = FieldText(p.driver.name);
  DriverVersion = FieldText(p.driver.version);
  IfName = FieldText(p.if_name);
  MinBitsPerSecond = static_cast<uint32_t>(p.min_bits_per_second);
  MaxBitsPerSecond = static_cast<uint32_t>(p.max_bits_per_second);
  MaxMTU = static_cast<uint32_t>(p.max_mtu);
  SetPciIdentity(p.pci);
  AvailableNetworkBootMethods = FieldText(p.netboot.available_methods);
  NetworkBootMethod = FieldText(p.netboot.method);
  NetworkBootState = p.netboot.state;
  SRIOVState = p.sriov_state;
  RoCEEnabled = p.roce_enabled;
  VEPAState = p.vepa_state;
  PortNumber = p.port_number;
  MTU = static_cast<uint32_t>(p.mtu);

  const bool virtualFunction = p.is_vf == kIsVirtualFunction;
  if (virtualFunction) gMainFeatureList.SetRunningInVM();  // a virtual function: we run inside a VM
  LogicalLinkState = LogicalLinkStateFromText(FieldText(p.logical_link_status));
  SetAddresses(p.mac, p.permanent_mac, !virtualFunction);

  if (!discovery) {
    Revision = p.pci_config[kRevisionOffset];
    Capabilities = FieldText(p.cim.capabilities);
    EnabledCapabilities = FieldText(p.cim.enabled_capabilities);
    LinkTechnology = FieldText(p.cim.link_technology);
    ProtocolIfType = FieldText(p.cim.protocol_if_type);
    SetVnic(p.vnic);
    PortSpeed = SpeedTextOrNotAvailable(FieldText(p.port_speed));
  }
  return RM_STATUS_OK;
}

uint32_t NIC::ReadPCIRegisters(unsigned char* buffer, unsigned int length) {
  return DumpPciConfig(PhysicalHbaTag, "DumpNICPCIConfigRegion",
                       "[NIC::ReadPCIRegisters] DumpNICPCIConfigRegion failed. rmStatus=", buffer, length);
}

uint32_t NIC::EraseConfig() { return EraseNeedingReboot(PhysicalHbaTag, "EraseNICConfiguration"); }

uint32_t NIC::UpdateLogicalLinkStatus() {
  char text[MAL_VALUE_SIZE] = {};
  const uint32_t st = MAL_GetLogicalLinkStatus(PhysicalHbaTag, text);
  const ModelValuesHold hold;
  if (st == RM_STATUS_OK) LogicalLinkState = LogicalLinkStateFromText(FieldText(text));
  return st;
}

uint32_t iSCSI::GetProps(bool) {
  constexpr const char* kFailure = "[GetiSCSIProps]MAL_GetiSCSIPhysicalProperties returned status= ";
  MAL_ISCSI_PHYS_PROPERTIES p{};
  const uint32_t physical = MAL_GetiSCSIPhysicalProperties(PhysicalHbaTag, &p);
  MAL_NIC_CONFIG_PROPERTIES c{};
  const uint32_t config = MAL_GetiSCSINicConfigProperties(PhysicalHbaTag, &c);
  if (physical != RM_STATUS_OK) LogStatusAndTag(Log, kFailure, physical, PhysicalHbaTag);
  if (config != RM_STATUS_OK) LogStatusAndTag(Log, kFailure, config, PhysicalHbaTag);
  const ModelValuesHold hold;
  if (physical == RM_STATUS_OK) {
    DriverName = FieldText(p.driver.name);
    DriverVersion = FieldText(p.driver.version);
    SetPciIdentity(p.pci);
    Revision = p.pci_config[kRevisionOffset];
    LDTO = p.ldto;  // -1 when the model shows "N/A"
    DefaultETO = p.default_eto;
    PortNumber = p.port_number;
    MaxCDBLength = static_cast<uint32_t>(p.max_cdb_length);
    ISCSIBIOSEnable = p.bios_enabled;
    SetVnic(p.vnic);
  }

  if (config != RM_STATUS_OK) return config;
  SetAddresses(c.mac, c.permanent_mac, true);
  PortSpeed = SpeedTextOrNotAvailable(FieldText(c.port_speed));
  LinkSpeedCode = ISCSISpeedCode(FieldText(c.max_port_speed));
  ConvertSpeedText(FieldText(c.max_port_speed), &MaxPortSpeed);  // no unit: the speed stays
  MaxMTU = static_cast<uint32_t>(c.max_mtu);
  ActivePort = static_cast<uint32_t>(c.active_port);
  LogicalLinkState = LogicalLinkStateFromText(FieldText(c.logical_link_status));
  return RM_STATUS_OK;
}

uint32_t iSCSI::ReadPCIRegisters(unsigned char* buffer, unsigned int length) {
  return DumpPciConfig(PhysicalHbaTag, "DumpiSCSIPCIConfigRegion",
                       "[iSCSI::ReadPCIRegisters] DumpiSCSIPCIConfigRegion failed. rmStatus=", buffer, length);
}

uint32_t iSCSI::EraseConfig() {
  /* The refusal's code comes back with the action, so another thread's
   * call cannot replace it in between. */
  int32_t code = 0;
  const uint32_t st = MalEraseConfig(PhysicalHbaTag, "EraseConfiguration", MAL_PARAM_ABSENT, &code);
  if (st == RM_STATUS_OK) return st;
  if (code == kTargetHasSessions) return RM_STATUS_ERROR_TARGET_HAS_SESSIONS;
  return st;
}

uint32_t iSCSI::UpdateLogicalLinkStatus() {
  char text[MAL_VALUE_SIZE] = {};
  const uint32_t st = MAL_GetiSCSILogicalLinkStatus(PhysicalHbaTag, text);
  const ModelValuesHold hold;
  if (st == RM_STATUS_OK) LogicalLinkState = LogicalLinkStateFromText(FieldText(text));
  return st;
}

uint32_t FCoE::GetProps(bool) {
  HBA_PORTATTRIBUTES attributes{};
  if (const uint32_t st = TheOperationCalls().fcoe_port_attributes(HbaName, &attributes); st != RM_STATUS_OK) {
    if (Log != nullptr)
      Log->entry("GetFCoEProps failed. Error= " + std::to_string(st) + "\n .WWPN= 0x" + Convert::toString(&HbaName));
    return st;
  }
  if (Port == nullptr) return RM_STATUS_ERROR;
  const ModelValuesHold hold;
  Port->FCoEPortState = attributes.PortState;
  return RM_STATUS_OK;
}

uint32_t FCoE::ReadPCIRegisters(unsigned char*, unsigned int) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t FCoE::EraseConfig() { return RM_STATUS_ERROR_NOT_SUPPORTED; }
