/*
 * The child groups that NIC and iSCSI functions carry ("PCI", "Driver",
 * "vNIC", "CIM", "NetworkBootConfiguration"), each read into its record.
 */
#include <cstddef>
#include <cstring>

#include "mal/model_access.h"

namespace {

constexpr uint32_t kBoolUnread = 2;
constexpr int32_t kVlanUnread = -1;

/* The values of a boot record that nothing could be read into. */
void UnreadBoot(MAL_NETBOOT_PROPERTIES& p) {
  p.available_methods[0] = '\0';
  p.method[0] = '\0';
  p.state = kBoolUnread;
  p.vlan_id = p.vlan_priority = kVlanUnread;
  std::memset(p.volatile_mac, 0xFF, sizeof p.volatile_mac);
}

}  // namespace

extern "C" {

uint32_t MAL_GetGroup_PCI(uint32_t function, MAL_PCI_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(function, "PCI", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"VendorID", &p->vendor_id, 4},         {"DeviceID", &p->device_id, 4},
                        {"SubsysDeviceID", &p->subsys_device_id, 4}, {"SubsysVendorID", &p->subsys_vendor_id, 4},
                        {"DomainNumber", &p->domain, 4},         {"BusNumber", &p->bus, 4},
                        {"DeviceNumber", &p->device, 4},         {"FunctionNumber", &p->function, 4}};
  return MalRead(MAL_GetHexProperties, group, e);
}

uint32_t MAL_GetGroup_Driver(uint32_t function, MAL_DRIVER_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(function, "Driver", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"DriverName", p->name, sizeof p->name}, {"DriverVersion", p->version, sizeof p->version}};
  return MalRead(MAL_GetStringProperties, group, e);
}

uint32_t MAL_GetGroup_Cim(uint32_t function, MAL_CIM_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(function, "CIM", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"Capabilities", p->capabilities, MAL_VALUE_SIZE},
                        {"EnabledCapabilities", p->enabled_capabilities, MAL_VALUE_SIZE},
                        {"LinkTechnology", p->link_technology, MAL_VALUE_SIZE},
                        {"ProtocolIfType", p->protocol_if_type, MAL_VALUE_SIZE}};
  return MalRead(MAL_GetStringProperties, group, e);
}

uint32_t MAL_GetGroup_vNIC(uint32_t function, MAL_VNIC_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  const uint32_t found = MalChildGroup(function, "vNIC", &group);
  std::memset(p, 0, sizeof *p);
  if (found != RM_STATUS_OK) return found;
  MAL_PROP_ENTRY enabled[] = {{"vNICEnabled", &p->enabled, 4}};
  uint32_t st = MalRead(MAL_GetBoolProperties, group, enabled);
  if (st != RM_STATUS_OK || p->enabled == 0) return st;
  MAL_PROP_ENTRY name[] = {{"vNICName", p->name, sizeof p->name}};
  st = MalRead(MAL_GetStringProperties, group, name);
  if (st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY numbers[] = {{"OuterVLANID", &p->outer_vlan_id, 4},
                              {"MinBandwidth", &p->min_bandwidth, 4},
                              {"MaxBandwidth", &p->max_bandwidth, 4}};
  return MalRead(MAL_GetIntProperties, group, numbers);
}

uint32_t MAL_GetGroup_NetworkBootConfiguration(uint32_t function, MAL_NETBOOT_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(function, "NetworkBootConfiguration", &group); st != RM_STATUS_OK) {
    UnreadBoot(*p);  // as if every property had been looked for and none found
    return st;
  }
  uint32_t last = RM_STATUS_OK;
  const auto note = [&last](uint32_t st) {
    if (st != RM_STATUS_OK) last = st;
    return st;
  };
  MAL_PROP_ENTRY state[] = {{"NetworkBootState", &p->state, 4}};
  note(MalRead(MAL_GetBoolProperties, group, state));
  MAL_PROP_ENTRY texts[] = {{"AvailableNetworkBootMethods", p->available_methods, sizeof p->available_methods},
                            {"NetworkBootMethod", p->method, sizeof p->method}};
  note(MalRead(MAL_GetStringProperties, group, texts));
  MAL_PROP_ENTRY vlan[] = {{"VLANId", &p->vlan_id, 4}, {"VLANPriority", &p->vlan_priority, 4}};
  if (note(MalRead(MAL_GetIntProperties, group, vlan)) != RM_STATUS_OK) p->vlan_id = p->vlan_priority = kVlanUnread;
  MAL_PROP_ENTRY mac[] = {{"VolatileMACAddress", p->volatile_mac, 6}};
  if (note(MalRead(MAL_GetMacAddrProperties, group, mac)) != RM_STATUS_OK)
    std::memset(p->volatile_mac, 0xFF, sizeof p->volatile_mac);
  return last;
}

}  // extern "C"

static_assert(sizeof(MAL_PCI_PROPERTIES) == 32 && offsetof(MAL_PCI_PROPERTIES, function) == 28);
static_assert(sizeof(MAL_DRIVER_PROPERTIES) == 64 && offsetof(MAL_DRIVER_PROPERTIES, version) == 32);
static_assert(sizeof(MAL_VNIC_PROPERTIES) == 48 && offsetof(MAL_VNIC_PROPERTIES, outer_vlan_id) == 36);
static_assert(sizeof(MAL_CIM_PROPERTIES) == 1024 && offsetof(MAL_CIM_PROPERTIES, protocol_if_type) == 768);
static_assert(sizeof(MAL_NETBOOT_PROPERTIES) == 164 && offsetof(MAL_NETBOOT_PROPERTIES, state) == 144 &&
              offsetof(MAL_NETBOOT_PROPERTIES, volatile_mac) == 156);
