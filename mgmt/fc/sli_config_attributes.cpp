#include "fc/sli_config_attributes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "fc/sli_config_command.h"
#include "fc/sli_config_layout.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

namespace {

namespace layout = fc::sli_config_layout;

/* A text field of `bytes` bytes cut at its first NUL, at most `limit`
 * characters, and at its first blank when asked. */
std::string_view FieldText(const uint8_t* field, size_t bytes, size_t limit, bool cutAtBlank) {
  std::string_view text(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), bytes));
  text = text.substr(0, limit);
  if (cutAtBlank) text = text.substr(0, text.find(' '));
  return text;
}

void CopyText(std::string_view text, char* out) { std::memcpy(out, text.data(), text.size()); }

/* The controller's additional attributes: the image and its payload in one
 * buffer. */
class ControllerAttributesCommand {
 public:
  ControllerAttributesCommand() {
    namespace cmd = layout::controller_attributes;
    buffer_.fill(0);
    buffer_[fc::mailbox::kCommand.offset] = layout::kCommand;
    Put(layout::kPayloadLength.offset, cmd::kPayloadBytes);
    buffer_[kPayloadStart + cmd::kOpcodeField.offset] = cmd::kOpcode;
    buffer_[kPayloadStart + cmd::kSubsystemField.offset] = layout::kCommonSubsystem;
  }
  uint32_t Issue(uint32_t board) {
    return static_cast<uint32_t>(VRK_IssueMboxWithRetryV2(static_cast<int>(board), Record(),
                                                          layout::controller_attributes::kBufferWords,
                                                          fc::kSliConfigTries, fc::kSliConfigWaitMs));
  }
  uint32_t MailboxStatus() const { return Record()->mbxStatus; }
  uint8_t Payload(size_t offset) const { return buffer_[kPayloadStart + offset]; }
  const uint8_t* PayloadField(fc::Field field) const { return buffer_.data() + kPayloadStart + field.offset; }

 private:
  static constexpr size_t kPayloadStart = layout::kMailboxBytes;
  void Put(size_t offset, uint32_t value) { std::memcpy(buffer_.data() + offset, &value, sizeof value); }
  VRK_MAILBOX* Record() { return reinterpret_cast<VRK_MAILBOX*>(buffer_.data()); }
  const VRK_MAILBOX* Record() const { return reinterpret_cast<const VRK_MAILBOX*>(buffer_.data()); }
  alignas(uint32_t) std::array<uint8_t, layout::controller_attributes::kBufferBytes> buffer_{};
};

}  // namespace

uint32_t SLI_CFG_GetFwVersion(uint32_t board, char out[kFwVersionBytes]) {
  LOG_SLI_CONFIG("[SLI_CFG_GetFwVersion] Entered\n");
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  namespace cmd = layout::firmware_version;
  fc::EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.Issue(board);
  LOG_SLI_CONFIG("[SLI_CFG_GetFwVersion] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  if (!command.AllSucceeded()) {
    LOG_SLI_CONFIG("[SLI_CFG_GetFwVersion]: Failed to retrieve the firmware version\n");
    return RM_STATUS_ERROR;
  }
  uint8_t running[cmd::kRunning.bytes], flash[cmd::kFlash.bytes];
  command.CopyData<cmd::kRunning>(running);
  command.CopyData<cmd::kFlash>(flash);
  std::memset(out, 0, kFwVersionBytes);
  constexpr size_t kLongest = kFwVersionFlash - 1;
  CopyText(FieldText(running, sizeof running, kLongest, false), out);
  CopyText(FieldText(flash, sizeof flash, kLongest, false), out + kFwVersionFlash);
  return RM_STATUS_OK;
}

uint32_t SC_PerformCommonGetCntlAddlAttributes(uint32_t board, char* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  namespace cmd = layout::controller_attributes;
  ControllerAttributesCommand command;
  const uint32_t transport = command.Issue(board);
  const uint8_t response = command.Payload(cmd::kResponseStatusField.offset);
  const uint8_t additional = command.Payload(cmd::kAdditionalStatusField.offset);
  if (transport != fc::kTransportOk)
    LOG_SLI_CONFIG(
        "[SC_PerformCommonGetCntlAddlAttributes]Error issuing COMMON_GET_CNTL_ADDL_ATTRIBUTES: vrkStatus x%04x, rsp "
        "status x%04x, rsp additionalStatus x%04x\n",
        transport, response, additional);
  const uint32_t status = SC_ProcessSliConfigResponseStatus(transport, command.MailboxStatus(), response, additional);
  if (status != RM_STATUS_OK) return status;
  constexpr size_t kLongest = kCntlVersionBytes - 1;
  const struct {
    fc::Field from;
    uint32_t to;
  } versions[] = {{cmd::kUniversalBios, kCntlUniversalBios},
                  {cmd::kX86Bios, kCntlX86Bios},
                  {cmd::kEfiBios, kCntlEfiBios},
                  {cmd::kFcode, kCntlFcode}};
  for (const auto& v : versions) CopyText(FieldText(command.PayloadField(v.from), v.from.bytes, kLongest, true), record + v.to);
  CopyText(FieldText(command.PayloadField(cmd::kIplFileName), cmd::kIplFileName.bytes, kCntlIplFileNameBytes, false),
           record + kCntlIplFileName);
  return RM_STATUS_OK;
}
