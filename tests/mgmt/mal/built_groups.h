/*
 * Groups that a test program builds under the fake backend's controller
 * from schema tables of its own: the table helpers, the builder, and the
 * stored values a test sets behind the model's back.
 */
#ifndef TESTS_MGMT_MAL_BUILT_GROUPS_H
#define TESTS_MGMT_MAL_BUILT_GROUPS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

/* A read-only property with a stored value, served by `func` (none: the
 * model's cached handler). */
constexpr NodeSchema Value(const char* name, const char* value, property_function func = nullptr) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value, .func = func}};
}
constexpr NodeSchema Act(const char* name, const action* a) {
  return {.kind = SchemaKind::kAction, .name = name, .desc = name, .act = a};
}
constexpr NodeSchema Sub(const GroupSchema& group) {
  return {.kind = SchemaKind::kGroup, .name = group.name, .desc = group.name, .group = &group};
}

/* One more instance of the group of schema `S` under `parent` (held
 * exclusively by the caller); none when every instance is in use. */
template <const GroupSchema& S>
node* Build(node* parent) {
  static uint8_t buckets[vori_bucket_bytes(S, 16)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

inline uint32_t TagOf(const node* n) { return static_cast<uint32_t>(n->node_tag); }

/* The stored value of property `name` of `group` (held by the caller). */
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

#endif
