/* LLDP of a port: the local and peer parameters (LocalConfiguration,
 * PeerConfiguration), the six switches of the local ones, and the
 * statistics (LLDPStatistics). */
#include <strings.h>

#include <cstdio>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/dcb/dcb.h"
#include "backend/port/dcb/dcb_common.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace dcb_layout;
using dcb_common::DcbPlace;
using dcb_common::Is;
using dcb_common::PlaceOf;
using dcb_common::RefuseInVf;

namespace {

/* The chassis and port id subtypes 1 to 7. */
constexpr const char* kChassisTypes[] = {"Chassis Component", "Interface Alias", "Port Component", "MAC Address",
                                         "Network Address",   "Interface Name",  "Locally Assigned"};
// The two tables are not interchangeable: "MAC Address" is subtype 4 for a chassis but 3 for a
// port.
constexpr const char* kPortTypes[] = {"Interface Alias", "Port Component",   "MAC Address",     "Network Address",
                                      "Interface Name",  "Agent Circuit Id", "Locally Assigned"};
/* The system capability bits 0 to 7. */
constexpr const char* kCapabilities[] = {"Other", "Repeater", "Bridge", "WLAN", "Router", "Telephone", "Docsis",
                                         "Station"};
// Shared by the subtype and capability texts, so they never return a null pointer.
constexpr const char* kUnknown = "Unknown";

// Subtypes count from 1 and the table from 0, so 1 reads entry 0. With seven entries, 0 and 8 both
// give "Unknown"; the lower bound also keeps the subtraction from wrapping.
template <std::size_t N>
const char* Subtype(const char* const (&table)[N], std::uint32_t subtype) {
  return subtype >= 1 && subtype <= N ? table[subtype - 1] : kUnknown;
}

/* A switch of LocalConfiguration: its byte of the parameters and bit. */
struct Switch {
  const char* name;
  // An offset from the start of LldpSwitches, so it may only be applied to a pointer to that
  // structure.
  std::size_t byte;
  std::uint8_t bit;
};
// TxState and RxState share one byte, which is why a change has to alter a single bit and keep the
// rest. The names are also the property names that WriteParams writes and SetSwitch looks up.
constexpr Switch kSwitches[] = {
    {"TxState", offsetof(LldpSwitches, port_config_admin_status), 0x1},
    {"RxState", offsetof(LldpSwitches, port_config_admin_status), 0x2},
    {"PortDescriptionTLV", offsetof(LldpSwitches, port_description_tx_status), 0x1},
    {"SystemNameTLV", offsetof(LldpSwitches, system_name_tx_status), 0x1},
    {"SystemDescriptionTLV", offsetof(LldpSwitches, system_description_tx_status), 0x1},
    {"SystemCapabilitiesTLV", offsetof(LldpSwitches, system_capabilities_tx_status), 0x1},
};

// Returns null for a name that is not a switch, such as "TTL"; SetSwitch relies on this to refuse
// such properties.
const Switch* SwitchNamed(const char* name) {
  for (const Switch& s : kSwitches)
    if (strcasecmp(s.name, name) == 0) return &s;
  return nullptr;
}

/* The channel of an LLDP command: the port bitmap's 1 or 2; 0 for neither. */
int LldpDriver(int chip, unsigned port) {
  const int bits = get_port_bitmap(chip, static_cast<std::int32_t>(port));
  // Compares the whole value instead of testing bits, so a bitmap with both bits set, 3, also
  // gives 0.
  return bits == VORI_DRIVER_ISCSI || bits == VORI_DRIVER_NIC ? bits : 0;
}

// Common read for the get and set paths; it records the backend status and the log line itself, so
// callers only pass the status on.
VORI_status_t ReadParams(int function, unsigned domain, unsigned port, int driver, std::uint32_t type,
                         GetLldpParams* r) {
  *r = GetLldpParams{};
  // The wanted side, local or peer, travels in the first four bytes of the structure that the
  // answer then fills. Clearing it first keeps leftovers of an earlier read out of the request.
  PutLe32(reinterpret_cast<std::uint8_t*>(r), type);
  const VORI_status_t st = ioctl_get_lldp_params(function, r, domain, port, driver);
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_LLDP_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_lldp_props:Failed to get LLDP parameters.\n");
  }
  return st;
}

