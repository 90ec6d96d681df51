/* The channel parameters, the QoS action and the save and write-back of
 * channel settings around a profile change (channels.h). */
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/port/channels/channel_layouts.h"
#include "backend/port/channels/channels.h"
#include "backend/port/link/link_layouts.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using namespace channel_layout;
using profile_desc::Descriptor;

namespace {

constexpr std::int32_t kIscsiDriver = 1, kNicDriver = 2;

bool Is(const char* text, const char* name) { return strcasecmp(text, name) == 0; }
bool IsAny(const char* text, const char* a, const char* b) { return Is(text, a) || Is(text, b); }

VORI_status_t Refuse(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

/* A decimal text's value; "N/A" and other texts without digits give 0. */
long Decimal(const char* text) { return std::strtol(text, nullptr, 10); }

/* The descriptor type of a channel's Type; 0 for none. */
std::uint8_t DescriptorType(const char* type) {
  if (IsAny(type, "NIC", "NIC+RoCE")) return kResNic;
  if (Is(type, "iSCSI")) return kResIscsi;
  if (Is(type, "FCOE")) return kResFcoe;
  return 0;
}

const ChannelFields& FieldsOf(std::uint8_t type) {
  return type == kResNic ? kNicFields : type == kResIscsi ? kIscsiFields : kFcoeFields;
}

/* The first descriptor of `type` whose pf_number is the hexadecimal
 * `function` text. */
std::optional<Descriptor> ChannelDescriptor(std::span<const std::uint8_t> reply, std::uint8_t type,
                                            const char* function) {
  char* end = nullptr;
  const unsigned long wanted = std::strtoul(function, &end, 16);
  if (end == function) return std::nullopt;
  std::optional<Descriptor> found;
  profile_desc::WalkResources(reply, [&](const Descriptor& d) {
    if (d.type != type || d.bytes.size() < kResDescriptorSize || profile_desc::PfNumber(d) != wanted) return true;
    found = d;
    return false;
  });
  return found;
}

/* Where a channel sits: its ChannelManagement, port and adapter groups and
 * the adapter's generation. */
struct Place {
  node* channel = nullptr;
  node* port = nullptr;
  node* vg = nullptr;
  std::int32_t generation = VORI_VG_TYPE_FAILED;
};
std::optional<Place> PlaceOf(node* channel) {
  Place p;
  p.channel = channel;
  node* cm = channel != nullptr ? channel->parent : nullptr;
  p.port = cm != nullptr ? cm->parent : nullptr;
  p.vg = p.port != nullptr ? p.port->parent : nullptr;
  if (p.vg == nullptr) return std::nullopt;
  p.generation = get_vg_type(p.vg);
  return p;
}

/* Which mode texts a handler reads on generation 3. */
enum Need : unsigned { kCurrent = 1, kConfigured = 2, kBoth = 3 };

/* Fills the mode texts of the channel's port: generation 5 all three,
 * generation 3 what `need` names (with "No" for the reboot when
 * `reboot_no`), other generations none. */
bool ReadMode(const Place& p, unsigned need, bool reboot_no, VoriChannelMode* m) {
  if (p.generation == VORI_VG_TYPE_WRENFOLD)
    return VORI_get_wrf_mc_type(p.vg, p.port, m->channel_state, m->conf_state, m->reboot_state) == 0;
  if (p.generation != VORI_VG_TYPE_VG3) return true;
  node* cm = Group(p.vg, "ChannelManagement");
  if ((need & kCurrent) != 0 && !Read(cm, "CurrentManagementType", m->channel_state)) return false;
  if ((need & kConfigured) != 0 && !Read(cm, "ConfiguredManagementType", m->conf_state)) return false;
  if (reboot_no) std::snprintf(m->reboot_state, sizeof m->reboot_state, "%s", "No");
  return true;
}

/* Whether a descriptor write takes effect at once. */
bool Immediate(const char* channel_state, const char* reboot_state) {
  return !IsAny(channel_state, "N/A", "None") && !Is(reboot_state, "Yes");
}

/* Whether the configured type has no channel parameters to set. */
bool NoChannels(const char* conf_state) { return IsAny(conf_state, "N/A", "None"); }

/* Reads the configuration the handler chose into the channel's property. */
VORI_status_t GetFromConfig(const Place& p, node* property, int config_type) {
  const Buffer cfg(VORI_get_profile(p.vg, config_type, 0, 0));
  if (cfg == nullptr) return VORI_STATUS_FAILURE;
  return VORI_get_mchannel_params(p.channel, property->node_name, cfg.get()) == 0 ? VORI_STATUS_SUCCESS
                                                                                  : VORI_STATUS_FAILURE;
}

int ConfigOfCurrent(const char* channel_state) {
  return IsAny(channel_state, "vNIC1", "UFP") ? static_cast<int>(kConfigActive) : static_cast<int>(kConfigSaved);
}

/* What a one-descriptor write of a channel changes. */
struct ChannelWrite {
  bool immediate = false;
  std::uint32_t link_number = 0;
  std::uint32_t bw_min = 0xFFFFFFFF; /* 0xFFFFFFFF: unchanged */
  std::uint32_t bw_max = 0xFFFFFFFF;
  std::optional<bool> lld;             /* a parameter write: the logical link */
  std::optional<std::uint16_t> vlan;   /* NIC only: vlan_valid and vlan_id */
};

/* The profile configuration set of one channel descriptor: a copy of
 * `found` (type `type`, PF `pf`) with the fields of `w`. The one builder of
 * the parameter writes and of ConfigureQoS. */
Buffer BuildChannelSet(const Descriptor& found, std::uint8_t type, unsigned long pf, const ChannelWrite& w) {
  Buffer set = Allocate(kSetSize);
  if (set == nullptr) return set;
  PutLe32(set.get() + kSetCountAt, 1);
  std::uint8_t* d = set.get() + kSetDescriptorAt;
  std::copy_n(found.bytes.data(), kResDescriptorSize, d);
  d[0] = type;
  d[1] = static_cast<std::uint8_t>(kResDescriptorSize);
  std::uint32_t w0 = Le32(d) & ~(kNoSave | kMacAddrValid | kImmediate | kQosUnits);
  if (w.immediate) w0 |= kImmediate;
  if (w.lld) w0 |= kLogicalLinkDisableValid;
  const bool nic = type == kResNic;
  if (nic && w.vlan) w0 |= kVlanValid;
  PutLe32(d, w0);
  PutLe32(d + kPfWordAt, (Le32(d + kPfWordAt) & ~(kPfNumberMask << kPfNumberShift)) |
                             (static_cast<std::uint32_t>(pf) & kPfNumberMask) << kPfNumberShift);
  const ChannelFields& f = FieldsOf(type);
  std::uint32_t link = Le32(d + f.link_word);
  if (w.lld) link = *w.lld ? link | kLldBit : link & ~kLldBit;
  if (nic) {
    link = (link & ~kLinkNumberMask) | (w.link_number & kLinkNumberMask);
    if (w.lld) link |= kChannelIdTypeMask << kChannelIdTypeShift;
    for (const std::size_t at : kNicCounts) PutLe16(d + at, 0xFFFF);
    if (w.vlan) PutLe16(d + kNicVlanIdAt, *w.vlan);
  }
  PutLe32(d + f.link_word, link);
  PutLe32(d + f.bw_min, w.bw_min);
  PutLe32(d + f.bw_max, w.bw_max);
  return set;
}

/* Sends a channel set through the adapter's first function. */
bool SendChannelSet(node* vg, const Buffer& set, std::uint32_t domain, std::uint32_t port) {
  node* f = vori_first_function(vg);
  return f != nullptr && ioctl_set_profile_config(get_port_number(f), set.get(), kSetSize, domain, port,
                                                  get_the_protocol(get_vg_instance(vg))) == VORI_STATUS_SUCCESS;
}

/* The function group of the channel among `group` instances of `vg`; none
 * at the end of the walk. False when there is no instance at all, or a
 * PCI FunctionNumber cannot be read. */
bool FunctionOfChannel(node* vg, const char* group, const char* number, node** found) {
  *found = nullptr;
  node* g = get_first_instance(vg, group);
  if (g == nullptr) return false;
  for (; g != nullptr; g = vori_next_instance(g)) {
    char pci_number[VORI_VALUE_SIZE] = {};
    if (!Read(Group(g, "PCI"), "FunctionNumber", pci_number)) return false;
    if (Is(pci_number, number)) {
      *found = g;
      return true;
    }
  }
  return true;
}

}  // namespace

/* ---- reading and writing a parameter ---- */

int VORI_get_mchannel_params(node* channel, const char* property, const std::uint8_t* pget_profile_config) {
  if (channel == nullptr || property == nullptr || pget_profile_config == nullptr) return 1;
  char type[VORI_VALUE_SIZE] = {}, number[VORI_VALUE_SIZE] = {};
  if (!Read(channel, "Type", type) || !Read(channel, "FunctionNumber", number)) return 1;
  const std::uint8_t dtype = DescriptorType(type);
  if (dtype == 0) return 0;
  const auto d = ChannelDescriptor({pget_profile_config, kConfigReplySize}, dtype, number);
  if (!d) return 0;
  const ChannelFields& f = FieldsOf(dtype);
  const bool nic = dtype == kResNic;
  const std::uint32_t link = d->U32(f.link_word);
  if (Is(property, "LogicalLinkState")) {
    Write(channel, property, (link & kLldBit) != 0 ? "Disabled" : "Enabled");
  } else if (Is(property, "LPVID")) {
    Write(channel, property, nic ? std::to_string(d->U16(kNicVlanIdAt)) : "N/A");
  } else if (Is(property, "OuterVLANID")) {
    Write(channel, property, nic ? std::to_string((link >> kChannelIdShift) & kChannelIdMask) : "N/A");
  } else if (Is(property, "MinBandWidth")) {
    Write(channel, property, std::to_string(static_cast<int>(d->U32(f.bw_min))));
  } else if (Is(property, "MaxBandWidth")) {
    Write(channel, property, std::to_string(static_cast<int>(d->U32(f.bw_max))));
  }
  return 0;
}

int VORI_set_mchannel_params(node* vg, node* channel, const char* property, const char* value,
                             const char* current_state, const char* reboot_state) {
  if (vg == nullptr || channel == nullptr || property == nullptr || value == nullptr || current_state == nullptr ||
      reboot_state == nullptr)
    return 1;
  node* first = vori_first_function(vg);
  if (first == nullptr) return 1;
  char number[VORI_VALUE_SIZE] = {}, type[VORI_VALUE_SIZE] = {}, bw_min[VORI_VALUE_SIZE] = {},
       bw_max[VORI_VALUE_SIZE] = {};
  if (!Read(channel, "FunctionNumber", number) || !Read(channel, "Type", type) ||
      !Read(channel, "MinBandWidth", bw_min) || !Read(channel, "MaxBandWidth", bw_max))
    return 1;
  const std::uint8_t dtype = DescriptorType(type);
  const bool lpvid = Is(property, "LPVID");
  if (lpvid && dtype != kResNic) return Refuse(VORI_STATUS_CONF_LPVID_NOT_SUPPORTTED);
  if (dtype == 0) return Refuse(VORI_STATUS_CHANNEL_NOT_FOUND);
  const Buffer cfg(VORI_get_profile(vg, Is(current_state, "vNIC1") ? kConfigActive : kConfigSaved, 0, 0));
  if (cfg == nullptr) return 1;
  const auto found = ChannelDescriptor(profile_common::ConfigReply(cfg), dtype, number);
  /* Without the channel's descriptor there is nothing to send back. */
  if (!found) return Refuse(VORI_STATUS_CHANNEL_NOT_FOUND);
  const std::uint32_t port = get_phba_port_number(channel);
  ChannelWrite w;
  w.immediate = Immediate(current_state, reboot_state);
  w.link_number = port;
  if (lpvid) {
    w.vlan = static_cast<std::uint16_t>(Decimal(value));
    w.lld = std::strcmp(bw_min, "0") == 0 && std::strcmp(bw_max, "0") == 0;
  } else {
    w.lld = !Is(value, "Enabled");
    char current[VORI_VALUE_SIZE] = {};
    if (dtype == kResNic) {
      if (!Read(channel, "LPVID", current)) return 1;
      w.vlan = static_cast<std::uint16_t>(Decimal(current));
    }
  }
  const Buffer set = BuildChannelSet(*found, dtype, std::strtoul(number, nullptr, 16), w);
  if (set == nullptr) return Refuse(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (!SendChannelSet(vg, set, get_domain_id(first), port)) return Refuse(VORI_STATUS_SET_PROFILE_CONFIG_FAILED);
  return 0;
}

/* ---- the Channel handlers ---- */

namespace {

VORI_status_t Bandwidth(node* property, char* value) {
  const auto p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p || value == nullptr) return VORI_STATUS_FAILURE;
  VoriChannelMode m;
  if (!ReadMode(*p, kCurrent, false, &m)) return VORI_STATUS_FAILURE;
  const Buffer cfg(VORI_get_profile(p->vg, ConfigOfCurrent(m.channel_state), 0, 0));
  VORI_status_t rc = cfg == nullptr ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  if (cfg != nullptr && VORI_get_mchannel_params(p->channel, property->node_name, cfg.get()) != 0)
    rc = Refuse(VORI_STATUS_GET_PROFILE_CONFIG_FAILED);
  Answer(property, value);
  return rc;
}

}  // namespace

VORI_status_t handle_MinBandWidth(node* property, char* value, int /*op*/) { return Bandwidth(property, value); }
VORI_status_t handle_MaxBandWidth(node* property, char* value, int /*op*/) { return Bandwidth(property, value); }

VORI_status_t handle_LogicalLinkState(node* property, char* value, int op) {
  const auto p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p || value == nullptr) return VORI_STATUS_FAILURE;
  VoriChannelMode m;
  if (!ReadMode(*p, kBoth, true, &m)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_GET) {
    if (GetFromConfig(*p, property, ConfigOfCurrent(m.channel_state)) != VORI_STATUS_SUCCESS)
      return VORI_STATUS_FAILURE;
    return Answer(property, value);
  }
  if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  if (NoChannels(m.conf_state)) return Refuse(VORI_STATUS_SETTING_CHANNEL_PARAM_NOT_SUPPORTED);
  if (VORI_set_mchannel_params(p->vg, p->channel, property->node_name, value, m.channel_state, m.reboot_state) != 0)
    return VORI_STATUS_FAILURE;
  return Write(p->channel, property->node_name, value);
}

