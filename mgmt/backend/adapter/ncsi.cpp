/* NC-SI properties: refresh, the dynamic configuration's set and the
 * handlers (ncsi.h). */
#include "backend/adapter/ncsi.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/command/controller_attributes.h"
#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "backend/values/value_helpers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

constexpr const char* kStatic = "NCSIStaticConfiguration";
constexpr const char* kDynamic = "NCSIDynamicConfiguration";
constexpr std::size_t kMacBytes = 6;

/* The NC-SI configuration of the adapter above `ncsi`, read through its
 * first function. */
VORI_status_t ReadConfiguration(node* vg, node* first, std::uint8_t* config) {
  return ioctl_get_ncsi_attributes(get_port_number(first), config, 0, get_phba_port_number(first),
                                   get_vg_instance(vg));
}

/* The group `name` followed by instance 0 under `ncsi`; built first at
 * start-up (`build`) when it is not there. */
node* ConfigurationGroup(node* ncsi, const char* name, bool build) {
  node* group = Group(ncsi, (std::string(name) + "0").c_str());
  if (group != nullptr || !build) return group;
  return std::strcmp(name, kStatic) == 0 ? initialize_NCSIStaticConfiguration(ncsi, nullptr, nullptr, nullptr)
                                         : initialize_NCSIDynamicConfiguration(ncsi, nullptr, nullptr, nullptr);
}

/* "Yes" for 1, "No" for 0; another value leaves the property as it is. */
int WriteFlag(node* group, const char* name, std::uint8_t flag) {
  if (flag > 1) return VORI_STATUS_SUCCESS;
  return Write(group, name, flag == 1 ? "Yes" : "No");
}

std::string MacText(const std::uint8_t* mac) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

/* The properties of one configuration block into `group`. */
int WriteBlock(node* group, const std::uint8_t* block, bool with_port_swap) {
  int failed = with_port_swap ? WriteFlag(group, "PortSwap", block[VORI_NCSI_PORT_SWAP]) : 0;
  failed |= WriteFlag(group, "EnableWOLPort0", block[VORI_NCSI_PORT0_WOL]);
  failed |= Write(group, "Port0MAC", MacText(block + VORI_NCSI_PORT0_MAC));
  failed |= WriteFlag(group, "EnableWOLPort1", block[VORI_NCSI_PORT1_WOL]);
  failed |= Write(group, "Port1MAC", MacText(block + VORI_NCSI_PORT1_MAC));
  failed |= Write(group, "MgmtVLANId", std::to_string(Le16(block + VORI_NCSI_VLAN_ID)));
  return failed;
}

/* Changes the wake-on-LAN byte: "Yes" sets bit 0, "No" clears the byte. */
void ChangeWakeOnLan(std::uint8_t* wol, const char* value) {
  if (strcasecmp(value, "Yes") == 0)
    *wol |= 1;
  else if (strcasecmp(value, "No") == 0)
    *wol = 0;
}

/* Applies `value` to field `prop_name` of `block`; false for a MAC
 * address that does not parse. */
bool ChangeBlock(std::uint8_t* block, const char* prop_name, const char* value) {
  const bool port0_mac = strcasecmp(prop_name, "Port0MAC") == 0;
  if (port0_mac || strcasecmp(prop_name, "Port1MAC") == 0) {
    std::uint8_t mac[kMacBytes] = {};
    if (validateMACAddress(value, mac) != 1) return false;
    std::memcpy(block + (port0_mac ? VORI_NCSI_PORT0_MAC : VORI_NCSI_PORT1_MAC), mac, kMacBytes);
  } else if (strcasecmp(prop_name, "EnableWOLPort0") == 0) {
    ChangeWakeOnLan(block + VORI_NCSI_PORT0_WOL, value);
  } else if (strcasecmp(prop_name, "EnableWOLPort1") == 0) {
    ChangeWakeOnLan(block + VORI_NCSI_PORT1_WOL, value);
  } else if (strcasecmp(prop_name, "MgmtVLANId") == 0) {
    PutLe16(block + VORI_NCSI_VLAN_ID, static_cast<std::uint16_t>(std::strtoul(value, nullptr, 10)));
  }
  return true;
}

/* The NC-SI version text of a generation 2 or 3 adapter from its controller
 * attributes; "N/A" for another case, nullptr when the read fails. */
bool VersionText(node* vg, node* first, std::int32_t generation, const char* support, std::string* text) {
  *text = "N/A";
  if (strcasecmp(support, "Supported") != 0 ||
      (generation != VORI_VG_TYPE_VG2 && generation != VORI_VG_TYPE_VG3))
    return true;
  MGMT_CONTROLLER_ATTRIBUTES attribs{};
  if (ioctl_fetch_controller_attribs(get_port_number(first), &attribs, 0, 0, get_the_protocol(get_vg_instance(vg))) !=
      VORI_STATUS_SUCCESS)
    return false;
  const auto* field = reinterpret_cast<const std::uint8_t*>(attribs.hba_attribs.ncsi_version_string);
  if (generation == VORI_VG_TYPE_VG3) {
    *text = FieldText(field, sizeof attribs.hba_attribs.ncsi_version_string);
    return true;
  }
  char version[64];
  std::snprintf(version, sizeof version, "%d.%d.%d.%d-%d", Le16(field), Le16(field + 2), Le16(field + 4),
                Le16(field + 6), Le16(field + 8));
  *text = version;
  return true;
}

}  // namespace

