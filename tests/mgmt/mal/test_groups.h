/*
 * Schema rows of the groups that the model access layer's tests build
 * under the fake backend's first controller: stored values, properties
 * whose reads fail, actions and static sub-groups, and the build of one
 * instance of a dynamic group.
 */
#ifndef TESTS_MGMT_MAL_TEST_GROUPS_H
#define TESTS_MGMT_MAL_TEST_GROUPS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "vori/core/hm.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace test_groups {

inline VORI_status_t Unreadable(node*, char*, int) { return VORI_STATUS_FAILURE; }

/* A read-only property with a stored value, served by `func` (none: the
 * model's cached handler). */
constexpr NodeSchema Value(const char* name, const char* value, property_function func = nullptr) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value, .func = func}};
}
constexpr NodeSchema Broken(const char* name) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .func = Unreadable}};
}
/* A property answered by `func`. */
constexpr NodeSchema Handled(const char* name, property_function func, const char* value = nullptr,
                             int32_t flag = VORI_FLAG_READONLY) {
  return {.kind = SchemaKind::kProperty,
          .name = name,
          .desc = name,
          .prop = {.flag = flag, .maxval = 255, .value = value, .func = func}};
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

/* Stores `value` in the property `name` of `group` without its handler
 * (the caller holds the tree writer). */
inline void SetStored(node* group, const char* name, const char* value) {
  node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
  ASSERT_NE(p, nullptr) << name;
  std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
}

/* As SetStored, holding the tree itself. */
inline void SetStoredLocked(node* group, const char* name, const char* value) {
  VoriTreeWriter hold;
  SetStored(group, name, value);
}

}  // namespace test_groups

#endif
