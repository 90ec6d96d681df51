/* Port speed, the configured link speed and its change, and the PHY's
 * static port properties (port_link.h). */
#include <strings.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/startup/backend_core.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/link/link_layouts.h"
#include "backend/port/link/port_link.h"
#include "backend/port/profiles/port_place.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace link_layout;
using port_place::Up;
using port_place::PortPlace;

namespace {

// Driver selectors as port_link.h gives them: 1 for iSCSI, 2 for NIC. get_portspeed branches on
// them and also passes them to the link status command, so the numbers cannot be changed here
// alone.
constexpr std::int32_t kIscsiDriver = 1;
constexpr std::int32_t kNicDriver = 2;
// Entry 0 of the speed table, the fallback for unknown codes and the text get_portspeed writes by
// itself; sharing the constant keeps the three the same.
constexpr const char* kLinkDown = "0 (Link Down)";
constexpr const char* kNotAvailable = "N/A";

// The position is the link speed code, so entries may be appended but not reordered: code 4 reads
// "10Gb" and code 7 "40Gb".
constexpr std::array<const char*, 9> kLinkSpeedTexts = {kLinkDown, "10Mb", "100Mb", "1Gb", "10Gb",
                                                         "20Gb",    "25Gb", "40Gb",  "100Gb"};

// Looked up both ways: vori_speed_row takes the entry at position `code`, vori_speed_code returns
// the third column. Position and third column must therefore stay equal. These codes are not those
// of kLinkSpeedTexts: 4 is auto-negotiated 1Gb here but 10Gb there.
constexpr std::array<VoriSpeedRow, 16> port_speed_list = {{
    {"Default", "0", 0},
    {"Force", "10Gb", 1},
    {"Force", "1Gb", 2},
    {"Auto-Negotiate", "10Gb", 3},
    {"Auto-Negotiate", "1Gb", 4},
    {"Auto-Negotiate", "100Mb", 5},
    {"Auto-Negotiate", "10Gb/1Gb", 6},
    {"Auto-Negotiate", "10Gb/1Gb/100Mb", 7},
    {"Auto-Negotiate", "1Gb/100Mb", 8},
    {"Auto-Negotiate", "10Mb", 9},
    {"Auto-Negotiate", "1Gb/100Mb/10Mb", 10},
    {"Auto-Negotiate", "100Mb/10Mb", 11},
    {"Force", "100Mb", 12},
    {"Force", "10Mb", 13},
    {"Force", "40Gb", 14},
    {"Auto-Negotiate", "40Gb", 15},
}};

// The row order is the order of speeds in the joined text. The spellings must match those in
// port_speed_list, since CheckSpeed compares an asked speed with this text and vori_speed_code
// then looks the same speed up.
constexpr struct {
  std::uint16_t bit;
  const char* text;
} kMaskSpeeds[] = {{1, "10Mb"}, {2, "100Mb"}, {4, "1Gb"}, {8, "10Gb"}, {16, "20Gb"}, {32, "40Gb"}};

// Indexed by the PHY's interface type. do_SetPortSpeed compares the stored property with
// "SFP_PLUS_10GB_TYPE" and "QSFP_TYPE", so changing either spelling here would break its cable
// handling.
constexpr std::array<const char*, 14> kInterfaceTypes = {
    "CX4_10GB_TYPE",   "XFP_10GB_TYPE",   "SFP_1GB_TYPE", "SFP_PLUS_10GB_TYPE", "KR_10GB_TYPE",
    "KX4_10GB_TYPE",   "BASET_10GB_TYPE", "BASET_1000_TYPE", "BASEX_1000_TYPE", "SGMII_TYPE",
    "QSFP_TYPE",       "KR4_TYPE",        "KR2_TYPE",     "INTERFACE_10GB_DISABLED"};
// The table has a name at this position, but VORI_update_interfacetype shows "Not Supported" in
// its place.
constexpr unsigned kInterfaceDisabled = 13;

// The speeds that have a "Force" row in port_speed_list (codes 1, 2, 12, 13 and 14). A new "Force"
// row needs its speed here too, or CheckSpeed refuses it.
constexpr const char* kForcedSpeeds[] = {"10Gb", "1Gb", "100Mb", "10Mb", "40Gb"};

// Ignores case; neither pointer may be null.
bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

/* The comma-separated entries of `list`. */
std::vector<std::string> Entries(const char* list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  // Empty text gives no entries and "10Gb,1Gb" gives two. Spaces are kept, so an entry with a
  // blank would not match in Listed.
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

// Compares whole entries: "10Gb/1Gb" is not found in the list "1Gb,10Gb", which is why CheckSpeed
// has a second test for combinations.
bool Listed(const std::vector<std::string>& entries, const char* text) {
  for (const std::string& e : entries)
    if (Is(e.c_str(), text)) return true;
  return false;
}

/* A decimal number of the whole text (16 bits); nullopt otherwise. */
std::optional<long> Decimal(const char* text) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise reject a good number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // The three tests reject text without digits, trailing characters as in "3m", and numbers beyond
  // the range of long.
  if (end == text || *end != '\0' || errno != 0) return std::nullopt;
  return v;
}

/* True when the port group of `vg` on the function's port reads its
 * physical link "Down". */
bool PhysicalLinkDown(node* vg, const char* port) {
  for (node* g = get_first_instance(vg, "PortDiscoveryAndConfiguration"); g != nullptr; g = vori_next_instance(g)) {
    char number[VORI_VALUE_SIZE] = {};
    // A group whose number cannot be had, or differs, is passed over and the search goes on.
    if (!Stored(g, "PortNumber", number) || std::strcmp(number, port) != 0) continue;
    char link[VORI_VALUE_SIZE] = {};
    // The first group with the port's number decides. A failed read counts as not down, so
    // get_portspeed goes on to ask the firmware.
    return Read(g, "PhysicalLinkStatus", link) && Is(link, "Down");
  }
  return false;
}

int WriteLinkSpeedNotAvailable(node* group) {
  // The bitwise or is needed: with a logical or, the first failed store would keep the remaining
  // properties from being written.
  return (Write(group, "ConfiguredSpeed", kNotAvailable) | Write(group, "Mode", kNotAvailable) |
          Write(group, "DACCableLength", kNotAvailable)) != 0
             ? 1
             : 0;
}

const char* ModeOf(unsigned code) {
  // Handled apart from the rows because the final line knows two answers only; code 1 gives
  // "Force", code 3 "Auto-Negotiate", and a code without a row also "Auto-Negotiate".
  if (code == 0) return "Default";
  const VoriSpeedRow* row = vori_speed_row(code);
  return row != nullptr && Is(row->mode, "Force") ? "Force" : "Auto-Negotiate";
}

/* The vNIC state of the NIC function on the port: "True"/"False" text, or
 * empty without a NIC function or vNIC group. Return: false on a failed read. */
bool VnicState(const PortPlace& p, const char* port, std::string* state) {
  // Cleared first so that an empty state after a true return means that no vNIC setting was found.
  state->clear();
  if (p.generation == VORI_VG_TYPE_TESSALY) {
    *state = "False";
    // This generation is answered without looking at the tree.
    return true;
  }
  for (node* nic = get_first_instance(p.vg, "NICPhysicalHBA"); nic != nullptr; nic = vori_next_instance(nic)) {
    char number[VORI_VALUE_SIZE] = {};
    if (!Read(nic, "PortNumber", number)) return false;
    // Only the function on the asked port counts; once it is found, every path below returns.
    if (!Is(number, port)) continue;
    node* vnic = Group(nic, "vNIC");
    // A missing vNIC group is a valid result with an empty state, unlike a failed read, which
    // returns false.
    if (vnic == nullptr) return true;
    char enabled[VORI_VALUE_SIZE] = {};
    if (!Read(vnic, "vNICEnabled", enabled)) return false;
    *state = enabled;
    return true;
  }
  return true;
}

/* Checks the asked speed against the mode and the PHY. Return: 0 or 1 with the status set. */
int CheckSpeed(const PortPlace& p, const char* mode, const char* speed, const char* port) {
  char forced[VORI_VALUE_SIZE] = {}, negotiated[VORI_VALUE_SIZE] = {};
  // These are the lists VORI_update_speed_props stores, so the port group has to be filled before
  // a speed can be checked.
  if (!Stored(p.group, "ForceSpeedsSupported", forced) || !Stored(p.group, "ANSpeedsSupported", negotiated)) return 1;
  std::string vnic;
  if (!VnicState(p, port, &vnic)) return 1;
  if (Is(mode, "Force") && Is(vnic.c_str(), "False")) {
    // For a list of "1Gb,10Gb", a forced "10Gb" passes and a forced "100Mb" ends here.
    if (!Listed(Entries(forced), speed)) {
      vori_set_backend_status(VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED);
      return 1;
    }
    // The PHY's list is not enough: its mask can name "20Gb", which has no "Force" row and so no
    // code to send. That case gets a status of its own.
    bool known = false;
    for (const char* s : kForcedSpeeds) known = known || Is(s, speed);
    if (!known) {
      vori_set_backend_status(VORI_STATUS_SPEED_FORCE);
      return 1;
    }
  } else if (Is(mode, "Force") && Is(vnic.c_str(), "True") && Is(speed, "1Gb")) {
    // With vNIC enabled the PHY's list is not consulted; a forced 1Gb is turned down by this
    // separate rule.
    vori_set_backend_status(VORI_STATUS_1GBSPEED_NOT_SUPPORTED);
    return 1;
  }
  if (Is(mode, "Auto-Negotiate")) {
    // Tested before the lists so that a speed left out gets its own status and not the one for an
    // unsupported speed.
    if (speed[0] == '\0') {
      vori_set_backend_status(VORI_STATUS_SPEED_REQURIED);
      return 1;
    }
    const std::vector<std::string> entries = Entries(negotiated);
    // A single speed must be an entry of the list. A combination is accepted when the PHY lists at
    // least two speeds and the pair has a row: with "1Gb,10Gb", the speed "10Gb/1Gb" is no entry
    // but has code 6. With one entry listed, nothing but that entry passes.
    const bool accepted = Listed(entries, speed) || (entries.size() >= 2 && vori_speed_code(mode, speed).has_value());
    if (!accepted) {
      vori_set_backend_status(VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED);
      return 1;
    }
  }
  return 0;
}

/* A parameter's text: empty when not given. */
const char* Param(const char* text) {
  // The byte is compared as unsigned because plain char may be signed, and a marker above 127
  // would then never match. The result points into the caller's buffer or at a literal, so it is
  // not to be freed.
  return static_cast<unsigned char>(text[0]) == VORI_PARAM_ABSENT ? "" : text;
}

}  // namespace

