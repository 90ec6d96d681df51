/*
 * Wire layouts of the port information queries. The VPD, link and I/O
 * replies are copied as they stand into their records (vrk/port_info.h);
 * the node table is read entry by entry:
 *   node entry (28 bytes): 0 u16 type  2 u16 flags  4 u32 address
 *   8 u32 port name high  12 u32 port name low  16 u32 node name high
 *   20 u32 node name low  24 u32 target id
 * BRFC_MGMT_GET_VPD carries the record's version in header word 6.
 */
#ifndef VRK_PORT_INFO_LAYOUT_H
#define VRK_PORT_INFO_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

namespace node_entry {
inline constexpr LeField<std::uint16_t> kType{0};
inline constexpr LeField<std::uint16_t> kFlags{2};
inline constexpr LeField<std::uint32_t> kDid{4};
inline constexpr LeField<std::uint32_t> kPortWwnHigh{8};
inline constexpr LeField<std::uint32_t> kPortWwnLow{12};
inline constexpr LeField<std::uint32_t> kNodeWwnHigh{16};
inline constexpr LeField<std::uint32_t> kNodeWwnLow{20};
inline constexpr LeField<std::uint32_t> kTargetId{24};
inline constexpr std::size_t kBytes = 28;
static_assert(kTargetId.end() == kBytes);
}  // namespace node_entry

namespace vpd_query {
inline constexpr unsigned kWordVersion = 6;
}  // namespace vpd_query

}  // namespace vrk

#endif
