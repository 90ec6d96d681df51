/* The multi-channel types, the Channel instances of a port, the mode texts
 * of a generation-5 port, and the adapter-wide and per-port type settings
 * (channels.h). */
#include <strings.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/port/channels/channel_layouts.h"
#include "backend/port/channels/channels.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/profiles/port_place.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using namespace channel_layout;
using profile_desc::Descriptor;

namespace mc_type {

const Type* ByText(const char* text) {
  if (text == nullptr) return nullptr;
  for (const Type& t : kTypes)
    if (strcasecmp(t.text, text) == 0) return &t;
  return nullptr;
}

const Type* ByCode(unsigned code) {
  for (const Type& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}

std::string SupportedList(std::uint32_t capabilities) {
  std::string list;
  for (const Type& t : kTypes) {
    if (t.capability == 0 || (capabilities & t.capability) == 0) continue;
    if (t.code == 2 && (capabilities & kVnic2Bit) != 0) continue;
    list += (list.empty() ? "" : ",") + std::string(t.text);
  }
  return list.empty() ? "N/A" : list;
}

}  // namespace mc_type

namespace {

std::string Hex(unsigned n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", n);
  return text;
}

/* The fields of a channel's descriptor type; nullptr for another type. */
const ChannelFields* FieldsOf(unsigned type) {
  switch (type) {
    case kResNic: return &kNicFields;
    case kResIscsi: return &kIscsiFields;
    case kResFcoe: return &kFcoeFields;
    default: return nullptr;
  }
}

/* The adapter's first function as the address of its commands. */
struct Address {
  std::int32_t function;
  std::uint32_t domain;
  std::uint32_t port;
  std::int32_t chip;
};
bool AddressOf(node* vg, Address* a) {
  node* f = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (f == nullptr) return false;
  *a = {get_port_number(f), get_domain_id(f), get_phba_port_number(f), get_vg_instance(vg)};
  return true;
}

/* Whether the firmware configuration says multi-channel management is not
 * offered (a failed read leaves the record zero: offered). */
bool NoMultiChannel(const Address& a) {
  std::uint8_t cfg[kFwConfigSize] = {};
  ioctl_get_fw_config(a.function, cfg, a.domain, a.port, get_the_protocol(a.chip));
  return (Le32(cfg + kFunctionCapsAt) & kNoMultiChannel) != 0;
}

/* The text CurrentManagementType or ConfiguredManagementType shows for a
 * port descriptor's code: "N/A" for none and for HPFlex, the name of an
 * adapter-wide type; nullptr (unchanged) for any other code. */
const char* AdapterWideText(unsigned code) {
  if (code == 0 || code == mc_type::kCodeNone || code == 3) return "N/A";
  const mc_type::Type* t = mc_type::ByCode(code);
  return t != nullptr && t->adapter_wide ? t->text : nullptr;
}

VORI_status_t Refuse(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

/* "RoCE" added to the NIC channel of `pf` under `channel_mgmt`. */
void MarkRoce(node* channel_mgmt, unsigned pf) {
  const std::string wanted = Hex(pf);
  for (node* c = get_first_instance(channel_mgmt, "Channel"); c != nullptr; c = vori_next_instance(c)) {
    char type[VORI_VALUE_SIZE] = {}, number[VORI_VALUE_SIZE] = {};
    if (!Read(c, "Type", type) || !Read(c, "FunctionNumber", number)) continue;
    if (strcasecmp(type, "NIC") != 0 || strcasecmp(number, wanted.c_str()) != 0) continue;
    Write(c, "Type", "NIC+RoCE");
    return;
  }
}

/* Deletes and rebuilds the channels of every port of `vg`. False at the
 * first port that fails (later ports stay as they were). */
bool RebuildAllPorts(node* vg) {
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  if (port == nullptr) return false;
  for (; port != nullptr; port = vori_next_instance(port)) {
    char number[VORI_VALUE_SIZE] = {};
    node* cm = Group(port, "ChannelManagement");
    if (!Read(port, "PortNumber", number) || cm == nullptr) return false;
    purge_nodes_within(cm, "Channel");
    if (VORI_get_multi_channels_info(std::atoi(number), port) != 0) return false;
  }
  return true;
}

}  // namespace

/* ---- channels ---- */

VORI_status_t group_Vortigen_PortDiscoveryAndConfiguration_ChannelManagement(node* grp) {
  node* port = grp != nullptr ? grp->parent : nullptr;
  if (port == nullptr || port->parent == nullptr) return VORI_STATUS_FAILURE;
  char number[VORI_VALUE_SIZE] = {};
  if (!Read(port, "PortNumber", number)) return VORI_STATUS_FAILURE;
  purge_nodes_within(grp, "Channel");
  /* A failed rebuild leaves the channels made so far. */
  VORI_get_multi_channels_info(std::atoi(number), port);
  return VORI_STATUS_SUCCESS;
}

int VORI_get_multi_channels_info(int port_number, node* port_disc_conf) {
  node* vg = port_disc_conf != nullptr ? port_disc_conf->parent : nullptr;
  if (vg == nullptr) return 1;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  if (generation == VORI_VG_TYPE_TESSALY) return 0;
  node* cm = Group(port_disc_conf, "ChannelManagement");
  if (cm == nullptr || vori_first_function(vg) == nullptr) return 1;
  const Buffer cfg(VORI_get_profile(vg, kConfigSaved, 0, 0));
  if (cfg == nullptr) return 1;
  std::uint8_t pf_state = 0;
  unsigned link = 0;
  int result = 0;
  profile_desc::WalkResources(profile_common::ConfigReply(cfg), [&](const Descriptor& d) {
    if (const auto pcie = profile_desc::AsPcie(d)) {
      pf_state = pcie->pf_state;
      return true;
    }
    if (pf_state != 1) return true;
    unsigned pf = 0;
    bool vf_template = false;
    if (const auto proto = profile_desc::AsProtocol(d)) {
      pf = proto->pf_number;
      vf_template = proto->vf_template;
      link = proto->link_number;
    } else if (const auto rdma = profile_desc::AsRdma(d)) {
      pf = rdma->pf_number;
      vf_template = rdma->vf_template; /* the link stays the previous function's */
    } else {
      return true;
    }
    if (link != static_cast<unsigned>(port_number) || vf_template) return true;
    result = VORI_initialize_channels(d.type, Hex(pf).c_str(), cm, d.bytes);
    return result == 0;
  });
  return result;
}

int VORI_initialize_channels(int pf_type, const char* pf_num, node* channel_mgmt,
                             std::span<const std::uint8_t> psli4_resc) {
  if (pf_num == nullptr || channel_mgmt == nullptr || psli4_resc.empty()) return 1;
  const Descriptor d{static_cast<std::uint8_t>(pf_type), psli4_resc};
  if (pf_type == kResRdma) {
    if (const auto pf = profile_desc::PfNumber(d)) MarkRoce(channel_mgmt, *pf);
    return 0;
  }
  const ChannelFields* f = FieldsOf(static_cast<unsigned>(pf_type));
  if (f == nullptr) return 0;
  node* channel = initialize_Channel(channel_mgmt, nullptr, nullptr, nullptr);
  if (channel == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_initialize_channels:Failed to initialize Channel group.\n");
    return 1;
  }
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = d.U8(f->mac + i);
  const bool nic = pf_type == kResNic;
  Write(channel, "FunctionNumber", pf_num);
  Write(channel, "Type", nic ? "NIC" : pf_type == kResIscsi ? "iSCSI" : "FCOE");
  Write(channel, "LogicalLinkState", (d.U32(f->link_word) & kLldBit) != 0 ? "Disabled" : "Enabled");
  Write(channel, "MACAddress", profile_desc::MacText(mac));
  Write(channel, "LPVID", nic ? std::to_string(d.U16(kNicVlanIdAt)) : "N/A");
  Write(channel, "MinBandWidth", std::to_string(static_cast<int>(d.U32(f->bw_min))));
  Write(channel, "MaxBandWidth", std::to_string(static_cast<int>(d.U32(f->bw_max))));
  return 0;
}

int VORI_get_wrf_mc_type(node* vg, node* port_discovery, char* channel_state, char* conf_state, char* reboot_state) {
  if (vg == nullptr || port_discovery == nullptr || channel_state == nullptr || conf_state == nullptr ||
      reboot_state == nullptr)
    return 1;
  node* pm = Group(vg, "ProfileManagement");
  node* active = Group(pm, "ActiveProfile");
  node* configured = Group(pm, "ConfiguredProfile");
  if (active == nullptr || configured == nullptr) return 1;
  char number[VORI_VALUE_SIZE] = {}, interface_type[VORI_VALUE_SIZE] = {};
  if (!Read(port_discovery, "PortNumber", number) || !Read(port_discovery, "InterfaceType", interface_type)) return 1;
  char name[VORI_VALUE_SIZE];
  std::snprintf(name, sizeof name, "Port%d", std::atoi(number));
  if (strcasecmp(interface_type, "Unknown") != 0) {
    node* port = Group(active, name);
    if (port == nullptr || !Read(port, "MCType", channel_state)) return 1;
  }
  node* port = Group(configured, name);
  if (port == nullptr) return 1;
  const bool reboot = Read(pm, "RebootRequired", reboot_state);
  const bool conf = Read(port, "MCType", conf_state);
  return reboot && conf ? 0 : 1;
}

/* ---- the types of the adapter and of its profile ports ---- */

VORI_status_t handle_SupportedMCTypes(node* property, char* value, int /*op*/) {
  node* vg = property != nullptr && property->parent != nullptr ? property->parent->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY) return AnswerText(property, value, "N/A");
  Address a{};
  if (!AddressOf(vg, &a)) return VORI_STATUS_FAILURE;
  if (NoMultiChannel(a)) return AnswerText(property, value, "N/A");
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  GetCapabilityParams caps{};
  if (ioctl_get_capabilities(a.function, &caps, a.domain, a.port, a.chip) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_GET_CAPABILITIES_FAILED);
  return AnswerText(property, value, mc_type::SupportedList(Le32(reinterpret_cast<const std::uint8_t*>(&caps))));
}

VORI_status_t handle_ChannelManagement_details(node* property, char* value, int /*op*/) {
  node* cm = property != nullptr ? property->parent : nullptr;
  node* vg = cm != nullptr ? cm->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  auto none = [&] {
    Write(cm, "CurrentManagementType", "N/A");
    Write(cm, "ConfiguredManagementType", "N/A");
    return Answer(property, value);
  };
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY || generation == VORI_VG_TYPE_WRENFOLD)
    return none();
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  char supported[VORI_VALUE_SIZE] = {};
  if (!Read(cm, "SupportedMCTypes", supported)) return VORI_STATUS_FAILURE;
  if (strcasecmp(supported, "N/A") == 0) return none();
  Address a{};
  if (!AddressOf(vg, &a)) return VORI_STATUS_FAILURE;
  if (NoMultiChannel(a)) return none();
  const bool current = strcasecmp(property->node_name, "CurrentManagementType") == 0;
  const Buffer cfg(VORI_get_profile(vg, current ? kConfigActive : kConfigSaved, 0, 0));
  if (cfg == nullptr) return VORI_STATUS_FAILURE;
  profile_desc::WalkResources(profile_common::ConfigReply(cfg), [&](const Descriptor& d) {
    if (const auto port = profile_desc::AsPort(d))
      if (const char* text = AdapterWideText(port->mc_type)) Write(cm, property->node_name, text);
    return true;
  });
  return Answer(property, value);
}

