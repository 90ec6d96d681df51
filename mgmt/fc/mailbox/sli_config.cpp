/*
 * Builds SLI_CONFIG commands, issues them to a board and turns their results into RM_STATUS
 * values. Short requests travel inside the mailbox as an EmbeddedCommand; the profile read uses a
 * NonEmbeddedCommand with a payload of its own. Each call sets its parameters, issues the command
 * once and only then reads status or data from the same object. The expansion-ROM calls build on
 * the profile calls: they read the descriptors, find the expansion-ROM one and, for a change,
 * write back an edited copy of it.
 */
#include "fc/mailbox/sli_config.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <memory>
#include <span>
#include <vector>

#include "base/log.h"
#include "fc/mailbox/sli_config_command.h"
#include "fc/mailbox/sli_config_layout.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"

namespace {

namespace layout = fc::sli_config_layout;

/* Results of VRK_IssueMboxWithRetryV2 the mapping tells apart. */
using fc::kTransportOk;
constexpr uint32_t kTransportMailboxFailed = 2;

/* Mailbox and response statuses of the mapping. */
constexpr uint32_t kMailboxFailed = 1;
constexpr uint32_t kMailboxExtendedFailed = 0x4001;
constexpr uint32_t kMailboxBusy = MAILBOX_STATUS_BUSY_RETRY;
constexpr uint32_t kResponseFailed = 1;
constexpr uint32_t kResponseNotSupported = 2;
constexpr uint32_t kResponseNotImplemented = 3;
constexpr uint32_t kResponseNotReady = 0x7E;
constexpr int32_t kAdditionalAccepted = 0x67;
constexpr int32_t kAdditionalNoSwitch = 0xA7;
constexpr int32_t kAdditionalNotSupported = 0x1E;
constexpr int32_t kAdditionalSwitchRefused = 0x1C;

constexpr int32_t kNoPortNumber = -1;

using fc::EmbeddedCommand;
using fc::NonEmbeddedCommand;

namespace prof = layout::profile;

/* The first expansion-ROM descriptor of the delivered ones. */
const uint8_t* FindXromDescriptor(const uint8_t* descriptors, uint32_t delivered) {
  // The caller must bound the count by what the buffer really holds, because nothing here checks
  // the length.
  for (uint32_t i = 0; i < delivered; ++i) {
    const uint8_t* d = descriptors + i * prof::kDescriptorBytes;
    if (d[prof::kType] == prof::kTypeXrom) return d;
  }
  return nullptr;
}

// No mask follows the shift, so the result holds all the bits from kXromShift upwards.
uint8_t XromState(const uint8_t* descriptor) { return descriptor[prof::kChangeFlags] >> prof::kXromShift; }
bool XromChangeable(const uint8_t* descriptor) { return (descriptor[prof::kChangeFlags] & prof::kXromChg) != 0; }

/* Reads the profile descriptors, once with room for two and, when that
 * answers 7 without the expansion-ROM descriptor, again with room for the
 * count the adapter reported. No read delivers more than one payload holds,
 * so the room kept and searched never passes that, whatever count the
 * adapter reports. `*found` points into `descriptors`, or is null when no
 * read delivered one. */
uint32_t ReadXromDescriptor(uint32_t board, std::vector<uint8_t>& descriptors, const uint8_t** found) {
  *found = nullptr;
  // The count is room on the way in and the adapter's total on the way out. If the first read has
  // room for 2 and the adapter reports 5 with no expansion-ROM descriptor among those 2, the
  // second read asks with room for 5.
  uint32_t count = 2;
  uint32_t status = RM_STATUS_OK;
  for (int read = 0; read < 2; ++read) {
    const uint32_t capacity = count;
    // The product is formed in 64 bits and capped before the allocation, so a huge reported count
    // can neither wrap nor ask for a huge buffer.
    const uint64_t room = std::min<uint64_t>(uint64_t{capacity} * prof::kDescriptorBytes, prof::kMaxPayloadBytes);
    // This may move the storage, which would leave an earlier pointer into it dangling. The loop
    // comes round again only while *found is null, so there is no such pointer.
    descriptors.assign(static_cast<std::size_t>(room), 0);
    status = SC_CommonGetProfileConfig_V0(board, 0, 0, 0, descriptors.data(), &count);
    if (status != RM_STATUS_OK && status != RM_STATUS_ERROR_MORE_DATA) return status;
    // The reported count may be larger than both the room asked for and the capped buffer, so the
    // search takes the smallest of the three.
    const auto held = static_cast<uint32_t>(descriptors.size() / prof::kDescriptorBytes);
    *found = FindXromDescriptor(descriptors.data(), std::min({count, capacity, held}));
    if (*found != nullptr || status != RM_STATUS_ERROR_MORE_DATA) return status;
  }
  // Reached after a second read that still had more data and no expansion-ROM descriptor; the
  // caller gets RM_STATUS_ERROR_MORE_DATA with a null pointer.
  return status;
}

}  // namespace

