/* The registry of the handlers that the schema binds. */
#include <algorithm>
#include <vector>

#include "backend/schema/handlers.h"
#include "vori/core/backend.h"

namespace {

constexpr bool kPlaceholder_PLACEHOLDER = true;
constexpr bool kPlaceholder_BUILT = false;

/* A BUILT row binds its function, a PLACEHOLDER row its placeholder. */
#define FN_BUILT(name) name
#define FN_PLACEHOLDER(name) vori_placeholder_##name
#define PROPERTY_HANDLER(name, state) \
  {#name, HandlerKind::kProperty, kPlaceholder_##state, FN_##state(name), nullptr, nullptr},
#define GROUP_HANDLER(name, state) {#name, HandlerKind::kGroup, kPlaceholder_##state, nullptr, FN_##state(name), nullptr},
#define ACTION_HANDLER(name, state) {#name, HandlerKind::kAction, kPlaceholder_##state, nullptr, nullptr, FN_##state(name)},
const VoriHandler kHandlers[] = {
#include "backend/schema/handlers.inc"
};
#undef PROPERTY_HANDLER
#undef GROUP_HANDLER
#undef ACTION_HANDLER
#undef FN_BUILT
#undef FN_PLACEHOLDER

/* The rows with the registrations applied. Written only at load and before
 * the first model is built (vori_register_*_handler), read after; its size
 * never changes, so the rows' addresses stay. */
std::vector<VoriHandler>& Table() {
  static std::vector<VoriHandler> table(std::begin(kHandlers), std::end(kHandlers));
  return table;
}

VoriHandler* Row(std::string_view name, HandlerKind kind) {
  for (VoriHandler& h : Table())
    if (name == h.name && h.kind == kind) return &h;
  return nullptr;
}

template <typename Set>
bool Register(std::string_view name, HandlerKind kind, bool given, Set set) {
  VoriHandler* h = given ? Row(name, kind) : nullptr;
  if (h == nullptr) return false;
  set(*h);
  h->placeholder = false;
  return true;
}

template <typename Match>
const char* NameOf(Match match) {
  const auto it = std::find_if(Table().begin(), Table().end(), match);
  return it == Table().end() ? nullptr : it->name;
}

}  // namespace

bool vori_register_property_handler(std::string_view name, property_function f) {
  return Register(name, HandlerKind::kProperty, f != nullptr, [f](VoriHandler& h) { h.property = f; });
}

bool vori_register_group_handler(std::string_view name, group_function f) {
  return Register(name, HandlerKind::kGroup, f != nullptr, [f](VoriHandler& h) { h.group = f; });
}

bool vori_register_action_handler(std::string_view name, action_function f) {
  return Register(name, HandlerKind::kAction, f != nullptr, [f](VoriHandler& h) { h.act = f; });
}

std::span<const VoriHandler> vori_handlers() { return Table(); }

const VoriHandler* vori_find_handler(std::string_view name) {
  const auto it =
      std::find_if(Table().begin(), Table().end(), [&](const VoriHandler& h) { return name == h.name; });
  return it == Table().end() ? nullptr : &*it;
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
