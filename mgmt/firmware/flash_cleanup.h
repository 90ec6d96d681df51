/*
 * Boot BIOS upkeep and flash clean-up of SLI-2/3 Fibre Channel adapters.
 *
 * On adapters with an expansion ROM (the 2 MB flash layout) the boot BIOS
 * is named twice in the wakeup record: `boot_bios_wd` (the flash program)
 * and `EROM_prog_wd` (the copy in the expansion ROM). When an absolute
 * download brings a boot image, the routines here decide which boot BIOS
 * both slots of the download's working record name and start the
 * expansion-ROM copy; the record itself is written by the download after
 * its last area, so every copy started here is a temporary one. The
 * clean-up deletes the flash programs a download made obsolete, and, when
 * the adapter has no free flash, every program the wakeup record does not
 * name.
 *
 * `bootId`, the boot BIOS programs the last scan of the flash load list
 * found, is one table for the whole library: a guard serialises its scans
 * with their use, so that downloads to two adapters at once (each holding
 * only its own port's lock) never mix their scans. Load-list walks are
 * bounded (WalkFlashLoadList). Log lines go to the library log under
 * LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FIRMWARE_FLASH_CLEANUP_H
#define MGMT_FIRMWARE_FLASH_CLEANUP_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fc/adapter/boot_bios.h"

namespace firmware {

inline constexpr std::size_t kBootIdEntries = 10;
inline constexpr std::size_t kDeleteListEntries = 10;
inline constexpr std::size_t kKeepListEntries = 9;

/* File kinds of an absolute download beside kFileKindAll (aif_files.h). */
inline constexpr int kFileKindDwc = 2;
inline constexpr int kFileKindBwc = 3;

/* A copy of `bootId` as the last scan left it. */
std::array<fc::ProgramId, kBootIdEntries> BootIdTable();

}  // namespace firmware

/* Fills `bootId` from the first entry on with the boot BIOS programs of
 * the flash load list, at most 10; entries after the last one found keep
 * what they held. A load-list read failure ends the scan. */
void GetBootBiosImages(uint32_t board);

/*
 * The boot search: a scan, then the first `bootId` entry whose word 0 is
 * word 0 of the record's `EROM_prog_wd`.
 * maintainBootBios_DWC1: found, `EROM_prog_wd` becomes it, the
 *   expansion-ROM copy starts and *done is 1; otherwise nothing changes.
 * maintainBootBios_DWC2: found, `boot_bios_wd` and `EROM_prog_wd` become
 *   it, the copy starts and *done is 1; otherwise *done is 0.
 * maintainBootBios_BWC: found, `EROM_prog_wd` becomes it, and so does
 *   `boot_bios_wd` when it was not empty; not found, word 0 of
 *   `EROM_prog_wd` (and of a non-empty `boot_bios_wd`) becomes `newId`.
 *   Either way the copy starts and *done is 1.
 * The record is not written. Null arguments change nothing.
 */
void maintainBootBios_DWC1(uint32_t board, fc::WakeupParms* record, uint32_t* done);
void maintainBootBios_DWC2(uint32_t board, fc::WakeupParms* record, uint32_t* done);
void maintainBootBios_BWC(uint32_t board, fc::WakeupParms* record, uint32_t* done, uint32_t newId);

/*
 * The boot slots of the working record after a BWC area (`header` its 32
 * host-order AIF words, the new id its AVersion): a `.bwc` file
 * (kFileKindBwc) names the new id in both slots without a copy; an `.all`
 * file (kFileKindAll) sets `EROM_prog_wd` and starts the copy when that
 * slot is empty or already names the new id (then a non-empty
 * `boot_bios_wd` too), else runs maintainBootBios_BWC; other kinds change
 * nothing. `f` and `areaOffset` are not read. The record is not written.
 * Return: 1; RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a null header or record.
 */
uint32_t BuildWakeupParms2Mb_BWC(uint32_t board, int fileKind, FILE* f, long areaOffset, const uint32_t* header,
                                 fc::WakeupParms* record);

/*
 * The wakeup record a DWC area at `areaOffset` would give, into `out` (60
 * bytes): the adapter's record (zeros when it cannot be read) with the
 * slots of the area's programs (types 2, 6, 7, 11). A boot BIOS among them
 * takes no slot; for a `.dwc` file (kFileKindDwc) or with `bootFlag` 1,
 * when the adapter's record names a boot BIOS, the boot upkeep
 * (maintainBootBios_DWC1, then maintainBootBios_DWC2) runs on the copy.
 * `bootId` is cleared first. The programs start 132 bytes into the area;
 * the walk ends at the end of the file, a read error, erased flash or a
 * BWC area. `reserved` is not used. Nothing is written.
 * Return: 1 when a slot was taken from the area, else 0;
 * RM_STATUS_ERROR_FW_FILE_READ (0xFFF90001) when the area cannot be
 * reached; RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a null file or `out`.
 */
uint32_t BuildWakeupParms2Mb_DWC(uint32_t board, int fileKind, int bootFlag, FILE* f, long areaOffset,
                                 uint32_t reserved, fc::WakeupParms* out);

/*
 * Deletes every flash program that the keep list (`keepCount` ids) does
 * not name: a program stays only when the first keep id of its type and id
 * byte is it, both words. At most kDeleteListEntries programs go per call,
 * in list order; the others are logged and left for the next clean-up.
 * A load-list read failure deletes nothing; a failed delete is logged (its
 * status stays in gErrorData) and the next one is tried.
 */
void DeleteOldPRGs(uint32_t board, const fc::ProgramId* keep, uint8_t keepCount);

/*
 * Deletes every flash program that the wakeup record does not name (its
 * initial load, boot BIOS and SLI-1 to SLI-4 slots; the expansion-ROM slot
 * is not among them), keeping also the first test program of id byte 0xF8.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_MAILBOX_COMMAND (0xFFFF0000)
 * when the wakeup record cannot be read; the flash load list read's
 * failure (an empty list is none).
 */
uint32_t CleanFlash(uint32_t board);

#endif
