#include "fc/sli_config.h"

#include <algorithm>

#include "base/log.h"
#include "fc/sli_config_command.h"
#include "fc/sli_config_layout.h"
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

}  // namespace

uint32_t IsIssueMboxV2ExtSupported(uint32_t board) {
  VRK_DRV_INFO info{};
  info.version = 4;
  const int result = VRK_GetDrvInfo(static_cast<int>(board), &info);
  if (result != 0) {
    LOG_SLI_CONFIG("[IsIssueMboxV2ExtSupported]VRK_GetDrvInfo (v4)returned: %d for board: %d", result,
                   static_cast<int>(board));
    return 0;
  }
  return info.sliMode == 4 && (info.featureList & VRK_FEATURE_EXT_SLI_CONFIG) != 0 ? 1 : 0;
}

uint32_t SC_ProcessSliConfigResponseStatus(uint32_t transport, uint32_t mailboxStatus, uint32_t responseStatus,
                                           int32_t additionalStatus) {
  const bool accepted = responseStatus == 0 || additionalStatus == kAdditionalAccepted;
  if (transport == kTransportOk) return accepted ? RM_STATUS_OK : RM_STATUS_ERROR_MAILBOX_FAILED;
  if (transport != kTransportMailboxFailed) return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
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
  if (mailboxStatus == 0 || mailboxStatus == kMailboxFailed || mailboxStatus == kMailboxExtendedFailed)
    return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  return accepted ? RM_STATUS_OK : RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
}

int32_t SLI_CFG_GetPortNumber(uint32_t board) {
  LOG_SLI_CONFIG("[SLI_CFG_GetPortNumber] Entered\n");
  if (IsIssueMboxV2ExtSupported(board) == 0) return kNoPortNumber;
  namespace cmd = layout::firmware_config;
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.Issue(board);
  LOG_SLI_CONFIG("[SLI_CFG_GetPortNumber] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  if (command.AllSucceeded()) return static_cast<int32_t>(command.Data<cmd::kPhysicalPort>());
  LOG_SLI_CONFIG("[SLI_CFG_GetPortNumber]: Failed to retrieve the physical port number\n");
  return kNoPortNumber;
}

uint32_t SLI_CFG_GetPortName(uint32_t board, char names[4]) {
  LOG_SLI_CONFIG("[SLI_CFG_GetPortName] Entered\n");
  if (names == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR;
  namespace cmd = layout::port_name;
  EmbeddedCommand command(cmd::kOpcode, cmd::kVersion, cmd::kRequestBytes);
  command.SetParameter<cmd::kLinkType>(cmd::kLinkTypeFibreChannel);
  command.Issue(board);
  LOG_SLI_CONFIG("[SLI_CFG_GetPortName] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  if (command.AllSucceeded())
    command.CopyData<cmd::kNames>(names);
  else
    std::fill_n(names, cmd::kNameCount, '\0');
  return command.Mapped();
}

uint32_t SLI_CFG_GetOEMIndicator(uint32_t board) {
  namespace cmd = layout::feature;
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.SetParameter<cmd::kFeatureId>(cmd::kOemIndicator);
  command.SetParameter<cmd::kParamsLength>(0);
  command.Issue(board);
  LOG_SLI_CONFIG(
      "[SLI_CFG_GetOEMIndicator]SLI_GET_OEM_IND_FEATURE: vrkStatus x%04x, mbx status = %04x rsp status x%04x, rsp "
      "additionalStatus x%04x\n",
      command.Transport(), command.MailboxStatus(), command.ResponseStatus(),
      static_cast<unsigned>(command.AdditionalStatus()));
  return command.Mapped() == RM_STATUS_OK && (command.Data<cmd::kAnswer>() & cmd::kOemIndicatorBit) != 0 ? 1 : 0;
}
