/*
 * The road from a firmware file to a running adapter: the dispatcher by
 * the file's extension and the adapter's kind, the download of one board
 * with its loopback, retries and reset, and the tables that adjust and map
 * the engines' results. The exported entries are in mavrik/firmware.h.
 *
 * The file an engine of the Fibre Channel adapters reads is read once, in
 * whole, into memory, and the engine is given a stream over those bytes:
 * its check and its write see the same image even when the file changes
 * on disk meanwhile.
 *
 * Every pause (1 s before a download or reset, 500 ms after loopback, 1 s
 * between lock attempts) goes through the library's clock.
 */
#ifndef MGMT_FIRMWARE_DOWNLOAD_H
#define MGMT_FIRMWARE_DOWNLOAD_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fc/adapter/boot_bios.h"
#include "mavrik/firmware.h"
#include "mavrik/types.h"

/* The download of one board, as RMDL_DownloadFirmware builds it. */
struct DownloadRequest {
  const char* fileName;
  uint32_t board;
};

namespace firmware {

/* Extension codes of a file name (its last four characters, all lower or
 * all upper case); kExtensionOther for anything else. */
enum ExtensionCode : uint32_t {
  kExtensionOther = 0,
  kExtensionAll = 1,
  kExtensionDwc = 2,
  kExtensionBwc = 3,
  kExtensionFwc = 4,
  kExtensionPrg = 5,
  kExtensionUfi = 10,
  kExtensionGrp = 14,
};
uint32_t FileExtensionCode(const char* fileName);

/* File names shorter than this, or this long or longer, are refused. */
inline constexpr std::size_t kShortestFileName = 4;
inline constexpr std::size_t kFileNameLimit = 256;

/* The largest flash layout, and the most bytes an image file for it may
 * hold: the layout's and room for the headers and check words of its
 * areas. A larger file is refused as soon as its read passes the bound. */
inline constexpr std::size_t kLargestFlashBytes = 0x200000;
inline constexpr std::size_t kImageFileMax = kLargestFlashBytes + 0x10000;

/* Lock attempts of a download, one second apart. */
inline constexpr uint32_t kLockAttempts = 90;
/* The loopback a link-down port is put into before the download. */
inline constexpr uint32_t kLoopbackType = 1;
inline constexpr uint32_t kLoopbackValue = 15;
/* Reset types after a download. */
inline constexpr uint32_t kResetAfterDownload = 1;
inline constexpr uint32_t kResetAllFirmware = 3;

/* The Fibre Channel engines the dispatcher runs, and the flash clean-up
 * between their attempts, as one table, so that a test can stand in for
 * an engine's answer (the library's own outside tests). Contract: a
 * replacement has the engine's exact type; the table is changed only while
 * no download runs. */
struct DownloadEngines {
  uint32_t (*absolute)(uint32_t board, FILE* f, int checksumType);
  uint32_t (*absolute2Mb)(uint32_t board, int fileKind, FILE* f, int checksumType, uint32_t* idList,
                          uint8_t* idCount, uint8_t* zeroize);
  uint32_t (*relative)(uint32_t board, uint16_t eraseMode, uint16_t swap, FILE* f, fc::WakeupParms* wakeup,
                       uint8_t absolute, uint32_t* idList, uint8_t* idCount, uint8_t download, uint8_t* zeroize);
  uint32_t (*cleanFlash)(uint32_t board);
};
/* The table in use; SetDownloadEngines(nullptr) restores the library's. */
const DownloadEngines& Engines();
void SetDownloadEngines(const DownloadEngines* engines);

/* How many more attempts a failed download of the absolute 2 MB road
 * gets after cleaning the flash: 1 for 241 and 0xFFF60000, 3 for 3851,
 * none for anything else. */
uint32_t AbsoluteRetryBudget(uint32_t result);
/* The same for a PRG download: 1 for 241 and 0xFFF60000 (after deleting
 * the flash programs of the file's type), none for anything else; 3851,
 * the adapter refusing the signature, is never retried there. */
uint32_t ProgramRetryBudget(uint32_t result);

/* The dispatcher's result turned into the engines' shared codes (its
 * step after the engines): 241 or 0xFFF60000 to 0xFFF60000; 3851 or 3841
 * to 0xFFEA0000; 93, 0xFFEB0000 or 245 to 0xFFEB0000; others as they are
 * (0 with the zeroize flag is handled by the caller). */
uint32_t EngineResult(uint32_t result);

/* What follows a download on a board: whether it is reset, with which
 * type, and the result afterwards. `resetPlanned` tells whether the board
 * is reset after a download at all (plain Fibre Channel boards). */
struct AfterDownload {
  bool reset;
  uint32_t resetType;
  uint32_t result;
  const char* log;  // the log line of the case, or nullptr
};
AfterDownload AdjustAfterDownload(uint32_t result, bool tessalyFc, bool resetPlanned);

/* The library status of a failed download on a board that was to be
 * reset: mailbox answers by their low byte (0xFD 150, 0xFE 149, 0xFC 148),
 * then 0xFFF70001 194, 0xFFEB0000 245, anything else 1. */
uint32_t MapDownloadFailure(uint32_t result);

}  // namespace firmware

/*
 * Downloads `fileName` to `board`, by extension and adapter kind: GRP
 * files of the flash-object adapters as flash objects, UFI (and on Tessaly
 * converged boards GRP) files of converged boards through the property
 * model, anything else by the file's first word as an absolute image (with
 * its flash clean-up retries on the 2 MB layouts) or a PRG program.
 * Return: 0; RM_STATUS_ERROR_FW_FILE_OPEN (0xFFFA0000) a null name, one
 * shorter than 4 or of 256 characters or more, or a file that cannot be
 * opened or is no regular file (a FIFO or a device is refused at once);
 * RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001) a file larger than the
 * largest flash layout takes (kImageFileMax); RM_STATUS_ERROR_FW_FILE_READ
 * (0xFFF90001) a file that cannot be read whole or is shorter than one
 * word; EngineResult of the engine's
 * result; with the zeroize flag after a good download,
 * ZeroizeSecurityData's result; FFS_DownloadFirmware's or
 * DownloadCNAFirmware's result for the files they take.
 */
uint32_t UpdateLumbraeFirmware(uint32_t board, const char* fileName);

/* Hands a UFI (or GRP) file of a converged board to the converged image
 * download with the board's ASIC tag and its PCI ids.
 * Return: the tag lookup's or the PCI id read's failure; else
 * DownloadCNAImage's result (247: written, a reboot activates it). */
uint32_t DownloadCNAFirmware(uint32_t board, const char* fileName);

/* The download of one board, its port lock held by the caller (none for
 * converged boards): the busy flag, the loopback of a link-down port (once
 * its file is read; taken out of loopback again on every path without a
 * reset), the dispatcher, the reset and the status mapping.
 * Return: RM_STATUS_ERROR_BUFFER_ALLOCATION (193) a null request;
 * RM_STATUS_ERROR_INVALID_HANDLE (3) a Fibre Channel board without an HBA
 * API number; RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS (189) the board's flag
 * is set (and stays so); else as RMDL_DownloadFirmware. */
uint32_t RMDL_Download(const DownloadRequest* request);

/* SetBrdEnv(board, 1): its result. */
int setOnline(uint32_t board);

/* "ObjectHba=" and the 8 bytes of the name as "%02x" joined by ":", on
 * standard output or in the library log. */
void printfWwn(const uint8_t* name);
void logPrintfWwn(const uint8_t* name);

#endif
