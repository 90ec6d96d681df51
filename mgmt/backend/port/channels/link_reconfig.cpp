/* Link reconfiguration, factory defaults and profile selection
 * (link_reconfig.h). */
#include "backend/port/channels/link_reconfig.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_layouts.h"
#include "backend/port/channels/profile_save.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"

using namespace vori_props;
using namespace profile_layout;
using profile_common::NoProfiles;

namespace {

constexpr std::uint32_t kFdFlag = 1u << 31;
constexpr std::uint32_t kNextIdMask = 0xFF;

std::string IdText(std::uint8_t id) { return id == 0 ? "N/A" : std::to_string(id); }

VORI_status_t Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

/* Where an action's command goes: the adapter's first function, with the
 * action node's domain and physical port. */
struct ActionRoute {
  std::int32_t function;
  std::uint32_t domain;
  std::uint32_t phba_port;
  std::int32_t chip;
};

std::optional<ActionRoute> RouteOf(node* vg, node* action) {
  node* f = vori_first_function(vg);
  if (f == nullptr) return std::nullopt;
  return ActionRoute{get_port_number(f), get_domain_id(action), get_phba_port_number(action), get_vg_instance(vg)};
}

/* The rebuild every action ends with. */
VORI_status_t Rebuild(node* vg, node* pm) {
  return profile_save::RebuildConfigured(vg, Group(pm, "ConfiguredProfile")) == 0 ? VORI_STATUS_SUCCESS
                                                                                   : VORI_STATUS_FAILURE;
}

void FillLinkConfigs(node* group, const std::uint8_t* reply, bool* refused) {
  const std::uint32_t count =
      Le32(reply + offsetof(GetReconfigLinkInfoOut, link_config_descriptor_count));
  for (std::uint32_t i = 0; i < count && i < kLinkConfigEntries; ++i) {
    const std::uint8_t* e = reply + offsetof(GetReconfigLinkInfoOut, entries) + i * sizeof(LinkConfigDesc);
    node* lc = initialize_LinkConfig(group, nullptr, nullptr, nullptr);
    if (lc == nullptr) {
      *refused = true;
      return;
    }
    Write(lc, "LinkConfigID", std::to_string(e[kLinkConfigIdAt]));
    /* The description may fill its field without a NUL. */
    Write(lc, "LinkConfigDescription", FieldText(e + offsetof(LinkConfigDesc, link_config_desc_string), kLinkConfigTextSize));
  }
}

/* The link actions: a set with `word` then the rebuild. */
VORI_status_t SetLink(node* context, node* action, std::uint32_t word) {
  if (InVirtualFunction()) return Fail(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  node* vg = context != nullptr && action != nullptr ? context->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  if (NoProfiles(vg)) return Fail(VORI_STATUS_SET_FACTORY_LINK_CFG_NOT_SUPPORTED);
  const auto r = RouteOf(vg, action);
  if (!r) return VORI_STATUS_FAILURE;
  std::uint8_t request[sizeof(SetReconfigLinkIdIn)] = {};
  PutLe32(request, word);
  if (ioctl_set_link_reconfig(r->function, request, r->domain, r->phba_port, r->chip) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_SET_LINK_RECONFIG);
  return Rebuild(vg, Group(vg, "ProfileManagement"));
}

/* The profile actions: an active profile set with `word` then the rebuild. */
VORI_status_t SetActive(node* context, node* vg, node* action, std::uint32_t word) {
  const auto r = RouteOf(vg, action);
  if (!r || Group(context, "ConfiguredProfile") == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t request[sizeof(SetActiveProfileIn)] = {};
  PutLe32(request, word);
  if (ioctl_set_active_profile(r->function, request, r->domain, r->phba_port, r->chip) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_SET_ACTIVE_PROFILE);
  return Rebuild(vg, context);
}

}  // namespace

int VORI_get_link_reconfig_details(node* vg, std::uint8_t flag) {
  node* group = Group(vg, "LinkReconfiguration");
  if (group == nullptr) return 1;
  if (NoProfiles(vg)) {
    Write(group, "ActiveLinkConfigID", "N/A");
    return 1;
  }
  node* f = vori_first_function(vg);
  if (f == nullptr) return 1;
  const Buffer reply = Allocate(kLinkReconfigReplySize);
  if (reply == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return 1;
  }
  if (ioctl_get_link_reconfig(get_port_number(f), reply.get(), kLinkReconfigReplySize, get_domain_id(f),
                              get_phba_port_number(f), get_vg_instance(vg)) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_LINK_RECONFIG_FAILED);
    return 1;
  }
  Write(group, "ActiveLinkConfigID", IdText(reply[offsetof(GetReconfigLinkInfoOut, active_link_config_id)]));
  Write(group, "ConfiguredLinkConfigID", IdText(reply[offsetof(GetReconfigLinkInfoOut, next_link_config_id)]));
  if (flag == 1) return 0;
  bool refused = false;
  FillLinkConfigs(group, reply.get(), &refused);
  return refused ? 1 : 0;
}

VORI_status_t handle_ConfiguredLinkConfigID(node* property, char* value, int /*type*/) {
  node* group = property != nullptr ? property->parent : nullptr;
  node* vg = group != nullptr ? group->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  if (NoProfiles(vg)) return AnswerText(property, value, "N/A");
  if (VORI_get_link_reconfig_details(vg, 1) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t do_SetLinkConfigFactoryDefaults(node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  return SetLink(context, action, kFdFlag);
}

VORI_status_t do_SetLinkConfigID(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return VORI_STATUS_FAILURE;
  return SetLink(context, action, std::strtoul(params[0], nullptr, 10) & kNextIdMask);
}

VORI_status_t do_SetFactoryDefaults(node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  node* vg = context != nullptr ? context->parent : nullptr;
  if (vg == nullptr || action == nullptr || NoProfiles(vg)) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return Fail(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  if (vori_first_function(vg) == nullptr) return VORI_STATUS_FAILURE;
  if (get_vg_type(vg) != VORI_VG_TYPE_WRENFOLD) return Fail(VORI_STATUS_SET_FACT_PRO_CFG_NOT_SUPPORTED);
  return SetActive(context, vg, action, kFactoryDefault);
}

VORI_status_t do_SetProfileId(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  node* vg = context != nullptr ? context->parent : nullptr;
  if (vg == nullptr || action == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  if (get_vg_type(vg) == VORI_VG_TYPE_FAILED || NoProfiles(vg)) return VORI_STATUS_FAILURE;
  /* The field is 8 bits wide: a larger id would select another profile. */
  char* end = nullptr;
  const unsigned long id = std::strtoul(params[0], &end, 10);
  if (end == params[0] || id > kProfileIdMask) return Fail(VORI_STATUS_INVALID_VALUE);
  if (SetActive(context, vg, action, static_cast<std::uint32_t>(id)) != VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  vori_set_backend_status(VORI_STATUS_ACTIVE_PROFILE_REBOOT);
  return VORI_STATUS_SUCCESS;
}

namespace {

void LinkReconfigurationStep(node* vg) { VORI_get_link_reconfig_details(vg, 0); }

[[maybe_unused]] const bool kRegistered =
    (vori_register_adapter_step(VoriAdapterStep::kLinkReconfiguration, LinkReconfigurationStep), true) &&
    vori_register_property_handler("handle_ConfiguredLinkConfigID", handle_ConfiguredLinkConfigID) &&
    vori_register_action_handler("do_SetLinkConfigFactoryDefaults", do_SetLinkConfigFactoryDefaults) &&
    vori_register_action_handler("do_SetLinkConfigID", do_SetLinkConfigID) &&
    vori_register_action_handler("do_SetFactoryDefaults", do_SetFactoryDefaults) &&
    vori_register_action_handler("do_SetProfileId", do_SetProfileId);

}  // namespace
