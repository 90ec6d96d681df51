/* The registry of the handlers that the schema binds. */
#include <algorithm>

#include "vg/vori-backend/schema/handlers.h"
#include "vori/core/backend.h"

namespace {

constexpr bool kPlaceholder_PLACEHOLDER = true;
constexpr bool kPlaceholder_BUILT = false;
constexpr bool kPlaceholder_REGISTERED = true; /* until its area registers it */

#define FN_BUILT(name) name
#define FN_PLACEHOLDER(name) name
#define FN_REGISTERED(name) vori_placeholder::name
#define PROPERTY_HANDLER(name, state) \
  {#name, HandlerKind::kProperty, kPlaceholder_##state, FN_##state(name), nullptr, nullptr},
#define GROUP_HANDLER(name, state) {#name, HandlerKind::kGroup, kPlaceholder_##state, nullptr, FN_##state(name), nullptr},
#define ACTION_HANDLER(name, state) \
  {#name, HandlerKind::kAction, kPlaceholder_##state, nullptr, nullptr, FN_##state(name)},
/* Written only by the registrations of the areas above the schema, while
 * no model is built (at load). */
VoriHandler kHandlers[] = {
#include "vg/vori-backend/schema/handlers.inc"
};
#undef PROPERTY_HANDLER
#undef GROUP_HANDLER
#undef ACTION_HANDLER
#undef FN_BUILT
#undef FN_PLACEHOLDER
#undef FN_REGISTERED

template <typename Match>
const char* NameOf(Match match) {
  const auto it = std::find_if(std::begin(kHandlers), std::end(kHandlers), match);
  return it == std::end(kHandlers) ? nullptr : it->name;
}

/* The row `name` of `kind` that an area may fill; nullptr for another. */
VoriHandler* Registrable(std::string_view name, HandlerKind kind) {
  const auto it = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                               [&](const VoriHandler& h) { return name == h.name; });
  return it == std::end(kHandlers) || it->kind != kind || !it->placeholder ? nullptr : &*it;
}

}  // namespace

bool vori_register_property_handler(std::string_view name, property_function f) {
  VoriHandler* h = f != nullptr ? Registrable(name, HandlerKind::kProperty) : nullptr;
  if (h == nullptr) return false;
  h->property = f;
  h->placeholder = false;
  return true;
}

bool vori_register_group_handler(std::string_view name, group_function f) {
  VoriHandler* h = f != nullptr ? Registrable(name, HandlerKind::kGroup) : nullptr;
  if (h == nullptr) return false;
  h->group = f;
  h->placeholder = false;
  return true;
}

std::span<const VoriHandler> vori_handlers() { return kHandlers; }

const VoriHandler* vori_find_handler(std::string_view name) {
  const auto it = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                               [&](const VoriHandler& h) { return name == h.name; });
  return it == std::end(kHandlers) ? nullptr : &*it;
}

const char* vori_property_handler_name(property_function f) {
  return f == nullptr ? nullptr : NameOf([&](const VoriHandler& h) { return h.property == f; });
}

const char* vori_group_handler_name(group_function f) {
  return f == nullptr ? nullptr : NameOf([&](const VoriHandler& h) { return h.group == f; });
}

const char* vori_action_handler_name(action_function f) {
  return f == nullptr ? nullptr : NameOf([&](const VoriHandler& h) { return h.act == f; });
}
