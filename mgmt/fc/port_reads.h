/*
 * Steps the port list builders share: a feature tag that counts only when
 * the query answers 1, and the read of port 0's HBA API attributes with
 * one refresh on stale data.
 */
#ifndef MGMT_FC_PORT_READS_H
#define MGMT_FC_PORT_READS_H

#include <cstdint>

#include "fc/board_map.h"
#include "mavrik/types.h"

/* Feature tags of the port classification not named in mavrik/features.h. */
inline constexpr uint32_t kTagConvergedIscsi = 401;
inline constexpr uint32_t kTag10GBaseT = 426;  // FEATURE_TAG_MW_10GBASET

/* True when the feature query answers 0 with the answer 1. */
bool FeatureAnswersYes(HBA_NAME name, uint32_t tag);

/* Where a port read ended, numbering the lock-release messages. */
enum class PortReadEnd : uint32_t {
  kRetryFailed = 1,   // the retry after stale data failed otherwise
  kZeroPortName = 2,  // the retry answered stale data with an all-zero name
  kFailed = 3,        // the first answer failed otherwise
  kRead = 4,          // the attributes are usable
};

/* HBA_GetAdapterPortAttributes(handle, 0); on stale data a refresh and one
 * more call, whose stale answer is taken when the port name is not all
 * zero bytes. HBA_STATUS_OK when usable, else the status to return. */
HBA_STATUS ReadPortZeroAttributes(HBA_HANDLE handle, HBA_PORTATTRIBUTES* attributes, PortReadEnd* end);

#endif
