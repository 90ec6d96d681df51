/*
 * The absolute download of SLI-2/3 Fibre Channel adapters: AIF images
 * written to fixed flash addresses (absolute_mailbox_layout.h).
 *
 * Families without an expansion ROM take one image through LOAD_SM: 64 KB
 * blocks erased, 64-byte pieces programmed, then the wakeup record. The
 * 2 MB layouts of the families with one take every area of the file
 * through LOAD_AREA, the adapter driving the erase and the pieces; a DWC
 * area may instead go program by program as relative downloads. A 2 MB
 * run keeps the adapter's old wakeup record, the working record the areas
 * and programs update, and the ids of the programs written; only after the
 * last area is the working record written, and only then are the flash
 * programs neither it nor the id list names deleted, so an interrupted
 * download leaves the old record naming the old programs.
 *
 * No locks of their own: the caller holds the port's lock, or all port
 * locks of the adapter, for the whole download. Mailbox failures leave the
 * command and its status in gErrorData. Lengths from headers are taken in
 * 64 bits. Steps are logged under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_ABSOLUTE_DOWNLOAD_H
#define MGMT_FIRMWARE_ABSOLUTE_DOWNLOAD_H

#include <cstdint>
#include <cstdio>

#include "fc/adapter/boot_bios.h"

namespace firmware {

/* The adapter memory word that holds the running AWC's AVersion. */
inline constexpr uint32_t kRunningAwcVersionAt = 0x1F0;
/* ContinueFlashErase is sent at most this often before the area counts as
 * not erased (RM_STATUS_ERROR_EXP_ROM_ERASE). */
inline constexpr uint32_t kMaxEraseSteps = 4096;

}  // namespace firmware

/*
 * Downloads the single-area image at the start of `f` through LOAD_SM:
 * the header's checks (image base, the file's length, the initial-load
 * program's id byte or the image's device for the family), with
 * `checksumType` kChecksumWords the file's fold, then the erase, the
 * pieces and, when the image carries programs, the new wakeup record.
 * Return:
 *   RM_STATUS_OK (0).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null file.
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) a read or seek failed.
 *   RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) the file is shorter than its
 *                                             header says.
 *   RM_STATUS_ERROR_FW_IMAGE_BASE (0xFFF90004) an image base other than 0
 *                                             and the family's region size.
 *   RM_STATUS_ERROR_FW_CHECKSUM (0xFFF80000)  the file does not fold to 0.
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  not for this family.
 *   RM_STATUS_ERROR_FW_VERSION (0xFFF70002)   a version family 0xF800 refuses.
 *   a mailbox's failure (gErrorData set), or the wakeup write's.
 */
uint32_t StartAbsDownload(uint32_t board, FILE* f, int checksumType);

/*
 * Downloads every area of an absolute file of kind `fileKind` (kFileKindAll,
 * kFileKindDwc, kFileKindBwc, 4 for an FWC) to a 2 MB layout, recording the
 * programs written in `idList` (fc::ProgramId entries, at most
 * kAbsoluteIdListEntries, `*idCount` used). The whole file is checked
 * first; a refused file writes nothing. `zeroize` goes to the signature
 * checks. Afterwards a changed working record is written once and, in
 * robust mode, the flash programs neither it nor the id list names are
 * deleted.
 * Return:
 *   RM_STATUS_OK (0).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null file, list or count.
 *   RM_STATUS_ERROR_MAILBOX_COMMAND (0xFFFF0000)  the wakeup record cannot
 *                                             be read.
 *   CheckWindrelImageFile's failure, ProcessLoadAreaAbs2Mb's, the wakeup
 *   write's, RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) for a read or seek
 *   between areas.
 */
uint32_t StartAbsDownload2Mb(uint32_t board, int fileKind, FILE* f, int checksumType, uint32_t* idList,
                             uint8_t* idCount, uint8_t* zeroize);

/*
 * One area at `areaOffset` of the file into the 2 MB layout. An AWC of an
 * `.all` file whose AVersion the adapter runs already, for the adapter's
 * own device, is skipped; a DWC in `robust` mode goes program by program
 * (ProcessDWCviaPRGs); every other area goes whole through LOAD_AREA. A BWC
 * area then sets the boot slots of `record`. `reserved` is not used.
 * Return:
 *   RM_STATUS_OK (0)                          written, or skipped.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null file or record.
 *   RM_STATUS_ERROR_ILLEGAL_INDEX (6)         an area kind tag none of the four.
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) a read or seek failed.
 *   RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) the area reaches past the file.
 *   RM_STATUS_ERROR_FW_CHECKSUM (0xFFF80000)  the area does not fold to 0.
 *   RM_STATUS_ERROR_FW_AWC_VERSION_READ (0xFFEE0000)  adapter memory word
 *                                             kRunningAwcVersionAt unreadable.
 *   RM_STATUS_ERROR_EXP_ROM_ERASE (0xFFEC0000)  the erase did not end within
 *                                             kMaxEraseSteps, the last
 *                                             answer was not "download done",
 *                                             or the adapter stopped asking
 *                                             before the last piece.
 *   RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED (3851)  the adapter refused the
 *                                             area's signature.
 *   ProcessDWCviaPRGs's result, a signature check's failure (family
 *   0xF180), a mailbox's failure (gErrorData set).
 */
uint32_t ProcessLoadAreaAbs2Mb(uint32_t board, int fileKind, uint32_t reserved, FILE* f, long areaOffset,
                               int checksumType, fc::WakeupParms* record, uint32_t* idList, uint8_t* idCount,
                               uint8_t robust, uint8_t* zeroize);

/*
 * The PRG programs of a DWC area from the file's position (just after its
 * AIF header, `header` its 32 host-order words, not read here). Every
 * program is folded first; then each is handed to StartRelativeDownload
 * (`download` 0: checks and wakeup slots of `record` only). A program the
 * tables refuse or whose type cannot be downloaded is skipped; another
 * failure is tried once more.
 * Return:
 *   RM_STATUS_OK (0)                          the walk ended.
 *   RM_STATUS_ERROR (1)                       the key download failed (93).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null file.
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) the first word, or a program
 *                                             being folded, cannot be read.
 *   RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) no word, or a program reaches
 *                                             past the file.
 *   RM_STATUS_ERROR_FW_CHECKSUM (0xFFF80000)  a program does not fold to 0;
 *                                             nothing was written.
 *   RM_STATUS_ERROR_FW_NO_FLASH (0xFFF60000)  the adapter has no flash left.
 *   RM_STATUS_ERROR_FW_SIGNATURE_CHECK (0xFFEA0000)  the adapter refused a
 *                                             signature.
 *   RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000)  an unsigned program (0xF180).
 *   the second failure of a program tried twice.
 */
uint32_t ProcessDWCviaPRGs(uint32_t board, FILE* f, const uint32_t* header, fc::WakeupParms* record,
                           uint32_t* idList, uint8_t* idCount, uint8_t download, uint8_t* zeroize);

/* 0 when an AWC built for `imageDevice` is for this adapter's own family
 * (and then, except on 0xF980 and 0xF098, "AWC in ALL with same Version,
 * same ID: Skip!!!" goes to standard output), else 1. */
uint32_t SkipAWC(uint32_t board, uint32_t imageDevice);

#endif
