/* The network boot of NIC functions: the methods a function offers, its
 * configured method and state, the volatile boot MAC address, and the
 * actions that set the state and the boot VLAN (flow_boot.h). */
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/nic/flow_boot.h"
#include "backend/port/nic/flow_boot_helpers.h"
#include "backend/port/nic/flow_boot_layouts.h"
#include "backend/port/nic/nic_functions.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/core/validate.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace flow_boot_layout;
using flow_boot::BytesOf;
using flow_boot::Is;
using flow_boot::Refuse;

namespace {

/* A parameter's text: empty when not given. */
const char* Param(const char* text) {
  return static_cast<unsigned char>(text[0]) == VORI_PARAM_ABSENT ? "" : text;
}

/* The NetworkBootConfiguration group, its NIC function and adapter. */
struct BootPlace {
  node* boot = nullptr;
  node* nic = nullptr;
  node* vg = nullptr;
  bool ok() const { return vg != nullptr; }
};
BootPlace PlaceOf(node* boot) {
  BootPlace b;
  b.boot = boot;
  b.nic = boot != nullptr ? boot->parent : nullptr;
  b.vg = b.nic != nullptr ? b.nic->parent : nullptr;
  return b;
}

/* The boot configuration of the function `at` names. */
VORI_status_t GetBootConfig(node* at, BootConfig* record) {
  return ioctl_get_boot_config(get_port_number(at), record, get_domain_id(at), get_phba_port_number(at),
                               VORI_DRIVER_NIC);
}

/* The PF number of `nic`'s PCI/FunctionNumber, of any base; false (logged)
 * when it is missing or no number. */
bool PfNumber(node* nic, unsigned long* pf) {
  char text[VORI_VALUE_SIZE] = {};
  if (!Stored(Group(nic, "PCI"), "FunctionNumber", text)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get function number\n", __func__);
    return false;
  }
  char* end = nullptr;
  errno = 0;
  *pf = std::strtoul(text, &end, 0);
  if (end == text || *end != '\0' || errno != 0 || text[0] == '-') {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: pf num is invalid\n", __func__);
    return false;
  }
  return true;
}

/* Whether the option ROM of the NIC function is enabled: bit (PF AND mask)
 * of the mapping's expansion_ROM_enabled, a bit of 32 or more clear.
 * Return: 0; 1 when the PF number cannot be read, status 141 when the
 * mapping get fails. */
int OptionRomEnabled(node* property, node* nic, std::int32_t generation, bool* enabled) {
  unsigned long pf = 0;
  if (!PfNumber(nic, &pf)) return 1;
  const unsigned long mask = generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3 ? 7 : 255;
  PciFuncMapping map{};
  if (ioctl_get_pci_func_mapping(get_port_number(property), &map, get_domain_id(property),
                                 get_phba_port_number(property), VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_BOOT_CONFIG);
    return 1;
  }
  const unsigned long bit = pf & mask;
  const std::uint32_t roms = Le32(BytesOf(map) + offsetof(PciFuncMapping, expansion_ROM_enabled));
  *enabled = bit < 32 && (roms >> bit & 1u) != 0;
  return 0;
}

}  // namespace

