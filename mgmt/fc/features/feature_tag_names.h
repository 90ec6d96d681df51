/*
 * The texts of the feature tags: the key by which the feature rules and the
 * exception table recognise a tag, and its name in the feature log.
 */
#ifndef MGMT_FC_FEATURE_TAG_NAMES_H
#define MGMT_FC_FEATURE_TAG_NAMES_H

#include <cstddef>
#include <cstdint>

namespace fc {

/* The text of every tag that has none. */
inline constexpr const char* kTagNotFound = "notfound";

/* Every tag with a text lies below this. */
inline constexpr uint32_t kTagsWithTextBelow = 453;

/* The tag's text, or "notfound" (kTagNotFound) for a tag without one. Reads
 * no state. */
const char* ConvertTagToString(uint32_t tag);


}  // namespace fc

#endif
