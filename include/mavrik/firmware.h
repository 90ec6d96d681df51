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

/*
 * Checks whether the firmware file `fileName` fits the adapter of port
 * `portName`, without touching its flash; `unusedName` is not read. The
 * road follows the adapter's kind: object-flash adapters check a GRP file,
 * converged adapters a UFI file, other Fibre Channel adapters a PRG or
 * absolute image against the family's tables (or its VPD program types).
 * The attribute read is repeated, a second apart, while the adapter is busy
 * (60 reads at most).
 *
 * Return:
 *   RM_STATUS_OK (0)                           the image fits.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)          still busy after 60 reads; no
 *                                              family attribute.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)     not one of the maker's ports.
 *   RM_STATUS_ERROR_INCOMP_IMAGE (194)         the image does not fit; a
 *                                              family without a row; a
 *                                              ".ufi" name on a Fibre Channel
 *                                              adapter; a converged file name
 *                                              without ufi or grp.
 *   RM_STATUS_ERROR_BAD_CHECKSUM (195)         the image does not fold.
 *   RM_STATUS_ERROR_LONG_FWIMAGE (196), RM_STATUS_ERROR_SHORT_FWIMAGE (197)
 *                                              too long or short.
 *   RM_STATUS_ERROR_INVALID_FWIMAGE_BASE (198) an absolute image's base.
 *   RM_STATUS_ERROR_READING_RESOURCE (199)     the file cannot be read.
 *   RM_STATUS_ERROR_OPENING_RESOURCE (200)     a null or empty name, one
 *                                              shorter than 4 or longer than
 *                                              255 characters; no such file.
 *   RM_STATUS_ERROR_FW_SIGNATURE (245)         the signature is missing or
 *                                              wrong.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port takes no download.
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  not in the adapter's VPD
 *                                              program types; a boot image
 *                                              naming another device.
 *   RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000)   an unsigned PRG image of the
 *                                              signed family.
 *   and the read codes 0xFFF90001, 0xFFF90002 of a boot image, the GRP and
 *   UFI checks' statuses.
 */
RM_API uint32_t RM_VerifyFirmwareA(HBA_NAME unusedName, HBA_NAME portName, const char* fileName);
/* The same check; the name is the same single-byte text.
 * Return: as RM_VerifyFirmwareA. */
RM_API uint32_t RM_VerifyFirmwareW(HBA_NAME unusedName, HBA_NAME portName, const char* fileName);

/*
 * Checks a converter firmware file of the FCoE converged ASIC.
 *
 * Return:
 *   RM_STATUS_OK (0)                           the file is good.
 *   RM_STATUS_ERROR (1)                        another failure of the check.
 *   RM_STATUS_ERROR_BAD_CHECKSUM (195)         the file is malformed.
 *   RM_STATUS_ERROR_OPENING_RESOURCE (200)     it cannot be found or read.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  not supported.
 */
RM_API uint32_t RM_VerifyObrenneFirmwareFileA(const char* fileName);
/* Return: as RM_VerifyObrenneFirmwareFileA. */
RM_API uint32_t RM_VerifyObrenneFirmwareFileW(const char* fileName);

/*
 * Downloads `fileName` to the adapter of a local port (RMDL_DownloadFirmware).
 *
 * Return:
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       a null name (no lookup).
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)     the port has no board number.
 *   else as RMDL_DownloadFirmware.
 */
RM_API uint32_t RM_LocalDownloadFirmware(HBA_NAME portName, const char* fileName);
/* Return: as RM_LocalDownloadFirmware. */
RM_API uint32_t RM_LocalDownloadFirmwareW(HBA_NAME portName, const char* fileName);

/*
 * The engineers' console of the object-flash adapters (families 0xE200 and
 * 0xE260): command 1 counts the objects of directory p1, 2 sizes object
 * p1, 3 sizes the well-known objects, 4 lists directory p1, 5 reads object
 * p1 into a new owner-only file p2, 6 writes the host file p2 into object
 * p1 (object "/prg" takes only a GRP file), 7 deletes object p1, 8 forces
 * a firmware dump into the flash, 9 sets the FCoE link-diagnostic state to
 * the bits of p1, 10 sets D_Port mode p1 with stop p2, 11 prints the D_Port
 * results. Results are printed on standard output. A parameter may be
 * null; its number is read as decimal, or as hexadecimal after "0x".
 *
 * Return:
 *   RM_STATUS_OK (0)                       done.
 *   RM_STATUS_ERROR (1)                    the output file of command 5
 *                                          cannot be made or takes fewer
 *                                          bytes than were read; another
 *                                          object command failure.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)      not a port of those families
 *                                          (whatever the command).
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)     no such object or directory.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   an unknown command; a missing
 *                                          name or one of 104 characters
 *                                          or more; bits outside 0x01 to
 *                                          0x0F; a mode other than 0 or a
 *                                          stop other than 0 and 1.
 *   RM_STATUS_ERROR_STALE_DATA (8)         no memory for the object.
 *   RM_STATUS_ERROR_DUMP_NO_STREAM (37)    the forced dump was not made.
 *   RM_STATUS_ERROR_INCOMP_IMAGE (194)     a file for "/prg" that is not a
 *                                          GRP file (nothing sent).
 *   RM_STATUS_FW_REBOOT_REQUIRED (0xFFE80000), RM_STATUS_FW_RESET_REQUIRED
 *   (0xFFE90000)                           written; the firmware needs a
 *                                          reboot or a reset.
 *   and the statuses of the object, D_Port and link-diagnostic commands
 *   (mavrik/sli_config.h).
 */
RM_API uint32_t CRM_TessalyTest(HBA_NAME port, uint32_t command, const char* p1, const char* p2, const char* p3,
                                const char* p4, const char* p5);

#ifdef __cplusplus
}
#endif

#endif
