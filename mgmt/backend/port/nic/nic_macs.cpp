/* The MAC addresses and MTU of NIC and iSCSI functions: the factory address
 * at enumeration, the current, permanent and profile-function addresses,
 * the address kept in the adapter's stored configuration and its resets. */
#include <strings.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/node_context.h"
#include "backend/port/nic/nic_functions.h"
#include "backend/port/nic/nic_layouts.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "backend/values/value_helpers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using profile_desc::Descriptor;

namespace {

using Mac = std::array<std::uint8_t, 6>;

/* MAC query: the request type, then eight stored records (PF 0 to 7). */
using nic_layout::kStoredPfCount;
constexpr std::size_t kQuerySize = sizeof(nic_layout::NTWK_MAC_QUERY_PARAMS);
constexpr std::size_t kQueryType = offsetof(nic_layout::NTWK_MAC_QUERY_REQUEST, type);
constexpr std::size_t kRecordAddress = offsetof(nic_layout::MAC_ADDRESS_FORMAT, MACAddress);
constexpr std::size_t kStoredRecords = offsetof(nic_layout::NTWK_MAC_QUERY_PARAMS, seeprom_mac);
constexpr std::size_t kRecordSize = sizeof(nic_layout::MAC_ADDRESS_FORMAT);
constexpr std::uint8_t kFactoryType = 9;
/* MAC list: mac_type and permanent_override; the factory address first. */
constexpr std::size_t kListSize = sizeof(nic_layout::NTWK_GET_MAC_LIST_PARAMS);
constexpr std::size_t kListType = offsetof(nic_layout::NTWK_GET_MAC_LIST_REQUEST, mac_type);
constexpr std::size_t kListOverride = offsetof(nic_layout::NTWK_GET_MAC_LIST_REQUEST, permanent_override);
static_assert(offsetof(nic_layout::NTWK_GET_MAC_LIST_PARAMS, fd_mac_address) == 0);

/* Profile configuration set of one descriptor: 184 bytes, count at 4,
 * the descriptor at 8. */
constexpr std::size_t kSetSize = 184, kSetCount = 4, kSetDescriptor = 8;
/* Descriptor word 0: mac_addr_valid, immediate, no_save (byte 3 bits 1, 6,
 * 7); word 4: pf_number bits 16-25. */
constexpr std::uint32_t kMacValid = 1u << 25, kImmediate = 1u << 30, kNoSave = 1u << 31;
constexpr std::uint32_t kPfShift = 16, kPfMask = 0x3FF;
constexpr std::size_t kNicMac = 10, kIscsiMac = 14, kNicLinkByte = 44, kNicBwMin = 48, kNicBwMax = 52;
constexpr std::size_t kIscsiBwMin = 36, kIscsiBwMax = 40;
constexpr std::size_t kNicCounts[] = {8, 18, 20, 28, 32, 38, 60, 62};
constexpr std::uint8_t kLinkMask = 0x3F;

/* Legacy configuration (version 0): a PCIe record's pf_num, pf_state and
 * pf_type; the NIC or iSCSI address in the record behind it. */
using Legacy = nic_layout::GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS;
constexpr std::size_t kLegacySize = sizeof(Legacy), kLegacyRecords = offsetof(Legacy, resources);
constexpr std::size_t kLegacyRecordSize = sizeof(nic_layout::VG_RESOURCES);
constexpr std::size_t kLegacyMaxRecords = nic_layout::kLegacyRecordCount;
constexpr std::size_t kLegacyPfNum = nic_layout::kPcieRecordPfNum, kLegacyPfState = nic_layout::kPcieRecordPfState,
                      kLegacyPfType = nic_layout::kPcieRecordPfType;
constexpr std::size_t kLegacyNicMac = nic_layout::kNicRecordMac, kLegacyIscsiMac = nic_layout::kIscsiRecordMac;

std::string MacText(const std::uint8_t* m) { return vori_nic_mac_text(m); }

/* The PF number text of a function group's PCI/FunctionNumber. */
bool FunctionNumberText(node* phba, char* text, const char* fn) {
  node* pci = Group(phba, "PCI");
  if (pci == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get pci node\n", fn);
    return false;
  }
  if (!Stored(pci, "FunctionNumber", text)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get function number\n", fn);
    return false;
  }
  return true;
}

/* A PF number text read with base `base`; false (logged) for a text that
 * does not parse whole or a negative number. */
bool ParsePf(const char* text, int base, long* pf, const char* fn) {
  char* end = nullptr;
  errno = 0;
  *pf = std::strtol(text, &end, base);
  if (end == text || *end != '\0' || errno != 0 || *pf < 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: pf num is invalid\n", fn);
    return false;
  }
  return true;
}

/* The PF number of function group `phba`. */
bool PfNumberOf(node* phba, int base, long* pf, const char* fn) {
  char text[VORI_VALUE_SIZE] = {};
  return FunctionNumberText(phba, text, fn) && ParsePf(text, base, pf, fn);
}

/* The factory address of PF `pf` from the MAC query's stored records; none
 * for a failed command or a PF without a record (8 and up). */
bool StoredFactoryMac(node* phba, std::int32_t driver, long pf, Mac* mac) {
  if (pf >= static_cast<long>(kStoredPfCount)) return false;
  std::uint8_t query[kQuerySize] = {};
  query[kQueryType] = kFactoryType;
  if (ioctl_get_mac_query(get_port_number(phba), query, get_domain_id(phba), get_phba_port_number(phba), driver) !=
      VORI_STATUS_SUCCESS)
    return false;
  std::copy_n(query + kStoredRecords + kRecordSize * static_cast<std::size_t>(pf) + kRecordAddress, 6, mac->begin());
  return true;
}

/* The MAC list's factory address: of the function itself (pf < 0) or of
 * PF `pf` of the adapter. */
bool ListedFactoryMac(std::int32_t index, std::uint32_t domain, std::uint32_t port, std::int32_t driver, long pf,
                      Mac* mac) {
  std::uint8_t list[kListSize] = {};
  list[kListType] = kFactoryType;
  list[kListOverride] = 1;
  const VORI_status_t rc = pf < 0 ? ioctl_get_mac_list(index, list, domain, port, driver)
                                  : ioctl_get_macaddress_list(index, list, domain, port, driver,
                                                              static_cast<std::int32_t>(pf));
  if (rc != VORI_STATUS_SUCCESS) return false;
  std::copy_n(list + kRecordAddress, 6, mac->begin());
  return true;
}

/* The 52-byte legacy record index of function `phba` whose address record
 * follows it: a PCIe record of its PF, enabled, of its kind, among the
 * first 16 records and not the last of them; none otherwise. */
std::optional<std::size_t> LegacyRecord(const std::uint8_t* conf, const char* pf_text, bool iscsi) {
  const std::size_t count = std::min<std::size_t>(Le32(conf), kLegacyMaxRecords);
  for (std::size_t r = 0; r + 1 < count; ++r) {
    const std::uint8_t* rec = conf + kLegacyRecords + r * kLegacyRecordSize;
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", rec[kLegacyPfNum]);
    if (rec[0] == 0 && strcasecmp(text, pf_text) == 0 && rec[kLegacyPfState] == 0 &&
        rec[kLegacyPfType] == (iscsi ? 1 : 0))
      return r + 1;
  }
  return std::nullopt;
}


std::uint8_t* LegacyMacField(std::uint8_t* conf, std::size_t record, bool iscsi) {
  return conf + kLegacyRecords + record * kLegacyRecordSize + (iscsi ? kLegacyIscsiMac : kLegacyNicMac);
}

/* The legacy configuration of `phba`'s adapter (836 bytes); null with
 * status 16 when memory is short, 160 when the get fails. */
Buffer ReadLegacy(node* phba) {
  Buffer conf = Allocate(kLegacySize);
  if (conf == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return nullptr;
  }
  if (ioctl_get_vg_conf(get_port_number(phba), conf.get(), kLegacySize, get_domain_id(phba),
                        get_phba_port_number(phba), get_vg_instance(phba)) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_LAST_MAC);
    return nullptr;
  }
  return conf;
}

