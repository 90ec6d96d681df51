/* Download orchestration and reset (download.h, mavrik/firmware.h). */
#include "firmware/download.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "base/log.h"
#include "base/options.h"
#include "base/safe_file.h"
#include "base/shared_services.h"
#include "fc/adapter/adapter_reset.h"
#include "fc/adapter/boot_bios.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/params/driver_settings.h"
#include "firmware/absolute_download.h"
#include "firmware/aif_files.h"
#include "firmware/flash_cleanup.h"
#include "firmware/image_layout.h"
#include "firmware/relative_download.h"
#include "firmware/signed_images.h"
#include "firmware/ufi_files.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"
#include "vrk/loopback.h"
#include "vrk/mailbox.h"
#include "vrk/vrk_status.h"

namespace firmware {
namespace {

struct ExtensionRow {
  const char* lower;
  const char* upper;
  uint32_t code;
};
constexpr ExtensionRow kExtensions[] = {
    {".all", ".ALL", kExtensionAll}, {".dwc", ".DWC", kExtensionDwc}, {".bwc", ".BWC", kExtensionBwc},
    {".fwc", ".FWC", kExtensionFwc}, {".prg", ".PRG", kExtensionPrg}, {".ufi", ".UFI", kExtensionUfi},
    {".grp", ".GRP", kExtensionGrp},
};

/* How a row of the table after the download treats the board. */
enum class Boards { kAny, kTessalyFc, kOthers };
// kNone cancels even a planned reset; kAllFirmware orders one even where none was planned.
enum class Reset { kNone, kAsPlanned, kAllFirmware };
constexpr uint32_t kKeep = 0xFFFFFFFFu;  // the result stays as it is

struct AfterRow {
  uint32_t result;
  Boards boards;
  Reset reset;
  uint32_t after;
  const char* log;
};
// The first row that applies decides. A result treated differently by board kind has a row for
// each side, as RM_STATUS_FW_RESET_REQUIRED does: Tessaly FC boards get the all-firmware reset and
// go on with success, others skip the reset and report that a reboot is needed.
constexpr AfterRow kAfterDownload[] = {
    {RM_STATUS_ERROR_FW_SIGNATURE_CHECK, Boards::kAny, Reset::kNone, kKeep,
     "[RMDL_Download] ERROR_DIGITAL_SIGNATURE_CHECK_FAILED. SKIPPING RESET!!!...\n"},
    {RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS, Boards::kAny, Reset::kNone, RM_STATUS_OK,
     "[RMDL_Download] RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS. SKIPPING RESET!!!...\n"},
    {RM_STATUS_FW_REBOOT_REQUIRED, Boards::kAny, Reset::kNone, RM_STATUS_ERROR_REBOOT_REQUIRED,
     "[RMDL_Download] ERROR_REBOOT_REQUIRED. SKIPPING RESET!!!...\n"},
    {RM_STATUS_FW_RESET_REQUIRED, Boards::kTessalyFc, Reset::kAllFirmware, RM_STATUS_OK,
     "[RMDL_Download] ERROR_RESET_REQUIRED. Setting nResetType = RM_TESSALY_ALLFW_RESET.\n"},
    {RM_STATUS_FW_RESET_REQUIRED, Boards::kOthers, Reset::kNone, RM_STATUS_ERROR_REBOOT_REQUIRED,
     "[RMDL_Download] ERROR_RESET_REQUIRED not supported. Skipping reset and returning "
     "RM_STATUS_ERROR_REBOOT_REQUIRED.\n"},
    {RM_STATUS_ERROR_INT_REBOOT_REQ, Boards::kAny, Reset::kNone, kKeep,
     "[RMDL_Download] RM_STATUS_ERROR_INT_REBOOT_REQ. SKIPPING RESET!!!...\n"},
    {RM_STATUS_ERROR_FW_SIGNATURE_INVALID, Boards::kAny, Reset::kNone, kKeep,
     "[RMDL_Download] ERROR_DIGITAL_SIGNATURE_CHECK_FAILED. SKIPPING RESET!!!...\n"},
    {RM_STATUS_ERROR_FW_SIGNATURE_MISSING, Boards::kAny, Reset::kNone, kKeep,
     "[RMDL_Download] ERROR_DIGITAL_SIGNATURE_MISSING. SKIPPING RESET!!!...\n"},
};

bool RowApplies(const AfterRow& row, uint32_t result, bool tessalyFc) {
  if (row.result != result) return false;
  switch (row.boards) {
    case Boards::kAny: return true;
    case Boards::kTessalyFc: return tessalyFc;
    case Boards::kOthers: return !tessalyFc;
  }
  return false;
}

/* Mailbox answers, by the low byte of the result. */
constexpr uint32_t kMailboxByte = 0xFF;
struct MailboxRow {
  uint32_t lowByte;
  uint32_t status;
};
constexpr MailboxRow kMailboxFailures[] = {
    {MAILBOX_STATUS_BUSY_RETRY, RM_STATUS_ERROR_MAILBOX_BUSY_RETRY},
    {MAILBOX_STATUS_DRIVER_FAILED, RM_STATUS_ERROR_MAILBOX_TIMEOUT},
    {MAILBOX_STATUS_REFUSED, RM_STATUS_ERROR_MAILBOX_FAILED},
};

// Two codes for one condition. The retry budgets, the retry log and EngineResult go through here,
// so a further code needs adding in this place alone.
bool NoFlash(uint32_t result) {
  return result == RM_STATUS_ERROR_FLASH_NO_ROOM || result == RM_STATUS_ERROR_FW_NO_FLASH;
}

// Filled by position: the order must be that of the members of DownloadEngines.
const DownloadEngines kLibraryEngines = {StartAbsDownload, StartAbsDownload2Mb, StartRelativeDownload, CleanFlash};
// Atomic so that a swap is seen as a whole pointer. The table itself is not copied: one given to
// SetDownloadEngines must live as long as a download may use it.
std::atomic<const DownloadEngines*> gEngines{&kLibraryEngines};

}  // namespace

const DownloadEngines& Engines() { return *gEngines.load(); }

void SetDownloadEngines(const DownloadEngines* engines) {
  gEngines.store(engines != nullptr ? engines : &kLibraryEngines);
}

uint32_t FileExtensionCode(const char* fileName) {
  if (fileName == nullptr) return kExtensionOther;
  const std::size_t length = std::strlen(fileName);
  // Without this test the tail would start before the name when the name is shorter than an
  // extension.
  if (length < kShortestFileName) return kExtensionOther;
  const char* tail = fileName + length - kShortestFileName;
  for (const ExtensionRow& row : kExtensions)
    if (std::strcmp(tail, row.lower) == 0 || std::strcmp(tail, row.upper) == 0) return row.code;
  return kExtensionOther;
}

/* Retries after a failed attempt: one after making room, three after a
 * refused signature on the 2 MB road (each after a clean-up). */
constexpr uint32_t kNoRoomRetries = 1, kSignatureRetries = 3;

uint32_t AbsoluteRetryBudget(uint32_t result) {
  if (NoFlash(result)) return kNoRoomRetries;
  if (result == RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED) return kSignatureRetries;
  return 0;
}

// Unlike AbsoluteRetryBudget, a refused signature gives no retry here.
uint32_t ProgramRetryBudget(uint32_t result) { return NoFlash(result) ? kNoRoomRetries : 0; }

// Narrows the engines' codes to a few that the later steps know. RM_STATUS_ERROR_FW_SIGNATURE
// becomes RM_STATUS_ERROR_FW_UNSIGNED here, and MapDownloadFailure has a line that turns this back
// into RM_STATUS_ERROR_FW_SIGNATURE for boards with a planned reset.
uint32_t EngineResult(uint32_t result) {
  if (NoFlash(result)) return RM_STATUS_ERROR_FW_NO_FLASH;
  if (result == RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED || result == RM_STATUS_ERROR_FLASH_AUTHENTICATION)
    return RM_STATUS_ERROR_FW_SIGNATURE_CHECK;
  if (result == kDownloadKekFailed || result == RM_STATUS_ERROR_FW_UNSIGNED || result == RM_STATUS_ERROR_FW_SIGNATURE)
    return RM_STATUS_ERROR_FW_UNSIGNED;
  return result;
}

AfterDownload AdjustAfterDownload(uint32_t result, bool tessalyFc, bool resetPlanned) {
  for (const AfterRow& row : kAfterDownload) {
    if (!RowApplies(row, result, tessalyFc)) continue;
    // A row that applies discards resetPlanned: the reset is on for kAllFirmware and off
    // otherwise.
    return {row.reset == Reset::kAllFirmware, row.reset == Reset::kAllFirmware ? kResetAllFirmware : 0,
            row.after == kKeep ? result : row.after, row.log};
  }
  // No row applies: success and ordinary failures alike keep the planned reset. A failed result
  // with reset still set is how RMDL_Download knows to map the failure.
  return {resetPlanned, kResetAfterDownload, result, nullptr};
}

uint32_t MapDownloadFailure(uint32_t result) {
  // Tested first and on the low byte alone, whatever the upper bytes hold.
  // RM_STATUS_ERROR_FW_INCOMPATIBLE (0xFFF70001) and RM_STATUS_ERROR_FW_UNSIGNED (0xFFEB0000)
  // reach their own lines below as long as no row has the low byte 0x01 or 0x00.
  for (const MailboxRow& row : kMailboxFailures)
    if ((result & kMailboxByte) == row.lowByte) return row.status;
  if (result == RM_STATUS_ERROR_FW_INCOMPATIBLE) return RM_STATUS_ERROR_INCOMP_IMAGE;
  if (result == RM_STATUS_ERROR_FW_UNSIGNED) return RM_STATUS_ERROR_FW_SIGNATURE;
  return RM_STATUS_ERROR;
}

}  // namespace firmware

