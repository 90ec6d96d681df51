/*
 * SLI_CONFIG commands of libmavrik: firmware commands wrapped in one
 * mailbox command (0x9B) that SLI-4 Fibre Channel and FCoE ports take.
 * Each function addresses the port by the library's board number (0 to
 * 255), sends its command with one try and reports the outcome as a
 * library status, mapped by SC_ProcessSliConfigResponseStatus unless its
 * comment says otherwise. None takes a lock: a caller that needs the
 * adapter to itself holds the port's short-task lock around the call.
 * Trace lines go to the library log under LOG_MODE bit 0x8000.
 */
#ifndef MAVRIK_SLI_CONFIG_H
#define MAVRIK_SLI_CONFIG_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of the caller's record of SC_PerformCommonGetCntlAddlAttributes. */
#define SLI_CFG_CNTL_ADDL_RECORD_BYTES 496
/* Bytes of SLI_CFG_GetFwVersion's output: the running firmware version at
 * 0, the version in flash at 32. */
#define SLI_CFG_FW_VERSION_BYTES 64

/*
 * The library status of an SLI_CONFIG command's outcome: libvrk's result
 * (0 completed, 2 completed with a mailbox status, others: the driver not
 * reached), the mailbox status, the response status and the low byte of
 * the response's additional status.
 *
 * Return:
 *   RM_STATUS_OK (0)                              the command succeeded, or
 *                                                 its failure was accepted
 *                                                 (additional status 0x67).
 *   RM_STATUS_ERROR_NO_SWITCH_CONNECTION (15)     mailbox 1, response 1/0xA7.
 *   RM_STATUS_ERROR_INTERNAL_CALL_FAILED (28)     the driver not reached, the
 *                                                 adapter busy (mailbox 0xFD:
 *                                                 the command never ran) or
 *                                                 any other failure.
 *   RM_STATUS_ERROR_RESULTS_NOT_READY (60)        mailbox 1, response 0x7E.
 *   RM_STATUS_ERROR_MAILBOX_FAILED (148)          completed, response failed.
 *   RM_STATUS_ERROR_SWITCH_NOT_SUPPORTED (204)    mailbox 1, response 1/0x1C.
 *   RM_STATUS_ERROR_HW_NOT_SUPPORTED (248)        mailbox 1, response 3.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  mailbox 1, response 2/0x1E.
 */
RM_API uint32_t SC_ProcessSliConfigResponseStatus(uint32_t transport, uint32_t mailboxStatus,
                                                  uint32_t responseStatus, int32_t additionalStatus);

/*
 * The port's physical port number.
 *
 * Return:
 *   the port number.
 *   -1  the driver takes no extended SLI_CONFIG mailboxes, or the query
 *       failed (any nonzero transport, mailbox or response status).
 */
RM_API int32_t SLI_CFG_GetPortNumber(uint32_t board);

/*
 * The one-character names of the adapter's four physical ports into
 * `names`, all zero when the query fails.
 *
 * Return:
 *   RM_STATUS_ERROR (1)                   the driver takes no extended
 *                                         SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `names` is null.
 *   otherwise the mapped status (names copied only when the transport,
 *   mailbox and response statuses are all 0).
 */
RM_API uint32_t SLI_CFG_GetPortName(uint32_t board, char names[4]);

/*
 * Whether the adapter's OEM indicator is set (feature 20).
 *
 * Return:
 *   1  the mapped status is 0 and the indicator bit is set.
 *   0  otherwise.
 */
RM_API uint32_t SLI_CFG_GetOEMIndicator(uint32_t board);

/*
 * The running firmware version into out[0..31] and the version in flash
 * into out[32..63], each at most 31 characters and a terminating zero.
 *
 * Return:
 *   RM_STATUS_OK (0)                      both texts stored.
 *   RM_STATUS_ERROR (1)                   the command failed.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     no extended SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `out` is null.
 */
RM_API uint32_t SLI_CFG_GetFwVersion(uint32_t board, char out[SLI_CFG_FW_VERSION_BYTES]);

