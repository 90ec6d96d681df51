/*
 * The driver's priority-tagging callbacks, registered apart from the main
 * signature (priority_tagging.cpp): ids, names and parameters, each buffer
 * sized for the largest count a byte holds.
 *
 *   BRFC_MGMT_GET_QFPA_LIST    header, QFPA list request (in/out, 1534)
 *   BRFC_MGMT_GET_VMID_MAP     header, VM-ID request (in/out, 75488)
 *   BRFC_MGMT_UPDATE_VMID_MAP  header, VM-ID request (in, 75488)
 *
 * Header word 2 holds the request bytes sent (the count byte's entries).
 * The driver's status (word 11) is the operation's own result: 0, or one of
 * the statuses of vrk/priority_tagging.h that it names (kDriverTag*).
 */
#ifndef VRK_PRIORITY_TAGGING_LAYOUT_H
#define VRK_PRIORITY_TAGGING_LAYOUT_H

#include <cstdint>

#include "vrk/priority_tagging.h"

namespace vrk::priority_tagging {

inline constexpr std::uint64_t BRFC_MGMT_GET_QFPA_LIST = 177;
inline constexpr std::uint64_t BRFC_MGMT_GET_VMID_MAP = 178;
inline constexpr std::uint64_t BRFC_MGMT_UPDATE_VMID_MAP = 179;
inline constexpr std::uint32_t kTaggingCallbackCount = 3;

inline constexpr std::uint32_t kQfpaBytes = VRK_QFPA_REQUEST_BYTES(VRK_TAGGING_MAX_ENTRIES);
inline constexpr std::uint32_t kVmidBytes = VRK_VMID_REQUEST_BYTES(VRK_TAGGING_MAX_ENTRIES);
static_assert(kQfpaBytes == 1534 && kVmidBytes == 75488);

/* Driver statuses of these callbacks. */
enum DriverTagStatus : std::uint32_t {
  kDriverTagNotSupported = 2,
  kDriverTagBadBoard = 3,
  kDriverTagVersion = 4,
  kDriverTagTooSmall = 7,
  kDriverTagNoFabricList = 8,
  kDriverTagNotReady = 9,
  kDriverTagDisabled = 10,
  kDriverTagUpdateRefused = 11,
};

}  // namespace vrk::priority_tagging

#endif