bool IsIscsiGroup(node* phba) { return std::strcmp(phba->node_name, "iSCSIPhysicalHBA") == 0; }

/* The legacy configuration and the index of the record holding the
 * address of function `phba`; none (logged or with a status) when it
 * cannot be read or has no such record. */
struct LegacyMatch {
  Buffer conf;
  std::size_t record = 0;
  bool iscsi = false;
  std::uint8_t* MacField() const { return LegacyMacField(conf.get(), record, iscsi); }
};
std::optional<LegacyMatch> FindLegacy(node* phba, const char* fn) {
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!FunctionNumberText(phba, pf_text, fn)) return std::nullopt;
  LegacyMatch m{ReadLegacy(phba), 0, IsIscsiGroup(phba)};
  if (m.conf == nullptr) return std::nullopt;
  const auto record = LegacyRecord(m.conf.get(), pf_text, m.iscsi);
  if (!record) return std::nullopt;
  m.record = *record;
  return m;
}

/* Descriptor `d` rewritten as the one of a stored-address set. */
void PrepareDescriptor(std::uint8_t* d, std::uint8_t type, long pf, const Mac& mac, std::uint32_t port) {
  d[0] = type;
  d[1] = static_cast<std::uint8_t>(kResDescriptorSize);
  std::uint32_t w0 = Le32(d);
  w0 = (w0 & ~(kImmediate | kNoSave)) | kMacValid;
  PutLe32(d, w0);
  const std::uint32_t w4 = (Le32(d + 4) & ~(kPfMask << kPfShift)) | (static_cast<std::uint32_t>(pf) & kPfMask) << kPfShift;
  PutLe32(d + 4, w4);
  const bool nic = type == kResNic;
  std::copy(mac.begin(), mac.end(), d + (nic ? kNicMac : kIscsiMac));
  PutLe32(d + (nic ? kNicBwMin : kIscsiBwMin), 0xFFFFFFFF);
  PutLe32(d + (nic ? kNicBwMax : kIscsiBwMax), 0xFFFFFFFF);
  if (!nic) return;
  d[kNicLinkByte] = static_cast<std::uint8_t>((d[kNicLinkByte] & ~kLinkMask) | (port & kLinkMask));
  for (const std::size_t at : kNicCounts) PutLe16(d + at, 0xFFFF);
}