/*
 * SLI_CFG_GetFwVersion into two texts of 32 bytes each: the running
 * version into `running`, the version in flash into `flash`, each at most
 * 31 characters and a terminating zero; nothing written on failure.
 *
 * Return:
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  either pointer is null.
 *   otherwise the status of SLI_CFG_GetFwVersion (0, 1 or 2).
 */
RM_API uint32_t KZU_SLI_CFG_GetFwVersion(uint32_t board, char* running, char* flash);

/*
 * The boot code versions (universal, x86, EFI, FCode: 32-byte fields at
 * 352, 384, 416 and 448, each cut at its first blank, at most 31
 * characters) and the IPL file name (16 bytes at 480) of the controller's
 * additional attributes, into the caller's zeroed 496-byte record.
 *
 * Return:
 *   RM_STATUS_OK (0)                      stored.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     no extended SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `record` is null.
 *   otherwise the mapped status, the record untouched.
 */
RM_API uint32_t SC_PerformCommonGetCntlAddlAttributes(uint32_t board, char* record);

/*
 * The adapter's boot BIOS state into *state.
 *
 * Return:
 *   RM_STATUS_OK (0)                      stored.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `state` is null.
 *   otherwise the mapped status, *state untouched.
 */
RM_API uint32_t SC_PerformCommonGetBootConfig(uint32_t board, uint8_t* state);

/*
 * Writes the adapter's boot BIOS state.
 *
 * Return: the mapped status.
 */
RM_API uint32_t SC_PerformCommonSetBootConfig(uint32_t board, uint8_t state);

/*
 * The profile's resource descriptors (72 bytes each) of selectors a, b and
 * `domain`; *count is the room of `descriptors` in descriptors on the way
 * in and the count the adapter reported on the way out.
 *
 * Return:
 *   RM_STATUS_OK (0)                      all descriptors copied.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null argument, or no room.
 *   RM_STATUS_ERROR_MORE_DATA (7)         more were reported than fit (the
 *                                         ones that fit are copied).
 *   RM_STATUS_ERROR_NO_MEMORY (35)        no buffer for the command.
 *   otherwise the mapped status, nothing copied.
 */
RM_API uint32_t SC_CommonGetProfileConfig_V0(uint32_t board, uint8_t a, uint8_t b, uint8_t domain,
                                             uint8_t* descriptors, uint32_t* count);

/*
 * Writes `count` 72-byte profile descriptors (a and b are not sent).
 *
 * Return:
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     more than two (what the command
 *                                         holds whole); nothing sent.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `descriptors` is null.
 *   otherwise the mapped status.
 */
RM_API uint32_t SC_CommonSetProfileConfig_V0(uint32_t board, uint8_t a, uint32_t b, const uint8_t* descriptors,
                                             uint32_t count);

/*
 * Whether the expansion ROM is presented (*presented) and whether that is
 * fixed (*fixed), from the profile's expansion-ROM descriptor (type 0x40).
 *
 * Return:
 *   RM_STATUS_OK (0)                      stored; also when no such
 *                                         descriptor exists (outputs
 *                                         untouched).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null output.
 *   RM_STATUS_ERROR_MORE_DATA (7)         two reads found no such
 *                                         descriptor among more than fit.
 *   RM_STATUS_ERROR_INVALID_STATE (109)   a state other than presented or
 *                                         not (*presented then 0).
 *   otherwise the status of the profile read.
 */
RM_API uint32_t SC_GetXROMPresentation(uint32_t board, uint8_t* presented, uint8_t* fixed);

/*
 * Presents the expansion ROM (`present` nonzero) or not, through the
 * profile's expansion-ROM descriptor.
 *
 * Return:
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)  the descriptor allows no change.
 *   otherwise the status of the profile write, or of the read when it
 *   failed or found no such descriptor (nothing written then).
 */
RM_API uint32_t SC_SetXROMPresentation(uint32_t board, uint8_t present);

/* Bytes of VPD the VPD reads deliver; the caller's buffer holds at least
 * this many. */
