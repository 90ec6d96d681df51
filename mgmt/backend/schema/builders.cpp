/*
 * The builders of the dynamic groups: each owns its array of instance
 * bits, one bucket per combination of instances of the dynamic groups
 * above it, and builds over its group's schema with vori_build_instance.
 */
#include "backend/schema/builders.h"

#include "backend/schema/schema_index.h"
#include "vori/core/schema.h"

#define DYNAMIC(path, most, buckets, bytes, builder, refresh, desc)                                      \
  node* builder(node* parent_node, node* context, node* action, char params[][VORI_VALUE_SIZE]) {        \
    static uint8_t bit_field[static_cast<std::size_t>(buckets) * (bytes)];                               \
    static const GroupSchema* const schema = vori_schema_group(path);                                   \
    if (schema == nullptr) return nullptr;                                                               \
    return vori_build_instance(*schema, bit_field, parent_node, context, action, params);               \
  }
#define NODE(...)
#define PARAM(...)
#include "backend/schema/schema_rows.inc"
#undef DYNAMIC

namespace {

#define DYNAMIC(path, most, buckets, bytes, builder, refresh, desc) {path, #builder, builder, most, buckets, bytes},
const VoriBuilderRow kBuilders[] = {
#include "backend/schema/schema_rows.inc"
};
#undef DYNAMIC
#undef NODE
#undef PARAM

}  // namespace

std::span<const VoriBuilderRow> vori_builders() { return kBuilders; }
