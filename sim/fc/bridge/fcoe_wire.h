/*
 * Byte offsets of the simulated driver's FCoE callbacks: the discovered-FCF
 * record and the header words of the FCF walk and the logical link speed;
 * and the FCoE records of configuration region 23.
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

/* Configuration region 23: "RG23", u32 version 1, then records of a 4-byte
 * header (type, body length in words, two type bytes) and their body; type
 * 0xFF ends them. */
namespace region23 {
inline constexpr std::uint32_t kRegion = 23;
inline constexpr std::size_t kImageBytes = 1024;
inline constexpr std::size_t kVersion = 4;  /* u32, 1 */
inline constexpr std::size_t kRecords = 8;
inline constexpr std::size_t kType = 0, kBodyWords = 1, kHeaderBytes = 4;
inline constexpr std::uint8_t kTypeEnd = 0xFF;
/* FCoE parameters: type 0xA0, 2 body words. */
namespace fcoe_params {
inline constexpr std::uint8_t kType = 0xA0, kBodyWords = 2;
inline constexpr std::size_t kVersion = 2;   /* u8, 1 */
inline constexpr std::size_t kFlags = 3;     /* u8, 0x01 VLAN valid */
inline constexpr std::size_t kFcMap = 4;     /* 3 bytes */
inline constexpr std::size_t kVlanId = 8;    /* u32, low 12 bits */
}  // namespace fcoe_params
/* FCF connect list: type 0xA1, 80 body words, 16 entries of 20 bytes. */
namespace connect_list {
inline constexpr std::uint8_t kType = 0xA1, kBodyWords = 80;
inline constexpr std::size_t kEntries = 4, kEntryBytes = 20, kEntryCount = 16;
inline constexpr std::size_t kFlags = 0;       /* u16 */
inline constexpr std::size_t kVlanId = 2;      /* u16 */
inline constexpr std::size_t kFabricName = 4;  /* 8 bytes */
inline constexpr std::size_t kSwitchName = 12; /* 8 bytes */
static_assert(kEntries + kEntryCount * kEntryBytes == kHeaderBytes + 4 * kBodyWords);
static_assert(kSwitchName + 8 == kEntryBytes);
}  // namespace connect_list
/* Persistent link-down: type 0xA2, 2 body words; the u16 at 2 written as
 * 0x30; two slots of selector, 0, link-enable, 0. */
namespace link_down {
inline constexpr std::uint8_t kType = 0xA2, kBodyWords = 2;
inline constexpr std::size_t kValue = 2; /* u16 */
inline constexpr std::uint16_t kValueWritten = 0x30;
inline constexpr std::size_t kFirstSlot = 4, kSecondSlot = 8, kSelector = 0, kLinkEnable = 2;
inline constexpr std::uint8_t kApplies = 1, kUnused = 0xFF;
}  // namespace link_down
}  // namespace region23

/* BRFC_MGMT_GET_LOGICAL_LINK_SPEED: header word 4 the speed in Mbit/s. */
namespace logical_link_speed {
inline constexpr unsigned kWordSpeed = 4;
}  // namespace logical_link_speed

}  // namespace sim::fc

#endif