VORI_status_t handle_AvailableNetworkBootMethods(node* property, char* value, int /*type*/) {
  const BootPlace b = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!b.ok() || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(b.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  return AnswerText(property, value, generation == VORI_VG_TYPE_TESSALY ? "PXE,iBFT" : "PXE");
}

VORI_status_t handle_networkboot_config(node* property, char* value, int /*type*/) {
  const BootPlace b = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!b.ok() || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(b.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  BootConfig config{};
  if (GetBootConfig(property, &config) != VORI_STATUS_SUCCESS) return Refuse(VORI_STATUS_GET_BOOT_CONFIG);
  const char* name = property->node_name;
  if (Is(name, "NetworkBootMethod")) {
    Write(b.boot, name, config.boot_method < kBootMethodIbft ? "PXE" : "iBFT");
  } else if (Is(name, "NetworkBootState")) {
    const char* state = config.boot_status == 1 ? "Enabled" : "Disabled";
    if (generation != VORI_VG_TYPE_TESSALY) {
      bool rom = false;
      if (OptionRomEnabled(property, b.nic, generation, &rom) != 0) return VORI_STATUS_FAILURE;
      if (!rom) state = "N/A";
    }
    Write(b.boot, name, state);
  }
  return Answer(property, value);
}

VORI_status_t handle_VolatileMACAddress(node* property, char* value, int type) {
  const BootPlace b = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!b.ok() || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(b.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2)
    return type == VORI_PROP_SET ? Refuse(VORI_STATUS_OPERATION_NOT_SUPPORTED) : VORI_STATUS_SUCCESS;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  const std::int32_t function = get_port_number(property);
  const std::uint32_t domain = get_domain_id(property), port = get_phba_port_number(property);
  OemExecCfg record{};
  if (type != VORI_PROP_SET) {
    const VORI_status_t st = ioctl_get_oem_exec_cfg(function, &record, domain, port);
    if (st != VORI_STATUS_SUCCESS) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl_get_oem_exec_cfg failed with status = %d\n", __func__,
             static_cast<int>(st));
      return VORI_STATUS_FAILURE;
    }
    return AnswerText(property, value, vori_nic_mac_text(record.mac));
  }
  char stored[VORI_VALUE_SIZE] = {};
  if (Stored(b.boot, property->node_name, stored) && Is(stored, value)) return VORI_STATUS_SUCCESS;
  if (validateMACAddress(value, record.mac) != 1) return Refuse(VORI_STATUS_API_INVALID_VALUE);
  PutLe32(BytesOf(record), kOemSet.Put(kOemMacv.Put(0, 1), 1));
  if (ioctl_set_oem_exec_cfg(function, &record, domain, port) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_SET_VOLATILE_MAC_FAILED);
  /* The cached text is what the next set is compared with: it must name
   * the address the firmware holds now, or setting back the address last
   * read would be skipped. */
  Write(b.boot, property->node_name, vori_nic_mac_text(record.mac));
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_SetNetworkBoot(node* group, node* action, char params[][VORI_VALUE_SIZE]) {
  const BootPlace b = PlaceOf(group);
  if (!b.ok() || action == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(b.vg);
  if (generation == VORI_VG_TYPE_UNKNOWN || generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  const char* state = Param(params[0]);
  const char* method = Param(params[1]);
  const bool enable = Is(state, "Enabled");
  if (enable && method[0] == '\0') return Refuse(VORI_STATUS_NTWK_BOOT_METHOD_NEEDED);
  if (enable && Is(method, "iBFT") && generation != VORI_VG_TYPE_TESSALY)
    return Refuse(VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED);
  /* The read's own result is not examined: inside a virtual function the
   * handler leaves "N/A", which ends the action here too. */
  char current[VORI_VALUE_SIZE] = {};
  Read(b.boot, "NetworkBootState", current);
  if (Is(current, "N/A")) return Refuse(VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED_ON_FUNC);
  BootConfig config{};
  if (GetBootConfig(action, &config) != VORI_STATUS_SUCCESS) return Refuse(VORI_STATUS_GET_BOOT_CONFIG);
  config.boot_status = enable ? 1 : 0;
  config.boot_method = !enable ? kBootMethodNone : Is(method, "PXE") ? kBootMethodPxe : kBootMethodIbft;
  if (ioctl_set_boot_config(get_port_number(action), &config, get_domain_id(action), get_phba_port_number(action),
                            VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_SET_BOOT_CONFIG);
  Write(b.boot, "NetworkBootState", state);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_NICPhysicalHBA_NetworkBootConfiguration_ConfigureVLAN(node* group, node* action,
                                                                       char params[][VORI_VALUE_SIZE]) {
  if (group == nullptr || action == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return Refuse(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  const BootPlace b = PlaceOf(action->parent);
  if (!b.ok()) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(b.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2) return Refuse(VORI_STATUS_OPERATION_NOT_SUPPORTED);
  char priority[VORI_VALUE_SIZE] = {};
  std::snprintf(priority, sizeof priority, "%s", Param(params[1]));
  if (priority[0] == '\0' && !Stored(b.boot, "VLANPriority", priority)) return VORI_STATUS_FAILURE;
  /* Both numbers read as the model's check read them, so that what is sent
   * is what was validated ("0x64" is 100, "010" is 8). */
  std::int32_t vlan_id = 0, vlan_prio = 0;
  if (vori_parse_val_integer(Param(params[0]), &vlan_id) != VORI_STATUS_SUCCESS ||
      vori_parse_val_integer(priority, &vlan_prio) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_API_INVALID_VALUE);
  OemExecCfg record{};
  std::uint8_t* r = BytesOf(record);
  PutLe32(r, kOemSet.Put(kOemVlv.Put(0, 1), 1));
  PutLe16(r + offsetof(OemExecCfg, vlan_id), static_cast<std::uint16_t>(vlan_id));
  r[offsetof(OemExecCfg, vlan_prio)] = static_cast<std::uint8_t>(vlan_prio);
  r[offsetof(OemExecCfg, vle)] = OEM_EXEC_VLE_BIT;
  if (ioctl_set_oem_exec_cfg(get_port_number(action), &record, get_domain_id(action),
                             get_phba_port_number(action)) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_CANNOT_SET_VLAN);
  return VORI_STATUS_SUCCESS;
}

namespace {

[[maybe_unused]] const bool kNetworkBootHandlersRegistered =
    vori_register_property_handler("handle_AvailableNetworkBootMethods", handle_AvailableNetworkBootMethods) &&
    vori_register_property_handler("handle_networkboot_config", handle_networkboot_config) &&
    vori_register_property_handler("handle_VolatileMACAddress", handle_VolatileMACAddress) &&
    vori_register_action_handler("do_SetNetworkBoot", do_SetNetworkBoot) &&
    vori_register_action_handler("do_NICPhysicalHBA_NetworkBootConfiguration_ConfigureVLAN",
                                 do_NICPhysicalHBA_NetworkBootConfiguration_ConfigureVLAN);

}  // namespace
