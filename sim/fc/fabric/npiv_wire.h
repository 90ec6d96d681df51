/*
 * Byte offsets of the simulated driver's virtual-port records and the
 * header words of those callbacks. The simulator's own transcription of the
 * layouts; the port identifier request is the one of hba_wire.h.
 */
#ifndef SIM_FC_NPIV_WIRE_H
#define SIM_FC_NPIV_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

/* BRFC_MGMT_NPIV_READY: the bits in header word 4. */
namespace npiv_ready {
inline constexpr unsigned kWordBits = 4;
}  // namespace npiv_ready

/* BRFC_MGMT_VPORT_GET_LIST: u32 count, then 20-byte entries from 4 (port
 * name, node name, u32 state). Header word 2 the caller's capacity. */
namespace vport_list {
inline constexpr std::size_t kCount = 0, kEntries = 4;
inline constexpr std::size_t kPortWwn = 0, kNodeWwn = 8, kState = 16;
inline constexpr std::size_t kEntryBytes = 20;
static_assert(kState + 4 == kEntryBytes);
inline constexpr unsigned kWordCapacity = 2;
}  // namespace vport_list

/* BRFC_MGMT_VPORT_GET_ATTRIB (340 bytes): u8 record version at 0, port
 * name at 4, node name at 12, char[64] name at 20 (to 275 the rest zero),
 * u32 state at 280, then 24 bytes of the driver's own (284-307) that the
 * simulator fills with the pattern 0x84 + n at byte 284 + n; the rest zero.
 * Header word 3 the bytes filled. */
namespace vport_attributes {
inline constexpr std::size_t kVersion = 0, kPortWwn = 4, kNodeWwn = 12, kName = 20, kState = 280, kOwn = 284;
inline constexpr std::size_t kNameBytes = 64, kOwnBytes = 24;
inline constexpr std::size_t kBytes = 340;
static_assert(kName + kNameBytes <= kState && kOwn + kOwnBytes <= kBytes);
inline constexpr std::uint8_t kOwnPattern = 0x84;
inline constexpr unsigned kWordFilled = 3;
}  // namespace vport_attributes

/* BRFC_MGMT_VPORT_GET_NODE_INFO: u32 count, then 308-byte entries from 4.
 * Header word 2 the caller's capacity. */
namespace node_list {
inline constexpr std::size_t kCount = 0, kEntries = 4;
inline constexpr std::size_t kType = 0, kOsDeviceName = 4; /* 256 bytes */
inline constexpr std::size_t kBus = 260, kTarget = 264, kLun = 268;
inline constexpr std::size_t kFcId = 272, kNodeWwn = 276, kPortWwn = 284, kFcpLun = 292;
inline constexpr std::size_t kFlags = 300, kTrailer = 304;
inline constexpr std::size_t kEntryBytes = 308;
inline constexpr std::size_t kMaxEntries = 512;
static_assert(kTrailer + 4 == kEntryBytes);
inline constexpr unsigned kWordCapacity = 2;
}  // namespace node_list

}  // namespace sim::fc

#endif