/* A character field: at most 255 characters, up to its first NUL. */
std::string Chars(const std::uint8_t (&field)[kLldpTextSize]) { return FieldText(field, kLldpTextSize - 1); }

// `local` decides only whether the switches are written; the remaining fields are the same for
// both groups. Every write is attempted even after one fails, and the result is 1 if at least one
// did.
int WriteParams(node* g, const GetLldpParams& r, bool local) {
  int missing = 0;
  if (local) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r.switches);
    // With an admin status byte of 0x1, TxState is written as "Enabled" and RxState, bit 0x2, as
    // "Disabled".
    for (const Switch& s : kSwitches)
      missing |= Write(g, s.name, (bytes[s.byte] & s.bit) != 0 ? "Enabled" : "Disabled");
  }
  missing |= Write(g, "ChassisType", vori_lldp_chassis_type_text(r.chassis_id_type));
  missing |= Write(g, "PortType", vori_lldp_port_type_text(r.port_id_type));
  missing |= Write(g, "SystemCapabilities", vori_lldp_capability_text(r.system_capabilities));
  missing |= Write(g, "ChassisId", Chars(r.chassis_id));
  missing |= Write(g, "PortId", Chars(r.port_id));
  missing |= Write(g, "PortDescription", Chars(r.port_description));
  missing |= Write(g, "SystemName", Chars(r.system_name));
  missing |= Write(g, "SystemDescription", Chars(r.system_description));
  missing |= set_prop_val(g, "TTL", "%d", static_cast<int>(r.ttl)) != 0 ? 1 : 0;
  return missing != 0 ? 1 : 0;
}

}  // namespace

const char* vori_lldp_chassis_type_text(std::uint32_t subtype) { return Subtype(kChassisTypes, subtype); }
const char* vori_lldp_port_type_text(std::uint32_t subtype) { return Subtype(kPortTypes, subtype); }
const char* vori_lldp_capability_text(std::uint32_t capabilities) {
  // Only the lowest set bit is reported: 0x14 has bits 2 and 4 set and gives "Bridge", not
  // "Router". No bit among the lowest eight gives "Unknown".
  for (std::size_t i = 0; i < std::size(kCapabilities); ++i)
    if ((capabilities >> i) & 1) return kCapabilities[i];
  return kUnknown;
}

// Refreshes one whole configuration group. Returns 1 if the adapter is not found or a property is
// missing, otherwise 0 or the status of the failed read.
int get_lldp_props(int vg_port_number, unsigned phba_port, unsigned domainid, node* parent_node) {
  node* vg = port_place::Up(parent_node, 3); /* LLDP, port group, adapter */
  if (vg == nullptr) return 1;
  // Any group with another name is read as the peer side.
  const bool local = Is(parent_node, "LocalConfiguration");
  GetLldpParams r{};
  // Without a usable channel no command is sent and the zeroed structure is written instead:
  // switches "Disabled", types "Unknown", empty texts and a TTL of 0.
  if (const int driver = LldpDriver(get_vg_instance(vg), phba_port); driver != 0) {
    if (const VORI_status_t st =
            ReadParams(vg_port_number, domainid, phba_port, driver, local ? kLldpLocal : kLldpPeer, &r);
        st != VORI_STATUS_SUCCESS)
      return st;
  }
  return WriteParams(parent_node, r, local);
}