VORI_status_t handle_channel_vnic_name(node* property, char* value, int /*op*/) {
  const auto p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p || value == nullptr) return VORI_STATUS_FAILURE;
  VoriChannelMode m;
  if (!ReadMode(*p, kCurrent, false, &m)) return VORI_STATUS_FAILURE;
  char number[VORI_VALUE_SIZE] = {}, type[VORI_VALUE_SIZE] = {};
  if (!Read(p->channel, "FunctionNumber", number) || !Read(p->channel, "Type", type)) return VORI_STATUS_FAILURE;
  if (!IsAny(m.channel_state, "UFP", "vNIC1")) return AnswerText(property, value, "N/A");
  const bool nic = Is(type, "NIC");
  if (!nic && !Is(type, "iSCSI")) return AnswerText(property, value, "");
  node* function = nullptr;
  if (!FunctionOfChannel(p->vg, nic ? "NICPhysicalHBA" : "iSCSIPhysicalHBA", number, &function))
    return VORI_STATUS_FAILURE;
  if (function == nullptr) return Answer(property, value);
  link_layout::VnicFunctionName name{};
  if (ioctl_get_vnic_function_name(get_port_number(function), &name, get_domain_id(function),
                                   get_phba_port_number(function), nic ? kNicDriver : kIscsiDriver) !=
      VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  const bool present = Le32(reinterpret_cast<const std::uint8_t*>(&name.function_status)) == 1;
  return AnswerText(property, value, present ? FieldText(name.function_name, sizeof name.function_name) : "");
}