// The mode must be exactly 4 and the driver must list the extended SLI_CONFIG feature. Failure to
// read the driver information counts as not supported.
uint32_t IsIssueMboxV2ExtSupported(uint32_t board) {
  VRK_DRV_INFO info{};
  info.version = 4;
  const int result = VRK_GetDrvInfo(static_cast<int>(board), &info);
  if (result != 0) {
    LOG_FIRMWARE_DIAG("[IsIssueMboxV2ExtSupported]VRK_GetDrvInfo (v4)returned: %d for board: %d", result,
                   static_cast<int>(board));
    return 0;
  }
  return info.sliMode == 4 && (info.featureList & VRK_FEATURE_EXT_SLI_CONFIG) != 0 ? 1 : 0;
}

// Folds the four results of a command into one status, and the order of the tests matters. For
// example, transport 2, mailbox status 1, response status 1 and additional status 0xA7 give
// RM_STATUS_ERROR_NO_SWITCH_CONNECTION.
uint32_t SC_ProcessSliConfigResponseStatus(uint32_t transport, uint32_t mailboxStatus, uint32_t responseStatus,
                                           int32_t additionalStatus) {
  // Additional status 0x67 counts as success even beside a nonzero response status.
  const bool accepted = responseStatus == 0 || additionalStatus == kAdditionalAccepted;
  if (transport == kTransportOk) return accepted ? RM_STATUS_OK : RM_STATUS_ERROR_MAILBOX_FAILED;
  if (transport != kTransportMailboxFailed) return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  /* Busy after the one try: the command never ran, and what stands in the
   * response header is the request's own bytes. */
  if (mailboxStatus == kMailboxBusy) return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  // Has to come before the general refusal of 0x4001 further down, which would turn this accepted
  // case into a failure.
  if (mailboxStatus == kMailboxExtendedFailed && responseStatus == kResponseFailed &&
      additionalStatus == kAdditionalAccepted)
    return RM_STATUS_OK;
  if (mailboxStatus == kMailboxFailed) {
    if (responseStatus == kResponseNotReady) return RM_STATUS_ERROR_RESULTS_NOT_READY;
    if (responseStatus == kResponseFailed && additionalStatus == kAdditionalNoSwitch)
      return RM_STATUS_ERROR_NO_SWITCH_CONNECTION;
    if (responseStatus == kResponseNotSupported && additionalStatus == kAdditionalNotSupported)
      return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
    if (responseStatus == kResponseFailed && additionalStatus == kAdditionalSwitchRefused)
      return RM_STATUS_ERROR_SWITCH_NOT_SUPPORTED;
    if (responseStatus == kResponseNotImplemented) return RM_STATUS_ERROR_HW_NOT_SUPPORTED;
  }
  // These mailbox statuses fail here whatever the response header says: mailbox status 1 with
  // response status 0 is still a failure. Other mailbox statuses are judged by the response header
  // alone.
  if (mailboxStatus == 0 || mailboxStatus == kMailboxFailed || mailboxStatus == kMailboxExtendedFailed)
    return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  return accepted ? RM_STATUS_OK : RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
}

int32_t SLI_CFG_GetPortNumber(uint32_t board) {
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetPortNumber] Entered\n");
  if (IsIssueMboxV2ExtSupported(board) == 0) return kNoPortNumber;
  namespace cmd = layout::firmware_config;
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.Issue(board);
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetPortNumber] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  // A failed command and an unsupported board both come back as -1, so callers cannot tell them
  // apart by the result.
  if (command.AllSucceeded()) return static_cast<int32_t>(command.Data<cmd::kPhysicalPort>());
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetPortNumber]: Failed to retrieve the physical port number\n");
  return kNoPortNumber;
}

