/*
 * The mailbox command path: every firmware command of the back end is one
 * 16-byte header (mailbox_header.h) and a payload, sent to the NIC or iSCSI
 * driver of one PCI function and answered in place.
 *
 * A command names its function by index (`vg_port_number`, 1 to 128, into
 * the table of its channel kind) and its channel kind (`driver_type`:
 * VORI_DRIVER_ISCSI or VORI_DRIVER_NIC). Each command carries its own header
 * version and PF number (vori_header_switches), so that commands of several
 * threads never take each other's.
 */
#ifndef VG_VORI_BACKEND_IOCTL_PATH_H
#define VG_VORI_BACKEND_IOCTL_PATH_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vori/vori_status.h"

struct IOCTL_RESPONSE_HEADER;

/* The header fields that a few commands set for themselves. */
struct vori_header_switches {
  std::uint8_t version = 0;    /* header byte 12 */
  std::int32_t pf_number = 0;  /* when positive: the header's pfnumber (PF + 1) */
};

/* Time-outs the firmware is given, in seconds. */
inline constexpr std::uint32_t VORI_TIMEOUT_ISCSI = 120;
inline constexpr std::uint32_t VORI_TIMEOUT_NIC = 30;
inline constexpr std::uint32_t VORI_TIMEOUT_OPCODE_18 = 11;
inline constexpr std::uint32_t VORI_TIMEOUT_RELEASE_DHCP = 20;

/* The time-out of a command: 120 s on the iSCSI channel, 30 s on the NIC
 * channel, 11 s for opcode 18 of any subsystem and 20 s for opcode 18 of
 * the iSCSI network subsystem (releasing a DHCP address). */
std::uint32_t vori_mailbox_timeout(std::uint8_t opcode, std::uint8_t subsystem, std::uint32_t driver_type);

/* Builds the command buffer (`IoctlBufferSize` bytes: header and
 * `Payloadsize` payload bytes copied from `PayLoadBuffer`, which may be
 * null), sends it and, for a non-zero `Direction`, copies the reply payload
 * back, also when the firmware failed the command.
 * Return: 0 the firmware answered status 0;
 *   1 (VORI_STATUS_FAILURE) `driver_type` is not 1 or 2, the function index
 *     is outside 1 to 128, the payload and its header exceed
 *     `IoctlBufferSize` or 64 KB, memory is short, or the send failed
 *     (a character-device time-out included);
 *   else the firmware's status mapped by VoriStatusFromIOCTLResponse. */
VORI_status_t VORI_prepare_mailbox_cmd(std::int32_t vg_port_number, std::uint8_t PageCode, std::uint8_t SubSytemCode,
                                       std::uint32_t Payloadsize, std::uint16_t IoctlBufferSize,
                                       void* PayLoadBuffer, std::uint8_t Direction, std::uint8_t domainId,
                                       std::uint8_t phba_port, std::int32_t driver_type,
                                       vori_header_switches switches = {});

/* A size query: as VORI_prepare_mailbox_cmd, but a reply with status 0 or 4
 * (reply area too small) succeeds, copies the payload back whatever the
 * direction and stores the needed reply length (bytes 12-13 of the reply)
 * through `PayLoadLength` (may be null).
 * Return: 0; 1 as above; 31 (VORI_STATUS_INSUFFICIENT_BUFFER) when the
 *   needed length (the u32 at byte 12) exceeds 65,519, which no command
 *   buffer can hold; else the mapped firmware status. */
VORI_status_t VORI_get_mailbox_cmd_size(std::int32_t vg_port_number, std::uint8_t PageCode,
                                        std::uint8_t SubSystemCode, std::uint16_t Payloadsize,
                                        std::uint16_t IoctlBufferSize, void* PayLoadBuffer,
                                        std::uint16_t* PayLoadLength, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type,
                                        vori_header_switches switches = {});

/* Fills the request header of `IoctlBuffer` (`PageLength` payload bytes
 * after it) in place and sends it: NIC commands through the NIC
 * pass-through callback after rediscovering the NIC functions, iSCSI
 * commands through the iSCSI pass-through callback or ioctl 0x4580 on
 * `oshandle`.
 * Return: 0 the command went out (its reply status decides), also when the
 *   iSCSI device failed with another errno than EIO;
 *   1 the NIC function set changed (nothing sent), the channel failed or
 *     does not exist, or an argument is out of range;
 *   295 (VORI_STATUS_ARM_TIMEOUT) the iSCSI device failed with EIO. */
VORI_status_t VORI_IssueIOCTL(std::int32_t oshandle, std::uint8_t PageCode, std::uint8_t SubSystemCode,
                              std::uint32_t PageLength, void* IoctlBuffer, std::uint8_t domainId,
                              std::uint8_t phba_port, std::uint32_t driver_type, std::int32_t vg_port_number,
                              vori_header_switches switches = {});

/* A command buffer of the model's allocator, freed with it. */
struct vori_command_free {
  void operator()(std::uint8_t* p) const;
};
using vori_command_buffer = std::unique_ptr<std::uint8_t, vori_command_free>;

/* A zeroed command buffer of `size` bytes, or empty when memory is short. */
vori_command_buffer vori_allocate_command(std::size_t size);

/* Logs a failed reply (opcode, subsystem, status, actual response length,
 * additional status) at error level, unless its additional status is 23
 * (link down). */
void vori_log_failed_reply(const char* fn, const IOCTL_RESPONSE_HEADER& r);

/* The descriptor a command of channel `driver_type` goes out on: the iSCSI
 * function's device, or the NIC device. -1 for a function index outside 1
 * to 128 or another channel. */
std::int32_t vori_command_descriptor(std::int32_t vg_port_number, std::int32_t driver_type);

/* The channel of an adapter-wide command, from the adapter's protocol bits:
 * 1 iSCSI, else 2 NIC, else 3 FCoE, else 4; 4 too for an instance outside
 * 0 to 15. 3 and 4 name no channel. */
std::int32_t get_the_protocol(std::int32_t adapter_instance);

/* A failed reply as a library status (first matching row of the table);
 * sets the model's last status where the row gives a message. */
VORI_status_t VoriStatusFromIOCTLResponse(std::uint32_t status, std::uint32_t additional_status,
                                          std::uint8_t PageCode);

#endif
