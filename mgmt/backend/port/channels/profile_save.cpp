/* The SaveProfile action and its request builder (profile_save.h). */
#include "backend/port/channels/profile_save.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/port/channels/channel_layouts.h"
#include "backend/port/channels/channels.h"
#include "backend/port/nic/flow_boot.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"

using namespace vori_props;
using namespace profile_layout;

namespace profile_save {
namespace {

struct Code {
  const char* text;
  std::uint8_t code;
};

/* Pending Protocol texts and their `pf_type`. */
constexpr Code kProtocolCodes[] = {
    {"NIC", kPfTypeNic}, {"iSCSI", kPfTypeIscsi}, {"FCoE", kPfTypeFcoe}, {"NIC+RoCE", kPfTypeRoce}, {"RoCE", kPfTypeRoce},
};

/* Pending MCType texts and their multi-channel codes. */
constexpr Code kMcTypeCodes[] = {
    {"None", 1}, {"QMC", 2},   {"vNIC1", 4},  {"vNIC2", 7},     {"NPAR", 5},
    {"UFP", 6},  {"HPQMC", 10}, {"HPFlex", 3}, {"HPFlexQBG", 8},
};

std::uint8_t Lookup(std::span<const Code> table, std::string_view text, std::uint8_t otherwise) {
  for (const Code& c : table)
    if (text.size() == std::strlen(c.text) && strncasecmp(text.data(), c.text, text.size()) == 0) return c.code;
  return otherwise;
}

void CopyDescriptor(const profile_desc::Descriptor& d, Template* t) {
  t->pcie_res_desc.fill(0);
  std::copy_n(d.bytes.begin(), std::min(d.bytes.size(), t->pcie_res_desc.size()), t->pcie_res_desc.begin());
}

/* Descriptor `out` for template `t` and its configured function, if any. */
void BuildPcie(std::uint8_t* out, const Template& t, const ConfiguredFunction* f, unsigned profile_id) {
  std::copy(t.pcie_res_desc.begin(), t.pcie_res_desc.end(), out);
  std::uint32_t word0 = Le32(out) & ~(kResTypeMask | (kResLengthMask << kResLengthShift));
  word0 &= ~(channel_layout::kNoSave | channel_layout::kImmediate);
  PutLe32(out, word0 | kResPcie | (static_cast<std::uint32_t>(kResDescriptorSize) << kResLengthShift));
  const std::uint16_t number = f != nullptr ? f->number : t.func_number;
  const std::uint32_t word4 = Le32(out + kPfWordAt) & ~(kPfNumberMask << kPfNumberShift);
  PutLe32(out + kPfWordAt, word4 | ((number & kPfNumberMask) << kPfNumberShift));
  if (f != nullptr && f->disabled) {
    out[offsetof(ResDescPcie, pf_state)] = 0;
    return;
  }
  std::uint8_t state = 0, type = kPfTypeNic, sriov = 0;
  if (f != nullptr && f->protocol != kPfTypeNone) {
    state = 1;
    type = f->protocol;
    if (f->sriov_fixed && profile_id != 24) {
      out[offsetof(ResDescPcie, pf_state)] = state;
      out[offsetof(ResDescPcie, pf_type)] = type;
      return;
    }
    sriov = (profile_id == 24 || f->sriov) ? 1 : 0;
  }
  out[offsetof(ResDescPcie, pf_state)] = state;
  out[offsetof(ResDescPcie, pf_type)] = type;
  out[offsetof(ResDescPcie, sriov_state)] = sriov;
  PutLe16(out + offsetof(ResDescPcie, number_vfs), sriov == 1 ? 255 : 0);
}

}  // namespace

std::uint8_t ProtocolCode(std::string_view text) { return Lookup(kProtocolCodes, text, kPfTypeNone); }
std::uint8_t McTypeCode(std::string_view text) { return Lookup(kMcTypeCodes, text, 0); }

std::optional<std::vector<Template>> Templates(std::span<const std::uint8_t> census,
                                               std::span<const std::uint8_t> active) {
  std::vector<Template> out;
  bool over = false;
  profile_desc::WalkResources(census, [&](const profile_desc::Descriptor& d) {
    const auto pcie = profile_desc::AsPcie(d);
    if (!pcie) return true;
    if (out.size() == kMaxFunctions) return !(over = true);
    Template t;
    t.func_number = pcie->pf_number;
    CopyDescriptor(d, &t);
    out.push_back(t);
    return true;
  });
  if (over) return std::nullopt;
  std::size_t k = 0;
  profile_desc::WalkResources(active, [&](const profile_desc::Descriptor& d) {
    const auto pcie = profile_desc::AsPcie(d);
    if (!pcie) return true;
    if (k >= out.size()) return false;
    if (pcie->pf_number == out[k].func_number) CopyDescriptor(d, &out[k]);
    ++k;
    return true;
  });
  return out;
}

bool FillRequest(std::span<std::uint8_t> out, std::span<const Template> templates,
                 std::span<const ConfiguredFunction> functions, const std::array<std::uint8_t, kMcPorts>& mc,
                 std::size_t ports, unsigned profile_id) {
  if (out.size() < RequestSize(templates.size())) return false;
  std::uint8_t* p = out.data();
  PutLe32(p, (profile_id & kProfileIdMask) | kIsapFlag);
  PutLe32(p + offsetof(SetProfileConfigIn, resource_descriptor_count), static_cast<std::uint32_t>(templates.size() + 1));
  p += sizeof(SetProfileConfigIn);
  for (const Template& t : templates) {
    const auto f = std::find_if(functions.begin(), functions.end(),
                                [&](const ConfiguredFunction& c) { return c.number == t.func_number; });
    BuildPcie(p, t, f != functions.end() ? &*f : nullptr, profile_id & kProfileIdMask);
    p += kResDescriptorSize;
  }
  PutLe32(p, kResIsap | (static_cast<std::uint32_t>(kIsapDescriptorSize) << kResLengthShift));
  for (std::size_t k = 0; k < std::min(ports, kMcPorts); ++k) p[offsetof(ResDescIsap, MC_Type) + k] = mc[k];
  return true;
}

int RebuildConfigured(node* vg, node* configured) {
  if (vg == nullptr || configured == nullptr) return 1;
  if (purge_nodes_within(configured, "Port") != VORI_STATUS_SUCCESS) return 1;
  return VORI_get_configured_profiles(vg) == 0 ? 0 : 1;
}

}  // namespace profile_save

