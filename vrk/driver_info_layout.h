/*
 * Wire layout of the driver-information reply (BRFC_MGMT_GET_BRFCVRK_INFO,
 * 120 bytes; the library reads only these fields):
 *   0 driver bytes[16], copied  64 driver bytes[8], copied  96 u32 SLI mode
 *   104 u32 feature list  108 u32 a further feature word  112 u32 adapter
 *   type (the PCI device id)
 * Header word 2 carries the reply's size.
 */
#ifndef VRK_DRIVER_INFO_LAYOUT_H
#define VRK_DRIVER_INFO_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

namespace driver_info_reply {
inline constexpr ByteField<16> kDriverBytes{0};
inline constexpr ByteField<8> kDriverBytes2{64};
inline constexpr LeField<std::uint32_t> kSliMode{96};
inline constexpr LeField<std::uint32_t> kFeatureList{104};
inline constexpr LeField<std::uint32_t> kFeatureList2{108};
inline constexpr LeField<std::uint32_t> kAdapterType{112};
inline constexpr ByteField<4> kUnread{116};
inline constexpr std::size_t kBytes = 120;
static_assert(kUnread.end() == kBytes);
}  // namespace driver_info_reply

/* SLI modes from this one up are SLI-4 adapters. */
inline constexpr std::uint32_t kSli4 = 4;

}  // namespace vrk

#endif