const char* vori_link_speed_text(unsigned code) {
  return code < kLinkSpeedTexts.size() ? kLinkSpeedTexts[code] : kLinkDown;
}

// The row belongs to a constant table, so the pointer stays valid; callers must test for nullptr,
// which codes from 16 up give.
const VoriSpeedRow* vori_speed_row(unsigned code) {
  return code < port_speed_list.size() ? &port_speed_list[code] : nullptr;
}

std::optional<std::int16_t> vori_speed_code(const char* mode, const char* speed_name) {
  for (const VoriSpeedRow& row : port_speed_list)
    if (Is(row.mode, mode) && Is(row.speed_name, speed_name)) return row.speed;
  return std::nullopt;
}

std::string vori_speed_mask_text(std::uint16_t mask) {
  std::string list;
  for (const auto& s : kMaskSpeeds)
    if ((mask & s.bit) != 0) list += (list.empty() ? "" : ",") + std::string(s.text);
  // Mask 12 (4 and 8) gives "1Gb,10Gb". Bits without a row add nothing, so a mask of such bits
  // alone also gives "0".
  return list.empty() ? "0" : list;
}

const char* vori_interface_type_name(unsigned code) {
  return code < kInterfaceTypes.size() ? kInterfaceTypes[code] : nullptr;
}

