/*
 * The handlers that the schema binds, and the registry that maps each
 * handler name to its function (handlers.inc lists them).
 */
#ifndef VG_VORI_BACKEND_SCHEMA_HANDLERS_H
#define VG_VORI_BACKEND_SCHEMA_HANDLERS_H

#include <span>
#include <string_view>

#include "vori/core/hm.h"

#define PROPERTY_HANDLER(name, state) VORI_status_t name(node* property, char* value, int op);
#define GROUP_HANDLER(name, state) VORI_status_t name(node* group);
#define ACTION_HANDLER(name, state) VORI_status_t name(node* context, node* action, char params[][VORI_VALUE_SIZE]);
#include "vg/vori-backend/schema/handlers.inc"
#undef PROPERTY_HANDLER
#undef GROUP_HANDLER
#undef ACTION_HANDLER

/* The stand-ins of the REGISTERED rows, which answer "not implemented"
 * until their area registers the function of the row's name. */
namespace vori_placeholder {
#define DECLARE_REGISTERED_PROPERTY(name) VORI_status_t name(node* property, char* value, int op);
#define DECLARE_REGISTERED_GROUP(name) VORI_status_t name(node* group);
#define DECLARE_REGISTERED_ACTION(name) \
  VORI_status_t name(node* context, node* action, char params[][VORI_VALUE_SIZE]);
#define DECLARE_BUILT_PROPERTY(name)
#define DECLARE_BUILT_GROUP(name)
#define DECLARE_BUILT_ACTION(name)
#define DECLARE_PLACEHOLDER_PROPERTY(name)
#define DECLARE_PLACEHOLDER_GROUP(name)
#define DECLARE_PLACEHOLDER_ACTION(name)
#define PROPERTY_HANDLER(name, state) DECLARE_##state##_PROPERTY(name)
#define GROUP_HANDLER(name, state) DECLARE_##state##_GROUP(name)
#define ACTION_HANDLER(name, state) DECLARE_##state##_ACTION(name)
#include "vg/vori-backend/schema/handlers.inc"
#undef PROPERTY_HANDLER
#undef GROUP_HANDLER
#undef ACTION_HANDLER
}  // namespace vori_placeholder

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

/* Every registered handler, in the order of handlers.inc. */
std::span<const VoriHandler> vori_handlers();

/* The handler registered under `name` (case counts), or nullptr. */
const VoriHandler* vori_find_handler(std::string_view name);

/* An area above the schema puts its handler `f` in the place of the row
 * `name`, a REGISTERED row of handlers.inc that still answers "not
 * implemented". Done at load, before any model is built: the schema binds
 * the handlers when it is first used.
 * Return: true; false for a null `f`, a name of no such row, a row of
 *   another kind, or one already filled. */
bool vori_register_property_handler(std::string_view name, property_function f);
bool vori_register_group_handler(std::string_view name, group_function f);

/* The registered name of a bound function, or nullptr for one that is not
 * registered. */
const char* vori_property_handler_name(property_function f);
const char* vori_group_handler_name(group_function f);
const char* vori_action_handler_name(action_function f);

#endif