#define SLI_CFG_VPD_BYTES 1024
/* Words of SC_GetPhyConfig's output. */
#define SLI_CFG_PHY_CONFIG_WORDS 7
/* The most parameter bytes SC_CommonSetFeature sends. */
#define SLI_CFG_MAX_FEATURE_PARAMS_BYTES 208
/* Bytes of the FRU EEPROM SC_GetFRUVPD reads. */
#define SLI_CFG_FRU_EEPROM_BYTES 1536

/*
 * The adapter's VPD (function type 2): SLI_CFG_VPD_BYTES bytes into
 * `buffer`, *outLength the bytes the adapter gave (at most 1024). V1
 * addresses the VPD of `domain`.
 *
 * Return:
 *   RM_STATUS_OK (0)                      stored.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     no extended SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `buffer` or `outLength` is null.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)  `length` below 1024 (nothing
 *                                         sent), or the adapter had more to
 *                                         give than it gave (nothing
 *                                         copied).
 *   RM_STATUS_ERROR_NO_MEMORY (35)        no buffer for the command.
 *   otherwise the mapped status; *outLength 0 when the command did not
 *   complete.
 */
RM_API uint32_t SC_GetVPD_V0(uint32_t board, void* buffer, uint32_t length, uint32_t* outLength);
RM_API uint32_t SC_GetVPD_V1(uint32_t board, uint8_t domain, void* buffer, uint32_t length, uint32_t* outLength);

/*
 * The port's PHY details, each widened to 32 bits, into out[0..6]: PHY
 * type, interface type, miscellaneous parameters, future details,
 * extended details, fixed speeds, auto-negotiated speeds.
 *
 * Return:
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `out` is null.
 *   otherwise the mapped status; `out` set only on 0.
 */
RM_API uint32_t SC_GetPhyConfig(uint32_t board, uint32_t out[SLI_CFG_PHY_CONFIG_WORDS]);

/*
 * Sets adapter feature `feature` with `length` parameter bytes from
 * `params` (none copied when either is 0 or null).
 *
 * Return:
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `length` above 208 (what the
 *                                         command holds); nothing sent.
 *   otherwise the mapped status.
 */
RM_API uint32_t SC_CommonSetFeature(uint32_t board, uint32_t feature, uint32_t length, const uint8_t* params);

/*
 * The FRU EEPROM, 128 bytes a command, into `buffer`; *length is the
 * buffer's size on entry and the bytes read on return (1536 when the
 * adapter gives them all). A reply of no bytes ends the read early.
 *
 * Return:
 *   RM_STATUS_OK (0)                           read.
 *   RM_STATUS_ERROR (1)                        a reply claimed more than the
 *                                              128 bytes asked; the bytes
 *                                              before it stay, *length as it
 *                                              was.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)          a command completed with a
 *                                              mailbox status.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       `buffer` or `length` is null.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)  the next reply does not
 *                                              fit; the bytes before it stay,
 *                                              *length as it was.
 *   otherwise the mapped status of the failed command, *length as it was.
 */
RM_API uint32_t SC_GetFRUVPD(uint32_t board, uint8_t* buffer, uint32_t* length);

/*
 * Sets the port's FCoE link-diagnostic state from `flags` (0x1-0xF; flag
 * 0x4 with 0x1 enters the state, 0x4 alone leaves it, 0x8 asks the other
 * mode; 0x2 is not sent). The port is named by its physical port number
 * (63 when it cannot be read).
 *
 * Return: the mapped status.
 */
RM_API uint32_t SC_Perform_FcoeSetLinkDiagState(uint32_t board, uint32_t flags);

/*
 * Starts (`stop` 0) or stops the port's D_Port mode; `mode` is not sent.
 *
 * Return: the mapped status.
 */
RM_API uint32_t SC_Perform_FcoeSetDPortMode(uint32_t board, uint32_t mode, uint32_t stop);

/*
 * The adapter's D_Port results into the caller's 512-byte D_Port result
 * record, from byte 48: overall result, phase count, round-trip latency,
 * link distance, frame size, buffers required, and the phase records from
 * byte 64 (the count reported, at most the 16 one reply holds). The first
 * 48 bytes are not touched; nothing is written on failure.
 *
 * Return:
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `results` is null.
 *   otherwise the mapped status (RM_STATUS_ERROR_RESULTS_NOT_READY (60)
 *   while the test runs).
 */
