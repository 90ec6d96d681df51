/* The mailbox command path: command buffer, request header, channel and
 * time-out, reply copy and the reply status. */
#include <cerrno>
#include <cstring>
#include <memory>

#include "backend/drivers/hierarchy_refresh.h"
#include "backend/command/ioctl_path.h"
#include "port/char_devices.h"
#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/drivers/mgmt_channel.h"
#include "backend/command/mailbox_header.h"
#include "backend/command/mailbox_status.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/vori_backend_status.h"

namespace {

using CommandBuffer = vori_command_buffer;

IOCTL_REQUEST_HEADER& Request(void* buffer) { return *static_cast<IOCTL_REQUEST_HEADER*>(buffer); }
const IOCTL_RESPONSE_HEADER& Response(const void* buffer) {
  return *static_cast<const IOCTL_RESPONSE_HEADER*>(buffer);
}

/* The checks both builders make before anything is allocated: a channel
 * kind, a function index and a payload that fits its buffer. */
bool AcceptCommand(const char* fn, std::int32_t vg_port_number, std::uint32_t payload, std::uint32_t buffer_size,
                   std::int32_t driver_type) {
  if (driver_type != VORI_DRIVER_ISCSI && driver_type != VORI_DRIVER_NIC) return false;
  if (!vori_valid_function_index(vg_port_number)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:function index %d out of range\n", fn, vg_port_number);
    return false;
  }
  if (payload > VORI_MAILBOX_MAX_BUFFER - VORI_MAILBOX_HEADER_SIZE ||
      payload + VORI_MAILBOX_HEADER_SIZE > buffer_size) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:payload of %u bytes does not fit a %u-byte command\n", fn,
           static_cast<unsigned>(payload), static_cast<unsigned>(buffer_size));
    return false;
  }
  return true;
}

void LogHeader(const IOCTL_REQUEST_HEADER& h) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG,
         "VORI_IssueIOCTL:opcode = %u request_length = %u timeout = %u subsystem = %u domain = %u version = %u "
         "port_number = %u pfnumber = %u rsvd0 = %u vhnumber = %u\n",
         h.opcode, static_cast<unsigned>(vori_le32(h.request_length)), static_cast<unsigned>(vori_le32(h.timeout)),
         h.subsystem, h.domain, h.version, h.port_number, vori_pfnumber(h), h.rsvd0, vori_vhnumber(h));
}

/* NIC channel: the management callback when the function has it, after the
 * NIC functions were rediscovered. The function is addressed by the PCI
 * name read under the same hold of the tables as the checks, so that a
 * rediscovery by another thread before the send cannot hand the command
 * to whichever function then holds the slot. 0, or 1 (nothing sent, or
 * the channel failed). */
VORI_status_t SendOnNic(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint32_t command_size,
                        void* buffer) {
  const char* fn = "VORI_IssueIOCTL";
  char name[VORI_PCI_NAME_SIZE] = {};
  {
    std::lock_guard lock(vori_tables_mutex());
    if ((vori_glob.nic.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) == 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:no channel for NIC function %d\n", fn, vg_port_number);
      return VORI_STATUS_FAILURE;
    }
    if (refresh_vori_hierarchy() == 1 || !vori_function_pci_name(true, vg_port_number, name))
      return VORI_STATUS_FAILURE;
  }
  const int rc = vori_passthrough_to("VORI_cvnnet_callback", true, name, PageCode, command_size, buffer);
  if (rc == 0) return VORI_STATUS_SUCCESS;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Unable to process command ioctl_result = %d\n", fn, rc);
  return VORI_STATUS_FAILURE;
}

/* iSCSI channel: the management callback when the function has it, else
 * ioctl 0x4580 on its device. */
VORI_status_t SendOnIscsi(std::int32_t oshandle, std::int32_t vg_port_number, std::uint8_t PageCode,
                          std::uint32_t command_size, void* buffer) {
  const char* fn = "VORI_IssueIOCTL";
  bool callback = false;
  {
    std::lock_guard lock(vori_tables_mutex());
    callback = (vori_glob.iscsi.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) != 0;
  }
  if (callback) {
    const int rc = VORI_cvniscsi_callback(vg_port_number, PageCode, command_size, buffer);
    if (rc == 0) return VORI_STATUS_SUCCESS;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Unable to process command ioctl_result = %d\n", fn, rc);
    return VORI_STATUS_FAILURE;
  }
  const int rc = vori_devices().ioctl(oshandle, VG_IOCTL_MAILBOX, buffer, command_size);
  if (rc >= 0) return VORI_STATUS_SUCCESS;
  const int error = errno;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Unable to process command ioctl_result = %d errno = %d err_str = %s\n",
         fn, rc, error, std::strerror(error));
  /* Another failure leaves the decision to the status the driver wrote. */
  if (error == EIO) return VORI_STATUS_ARM_TIMEOUT;
  return VORI_STATUS_SUCCESS;
}


