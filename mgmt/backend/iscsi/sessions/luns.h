/*
 * The LUNs behind a target and the SCSI pass-through that learns them:
 * REPORT LUNS, READ CAPACITY (10) and (16), the standard INQUIRY and the
 * unit serial number page, and WRITE (10) of zero blocks, each one
 * firmware command over an existing session; the rebuild of a target's
 * LUN instances, the LUN properties and the ReScanLUNS, StdInquiry and
 * SCSIWrite actions.
 *
 * Session handles are carried in all their 32 bits. Answers are read only
 * as far as they were received. Runs under the adapter lock the property
 * model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_LUNS_H
#define VG_VORI_BACKEND_ISCSI_LUNS_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vori/core/hm.h"

/* SCSI_PASS_THRU_PARAMS: the 292-byte head of the pass-through payload,
 * the transfer's data after it. Little-endian but the SCSI fields. */
struct SCSI_PASS_THRU_PARAMS {
  std::uint32_t session_handle; /* reply: rsrvd_1 */
  std::uint8_t lun[8];
  std::uint8_t data_direction_flag; /* 1 from the target, 2 to it, 0 none */
  std::uint8_t pad1;                /* reply: sense_data_length */
  std::uint8_t pad2;                /* reply: flag */
  std::uint8_t pad3;                /* reply: scsi_status */
  std::uint8_t cdb[16];
  std::uint16_t pad4; /* reply: residual_count */
  std::uint16_t data_transfer_size;
  std::uint8_t sense_buffer[256];
};
static_assert(sizeof(SCSI_PASS_THRU_PARAMS) == 292);
static_assert(offsetof(SCSI_PASS_THRU_PARAMS, lun) == 4);
static_assert(offsetof(SCSI_PASS_THRU_PARAMS, data_direction_flag) == 12);
static_assert(offsetof(SCSI_PASS_THRU_PARAMS, pad3) == 15);
static_assert(offsetof(SCSI_PASS_THRU_PARAMS, cdb) == 16);
static_assert(offsetof(SCSI_PASS_THRU_PARAMS, data_transfer_size) == 34);
static_assert(offsetof(SCSI_PASS_THRU_PARAMS, sense_buffer) == 36);

inline constexpr std::size_t VORI_SCSI_CDB_SIZE = 16;
/* The most a transfer can be: the payload must fit one command buffer
 * (65,519 bytes after the header), within the 16-bit length. */
inline constexpr std::size_t VORI_SCSI_MAX_TRANSFER = 65519 - sizeof(SCSI_PASS_THRU_PARAMS);
/* Blocks one WRITE (10) carries: its size travels in the same 16 bits. */
inline constexpr std::uint32_t VORI_SCSI_MAX_WRITE_BLOCKS = 127;
inline constexpr std::uint32_t VORI_SCSI_BLOCK = 512;
/* LUN instances a target holds from one rebuild. */
inline constexpr std::uint32_t VORI_MAX_LUNS = 255;

enum : int { VORI_SCSI_NO_DATA = 0, VORI_SCSI_DATA_IN = 1, VORI_SCSI_DATA_OUT = 2 };

/* An answer of a pass-through command, of `size` bytes. */
struct vori_scsi_free {
  void operator()(std::uint8_t* p) const;
};
using vori_scsi_data = std::unique_ptr<std::uint8_t[], vori_scsi_free>;

/* Sends one pass-through command; `SRA` the 8-byte LUN (null: LUN 0),
 * `ppDataBuffer` null for a command without returned data (its SCSI
 * status is then not looked at); `pReceived` (may be null) gets the bytes
 * the target sent: the transfer size less the answer's residual count.
 * Return: 0 (the answer's first DataTransferSize bytes in *ppDataBuffer);
 *   90 (VORI_STATUS_PASS_THRU_FAILED, not set) the command failed or the
 *   size passes VORI_SCSI_MAX_TRANSFER; 1 a non-zero SCSI status on a
 *   command with data, or short memory. */
int ConstructSCSIParams(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                        std::uint32_t SessionHandle, const std::uint8_t* SRA, int DataDirection,
                        const std::uint8_t* cdb, std::uint32_t DataTransferSize, vori_scsi_data* ppDataBuffer,
                        std::size_t* pReceived = nullptr);

/* REPORT LUNS to LUN 0: the header and the entries, *size the bytes
 * received (at most one transfer of 8 + 8 n). Return as
 * ConstructSCSIParams. */
int FetchReportLUNData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                       std::uint32_t SessionHandle, vori_scsi_data* ppReportLunData, std::size_t* size);
/* READ CAPACITY (10) (8 bytes), or with flag 1 (16) (12 bytes). */
int FetchReadCapacityData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                          std::uint32_t SessionHandle, const std::uint8_t* sra, vori_scsi_data* ppReadCapacityData,
                          int flag);
/* The standard INQUIRY, 36 bytes into pStdInquiryData. */
int FetchScsiInquiryData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                         std::uint32_t SessionHandle, const std::uint8_t* sra, std::uint8_t* pStdInquiryData);
/* The unit serial number page, 255 bytes into pStdInquiryData. */
int FetchLSNInquiryData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                        std::uint32_t SessionHandle, const std::uint8_t* sra, std::uint8_t* pStdInquiryData);
/* WRITE (10) (DataDirection 2) or READ (10) of BlockCount zero blocks from
 * FirstBlockAddress; no data returned. Return: 0; 90 with its status set;
 * 7 (VORI_STATUS_VALUE_OUT_OF_RANGE, set) for 0 or more than 127 blocks,
 * nothing sent. */
int IssueSCSIReadWrite(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                       std::uint32_t SessionHandle, const std::uint8_t* sra, int DataDirection,
                       std::uint32_t FirstBlockAddress, std::uint32_t BlockCount);

/* Rebuilds the LUN instances of `target_node` from every usable Session;
 * "1" or "0" into the 256-byte `check` (the set changed).
 * Return: 0; 42 (VORI_STATUS_SESSION_NOT_FOUND, not set) no Session; 90
 *   (not set) some sessions failed; 1 a LUN cannot be built or has no
 *   handle; the purge's status. */
int get_all_luns(node* target_node, std::uint32_t domainid, std::uint32_t phba_port, node* context, node* action,
                 char params[][VORI_VALUE_SIZE], char* check);
/* BlockSize and LUNSize of `lun_node`. Return: 0; 1 no Session; 90 (set)
 * or 1 as the command failed; a failed write's status. */
int get_read_capacity(std::uint32_t domainid, std::uint32_t phba_port, node* lun_node);
/* DeviceVendorName, DeviceModelNumber, LUNType and LUNSerialNumber of
 * `lun`. Return as get_read_capacity. */
int get_std_inquiry_props(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* lun,
                          int flag);
/* The operating system's LUN rescan; nothing to do on this platform.
 * Return: 0. */
int scan_from_os(node* context, std::uint32_t domainid, std::uint32_t phba_port);

#endif