/* The walk up from a configured-profile Function to its adapter. */
node* AdapterAbove(node* n, int levels) {
  for (int i = 0; i < levels && n != nullptr; ++i) n = n->parent;
  return n;
}

/* The permanent address is the factory address the group holds. */
VORI_status_t PermanentMac(node* property, char* value, int op) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) {
    vori_set_backend_status(VORI_STATUS_SET_NOT_SUPPORTED);
    return VORI_STATUS_FAILURE;
  }
  char factory[VORI_VALUE_SIZE] = {};
  if (!Stored(property->parent, "FactoryDefaultMACAddress", factory)) return VORI_STATUS_FAILURE;
  return AnswerText(property, value, factory);
}

/* Writes the stored factory address back (the reset actions). */
VORI_status_t ResetMac(node* action, node* phba, node* target, std::int32_t driver, int selector) {
  const char* fn = "ResetMACAddress";
  if (phba == nullptr || phba->parent == nullptr) return VORI_STATUS_FAILURE;
  long pf = 0;
  if (!PfNumberOf(phba, 0, &pf, fn)) return VORI_STATUS_FAILURE;
  if (pf >= static_cast<long>(kStoredPfCount)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: pf num is invalid\n", fn);
    return VORI_STATUS_FAILURE;
  }
  std::uint8_t query[kQuerySize] = {};
  query[kQueryType] = kFactoryType;
  if (ioctl_get_mac_query(get_port_number(action), query, get_domain_id(action), get_phba_port_number(action),
                          driver) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_MAC_QUERY_SEEPROM);
    return VORI_STATUS_FAILURE;
  }
  const std::string text = MacText(query + kStoredRecords + kRecordSize * static_cast<std::size_t>(pf) + kRecordAddress);
  if (VORI_set_last_configured_mac(phba, target, text.c_str(), selector) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:VORI_set_last_configured_mac failed\n", fn);
    return VORI_STATUS_FAILURE;
  }
  Write(target, "PermanentMACAddress", text);
  vori_set_backend_status(VORI_STATUS_CONFIG_STATE_CHANGED);
  return VORI_STATUS_SUCCESS;
}

void FactoryMacStep(node* phba, std::int32_t vg_port_number, std::int32_t driver_type) {
  VORI_update_fd_mac(vg_port_number, phba, driver_type);
}

}  // namespace

std::string vori_nic_mac_text(const std::uint8_t* m) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

int VORI_update_fd_mac(std::int32_t vg_port_number, node* group, int selector) {
  const char* fn = "VORI_update_fd_mac";
  node* vg = group != nullptr ? group->parent : nullptr;
  if (vg == nullptr) return 1;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  node* target = selector == VORI_MAC_ISCSI ? Group(Group(group, "Network"), "NICConfiguration") : group;
  if (target == nullptr) return 1;
  long pf = 0;
  if (!PfNumberOf(group, 0, &pf, fn)) return 1;
  Mac mac{};
  bool read = false;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3) {
    if (pf >= static_cast<long>(kStoredPfCount)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: pf num is invalid\n", fn);
      return 1;
    }
    read = StoredFactoryMac(group, selector, pf, &mac);
  } else if (generation == VORI_VG_TYPE_TESSALY || generation == VORI_VG_TYPE_WRENFOLD) {
    read = ListedFactoryMac(vg_port_number, get_domain_id(group), get_phba_port_number(group), selector, -1, &mac);
  } else {
    return 0;
  }
  if (!read) {
    vori_set_backend_status(VORI_STATUS_MAC_QUERY);
    return 1;
  }
  const std::string text = MacText(mac.data());
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s: factory MAC %s\n", fn, text.c_str());
  return Write(target, "FactoryDefaultMACAddress", text) == 0 ? 0 : 1;
}

