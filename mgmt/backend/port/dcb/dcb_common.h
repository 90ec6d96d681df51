/* What the DCBX and LLDP handlers share: the command address of a group
 * below its adapter and the refusal inside a virtual function. */
#ifndef VG_VORI_BACKEND_PORT_DCB_COMMON_H
#define VG_VORI_BACKEND_PORT_DCB_COMMON_H

#include <strings.h>

#include <cstdio>

#include "backend/command/node_context.h"
#include "backend/port/profiles/port_place.h"
#include "vori/core/hm.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace dcb_common {

/* The command address of a group of a port. */
struct DcbPlace {
  node* group = nullptr;
  node* vg = nullptr;
  int function = -1;
  unsigned domain = 0;
  unsigned port = 0;
  int chip = 0; /* the adapter instance */
};

/* The place of `group`, `levels` below its adapter; false when a link up
 * to the adapter is missing. */
inline bool PlaceOf(node* group, int levels, DcbPlace* p) {
  node* vg = port_place::Up(group, levels);
  if (vg == nullptr) return false;
  p->group = group;
  p->vg = vg;
  p->function = get_port_number(group);
  p->domain = get_domain_id(group);
  p->port = get_phba_port_number(group);
  p->chip = get_vg_instance(group);
  return true;
}

/* "N/A" into the caller's buffer (the cached value stays), status 256
 * (VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM). Return: 1. */
inline VORI_status_t RefuseInVf(char* value) {
  std::snprintf(value, VORI_VALUE_SIZE, "%s", "N/A");
  vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  return VORI_STATUS_FAILURE;
}

inline bool Is(const node* n, const char* name) { return n != nullptr && strcasecmp(n->node_name, name) == 0; }

}  // namespace dcb_common

#endif
