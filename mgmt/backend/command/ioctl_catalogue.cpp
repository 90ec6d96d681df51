/* Sending a catalogued command through the mailbox command path. */
#include "backend/command/ioctl_catalogue.h"

#include "backend/command/mailbox_header.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"

namespace vori_catalogue {

const Row* FindRow(std::string_view name) {
  for (const Row& row : kRows)
    if (name == row.name) return &row;
  return nullptr;
}

std::int32_t ChannelOf(const Row& row, std::int32_t channel) {
  switch (row.channel) {
    case kIscsi:
      return VORI_DRIVER_ISCSI;
    case kNic:
      return VORI_DRIVER_NIC;
    case kAdapter:
      return get_the_protocol(channel);
    case kCaller:
      break;
  }
  return channel;
}

VORI_status_t Send(const Row& row, const Call& call) {
  const std::uint32_t size = row.request_bytes == kCallerSized ? call.request_size : row.request_bytes;
  /* The buffer size is a 16-bit count: a larger payload would wrap it. */
  if (size > VORI_MAILBOX_MAX_PAYLOAD || row.direction == kInPlace) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:payload of %u bytes refused\n", row.name,
           static_cast<unsigned>(size));
    return VORI_STATUS_FAILURE;
  }
  const auto buffer_size = static_cast<std::uint16_t>(size + VORI_MAILBOX_HEADER_SIZE);
  const std::int32_t driver_type = ChannelOf(row, call.channel);
  const vori_header_switches switches{row.version, call.pf_number};
  if (row.direction == kSizeQuery)
    return VORI_get_mailbox_cmd_size(call.vg_port_number, row.opcode, row.subsystem, static_cast<std::uint16_t>(size),
                                     buffer_size, call.record, call.page_length, call.domainId, call.phba_port,
                                     driver_type, switches);
  return VORI_prepare_mailbox_cmd(call.vg_port_number, row.opcode, row.subsystem, size, buffer_size, call.record,
                                  static_cast<std::uint8_t>(row.direction), static_cast<std::uint8_t>(call.domainId),
                                  static_cast<std::uint8_t>(call.phba_port), driver_type, switches);
}

}  // namespace vori_catalogue
