/*
 * What the targets that read the converged back end's properties share:
 * the adapter groups of the started model, a child group, a read of one
 * property that must give a text, a check that a whole group holds texts,
 * and a firmware handler that answers the input's bytes.
 */
#ifndef FUZZ_SUPPORT_MODEL_READS_H
#define FUZZ_SUPPORT_MODEL_READS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cna_sim.h"
#include "fuzz_support.h"
#include "backend/command/node_context.h"
#include "vori/core/hm.h"

namespace fuzz_support {

/* Adapter group `instance` of the started model, or nullptr. */
inline node* AdapterGroup(int instance) {
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  for (int i = 0; vg != nullptr && i < instance; ++i) vg = vori_next_instance(vg);
  return vg;
}

inline node* ChildGroup(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

/* Reads property `name` of `group` (none: nothing); the answer must be a
 * NUL-terminated text. */
inline void ReadText(node* group, const char* name) {
  if (group == nullptr) return;
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(group, name, value);
  if (strnlen(value, sizeof value) == sizeof value) Fail("property is no text");
}

/* Every property of `group` and of the groups below it (none: nothing)
 * must hold a NUL-terminated text. */
inline void CheckTexts(node* group) {
  if (group == nullptr) return;
  for (node* c = group->u.grp->next_child; c != nullptr && c != group; c = c->next_sibling) {
    if (c->node_type == VORI_NODE_PROPERTY && strnlen(c->u.prop->val, VORI_VALUE_SIZE) == VORI_VALUE_SIZE)
      Fail("%s is no text", c->node_name);
    if (c->node_type == VORI_NODE_GROUP) CheckTexts(c);
  }
}

/* Answers `cmd` with `reply` over a zeroed payload (cut at the payload). */
inline void AnswerWith(sim::cna::Command& cmd, const std::vector<std::uint8_t>& reply) {
  auto payload = cmd.Payload();
  std::fill(payload.begin(), payload.end(), std::uint8_t{0});
  std::copy_n(reply.begin(), std::min(payload.size(), reply.size()), payload.begin());
  cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
}

}  // namespace fuzz_support

#endif
