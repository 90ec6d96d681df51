/*
 * Schema rows of the groups that the model access layer's tests build
 * under the fake backend's first controller: stored values, properties
 * whose reads fail, actions and static sub-groups, and the build of one
 * instance of a dynamic group.
 */
#ifndef TESTS_MGMT_MAL_TEST_GROUPS_H
#define TESTS_MGMT_MAL_TEST_GROUPS_H

#include <cstdint>

#include "vori/core/hm.h"
#include "vori/core/schema.h"

namespace test_groups {

inline VORI_status_t Unreadable(node*, char*, int) { return VORI_STATUS_FAILURE; }

constexpr NodeSchema Value(const char* name, const char* value) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value}};
}
constexpr NodeSchema Broken(const char* name) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .func = Unreadable}};
}
constexpr NodeSchema Act(const char* name, const action* a) {
  return {.kind = SchemaKind::kAction, .name = name, .desc = name, .act = a};
}
constexpr NodeSchema Sub(const GroupSchema& group) {
  return {.kind = SchemaKind::kGroup, .name = group.name, .desc = group.name, .group = &group};
}

/* One new instance of `S` under `parent` (the tree's writer lock held). */
template <const GroupSchema& S>
node* Build(node* parent) {
  static uint8_t buckets[vori_bucket_bytes(S, 16)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

inline uint32_t TagOf(const node* n) { return static_cast<uint32_t>(n->node_tag); }

}  // namespace test_groups

#endif
