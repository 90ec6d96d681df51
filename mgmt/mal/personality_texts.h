/*
 * The personalities text of a controller ("NIC/iSCSI/FCoE"), split into
 * the record's available personalities; shared with its fuzz target.
 */
#ifndef MGMT_MAL_PERSONALITY_TEXTS_H
#define MGMT_MAL_PERSONALITY_TEXTS_H

#include <string_view>

#include "mavrik/controller_settings.h"

/* The pieces of `text` between "/" into `info`'s available personalities
 * (empty pieces skipped, at most MAL_PERSONALITY_MAX, each cut to fit its
 * field and terminated) and their number into its count; "N/A" (any case)
 * is one piece. The slots after the count are left as they were. */
void MalSplitPersonalities(std::string_view text, MAL_PERSONALITY_INFO& info);

#endif
