/* The registry of the handlers that the schema binds. */
#include <algorithm>

#include "vg/vori-backend/schema/handlers.h"
#include "vori/core/backend.h"

namespace {

constexpr bool kPlaceholder_PLACEHOLDER = true;
constexpr bool kPlaceholder_BUILT = false;

#define PROPERTY_HANDLER(name, state) {#name, HandlerKind::kProperty, kPlaceholder_##state, name, nullptr, nullptr},
#define GROUP_HANDLER(name, state) {#name, HandlerKind::kGroup, kPlaceholder_##state, nullptr, name, nullptr},
#define ACTION_HANDLER(name, state) {#name, HandlerKind::kAction, kPlaceholder_##state, nullptr, nullptr, name},
const VoriHandler kHandlers[] = {
#include "vg/vori-backend/schema/handlers.inc"
};
#undef PROPERTY_HANDLER
#undef GROUP_HANDLER
#undef ACTION_HANDLER

template <typename Match>
const char* NameOf(Match match) {
  const auto it = std::find_if(std::begin(kHandlers), std::end(kHandlers), match);
  return it == std::end(kHandlers) ? nullptr : it->name;
}

}  // namespace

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
