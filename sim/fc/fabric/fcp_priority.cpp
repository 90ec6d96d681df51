/* FCP priority callbacks: the global flag and the rule list. */
#include <algorithm>

#include "fcp_priority_state.h"
#include "fcp_priority_wire.h"

namespace sim::fc {
namespace {

using namespace fcp_priority;

int SetFlag(Call& call) {
  call.board->Area<FcpPriorityState>().flag = call.Word(kWordFlag);
  return 0;
}

int GetFlag(Call& call) {
  call.SetWord(kWordFlag, call.board->Area<FcpPriorityState>().flag);
  return 0;
}

/* BRFC_MGMT_SET_FCP_PRIORITY: word 2 rules of the list become the driver's. */
int SetList(Call& call) {
  const std::uint32_t count = call.Word(kWordCount);
  auto list = call.Param(1);
  if (count > kMaxEntries || GetU32LE(list, kCount) != count) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  auto& rules = call.board->Area<FcpPriorityState>().rules;
  rules.assign(count, {});
  for (std::uint32_t i = 0; i < count; ++i)
    std::copy_n(list.begin() + kEntries + i * kEntryBytes, kEntryBytes, rules[i].begin());
  return 0;
}

/* BRFC_MGMT_GET_FCP_PRIORITY: the count word and the rules the buffer
 * holds, whatever the capacity in word 2. */
int GetList(Call& call) {
  const FcpPriorityState& s = call.board->Area<FcpPriorityState>();
  auto list = call.Param(1);
  PutU32LE(list, kCount, s.reported_count.value_or(static_cast<std::uint32_t>(s.rules.size())));
  for (std::size_t i = 0; i < s.rules.size() && i < kMaxEntries; ++i)
    PutBytes(list, kEntries + i * kEntryBytes, s.rules[i]);
  return 0;
}

const HandlerRegistration kSetFlag(cb::BRFC_MGMT_SET_FCP_PRIORITY_FLAG, SetFlag);
const HandlerRegistration kGetFlag(cb::BRFC_MGMT_GET_FCP_PRIORITY_FLAG, GetFlag);
const HandlerRegistration kSetList(cb::BRFC_MGMT_SET_FCP_PRIORITY, SetList);
const HandlerRegistration kGetList(cb::BRFC_MGMT_GET_FCP_PRIORITY, GetList);

}  // namespace
}  // namespace sim::fc
