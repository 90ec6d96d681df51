/* The vNIC group of the NIC and iSCSI functions, the NIC function's
 * logical link and the NIC function counts and names (port_link.h). */
#include <strings.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/linux/backend_linux.h"
#include "backend/drivers/channel_records.h"
#include "backend/drivers/driver_channels.h"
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

namespace {

constexpr std::int32_t kIscsiDriver = 1;
constexpr std::int32_t kNicDriver = 2;

struct Address {
  std::int32_t function;
  std::uint32_t domain;
  std::uint32_t port;
};
Address AddressOf(node* function) {
  return {get_port_number(function), get_domain_id(function), get_phba_port_number(function)};
}

/* "Up" for 1, "Down" for 0, nothing for another value. Return: the store's result. */
int StoreLink(node* group, unsigned state) {
  if (state > 1) return 0;
  return Write(group, "LogicalLinkStatus", state == 1 ? "Up" : "Down") != 0 ? 1 : 0;
}

int StoreNoVnic(node* vnic) {
  return (Write(vnic, "vNICEnabled", "False") | Write(vnic, "vNICName", "")) != 0 ? 1 : 0;
}

/* The vNIC name handlers' shared tail: read, then answer. */
VORI_status_t AnswerVnicName(node* property, char* value, node* function, std::int32_t selector) {
  const Address a = AddressOf(function);
  if (get_vnic_name(a.function, a.domain, a.port, property->parent, selector) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

/* The vNIC stats handlers' shared tail: the enabled state, then the numbers. */
VORI_status_t AnswerVnicStats(node* property, char* value, node* function, std::int32_t selector,
                              bool enabled_read_counts) {
  node* vnic = property->parent;
  char enabled[VORI_VALUE_SIZE] = {};
  if (!Read(vnic, "vNICEnabled", enabled)) {
    if (enabled_read_counts) return VORI_STATUS_FAILURE;
    enabled[0] = '\0';
  }
  if (strcasecmp(enabled, "True") == 0) {
    const Address a = AddressOf(function);
    if (get_vnic_stats(a.function, a.domain, a.port, vnic, selector) != 0) return VORI_STATUS_FAILURE;
  } else {
    Write(vnic, "OuterVLANID", "");
    Write(vnic, "MinBandwidth", "");
    Write(vnic, "MaxBandwidth", "");
  }
  return Answer(property, value);
}

}  // namespace

int get_vnic_name(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vnic,
                  std::int32_t selector) {
  VnicFunctionName record{};
  const VORI_status_t st = ioctl_get_vnic_function_name(vg_port_number, &record, domainid, phba_port, selector);
  if (st == VORI_STATUS_INVALID_OPCODE) {
    StoreNoVnic(vnic);
    return 0;
  }
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_VNIC_NAME_FAILED);
    return 1;
  }
  if (record.function_status != 1) {
    StoreNoVnic(vnic);
    return 0;
  }
  Write(vnic, "vNICEnabled", "true");
  Write(vnic, "vNICName", FieldText(record.function_name, sizeof record.function_name));
  return 0;
}

int get_vnic_stats(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vnic,
                   std::int32_t selector) {
  VnicFunctionConfig record{};
  if (ioctl_get_vnic_function_stats(vg_port_number, &record, domainid, phba_port, selector) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_VNIC_STATS_FAILED);
    return 1;
  }
  set_prop_val(vnic, "OuterVLANID", "%d", static_cast<int>(record.vlan_id));
  set_prop_val(vnic, "MinBandwidth", "%d", static_cast<int>(record.qos_min));
  set_prop_val(vnic, "MaxBandwidth", "%d", static_cast<int>(record.qos_max));
  return 0;
}

int get_logical_link_status(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* group, std::int32_t selector, std::int32_t /*vg_instance*/) {
  if (selector == kIscsiDriver) {
    LinkStatusV1 record{};
    if (ioctl_get_link_status_v1(vg_port_number, &record, domainid, phba_port, kIscsiDriver) != VORI_STATUS_SUCCESS) {
      vori_set_backend_status(VORI_STATUS_LOGICAL_LINK_STATUS);
      return 1;
    }
    return StoreLink(group, record.logical_link_status);
  }
  if (selector == kNicDriver) {
    cvnnet_mgmtDrvInfo info{};
    if (VORI_cvnnet_vf_callback(vg_port_number, &info) != 0) return 1;
    StoreLink(group, info.logical_link_status);
  }
  return 0;
}