extern "C" int VORI_get_last_configured_mac(node* phba, node* target, char* /*value*/, int selector) {
  const char* fn = "VORI_get_last_configured_mac";
  node* vg = phba != nullptr ? phba->parent : nullptr;
  if (vg == nullptr || target == nullptr) return 1;
  if (get_vg_type(vg) == VORI_VG_TYPE_VG2) return VORI_get_legacy_last_configured_mac(phba, target, nullptr);
  if (selector != VORI_MAC_NIC && selector != VORI_MAC_ISCSI) return 1;
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!FunctionNumberText(phba, pf_text, fn)) return 1;
  const std::uint8_t wanted = selector == VORI_MAC_NIC ? kResNic : kResIscsi;
  const Buffer cfg(VORI_get_profile(vg, kConfigSaved, 0, 0));
  if (cfg == nullptr) return 1;
  profile_desc::WalkResources(std::span<const std::uint8_t>(cfg.get(), kConfigReplySize), [&](const Descriptor& d) {
    const auto f = profile_desc::AsProtocol(d);
    if (!f || f->type != wanted || f->vf_template) return true;
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", f->pf_number);
    if (strcasecmp(text, pf_text) != 0) return true;
    Write(target, "PermanentMACAddress", MacText(f->mac.data()));
    return false;
  });
  return 0;
}

extern "C" int VORI_set_last_configured_mac(node* phba, node* target, const char* value, int selector) {
  const char* fn = "VORI_set_last_configured_mac";
  node* vg = phba != nullptr ? phba->parent : nullptr;
  if (vg == nullptr || target == nullptr || value == nullptr) return 1;
  if (get_vg_type(vg) == VORI_VG_TYPE_VG2) return VORI_set_legacy_last_configured_mac(phba, target, value);
  if (selector != VORI_MAC_NIC && selector != VORI_MAC_ISCSI) return 1;
  Mac mac{};
  if (validateMACAddress(value, mac.data()) != 1) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return 1;
  }
  long pf = 0;
  if (!PfNumberOf(phba, 16, &pf, fn)) return 1;
  const std::uint8_t wanted = selector == VORI_MAC_NIC ? kResNic : kResIscsi;
  const Buffer cfg(VORI_get_profile(vg, kConfigActive, 0, 0));
  if (cfg == nullptr) return 1;
  std::span<const std::uint8_t> found;
  /* As the read does, a virtual-function template is passed over: it is
   * not the function's own descriptor. */
  profile_desc::WalkResources(std::span<const std::uint8_t>(cfg.get(), kConfigReplySize), [&](const Descriptor& d) {
    const auto f = profile_desc::AsProtocol(d);
    if (!f || f->type != wanted || f->vf_template || profile_desc::PfNumber(d) != pf) return true;
    found = d.bytes;
    return false;
  });
  if (found.empty()) return 1;
  const Buffer set = Allocate(kSetSize);
  if (set == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  PutLe32(set.get() + kSetCount, 1);
  std::uint8_t* d = set.get() + kSetDescriptor;
  std::copy_n(found.data(), std::min(found.size(), kResDescriptorSize), d);
  PrepareDescriptor(d, wanted, pf, mac, get_phba_port_number(phba));
  if (ioctl_set_profile_config(get_port_number(phba), set.get(), kSetSize, get_domain_id(phba),
                               get_phba_port_number(phba), selector) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_LAST_MAC);
    return 1;
  }
  return 0;
}

int VORI_get_legacy_last_configured_mac(node* phba, node* target, char* /*value*/) {
  const char* fn = "VORI_get_legacy_last_configured_mac";
  if (phba == nullptr || target == nullptr) return 1;
  const auto match = FindLegacy(phba, fn);
  if (!match) return 1;
  Write(target, "PermanentMACAddress", MacText(match->MacField()));
  return 0;
}

