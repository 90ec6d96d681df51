/* The builders that lay out their command buffer themselves and send it
 * through VORI_IssueIOCTL: the two personality reads, the flash component
 * read-back and the chunked flash write. */
#include <algorithm>
#include <cstring>

#include "backend/command/flash_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_catalogue.h"
#include "backend/command/mailbox_header.h"
#include "backend/command/mailbox_status.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/vori_backend_status.h"

using vori_catalogue::RowOf;

namespace {

using vori_catalogue::Row;

const IOCTL_RESPONSE_HEADER& Response(const void* buffer) {
  return *static_cast<const IOCTL_RESPONSE_HEADER*>(buffer);
}

/* What the common builder refuses before it reads a descriptor: a channel
 * other than iSCSI or NIC (an adapter's 3 or 4 included) and a function
 * index outside the tables. Without it a descriptor of another channel
 * would be 0, the process's standard input. */
bool Addressable(const char* fn, std::int32_t vg_port_number, std::int32_t driver_type) {
  if ((driver_type == VORI_DRIVER_ISCSI || driver_type == VORI_DRIVER_NIC) &&
      vori_valid_function_index(vg_port_number))
    return true;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:command refused (function %d, channel %d)\n", fn, vg_port_number,
         driver_type);
  return false;
}

/* Sends a command buffer the caller laid out, header filled here. 0, 1
 * when refused or the send failed, else the mapped reply status. */
VORI_status_t SendLaidOut(const char* fn, const Row& row, std::int32_t vg_port_number, void* buffer,
                          std::uint32_t payload, std::uint32_t domainId, std::uint32_t phba_port,
                          std::int32_t driver_type) {
  if (buffer == nullptr || !Addressable(fn, vg_port_number, driver_type)) return VORI_STATUS_FAILURE;
  if (VORI_IssueIOCTL(vori_command_descriptor(vg_port_number, driver_type), row.opcode, row.subsystem, payload,
                      buffer, static_cast<std::uint8_t>(domainId), static_cast<std::uint8_t>(phba_port),
                      static_cast<std::uint32_t>(driver_type), vg_port_number) != VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  const IOCTL_RESPONSE_HEADER& r = Response(buffer);
  if (r.status == MB_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  vori_log_failed_reply(fn, r);
  return VoriStatusFromIOCTLResponse(r.status, vori_le16(r.additional_status), row.opcode);
}

void LogRomError(const char* fn, const IOCTL_RESPONSE_HEADER& r) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Error in Writing ROM. status = %d and Addstatus = %d\n", fn, r.status,
         vori_le16(r.additional_status));
}

/* The outcome of one answered flash-write chunk; `done` false: go on. */
struct ChunkOutcome {
  bool done;
  VORI_status_t result;
};

ChunkOutcome JudgeChunk(const char* fn, const IOCTL_RESPONSE_HEADER& r, std::uint32_t op_type) {
  const std::uint16_t additional = vori_le16(r.additional_status);
  if (r.status == MB_STATUS_SUCCESS) return {false, VORI_STATUS_SUCCESS};
  /* The firmware keeps the directory it has when the new one's checksum
   * does not match: nothing more to write. */
  if (r.status == MB_STATUS_FAILED && additional == MB_ADDL_CRC_MISMATCH &&
      op_type == ENUM_MGMT_FLASHROM_OPTYPE_UFI_DIRECTORY)
    return {true, VORI_STATUS_SUCCESS};
  if (r.status == MB_STATUS_IMAGE_SIGNATURE && additional == MB_ADDL_SIGNATURE_MISSING)
    return {true, VORI_STATUS_DIGITAL_SIGNATURE_MISSING};
  if (r.status == MB_STATUS_IMAGE_SIGNATURE && additional == MB_ADDL_SIGNATURE_INVALID)
    return {true, VORI_STATUS_INVALID_DIGITAL_SIGNATURE};
  LogRomError(fn, r);
  return {true, r.status};
}

}  // namespace

VORI_status_t ioctl_get_available_personalities(std::int32_t vg_port_number, void* buffer, std::uint32_t domainId,
                                                std::uint32_t phba_port, std::int32_t driver_type) {
  constexpr const Row& row = RowOf(__func__);
  return SendLaidOut(__func__, row, vg_port_number, buffer, row.request_bytes, domainId, phba_port, driver_type);
}

VORI_status_t ioctl_get_configured_personality(std::int32_t vg_port_number, void* buffer, std::uint32_t RequestSize,
                                               std::uint32_t domainId, std::uint32_t phba_port,
                                               std::int32_t driver_type) {
  return SendLaidOut(__func__, RowOf(__func__), vg_port_number, buffer, RequestSize, domainId, phba_port,
                     driver_type);
}

