/* FCP priority: the global flag, the rule list with the order the library
 * gives it, and the logical link speed. */
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "driver_command.h"
#include "driver_info_layout.h"
#include "fcp_priority_internal.h"
#include "fcp_priority_layout.h"
#include "vrk/driver_info.h"
#include "vrk/fcp_priority.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

using namespace fcp_priority;

static_assert(sizeof(VRK_FCP_PRIORITY_ENTRY) == kEntryBytes);
static_assert(VRK_FCP_PRIORITY_MAX_RULES == kMaxEntries && VRK_FCP_PRIORITY_MAX_CAPACITY == kMaxCapacity);

/* Groups of the order, by the first wildcard field (0 to 3); a rule without
 * a wildcard is in the last group and comes first. */
constexpr unsigned kNoWildcard = 4;
constexpr unsigned kGroups = kNoWildcard + 1;

bool Wildcard(const std::uint8_t (&field)[8]) {
  return std::all_of(std::begin(field), std::end(field), [](std::uint8_t b) { return b == kWildcardByte; });
}

unsigned GroupOf(const VRK_FCP_PRIORITY_ENTRY& e) {
  for (unsigned f = 0; f < kNoWildcard; ++f)
    if (Wildcard(e.match[f])) return f;
  return kNoWildcard;
}

}  // namespace

int order_fcp_priority_list(VRK_FCP_PRIORITY_LIST* list) {
  if (list->count == 0) return VRK_SUCCESS;
  try {
    std::array<std::vector<VRK_FCP_PRIORITY_ENTRY>, kGroups> groups;
    for (std::uint32_t i = 0; i < list->count; ++i) groups[GroupOf(list->entry[i])].push_back(list->entry[i]);
    /* Every rule is copied out before the list is written: running out of
     * memory leaves it as it was. */
    std::uint32_t out = 0;
    for (unsigned g = kGroups; g-- > 0;)
      for (auto it = groups[g].rbegin(); it != groups[g].rend(); ++it) list->entry[out++] = *it;
  } catch (const std::bad_alloc&) {
    return VRK_ERR_FAILED;
  }
  return VRK_SUCCESS;
}

int DecodeFcpPriorityList(std::span<const std::uint8_t, kBytes> reply, VRK_FCP_PRIORITY_LIST* list) {
  const std::uint32_t capacity = list->count;
  const std::uint32_t rules = Load(reply.data(), kCount);
  const std::uint32_t n = std::min(capacity, kMaxEntries);
  std::memcpy(list->entry, reply.data() + kEntriesAt, n * kEntryBytes);
  list->count = rules;
  return capacity < rules ? VRK_ERR_TOO_SMALL : VRK_SUCCESS;
}

}  // namespace vrk

using namespace vrk;

extern "C" int VRK_QoSSetGlobalFlag(int board, std::uint32_t flag) {
  if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_SET_FCP_PRIORITY_FLAG, "VRK_QoSSetGlobalFlag");
  return cmd.ForBoard(board).Set(kWordFlag, flag).Send() ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int VRK_QoSGetGlobalFlag(int board, std::uint32_t* flag) {
  if (!ValidBoard(board) || flag == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_GET_FCP_PRIORITY_FLAG, "VRK_QoSGetGlobalFlag");
  if (!cmd.ForBoard(board).Send()) return VRK_ERR_FAILED;
  *flag = cmd.Word(kWordFlag);
  return VRK_SUCCESS;
}

extern "C" int VRK_QoSGetConfig(int board, VRK_FCP_PRIORITY_LIST* list) {
  if (!ValidBoard(board) || list == nullptr) return VRK_ERR_BAD_ARGUMENT;
  const std::uint32_t capacity = list->count;
  if (capacity > kMaxCapacity) return VRK_ERR_FAILED;
  WorkBuffer reply(kBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  DriverCommand cmd(BRFC_MGMT_GET_FCP_PRIORITY, "VRK_QoSGetConfig");
  if (!cmd.ForBoard(board).Set(kWordCount, capacity).Send(reply.data())) return VRK_ERR_FAILED;
  return DecodeFcpPriorityList(std::span<const std::uint8_t, kBytes>(reply.data(), kBytes), list);
}

extern "C" int VRK_QoSSetConfig(int board, VRK_FCP_PRIORITY_LIST* list) {
  if (!ValidBoard(board) || list == nullptr) return VRK_ERR_BAD_ARGUMENT;
  /* The driver's buffer holds 998 rules: a longer list is refused before
   * it is ordered. */
  const std::uint32_t count = list->count;
  if (count > kMaxEntries) return VRK_ERR_FAILED;
  if (const int rc = order_fcp_priority_list(list); rc != VRK_SUCCESS) return rc;
  WorkBuffer buffer(kBytes);
  if (!buffer) return VRK_ERR_NO_MEMORY;
  Store(buffer.data(), kCount, count);
  std::memcpy(buffer.data() + kEntriesAt, list->entry, count * kEntryBytes);
  DriverCommand cmd(BRFC_MGMT_SET_FCP_PRIORITY, "VRK_QoSSetConfig");
  return cmd.ForBoard(board).Set(kWordCount, count).Send(buffer.data()) ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int VRK_GetQoSLinkSpeed(int board, std::uint16_t* speed) {
  using namespace logical_link_speed;
  if (speed == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli < kSli4) return VRK_ERR_NOT_SUPPORTED;
  DriverCommand cmd(BRFC_MGMT_GET_LOGICAL_LINK_SPEED, "VRK_GetQoSLinkSpeed");
  if (!cmd.ForBoard(board).Send()) return VRK_ERR_FAILED;
  const std::uint32_t word = cmd.Word(kWordSpeed);
  *speed = word == 0 ? VRK_QOS_SPEED_NO_LIMIT : static_cast<std::uint16_t>((word & kSpeedMask) / kDivisor);
  return VRK_SUCCESS;
}
