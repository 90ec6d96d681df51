/*
 * The schema rows (schema_rows.inc) as the GroupSchema and NodeSchema
 * tables that the core's builder works on.
 *
 * The index is made once, on first use: every group by its full path with
 * its children in row order, every action descriptor with its parameters,
 * and every handler name resolved through the handler registry. Rows that
 * cannot be resolved (a handler name that is not registered or of the
 * wrong kind, a child whose parent is no group, a parameter too many) are
 * left out and reported by vori_schema_problems.
 */
#ifndef VG_VORI_BACKEND_SCHEMA_SCHEMA_INDEX_H
#define VG_VORI_BACKEND_SCHEMA_SCHEMA_INDEX_H

#include <string>
#include <string_view>
#include <vector>

#include "vori/core/schema.h"

/* The schema of the group at `path` ("ROOT/Vortigen/LinkReconfiguration",
 * without instance numbers), dynamic or static; nullptr when there is none. */
const GroupSchema* vori_schema_group(std::string_view path);

/* The action descriptor named as the schema names it
 * ("ROOT_Vortigen_LinkReconfiguration_SetLinkConfigID_action"), or nullptr. */
const action* vori_schema_action(std::string_view descriptor_name);

/* What the index could not resolve, one text per row; empty when every row
 * of the schema was taken in. */
const std::vector<std::string>& vori_schema_problems();

#endif