uint32_t SLI_CFG_GetPortName(uint32_t board, char names[4]) {
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetPortName] Entered\n");
  if (names == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // The two early returns leave the names as they were; they are filled or cleared only once the
  // command has been issued.
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR;
  namespace cmd = layout::port_name;
  EmbeddedCommand command(cmd::kOpcode, cmd::kVersion, cmd::kRequestBytes);
  command.SetParameter<cmd::kLinkType>(cmd::kLinkTypeFibreChannel);
  command.Issue(board);
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetPortName] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  if (command.AllSucceeded())
    command.CopyData<cmd::kNames>(names);
  else
    std::fill_n(names, cmd::kNameCount, '\0');
  // The names follow AllSucceeded while the return value follows the mapping, so the two are
  // decided separately.
  return command.Mapped();
}

uint32_t SLI_CFG_GetOEMIndicator(uint32_t board) {
  namespace cmd = layout::feature;
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.SetParameter<cmd::kFeatureId>(cmd::kOemIndicator);
  command.SetParameter<cmd::kParamsLength>(0);
  command.Issue(board);
  LOG_FIRMWARE_DIAG(
      "[SLI_CFG_GetOEMIndicator]SLI_GET_OEM_IND_FEATURE: vrkStatus x%04x, mbx status = %04x rsp status x%04x, rsp "
      "additionalStatus x%04x\n",
      command.Transport(), command.MailboxStatus(), command.ResponseStatus(),
      static_cast<unsigned>(command.AdditionalStatus()));
  // A return of 0 covers both a clear indicator bit and a command that failed.
  return command.Mapped() == RM_STATUS_OK && (command.Data<cmd::kAnswer>() & cmd::kOemIndicatorBit) != 0 ? 1 : 0;
}

uint32_t SC_PerformCommonGetBootConfig(uint32_t board, uint8_t* state) {
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace cmd = layout::boot_config;
  EmbeddedCommand command(cmd::kGetOpcode, 0, cmd::kGetRequestBytes);
  command.Issue(board);
  const uint32_t status = command.Mapped();
  // On failure the caller's state byte keeps its old value.
  if (status == RM_STATUS_OK) *state = command.Data<cmd::kState>();
  return status;
}

uint32_t SC_PerformCommonSetBootConfig(uint32_t board, uint8_t state) {
  namespace cmd = layout::boot_config;
  EmbeddedCommand command(cmd::kSetOpcode, 0, cmd::kSetRequestBytes);
  command.SetParameter<cmd::kState>(state);
  command.SetParameter<cmd::kSetFlag>(cmd::kSetFlagValue);
  command.Issue(board);
  return command.Mapped();
}

