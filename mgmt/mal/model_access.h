/*
 * The model access layer: the management library's reads of the property
 * model, each under the one model access lock. Here in its least form (the
 * two reads the feature predicates make); the model access layer replaces
 * this file with its full set of calls.
 */
#ifndef MGMT_MAL_MODEL_ACCESS_H
#define MGMT_MAL_MODEL_ACCESS_H

#include <cstdint>

/* The tag of the child `name` of group `parentTag` of node kind `kind` (0
 * any, 1 group, 2 property, 3 action) into `tag`: 0, or 114 for any
 * failure. Under the model access lock. */
uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind);

/* The value text of a property into `value` (at most `size` bytes): 0, 64
 * when the model answers busy, 114 for any other failure. Under the model
 * access lock. */
uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size);

#endif
