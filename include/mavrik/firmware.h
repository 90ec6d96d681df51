/*
 * Firmware download and adapter reset of libmavrik, by port name.
 *
 * A download takes the port's long-task lock (or the short-task locks of
 * every port of the adapter, for the adapters that need them all), trying
 * up to 90 times one second apart, marks the board busy for the process,
 * chooses the engine by the file's extension and the adapter's kind,
 * retries the recoverable flash failures after cleaning the flash, and
 * resets a plain Fibre Channel adapter afterwards. Converged adapters of
 * the property model take no lock here. Trace lines go to the library log
 * under LOG_MODE bits 0x1 (entry), 0x1000 (locks) and 0x8000 (steps).
 */
#ifndef MAVRIK_FIRMWARE_H
#define MAVRIK_FIRMWARE_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Downloads the firmware file `fileName` to the adapter of port `port`.
 * On a plain Fibre Channel adapter the engine's status is mapped to a
 * library status and a good download is followed by a reset (whose
 * failure is logged and leaves the download's 0); other adapters return
 * the engine's own status.
 *
 * Return:
 *   RM_STATUS_OK (0)                           downloaded.
 *   RM_STATUS_ERROR (1)                        another engine failure (plain
 *                                              Fibre Channel adapters).
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)         the port has no board number.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       a null `port`.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)     no adapter has the port name.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)          the port's lock stayed busy
 *                                              for 90 attempts.
 *   RM_STATUS_ERROR_MAILBOX_FAILED (148), RM_STATUS_ERROR_MAILBOX_TIMEOUT
 *   (149), RM_STATUS_ERROR_MAILBOX_BUSY_RETRY (150)  a mailbox command of
 *                                              the download failed (plain
 *                                              Fibre Channel adapters).
 *   RM_STATUS_ERROR_INT_REBOOT_REQ (169)       download again after a reboot.
 *   RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS (189) another download of the board
 *                                              runs in this process.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)    no memory for the request.
 *   RM_STATUS_ERROR_INCOMP_IMAGE (194)         the image does not fit (plain
 *                                              Fibre Channel adapters).
 *   RM_STATUS_ERROR_FW_SIGNATURE_INVALID (203), RM_STATUS_ERROR_FW_SIGNATURE_MISSING
 *   (209)                                      the adapter refused the
 *                                              image's signature.
 *   RM_STATUS_ERROR_FW_SIGNATURE (245)         the image is not signed (plain
 *                                              Fibre Channel adapters).
 *   RM_STATUS_ERROR_REBOOT_REQUIRED (247)      written; it runs after a reboot.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port takes no download.
 *   RM_STATUS_ERROR_FW_SIGNATURE_CHECK (0xFFEA0000)  the signature check
 *                                              failed; no reset.
 *   and on other adapters the engines' codes of mavrik/status.h
 *   (RM_STATUS_ERROR_FW_FILE_OPEN 0xFFFA0000 for a null, short, too long or
 *   unreadable file name, RM_STATUS_ERROR_FW_FILE_READ 0xFFF90001 for a
 *   file shorter than one word, RM_STATUS_ERROR_FW_INCOMPATIBLE,
 *   RM_STATUS_ERROR_FW_NO_FLASH, RM_STATUS_ERROR_FW_UNSIGNED, ...) and the
 *   statuses of the flash-object and converged image downloads.
 */
RM_API uint32_t RMDL_DownloadFirmware(const HBA_NAME* port, const char* fileName);

/*
 * Resets the adapter of port `port` under the port's long-task lock (one
 * attempt). `resetType` is logged only.
 *
 * Return:
 *   RM_STATUS_OK (0)                           reset.
 *   RM_STATUS_ERROR (1)                        the driver refused the reset.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)         the port has no board number.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       a null `port`.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)     no adapter has the port name.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)          the port's lock is busy.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)    no memory for the request.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port takes no reset.
 */
RM_API uint32_t RMDL_ResetHBA(const HBA_NAME* port, uint32_t resetType);

/*
 * Checks nothing: firmware files are verified by RM_VerifyFirmwareA.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t RMDL_VerifyFirmware(void);

#ifdef __cplusplus
}
#endif

#endif
