/*
 * Vital product data of libmavrik: the VPD of the adapter behind a port in
 * the library's readable form, and the walk over that form.
 *
 * The readable form is a sequence of entries laid end to end, each two
 * keyword characters (0x82 0x82 for the identifier string), a value length
 * byte and the value, ended by a zero byte. Read-only keywords carry their
 * value as text; the first read-write keyword carries its bytes as "%02x "
 * text. Every value is cut at 255 bytes, so that each length byte tells
 * where the next entry starts.
 */
#ifndef MAVRIK_VPD_H
#define MAVRIK_VPD_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The largest raw VPD accepted and the largest readable form built. */
#define RM_VPD_MAX_BYTES 1536

/*
 * The readable VPD of the adapter behind `port` into `buffer`; *length is
 * the buffer's size on entry and the raw VPD's length on return. The
 * buffer is zeroed over its size first and stays zero on failure.
 * CRM_GetVPD asks the port's VPD feature (tag 28) first; GetVPD reads
 * without asking.
 *
 * Return:
 *   RM_STATUS_OK (0)                          the readable form stored.
 *   RM_STATUS_ERROR (1)                       the VPD could not be read
 *                                             (region, dump command, flash
 *                                             file, over-temperature stop or
 *                                             converged model).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      buffer or length is null.
 *   RM_STATUS_ERROR_MORE_DATA (7)             the buffer is smaller than the
 *                                             VPD.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)    the port is not in the board
 *                                             map.
 *   RM_STATUS_ERROR_INVALID_TAG (250)         the VPD does not start with the
 *                                             identifier string.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  CRM_GetVPD: the port does
 *                                             not support VPD.
 */
RM_API uint32_t CRM_GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);
RM_API uint32_t GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);

/*
 * Rewrites `length` bytes of raw VPD (PCI VPD resources; words whose bytes
 * are reversed are recognised) in place as the readable form, the rest of
 * the buffer zero. Reads nothing at or past `length`; writes whole entries
 * only, within `length` and 1536 bytes, and always leaves the ending zero.
 *
 * Return:
 *   RM_STATUS_OK (0)                      the buffer holds the form.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  buffer is null.
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)  length above 1536.
 *   RM_STATUS_ERROR_INVALID_TAG (250)     the data do not start with the
 *                                         identifier string.
 */
RM_API uint32_t CRM_ConvertVPD(uint8_t* buffer, uint32_t length);

/*
 * Copies the entry at `position` into the outputs, both zeroed over their
 * sizes first: the keyword as a terminated text, the value bytes.
 *
 * Return:
 *   the entry after this one.
 *   NULL  an output is too small (keyword below 4 bytes, value below 256),
 *         the entry's first byte or its length byte is zero, or a pointer is
 *         null.
 */
RM_API const uint8_t* GetNextVpdEntry(const uint8_t* position, char* keyword, uint32_t keywordSize,
                                      uint8_t* value, uint32_t valueSize);

/*
 * The raw VPD of a converged NIC or iSCSI function into `buffer`, zeroed
 * over *length first, read from the function's model (its physical HBA);
 * *length holds the capacity (1,024 to 1,536) on entry and the bytes
 * written on return. No feature check is made.
 *
 * Return:
 *   RM_STATUS_OK (0)                      read.
 *   RM_STATUS_ERROR (1)                   the converged model does not know the port name.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  buffer or length is null, or a capacity above 1,536.
 *   RM_STATUS_ERROR_MORE_DATA (7)         a capacity below 1,024, or the bytes do not fit.
 *   RM_STATUS_ERROR_ILLEGAL_MAC (106)     the port gives no model entities (an FCoE function,
 *                                         no model).
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the model's VPD could
 *                                         not be read.
 */
RM_API uint32_t CRM_NIC_iSCSI_GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);

#ifdef __cplusplus
}
#endif

#endif
