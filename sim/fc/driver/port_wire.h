/*
 * Byte offsets of the simulated driver's port information replies: VPD,
 * link information, I/O counters and the node table. The simulator's own
 * transcription of the layouts.
 */
#ifndef SIM_FC_PORT_WIRE_H
#define SIM_FC_PORT_WIRE_H

#include <cstddef>

namespace sim::fc {

/* BRFC_MGMT_GET_VPD (616 bytes). */
namespace vpd {
inline constexpr std::size_t kVersion = 0;       /* u32 */
inline constexpr std::size_t kDescription = 4;   /* char[256] */
inline constexpr std::size_t kModel = 260;       /* char[80] */
inline constexpr std::size_t kProgramType = 340; /* char[256] */
inline constexpr std::size_t kPort = 596;        /* char[20] */
inline constexpr std::size_t kBytes = 616;
static_assert(kPort + 20 == kBytes);
}  // namespace vpd

/* BRFC_MGMT_LINKINFO (168 bytes): five u32, four u8, the AL_PA map (a count
 * byte, then the addresses), four u32. */
namespace link_info {
inline constexpr std::size_t kEventTag = 0, kLinkUps = 4, kLinkDowns = 8, kMulti = 12, kDid = 16;
inline constexpr std::size_t kTopology = 20, kState = 21, kAlpa = 22;
inline constexpr std::size_t kAlpaMap = 24, kAlpaMapBytes = 128;
inline constexpr std::size_t kFlags = 152, kSpeed = 156, kReserved = 160;
inline constexpr std::size_t kBytes = 168;
static_assert(kAlpaMap + kAlpaMapBytes == kFlags && kReserved + 8 == kBytes);
}  // namespace link_info

/* BRFC_MGMT_IOINFO: 24 u32 counters. */
namespace io_info {
inline constexpr std::size_t kCounters = 24;
inline constexpr std::size_t kBytes = 96;
static_assert(kCounters * 4 == kBytes);
}  // namespace io_info

/* BRFC_MGMT_NODEINFO: entries of 28 bytes. */
namespace node_table {
inline constexpr std::size_t kType = 0, kFlags = 2;  /* u16 */
inline constexpr std::size_t kDid = 4;               /* u32 */
inline constexpr std::size_t kPortWwn = 8;           /* two u32, most significant first */
inline constexpr std::size_t kNodeWwn = 16;          /* the same */
inline constexpr std::size_t kTargetId = 24;         /* u32 */
inline constexpr std::size_t kEntryBytes = 28;
static_assert(kTargetId + 4 == kEntryBytes);
}  // namespace node_table

}  // namespace sim::fc

#endif
