/*
 * Wire layout of the board description (BRFC_MGMT_INITBRDS, 81 bytes, one
 * driver instance):
 *   0 u32 pciIds (vendor id bits 0-15, device id bits 16-31)  4 u32 pciBus
 *   8 u32 pciSlot  12 u16 brfcInstance  14 u16 not read  16 u32 boardFlags
 *   20 i32 boardStatus  24 bytes[16]  40 bytes[32]  72 bytes[8], passed
 *   through  80 u8 pciFunction
 */
#ifndef VRK_SETUP_LAYOUT_H
#define VRK_SETUP_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk::board_description {

inline constexpr LeField<std::uint32_t> kPciIds{0};
inline constexpr LeField<std::uint32_t> kPciBus{4};
inline constexpr LeField<std::uint32_t> kPciSlot{8};
inline constexpr LeField<std::uint16_t> kInstance{12};
inline constexpr LeField<std::uint32_t> kFlags{16};
inline constexpr LeField<std::int32_t> kStatus{20};
inline constexpr ByteField<16> kPassThrough16{24};
inline constexpr ByteField<32> kPassThrough32{40};
inline constexpr ByteField<8> kPassThrough8{72};
inline constexpr LeField<std::uint8_t> kFunction{80};
inline constexpr std::size_t kBytes = 81;
static_assert(kFunction.end() == kBytes);

/* The device id is the upper half of pciIds. */
inline constexpr unsigned kDeviceIdShift = 16;

}  // namespace vrk::board_description

#endif