RM_API uint32_t SC_Perform_FcoeGetDPortResults(uint32_t board, uint8_t* results);

/*
 * Flash objects of Tessaly adapters: named objects of the adapter's flash
 * file system ("/prg", "/vpd/fc_pf.vpd", "/dbg/dump.bin" ...), reached by
 * the SLI_CONFIG object commands (opcodes 0xAB to 0xAE). Object names are
 * at most 103 characters, directory names at most 102. Each command is
 * judged by its own response (not by SC_ProcessSliConfigResponseStatus):
 * a missing object is RM_STATUS_ERROR_INVALID_HANDLE (3), any other
 * failure RM_STATUS_ERROR (1).
 */

/* Bytes of one directory entry of SLI_CFG_ListObjects: byte 3 bits 5-7
 * the type (0 file, 1 directory, 2 link), bytes 4-7 its size, element
 * count or handle, bytes 8-31 its name, 32-159 its revision name. */
#define SLI_CFG_OBJECT_ENTRY_BYTES 160

/*
 * The number of objects in `directory` into *count.
 *
 * Return:
 *   RM_STATUS_OK (0)                      *count set.
 *   RM_STATUS_ERROR (1)                   the command failed.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     the driver takes no extended
 *                                         SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)    no such directory.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null argument, an empty name or
 *                                         one over 102 characters.
 */
RM_API uint32_t SLI_CFG_GetObjectListCount(uint8_t board, const char* directory, uint32_t* count);

/*
 * The entries of `directory`, one command each, into `entries` (room for
 * `capacity` entries of SLI_CFG_OBJECT_ENTRY_BYTES); *count the entries
 * copied. A reply of no entry ends the list with the entries so far.
 *
 * Return:
 *   RM_STATUS_OK (0)                      *count entries copied.
 *   RM_STATUS_ERROR (1)                   a command failed, or a reply
 *                                         held more than the one entry asked.
 *   RM_STATUS_ERROR_MORE_DATA (7)         the directory holds more than
 *                                         `capacity` entries: *count their
 *                                         number, nothing listed.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  as SLI_CFG_GetObjectListCount, or
 *                                         a null `entries`.
 *   SLI_CFG_GetObjectListCount's other failures (2, 3).
 */
RM_API uint32_t SLI_CFG_ListObjects(uint32_t board, uint8_t* entries, uint32_t capacity, const char* directory,
                                    uint32_t* count);

/* The size of object `name` into *size.
 * Return:
 *   RM_STATUS_OK (0)                      *size set.
 *   RM_STATUS_ERROR (1)                   the command failed.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     no extended SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)    no such object.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null argument, an empty name or
 *                                         one over 103 characters. */
RM_API uint32_t SLI_CFG_GetObjectSize(uint32_t board, const char* name, uint32_t* size);

/* Object `name` whole into buffer (`length` bytes, a multiple of 4), 1024
 * bytes a command; *read the bytes read. An object of size 0 reads nothing.
 * Return:
 *   RM_STATUS_OK (0)                      *read bytes stored.
 *   RM_STATUS_ERROR_MORE_DATA (7)         no buffer, a zero length or one
 *                                         below the object's size: *read the
 *                                         size; also a reply longer than
 *                                         asked.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  as SLI_CFG_GetObjectSize, or a
 *                                         length not a multiple of 4.
 *   SLI_CFG_GetObjectSize's failures (1, 2, 3). */
RM_API uint32_t SLI_CFG_ReadObject(uint32_t board, const char* name, uint8_t* buffer, uint32_t length,
                                   uint32_t* read);

