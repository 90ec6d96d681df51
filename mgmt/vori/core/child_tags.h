/*
 * The children of a group with the capacity of the caller's list beside
 * it, for the library's own callers: VORI_get_child_tags (vori/vori_api.h)
 * needs a list with room for every child, which a caller cannot know
 * before it asks.
 */
#ifndef MGMT_VORI_CORE_CHILD_TAGS_H
#define MGMT_VORI_CORE_CHILD_TAGS_H

#include <cstdint>

#include "vori/vori_api.h"

/* As VORI_get_child_tags, writing at most `capacity` tags: the first
 * `capacity` children selected by `type`, in their order; *count the
 * number written.
 * Return: VORI_STATUS_SUCCESS (0) listed; VORI_STATUS_FAILURE (1) the tag
 * names no group, or a null list or count. */
extern "C" VORI_status_t vori_get_child_tags_bounded(node_tag_t tag, node_tag_t* ctags, uint32_t capacity,
                                                     uint32_t* count, int32_t type);

#endif
