/*
 * The relative download of one PRG program to an SLI-2/3 Fibre Channel
 * adapter: the program is checked against the adapter (header fold, the
 * VPD program-type list, the program-id tables, on the signed family its
 * signature), then the adapter reserves room for it and takes the image
 * in 64-byte pieces of DOWN_LOAD (download_mailbox_layout.h), and finally
 * the wakeup record names it. The engine reads only the stream it is
 * given. No locks of its own: the caller holds the port's long-task lock,
 * or all port locks of the adapter, around the whole download. Mailbox
 * failures leave the command and its status in gErrorData. Steps are
 * logged under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_RELATIVE_DOWNLOAD_H
#define MGMT_FIRMWARE_RELATIVE_DOWNLOAD_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fc/adapter/boot_bios.h"

namespace firmware {

/* The program ids an absolute download collects, and what an erase mode
 * and swap flag ask for. */
inline constexpr uint8_t kAbsoluteIdListEntries = 10;
inline constexpr uint16_t kEraseBeforeProgram = 2;
inline constexpr uint16_t kSwapWords = 1;

/* Whether the port of `board` reports the pSeries feature. */
bool PSeriesPort(uint32_t board);

/* The adapter's VPD program-type list, NUL-terminated within `list`;
 * empty when the VPD cannot be read or has none. */
void VpdProgramTypes(uint32_t board, char (&list)[256]);

/* Copies a piece of `size` bytes of a big-endian image: whole 32-bit words
 * in host order, a shorter tail as it stands. */
void PutHostWords(uint8_t* dst, const uint8_t* src, std::size_t size);

}  // namespace firmware

/*
 * Checks and downloads the program that starts at the file's position.
 * `eraseMode` kEraseBeforeProgram erases (reserves room) first; `swap`
 * kSwapWords sends each 32-bit word of the big-endian image in host order.
 * `absolute` 1: a program of an absolute image, put back at the remembered
 * position (else the file's start), its slot set in the caller's `wakeup`
 * record and its id appended to `idList` (fc::ProgramId entries, at most
 * kAbsoluteIdListEntries, `*idCount` of them used). `download` 0 runs the
 * checks and the wakeup step only, and that step then only sets the slot of
 * the caller's record (none for a type without one): nothing is sent to
 * the adapter and nothing written. `zeroize` goes to the signature check.
 * Return:
 *   RM_STATUS_OK (0)                          downloaded (or checked); a
 *                                             program type without a
 *                                             wakeup slot too.
 *   RM_STATUS_ERROR (1)                       a null file.
 *   RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) a read or seek failed, or a
 *                                             piece could not be read whole.
 *   RM_STATUS_ERROR_FW_IMAGE_EOF (0xFFF90002) the file ends inside the header.
 *   RM_STATUS_ERROR_FW_CHECKSUM (0xFFF80000)  the header or the image does
 *                                             not fold to 0.
 *   RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001)  family 0xF300, a VPD list
 *                                             without the program, or a
 *                                             table refusal.
 *   RM_STATUS_ERROR_FW_VERSION (0xFFF70002)   a version family 0xF800 refuses.
 *   RM_STATUS_ERROR_FW_PROGRAM_TYPE (0xFFF70000)  a type that cannot be
 *                                             downloaded.
 *   RM_STATUS_ERROR_FLASH_NO_ROOM (241)       the adapter has no flash for it.
 *   RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED (3851)  the adapter refused the
 *                                             image's signature.
 *   the failure of a mailbox, of the signature checks of family 0xF180
 *   (kDownloadKekFailed 93, RM_STATUS_ERROR_FW_UNSIGNED, ...) or of the
 *   wakeup write.
 */
uint32_t StartRelativeDownload(uint32_t board, uint16_t eraseMode, uint16_t swap, FILE* f, fc::WakeupParms* wakeup,
                               uint8_t absolute, uint32_t* idList, uint8_t* idCount, uint8_t download,
                               uint8_t* zeroize);

#endif
