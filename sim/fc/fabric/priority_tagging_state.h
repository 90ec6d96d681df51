/*
 * The simulated driver's virtual-machine priority tagging: per board, the
 * priority ranges the fabric allocated (6-byte driver entries) and the
 * table mapping virtual machines to priorities (296-byte entries), served
 * by three callbacks that the driver registers apart from its main table.
 *
 *   177 GET_QFPA_LIST    header, request (in/out, 1534): byte 0 version,
 *                        byte 3 capacity in, entries out; 6-byte entries
 *                        from byte 4
 *   178 GET_VMID_MAP     header, request (in/out, 75488): byte 0 version,
 *                        byte 7 capacity in, entries out; 296-byte entries
 *                        from byte 8
 *   179 UPDATE_VMID_MAP  header, request (in, 75488): as 178, byte 282 of
 *                        each entry its update kind
 *
 * The status word answers 0, 4 for a version other than the board's (the
 * driver's version then in byte 0), 7 for more entries than the capacity
 * (the count byte then the entries held); any other status of these
 * callbacks (2, 3, 8, 9, 10, 11) through Driver::InjectFault.
 */
#ifndef SIM_FC_PRIORITY_TAGGING_STATE_H
#define SIM_FC_PRIORITY_TAGGING_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sim::fc {

namespace tagging {
inline constexpr std::uint64_t kGetQfpaList = 177, kGetVmidMap = 178, kUpdateVmidMap = 179;
inline constexpr std::uint32_t kQfpaBytes = 1534, kVmidBytes = 75488;
inline constexpr std::size_t kVersionByte = 0;
inline constexpr std::size_t kQfpaCount = 3, kQfpaEntries = 4, kQfpaEntryBytes = 6;
inline constexpr std::size_t kVmidCount = 7, kVmidEntries = 8, kVmidEntryBytes = 296;
/* Driver entry fields. */
inline constexpr std::size_t kRangePassed = 0, kRangeGroupFlag = 1, kRangeStart = 2, kRangeEnd = 3;
inline constexpr std::size_t kVmidIdBytes = 256, kVmidValues = 272, kVmidPriority = 280, kVmidPriority2 = 281,
                             kVmidUpdateKind = 282;
static_assert(kQfpaEntries + 255 * kQfpaEntryBytes == kQfpaBytes);
static_assert(kVmidEntries + 255 * kVmidEntryBytes == kVmidBytes);
/* Statuses of these callbacks. */
inline constexpr std::uint32_t kStatusVersion = 4, kStatusMoreEntries = 7;
}  // namespace tagging

using PriorityRange = std::array<std::uint8_t, tagging::kQfpaEntryBytes>;
using VmidEntry = std::array<std::uint8_t, tagging::kVmidEntryBytes>;

/* A range entry: flag 0 puts the range in no group. */
PriorityRange MakeRange(std::uint8_t start, std::uint8_t end, std::uint8_t groupFlag, std::uint8_t passed = 0);
/* A table entry of identifier `id` with its priority bytes. */
VmidEntry MakeVmid(std::string_view id, std::uint8_t priority, std::uint8_t priority2 = 0);

struct PriorityTaggingState {
  std::uint8_t version = 1; /* the request version the driver accepts */
  std::vector<PriorityRange> ranges{MakeRange(1, 10, 1), MakeRange(11, 20, 0), MakeRange(21, 30, 1)};
  std::vector<VmidEntry> vmids{MakeVmid("vm-accounts-01", 5), MakeVmid("vm-backup-02", 25)};
};

}  // namespace sim::fc

#endif
