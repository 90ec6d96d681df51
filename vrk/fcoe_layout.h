/*
 * Wire layout of the driver's discovered-FCF record (BRFC_MGMT_HBA_GET_FCF_LIST,
 * 556 bytes, one record per call):
 *   0 u32 not read  4 u32 keep-alive period  8 u32 priority  12 MAC[6]
 *   18 u8 availability (1 available)  19 not read  20 fabric name[8]
 *   28 FC-MAP[3]  31 u8 valid (nonzero: a valid FCF)  32 4 bytes not read
 *   36 descriptor data[512], passed on  548 switch name[8]
 * Header word 1 the index to read (0xFFFF the first); on return word 4 the
 * index of the next record (0xFFFF none) and word 5 the active FCFs.
 */
#ifndef VRK_FCOE_LAYOUT_H
#define VRK_FCOE_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk::fcf_record {

inline constexpr LeField<std::uint32_t> kUnread0{0};
inline constexpr LeField<std::uint32_t> kKeepAlivePeriod{4};
inline constexpr LeField<std::uint32_t> kPriority{8};
inline constexpr ByteField<6> kMac{12};
inline constexpr LeField<std::uint8_t> kAvailability{18};
inline constexpr LeField<std::uint8_t> kUnread19{19};
inline constexpr ByteField<8> kFabricName{20};
inline constexpr ByteField<3> kFcMap{28};
inline constexpr LeField<std::uint8_t> kValid{31};
inline constexpr ByteField<4> kUnread32{32};
inline constexpr ByteField<512> kDescriptorData{36};
inline constexpr ByteField<8> kSwitchName{548};
inline constexpr std::size_t kBytes = 556;
static_assert(kSwitchName.end() == kBytes);

inline constexpr std::uint8_t kAvailable = 1;

inline constexpr unsigned kWordIndex = 1;
inline constexpr unsigned kWordNextIndex = 4;
inline constexpr unsigned kWordActive = 5;
/* The index of the first record, and the next index after the last. */
inline constexpr std::uint32_t kFirstOrNone = 0xFFFF;
/* Records a walk reads at most. */
inline constexpr std::uint32_t kMaxRecords = 0xFFFF;

}  // namespace vrk::fcf_record

#endif
