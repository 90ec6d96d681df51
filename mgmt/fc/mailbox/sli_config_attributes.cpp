#include "fc/mailbox/sli_config_attributes.h"

#include <algorithm>
#include <span>
#include <cstring>
#include <string_view>

#include "fc/mailbox/sli_config_command.h"
#include "fc/mailbox/sli_config_layout.h"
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

}  // namespace

uint32_t SLI_CFG_GetFwVersion(uint32_t board, char out[kFwVersionBytes]) {
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetFwVersion] Entered\n");
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  namespace cmd = layout::firmware_version;
  fc::EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes);
  command.Issue(board);
  LOG_FIRMWARE_DIAG("[SLI_CFG_GetFwVersion] MBX: vrkStat=%x, sliConfigStat=%x, SubCmdStat=%d\n", command.Transport(),
                 command.MailboxStatus(), static_cast<int>(command.ResponseStatus()));
  if (!command.AllSucceeded()) {
    LOG_FIRMWARE_DIAG("[SLI_CFG_GetFwVersion]: Failed to retrieve the firmware version\n");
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

uint32_t KZU_SLI_CFG_GetFwVersion(uint32_t board, char* running, char* flash) {
  if (running == nullptr || flash == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char versions[kFwVersionBytes];
  const uint32_t status = SLI_CFG_GetFwVersion(board, versions);
  if (status != RM_STATUS_OK) return status;
  /* Each half holds at most 31 characters and its zero: copy the text and
   * its zero, nothing more. */
  const auto copyText = [](const char* from, char* to) {
    std::memcpy(to, from, strnlen(from, kFwVersionFlash - 1) + 1);
  };
  copyText(versions, running);
  copyText(versions + kFwVersionFlash, flash);
  return RM_STATUS_OK;
}

uint32_t SC_PerformCommonGetCntlAddlAttributes(uint32_t board, char* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  namespace cmd = layout::controller_attributes;
  namespace ne = layout::non_embedded;
  fc::NonEmbeddedCommand command(cmd::kOpcode, cmd::kPayloadBytes, 0);
  command.Issue(board);
  const uint32_t status = command.Mapped();
  if (command.Transport() != fc::kTransportOk)
    LOG_FIRMWARE_DIAG(
        "[SC_PerformCommonGetCntlAddlAttributes]Error issuing COMMON_GET_CNTL_ADDL_ATTRIBUTES: vrkStatus x%04x, rsp "
        "status x%04x, rsp additionalStatus x%04x\n",
        command.Transport(), static_cast<unsigned>(command.Get<ne::kResponseStatus>()),
        static_cast<unsigned>(command.Get<ne::kAdditionalStatus>()));
  if (status != RM_STATUS_OK) return status;
  const std::span<const uint8_t> data = command.DataFrom(0);
  constexpr size_t kLongest = kCntlVersionBytes - 1;
  const struct {
    size_t from;
    uint32_t to;
  } versions[] = {{cmd::kUniversalBios, kCntlUniversalBios},
                  {cmd::kX86Bios, kCntlX86Bios},
                  {cmd::kEfiBios, kCntlEfiBios},
                  {cmd::kFcode, kCntlFcode}};
  for (const auto& v : versions)
    CopyText(FieldText(data.data() + v.from, cmd::kVersionBytes, kLongest, true), record + v.to);
  CopyText(FieldText(data.data() + cmd::kIplFileName, cmd::kIplFileNameBytes, kCntlIplFileNameBytes, false),
           record + kCntlIplFileName);
  return RM_STATUS_OK;
}
