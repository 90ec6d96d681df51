/*
 * The builders of the schema's dynamic groups, one `initialize_<Type>` per
 * DYNAMIC row of schema_rows.inc.
 *
 * Each builds one new instance of its group under `parent_node` with every
 * property, action and static sub-group below it (nested dynamic groups
 * have builders of their own). `context`, `action` and `params` name the
 * action on whose behalf the group is made; discovery passes none. Returns
 * the new group, or none when every instance number of the parent's bucket
 * is taken or the build failed (nothing of it is then left in the tree).
 */
#ifndef VG_VORI_BACKEND_SCHEMA_BUILDERS_H
#define VG_VORI_BACKEND_SCHEMA_BUILDERS_H

#include <cstdint>
#include <span>

#include "vori/core/hm.h"

typedef node* (*vori_builder)(node* parent_node, node* context, node* action, char params[][VORI_VALUE_SIZE]);

#define DYNAMIC(path, most, buckets, bytes, builder, refresh, desc) \
  node* builder(node* parent_node, node* context, node* action, char params[][VORI_VALUE_SIZE]);
#define NODE(...)
#define PARAM(...)
#include "backend/schema/schema_rows.inc"
#undef DYNAMIC
#undef NODE
#undef PARAM

/* One dynamic group with its builder. */
struct VoriBuilderRow {
  const char* path; /* without instance numbers */
  const char* name; /* the builder's name */
  vori_builder build;
  uint16_t most;    /* most instances under one parent instance */
  uint32_t buckets; /* buckets of the builder's instance bits */
  uint32_t bucket_bytes;
};

/* Every builder, in the order of the schema rows. */
std::span<const VoriBuilderRow> vori_builders();

#endif