VORI_status_t handle_channel_outer_vlan(node* property, char* value, int /*op*/) {
  const auto p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p || value == nullptr) return VORI_STATUS_FAILURE;
  VoriChannelMode m;
  if (!ReadMode(*p, kConfigured, false, &m)) return VORI_STATUS_FAILURE;
  if (!IsAny(m.conf_state, "vNIC1", "UFP")) return AnswerText(property, value, "N/A");
  const VORI_status_t rc = GetFromConfig(*p, property, kConfigActive);
  Answer(property, value);
  return rc;
}

VORI_status_t handle_LPVID(node* property, char* value, int op) {
  const auto p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p || value == nullptr) return VORI_STATUS_FAILURE;
  VoriChannelMode m;
  if (!ReadMode(*p, kBoth, true, &m)) return VORI_STATUS_FAILURE;
  const bool ufp = Is(m.conf_state, "UFP");
  if (op == VORI_PROP_GET) {
    if (ufp) return AnswerText(property, value, "N/A");
    const int config = Is(m.conf_state, "vNIC1") ? kConfigActive : kConfigSaved;
    if (GetFromConfig(*p, property, config) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
    return Answer(property, value);
  }
  if (op != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  if (ufp) return VORI_STATUS_FAILURE;
  if (NoChannels(m.conf_state)) return Refuse(VORI_STATUS_SETTING_CHANNEL_PARAM_NOT_SUPPORTED);
  if (!Is(m.channel_state, "vNIC1") && Decimal(value) < 2) return Refuse(VORI_STATUS_INVALID_LPVID_RANGE);
  if (VORI_set_mchannel_params(p->vg, p->channel, property->node_name, value, m.channel_state, m.reboot_state) != 0)
    return VORI_STATUS_FAILURE;
  return Write(p->channel, property->node_name, value);
}

/* ---- QoS ---- */

VORI_status_t do_ConfigureQoS(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t domain = get_domain_id(action);
  const std::uint32_t port = get_phba_port_number(action);
  const auto p = PlaceOf(context);
  if (!p || vori_first_function(p->vg) == nullptr) return VORI_STATUS_FAILURE;
  VoriChannelMode m;
  if (!ReadMode(*p, kBoth, false, &m)) return VORI_STATUS_FAILURE;
  if (NoChannels(m.conf_state)) return Refuse(VORI_STATUS_SETTING_CHANNEL_PARAM_NOT_SUPPORTED);
  if (IsAny(m.conf_state, "vNIC1", "UFP")) {
    vori_set_backend_status(VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED);
    return VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED;
  }
  const long bw_min = Decimal(params[0]), bw_max = Decimal(params[1]);
  if (bw_min > bw_max) return Refuse(VORI_STATUS_MIN_BW_GRT_THAN_MAX_BW);
  char number[VORI_VALUE_SIZE] = {}, lpvid[VORI_VALUE_SIZE] = {}, type[VORI_VALUE_SIZE] = {};
  if (!Read(context, "FunctionNumber", number) || !Read(context, "LPVID", lpvid) || !Read(context, "Type", type))
    return VORI_STATUS_FAILURE;
  const std::uint8_t dtype = DescriptorType(type);
  const Buffer cfg(VORI_get_profile(p->vg, kConfigSaved, 0, 0));
  if (cfg == nullptr) return VORI_STATUS_FAILURE;
  const auto found = dtype != 0 ? ChannelDescriptor(profile_common::ConfigReply(cfg), dtype, number) : std::nullopt;
  if (!found) return Refuse(VORI_STATUS_CHANNEL_NOT_FOUND);
  ChannelWrite w;
  w.immediate = Immediate(m.channel_state, m.reboot_state);
  w.link_number = port;
  w.bw_min = static_cast<std::uint32_t>(bw_min);
  w.bw_max = static_cast<std::uint32_t>(bw_max);
  if (dtype == kResNic) w.vlan = static_cast<std::uint16_t>(Decimal(lpvid));
  const Buffer set = BuildChannelSet(*found, dtype, std::strtoul(number, nullptr, 16), w);
  if (set == nullptr) return Refuse(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (!SendChannelSet(p->vg, set, domain, port)) return Refuse(VORI_STATUS_SET_PROFILE_CONFIG_FAILED);
  Write(context, "MinBandWidth", std::to_string(bw_min));
  Write(context, "MaxBandWidth", std::to_string(bw_max));
  return VORI_STATUS_SUCCESS;
}

/* ---- saved channel settings ---- */

int VORI_save_mc_props(node* channel_mgmt, vori_mc_table mc_prop, int port_count, int* channel_cnt) {
  node* port = channel_mgmt != nullptr ? channel_mgmt->parent : nullptr;
  node* vg = port != nullptr ? port->parent : nullptr;
  node* active = Group(Group(vg, "ProfileManagement"), "ActiveProfile");
  if (mc_prop == nullptr || channel_cnt == nullptr || active == nullptr || port_count < 0 ||
      port_count >= VORI_MC_PORTS)
    return 1;
  char interface_type[VORI_VALUE_SIZE] = {}, type[VORI_VALUE_SIZE] = {};
  if (!Read(port, "InterfaceType", interface_type)) return 1;
  if (!Is(interface_type, "Unknown")) {
    char name[VORI_VALUE_SIZE];
    std::snprintf(name, sizeof name, "Port%d", port_count);
    node* profile_port = Group(active, name);
    if (profile_port == nullptr) return 1;
    Read(profile_port, "MCType", type);
  }
  mc_properties* records = mc_prop[port_count];
  if (const mc_type::Type* t = mc_type::ByText(type)) records[0].mc_type = t->code;
  node* c = get_first_instance(channel_mgmt, "Channel");
  if (c == nullptr) return VORI_STATUS_CHANNEL_NOT_FOUND;
  int i = 0;
  for (; c != nullptr && i < VORI_MC_CHANNELS; c = vori_next_instance(c), ++i) {
    mc_properties& r = records[i];
    char text[VORI_VALUE_SIZE] = {};
    if (Stored(c, "MinBandWidth", text)) r.bw_min = static_cast<std::uint32_t>(Decimal(text));
    if (Stored(c, "MaxBandWidth", text)) r.bw_max = static_cast<std::uint32_t>(Decimal(text));
    if (Stored(c, "LPVID", text)) r.vlan_id = static_cast<std::uint16_t>(Decimal(text));
    if (Stored(c, "LogicalLinkState", text)) r.lld = Is(text, "Enabled") ? 0 : 1;
    if (Stored(c, "Type", text)) {
      const std::size_t n = std::min(std::strlen(text), sizeof r.func_type - 1);
      std::memcpy(r.func_type, text, n);
      r.func_type[n] = '\0';
    }
  }
  *channel_cnt = i;
  return 0;
}

namespace {

VORI_status_t RunQos(node* channel, std::uint32_t bw_min, std::uint32_t bw_max) {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  std::snprintf(params[0], VORI_VALUE_SIZE, "%u", bw_min);
  std::snprintf(params[1], VORI_VALUE_SIZE, "%u", bw_max);
  return do_ConfigureQoS(channel, channel, params);
}

}  // namespace

int VORI_reset_mc_props(node* channel_mgmt, vori_mc_table mc_prop, int port_count, const vori_port_mc* p_protocol,
                        int channel_cnt) {
  if (channel_mgmt == nullptr || mc_prop == nullptr || p_protocol == nullptr || port_count < 0 ||
      port_count >= VORI_MC_PORTS)
    return 1;
  const mc_properties* records = mc_prop[port_count];
  if (records[0].mc_type == mc_type::kCodeNone || p_protocol[port_count].mc_type == mc_type::kCodeNone) return 0;
  node* port = channel_mgmt->parent;
  node* vg = port != nullptr ? port->parent : nullptr;
  node* c = get_first_instance(channel_mgmt, "Channel");
  if (vg == nullptr || c == nullptr) return 1;
  for (int i = 0; c != nullptr; c = vori_next_instance(c), ++i) {
    if (i >= channel_cnt || i >= VORI_MC_CHANNELS) {
      RunQos(c, 0, 0); /* a channel the port did not have before */
      continue;
    }
    const mc_properties& r = records[i];
    const VORI_status_t qos = RunQos(c, r.bw_min, r.bw_max);
    if (qos != VORI_STATUS_SUCCESS) return qos == VORI_STATUS_CONF_CHANNEL_PARAM_NOT_SUPPORTTED ? 0 : 1;
    VoriChannelMode m;
    if (VORI_get_wrf_mc_type(vg, port, m.channel_state, m.conf_state, m.reboot_state) != 0) return 1;
    char type[VORI_VALUE_SIZE] = {};
    if (!Stored(c, "Type", type) || internal_get_node(c, "LPVID", VORI_NODE_PROPERTY) == nullptr) return 1;
    if (Is(type, r.func_type) && std::strstr(type, "NIC") != nullptr) {
      const std::string lpvid = std::to_string(r.vlan_id);
      if (lpvid != "0") VORI_set_mchannel_params(vg, c, "LPVID", lpvid.c_str(), m.channel_state, m.reboot_state);
      Write(c, "LPVID", lpvid);
    }
    if (internal_get_node(c, "LogicalLinkState", VORI_NODE_PROPERTY) == nullptr) return 1;
    const char* state = r.lld != 0 ? "Disabled" : "Enabled";
    VORI_set_mchannel_params(vg, c, "LogicalLinkState", state, m.channel_state, m.reboot_state);
    Write(c, "LogicalLinkState", state);
  }
  return 0;
}

namespace {

/* The channel handlers, bound over their placeholders at load. */
[[maybe_unused]] const bool kHandlersRegistered =
    vori_register_property_handler("handle_MinBandWidth", handle_MinBandWidth) &&
    vori_register_property_handler("handle_MaxBandWidth", handle_MaxBandWidth) &&
    vori_register_property_handler("handle_LogicalLinkState", handle_LogicalLinkState) &&
    vori_register_property_handler("handle_channel_vnic_name", handle_channel_vnic_name) &&
    vori_register_property_handler("handle_channel_outer_vlan", handle_channel_outer_vlan) &&
    vori_register_property_handler("handle_LPVID", handle_LPVID) &&
    vori_register_action_handler("do_ConfigureQoS", do_ConfigureQoS);

}  // namespace
