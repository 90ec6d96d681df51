/*
 * The SCSI commands the library sends to LUNs behind a local Fibre Channel
 * port: INQUIRY, READ CAPACITY (10 and 16) and REPORT LUNS, through the
 * HBA API on the physical port or through libvrk on behalf of a virtual
 * port.
 *
 * A LUN is the 8-byte FCP_LUN as it lies in memory in a uint64_t (its first
 * byte the first byte of the FCP_LUN field). Response and sense lengths are
 * passed by value; a sense buffer holds at least 18 bytes. Every operation
 * but GetExtScsiReadCapacity refuses a target-mode port with
 * RM_STATUS_ERROR_TARGET_MODE_ADAPTER, then a missing buffer with
 * RM_STATUS_ERROR_NULL_BUFFER, then a buffer below its minimum with
 * RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE. No locks.
 */
#ifndef MGMT_FC_SCSI_COMMANDS_H
#define MGMT_FC_SCSI_COMMANDS_H

#include <cstdint>

#include "mavrik/types.h"

namespace fc {
inline constexpr uint32_t kInquiryBytes = 252;
inline constexpr uint32_t kCapacityBytes = 16;
inline constexpr uint32_t kReportLunsMinBytes = 4;
inline constexpr uint32_t kMinSenseBytes = 18;
inline constexpr uint32_t kMaxSenseBytes = 255;
}  // namespace fc

/* Standard INQUIRY data (252 bytes) through the HBA API. Return:
 * RM_STATUS_OK; RM_STATUS_ERROR_SCSI_CHECK_CONDITION with the sense data
 * (at most 255 bytes); RM_STATUS_ERROR_INVALID_WWN_FORMAT no HBA API handle;
 * RM_STATUS_ERROR_BUFFER_ALLOCATION; another HBA API status unchanged. */
uint32_t GetScsiInquiry(HBA_NAME local, HBA_NAME target, uint64_t lun, void* response, uint32_t responseLength,
                        void* sense, uint32_t senseLength);
/* The 16-byte capacity record through the HBA API: READ CAPACITY (10), and
 * for a LUN too large for it (FF FF FF FF) READ CAPACITY (16) by FCP
 * command, whose failure leaves bytes 8-15 zero. Return: as GetScsiInquiry. */
uint32_t GetScsiReadCapacity(HBA_NAME local, HBA_NAME target, uint64_t lun, void* response, uint32_t responseLength,
                             void* sense, uint32_t senseLength);
/* The capacity record from READ CAPACITY (16) sent as an FCP command.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_SCSI_CHECK_CONDITION (at most 128
 * sense bytes); RM_STATUS_ERROR_INVALID_WWN_FORMAT no board;
 * RM_STATUS_ERROR_NULL_BUFFER; RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
 * RM_STATUS_ERROR for a failed command or another SCSI status. */
uint32_t GetExtScsiReadCapacity(HBA_NAME local, HBA_NAME target, uint64_t lun, void* response,
                                uint32_t responseLength, void* sense, uint32_t senseLength);

/* The virtual-port forms, through libvrk; the virtual port's name comes
 * before the target's. Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_HANDLE
 * no board; RM_STATUS_ERROR for a failed driver call (READ CAPACITY: its
 * result unchanged, RM_STATUS_ERROR_SCSI_CHECK_CONDITION when sense came
 * back twice, RM_STATUS_ERROR for a reply under 8 bytes; REPORT LUNS:
 * RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE when the reply does not fit,
 * and when the list came back cut short of both its own length and the
 * caller's buffer, by the 256 KiB one driver command carries; a list cut
 * at the caller's buffer gives RM_STATUS_OK, its header telling the whole
 * length). */
uint32_t GetVpScsiInquiry(HBA_NAME local, HBA_NAME virtualPort, HBA_NAME target, uint64_t lun, void* response,
                          uint32_t responseLength, void* sense, uint32_t senseLength);
uint32_t GetVpScsiReadCapacity(HBA_NAME local, HBA_NAME virtualPort, HBA_NAME target, uint64_t lun, void* response,
                               uint32_t responseLength, void* sense, uint32_t senseLength);
uint32_t GetVpScsiReportLUNs(HBA_NAME local, HBA_NAME virtualPort, HBA_NAME target, void* response,
                             uint32_t responseLength, void* sense, uint32_t senseLength);

#endif
