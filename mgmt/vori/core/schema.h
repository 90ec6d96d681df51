/*
 * The shape of the tree as data, and the one builder over it.
 *
 * A group is described by a GroupSchema: its name, description, most
 * instances (0 for a static group), refresh handler and a table of child
 * nodes (properties, actions and static sub-groups, in schema order). Every
 * `initialize_<Type>` builder that the backend calls by name is a short
 * entry point that owns its bucket array and calls vori_build_instance with
 * its group's schema:
 *
 *   node* initialize_Port(node* parent, node* context, node* action, char params[][256]) {
 *     static uint8_t bit_field[vori_bucket_bytes(kPortSchema, 16)];
 *     return vori_build_instance(kPortSchema, bit_field, parent, context, action, params);
 *   }
 *

 * The schema tables are constexpr, so the bucket array has a constant size;
 * 16 is the product of the most instances of the group's dynamic
 * ancestors (1 for a group with none).
 */
#ifndef VORI_CORE_SCHEMA_H
#define VORI_CORE_SCHEMA_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "vori/core/hm.h"

enum class SchemaKind : uint8_t { kProperty, kAction, kGroup };

struct GroupSchema;

struct PropertySchema {
  uint8_t datatype = VORI_DATATYPE_STRING;
  int32_t flag = VORI_FLAG_READONLY;
  uint32_t minval = 0;
  uint32_t maxval = 0;
  const char* list = nullptr;  /* allowed values of a list */
  const char* value = nullptr; /* default value text, or none */
  property_function func = nullptr; /* none: the generic cached handler */
  bool secret = false;              /* a CHAP secret or password */
};

struct NodeSchema {
  SchemaKind kind = SchemaKind::kProperty;
  const char* name = "";
  const char* desc = "";
  PropertySchema prop{};             /* kProperty */
  const action* act = nullptr;       /* kAction: the static descriptor */
  const GroupSchema* group = nullptr; /* kGroup: a static sub-group */
};

struct GroupSchema {
  const char* name = "";
  const char* desc = "";
  uint16_t max_instance = 0; /* 0: static group */
  uint16_t start_instance = 0;
  group_function refresh = nullptr;
  std::span<const NodeSchema> children{};
};

/* Bytes of a builder's bucket array: one bucket of max_instance bits per
 * combination of instances of the group's dynamic ancestors. */
constexpr std::size_t vori_bucket_bytes(const GroupSchema& g, std::size_t ancestor_instances) {
  return ancestor_instances * ((static_cast<std::size_t>(g.max_instance) + 7) / 8);
}

/* Builds one new instance of dynamic group `g` under `parent_node` with all
 * its children, in the bucket that the instances of the dynamic groups above
 * select from `buckets`. `context`, `action` and `params` name the action on
 * whose behalf the group is made (none for discovery). Returns the group, or
 * none when every instance number of the bucket is in use or the build
 * failed (nothing of it is then left in the tree). */
node* vori_build_instance(const GroupSchema& g, std::span<uint8_t> buckets, node* parent_node, node* context,
                          node* action, char params[][VORI_VALUE_SIZE]);

/* Builds the children of `g` under `group` (a group already in the tree).
 * 0, or 1 when an allocation or an add failed. */
VORI_status_t vori_build_children(const GroupSchema& g, node* group, hierarchy* h);

/* The new-tags list of the running action (none outside VORI_do_action). */
extern node_tag_t* vori_internal_new_tags;
extern int32_t new_tag_index;

/* The schema's hierarchy, its root and the root's static properties. */
extern hierarchy hierarchy_name_;
extern node ROOT;
extern node ROOT_VORIServiceVersion;
extern node ROOT_VORIHierarchyVersion;
extern node ROOT_VORIDebugLevel;

/* True for ROOT and its static properties, whose node records are static. */
bool vori_is_static_node(const node* n);

/* Builds ROOT with its three properties and starts the backend; 0 or 1. */
VORI_status_t init_hm_data();
/* Stops the backend before the tree is deleted. */
void exit_hm_data();

#endif