VORI_status_t do_ConfigureChannelManagement(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  node* vg = context != nullptr ? context->parent : nullptr;
  if (vg == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY || generation == VORI_VG_TYPE_WRENFOLD)
    return Refuse(VORI_STATUS_MULTI_CHANNEL_NOT_SUPPORTED);
  auto given = [](const char* p) { return static_cast<unsigned char>(p[0]) == VORI_PARAM_ABSENT ? "" : p; };
  const char* state = given(params[0]);
  const char* type = given(params[1]);
  const bool disabled = strcasecmp(state, "Disabled") == 0;
  if (strcasecmp(state, "Enabled") == 0) {
    if (type[0] == '\0') return Refuse(VORI_STATUS_CHANNEL_TYPE_REQURIED);
    char supported[VORI_VALUE_SIZE] = {};
    if (!Read(context, "SupportedMCTypes", supported)) return VORI_STATUS_FAILURE;
    if (std::strstr(supported, type) == nullptr) return Refuse(VORI_STATUS_MCTYPES_NOT_SUPPORTED);
  }
  const mc_type::Type* chosen = mc_type::ByText(type);
  if (!disabled && (chosen == nullptr || !chosen->adapter_wide)) return Refuse(VORI_STATUS_MCTYPES_NOT_SUPPORTED);
  Address a{};
  if (!AddressOf(vg, &a)) return VORI_STATUS_FAILURE;
  const Buffer set = Allocate(kSetSize);
  if (set == nullptr) return Refuse(VORI_STATUS_INSUFFICIENT_MEMORY);
  PutLe32(set.get() + kSetCountAt, 1);
  std::uint8_t* d = set.get() + kSetDescriptorAt;
  d[0] = kResPort;
  d[1] = static_cast<std::uint8_t>(kResDescriptorSize);
  d[kPortMcTypeAt] = disabled ? mc_type::kCodeNone : chosen->code;
  if (ioctl_set_profile_config(a.function, set.get(), kSetSize, a.domain, a.port, get_the_protocol(a.chip)) !=
      VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_SET_PROFILE_CONFIG_FAILED);
  std::uint8_t flag[kResetNeededSize] = {};
  if (ioctl_get_reset_needed(a.function, flag, a.domain, a.port, a.chip) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_GET_RESET_FAILED);
  /* Informational: the change is made, and takes effect after a reboot. */
  if (flag[0] != 0) vori_set_backend_status(VORI_STATUS_MULTI_CHANNEL_STATE_CHANGE);
  return RebuildAllPorts(vg) ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

VORI_status_t handle_ConfiguredProfile_Port_MCType(node* property, char* value, int op) {
  node* port = property != nullptr ? property->parent : nullptr;
  node* vg = port_place::Up(port, 3);
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (profile_common::NoProfiles(vg)) return AnswerText(property, value, "None");
  if (op == VORI_PROP_GET) {
    if (InVirtualFunction()) {
      std::snprintf(value, VORI_VALUE_SIZE, "%s", "N/A");
      return VORI_STATUS_SUCCESS;
    }
    node* function = get_first_instance(port, "Function");
    char number[VORI_VALUE_SIZE] = {};
    if (function == nullptr || !Read(function, "FunctionNumber", number)) return VORI_STATUS_FAILURE;
    cprofile_slots slots = {};
    if (VORI_get_config_prof_prop(vg, number, slots, 1) == 0) Write(port, property->node_name, slots[cprof::kMcType]);
    return Answer(property, value);
  }
  if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  const mc_type::Type* t = mc_type::ByText(value);
  if (t != nullptr && !t->settable) return Refuse(VORI_STATUS_MCTYPES_NOT_SUPPORTED);
  if (strcasecmp(value, "None") != 0) {
    char supported[VORI_VALUE_SIZE] = {};
    if (!Read(Group(vg, "ChannelManagement"), "SupportedMCTypes", supported)) return VORI_STATUS_FAILURE;
    if (std::strstr(supported, value) == nullptr) return Refuse(VORI_STATUS_MCTYPES_NOT_SUPPORTED);
  }
  std::vector<std::string> functions;
  for (node* f = get_first_instance(port, "Function"); f != nullptr; f = vori_next_instance(f)) {
    char number[VORI_VALUE_SIZE] = {};
    if (!Read(f, "FunctionNumber", number)) return VORI_STATUS_FAILURE;
    functions.emplace_back(number);
  }
  /* The records of all the port's functions in one rewrite, so a failure
   * leaves none of them changed; a record that cannot be rewritten is a
   * failed set, not a silent one. */
  if (!functions.empty() &&
      cprof::SetFieldOfFunctions(vg, functions, value, cprof::kMcType) == cprof::SetResult::kFailed)
    return Refuse(VORI_STATUS_CANNOT_SET);
  return Write(port, property->node_name, value);
}

namespace {

/* The channel-management handlers, bound over their placeholders at load. */
[[maybe_unused]] const bool kHandlersRegistered =
    vori_register_property_handler("handle_SupportedMCTypes", handle_SupportedMCTypes) &&
    vori_register_property_handler("handle_ChannelManagement_details", handle_ChannelManagement_details) &&
    vori_register_property_handler("handle_ConfiguredProfile_Port_MCType", handle_ConfiguredProfile_Port_MCType) &&
    vori_register_group_handler("group_Vortigen_PortDiscoveryAndConfiguration_ChannelManagement",
                                group_Vortigen_PortDiscoveryAndConfiguration_ChannelManagement) &&
    vori_register_action_handler("do_ConfigureChannelManagement", do_ConfigureChannelManagement);

}  // namespace