VORI_status_t ioctl_get_flash_component_details(std::int32_t vg_port_number, void* pFlashROMParams,
                                                std::uint32_t domainId, std::uint32_t phba_port,
                                                std::int32_t driver_type) {
  constexpr const Row& row = RowOf(__func__);
  static_assert(row.request_bytes == VORI_FLASH_DETAILS_PAYLOAD);
  if (pFlashROMParams == nullptr || !Addressable(__func__, vg_port_number, driver_type)) return VORI_STATUS_FAILURE;
  const vori_command_buffer buffer = vori_allocate_command(VORI_MAILBOX_HEADER_SIZE + row.request_bytes);
  if (buffer == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t* payload = buffer.get() + VORI_MAILBOX_HEADER_SIZE;
  std::memcpy(payload, pFlashROMParams, row.request_bytes);
  /* The send's own result is not looked at: a command that never reached
   * the firmware still holds its time-out in the status byte, so it fails
   * below all the same. */
  (void)VORI_IssueIOCTL(vori_command_descriptor(vg_port_number, driver_type), row.opcode, row.subsystem,
                        row.request_bytes, buffer.get(), static_cast<std::uint8_t>(domainId),
                        static_cast<std::uint8_t>(phba_port), static_cast<std::uint32_t>(driver_type), vg_port_number);
  const IOCTL_RESPONSE_HEADER& r = Response(buffer.get());
  if (r.status != MB_STATUS_SUCCESS) {
    LogRomError(__func__, r);
    return r.status;
  }
  std::memcpy(pFlashROMParams, payload, row.request_bytes);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t ioctl_upgrade_flash(std::int32_t vg_port_number, void* pFlashROMParams, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type, std::uint8_t offset_supported) {
  const char* fn = __func__;
  constexpr const Row& row = RowOf(__func__);
  constexpr std::size_t kData = offsetof(FLASHROM_PARAMS, data_buffer);
  /* The parameter block as declared (its 4 data bytes included) and a full
   * chunk of data from byte 16 on. */
  static_assert(row.request_bytes == sizeof(FLASHROM_PARAMS) + VORI_FLASH_CHUNK);
  if (pFlashROMParams == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t oshandle =
      vori_command_descriptor(vg_port_number, driver_type == VORI_DRIVER_NIC ? VORI_DRIVER_NIC : VORI_DRIVER_ISCSI);
  const vori_command_buffer buffer = vori_allocate_command(VORI_MAILBOX_HEADER_SIZE + row.request_bytes);
  if (buffer == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ERROR: Unable to allocate memory for the FlashROM command.\n", fn);
    return VORI_STATUS_FAILURE;
  }
  const auto* image = static_cast<const std::uint8_t*>(pFlashROMParams);
  FLASHROM_PARAMS caller{};
  std::memcpy(&caller, image, sizeof caller);
  std::uint8_t* payload = buffer.get() + VORI_MAILBOX_HEADER_SIZE;
  std::uint32_t flash_offset = caller.offset;
  for (std::uint32_t written = 0; written < caller.data_buffer_size;) {
    const std::uint32_t chunk = std::min(VORI_FLASH_CHUNK, caller.data_buffer_size - written);
    FLASHROM_PARAMS params{};
    params.op_code = written + chunk == caller.data_buffer_size ? VORI_FLASHROM_WRITE_COMMIT : VORI_FLASHROM_WRITE_MORE;
    params.op_type = caller.op_type;
    params.data_buffer_size = chunk;
    params.offset = caller.offset;
    if (offset_supported != 0) {
      params.offset = flash_offset;
      pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:offset = %x\n", fn, static_cast<unsigned>(flash_offset));
    }
    /* A fresh header for every chunk: the last reply's length bytes lie
     * where the request's reserved byte and PF number go. */
    std::memset(buffer.get(), 0, VORI_MAILBOX_HEADER_SIZE);
    std::memcpy(payload, &params, kData);
    std::memcpy(payload + kData, image + kData + written, chunk);
    std::memset(payload + kData + chunk, 0, row.request_bytes - kData - chunk);
    const VORI_status_t sent =
        VORI_IssueIOCTL(oshandle, row.opcode, row.subsystem, row.request_bytes, buffer.get(),
                        static_cast<std::uint8_t>(domainId), static_cast<std::uint8_t>(phba_port),
                        static_cast<std::uint32_t>(driver_type), vg_port_number);
    if (sent != VORI_STATUS_SUCCESS) return sent;
    const ChunkOutcome outcome = JudgeChunk(fn, Response(buffer.get()), caller.op_type);
    if (outcome.done) return outcome.result;
    written += chunk;
    flash_offset += chunk;
  }
  return VORI_STATUS_SUCCESS;
}