int VORI_set_legacy_last_configured_mac(node* phba, node* target, const char* value) {
  const char* fn = "VORI_set_legacy_last_configured_mac";
  if (phba == nullptr || target == nullptr || value == nullptr) return 1;
  Mac mac{};
  if (validateMACAddress(value, mac.data()) != 1) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return 1;
  }
  const auto match = FindLegacy(phba, fn);
  if (!match) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot get a resource with required pf_num\n", fn);
    return 1;
  }
  std::copy(mac.begin(), mac.end(), match->MacField());
  if (ioctl_set_vg_conf(get_port_number(phba), match->conf.get(), kLegacySize, get_domain_id(phba),
                        get_phba_port_number(phba), get_vg_instance(phba)) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_LAST_MAC);
    return 1;
  }
  return 0;
}

extern "C" VORI_status_t do_NICPhysicalHBA_ResetMACAddress(node* /*group*/, node* action,
                                                           char /*params*/[][VORI_VALUE_SIZE]) {
  node* phba = action != nullptr ? action->parent : nullptr;
  return ResetMac(action, phba, phba, VORI_DRIVER_NIC, VORI_MAC_NIC);
}

extern "C" VORI_status_t do_iSCSIPhysicalHBA_Network_NICConfiguration_ResetMACAddress(
    node* /*group*/, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  node* nic_config = action != nullptr ? action->parent : nullptr;
  return ResetMac(action, AdapterAbove(nic_config, 2), nic_config, VORI_DRIVER_ISCSI, VORI_MAC_ISCSI);
}

VORI_status_t handle_NICPhysicalHBA_MACAddress(node* property, char* value, int op) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) return VORI_set_nic_macaddress(property->parent, value) == 0 ? 0 : VORI_STATUS_FAILURE;
  if (VORI_get_nic_macaddress(property->parent, value) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_NICPhysicalHBA_PermanentMACAddress(node* property, char* value, int op) {
  return PermanentMac(property, value, op);
}

VORI_status_t handle_iSCSIPhysicalHBA_Network_NICConfiguration_PermanentMACAddress(node* property, char* value,
                                                                                 int op) {
  return PermanentMac(property, value, op);
}

VORI_status_t handle_nic_MTUSize(node* property, char* value, int /*op*/) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (VORI_get_nic_mtusize(property->parent, get_port_number(property)) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Failed to get th MTUSize for this nic interface\n");
    return VORI_STATUS_FAILURE;
  }
  return Answer(property, value);
}

VORI_status_t handle_ProfileManagement_ConfiguredProfile_Port_Function_MACAddress(node* property, char* value,
                                                                                 int /*op*/) {
  const char* fn = "handle_ProfileManagement_ConfiguredProfile_Port_Function_MACAddress";
  node* function = property != nullptr ? property->parent : nullptr;
  node* vg = AdapterAbove(function, 4);
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  node* route = get_first_instance(vg, "iSCSIPhysicalHBA");
  if (route == nullptr) route = get_first_instance(vg, "NICPhysicalHBA");
  if (route == nullptr) return VORI_STATUS_FAILURE;
  char text[VORI_VALUE_SIZE] = {};
  if (!Stored(function, "FunctionNumber", text)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get function number\n", fn);
    return VORI_STATUS_FAILURE;
  }
  long pf = 0;
  if (!ParsePf(text, 0, &pf, fn)) return VORI_STATUS_FAILURE;
  Mac mac{};
  if (!ListedFactoryMac(get_port_number(route), get_domain_id(route), get_phba_port_number(route),
                        get_the_protocol(get_vg_instance(vg)), pf, &mac)) {
    vori_set_backend_status(VORI_STATUS_MAC_QUERY);
    return VORI_STATUS_FAILURE;
  }
  return AnswerText(property, value, MacText(mac.data()));
}

namespace {

[[maybe_unused]] const bool kMacHandlersRegistered =
    vori_register_property_handler("handle_NICPhysicalHBA_MACAddress", handle_NICPhysicalHBA_MACAddress) &&
    vori_register_property_handler("handle_NICPhysicalHBA_PermanentMACAddress",
                                   handle_NICPhysicalHBA_PermanentMACAddress) &&
    vori_register_property_handler("handle_nic_MTUSize", handle_nic_MTUSize) &&
    vori_register_property_handler("handle_iSCSIPhysicalHBA_Network_NICConfiguration_PermanentMACAddress",
                                   handle_iSCSIPhysicalHBA_Network_NICConfiguration_PermanentMACAddress) &&
    vori_register_property_handler("handle_ProfileManagement_ConfiguredProfile_Port_Function_MACAddress",
                                   handle_ProfileManagement_ConfiguredProfile_Port_Function_MACAddress);

[[maybe_unused]] const bool kFactoryMacRegistered =
    (vori_register_function_step(VoriFunctionStep::kFactoryMac, FactoryMacStep), true);

}  // namespace
