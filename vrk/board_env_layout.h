/*
 * Wire layouts of the board-environment commands: the diagnostic state
 * command, the driver revision reply, reset, the dump-region descriptor and
 * the SLI-4 configuration-region read.
 */
#ifndef VRK_BOARD_ENV_LAYOUT_H
#define VRK_BOARD_ENV_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

/* BRFC_MGMT_SETDIAG: header word 6 the code, word 4 the board's resulting
 * state. */
namespace set_diag {
inline constexpr unsigned kWordCode = 6;
inline constexpr unsigned kWordState = 4;
inline constexpr std::uint32_t kNotSent = 0; /* an environment with no code */
inline constexpr std::uint32_t kQuery = 16;
inline constexpr std::uint32_t kOnline = 17;
inline constexpr std::uint32_t kOffline = 18;
inline constexpr std::uint32_t kWarmStart = 19;
inline constexpr std::uint32_t kDumpOffline = 20;
}  // namespace set_diag

/* BRFC_MGMT_GET_VRK_REV reply (12 bytes): three u32, the third nonzero when
 * the driver takes reset type 3. */
namespace revision_reply {
inline constexpr LeField<std::uint32_t> kMajor{0};
inline constexpr LeField<std::uint32_t> kMinor{4};
inline constexpr LeField<std::uint32_t> kResetType3{8};
inline constexpr std::size_t kBytes = 12;
static_assert(kResetType3.end() == kBytes);
}  // namespace revision_reply

/* BRFC_MGMT_RESET: header word 6 the reset type, 1 to 3; type 3, the
 * all-firmware reset, only where the revision reply allows it. */
namespace reset {
inline constexpr unsigned kWordType = 6;
inline constexpr std::uint32_t kAllFirmware = 3;
}  // namespace reset

/* BRFC_MGMT_GET_DUMPREGION: a 16-byte descriptor; header word 2 the
 * caller's capacity, word 6 the kind, word 3 the driver's byte count. */
namespace dump_region {
inline constexpr std::size_t kBytes = 16;
inline constexpr unsigned kWordKind = 6;
}  // namespace dump_region

/* BRFC_MGMT_HBA_ISSUE_DMP_MBX: header word 1 the byte offset, word 2 the
 * region's length, word 3 the bytes the driver placed; then
 *   selector block (12 bytes): 0 u32 type  4 u32 selector  8 u32 region
 *   4096 bytes of region data
 *   u32 mailbox status (4 bytes), 0 on success */
namespace region_read {
inline constexpr LeField<std::uint32_t> kType{0};
inline constexpr LeField<std::uint32_t> kSelector{4};
inline constexpr LeField<std::uint32_t> kRegion{8};
inline constexpr std::size_t kSelectorBytes = 12;
static_assert(kRegion.end() == kSelectorBytes);
inline constexpr std::size_t kDataBytes = 4096;
inline constexpr unsigned kWordOffset = 1;
inline constexpr unsigned kWordRegionLength = 2;
/* Types of region read; the configuration regions are type 2. */
inline constexpr std::uint32_t kFirstType = 1;
inline constexpr std::uint32_t kLastType = 4;
inline constexpr std::uint32_t kConfigRegionType = 2;
}  // namespace region_read

/* The firmware's dump statuses both region readers tell apart (the status
 * word above, or mbxStatus of the dump-memory mailbox); the dump mailbox
 * hands 0xFFFC and 0xFFFE through as they stand. */
namespace dump_status {
inline constexpr std::uint32_t kFFFD = 0xFFFD;
inline constexpr std::uint32_t kFFF7 = 0xFFF7;
inline constexpr std::uint32_t kFFF6 = 0xFFF6;
inline constexpr std::uint32_t kFFFC = 0xFFFC;
inline constexpr std::uint32_t kFFFE = 0xFFFE;
}  // namespace dump_status

}  // namespace vrk

#endif
