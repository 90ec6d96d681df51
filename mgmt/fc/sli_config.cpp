#include "fc/sli_config.h"


#include "api/log.h"
#include "api/status_codes.h"
#include "fc/sli_config_layout.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"

namespace {

namespace layout = fc::sli_config_layout;

/* Results of VRK_IssueMboxWithRetryV2 the mapping tells apart. */
constexpr uint32_t kTransportOk = 0;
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

constexpr uint32_t kTries = 1;
constexpr uint32_t kWaitMs = 100;
constexpr int32_t kNoPortNumber = -1;

bool SliConfigLogOn() { return (Options.LOG_MODE & kLogFirmwareWwnDiag) != 0; }

#define LOG_SLI_CONFIG(...)                                   \
  do {                                                        \
    if (SliConfigLogOn()) rm_fprintf(LogFp, __VA_ARGS__);     \
  } while (0)

/* One embedded command of the common subsystem and what came back. */
class EmbeddedCommand {
 public:
  EmbeddedCommand(uint8_t opcode, uint8_t version, uint32_t requestBytes) {
    mb_.SetCommand(layout::kCommand);
    mb_.SetByte(layout::kEmbeddedFlags, layout::kEmbedded);
    mb_.SetWord(layout::kPayloadLength / 4, layout::kEmbeddedPayloadBytes);
    mb_.SetByte(layout::kPayload + layout::kOpcode, opcode);
    mb_.SetByte(layout::kPayload + layout::kSubsystem, layout::kCommonSubsystem);
    mb_.SetWord((layout::kPayload + layout::kRequestLength) / 4, requestBytes);
    mb_.SetByte(layout::kPayload + layout::kVersion, version);
  }

  void SetParameterWord(std::size_t dataOffset, uint32_t value) { mb_.SetWord(layout::Data(dataOffset) / 4, value); }

  void Issue(uint32_t board) {
    transport_ = static_cast<uint32_t>(
        VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb_.Record(), layout::kMailboxWords, kTries, kWaitMs));
  }

  uint32_t Transport() const { return transport_; }
  uint32_t MailboxStatus() const { return mb_.Status(); }
  uint32_t ResponseStatus() const { return mb_.Byte(layout::kPayload + layout::kStatus); }
  int32_t AdditionalStatus() const { return mb_.Byte(layout::kPayload + layout::kAdditionalStatus); }
  /* Transport, mailbox and response all answered success. */
  bool AllSucceeded() const { return Transport() == kTransportOk && MailboxStatus() == 0 && ResponseStatus() == 0; }
  uint32_t Mapped() const {
    return SC_ProcessSliConfigResponseStatus(Transport(), MailboxStatus(), ResponseStatus(), AdditionalStatus());
  }
  uint8_t DataByte(std::size_t offset) const { return mb_.Byte(layout::Data(offset)); }
  uint32_t DataWord(std::size_t offset) const { return mb_.Word(layout::Data(offset) / 4); }

 private:
  fc::Sli4Mailbox mb_;
  uint32_t transport_ = kTransportOk;
};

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
  if (transport == kTransportOk) return accepted ? rm_status::kOk : rm_status::kMailboxDriverError;
  if (transport != kTransportMailboxFailed) return rm_status::kInternalCallFailed;
  if (mailboxStatus == kMailboxExtendedFailed && responseStatus == kResponseFailed &&
      additionalStatus == kAdditionalAccepted)
    return rm_status::kOk;
  if (mailboxStatus == kMailboxFailed) {
    if (responseStatus == kResponseNotReady) return rm_status::kResultsNotReady;
    if (responseStatus == kResponseFailed && additionalStatus == kAdditionalNoSwitch)
      return rm_status::kNoSwitchConnection;
    if (responseStatus == kResponseNotSupported && additionalStatus == kAdditionalNotSupported)
      return rm_status::kFirmwareNotSupported;
    if (responseStatus == kResponseFailed && additionalStatus == kAdditionalSwitchRefused)
      return rm_status::kSwitchNotSupported;
    if (responseStatus == kResponseNotImplemented) return rm_status::kHardwareNotSupported;
  }
  if (mailboxStatus == 0 || mailboxStatus == kMailboxFailed || mailboxStatus == kMailboxExtendedFailed)
    return rm_status::kInternalCallFailed;
  return accepted ? rm_status::kOk : rm_status::kInternalCallFailed;
}

int32_t SLI_CFG_GetPortNumber(uint32_t board) {
  LOG_SLI_CONFIG("[SLI_CFG_GetPortNumber] Entered\n");
  if (IsIssueMboxV2ExtSupported(board) == 0) return kNoPortNumber;
  namespace cmd = layout::firmware_config;
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.Issue(board);
  LOG_SLI_CONFIG("[SLI_CFG_GetPortNumber] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  if (command.AllSucceeded()) return static_cast<int32_t>(command.DataWord(cmd::kPhysicalPort));
  LOG_SLI_CONFIG("[SLI_CFG_GetPortNumber]: Failed to retrieve the physical port number\n");
  return kNoPortNumber;
}

uint32_t SLI_CFG_GetPortName(uint32_t board, char names[4]) {
  LOG_SLI_CONFIG("[SLI_CFG_GetPortName] Entered\n");
  if (names == nullptr) return rm_status::kInvalidArgument;
  if (IsIssueMboxV2ExtSupported(board) == 0) return rm_status::kError;
  namespace cmd = layout::port_name;
  EmbeddedCommand command(cmd::kOpcode, cmd::kVersion, cmd::kRequestBytes);
  command.SetParameterWord(cmd::kLinkType, cmd::kLinkTypeFibreChannel);
  command.Issue(board);
  LOG_SLI_CONFIG("[SLI_CFG_GetPortName] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  const bool ok = command.AllSucceeded();
  for (std::size_t i = 0; i < cmd::kNameCount; ++i)
    names[i] = ok ? static_cast<char>(command.DataByte(cmd::kNames + i)) : '\0';
  return command.Mapped();
}

uint32_t SLI_CFG_GetOEMIndicator(uint32_t board) {
  namespace cmd = layout::feature;
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.SetParameterWord(cmd::kFeatureId, cmd::kOemIndicator);
  command.SetParameterWord(cmd::kParamsLength, 0);
  command.Issue(board);
  LOG_SLI_CONFIG(
      "[SLI_CFG_GetOEMIndicator]SLI_GET_OEM_IND_FEATURE: vrkStatus x%04x, mbx status = %04x rsp status x%04x, rsp "
      "additionalStatus x%04x\n",
      command.Transport(), command.MailboxStatus(), command.ResponseStatus(),
      static_cast<unsigned>(command.AdditionalStatus()));
  return command.Mapped() == rm_status::kOk && (command.DataByte(cmd::kAnswer) & cmd::kOemIndicatorBit) != 0 ? 1 : 0;
}
