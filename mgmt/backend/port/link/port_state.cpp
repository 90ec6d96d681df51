/* The port group's link status, port state and transmit throttle, and the
 * iSCSI function's logical link, active port and NIC parameters. */
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "backend/command/ioctl_builders.h"
#include "backend/adapter/iscsi_network_params.h"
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
using port_place::PortPlace;

namespace {

// The selector that makes get_logical_link_status and the link parameter command go through the
// iSCSI driver.
constexpr std::int32_t kIscsiDriver = 1;
// The port value that handle_activeport shows as "None".
constexpr std::uint32_t kActivePortNone = 15;

/* Reads the port's state into "PortState". Return: 0; 1 with status 72. */
int ReadPortState(const PortPlace& p) {
  bool enabled = false;
  VORI_status_t st;
  if (p.generation == VORI_VG_TYPE_TESSALY) {
    PortStateV1 record{};
    // The link byte has the port number in bits 0-5 and the link type in bits 6-7; the mask keeps
    // the port from spilling into the type, which stays 0.
    record.link = static_cast<std::uint8_t>(p.port & kLinkNumberMask);
    st = ioctl_tessaly_get_port_state(p.function, &record, p.domain, p.port, p.selector);
    // Version 1 has the state in bit 0, so the other bits are masked off; version 0 below compares
    // the whole word with 1.
    enabled = (record.state & 1) != 0;
  } else {
    PortStateV0 record{};
    st = ioctl_get_port_state(p.function, &record, p.domain, p.port, p.selector);
    enabled = record.port_status == 1;
  }
  // Tested before the store, so a failed command leaves the old "PortState" in place.
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_PORT_STATE);
    return 1;
  }
  return Write(p.group, "PortState", enabled ? "Enabled" : "Disabled") != 0 ? 1 : 0;
}

VORI_status_t SetPortState(const PortPlace& p, const char* wanted) {
  // Reads the state from the firmware first, so that the comparison below is not made with an
  // outdated property.
  if (ReadPortState(p) != 0) return VORI_STATUS_FAILURE;
  char current[VORI_VALUE_SIZE] = {};
  // Asking for the state the port already has succeeds without sending a set command.
  if (Stored(p.group, "PortState", current) && strcasecmp(current, wanted) == 0) return VORI_STATUS_SUCCESS;
  const bool enable = strcasecmp(wanted, "Enabled") == 0;
  VORI_status_t st;
  if (p.generation == VORI_VG_TYPE_TESSALY) {
    PortStateV1 record{};
    record.state = enable ? 1 : 0;
    record.link = static_cast<std::uint8_t>(p.port & kLinkNumberMask);
    st = ioctl_tessaly_set_port_state(p.function, &record, p.domain, p.port, p.selector);
  } else {
    PortStateV0 record{enable ? 1u : 0u};
    st = ioctl_set_port_state(p.function, &record, p.domain, p.port, p.selector);
  }
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_PORT_STATE);
    return VORI_STATUS_FAILURE;
  }
  // "PortState" still holds what was read before the set; the next get reads it anew.
  return VORI_STATUS_SUCCESS;
}

// The throttle can be read on one generation only, and there only under the FCoE personality.
bool ThrottleReadable(const PortPlace& p, const char* personality) {
  return p.generation == VORI_VG_TYPE_VG2 && strcasecmp(personality, "FCoE") == 0;
}

/* Reads the throttle into "TXThrottle" ("N/A" where it has none). */
int ReadThrottle(const PortPlace& p, const char* personality) {
  // Having no throttle is not an error: the property says so, no command is sent and the call
  // returns 0.
  if (!ThrottleReadable(p, personality)) return Write(p.group, "TXThrottle", "N/A") != 0 ? 1 : 0;
  TxThrottle record{};
  if (ioctl_get_tx_throttel(p.function, &record, p.domain, p.port, p.selector) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_TX_THROTTEL);
    return 1;
  }
  return set_prop_val(p.group, "TXThrottle", "%d", static_cast<int>(record.tx_throttle)) != 0 ? 1 : 0;
}

/* 1 or 2 from the whole text; 0 for anything else. */
std::uint32_t ThrottleValue(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // "2" gives 2, while "3", "1x" and empty text give 0. Zero can mark bad input because it is not
  // a valid throttle.
  return end != text && *end == '\0' && errno == 0 && (v == 1 || v == 2) ? static_cast<std::uint32_t>(v) : 0;
}

VORI_status_t SetThrottle(const PortPlace& p, const char* personality, const char* wanted) {
  // Refreshes "TXThrottle" before the comparison; where there is no throttle to read, this stores
  // "N/A".
  if (ReadThrottle(p, personality) != 0) return VORI_STATUS_FAILURE;
  char current[VORI_VALUE_SIZE] = {};
  if (Stored(p.group, "TXThrottle", current) && strcasecmp(current, wanted) == 0) return VORI_STATUS_SUCCESS;
  // Reached only when the wanted text differs from the stored one. The refusal comes before the
  // value is parsed, so an adapter that cannot be set reports that and not a bad value.
  if (p.generation == VORI_VG_TYPE_VG3 ||
      (p.generation == VORI_VG_TYPE_VG2 && strcasecmp(personality, "FCoE") != 0)) {
    vori_set_backend_status(VORI_STATUS_CANNOT_SET_TX_THROTTEL);
    return VORI_STATUS_FAILURE;
  }
  const std::uint32_t throttle = ThrottleValue(wanted);
  if (throttle == 0) {
    // Sets the status together with its own message, which names the two accepted values.
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid Value. Valid values are 1 or 2.");
    return VORI_STATUS_FAILURE;
  }
  TxThrottle record{throttle};
  if (ioctl_set_tx_throttel(p.function, &record, p.domain, p.port, p.selector) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_TX_THROTTEL);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

/* The iSCSI function four levels above a NICConfiguration property, and its
 * adapter; nullptr when the chain is short. */
struct IscsiPlace {
  node* nic_config = nullptr;
  node* function = nullptr;
  node* vg = nullptr;
};
// Each step tests the one before, so a short chain leaves the remaining fields null. A non-null
// `vg` therefore proves the other two, and callers need to test only the highest level they use.
IscsiPlace IscsiPlaceOf(node* property) {
  IscsiPlace p;
  p.nic_config = property != nullptr ? property->parent : nullptr;
  node* network = p.nic_config != nullptr ? p.nic_config->parent : nullptr;
  p.function = network != nullptr ? network->parent : nullptr;
  p.vg = p.function != nullptr ? p.function->parent : nullptr;
  return p;
}

}  // namespace

