/* OAS LUN rules: one rule set or cleared as a line of hexadecimal text,
 * the rules of a port pair read back as a binary list. */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "driver_command.h"
#include "driver_status.h"
#include "oas_internal.h"
#include "oas_layout.h"
#include "vrk/npiv.h"
#include "vrk/oas.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

static_assert(VRK_OAS_MAX_RULES == vrk::oas_list::kMaxEntries);
static_assert(VRK_OAS_MAX_PRIORITY + 1 == vrk::oas_rule_text::kPriorityLimit);
static_assert(sizeof(VRK_OAS_LUN_ENTRY::portNames) == vrk::oas_list::kPortNames.size);

namespace vrk {
namespace {

using namespace oas_command;

/* The invocation result that VRK_GetOASLunList hands on as too small. */
constexpr int kInvocationTooSmall = VRK_ERR_TOO_SMALL;

/* "%02x" for each of the 8 bytes of a port name. */
#define VRK_OAS_NAME_FORMAT "%02x%02x%02x%02x%02x%02x%02x%02x"
#define VRK_OAS_NAME_BYTES(n) n.wwn[0], n.wwn[1], n.wwn[2], n.wwn[3], n.wwn[4], n.wwn[5], n.wwn[6], n.wwn[7]

/* The driver's OAS version; a failed invocation leaves word 4 as the header
 * stands (0). VRK_OAS_PORT_REFUSED when the driver refuses the query. */
int OasVersion(int board, const char* function, std::int32_t* version) {
  DriverCommand cmd(BRFC_MGMT_OAS_VERSION, function);
  cmd.ForBoard(board).Set(kWordCallbackId, BRFC_MGMT_OAS_VERSION).Send();
  if (cmd.InvokeResult() == 0 && cmd.Status() != 0) return VRK_OAS_PORT_REFUSED;
  *version = static_cast<std::int32_t>(cmd.Word(kWordVersion));
  return VRK_SUCCESS;
}

/* The action word of a rule's state, 0 for a state that is neither. */
std::uint32_t ActionOf(std::uint32_t state) {
  switch (state) {
    case VRK_OAS_RULE_CLEAR: return kActionClear;
    case VRK_OAS_RULE_SET: return kActionSet;
    default: return 0;
  }
}

int MapSetStatus(std::uint32_t status) {
  switch (status) {
    case kDriverNoMemory: return VRK_OAS_NO_MEMORY;
    case kDriverPortRefused: return VRK_OAS_PORT_REFUSED;
    case kDriverOasRuleRefused:
    case kDriverOasRuleConflict: return VRK_OAS_RULE_REFUSED;
    case kDriverOasNotAllowed: return VRK_OAS_NOT_ALLOWED;
    default: return VRK_ERR_FAILED;
  }
}

int MapListStatus(std::uint32_t status) {
  switch (status) {
    case kDriverNoInitiator: return VRK_OAS_NO_INITIATOR;
    case kDriverNoTarget: return VRK_OAS_NO_TARGET;
    case kDriverPortRefused: return VRK_OAS_PORT_REFUSED;
    case kDriverOasNotAllowed: return VRK_OAS_NOT_ALLOWED;
    default: return VRK_ERR_FAILED;
  }
}

/* Whether the target is among the local port's remote ports. */
int ConfirmTarget(int board, const HBA_NAME& local, const HBA_NAME& target) {
  const std::size_t bytes = offsetof(VRK_NPIV_NODE_LIST, node) + kOasTargetNodes * sizeof(VRK_NPIV_NODE);
  std::unique_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[bytes]());
  if (!storage) return VRK_OAS_NO_MEMORY;
  auto* nodes = reinterpret_cast<VRK_NPIV_NODE_LIST*>(storage.get());
  nodes->count = kOasTargetNodes;
  HBA_WWN name;
  std::memcpy(name.wwn, local.wwn, sizeof name.wwn);
  if (VRK_GetAllNodeInfoByWWN(board, &name, nodes) != VRK_SUCCESS) return VRK_OAS_NODES_UNREADABLE;
  const std::uint32_t n = std::min(nodes->count, kOasTargetNodes);
  for (std::uint32_t i = 0; i < n; ++i)
    if (std::memcmp(nodes->node[i].portWwn, target.wwn, sizeof target.wwn) == 0) return VRK_SUCCESS;
  return VRK_OAS_TARGET_NOT_SEEN;
}

/* Sends the rule text with its action and maps the outcome. */
int SendRule(int board, const char* function, std::uint32_t action, std::uint8_t* text, const HBA_NAME& local,
             const HBA_NAME& target) {
  DriverCommand cmd(BRFC_MGMT_OAS_SET_RULE, function);
  cmd.ForBoard(board).Set(kWordCallbackId, BRFC_MGMT_OAS_SET_RULE).Set(kWordAction, action).Send(text);
  if (cmd.InvokeResult() != 0) return VRK_ERR_FAILED;
  if (cmd.Status() == 0 || cmd.Status() == kDriverOasRuleNoted) return ConfirmTarget(board, local, target);
  return MapSetStatus(cmd.Status());
}

}  // namespace

std::size_t FormatOasRule(char* text, std::size_t size, std::uint32_t version, const HBA_NAME& local,
                          const HBA_NAME& target, std::uint64_t lun) {
  const int n = std::snprintf(text, size, "%02" PRIx32 VRK_OAS_NAME_FORMAT VRK_OAS_NAME_FORMAT "%016" PRIx64, version,
                              VRK_OAS_NAME_BYTES(local), VRK_OAS_NAME_BYTES(target), lun);
  return n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), size);
}