/*
 * Writes `length` bytes of `data` into object `name`, 1024 bytes a command,
 * the last one marked as the end of the object; `flag` 0 marks every
 * command "no commit". *written counts the bytes the adapter took.
 *
 * Return:
 *   RM_STATUS_OK (0)                      written (also for a `length` of 0,
 *                                         without a command).
 *   RM_STATUS_FW_REBOOT_REQUIRED (0xFFE80000)  written; change status 1.
 *   RM_STATUS_FW_RESET_REQUIRED (0xFFE90000)   written; change status 2, 3.
 *   RM_STATUS_ERROR (1)                   written with another change
 *                                         status; a command failed; a reply
 *                                         took more than it was given, or
 *                                         nothing.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     no extended SLI_CONFIG mailboxes.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)    no such object.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null `written`, a bad name, or
 *                                         null data with a length.
 *   RM_STATUS_ERROR_INCOMP_IMAGE (194)    `length` not a multiple of 4;
 *                                         nothing sent.
 *   RM_STATUS_ERROR_FW_SIGNATURE_INVALID (203)  the adapter refused the
 *                                         firmware's digital signature.
 *   RM_STATUS_ERROR_FW_SIGNATURE_MISSING (209)  the firmware carries none.
 */
RM_API uint32_t SLI_CFG_WriteObject(uint32_t board, const char* name, const void* data, uint32_t length,
                                    uint32_t* written, uint32_t flag);

/*
 * Deletes object `name`.
 *
 * Return:
 *   RM_STATUS_OK (0), or SLI_CFG_GetObjectSize's failures (1, 2, 3, 4).
 */
RM_API uint32_t SLI_CFG_DeleteObject(uint32_t board, const char* name);

/*
 * Writes the host file at `path` whole into object `objectName`
 * (SLI_CFG_WriteObject with flag 1).
 *
 * Return:
 *   SLI_CFG_WriteObject's results.
 *   RM_STATUS_ERROR (1)                   the file cannot be opened, or
 *                                         reads short of its size (nothing
 *                                         written).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null or empty `path`.
 *   RM_STATUS_ERROR_STALE_DATA (8)        no memory for the file's image.
 */
RM_API uint32_t FFS_DownloadFile(int32_t board, const char* objectName, const char* path);

/*
 * The GRP firmware file at `path` into object "/prg", once its header
 * shows a GRP file of either generation.
 *
 * Return:
 *   FFS_DownloadFile's results.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null or empty `path`.
 *   RM_STATUS_ERROR_INCOMP_IMAGE (194)    not a GRP file; nothing sent.
 */
RM_API uint32_t FFS_DownloadFirmware(int32_t board, const char* path);

/* The VPD held in object `name` (at most 2048 bytes): the object without
 * its 140-byte header and its last 4 bytes, into buffer (`length` bytes);
 * *outLength the VPD's length.
 * Return:
 *   RM_STATUS_OK (0)                      the VPD copied.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null buffer or name, an empty
 *                                         name or a zero length.
 *   RM_STATUS_ERROR_MORE_DATA (7)         the buffer is smaller than the
 *                                         VPD, the object is shorter than
 *                                         its header and trailer or longer
 *                                         than 2048 bytes.
 *   SLI_CFG_ReadObject's other failures (1, 2, 3, 4). */
RM_API uint32_t FFS_ReadVPD(uint32_t board, const char* name, uint8_t* buffer, uint32_t length,
                            uint32_t* outLength);

/*
 * Checks that the file at `path` begins with the header of a GRP firmware
 * file (magic 0xFEAA0001, type 0xF7, id 0xA2). `board` and `unused` are
 * not read.
 *
 * Return:
 *   RM_STATUS_OK (0)                      a GRP file.
 *   RM_STATUS_ERROR_INCOMP_IMAGE (194)    anything else: not such a header,
 *                                         fewer than 140 bytes, no file.
 */
RM_API uint32_t FFS_VerifyFirmware(uint32_t board, uint32_t* unused, const char* path);

/* The same check as FFS_VerifyFirmware.
 * Return: as FFS_VerifyFirmware. */
RM_API uint32_t FFS_VerifyFirmwareV2(const char* path);

/* The check of a G6 GRP file (magic 0xFEAA0003, type 0xF7, id 0x0C).
 * Return: as FFS_VerifyFirmware. */
RM_API uint32_t FFS_VerifyFirmwareG6(const char* path);

#ifdef __cplusplus
}
#endif

#endif