VORI_status_t handle_PhysicalLinkStatus(node* property, char* value, int /*type*/) {
  const PortPlace p = port_place::Of(property);
  if (!p.ok() || value == nullptr) return VORI_STATUS_FAILURE;
  LinkStatusV1 record{};
  const VORI_status_t st = ioctl_get_link_status_v1(p.function, &record, p.domain, p.port, p.selector);
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_NIC_CONFIG_FAILED);
    // Passes the command's own status on, where the other handlers here return the general
    // failure.
    return st;
  }
  // Any physical speed code other than 0 means the link is up; the speed itself is not shown here.
  return AnswerText(property, value, record.physical_port_speed != 0 ? "Up" : "Down");
}

VORI_status_t handle_PortState(node* property, char* value, int type) {
  const PortPlace p = port_place::Of(property);
  if (!p.ok() || value == nullptr || p.generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  // Other request types succeed untouched, and this is decided before the virtual function check.
  if (type != VORI_PROP_GET && type != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  // For a set, `value` is the wanted state and is not overwritten with an answer.
  if (type == VORI_PROP_SET) return SetPortState(p, value);
  if (ReadPortState(p) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_TXThrottle(node* property, char* value, int type) {
  const PortPlace p = port_place::Of(property);
  if (!p.ok() || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  if (p.generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  // This generation gets "N/A" for every request type, before the personality is needed.
  if (p.generation == VORI_VG_TYPE_WRENFOLD) {
    if (Write(p.group, "TXThrottle", "N/A") != 0) return VORI_STATUS_FAILURE;
    std::snprintf(value, VORI_VALUE_SIZE, "%s", "N/A");
    return VORI_STATUS_SUCCESS;
  }
  char personality[VORI_VALUE_SIZE] = {};
  // The personality is read from the adapter's group, not the port's, and both the get and the set
  // depend on it.
  if (!Read(Group(p.vg, "Personality"), "CurrentPersonality", personality)) return VORI_STATUS_FAILURE;
  if (type == VORI_PROP_SET) return SetThrottle(p, personality, value);
  if (ReadThrottle(p, personality) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_logical_link_status(node* property, char* value, int /*type*/) {
  const IscsiPlace p = IscsiPlaceOf(property);
  if (p.vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  // Stores the status in the NICConfiguration group, which the answer below relies on. The
  // adapter's instance is needed too, hence the test of `vg` and not just the function.
  if (get_logical_link_status(get_port_number(p.function), get_domain_id(p.function),
                              get_phba_port_number(p.function), p.nic_config, kIscsiDriver,
                              get_vg_instance(p.vg)) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_activeport(node* property, char* value, int /*type*/) {
  const IscsiPlace p = IscsiPlaceOf(property);
  if (p.function == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  LinkStatusV0 record{};
  // Version 0 of the record gives the physical port a whole byte, so it can be compared directly;
  // in version 1 the byte is shared with the port type.
  if (ioctl_get_NIC_link_params(get_port_number(p.function), &record, get_domain_id(p.function),
                                get_phba_port_number(p.function), kIscsiDriver) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_ACTIVE_PORT);
    return VORI_STATUS_FAILURE;
  }
  // Ports 0 and 1 are stored as numbers and 15 as "None"; for 2 to 14 and above 15 the stored text
  // stays as it was.
  if (record.physical_port <= 1)
    set_prop_val(p.nic_config, property->node_name, "%d", static_cast<int>(record.physical_port));
  else if (record.physical_port == kActivePortNone)
    Write(p.nic_config, property->node_name, "None");
  return Answer(property, value);
}

VORI_status_t handle_NICprop(node* property, char* value, int /*type*/) {
  const IscsiPlace p = IscsiPlaceOf(property);
  if (p.function == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  // Works on the whole NICConfiguration group and not just the asked property, so it has to
  // succeed before the answer is taken.
  if (VORI_get_iscsi_ntwk_params(get_port_number(p.function), get_domain_id(p.function),
                                 get_phba_port_number(p.function), p.nic_config) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

namespace {

// Evaluated during static initialisation. The names are the keys the handlers are registered
// under, and a registration that returns false stops those after it.
[[maybe_unused]] const bool kPortStateHandlersRegistered =
    vori_register_property_handler("handle_PhysicalLinkStatus", handle_PhysicalLinkStatus) &&
    vori_register_property_handler("handle_PortState", handle_PortState) &&
    vori_register_property_handler("handle_TXThrottle", handle_TXThrottle) &&
    vori_register_property_handler("handle_logical_link_status", handle_logical_link_status) &&
    vori_register_property_handler("handle_activeport", handle_activeport) &&
    vori_register_property_handler("handle_NICprop", handle_NICprop);

}  // namespace