std::size_t FormatOasPriorityRule(char* text, std::size_t size, const HBA_NAME& local, const HBA_NAME& target,
                                  std::uint64_t lun, std::uint8_t priority) {
  const int n = std::snprintf(text, size, "%02" PRIx32 VRK_OAS_NAME_FORMAT VRK_OAS_NAME_FORMAT "%016" PRIx64 "%02x",
                              oas_rule_text::kFormatWithPriority, VRK_OAS_NAME_BYTES(local),
                              VRK_OAS_NAME_BYTES(target), lun, static_cast<unsigned>(priority));
  return n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), size);
}

int DecodeOasList(std::span<const std::uint8_t, oas_list::kBytes> reply, std::uint32_t rules, VRK_OAS_LUN_LIST* list) {
  using namespace oas_list;
  const std::uint32_t capacity = list->count;
  /* The driver's count is bounded by the entries its list can hold. */
  const std::uint32_t n = std::min({rules, capacity, kMaxEntries});
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = reply.data() + i * kEntryBytes;
    const std::uint8_t* lun = At(entry, kLun);
    std::uint64_t levels = 0, big_endian = 0;
    for (unsigned k = 0; k < kLun.size / 2; ++k)
      levels |= (std::uint64_t{lun[2 * k]} << 8 | lun[2 * k + 1]) << (16 * k);
    for (unsigned b = 0; b < kLun.size; ++b) big_endian = big_endian << 8 | lun[b];
    VRK_OAS_LUN_ENTRY& to = list->entry[i];
    to.lun = levels;
    to.lunBE = big_endian;
    const std::uint8_t flags = Load(entry, kFlags);
    to.flag1 = (flags & kFlagBit1) != 0 ? 1 : 0;
    to.flag0 = (flags & kFlagBit0) != 0 ? 1 : 0;
    to.priority = Load(entry, kPriority);
    LoadBytes(to.portNames, entry, kPortNames);
  }
  list->count = rules;
  return capacity < rules ? VRK_ERR_TOO_SMALL : VRK_SUCCESS;
}

}  // namespace vrk

using namespace vrk;

extern "C" int VRK_SetOASLun(int board, const HBA_NAME* localPort, const HBA_NAME* targetPort, std::uint64_t lun,
                             std::uint32_t /*option*/, std::uint8_t state) {
  if (!ValidBoard(board) || localPort == nullptr || targetPort == nullptr) return VRK_ERR_FAILED;
  std::int32_t version = 0;
  if (const int rc = OasVersion(board, "VRK_SetOASLun", &version); rc != VRK_SUCCESS) return rc;
  WorkBuffer text(oas_rule_text::kBufferBytes);
  if (!text) return VRK_OAS_NO_MEMORY;
  const std::uint32_t action = ActionOf(state);
  if (action == 0) return VRK_ERR_FAILED;
  /* A driver of OAS version 1 or more takes format 00; an older one is
   * sent its own version in the first field. */
  const std::uint32_t first = version > 0 ? 0 : static_cast<std::uint32_t>(version);
  FormatOasRule(reinterpret_cast<char*>(text.data()), text.size(), first, *localPort, *targetPort, lun);
  return SendRule(board, "VRK_SetOASLun", action, text.data(), *localPort, *targetPort);
}

extern "C" int VRK_SetOASLunV2(int board, const HBA_NAME* localPort, const HBA_NAME* targetPort,
                               std::uint32_t /*option*/, const VRK_OAS_PRIORITY_RULE* rule) {
  if (!ValidBoard(board) || localPort == nullptr || targetPort == nullptr || rule == nullptr) return VRK_ERR_FAILED;
  std::int32_t version = 0;
  if (const int rc = OasVersion(board, "VRK_SetOASLunV2", &version); rc != VRK_SUCCESS) return rc;
  WorkBuffer text(oas_rule_text::kBufferBytes);
  if (!text) return VRK_OAS_NO_MEMORY;
  const std::uint32_t action = ActionOf(rule->state);
  if (action == 0 || rule->priority >= oas_rule_text::kPriorityLimit) return VRK_ERR_FAILED;
  if (version <= 0) return VRK_OAS_DRIVER_TOO_OLD;
  FormatOasPriorityRule(reinterpret_cast<char*>(text.data()), text.size(), *localPort, *targetPort, rule->lun,
                        rule->priority);
  return SendRule(board, "VRK_SetOASLunV2", action, text.data(), *localPort, *targetPort);
}

extern "C" int VRK_GetOASLunList(int board, const HBA_NAME* localPort, const HBA_NAME* targetPort,
                                 std::uint32_t /*option*/, VRK_OAS_LUN_LIST* list) {
  if (list == nullptr) return VRK_ERR_TOO_SMALL;
  if (!ValidBoard(board) || localPort == nullptr || targetPort == nullptr) return VRK_ERR_FAILED;
  WorkBuffer reply(oas_list::kBytes);
  if (!reply) return VRK_OAS_NO_MEMORY;
  HBA_NAME local = *localPort, target = *targetPort;
  DriverCommand cmd(BRFC_MGMT_OAS_GET_LIST, "VRK_GetOASLunList");
  cmd.ForBoard(board).Set(kWordCallbackId, BRFC_MGMT_OAS_GET_LIST).Send(local.wwn, target.wwn, reply.data());
  if (cmd.InvokeResult() != 0) return cmd.InvokeResult() == kInvocationTooSmall ? VRK_ERR_TOO_SMALL : VRK_ERR_FAILED;
  if (cmd.Status() != 0) return MapListStatus(cmd.Status());
  return DecodeOasList(std::span<const std::uint8_t, oas_list::kBytes>(reply.data(), oas_list::kBytes),
                       cmd.Word(kWordRuleCount), list);
}
