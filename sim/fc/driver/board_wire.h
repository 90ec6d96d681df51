/*
 * Byte offsets of the simulated driver's set-up, driver-information,
 * board-environment and register records, and the command header words
 * these callbacks use. The simulator's own transcription of the layouts,
 * kept apart from the client library's.
 */
#ifndef SIM_FC_BOARD_WIRE_H
#define SIM_FC_BOARD_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

/* BRFC_MGMT_INITBRDS: the board description (81 bytes). */
namespace board_description {
inline constexpr std::size_t kPciIds = 0;   /* u32: device id << 16 | vendor id */
inline constexpr std::size_t kPciBus = 4;   /* u32 */
inline constexpr std::size_t kPciSlot = 8;  /* u32: device bits 0-4, function bits 5-7 */
inline constexpr std::size_t kInstance = 12; /* u16 */
inline constexpr std::size_t kFlags = 16;   /* u32 */
inline constexpr std::size_t kStatus = 20;  /* i32 */
inline constexpr std::size_t kExtra = 24;   /* 56 bytes passed through */
inline constexpr std::size_t kFunction = 80; /* u8 */
inline constexpr std::size_t kBytes = 81;
static_assert(kExtra + 56 == kFunction && kFunction + 1 == kBytes);
}  // namespace board_description

/* BRFC_MGMT_GET_PCI_SBDF: four u32, the rest of the 48 bytes zero. */
namespace pci_location {
inline constexpr std::size_t kSegment = 0, kBus = 4, kDevice = 8, kFunction = 12;
inline constexpr std::size_t kZero = 16; /* 32 bytes */
inline constexpr std::size_t kBytes = 48;
static_assert(kZero + 32 == kBytes);
}  // namespace pci_location

/* BRFC_MGMT_GET_BRFCVRK_INFO (120 bytes). */
namespace driver_info {
inline constexpr std::size_t kHead = 0;          /* 16 bytes */
inline constexpr std::size_t kMid = 64;          /* 8 bytes */
inline constexpr std::size_t kSliMode = 96;      /* u32 */
inline constexpr std::size_t kFeatureList = 104; /* u32 */
inline constexpr std::size_t kFeatureWord2 = 108; /* u32 */
inline constexpr std::size_t kDeviceId = 112;    /* u32 */
inline constexpr std::size_t kUnwritten = 116;   /* 4 bytes */
inline constexpr std::size_t kBytes = 120;
static_assert(kUnwritten + 4 == kBytes);
}  // namespace driver_info

/* BRFC_MGMT_CALL_VER: the driver's version record (72 bytes). */
namespace driver_version {
inline constexpr std::size_t kInterface = 0;  /* u32 */
inline constexpr std::size_t kVersion = 4;    /* char[32] */
inline constexpr std::size_t kName = 36;      /* char[32] */
inline constexpr std::size_t kInstances = 68; /* u32 */
inline constexpr std::size_t kTextBytes = 32;
inline constexpr std::size_t kBytes = 72;
static_assert(kInstances + 4 == kBytes);
}  // namespace driver_version

/* BRFC_MGMT_MOD_INFO: the module record (6276 bytes), texts of 64 bytes. */
namespace module_info {
inline constexpr std::size_t kName = 0, kVersion = 64, kParameters = 128;
inline constexpr std::size_t kTextBytes = 64;
inline constexpr std::size_t kParameterBytes = 6148; /* the module's parameter text */
inline constexpr std::size_t kBytes = 6276;
static_assert(kParameters + kParameterBytes == kBytes);
}  // namespace module_info

/* BRFC_MGMT_GET_VRK_REV: three u32. */
namespace revision {
inline constexpr std::size_t kMajor = 0, kMinor = 4, kResetType3 = 8;
inline constexpr std::size_t kBytes = 12;
static_assert(kResetType3 + 4 == kBytes);
}  // namespace revision

/* Header words of the board-environment commands. */
namespace set_diag {
inline constexpr unsigned kWordCode = 6, kWordState = 4;
inline constexpr std::uint32_t kQuery = 16, kOnline = 17, kOffline = 18, kWarmStart = 19, kDumpOffline = 20;
}  // namespace set_diag
namespace reset_words {
inline constexpr unsigned kWordType = 6;
}  // namespace reset_words

/* BRFC_MGMT_GET_DUMPREGION: word 6 the region (0 to 7), word 2 the room
 * the caller has; the first 16 bytes of the region come back in the reply
 * and word 3 gives its size. */
namespace dump_region {
inline constexpr std::size_t kBytes = 16;
inline constexpr unsigned kWordRegion = 6;
}  // namespace dump_region

/* BRFC_MGMT_HBA_ISSUE_DMP_MBX: the selector block (type, selector, region
 * as u32) and a u32 status. */
namespace region_read {
inline constexpr std::size_t kType = 0, kSelector = 4, kRegion = 8;
inline constexpr std::size_t kSelectorBytes = 12;
static_assert(kRegion + 4 == kSelectorBytes);
inline constexpr std::size_t kStatus = 0;
}  // namespace region_read

/* BRFC_MGMT_HBA_ISSUE_UPD_MBX: header word 2 the bytes of the region to
 * write, word 4 the region; the data buffer, then a u32 output word. */
namespace region_update {
inline constexpr unsigned kWordRegionLength = 2, kWordRegion = 4;
inline constexpr std::size_t kResult = 0;
}  // namespace region_update

/* Header words of the PCI, register and memory commands. */
namespace register_access {
inline constexpr unsigned kWordOffset = 1, kWordLength = 2, kWordValue = 4;
}  // namespace register_access

}  // namespace sim::fc

#endif
