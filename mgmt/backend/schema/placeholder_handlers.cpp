/*
 * Bodies for the handlers that the backend does not have yet: each answers
 * honestly that it is not implemented, with VORI_STATUS_NOT_IMPLIMENTED
 * and a text naming the handler as the last status. A property read gets
 * the empty text, never a stored default that would pass for the
 * adapter's value.
 * Each is named vori_placeholder_<handler>; the iSCSI and port back ends
 * (backend/iscsi, backend/port) register the real handlers
 * over them (vori_register_property_handler and its kin).
 */
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"

namespace {

VORI_status_t NotImplemented(const char* name) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: not implemented\n", name);
  vori_set_last_statusf(VORI_STATUS_NOT_IMPLIMENTED, "%s is not implemented.", name);
  return VORI_STATUS_NOT_IMPLIMENTED;
}

}  // namespace

#define PROPERTY_BODY_BUILT(name)
#define GROUP_BODY_BUILT(name)
#define ACTION_BODY_BUILT(name)
#define PROPERTY_BODY_PLACEHOLDER(name)                 \
  VORI_status_t vori_placeholder_##name(node*, char* value, int) {         \
    if (value != nullptr) value[0] = '\0';              \
    return NotImplemented(#name);                       \
  }
#define GROUP_BODY_PLACEHOLDER(name) \
  VORI_status_t vori_placeholder_##name(node*) { return NotImplemented(#name); }
#define ACTION_BODY_PLACEHOLDER(name) \
  VORI_status_t vori_placeholder_##name(node*, node*, char[][VORI_VALUE_SIZE]) { return NotImplemented(#name); }

#define PROPERTY_HANDLER(name, state) PROPERTY_BODY_##state(name)
#define GROUP_HANDLER(name, state) GROUP_BODY_##state(name)
#define ACTION_HANDLER(name, state) ACTION_BODY_##state(name)
#include "backend/schema/handlers.inc"