/* What both builders do before the reply is looked at: the checks, a zeroed
 * command buffer with the payload (when given) after its header, and the
 * send. The answered buffer, or none when the command failed with 1. */
CommandBuffer BuildAndSend(const char* fn, std::int32_t vg_port_number, std::uint8_t PageCode,
                           std::uint8_t SubSystemCode, std::uint32_t Payloadsize, std::uint16_t IoctlBufferSize,
                           const void* PayLoadBuffer, std::uint8_t domainId, std::uint8_t phba_port,
                           std::int32_t driver_type, vori_header_switches switches, bool log_allocation) {
  if (!AcceptCommand(fn, vg_port_number, Payloadsize, IoctlBufferSize, driver_type)) return nullptr;
  const std::int32_t oshandle = vori_command_descriptor(vg_port_number, driver_type);
  CommandBuffer buffer = vori_allocate_command(IoctlBufferSize);
  if (buffer == nullptr) {
    if (log_allocation) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to Allocate memory\n", fn);
    return nullptr;
  }
  if (PayLoadBuffer != nullptr) std::memcpy(buffer.get() + VORI_MAILBOX_HEADER_SIZE, PayLoadBuffer, Payloadsize);
  /* A channel failure, a time-out of the iSCSI device included, is 1 here. */
  if (VORI_IssueIOCTL(oshandle, PageCode, SubSystemCode, Payloadsize, buffer.get(), domainId, phba_port,
                      static_cast<std::uint32_t>(driver_type), vg_port_number, switches) != VORI_STATUS_SUCCESS)
    return nullptr;
  return buffer;
}

}  // namespace

void vori_command_free::operator()(std::uint8_t* p) const { vori_dfree(p); }

vori_command_buffer vori_allocate_command(std::size_t size) {
  return vori_command_buffer(static_cast<std::uint8_t*>(vori_dcalloc(size)));
}

void vori_log_failed_reply(const char* fn, const IOCTL_RESPONSE_HEADER& r) {
  const std::uint16_t additional = vori_le16(r.additional_status);
  if (additional == MB_ADDL_LINK_DOWN) return;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
         "%s:IOCTL with opcode:0x%x subsystem:0x%x failed with status 0x%x\n", fn, r.opcode, r.subsystem, r.status);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Actual response length = %u\n", fn,
         static_cast<unsigned>(vori_le32(r.actual_response_length)));
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Additional status = 0x%x\n", fn, additional);
}

std::int32_t vori_command_descriptor(std::int32_t vg_port_number, std::int32_t driver_type) {
  if (!vori_valid_function_index(vg_port_number)) return -1;
  std::lock_guard lock(vori_tables_mutex());
  if (driver_type == VORI_DRIVER_ISCSI) return vori_glob.iscsi.os_handles[vg_port_number - 1];
  if (driver_type == VORI_DRIVER_NIC) return vori_glob.nic.os_handles[0];
  return -1;
}

std::uint32_t vori_mailbox_timeout(std::uint8_t opcode, std::uint8_t subsystem, std::uint32_t driver_type) {
  std::uint32_t timeout = VORI_TIMEOUT_ISCSI;
  if (driver_type == VORI_DRIVER_NIC) timeout = VORI_TIMEOUT_NIC;
  if (opcode == MB_OPCODE_LOOPBACK_TEST) timeout = VORI_TIMEOUT_OPCODE_18;
  if (opcode == MB_OPCODE_RELEASE_DHCP && subsystem == MB_SUBSYSTEM_ISCSI_NETWORK) timeout = VORI_TIMEOUT_RELEASE_DHCP;
  return timeout;
}

VORI_status_t VORI_IssueIOCTL(std::int32_t oshandle, std::uint8_t PageCode, std::uint8_t SubSystemCode,
                              std::uint32_t PageLength, void* IoctlBuffer, std::uint8_t domainId,
                              std::uint8_t phba_port, std::uint32_t driver_type, std::int32_t vg_port_number,
                              vori_header_switches switches) {
  const char* fn = "VORI_IssueIOCTL";
  if (IoctlBuffer == nullptr || !vori_valid_function_index(vg_port_number) ||
      PageLength > VORI_MAILBOX_MAX_BUFFER - VORI_MAILBOX_HEADER_SIZE ||
      (driver_type != VORI_DRIVER_ISCSI && driver_type != VORI_DRIVER_NIC)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:command refused (function %d, length %u, channel %u)\n", fn,
           vg_port_number, static_cast<unsigned>(PageLength), static_cast<unsigned>(driver_type));
    return VORI_STATUS_FAILURE;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:oshandle = %d\n", fn, oshandle);
  IOCTL_REQUEST_HEADER& h = Request(IoctlBuffer);
  h.version = switches.version == 1 ? 1 : 0;
  h.opcode = PageCode;
  vori_put_le32(h.request_length, PageLength);
  vori_put_le32(h.timeout, vori_mailbox_timeout(PageCode, SubSystemCode, driver_type));
  h.subsystem = SubSystemCode;
  h.domain = domainId;
  h.port_number = phba_port;
  if (switches.pf_number > 0) vori_put_pfnumber(h, static_cast<std::uint16_t>(switches.pf_number));
  LogHeader(h);
  const std::uint32_t command_size = PageLength + static_cast<std::uint32_t>(VORI_MAILBOX_HEADER_SIZE);
  if (driver_type == VORI_DRIVER_NIC) return SendOnNic(vg_port_number, PageCode, command_size, IoctlBuffer);
  return SendOnIscsi(oshandle, vg_port_number, PageCode, command_size, IoctlBuffer);
}