namespace {

using profile_save::ConfiguredFunction;

/* What the ConfiguredProfile tree holds pending. */
struct Pending {
  std::vector<ConfiguredFunction> functions;
  std::array<std::uint8_t, profile_save::kMcPorts> mc{};
  std::size_t ports = 0;
  std::string last_mc_type;
};

std::string ReadText(node* group, const char* name, bool* ok) {
  char text[VORI_VALUE_SIZE] = {};
  if (!Read(group, name, text)) *ok = false;
  return text;
}

/* The function's State as the tree build (or a later Protocol set) left it. */
std::string StoredState(node* function) {
  char text[VORI_VALUE_SIZE] = {};
  return Stored(function, "State", text) ? text : "";
}

/* Reads every port's MCType and every function's pending values. Return:
 * false for a missing Port or Function instance or an unreadable value. */
bool ReadPending(node* configured, Pending* out) {
  node* port = get_first_instance(configured, "Port");
  if (port == nullptr) return false;
  for (; port != nullptr; port = vori_next_instance(port), ++out->ports) {
    bool ok = true;
    out->last_mc_type = ReadText(port, "MCType", &ok);
    if (out->ports < out->mc.size()) out->mc[out->ports] = profile_save::McTypeCode(out->last_mc_type);
    node* f = get_first_instance(port, "Function");
    if (f == nullptr) return false;
    for (; f != nullptr; f = vori_next_instance(f)) {
      ConfiguredFunction c;
      c.protocol = profile_save::ProtocolCode(ReadText(f, "Protocol", &ok));
      c.number = static_cast<std::uint16_t>(std::strtoul(ReadText(f, "FunctionNumber", &ok).c_str(), nullptr, 16));
      const std::string sriov = ReadText(f, "SRIOVState", &ok);
      c.sriov = strcasecmp(sriov.c_str(), "Enabled") == 0;
      c.sriov_fixed = strcasecmp(sriov.c_str(), "N/A") == 0;
      c.disabled = StoredState(f) == "Disabled";
      out->functions.push_back(c);
    }
    if (!ok) return false;
  }
  return true;
}

/* Restores one port's flow control and saved channel settings on its
 * rebuilt channels. Return: false when the action must fail. */
bool RestorePort(node* port, int k, const Pending& pending, vori_mc_table saved) {
  if (VORI_reset_flow_control_properties(port, pending.last_mc_type.c_str()) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "do_SaveProfile:flow control of port %d not reset.\n", k);
  char number[VORI_VALUE_SIZE] = {};
  if (!Read(port, "PortNumber", number)) return false;
  node* cm = Group(port, "ChannelManagement");
  if (cm == nullptr) return false;
  int channels = 0;
  const int saved_result = VORI_save_mc_props(cm, saved, k, &channels);
  if (saved_result == VORI_STATUS_CHANNEL_NOT_FOUND) return true;
  if (saved_result != 0) return false;
  if (purge_nodes_within(cm, "Channel") != VORI_STATUS_SUCCESS) return false;
  if (VORI_get_multi_channels_info(std::atoi(number), port) != 0) return false;
  vori_port_mc configured[VORI_MC_PORTS] = {};
  for (std::size_t i = 0; i < VORI_MC_PORTS; ++i) configured[i].mc_type = pending.mc[i];
  VORI_reset_mc_props(cm, saved, k, configured, channels);
  return true;
}

bool RestorePorts(node* vg, const Pending& pending, vori_mc_table saved) {
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  if (port == nullptr) return false;
  for (int k = 0; port != nullptr; port = vori_next_instance(port), ++k)
    if (!RestorePort(port, k, pending, saved)) return false;
  return true;
}

struct SaveRoute {
  std::int32_t function;
  std::uint32_t phba_port;
  std::uint32_t domain;
  std::int32_t chip;
};

int Refuse() {
  vori_set_backend_status(VORI_STATUS_SAVE_PROFILE_FAILED);
  return 1;
}

int SaveProfile(node* context, node* vg, const SaveRoute& r, vori_mc_table saved) {
  const Buffer census(VORI_get_profile(vg, kConfigSaved, 0, 1));
  if (census == nullptr) return 1;
  const Buffer active(VORI_get_profile(vg, kConfigActive, 0, 0));
  if (active == nullptr) return 1;
  /* The tables hold 256 functions; more would not fit the request's
   * template table. */
  const auto templates =
      profile_save::Templates(profile_common::ConfigReply(census), profile_common::ConfigReply(active));
  if (!templates) return Refuse();
  node* configured = Group(context, "ConfiguredProfile");
  Pending pending;
  if (configured == nullptr || !ReadPending(configured, &pending)) return 1;
  if (pending.functions.size() > profile_save::kMaxFunctions) return Refuse();
  const std::size_t size = profile_save::RequestSize(templates->size());
  const Buffer request = Allocate(size);
  if (request == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  char id[VORI_VALUE_SIZE] = {};
  if (!Read(configured, "ProfileId", id)) return 1;
  const unsigned profile_id = static_cast<unsigned>(std::strtoul(id, nullptr, 10));
  profile_save::FillRequest({request.get(), size}, *templates, pending.functions, pending.mc, pending.ports,
                            profile_id);
  if (ioctl_set_profile_config(r.function, request.get(), static_cast<std::uint32_t>(size), r.domain, r.phba_port,
                               get_the_protocol(r.chip)) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SAVE_PROFILE_FAILED);
    profile_save::RebuildConfigured(vg, configured);
    return 1;
  }
  std::uint8_t reset[4] = {};
  if (ioctl_get_reset_needed(r.function, reset, r.domain, r.phba_port, r.chip) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_RESET_FAILED);
    return 1;
  }
  if (reset[0] != 0) vori_set_backend_status(VORI_STATUS_CONFIG_STATE_CHANGED);
  if (profile_save::RebuildConfigured(vg, configured) != 0) return 1;
  return RestorePorts(vg, pending, saved) ? 0 : 1;
}

}  // namespace

VORI_status_t do_SaveProfile(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  node* vg = context != nullptr ? context->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  if (profile_common::NoProfiles(vg)) {
    vori_set_backend_status(VORI_STATUS_CMD_NOT_SUPPORTED);
    return VORI_STATUS_FAILURE;
  }
  node* f = vori_first_function(vg);
  if (f == nullptr) return VORI_STATUS_FAILURE;
  const SaveRoute route{get_port_number(f), get_phba_port_number(f), get_domain_id(f), get_vg_instance(vg)};
  vori_mc_table saved = {};
  const int result = SaveProfile(context, vg, route, saved);
  std::memset(saved, 0, sizeof saved);
  return result == 0 ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

namespace {
[[maybe_unused]] const bool kRegistered = vori_register_action_handler("do_SaveProfile", do_SaveProfile);
}  // namespace
