/*
 * The NIC function's record (its own properties, child groups and PCI
 * configuration space), its logical link status, and its SR-IOV virtual
 * functions ("NICLogicalHBA" groups) found by MAC address.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "mal/model_access.h"

namespace {

constexpr const char* kVirtualFunction = "NICLogicalHBA";
constexpr const char* kNotApplicable = "n/a";

uint32_t ReadMac(uint32_t group, const char* name, uint8_t* mac) {
  MAL_PROP_ENTRY e[] = {{name, mac, 6}};
  return MalRead(MAL_GetMacAddrProperties, group, e);
}

/* The instance numbers of the function's virtual functions. */
struct VirtualFunctions {
  uint32_t instances[MAL_TAG_LIST_SIZE] = {};
  uint32_t count = 0;
  uint32_t List(uint32_t nic) { return MAL_get_valid_instances(nic, kVirtualFunction, instances, &count); }
};

/* Entry i of a list whose entries follow its count. */
uint8_t* ListEntry(MAL_SRIOV_VF_LIST* list, uint32_t i) {
  return reinterpret_cast<uint8_t*>(list) + offsetof(MAL_SRIOV_VF_LIST, mac) + 6 * static_cast<size_t>(i);
}

}  // namespace

extern "C" {

uint32_t MAL_GetLogicalLinkStatus(uint32_t nic, char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(nic, "LogicalLinkStatus", &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK)
    return st;
  char value[MAL_VALUE_SIZE] = {};
  const uint32_t st = MAL_get_property_val(nic, tag, value, sizeof value);
  std::snprintf(text, MAL_VALUE_SIZE, "%s", st == RM_STATUS_OK ? value : kNotApplicable);
  return st;
}

uint32_t MAL_GetGroup_NicPhysicalHBA(uint32_t nic, MAL_NIC_PHYS_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY texts[] = {{"IfName", p->if_name, sizeof p->if_name},
                            {"LogicalLinkStatus", p->logical_link_status, sizeof p->logical_link_status},
                            {"PortSpeed", p->port_speed, sizeof p->port_speed}};
  if (MalRead(MAL_GetStringProperties, nic, texts) != RM_STATUS_OK && p->logical_link_status[0] == '\0')
    std::snprintf(p->logical_link_status, sizeof p->logical_link_status, "%s", kNotApplicable);
  MAL_PROP_ENTRY numbers[] = {{"PortNumber", &p->port_number, 4},
                              {"MinBitsPerSecond", &p->min_bits_per_second, 4},
                              {"MaxBitsPerSecond", &p->max_bits_per_second, 4},
                              {"MaxMTUSize", &p->max_mtu, 4},
                              {"MTUSize", &p->mtu, 4}};
  MalRead(MAL_GetIntProperties, nic, numbers);
  const uint32_t current = ReadMac(nic, "MACAddress", p->mac);
  if (ReadMac(nic, "PermanentMACAddress", p->permanent_mac) != RM_STATUS_OK && current == RM_STATUS_OK)
    std::memcpy(p->permanent_mac, p->mac, sizeof p->mac);
  if (ReadMac(nic, "FactoryDefaultMACAddress", p->factory_default_mac) != RM_STATUS_OK)
    std::memset(p->factory_default_mac, 0xFF, sizeof p->factory_default_mac);
  MAL_PROP_ENTRY flags[] = {{"SRIOVState", &p->sriov_state, 4},
                            {"VEPAState", &p->vepa_state, 4},
                            {"IsVF", &p->is_vf, 4},
                            {"IsRoCEEnabled", &p->roce_enabled, 4}};
  MalRead(MAL_GetBoolProperties, nic, flags);
  return RM_STATUS_OK;
}

uint32_t MAL_GetNicPhysicalProperties(uint32_t nic, MAL_NIC_PHYS_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_GetGroup_NicPhysicalHBA(nic, p);
  MAL_GetGroup_Cim(nic, &p->cim);
  MAL_GetGroup_Driver(nic, &p->driver);
  MAL_GetGroup_PCI(nic, &p->pci);
  if (MAL_GetGroup_vNIC(nic, &p->vnic) != RM_STATUS_OK) p->vnic.enabled = 0;
  MAL_GetGroup_NetworkBootConfiguration(nic, &p->netboot);
  MAL_Dump_PciConfigRegion(nic, "DumpNICPCIConfigRegion", p->pci_config);
  return RM_STATUS_OK;
}

uint32_t MAL_GetNicPhysicalPropertiesForDiscovery(uint32_t nic, MAL_NIC_PHYS_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_GetGroup_NicPhysicalHBA(nic, p);
  return MAL_GetGroup_PCI(nic, &p->pci);
}

uint32_t MAL_EnumNIC_SRIOV_VFs(uint32_t nic, MAL_SRIOV_VF_LIST* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = MAL_refresh_group(nic); st != RM_STATUS_OK) return st;
  const auto vfs = std::make_unique<VirtualFunctions>();
  if (const uint32_t st = vfs->List(nic); st != RM_STATUS_OK) {
    list->count = 0;
    return st;
  }
  if (list->count < vfs->count) {
    list->count = vfs->count;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  for (uint32_t i = 0; i < vfs->count; ++i) {
    uint32_t vf = 0;
    uint8_t mac[6] = {};
    uint32_t st = MalInstanceTag(nic, kVirtualFunction, vfs->instances[i], &vf);
    if (st == RM_STATUS_OK) st = ReadMac(vf, "MACAddress", mac);
    if (st != RM_STATUS_OK) {
      list->count = 0;
      return st;
    }
    std::memcpy(ListEntry(list, i), mac, sizeof mac);
  }
  list->count = vfs->count;
  return RM_STATUS_OK;
}

uint32_t MAL_GetNICLogicalHbaTag(uint32_t nic, MAL_MAC_ADDRESS mac, uint32_t* vfTag) {
  if (vfTag == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *vfTag = 0;
  const auto vfs = std::make_unique<VirtualFunctions>();
  if (vfs->List(nic) != RM_STATUS_OK) return RM_STATUS_ERROR_MAL_OR_VORI;
  for (uint32_t i = 0; i < vfs->count; ++i) {
    uint32_t vf = 0;
    uint8_t address[6] = {};
    if (MalInstanceTag(nic, kVirtualFunction, vfs->instances[i], &vf) != RM_STATUS_OK) continue;
    if (ReadMac(vf, "MACAddress", address) != RM_STATUS_OK) continue;
    if (std::memcmp(address, mac.bytes, sizeof address) == 0) {
      *vfTag = vf;
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_VF_NOT_FOUND;
}

uint32_t MAL_GetNIC_SRIOV_VFProps(uint32_t nic, MAL_MAC_ADDRESS mac, MAL_SRIOV_VF_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = MAL_refresh_group(nic); st != RM_STATUS_OK) return st;
  uint32_t vf = 0;
  if (const uint32_t st = MAL_GetNICLogicalHbaTag(nic, mac, &vf); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY link[] = {{"LinkStatus", p->link_status, sizeof p->link_status}};
  if (MalRead(MAL_GetStringProperties, vf, link) != RM_STATUS_OK)
    std::snprintf(p->link_status, sizeof p->link_status, "%s", "Unknown");
  MAL_PROP_ENTRY numbers[] = {{"VLANID", &p->vlan_id, 4}, {"TxRate", &p->tx_rate, 4}};
  const uint32_t st = MalRead(MAL_GetIntProperties, vf, numbers);
  if (st != RM_STATUS_OK) {
    p->vlan_id = -1;
    p->tx_rate = 0;
  }
  p->flag1 = p->flag2 = p->flag3 = 0;
  return st;
}

uint32_t MAL_SetNIC_SRIOV_VFProps(uint32_t, MAL_MAC_ADDRESS, MAL_SRIOV_VF_PROPERTIES*) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

}  // extern "C"

static_assert(sizeof(MAL_MAC_ADDRESS) == 6);
static_assert(sizeof(MAL_NIC_PHYS_PROPERTIES) == 1740 && offsetof(MAL_NIC_PHYS_PROPERTIES, permanent_mac) == 38 &&
              offsetof(MAL_NIC_PHYS_PROPERTIES, driver) == 44 && offsetof(MAL_NIC_PHYS_PROPERTIES, cim) == 108 &&
              offsetof(MAL_NIC_PHYS_PROPERTIES, vnic) == 1132 && offsetof(MAL_NIC_PHYS_PROPERTIES, netboot) == 1180 &&
              offsetof(MAL_NIC_PHYS_PROPERTIES, port_number) == 1344 &&
              offsetof(MAL_NIC_PHYS_PROPERTIES, pci_config) == 1428 &&
              offsetof(MAL_NIC_PHYS_PROPERTIES, factory_default_mac) == 1732);
static_assert(offsetof(MAL_SRIOV_VF_LIST, mac) == 4);
static_assert(sizeof(MAL_SRIOV_VF_PROPERTIES) == 48 && offsetof(MAL_SRIOV_VF_PROPERTIES, link_status) == 5 &&
              offsetof(MAL_SRIOV_VF_PROPERTIES, tx_rate) == 40 && offsetof(MAL_SRIOV_VF_PROPERTIES, flag3) == 44);