namespace {

using namespace firmware;

constexpr uint32_t kPauseBeforeDownloadSeconds = 1;
constexpr uint32_t kPauseAfterLoopbackMicroseconds = 500000;
constexpr uint32_t kPauseBetweenLocksMicroseconds = 1000000;
constexpr uint32_t kNoHbaApiBoard = 0xFF;  // the HBA API number as one byte
constexpr uint32_t kPrgProbeWords = 3;     // the length and the program id

bool Traced(uint32_t bit) { return (Options.LOG_MODE & bit) != 0; }

/* The adapter kinds the dispatcher tells apart. */
struct BoardKind {
  bool marlowen;
  bool tessalyCna;
  bool tessalyFcoe;
  bool tessalyFc;
};

BoardKind KindOf(uint32_t board) {
  return {IsMarlowenUsingBoardNum(board) != 0, isTessalyCnaUsingBoardNum(board) != 0,
          isTessalyFCoEUsingBoardNum(board) != 0, isTessalyFC(board) != 0};
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

/* A firmware file read once, in whole, and a stream over its bytes. */
struct FileImage {
  // The stream reads straight from this buffer, so it must not grow or shrink once the stream is
  // open. Members are destroyed in reverse order, which closes the stream before the buffer goes;
  // keep this order.
  std::vector<uint8_t> bytes;
  File stream;
};

/* Reads the descriptor to its end; false on a read error or when it holds
 * more than kImageFileMax bytes (*tooLarge set). */
bool ReadBounded(int fd, std::vector<uint8_t>* bytes, bool* tooLarge) {
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // Checked before the bytes are added, so the buffer holds at most kImageFileMax bytes however
    // long the file is.
    if (bytes->size() + static_cast<std::size_t>(got) > kImageFileMax) {
      *tooLarge = true;
      return false;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
}

/* The file's bytes into memory: 0; RM_STATUS_ERROR_FW_FILE_OPEN when it
 * cannot be opened or is no regular file (a FIFO or device in its place
 * neither blocks nor feeds the read); RM_STATUS_ERROR_FW_INCOMPATIBLE when
 * it holds more than any flash takes; RM_STATUS_ERROR_FW_FILE_READ when it
 * cannot be read whole or is shorter than one word. */
uint32_t ReadImage(const char* fileName, FileImage* image) {
  const int fd = safe_file::OpenRegular(fileName);
  if (fd < 0) {
    LOG_FIRMWARE_DIAG("\n[UpdateLumbraeFirmware] OPEN_FILE_ERROR#2. filename: %s\n", fileName);
    return RM_STATUS_ERROR_FW_FILE_OPEN;
  }
  bool tooLarge = false;
  bool read = false;
  // Growing the buffer can throw. Catching it here lets the descriptor be closed below and turns
  // the shortage into a read failure.
  try {
    read = ReadBounded(fd, &image->bytes, &tooLarge);
  } catch (const std::bad_alloc&) {
    read = false;
  }
  ::close(fd);
  // Comes before the test of `read`, which is false for an oversized file too and would hide the
  // cause.
  if (tooLarge) {
    LOG_FIRMWARE_DIAG("\n[UpdateLumbraeFirmware] file larger than any flash. filename: %s\n", fileName);
    return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  }
  // The minimum of one word is what lets FirstWord read without a test of its own.
  if (!read || image->bytes.size() < kWordBytes) return RM_STATUS_ERROR_FW_FILE_READ;
  image->stream.reset(fmemopen(image->bytes.data(), image->bytes.size(), "rb"));
  return image->stream ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_FILE_READ;
}

uint32_t FirstWord(const FileImage& image) { return FileWord(image.bytes.data()); }

/* What one run of the Fibre Channel engines keeps between attempts. */
struct EngineRun {
  uint32_t board;
  uint32_t code;
  FILE* f;
  int checksumType;
  uint32_t idList[2 * kAbsoluteIdListEntries] = {};
  uint8_t idCount = 0;
  // Rewind leaves this alone, so a value set by an earlier attempt lasts to the end of the run,
  // where DownloadImage acts on it.
  uint8_t zeroize = 0;

  // A retry must start as the first attempt did, with the file at its first byte and the id list
  // empty.
  void Rewind() {
    std::rewind(f);
    std::memset(idList, 0, sizeof idList);
    idCount = 0;
  }
};

void LogRetryCause(uint32_t result) {
  if (NoFlash(result))
    LOG_FIRMWARE_DIAG("\n[UpdateLumbraeFirmware] No flash memory (0x%x). Cleaning flash and retrying.\n", result);
  else
    LOG_FIRMWARE_DIAG("\n[UpdateLumbraeFirmware] Signature refused (0x%x). Cleaning flash and retrying.\n", result);
}

void LogAuthenticationError(uint32_t result) {
  if (result == RM_STATUS_ERROR_FLASH_AUTHENTICATION)
    LOG_FIRMWARE_DIAG("\n[UpdateLumbraeFirmware] !!!!SEC_AUTHENTICATION_ERROR!!!\n\n");
}

uint32_t Absolute2Mb(EngineRun& run) {
  return Engines().absolute2Mb(run.board, static_cast<int>(run.code), run.f, run.checksumType, run.idList, &run.idCount,
                             &run.zeroize);
}

/* An absolute image on a 2 MB layout, with its flash clean-up retries. */
uint32_t DownloadAbsolute2Mb(EngineRun& run) {
  // Example for the loop below: a refused signature sets left to 3, and if the next attempt finds
  // no flash the loop goes on, as that too is worth a retry. Starting with no flash, left is 1,
  // and a refusal after that single retry ends it.
  uint32_t result = Absolute2Mb(run);
  LogAuthenticationError(result);
  /* The budget is the first result's; each retry needs a result still
   * worth retrying. */
  for (uint32_t left = AbsoluteRetryBudget(result); left > 0 && AbsoluteRetryBudget(result) > 0; --left) {
    LogRetryCause(result);
    run.Rewind();
    // A failed clean-up uses up a retry without a download and leaves the result as it was, so a
    // next round cleans again.
    if (Engines().cleanFlash(run.board) == RM_STATUS_OK) result = Absolute2Mb(run);
  }
  return result;
}

uint32_t Relative(EngineRun& run) {
  fc::WakeupParms wakeup{};
  return Engines().relative(run.board, kEraseBeforeProgram, kSwapWords, run.f, &wakeup, 0, run.idList,
                               &run.idCount, 1, &run.zeroize);
}

/* The program type the file's header names: its first 12 bytes as words. */
std::optional<uint8_t> ProgramTypeOfFile(FILE* f) {
  uint32_t words[kPrgProbeWords];
  // The failed attempt left the stream somewhere in the file; the second rewind hands it back at
  // the start.
  std::rewind(f);
  if (ReadFileWords(f, words, kPrgProbeWords) != RM_STATUS_OK) return std::nullopt;
  std::rewind(f);
  return static_cast<uint8_t>(fc::ProgramType(fc::ProgramId{{words[1], words[2]}}));
}

/* A PRG program; a download that found no flash is tried once more after
 * deleting the flash programs of the file's type. */
uint32_t DownloadProgram(EngineRun& run) {
  uint32_t result = Relative(run);
  LogAuthenticationError(result);
  for (uint32_t left = ProgramRetryBudget(result); left > 0 && ProgramRetryBudget(result) > 0; --left) {
    LogRetryCause(result);
    const std::optional<uint8_t> type = ProgramTypeOfFile(run.f);
    // Without a type there is nothing to choose for deletion, and the read error replaces the
    // shortage as the result.
    if (!type) return RM_STATUS_ERROR_FW_FILE_READ;
    run.Rewind();
    DeleteImageType(run.board, *type);
    result = Relative(run);
  }
  return result;
}

/* What runs once the file is read whole and before any engine writes. */
using BeforeWriting = std::function<void()>;

/* The Fibre Channel engines on the file's bytes. */
uint32_t DownloadImage(uint32_t board, uint32_t code, const char* fileName, const BeforeWriting& beforeWriting) {
  // Declared before run, which borrows its stream, so the file outlives the engines' use of it.
  FileImage image;
  if (const uint32_t status = ReadImage(fileName, &image); status != RM_STATUS_OK) return status;
  // By now the file is whole in memory and no engine has run, so a file that cannot be read leaves
  // the port as it was.
  if (beforeWriting) beforeWriting();
  EngineRun run{board, code, image.stream.get(), static_cast<int>(GetFileChecksumType(fileName))};
  uint32_t result = RM_STATUS_OK;
  // The file's content picks the engine, not its name: a `.prg` name with an absolute first word
  // is still taken as absolute.
  if (FirstWord(image) == kAifNoCompression) {
    // HasExpansionRom answers RM_STATUS_OK for yes. Families without one take the plain absolute
    // engine, which gets no retry here.
    if (HasExpansionRom(AdapterFamily(board)) != RM_STATUS_OK)
      result = Engines().absolute(board, run.f, run.checksumType);
    else
      result = DownloadAbsolute2Mb(run);
  } else {
    result = DownloadProgram(run);
  }
  result = EngineResult(result);
  // The status of ZeroizeSecurityData replaces the success, so a failure there makes the whole
  // download count as failed.
  if (result == RM_STATUS_OK && run.zeroize != 0) return ZeroizeSecurityData(board);
  return result;
}

bool NameRefused(const char* fileName) {
  if (fileName == nullptr) return true;
  // Looks at no more than kFileNameLimit bytes, so an unterminated name is not read further;
  // reaching the limit means refusal.
  const std::size_t length = strnlen(fileName, kFileNameLimit);
  return length < kShortestFileName || length >= kFileNameLimit;
}

/* The loopback a link-down port of an expansion-ROM family is put into
 * before the download; true when the port loops. */
bool LoopLinkDownPort(uint32_t board, uint32_t hbaApiBoard) {
  uint32_t driverType = 0;
  // Driver type 0 on such an adapter means no loopback; when the query fails, the function goes on
  // to the port's state.
  if (isFCorFCoEAdapterByBoardNum(board) != 0 && GetDriverTypeByBoard(board, &driverType) == RM_STATUS_OK &&
      driverType == 0)
    return false;
  HBA_HANDLE handle = 0;
  if (OpenLocalAdapter(hbaApiBoard, &handle) != RM_STATUS_OK) return false;
  // Asks the HBA API to renew what it holds, so that the port state read next is current.
  HBA_RefreshInformation(handle);
  HBA_PORTATTRIBUTES attributes{};
  const bool read = HBA_GetAdapterPortAttributes(handle, 0, &attributes) == HBA_STATUS_OK;
  bool looped = false;
  if (read && attributes.PortState == HBA_PORTSTATE_LINKDOWN && HasExpansionRom(AdapterFamily(board)) == RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("*** PORTSTATE: Link Down. Adapter has Exp ROM (new)");
    looped = VRK_ConfigLoopback(static_cast<int>(board), kLoopbackType, kLoopbackValue) == VRK_SUCCESS;
    if (looped) LOG_FIRMWARE_DIAG("Entered Loopback mode\n");
    cvn_usleep(kPauseAfterLoopbackMicroseconds);
  }
  CloseLocalAdapter(handle);
  return looped;
}

/* A port the download looped and no reset ended the loop of. */
void LeaveLoopback(uint32_t board) {
  if (VRK_EndLoopback(static_cast<int>(board)) == VRK_SUCCESS)
    LOG_FIRMWARE_DIAG("Left loopback mode (board: 0x%x)\n", board);
  else
    LOG_FIRMWARE_DIAG("Could not leave loopback mode (board: 0x%x)\n", board);
}

/* True when the adapter took the reset. */
bool ResetAfterDownload(uint32_t board, uint32_t type) {
  LOG_FIRMWARE_DIAG("\n*** DOWNLOAD SUCCEEDED. CALLING RESET... (board: 0x%x)...", board);
  const int reset = VRK_ResetAdapter(static_cast<int>(board), type);
  if (reset == VRK_SUCCESS)
    LOG_FIRMWARE_DIAG("\n*** DONE RESET (board: 0x%x)...", board);
  else
    LOG_FIRMWARE_DIAG("\n*** RESET failed with status: 0x%x (board: 0x%x)\n", static_cast<uint32_t>(reset), board);
  // Tells the caller whether the reset ended the loopback. A failed reset does not change the
  // download's result.
  return reset == VRK_SUCCESS;
}

/* Whether the adapter's download needs the locks of all its ports. */
bool NeedsAllPortLocks(const HBA_NAME& port) {
  for (const uint32_t tag : {FEATURE_TAG_IS_TESSALY_FC, FEATURE_TAG_IS_TESSALY_CNA}) {
    uint32_t answer = 0;
    _IntGetHBAFeature(port, tag, &answer);
    if (answer == 1) return true;
  }
  return false;
}

/* The port answers the feature with 0 (a port the query cannot answer for
 * goes on to the adapter lookup, which refuses an unknown one). */
bool FeatureAnswersZero(const HBA_NAME& port, uint32_t tag) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK && answer == 0;
}

/* The download under the port's lock, attempted up to kLockAttempts times. */
uint32_t DownloadUnderLock(const HBA_NAME* port, const DownloadRequest& request, bool allPorts) {
  uint32_t status = RM_STATUS_ERROR_ADAPTER_BUSY;
  for (uint32_t attempt = 1; attempt <= kLockAttempts; ++attempt) {
    const uint32_t taken = allPorts ? acquireAllAdapterSemaphores(port) : acquireHbaSemaphoreLong(port);
    if (taken == RM_STATUS_OK) {
      status = RMDL_Download(&request);
      // The release must be of the same kind as the acquisition, or locks would stay held or be
      // freed without having been taken.
      allPorts ? releaseAllAdapterSemaphores(port) : releaseHbaSemaphoreLong(port);
      // Whatever the download returned is final; the retries are for the lock alone.
      return status;
    }
    status = RM_STATUS_ERROR_ADAPTER_BUSY;
    if (Traced(kLogLockTrace))
      rm_fprintf(LogFp, "RMDL_DownloadFirmware: could not acquire semaphore (attempt %u of %u)\n", attempt,
                 kLockAttempts);
    // No pause after the last attempt, since nothing follows it.
    if (attempt < kLockAttempts) cvn_usleep(kPauseBetweenLocksMicroseconds);
  }
  return status;
}

/* The board of a Fibre Channel port: its adapter must be found by the HBA
 * API (5 otherwise). */
bool AdapterFound(const HBA_NAME* port) {
  const HBA_HANDLE handle = findHbaByWwn(port, 1);
  if (handle == 0) return false;
  CloseLocalAdapter(handle);
  return true;
}

}  // namespace

uint32_t DownloadCNAFirmware(uint32_t board, const char* fileName) {
  uint32_t asicTag = 0, portTag = 0;
  uint32_t status = CvnGetCNAPortDiscoConfigTagsByBoardNum(board, &asicTag, &portTag);
  if (status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("\n[DownloadCNAFirmware] CvnGetCNAPortDiscoConfigTagsByBoardNum failed: %d\n",
                      static_cast<int>(status));
    return status;
  }
  uint16_t device = 0, vendor = 0, subsystem = 0, subsystemVendor = 0;
  uint8_t revision = 0, singleFunction = 0;
  status = GetPciIds(board, &device, &vendor, &subsystem, &subsystemVendor, &revision, &singleFunction);
  if (status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("\n[DownloadCNAFirmware] CvnGetPciIds failed: %d\n", static_cast<int>(status));
    return status;
  }
  // Zeroed first, so members not set below are 0. fileName is borrowed and must last until
  // DownloadCNAImage returns.
  CnaImageRequest request{};
  request.tag = asicTag;
  request.fileName = fileName;
  request.deviceId = device;
  request.vendorId = vendor;
  request.subsystemDeviceId = subsystem;
  request.subsystemVendorId = subsystemVendor;
  status = DownloadCNAImage(&request, false);
  // A needed reboot counts as success in the log, yet the code is returned as it is, so the caller
  // learns of it.
  if (status == RM_STATUS_ERROR_REBOOT_REQUIRED)
    LOG_FIRMWARE_DIAG("\n[DownloadCNAFirmware] DownloadCNAImage succeeded: %d\n", static_cast<int>(status));
  else if (status != RM_STATUS_OK)
    LOG_FIRMWARE_DIAG("\n[DownloadCNAFirmware] DownloadCNAImage failed: %d\n", static_cast<int>(status));
  return status;
}

namespace {

/* The dispatcher; `beforeWriting` runs on the Fibre Channel engines' road
 * once the file is read, before the first engine. */
uint32_t Dispatch(uint32_t board, const char* fileName, const BeforeWriting& beforeWriting) {
  const BoardKind kind = KindOf(board);
  if (NameRefused(fileName)) {
    LOG_FIRMWARE_DIAG("\n[UpdateLumbraeFirmware] OPEN_FILE_ERROR#1. filename: %s\n",
                      fileName != nullptr ? fileName : "(null)");
    return RM_STATUS_ERROR_FW_FILE_OPEN;
  }
  const uint32_t code = FileExtensionCode(fileName);
  // Order matters: a `.grp` file on a Tessaly FC board goes to FFS_DownloadFirmware even if the
  // board is also Marlowen. A Tessaly FCoE board takes this road when CvnIsFCoEMapped answers 0,
  // and otherwise falls to the tests below.
  if (code == kExtensionGrp && (kind.tessalyFc || (kind.tessalyFcoe && CvnIsFCoEMapped(board) == 0)))
    return FFS_DownloadFirmware(static_cast<int32_t>(board), fileName);
  // Marlowen boards take `.ufi` without Tessaly CNA and `.grp` with it; the other two pairings go
  // on to DownloadImage, which judges by content.
  if (kind.marlowen && ((code == kExtensionUfi && !kind.tessalyCna) || (code == kExtensionGrp && kind.tessalyCna)))
    return DownloadCNAFirmware(board, fileName);
  return DownloadImage(board, code, fileName, beforeWriting);
}

}  // namespace

// Same road as RMDL_Download but with no hook, so no port is looped, and without its busy mark,
// reset or result mapping.
uint32_t UpdateLumbraeFirmware(uint32_t board, const char* fileName) { return Dispatch(board, fileName, {}); }

uint32_t RMDL_Download(const DownloadRequest* request) {
  // Runs before the null check, so even a refused request waits a second.
  port::SleepSeconds(kPauseBeforeDownloadSeconds);
  if (request == nullptr) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const uint32_t board = request->board;
  const BoardKind kind = KindOf(board);
  // The mask turns an answer of -1 into 0xFF, the value tested as no board.
  const uint32_t hbaApiBoard =
      static_cast<uint32_t>(CvnBrdNumToHbaApiBrdNum(static_cast<int32_t>(board))) & kNoHbaApiBoard;
  // Marlowen boards may lack the number: no reset is planned for them, so LoopLinkDownPort, which
  // uses it, does not run.
  if (!kind.marlowen && hbaApiBoard == kNoHbaApiBoard) return RM_STATUS_ERROR_INVALID_HANDLE;
  const bool resetPlanned = !kind.marlowen && !kind.tessalyFc && !kind.tessalyCna;
  // From here on there must be no return before ClearBoardBusy, or the board would stay marked as
  // downloading. This in-progress answer goes straight to the caller, while the same code coming
  // from Dispatch is turned into success by the table.
  if (!MarkBoardBusy(board, kBoardDownloading)) return RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS;
  /* The port is looped only once its file is open and read: a file that
   * cannot be had never loops it. */
  bool looped = false;
  // Captures locals by reference, which holds because Dispatch runs the hook before it returns.
  const BeforeWriting loop = [&] { looped = LoopLinkDownPort(board, hbaApiBoard); };

  LOG_FIRMWARE_DIAG("\n*** CALLING DOWNLOAD (board: 0x%x, file: %s)", board, request->fileName);
  // The hook goes in just where a reset is planned. Example: RM_STATUS_ERROR_FW_UNSIGNED on such a
  // board meets no table row, so reset stays set with a failed result; no reset is made, and the
  // code passes to MapDownloadFailure.
  const AfterDownload after =
      AdjustAfterDownload(Dispatch(board, request->fileName, resetPlanned ? loop : BeforeWriting{}), kind.tessalyFc,
                          resetPlanned);
  if (after.log != nullptr) LOG_FIRMWARE_DIAG("%s", after.log);
  bool reset = false;
  // Looks at the adjusted result: RM_STATUS_FW_RESET_REQUIRED on a Tessaly FC board has become
  // RM_STATUS_OK by now and gets its reset.
  if (after.reset && after.result == RM_STATUS_OK)
    reset = ResetAfterDownload(board, after.resetType);
  else if (after.reset)
    LOG_FIRMWARE_DIAG("[RMDL_Download] *** DOWNLOAD FAILED (board: 0x%x). Status = 0x%x\n", board, after.result);
  /* Only the reset ends the loopback; on every other path it ends here. */
  if (looped && !reset) LeaveLoopback(board);
  ClearBoardBusy(board, kBoardDownloading);
  // Failures are mapped for boards with a planned reset; others return the code as
  // AdjustAfterDownload left it.
  if (after.reset && after.result != RM_STATUS_OK) return MapDownloadFailure(after.result);
  return after.result;
}

uint32_t RMDL_DownloadFirmware(const HBA_NAME* port, const char* fileName) {
  if (port == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (Traced(kLogEntryTrace)) {
    rm_fprintf(LogFp, "\nEPT: RMDL_DownloadFirmware: %s", fileName != nullptr ? fileName : "(null)");
    logPrintfWwn(port->wwn);
  }
  const bool marlowen = IsMarlowenUsingHbaName(*port) != 0;
  bool allPorts = false;
  // Marlowen ports skip the feature query, the adapter lookup and the port locks.
  if (!marlowen) {
    if (FeatureAnswersZero(*port, FEATURE_TAG_FWDOWNLOAD)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
    allPorts = NeedsAllPortLocks(*port);
    if (!AdapterFound(port)) {
      rm_printf("RMDL_DownloadHBA: Can't find adapter.\n");
      return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
    }
  }
  const int32_t board = CvnGetBoardNumber(port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  // The nothrow form gives null on a shortage, which becomes a status code in place of an
  // exception. The request borrows fileName, which the caller must keep until the return.
  const auto request =
      std::unique_ptr<DownloadRequest>(new (std::nothrow) DownloadRequest{fileName, static_cast<uint32_t>(board)});
  if (!request) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  if (marlowen) return RMDL_Download(request.get());
  return DownloadUnderLock(port, *request, allPorts);
}

uint32_t RMDL_ResetHBA(const HBA_NAME* port, uint32_t resetType) {
  if (port == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (Traced(kLogEntryTrace)) {
    rm_fprintf(LogFp, "\nEPT: RMDL_ResetHBA: ");
    logPrintfWwn(port->wwn);
    rm_fprintf(LogFp, ", Ccw=%08" PRIx32, resetType);
  }
  if (FeatureAnswersZero(*port, FEATURE_TAG_RESET)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const HBA_HANDLE handle = findHbaByWwn(port, 1);
  if (handle == 0) {
    rm_printf("\nRMDL_ResetHBA: Can't find adapter.");
    return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  }
  // Read while the handle is open; the handle is closed before the board number is judged, so no
  // return below leaks it.
  const int32_t board = CvnGetBoardNumber(port);
  CloseLocalAdapter(handle);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  const auto request =
      std::unique_ptr<ResetRequest>(new (std::nothrow) ResetRequest{static_cast<uint32_t>(board), resetType});
  if (!request) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  // One attempt, unlike the kLockAttempts of a download. Once taken, the lock is held until
  // RMDL_Reset has returned.
  if (acquireHbaSemaphoreLong(port) != RM_STATUS_OK) {
    if (Traced(kLogLockTrace)) {
      rm_fprintf(LogFp, "RMDL_ResetHBA: ERROR: could not acquire semaphore: ");
      logPrintfWwn(port->wwn);
    }
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  const uint32_t status = RMDL_Reset(request.get());
  releaseHbaSemaphoreLong(port);
  return status;
}

uint32_t RMDL_VerifyFirmware(void) { return RM_STATUS_OK; }

int setOnline(uint32_t board) { return SetBrdEnv(static_cast<int>(board), VRK_ENV_ONLINE); }

namespace {

/* "ObjectHba=" and the name's bytes joined by ":". */
void FormatWwn(const uint8_t* name, char (&text)[40]) {
  // Ten characters, then 2 for the first byte and 3 for each of the other seven: 10 + 2 + 21 = 33,
  // or 34 with the closing zero, which fits the 40. `name` must have 8 readable bytes.
  int at = std::snprintf(text, sizeof text, "ObjectHba=");
  for (int i = 0; i < 8; ++i)
    at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), i == 0 ? "%02x" : ":%02x", name[i]);
}

}  // namespace

void printfWwn(const uint8_t* name) {
  if (name == nullptr) return;
  char text[40];
  FormatWwn(name, text);
  rm_printf("%s", text);
}

void logPrintfWwn(const uint8_t* name) {
  if (name == nullptr) return;
  char text[40];
  FormatWwn(name, text);
  rm_fprintf(LogFp, "%s", text);
}
