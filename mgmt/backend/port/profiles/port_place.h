/* Where a port group's property sits: the group, its adapter, the command
 * address of its port and the adapter's generation. */
#ifndef VG_VORI_BACKEND_PORT_PORT_PLACE_H
#define VG_VORI_BACKEND_PORT_PORT_PLACE_H

#include <cstdint>

#include "backend/command/node_context.h"
#include "vori/core/hm.h"

namespace port_place {

struct PortPlace {
  node* group = nullptr;
  node* vg = nullptr;
  std::int32_t function = -1;
  std::uint32_t domain = 0;
  std::uint32_t port = 0;
  std::int32_t selector = 0;
  std::int32_t generation = VORI_VG_TYPE_FAILED;
  bool ok() const { return group != nullptr && vg != nullptr; }
};

/* The group `levels` above `n`, or nullptr. */
inline node* Up(node* n, int levels) {
  for (int i = 0; i < levels && n != nullptr; ++i) n = n->parent;
  return n;
}

/* The place of port group `group`. */
inline PortPlace OfGroup(node* group) {
  PortPlace p;
  p.group = group;
  p.vg = group != nullptr ? group->parent : nullptr;
  if (!p.ok()) return p;
  p.function = get_port_number(group);
  p.domain = get_domain_id(group);
  p.port = get_phba_port_number(group);
  p.selector = get_port_bitmap(get_vg_instance(p.vg), static_cast<std::int32_t>(p.port));
  p.generation = get_vg_type(p.vg);
  return p;
}

/* The place of a property of a port group. */
inline PortPlace Of(node* property) { return OfGroup(property != nullptr ? property->parent : nullptr); }

}  // namespace port_place

#endif