std::string vori_bandwidth_text(unsigned megabits) {
  char text[32];
  // Whole gigabits are shown without a decimal and others are rounded to one: 999 gives "999Mb",
  // 3000 "3Gb" and 2560 "2.6Gb".
  if (megabits < 1000)
    std::snprintf(text, sizeof text, "%uMb", megabits);
  else if (megabits % 1000 == 0)
    std::snprintf(text, sizeof text, "%uGb", megabits / 1000);
  else
    std::snprintf(text, sizeof text, "%.1fGb", megabits / 1000.0);
  return text;
}

int get_portspeed(node* parent, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                  std::int32_t driver_type, std::int32_t vg_type) {
  // A NIC parent is the function itself; for iSCSI the parent is the NICConfiguration group two
  // levels below its function.
  node* function = driver_type == kNicDriver ? parent : Up(parent, 2);
  node* vg = Up(function, 1);
  if (vg == nullptr) return 1;
  node* qos_group = parent;
  // The bandwidth limit sits in the NIC function's own group, but for iSCSI in a QoS group under
  // LogicalHBA0.
  if (driver_type == kIscsiDriver) {
    qos_group = Group(Group(function, "LogicalHBA0"), "iSCSIQoS");
    if (qos_group == nullptr) return 1;
  }
  char port[VORI_VALUE_SIZE] = {}, logical[VORI_VALUE_SIZE] = {};
  Read(function, "PortNumber", port);
  Read(parent, "LogicalLinkStatus", logical);
  // Both links must be down to skip the command. A logical link that is down over a working
  // physical one still gets its speed from the firmware.
  if (Is(logical, "Down") && PhysicalLinkDown(vg, port)) return Write(parent, "PortSpeed", kLinkDown) != 0 ? 1 : 0;

  LinkStatusV1 record{};
  if (ioctl_get_link_status_v1(vg_port_number, &record, domainid, phba_port, driver_type) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_NIC_CONFIG_FAILED);
    return 1;
  }
  unsigned qos = record.qos_link_speed;
  // On this generation, outside a virtual function, the stored "MaxBitsPerSecond" replaces the
  // record's QoS speed. The flag is kept because the two sources count in different units, which
  // matters again at the end.
  const bool bandwidth_from_qos = vg_type == VORI_VG_TYPE_WRENFOLD && !InVirtualFunction();
  if (bandwidth_from_qos) {
    /* A failed read leaves the old speed, and says so. */
    char bits[VORI_VALUE_SIZE] = {};
    if (!Read(qos_group, "MaxBitsPerSecond", bits)) return 1;
    qos = static_cast<std::uint16_t>(std::strtol(bits, nullptr, 10));
    // Zero means link down for this source; a zero from the link status record falls back to the
    // physical port speed instead.
    if (qos == 0) return Write(parent, "PortSpeed", kLinkDown) != 0 ? 1 : 0;
  }
  if (qos == 0) return Write(parent, "PortSpeed", vori_link_speed_text(record.physical_port_speed)) != 0 ? 1 : 0;
  // The property counts in 100 Mb/s, the record in 10 Mb/s: 25 from the property and 250 from the
  // record both make 2500 and show as "2.5Gb".
  return Write(parent, "PortSpeed", vori_bandwidth_text(qos * (bandwidth_from_qos ? 100 : 10))) != 0 ? 1 : 0;
}

