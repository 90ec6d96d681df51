/* The ARI maximum function number of an adapter's ConfiguredProfile group
 * (adapter_settings.h). */
#include <strings.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/port/settings/adapter_settings.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_layouts.h"
#include "backend/port/channels/profile_save.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;

namespace {

/* The numbers a set may choose. */
constexpr unsigned long kAllowedMax[] = {7, 15};

/* The field of the ARI settings a get shows. */
enum class AriField { kIplMax, kSettable, kNextMax };

/* Where the ARI commands go: the adapter's first function, domain and
 * physical port 0, the adapter's driver. */
struct AriRoute {
  std::int32_t function;
  std::int32_t selector;
};
// Empty when the adapter has no function, so both callers fail before any command is sent. The
// selector comes from the adapter's instance, not from the function that was found.
std::optional<AriRoute> RouteOf(node* vg) {
  node* f = vori_first_function(vg);
  if (f == nullptr) return std::nullopt;
  return AriRoute{get_port_number(f), get_the_protocol(get_vg_instance(vg))};
}

/* The adapter two groups above a ConfiguredProfile group. */
node* AdapterOf(node* configured) {
  node* pm = configured != nullptr ? configured->parent : nullptr;
  return pm != nullptr ? pm->parent : nullptr;
}

// All three settings sit in one word. kNextMax leaves the switch for the last return, which also
// gives the function a value on every path out of the switch.
std::string FieldText(std::uint32_t word, AriField field) {
  switch (field) {
    // The shift binds tighter than the mask: the field is moved down first, then cut to its width.
    case AriField::kIplMax: return std::to_string(word >> kMaxPfIdShift & kMaxPfIdMask);
    case AriField::kSettable: return (word & kCariFlag) != 0 ? "Yes" : "No";
    case AriField::kNextMax: break;
  }
  return std::to_string(word & kNextMaxPfIdMask);
}

// The one path behind the three gets, which differ only in the field shown. The virtual function
// test comes before the walk up the tree, so there the refusal does not depend on finding an
// adapter.
VORI_status_t GetAri(node* property, char* value, AriField field) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* vg = AdapterOf(property->parent);
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (profile_common::NoProfiles(vg)) return AnswerText(property, value, "N/A");
  const auto route = RouteOf(vg);
  if (!route) return VORI_STATUS_FAILURE;
  std::uint8_t reply[sizeof(GetAriSettingsOut)] = {};
  const VORI_status_t rc = ioctl_get_ari_settings(route->function, reply, 0, 0, route->selector);
  // An adapter that does not know the command is an answer, not an error, so this test must stay
  // ahead of the general one, which would report status 314.
  if (rc == VORI_STATUS_INVALID_OPCODE) return AnswerText(property, value, "N/A");
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_ARI_FAILED);
    return VORI_STATUS_FAILURE;
  }
  return AnswerText(property, value, FieldText(Le32(reply), field));
}

VORI_status_t Refuse(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

// An exact match, not a range: 8 to 14 are refused like 16.
bool Allowed(unsigned long n) {
  for (const unsigned long a : kAllowedMax)
    if (a == n) return true;
  return false;
}

}  // namespace

VORI_status_t handle_IPLMaxFunctionNumber(node* property, char* value, int /*type*/) {
  return GetAri(property, value, AriField::kIplMax);
}

VORI_status_t handle_SettableMaxFunctionNumber(node* property, char* value, int /*type*/) {
  return GetAri(property, value, AriField::kSettable);
}

VORI_status_t handle_MaxFunctionNumber(node* property, char* value, int /*type*/) {
  return GetAri(property, value, AriField::kNextMax);
}

// Everything that can be checked without the adapter is checked before the set is sent: the
// generation, the stored settable text, the number and the route. A refusal up to there leaves the
// adapter unchanged.
VORI_status_t do_SetMaxFunctionNumber(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return Refuse(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  node* vg = AdapterOf(context);
  if (vg == nullptr || profile_common::NoProfiles(vg)) return VORI_STATUS_FAILURE;
  /* The text of the last get: the default "No" before any. */
  char settable[VORI_VALUE_SIZE] = {};
  if (Stored(context, "SettableMaxFunctionNumber", settable) && strcasecmp(settable, "No") == 0)
    return Refuse(VORI_STATUS_SET_ARI_NOT_SUPPORTED);
  std::uint32_t word = kAriFactoryDefault;
  if (params[0][0] != '\0') {
    char* end = nullptr;
    const unsigned long n = std::strtoul(params[0], &end, 10);
    // Three tests cover what strtoul lets through. "abc" leaves `end` at the start, "15x" leaves
    // it on the x, and "-1" wraps to a huge number that is not in the list.
    if (end == params[0] || *end != '\0' || !Allowed(n)) {
      vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid Value.");
      return VORI_STATUS_FAILURE;
    }
    word = static_cast<std::uint32_t>(n) & kNextMaxPfIdMask;
  }
  const auto route = RouteOf(vg);
  if (!route) return VORI_STATUS_FAILURE;
  std::uint8_t request[sizeof(SetAriSettingsIn)] = {};
  PutLe32(request, word);
  if (ioctl_set_ari_settings(route->function, request, 0, 0, route->selector) != VORI_STATUS_SUCCESS)
    return Refuse(VORI_STATUS_SET_ARI_FAILED);
  /* The adapter has taken the new number; a failed rebuild only fails. */
  if (profile_save::RebuildConfigured(vg, context) != 0) return VORI_STATUS_FAILURE;
  // Set only after the rebuild, so a failed rebuild does not report the reboot status although the
  // adapter already holds the new number.
  vori_set_backend_status(VORI_STATUS_ACTIVE_PROFILE_REBOOT);
  return VORI_STATUS_SUCCESS;
}

namespace {

// Nothing reads this value; its initializer is what enters the handlers at load. The calls are
// chained by &&, so one that returns false keeps those after it from running.
[[maybe_unused]] const bool kRegistered =
    vori_register_property_handler("handle_IPLMaxFunctionNumber", handle_IPLMaxFunctionNumber) &&
    vori_register_property_handler("handle_SettableMaxFunctionNumber", handle_SettableMaxFunctionNumber) &&
    vori_register_property_handler("handle_MaxFunctionNumber", handle_MaxFunctionNumber) &&
    vori_register_action_handler("do_SetMaxFunctionNumber", do_SetMaxFunctionNumber);

}  // namespace