// On return *count is the adapter's total, which can exceed the capacity passed in, so callers
// must not take it as the number of descriptors stored. On a failed command it stays unchanged.
uint32_t SC_CommonGetProfileConfig_V0(uint32_t board, uint8_t a, uint8_t b, uint8_t domain, uint8_t* descriptors,
                                      uint32_t* count) {
  if (descriptors == nullptr || count == nullptr || *count == 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace ne = layout::non_embedded;
  const uint32_t capacity = *count;
  // Widened to 64 bits because the caller's count has no upper limit; a 32-bit product could wrap
  // to a small payload.
  const uint64_t wanted = uint64_t{capacity} * prof::kDescriptorBytes + prof::kPayloadOverhead;
  const auto payload = static_cast<uint32_t>(std::min<uint64_t>(wanted, prof::kMaxPayloadBytes));
  const std::unique_ptr<NonEmbeddedCommand> command =
      fc::MakeNonEmbeddedCommand(prof::kGetOpcode, payload, prof::kGetRequestBytes);
  if (command == nullptr) return RM_STATUS_ERROR_NO_MEMORY;
  command->SetHeader<ne::kSelectorA>(a);
  command->SetHeader<ne::kSelectorB>(b);
  command->SetHeader<ne::kDomain>(domain);
  command->Issue(board);
  const uint32_t status = command->Mapped();
  if (status != RM_STATUS_OK) return status;
  const uint32_t reported = command->Get<ne::kDescriptorCount>();
  const uint32_t responseBytes = command->Get<ne::kResponseLength>();
  // Two signs of a cut reply: more descriptors reported than the caller has room for, or a full
  // response longer than the part returned.
  const bool more = reported > capacity || command->Get<ne::kActualResponseLength>() > responseBytes;
  const std::span<const uint8_t> delivered = command->DataFrom(prof::kReplyDescriptors);
  // A response shorter than the descriptor offset gives 0 here instead of wrapping to a huge
  // length.
  const uint64_t replied = responseBytes > prof::kReplyDescriptors ? responseBytes - prof::kReplyDescriptors : 0;
  const uint64_t room = uint64_t{capacity} * prof::kDescriptorBytes;
  // The copy stays within the response, the caller's buffer and the payload, whichever is
  // smallest.
  const auto copy = static_cast<std::size_t>(std::min<uint64_t>({replied, room, delivered.size()}));
  std::memcpy(descriptors, delivered.data(), copy);
  *count = reported;
  // RM_STATUS_ERROR_MORE_DATA still comes with the descriptors that fitted, which
  // ReadXromDescriptor relies on to search a partial answer.
  return more ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

uint32_t SC_CommonSetProfileConfig_V0(uint32_t board, uint8_t, uint32_t, const uint8_t* descriptors, uint32_t count) {
  if (descriptors == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Checked before the size is computed, so the multiplication and the embedded request see
  // admitted counts only.
  if (count > prof::kMaxSetDescriptors) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const uint32_t bytes = count * static_cast<uint32_t>(prof::kDescriptorBytes);
  // The request length covers the fields ahead of the descriptor list as well as the list itself.
  EmbeddedCommand command(prof::kSetOpcode, 0, bytes + static_cast<uint32_t>(prof::kSetDescriptors));
  command.SetParameter<prof::kProfileId>(0);
  command.SetParameter<prof::kCount>(count);
  command.SetParameterBytes(prof::kSetDescriptors, descriptors, bytes);
  command.Issue(board);
  return command.Mapped();
}

uint32_t SC_GetXROMPresentation(uint32_t board, uint8_t* presented, uint8_t* fixed) {
  if (presented == nullptr || fixed == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Owns the bytes that xrom points into, so it must stay alive and unchanged while xrom is in
  // use.
  std::vector<uint8_t> descriptors;
  const uint8_t* xrom = nullptr;
  const uint32_t status = ReadXromDescriptor(board, descriptors, &xrom);
  if (xrom == nullptr) return status;
  const uint8_t state = XromState(xrom);
  *presented = state == prof::kXromPresented ? 1 : 0;
  *fixed = XromChangeable(xrom) ? 0 : 1;
  // Both outputs are already written when the state is neither of the two known ones; presented is
  // then 0.
  return state == prof::kXromPresented || state == prof::kXromNotPresented ? RM_STATUS_OK
                                                                            : RM_STATUS_ERROR_INVALID_STATE;
}

uint32_t SC_SetXROMPresentation(uint32_t board, uint8_t present) {
  std::vector<uint8_t> descriptors;
  const uint8_t* xrom = nullptr;
  const uint32_t status = ReadXromDescriptor(board, descriptors, &xrom);
  if (xrom == nullptr) return status;
  // A state of 0 or a clear change flag means the setting cannot be altered, so nothing is sent to
  // the adapter.
  if (XromState(xrom) == 0 || !XromChangeable(xrom)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint8_t d[prof::kDescriptorBytes];
  // Starting from a copy sends back the fields not edited below just as the adapter reported them.
  std::memcpy(d, xrom, sizeof d);
  d[prof::kFlags] &= static_cast<uint8_t>(~prof::kImmediateNoSave);
  // These fields are overwritten with 0xFF, the two-byte VF count included, so the values just
  // read do not go back to the adapter.
  d[prof::kSriovState] = d[prof::kPfState] = d[prof::kPfType] = 0xFF;
  d[prof::kNumberVfs] = d[prof::kNumberVfs + 1] = 0xFF;
  const uint8_t xromState = present != 0 ? prof::kXromPresented : prof::kXromNotPresented;
  d[prof::kChangeFlags] &= static_cast<uint8_t>(~(prof::kPresentationChg | prof::kSriovStateChg | prof::kXromChg));
  // The old two-bit state is cleared before the new one is merged in; otherwise an old 1 under a
  // new 2 would come out as 3.
  d[prof::kChangeFlags] = static_cast<uint8_t>((d[prof::kChangeFlags] & ~(0x3u << prof::kXromShift)) |
                                               (xromState << prof::kXromShift));
  return SC_CommonSetProfileConfig_V0(board, 0, 0, d, 1);
}
