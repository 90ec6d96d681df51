/*
 * The handlers that the schema binds, and the registry that maps each
 * handler name to its function (handlers.inc lists them).
 */
#ifndef VG_VORI_BACKEND_SCHEMA_HANDLERS_H
#define VG_VORI_BACKEND_SCHEMA_HANDLERS_H

#include <span>
#include <string_view>

#include "vori/core/hm.h"

/* Each row declares its handler and the placeholder that answers "not
 * implemented" for it until a back-end area registers the handler. */
#define PROPERTY_HANDLER(name, state)                           \
  VORI_status_t name(node* property, char* value, int op);      \
  VORI_status_t vori_placeholder_##name(node* property, char* value, int op);
#define GROUP_HANDLER(name, state)     \
  VORI_status_t name(node* group);     \
  VORI_status_t vori_placeholder_##name(node* group);
#define ACTION_HANDLER(name, state)                                                    \
  VORI_status_t name(node* context, node* action, char params[][VORI_VALUE_SIZE]); \
  VORI_status_t vori_placeholder_##name(node* context, node* action, char params[][VORI_VALUE_SIZE]);
#include "backend/schema/handlers.inc"
#undef PROPERTY_HANDLER
#undef GROUP_HANDLER
#undef ACTION_HANDLER

enum class HandlerKind : uint8_t { kProperty, kGroup, kAction };

/* One row of the registry: exactly the pointer of its kind is set. */
struct VoriHandler {
  const char* name;
  HandlerKind kind;
  bool placeholder; /* answers "not implemented" until the backend builds it */
  property_function property;
  group_function group;
  action_function act;
};

/* A back-end area built above the schema (the iSCSI and port back ends)
 * registers the handlers of its PLACEHOLDER rows at load, before the first
 * model is built; the row then binds `f` instead of its placeholder.
 * Return: false when `name` is no row of that kind (nothing changes). */
bool vori_register_property_handler(std::string_view name, property_function f);
bool vori_register_group_handler(std::string_view name, group_function f);
bool vori_register_action_handler(std::string_view name, action_function f);

/* Every registered handler, in the order of handlers.inc. */
std::span<const VoriHandler> vori_handlers();

/* The handler registered under `name` (case counts), or nullptr. */
const VoriHandler* vori_find_handler(std::string_view name);

/* The registered name of a bound function, or nullptr for one that is not
 * registered. */
const char* vori_property_handler_name(property_function f);
const char* vori_group_handler_name(group_function f);
const char* vori_action_handler_name(action_function f);

#endif