int VORI_get_ncsi_attributes(std::int32_t /*vg_port_number*/, std::uint32_t /*phba_port*/, node* ncsi, node* parent,
                             std::uint32_t /*domainid*/, int flag) {
  node* vg = ncsi != nullptr ? ncsi->parent : nullptr;
  node* first = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (parent == nullptr || first == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY)
    return Write(ncsi, "NCSISupport", "Not Supported") | Write(ncsi, "NCSIVGHandShake", "N/A");
  std::uint8_t config[VORI_NCSI_CONFIG_SIZE] = {};
  const VORI_status_t rc = ReadConfiguration(vg, first, config);
  if (rc != VORI_STATUS_SUCCESS) return rc;
  if (config[VORI_NCSI_STATE] != VORI_NCSI_ENABLED)
    return Write(ncsi, "NCSISupport", "Not Supported") | Write(ncsi, "NCSIVGHandShake", "N/A");
  int failed = Write(ncsi, "NCSISupport", "Supported");
  if (generation != VORI_VG_TYPE_VG2) return failed | Write(ncsi, "NCSIVGHandShake", "N/A");
  node* fixed = ConfigurationGroup(ncsi, kStatic, flag == 1);
  node* dynamic = ConfigurationGroup(ncsi, kDynamic, flag == 1);
  if (fixed == nullptr || dynamic == nullptr) return VORI_STATUS_FAILURE;
  const std::uint8_t handshake = config[VORI_NCSI_HANDSHAKE];
  if (handshake <= 1) failed |= Write(ncsi, "NCSIVGHandShake", handshake == 0 ? "Success" : "Error");
  if (strcasecmp(parent->node_name, kStatic) == 0)
    failed |= WriteBlock(parent, config + VORI_NCSI_STATIC_BLOCK, true);
  else if (strcasecmp(parent->node_name, kDynamic) == 0)
    failed |= WriteBlock(parent, config + VORI_NCSI_DYNAMIC_BLOCK, false);
  return failed != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

int set_ncsi_attributes(std::int32_t /*vg_port_number*/, std::uint32_t /*phba_port*/, const char* prop_name, node* ncsi,
                        std::uint32_t /*domainid*/, const char* value) {
  node* vg = ncsi != nullptr ? ncsi->parent : nullptr;
  node* first = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (first == nullptr || prop_name == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t config[VORI_NCSI_CONFIG_SIZE] = {};
  const VORI_status_t read = ReadConfiguration(vg, first, config);
  if (read != VORI_STATUS_SUCCESS) return read;
  std::uint8_t block[VORI_NCSI_BLOCK_SIZE];
  std::memcpy(block, config + VORI_NCSI_DYNAMIC_BLOCK, sizeof block);
  if (!ChangeBlock(block, prop_name, value)) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return VORI_STATUS_FAILURE;
  }
  const VORI_status_t rc =
      ioctl_set_ncsi_attributes(get_port_number(first), block, 0, get_phba_port_number(first), get_vg_instance(vg));
  if (rc == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  vori_set_backend_status(VORI_STATUS_SET_NCSI_DYNAMIC);
  return rc;
}

VORI_status_t handle_ncsi_static_configuration(node* property, char* value, int /*op*/) {
  node* parent = property != nullptr ? property->parent : nullptr;
  if (parent == nullptr) return VORI_STATUS_FAILURE;
  const bool in_static = strcasecmp((std::string(parent->node_name) + "0").c_str(), "NCSIStaticConfiguration0") == 0;
  node* ncsi = in_static ? parent->parent : parent;
  const int rc = VORI_get_ncsi_attributes(get_port_number(parent), get_phba_port_number(parent), ncsi, parent, 0, 0);
  return rc != 0 ? rc : Answer(property, value);
}

VORI_status_t handle_ncsi_dynamic_configuration(node* property, char* value, int op) {
  node* parent = property != nullptr ? property->parent : nullptr;
  if (parent == nullptr) return VORI_STATUS_FAILURE;
  node* ncsi = parent->parent;
  if (op == VORI_PROP_GET) {
    const int rc = VORI_get_ncsi_attributes(get_port_number(parent), get_phba_port_number(parent), ncsi, parent, 0, 0);
    return rc != 0 ? rc : Answer(property, value);
  }
  if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  if (InVirtualFunction()) {
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  char support[VORI_VALUE_SIZE] = {};
  if (value == nullptr || !Stored(ncsi, "NCSISupport", support)) return VORI_STATUS_FAILURE;
  if (strcasecmp(support, "Supported") != 0) {
    vori_set_backend_status(VORI_STATUS_NCSI_STATUS_DISABLED);
    return VORI_STATUS_FAILURE;
  }
  const int rc = set_ncsi_attributes(get_port_number(parent), get_phba_port_number(parent), property->node_name, ncsi,
                                     0, value);
  if (rc != 0) return rc;
  return Write(parent, property->node_name, value);
}

VORI_status_t handle_get_ncsi_version(node* property, char* value, int /*op*/) {
  if (property == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) {
    Write(property->parent, property->node_name, "N/A");
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  node* ncsi = property->parent;
  node* vg = ncsi != nullptr ? ncsi->parent : nullptr;
  node* first = vg != nullptr ? vori_first_function(vg) : nullptr;
  char support[VORI_VALUE_SIZE] = {};
  if (first == nullptr || !Stored(ncsi, "NCSISupport", support)) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  std::string text;
  if (!VersionText(vg, first, generation, support, &text)) return VORI_STATUS_FAILURE;
  Write(ncsi, property->node_name, text);
  return Answer(property, value);
}

namespace {

void NcsiStep(node* vg) {
  node* ncsi = Group(vg, "NCSI");
  if (ncsi != nullptr) VORI_get_ncsi_attributes(get_port_number(vg), get_phba_port_number(vg), ncsi, ncsi, 0, 1);
}

[[maybe_unused]] const bool kStepRegistered = (vori_register_adapter_step(VoriAdapterStep::kNcsi, NcsiStep), true);

}  // namespace
