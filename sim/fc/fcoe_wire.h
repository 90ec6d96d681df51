/*
 * Byte offsets of the simulated driver's FCoE callbacks: the discovered-FCF
 * record and the header words of the FCF walk and the logical link speed.
 * The simulator's own transcription of the layouts.
 */
#ifndef SIM_FC_FCOE_WIRE_H
#define SIM_FC_FCOE_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

/* BRFC_MGMT_HBA_GET_FCF_LIST: one 556-byte record; header word 1 the index
 * asked (0xFFFF the first), word 4 the next index (0xFFFF none), word 5
 * the FCFs active. */
namespace fcf_record {
inline constexpr std::size_t kKeepAlive = 4;   /* u32 */
inline constexpr std::size_t kPriority = 8;    /* u32 */
inline constexpr std::size_t kMac = 12;        /* 6 bytes */
inline constexpr std::size_t kAvailable = 18;  /* u8, 1 available */
inline constexpr std::size_t kFabricName = 20; /* 8 bytes */
inline constexpr std::size_t kFcMap = 28;      /* 3 bytes */
inline constexpr std::size_t kValid = 31;      /* u8, nonzero valid */
inline constexpr std::size_t kDescriptor = 36; /* 512 bytes */
inline constexpr std::size_t kSwitchName = 548; /* 8 bytes */
inline constexpr std::size_t kBytes = 556;
static_assert(kDescriptor + 512 == kSwitchName && kSwitchName + 8 == kBytes);
inline constexpr unsigned kWordIndex = 1, kWordNext = 4, kWordActive = 5;
inline constexpr std::uint32_t kFirstOrNone = 0xFFFF;
}  // namespace fcf_record

/* BRFC_MGMT_GET_LOGICAL_LINK_SPEED: header word 4 the speed in Mbit/s. */
namespace logical_link_speed {
inline constexpr unsigned kWordSpeed = 4;
}  // namespace logical_link_speed

}  // namespace sim::fc

#endif
