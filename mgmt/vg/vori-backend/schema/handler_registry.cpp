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
  /* The row is one of kHandlers, which is not const. */
  auto* h = const_cast<VoriHandler*>(vori_find_handler(name));
  return h == nullptr || h->kind != kind || !h->placeholder ? nullptr : h;
}

/* Fills the row `name` of `kind` with `f` through the row's member `slot`. */
template <class Fn>
bool Fill(std::string_view name, HandlerKind kind, Fn f, Fn VoriHandler::*slot) {
  VoriHandler* h = f != nullptr ? Registrable(name, kind) : nullptr;
  if (h == nullptr) return false;
  h->*slot = f;
  h->placeholder = false;
  return true;
}

}  // namespace

bool vori_register_property_handler(std::string_view name, property_function f) {
  return Fill(name, HandlerKind::kProperty, f, &VoriHandler::property);
}

bool vori_register_group_handler(std::string_view name, group_function f) {
  return Fill(name, HandlerKind::kGroup, f, &VoriHandler::group);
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