VORI_status_t handle_portspeed(node* property, char* value, int /*type*/) {
  node* group = property != nullptr ? property->parent : nullptr;
  if (group == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  std::int32_t driver_type = 0;
  node* function = nullptr;
  // The same handler serves two groups; the group's name tells the driver type and how far up the
  // function is.
  if (std::strcmp(group->node_name, "NICPhysicalHBA") == 0) {
    driver_type = kNicDriver;
    function = group;
  } else if (std::strcmp(group->node_name, "NICConfiguration") == 0) {
    driver_type = kIscsiDriver;
    function = Up(group, 2);
  } else {
    // In any other group nothing is computed and the property is answered as it stands.
    return Answer(property, value);
  }
  node* vg = Up(function, 1);
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  // Stores the fresh speed in the group, so it has to succeed before the property is answered.
  if (get_portspeed(group, get_port_number(function), get_domain_id(function), get_phba_port_number(function),
                    driver_type, generation) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_get_link_speed_properties(node* property, char* value, int /*type*/) {
  if (value == nullptr || property == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  const PortPlace p = port_place::Of(property);
  if (!p.ok() || p.generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  // This generation is not asked: all three properties become "N/A", which counts as success.
  if (p.generation == VORI_VG_TYPE_VG2)
    return WriteLinkSpeedNotAvailable(p.group) != 0 ? VORI_STATUS_FAILURE : Answer(property, value);
  LinkSpeedGet record{};
  // The field is used in both directions: the request carries the port in its low six bits, and
  // the reply overwrites it with the configured speed code.
  record.mac_speed = static_cast<std::uint16_t>(p.port & kLinkNumberMask);
  const VORI_status_t st = ioctl_get_link_speed(p.function, &record, p.domain, p.port, p.selector);
  // Firmware without this command is treated like a generation without the feature, not as an
  // error.
  if (st == VORI_STATUS_INVALID_OPCODE)
    return WriteLinkSpeedNotAvailable(p.group) != 0 ? VORI_STATUS_FAILURE : Answer(property, value);
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_LINK_SPEED_FAILED);
    return VORI_STATUS_FAILURE;
  }
  int failed = set_prop_val(p.group, "DACCableLength", "%d", static_cast<int>(record.dac_cable_length));
  // Code 0 is the default setting and gets a text of its own, since its row would show just "0".
  if (record.mac_speed == 0)
    failed |= Write(p.group, "ConfiguredSpeed", "All Supported Speeds");
  else if (const VoriSpeedRow* row = vori_speed_row(record.mac_speed))
    failed |= Write(p.group, "ConfiguredSpeed", row->speed_name);
  failed |= Write(p.group, "Mode", ModeOf(record.mac_speed));
  // Answered before the stores are judged, so the answer is attempted even when one failed and the
  // call returns failure.
  const VORI_status_t answered = Answer(property, value);
  return failed != 0 ? VORI_STATUS_FAILURE : answered;
}

VORI_status_t do_SetPortSpeed(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const PortPlace p = port_place::OfGroup(context);
  // Ports 0 to 3 can be set; the check comes before the number is narrowed to a byte below.
  if (!p.ok() || p.port > 3) return VORI_STATUS_FAILURE;
  if (p.generation == VORI_VG_TYPE_VG2) {
    vori_set_backend_status(VORI_STATUS_SETSPEED_NOT_SUPPORTED_ON_VG2);
    return VORI_STATUS_FAILURE;
  }
  const char* mode = Param(params[1]);
  // The "Default" row is keyed by the speed "0", so a speed given along with that mode is dropped;
  // the lookup then finds code 0.
  const char* speed = Is(mode, "Default") ? "0" : Param(params[0]);
  const char* cable = Param(params[2]);
  char configured[VORI_VALUE_SIZE] = {}, current_mode[VORI_VALUE_SIZE] = {}, current_cable[VORI_VALUE_SIZE] = {},
       interface[VORI_VALUE_SIZE] = {}, port[VORI_VALUE_SIZE] = {};
  if (!Read(context, "ConfiguredSpeed", configured) || !Read(context, "Mode", current_mode) ||
      !Read(context, "DACCableLength", current_cable) || !Read(context, "InterfaceType", interface) ||
      !Read(context, "PortNumber", port))
    return VORI_STATUS_FAILURE;
  // All three must match to skip the command, and this returns success with a status set. A cable
  // length left out is empty text and does not match a stored number.
  if (Is(speed, configured) && Is(mode, current_mode) && Is(cable, current_cable)) {
    vori_set_backend_status(VORI_STATUS_SPEED_ALREADY_CONFIGURED);
    return VORI_STATUS_SUCCESS;
  }
  // The cable length is sent for these two interface types and is 0 for others. It is mandatory
  // only for a forced speed on SFP+.
  const bool cabled = Is(interface, "SFP_PLUS_10GB_TYPE") || Is(interface, "QSFP_TYPE");
  if (Is(interface, "SFP_PLUS_10GB_TYPE") && Is(mode, "Force") && cable[0] == '\0') {
    vori_set_backend_status(VORI_STATUS_SPEED_DAC_CABLE);
    return VORI_STATUS_FAILURE;
  }
  // Must pass before the record is built, as nothing later compares the speed with the PHY's
  // lists.
  if (CheckSpeed(p, mode, speed, port) != 0) return VORI_STATUS_FAILURE;
  LinkSpeedSet record{};
  record.physical_port = static_cast<std::uint8_t>(p.port);
  record.virtual_port = static_cast<std::uint8_t>(p.port);
  // "Force" with "40Gb" becomes 14, "Default" with "0" becomes 0.
  record.mac_speed = static_cast<std::uint16_t>(vori_speed_code(mode, speed).value_or(0));
  record.dac_cable_length = cabled ? static_cast<std::uint16_t>(Decimal(cable).value_or(0)) : 0;
  const VORI_status_t st = ioctl_set_port_speed(p.function, &record, p.domain, p.port, p.selector);
  if (st == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  // An unsupported speed reported by the command keeps its own status; other failures share the
  // general one.
  vori_set_backend_status(st == VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED ? VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED
                                                                        : VORI_STATUS_SET_LINK_SPEED_FAILED);
  return VORI_STATUS_FAILURE;
}

int VORI_update_portname(std::int32_t vg_port_number, node* port_disc_conf) {
  PortPlace p = port_place::OfGroup(port_disc_conf);
  if (!p.ok() || p.generation == VORI_VG_TYPE_FAILED || p.generation == VORI_VG_TYPE_UNKNOWN) return 1;
  if (InVirtualFunction()) Write(p.group, "PortName", kNotAvailable);
  VORI_status_t st;
  // Stays -1 when the port has no name in the record; the function then returns 0 and leaves
  // "PortName" alone.
  int name = -1;
  if (p.generation == VORI_VG_TYPE_VG2) {
    PortNameV0 record{};
    st = ioctl_get_port_name(vg_port_number, &record, p.domain, p.port, p.selector);
    // The version 0 record has names for ports 0 and 1 only.
    if (p.port == 0) name = record.port0_name;
    if (p.port == 1) name = record.port1_name;
  } else {
    PortNameV1 record{};
    st = ioctl_get_port_name_v1(vg_port_number, &record, p.domain, p.port, p.selector);
    // Keeps the index inside the record's four names.
    if (p.port < 4) name = record.port_name[p.port];
  }
  // The name was picked before this test, but nothing is stored from a failed command.
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_PORT_NAME);
    return 1;
  }
  // The name is one character code, so 65 is stored as "A".
  if (name >= 0) return set_prop_val(p.group, "PortName", "%c", name) != 0 ? 1 : 0;
  return 0;
}

int VORI_update_interfacetype(std::int32_t vg_port_number, node* port_disc_conf) {
  const PortPlace p = port_place::OfGroup(port_disc_conf);
  if (!p.ok() || p.generation == VORI_VG_TYPE_FAILED) return 1;
  PhyDetails record{};
  if (ioctl_get_phy_details(vg_port_number, &record, p.domain, p.port, p.selector) != VORI_STATUS_SUCCESS) {
    // Overwrites the old type, so that a failed command does not leave it looking current.
    Write(p.group, "InterfaceType", kNotAvailable);
    return 1;
  }
  const char* name = vori_interface_type_name(record.interface_type);
  if (name == nullptr) {
    Write(p.group, "InterfaceType", kNotAvailable);
    return 1;
  }
  // Type 10 is stored as "QSFP_TYPE", type 13 as "Not Supported".
  return Write(p.group, "InterfaceType", record.interface_type == kInterfaceDisabled ? "Not Supported" : name) != 0
             ? 1
             : 0;
}

int VORI_update_speed_props(std::int32_t vg_port_number, node* port_disc_conf) {
  const PortPlace p = port_place::OfGroup(port_disc_conf);
  if (!p.ok() || p.generation == VORI_VG_TYPE_FAILED) return 1;
  // Both lists are set together; the bitwise or makes sure that the second is written even if the
  // first store fails.
  const auto not_available = [&] {
    return (Write(p.group, "ANSpeedsSupported", kNotAvailable) | Write(p.group, "ForceSpeedsSupported", kNotAvailable)) != 0
               ? 1
               : 0;
  };
  if (p.generation == VORI_VG_TYPE_VG2) return not_available();
  PhyDetails record{};
  if (ioctl_get_phy_details(vg_port_number, &record, p.domain, p.port, p.selector) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_PHY_DETAILS_FAILED);
    return 1;
  }
  // The speed masks are used only when the record carries this marker; without it the lists read
  // "N/A" and the call still succeeds.
  if (record.extended_phy_details != kExtendedPhyDetailsValid) return not_available();
  return (Write(p.group, "ANSpeedsSupported", vori_speed_mask_text(record.auto_speeds_supported)) |
          Write(p.group, "ForceSpeedsSupported", vori_speed_mask_text(record.fixed_speeds_supported))) != 0
             ? 1
             : 0;
}

namespace {

// The results are dropped on purpose of independence: a port whose name cannot be read still gets
// its interface type and speed lists.
void FillPortProperties(std::int32_t vg_port_number, node* port_group) {
  VORI_update_portname(vg_port_number, port_group);
  VORI_update_interfacetype(vg_port_number, port_group);
  VORI_update_speed_props(vg_port_number, port_group);
}

// Runs while the program's static objects are set up. The chain stops at the first registration
// that returns false, and the comma expression supplies a true value after the last call.
[[maybe_unused]] const bool kLinkSpeedHandlersRegistered =
    vori_register_property_handler("handle_portspeed", handle_portspeed) &&
    vori_register_property_handler("handle_get_link_speed_properties", handle_get_link_speed_properties) &&
    vori_register_action_handler("do_SetPortSpeed", do_SetPortSpeed) &&
    (vori_register_port_properties(FillPortProperties), true);

}  // namespace
