/* Parts of the FCP priority functions shared with their tests (not
 * exported). */
#ifndef VRK_FCP_PRIORITY_INTERNAL_H
#define VRK_FCP_PRIORITY_INTERNAL_H

#include <cstdint>
#include <span>

#include "vrk/fcp_priority.h"

namespace vrk {

/* Orders the list's count entries from the most to the least specific
 * (vrk/fcp_priority.h). Returns VRK_SUCCESS, or VRK_ERR_FAILED when memory
 * runs out (the list is then unchanged). */
int order_fcp_priority_list(VRK_FCP_PRIORITY_LIST* list);

/* The driver's list (`reply`, 35932 bytes) into `list`, whose count is the
 * capacity: at most the capacity and 998 entries; count becomes the
 * driver's. Returns VRK_SUCCESS, or VRK_ERR_TOO_SMALL when the capacity was
 * below the driver's count. */
int DecodeFcpPriorityList(std::span<const std::uint8_t, 35932> reply, VRK_FCP_PRIORITY_LIST* list);

}  // namespace vrk

#endif
