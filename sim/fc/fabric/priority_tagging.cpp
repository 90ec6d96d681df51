/* The priority-tagging callbacks of the simulated driver and their table,
 * registered apart from the main one. */
#include <algorithm>
#include <cstring>

#include "fc_driver.h"
#include "priority_tagging_state.h"

namespace sim::fc {
namespace {

using namespace tagging;
using vmkmgmt::CallbackShape;

constexpr CallbackShape kShapes[] = {
    {kGetQfpaList, 2, {48, kQfpaBytes}, {VMK_MGMT_PARAM_INOUT, VMK_MGMT_PARAM_INOUT}},
    {kGetVmidMap, 2, {48, kVmidBytes}, {VMK_MGMT_PARAM_INOUT, VMK_MGMT_PARAM_INOUT}},
    {kUpdateVmidMap, 2, {48, kVmidBytes}, {VMK_MGMT_PARAM_INOUT, VMK_MGMT_PARAM_IN}},
};

/* The version test shared by the three: false, with status 4 and the
 * driver's version in byte 0, for another version. */
bool VersionAccepted(Call& call, const PriorityTaggingState& state) {
  auto request = call.Param(1);
  if (request[kVersionByte] == state.version) return true;
  PutU8(request, kVersionByte, state.version);
  call.SetStatus(kStatusVersion);
  return false;
}

/* Writes `entries` after the request's header when they fit its capacity,
 * else only the count with status 7. */
template <class Entry>
void AnswerList(Call& call, const std::vector<Entry>& entries, std::size_t countAt, std::size_t entriesAt) {
  auto request = call.Param(1);
  const std::size_t capacity = request[countAt];
  PutU8(request, countAt, static_cast<std::uint8_t>(std::min<std::size_t>(entries.size(), 255)));
  if (entries.size() > capacity) {
    call.SetStatus(kStatusMoreEntries);
    return;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) PutBytes(request, entriesAt + i * sizeof(Entry), entries[i]);
}

int GetQfpaList(Call& call) {
  auto& state = call.board->Area<PriorityTaggingState>();
  if (VersionAccepted(call, state)) AnswerList(call, state.ranges, kQfpaCount, kQfpaEntries);
  return 0;
}

int GetVmidMap(Call& call) {
  auto& state = call.board->Area<PriorityTaggingState>();
  if (VersionAccepted(call, state)) AnswerList(call, state.vmids, kVmidCount, kVmidEntries);
  return 0;
}

/* Each entry sets the priority bytes of the table entry of its identifier
 * (an unknown one is added); its kind travels in byte 282. */
int UpdateVmidMap(Call& call) {
  auto& state = call.board->Area<PriorityTaggingState>();
  if (!VersionAccepted(call, state)) return 0;
  auto request = call.Param(1);
  for (std::size_t i = 0; i < request[kVmidCount]; ++i) {
    const auto entry = request.subspan(kVmidEntries + i * kVmidEntryBytes, kVmidEntryBytes);
    auto same = [&](const VmidEntry& e) { return std::equal(e.begin(), e.begin() + kVmidIdBytes, entry.begin()); };
    auto it = std::find_if(state.vmids.begin(), state.vmids.end(), same);
    if (it == state.vmids.end()) {
      VmidEntry added{};
      std::copy_n(entry.begin(), kVmidIdBytes, added.begin());
      it = state.vmids.insert(state.vmids.end(), added);
    }
    (*it)[kVmidPriority] = entry[kVmidPriority];
    (*it)[kVmidPriority2] = entry[kVmidPriority2];
  }
  return 0;
}

const HandlerRegistration kQfpa(kGetQfpaList, GetQfpaList);
const HandlerRegistration kVmid(kGetVmidMap, GetVmidMap);
const HandlerRegistration kUpdate(kUpdateVmidMap, UpdateVmidMap);

}  // namespace

std::span<const vmkmgmt::CallbackShape> TaggingCallbackShapes() { return kShapes; }

PriorityRange MakeRange(std::uint8_t start, std::uint8_t end, std::uint8_t groupFlag, std::uint8_t passed) {
  PriorityRange r{};
  r[kRangePassed] = passed;
  r[kRangeGroupFlag] = groupFlag;
  r[kRangeStart] = start;
  r[kRangeEnd] = end;
  return r;
}

VmidEntry MakeVmid(std::string_view id, std::uint8_t priority, std::uint8_t priority2) {
  VmidEntry e{};
  std::copy_n(id.begin(), std::min(id.size(), kVmidIdBytes - 1), e.begin());
  e[kVmidPriority] = priority;
  e[kVmidPriority2] = priority2;
  return e;
}

}  // namespace sim::fc
