#include "fc/mailbox/sli_config_adapter_data.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fc/mailbox/sli_config_command.h"
#include "mavrik/status.h"

namespace {

namespace layout = fc::sli_config_layout;
using fc::EmbeddedCommand;
using fc::NonEmbeddedCommand;

constexpr uint32_t kTransportMailboxFailed = 2;

/* The VPD command of either version; `domain` only in version 1. */
uint32_t GetVpd(const char* name, uint8_t version, uint32_t board, uint8_t domain, void* buffer, uint32_t length,
                uint32_t* outLength) {
  namespace cmd = layout::vpd;
  namespace ne = layout::non_embedded;
  if (buffer == nullptr || outLength == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (IsIssueMboxV2ExtSupported(board) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (length < cmd::kVpdBytes) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  const std::unique_ptr<NonEmbeddedCommand> command = fc::MakeNonEmbeddedCommand(cmd::kOpcode, cmd::kPayloadBytes, 0);
  if (command == nullptr) return RM_STATUS_ERROR_NO_MEMORY;
  command->SetHeader<ne::kVersion>(version);
  command->SetHeader<ne::kDomain>(domain);
  command->SetHeader<cmd::kFunctionType>(cmd::kFunctionTypeValue);
  command->Issue(board);
  if (command->Transport() != fc::kTransportOk) {
    *outLength = 0;
    LOG_FIRMWARE_DIAG("[%s]Error issuing COMMON_GET_VPD_DATA_V%u: vrkStatus x%04x, rsp status x%04x, rsp "
                      "additionalStatus x%04x\n",
                      name, static_cast<unsigned>(version), command->Transport(),
                      static_cast<unsigned>(command->Get<ne::kResponseStatus>()),
                      static_cast<unsigned>(command->Get<ne::kAdditionalStatus>()));
  }
  const uint32_t status = command->Mapped();
  if (status != RM_STATUS_OK) return status;
  const uint32_t given = command->Get<ne::kResponseLength>();
  if (given < command->Get<ne::kActualResponseLength>()) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  std::memcpy(buffer, command->DataFrom(cmd::kVpdData).data(), cmd::kVpdBytes);
  /* No more than was copied, whatever the reply claims. */
  *outLength = std::min(given, cmd::kVpdBytes);
  return RM_STATUS_OK;
}

}  // namespace

uint32_t SC_GetVPD_V0(uint32_t board, void* buffer, uint32_t length, uint32_t* outLength) {
  return GetVpd("SC_GetVPD_V0", 0, board, 0, buffer, length, outLength);
}

uint32_t SC_GetVPD_V1(uint32_t board, uint8_t domain, void* buffer, uint32_t length, uint32_t* outLength) {
  return GetVpd("SC_GetVPD_V1", 1, board, domain, buffer, length, outLength);
}

uint32_t SC_GetPhyConfig(uint32_t board, uint32_t out[SLI_CFG_PHY_CONFIG_WORDS]) {
  namespace cmd = layout::phy;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  EmbeddedCommand command(cmd::kOpcode, 0, 0);
  command.Issue(board);
  const uint32_t status = command.Mapped();
  if (status != RM_STATUS_OK) return status;
  const uint32_t values[cmd::kOutWords] = {
      command.Data<cmd::kPhyType>(),       command.Data<cmd::kInterfaceType>(),   command.Data<cmd::kMiscParams>(),
      command.Data<cmd::kFutureDetails>(), command.Data<cmd::kExtendedDetails>(), command.Data<cmd::kFixedSpeeds>(),
      command.Data<cmd::kAutoSpeeds>()};
  std::copy(std::begin(values), std::end(values), out);
  return RM_STATUS_OK;
}

uint32_t SC_CommonSetFeature(uint32_t board, uint32_t feature, uint32_t length, const uint8_t* params) {
  namespace cmd = layout::feature;
  /* The parameters travel in the embedded payload: more would be copied
   * past it. */
  if (length > cmd::kMaxParamsBytes) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  EmbeddedCommand command(cmd::kOpcode, 0, length + cmd::kRequestBytes);
  command.SetParameter<cmd::kFeatureId>(feature);
  command.SetParameter<cmd::kParamsLength>(length);
  if (length != 0 && params != nullptr) command.SetParameterBytes(cmd::kParams, params, length);
  command.Issue(board);
  return command.Mapped();
}

uint32_t SC_GetFRUVPD(uint32_t board, uint8_t* buffer, uint32_t* length) {
  namespace cmd = layout::fru;
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t offset = 0;
  while (offset < cmd::kEepromBytes) {
    EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes, cmd::kSubsystem);
    command.SetParameter<cmd::kTransferSize>(cmd::kTransferBytes);
    command.SetParameter<cmd::kEepromOffset>(offset);
    command.Issue(board);
    if (command.Transport() != fc::kTransportOk)
      LOG_FIRMWARE_DIAG("[SC_GetFRUVPD]Error issuing VENDOR_READ_FRU_EEPROM: vrkStatus x%04x, rsp status x%04x, rsp "
                        "additionalStatus x%04x\n",
                        command.Transport(), command.ResponseStatus(),
                        static_cast<unsigned>(command.AdditionalStatus()));
    if (command.Transport() == kTransportMailboxFailed) return RM_STATUS_ERROR_NOT_SUPPORTED;
    if (const uint32_t status = command.Mapped(); status != RM_STATUS_OK) return status;
    const uint32_t given = command.ResponseLength();
    /* A reply of more than was asked would be copied from past its data. */
    if (given > cmd::kTransferBytes) return RM_STATUS_ERROR;
    if (uint64_t{offset} + given > *length) {
      LOG_FIRMWARE_DIAG("[SC_GetFRUVPD]Insufficient VPD Buffer Length");
      return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    }
    /* A reply of no bytes would ask the same bytes for ever: the EEPROM
     * ends there. */
    if (given == 0) break;
    const std::span<const uint8_t> data = command.DataFrom(cmd::kEepromData, given);
    std::memcpy(buffer + offset, data.data(), data.size());
    offset += given;
  }
  *length = offset;
  return RM_STATUS_OK;
}