extern "C" int get_nicphba_params(std::int32_t vg_port_number, node* nic_phba) {
  if (nic_phba == nullptr) return 1;
  QosGet record{};
  const VORI_status_t st =
      ioctl_qos_get(vg_port_number, &record, get_domain_id(nic_phba), get_phba_port_number(nic_phba), kNicDriver);
  if (st != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_QOS_FAILED);
    return st;
  }
  set_prop_val(nic_phba, "MaxBitsPerSecond", "%d", static_cast<int>(record.max_bits_per_second_NIC));
  return 0;
}

extern "C" int update_nic_ifname() {
  node* root = hm_get_root(vori_current_hierarchy);
  for (node* vg = root != nullptr ? get_first_instance(root, "Vortigen") : nullptr; vg != nullptr;
       vg = vori_next_instance(vg))
    for (node* nic = get_first_instance(vg, "NICPhysicalHBA"); nic != nullptr; nic = vori_next_instance(nic))
      if (nic->u.grp->handle != nullptr) VORI_update_nic_ifname(nic, get_port_number(nic));
  return 0;
}

extern "C" int get_nic_count(node* function_group) {
  node* vg = function_group != nullptr ? function_group->parent : nullptr;
  node* first = vg != nullptr ? get_first_instance(vg, "NICPhysicalHBA") : nullptr;
  char port[VORI_VALUE_SIZE] = {};
  if (first == nullptr || !Read(function_group, "PortNumber", port)) return -1;
  int count = 0;
  for (node* nic = first; nic != nullptr; nic = vori_next_instance(nic)) {
    char other[VORI_VALUE_SIZE] = {};
    if (!Read(nic, "PortNumber", other)) return -1;
    if (std::strcmp(other, port) == 0) ++count;
  }
  return count;
}

VORI_status_t handle_nic_vnic_name_props(node* property, char* value, int /*type*/) {
  node* function = Up(property, 2);
  node* vg = Up(function, 1);
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY) {
    vori_set_backend_status(VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
    return VORI_STATUS_FAILURE;
  }
  return AnswerVnicName(property, value, function, kNicDriver);
}

VORI_status_t handle_iscsi_vnic_name_props(node* property, char* value, int /*type*/) {
  node* function = Up(property, 4);
  if (function == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  return AnswerVnicName(property, value, function, kIscsiDriver);
}

VORI_status_t handle_nic_vnic_stats(node* property, char* value, int /*type*/) {
  node* function = Up(property, 2);
  if (function == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  return AnswerVnicStats(property, value, function, kNicDriver, true);
}

VORI_status_t handle_iscsi_vnic_stats(node* property, char* value, int /*type*/) {
  node* function = Up(property, 4);
  if (function == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  return AnswerVnicStats(property, value, function, kIscsiDriver, false);
}

VORI_status_t handle_nic_logical_link_status(node* property, char* value, int /*type*/) {
  node* nic = Up(property, 1);
  node* vg = Up(nic, 1);
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const Address a = AddressOf(nic);
  if (get_logical_link_status(a.function, a.domain, a.port, nic, kNicDriver, get_vg_instance(vg)) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

namespace {

[[maybe_unused]] const bool kVnicHandlersRegistered =
    vori_register_property_handler("handle_nic_vnic_name_props", handle_nic_vnic_name_props) &&
    vori_register_property_handler("handle_iscsi_vnic_name_props", handle_iscsi_vnic_name_props) &&
    vori_register_property_handler("handle_nic_vnic_stats", handle_nic_vnic_stats) &&
    vori_register_property_handler("handle_iscsi_vnic_stats", handle_iscsi_vnic_stats) &&
    vori_register_property_handler("handle_nic_logical_link_status", handle_nic_logical_link_status);

}  // namespace