namespace {

// Changes one switch by reading the port's current set, altering one bit and sending the whole set
// back.
VORI_status_t SetSwitch(const DcbPlace& p, node* property, const char* wanted) {
  char current[VORI_VALUE_SIZE] = {};
  if (internal_get_property(p.group, property->node_name, current) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  // A value that already matches succeeds here, before the checks below, so this holds even for a
  // property that is not a switch.
  if (strcasecmp(current, wanted) == 0) return VORI_STATUS_SUCCESS;
  const Switch* s = SwitchNamed(property->node_name);
  // Limits changes to the switches of the local side; the peer's values can only be read.
  if (s == nullptr || !Is(p.group, "LocalConfiguration")) return VORI_STATUS_FAILURE;
  GetLldpParams r{};
  const int bits = get_port_bitmap(p.chip, static_cast<std::int32_t>(p.port));
  if (const VORI_status_t st = ReadParams(p.function, p.domain, p.port, bits, kLldpLocal, &r); st != VORI_STATUS_SUCCESS)
    return st;
  SetLldpParams req{};
  // The request carries all the switches together, so it starts from those just read; starting
  // from zero would turn the other five off.
  req.switches = r.switches;
  // Sent as 0 whatever the read returned; the rest of the copy is kept.
  req.switches.lldp_async_notification_status = 0;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&req.switches);
  // Disabling RxState with the byte at 0x3 gives 0x3 & ~0x2 = 0x1, so TxState stays on.
  if (strcasecmp(wanted, "Enabled") == 0)
    bytes[s->byte] |= s->bit;
  else
    bytes[s->byte] &= static_cast<std::uint8_t>(~s->bit);
  const int driver = LldpDriver(p.chip, p.port);
  if (driver == 0) return VORI_STATUS_FAILURE;
  if (const VORI_status_t st = ioctl_set_lldp_params(p.function, &req, p.domain, p.port, driver);
      st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_LLDP_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "handle_LLDP_properties:Failed to set LLDP parameters.\n");
    return st;
  }
  // The tree is updated only after the port accepted the change.
  return Write(p.group, property->node_name, wanted) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

}  // namespace

VORI_status_t handle_LLDP_properties(node* property, char* value, int op) {
  DcbPlace p;
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 3, &p)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET) return SetSwitch(p, property, value);
  if (InVirtualFunction()) return RefuseInVf(value);
  // Reads the whole group again for each property asked for, so the answer reflects the port's
  // present state.
  if (const int st = get_lldp_props(p.function, p.port, p.domain, p.group); st != 0) return st;
  return Answer(property, value);
}

// The operation code is ignored, so a call always reads the counters and answers.
VORI_status_t handle_lldp_stats_props(node* property, char* value, int /*op*/) {
  DcbPlace p;
  if (property == nullptr || value == nullptr || !PlaceOf(property->parent, 3, &p)) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVf(value);
  LldpStats r{};
  if (const VORI_status_t st = ioctl_get_lldp_stats(p.function, &r, p.domain, p.port,
                                                    get_port_bitmap(p.chip, static_cast<std::int32_t>(p.port)));
      st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_LLDP_STATS_FAILED);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "handle_lldp_stats_props:Failed to get LLDP statistics.\n");
    return st;
  }
  // Ties each property name to its counter, so a new counter needs only one more row here.
  const struct {
    const char* name;
    std::uint32_t v;
  } kValues[] = {{"TxPacketCount", r.num_tx_packets},
                 {"RxPacketCount", r.num_rx_packets},
                 {"UnrecognizedTLVs", r.num_tlvs_unrecognised},
                 {"NumPacketsDropped", r.num_packets_dropped},
                 {"OrganizationalTLVCount", r.num_org_tlvs}};
  int missing = 0;
  // All five values are tried before a missing property is reported as a failure.
  for (const auto& v : kValues) missing |= set_prop_val(p.group, v.name, "%d", static_cast<int>(v.v)) != 0 ? 1 : 0;
  if (missing != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

namespace {

// Registers the handlers by name during static initialization; the second registration runs only
// if the first returns true.
[[maybe_unused]] const bool kLldpHandlersRegistered =
    vori_register_property_handler("handle_LLDP_properties", handle_LLDP_properties) &&
    vori_register_property_handler("handle_lldp_stats_props", handle_lldp_stats_props);

}  // namespace