VORI_status_t VORI_prepare_mailbox_cmd(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint8_t SubSytemCode,
                                       std::uint32_t Payloadsize, std::uint16_t IoctlBufferSize,
                                       void* PayLoadBuffer, std::uint8_t Direction, std::uint8_t domainId,
                                       std::uint8_t phba_port, std::int32_t driver_type,
                                       vori_header_switches switches) {
  const char* fn = "VORI_prepare_mailbox_cmd";
  const CommandBuffer buffer = BuildAndSend(fn, vg_port_number, PageCode, SubSytemCode, Payloadsize, IoctlBufferSize,
                                            PayLoadBuffer, domainId, phba_port, driver_type, switches, false);
  if (buffer == nullptr) return VORI_STATUS_FAILURE;
  /* The reply is copied back before its status is looked at. */
  if (PayLoadBuffer != nullptr && Direction != 0)
    std::memcpy(PayLoadBuffer, buffer.get() + VORI_MAILBOX_HEADER_SIZE, Payloadsize);
  const IOCTL_RESPONSE_HEADER& r = Response(buffer.get());
  if (r.status == MB_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  const std::uint16_t additional = vori_le16(r.additional_status);
  vori_log_failed_reply(fn, r);
  return VoriStatusFromIOCTLResponse(r.status, additional, PageCode);
}

VORI_status_t VORI_get_mailbox_cmd_size(std::int32_t vg_port_number, std::uint8_t PageCode,
                                        std::uint8_t SubSystemCode, std::uint16_t Payloadsize,
                                        std::uint16_t IoctlBufferSize, void* PayLoadBuffer,
                                        std::uint16_t* PayLoadLength, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type,
                                        vori_header_switches switches) {
  const char* fn = "VORI_get_mailbox_cmd_size";
  const CommandBuffer buffer =
      BuildAndSend(fn, vg_port_number, PageCode, SubSystemCode, Payloadsize, IoctlBufferSize, PayLoadBuffer,
                   static_cast<std::uint8_t>(domainId), static_cast<std::uint8_t>(phba_port), driver_type, switches,
                   true);
  if (buffer == nullptr) return VORI_STATUS_FAILURE;
  const IOCTL_RESPONSE_HEADER& r = Response(buffer.get());
  if (r.status != MB_STATUS_SUCCESS && r.status != MB_STATUS_INSUFFICIENT_BUFFER) {
    const std::uint16_t additional = vori_le16(r.additional_status);
    vori_log_failed_reply(fn, r);
    return VoriStatusFromIOCTLResponse(r.status, additional, PageCode);
  }
  if (PayLoadBuffer != nullptr) std::memcpy(PayLoadBuffer, buffer.get() + VORI_MAILBOX_HEADER_SIZE, Payloadsize);
  /* A needed length that no 16-bit command buffer can hold would wrap the
   * caller's next buffer size. */
  const std::uint32_t needed = vori_le32(r.actual_response_length);
  if (needed > VORI_MAILBOX_MAX_PAYLOAD) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:reply of %u bytes is larger than a command can carry\n", fn,
           static_cast<unsigned>(needed));
    return VORI_STATUS_INSUFFICIENT_BUFFER;
  }
  if (PayLoadLength != nullptr) *PayLoadLength = static_cast<std::uint16_t>(needed);
  return VORI_STATUS_SUCCESS;
}

std::int32_t get_the_protocol(std::int32_t adapter_instance) {
  if (adapter_instance < 0 || adapter_instance >= VORI_MAX_ADAPTERS_GLOB) return VORI_DRIVER_NONE;
  const auto bits = static_cast<std::uint8_t>(vori_glob.protocols_bitmap[adapter_instance]);
  if (bits & VORI_PROTOCOL_ISCSI) return VORI_DRIVER_ISCSI;
  if (bits & VORI_PROTOCOL_NIC) return VORI_DRIVER_NIC;
  if (bits & VORI_PROTOCOL_OTHER) return VORI_DRIVER_FCOE;
  return VORI_DRIVER_NONE;
}
