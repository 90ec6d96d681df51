/*
 * Takes a user-initiated dump of one port. UserInitiatedDumpHeld finds the port's board, checks
 * that the port can be dumped, purges old files, opens new ones and writes the report sections. A
 * converged port ends there; the others go on to a hardware part under adapter locks, either a
 * forced firmware dump or a run through driver environments and back online. The open handles
 * travel together in a DumpFiles. gDumpType is set for the whole process, so the run needs
 * DumpMutex() held, which Dump_UserInitiatedEpt takes first.
 */
#include "diag/dumps/dump_entry_points.h"

#include <cinttypes>
#include <string>

#include "config/obrenne_commands.h"
#include "diag/dumps/adapter_memory_dump.h"
#include "diag/dumps/asic_logs.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_sections.h"
#include "diag/dumps/dump_steps.h"
#include "diag/dumps/flash_dump_object.h"
#include "diag/dumps/sli_interface_dump.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/converged.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"

namespace {

constexpr char kWho[] = "Dump_UserInitiatedEpt";
constexpr int32_t kFirstConvergedBoard = 256;
constexpr uint32_t kMaintenanceOn = 1, kMaintenanceOff = 0;
/* Bytes of the driver-interface library's version text. */
constexpr size_t kLibVersionBytes = 64;

/* The version gate of a port: its driver type and this process's
 * driver-interface library. */
bool VersionGatePasses(HBA_NAME port, uint32_t board) {
  uint32_t type = 0;  // a type that cannot be read never passes
  GetPortDriverType(port, &type);
  char text[kLibVersionBytes] = {};
  VRK_GetLibVer(text);
  // The last byte is forced to zero, so DumpVersionPasses gets a terminated string even if the
  // library filled all 64 bytes.
  text[kLibVersionBytes - 1] = '\0';
  return DumpVersionPasses(type, text, board, DumpDriverInterfaceMajor);
}

void TraceEnv(const char* env, bool set, int state) {
  if (set) DUMP_TRACE("\nDump_UserInitiatedEpt: call VRK_SetDumpEnv(%s): status=%x", env, static_cast<unsigned>(state));
}

/* The converged ASIC's logs of a Bramwick board, in maintenance mode. */
void WriteAsicLogs(uint32_t board, FILE* cee) {
  // Maintenance mode has to be on before the logs are collected. If it is refused, nothing is
  // collected and it is not switched off either.
  if (const uint32_t st = CRM_ObrenneCmd_SetMode(board, kMaintenanceOn); st != RM_STATUS_OK) {
    DumpErrorLine("Dump: CRM_ObrenneCmd_SetMode(ENABLE) error: ", st);
    return;
  }
  // A failed collection is only logged, without a return, so that the mode is still switched off
  // below.
  if (const uint32_t st = Dump_BramwickLogs_v2(board, cee); st != RM_STATUS_OK)
    DumpErrorLine("Dump: Dump_BramwickLogs_v2 error: ", st);
  if (const uint32_t st = CRM_ObrenneCmd_SetMode(board, kMaintenanceOff); st != RM_STATUS_OK)
    DumpErrorLine("Dump: CRM_ObrenneCmd_SetMode(DISABLE) error: ", st);
}

/* The Fibre Channel board's part under its long-task lock. */
void DumpFcBoardHeld(uint32_t board, uint32_t family, const DumpFiles& files) {
  int state = 0;
  // The order matters: the SLI interface part follows the move to OFFDI, the HBA dump the move to
  // INITFFDI. No step returns early, so the call that sets ONDI is reached whatever the others
  // did.
  TraceEnv("OFFDI", DumpBringBoardTo(board, DDI_OFFDI, &state), state);
  Dump_SliInterfaceDump(board, files.txt, files.dmp);
  TraceEnv("INITFFDI", DumpBringBoardTo(board, DDI_INITFFDI, &state), state);
  port::SleepMs(1);
  Dump_HbaDump(board, files.txt, files.dmp);
  DUMP_TRACE("Wrapping up.. setting board back online..");
  state = VRK_SetDumpEnv(static_cast<int>(board), DDI_ONDI);
  TraceEnv("ONDI", true, state);
  if (DumpFamilyHasAsicLog(family)) WriteAsicLogs(board, files.cee);
}

/* The Tessaly adapter's firmware dump under the locks of all its ports:
 * an old object deleted, a new one forced, confirmed, copied and deleted.
 * Return: 0, or the failed step's status (37 when the forced dump is not
 * there). */
uint32_t DumpTessalyHeld(uint32_t board, FILE* bin) {
  const auto small = static_cast<uint8_t>(board);
  uint32_t available = 0;
  // A query that fails counts as no old dump. An old object has to go first, because the query
  // after the forced dump would otherwise find it and confirm a dump that was not made.
  if (Dump_IsFFSDumpAvailable(small, &available) == RM_STATUS_OK && available != 0) {
    DUMP_TRACE("Dump_UserInitiatedEpt: A firmware dump already exists.  Deleting it.");
    if (const uint32_t st = Dump_DeleteFFSDump(board); st != RM_STATUS_OK) {
      DumpErrorLine("Dump_UserInitiatedEpt: Dump_DeleteFFSDump error: ", st);
      return st;
    }
    DUMP_TRACE("Dump_UserInitiatedEpt: Successfully deleted existing firmware dump from adapter.");
  }
  if (const uint32_t st = Dump_ForceFFSDump(board); st != RM_STATUS_OK) {
    DumpErrorLine("Dump_UserInitiatedEpt: Dump_ForceFFSDump error: ", st);
    return st;
  }
  DUMP_TRACE("Dump_UserInitiatedEpt: Successfully forced firmware dump.");
  // Cleared again, since the first query may have left it nonzero.
  available = 0;
  const uint32_t asked = Dump_IsFFSDumpAvailable(small, &available);
  if (asked != RM_STATUS_OK || available == 0) {
    DiagLogLine("Dump_UserInitiatedEpt: Dump_IsFFSDumpAvailable error: status=0x%x, bDumpAvailable=%d", asked,
                static_cast<int>(available));
    /* A dump the firmware did not make is no success, whatever the query
     * answered: the same status as a firmware that could not be made to
     * dump. */
    return asked != RM_STATUS_OK ? asked : uint32_t{RM_STATUS_ERROR_DUMP_NO_STREAM};
  }
  DUMP_TRACE("Dump_UserInitiatedEpt: Confirmed existence of firmware dump object.");
  // The copy's status comes first; the deletion's status is returned only when the copy succeeded.
  uint32_t deleted = RM_STATUS_OK;
  if (const uint32_t st = DumpCopyAndDeleteFlashObject(board, bin, 1, kWho, "Successfully retrieved firmware dump.",
                                                       "Successfully deleted firmware dump from adapter.", &deleted);
      st != RM_STATUS_OK)
    return st;
  return deleted;
}

}  // namespace

std::mutex& DumpMutex() {
  // Built on the first call, which C++ makes thread-safe. It is not recursive: a thread that holds
  // it must call UserInitiatedDumpHeld, not Dump_UserInitiatedEpt.
  static std::mutex mutex;
  return mutex;
}

uint32_t UserInitiatedDumpHeld(HBA_NAME, HBA_NAME port, FILE* report) {
  // Set before any file is opened, because file creation and termination read it to decide about
  // the .dmp file.
  gDumpType = kDumpUserInitiated;
  int32_t board = CvnGetBoardNumber(&port);
  DUMP_TRACE("EPT: Dump_UserInitiatedEpt");
  DumpFiles files;
  files.txt = report;
  /* A stream the caller passed is the dump's to end and close, on every
   * road out. */
  auto fail = [&](uint32_t st) {
    if (files.txt != nullptr) DumpEndAndClose(&files, 0);
    return st;
  };

  const DumpPortKind kind = DumpPortKindOf(port);
  const bool converged = DumpKindIsConverged(kind);
  const bool tessaly = DumpKindIsTessaly(kind);
  // Board 255 keeps the port it was called with; from 256 on, the FCoE port takes its place. Both
  // port and board change, so the attributes, file names and locks below belong to the FCoE port.
  if (kind == kDumpPortTessalyCna && board >= kFirstConvergedBoard) {
    HBA_NAME fcoe{};
    if (CvnGetFcoeWwpn(port, &fcoe) != RM_STATUS_OK) return fail(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
    port = fcoe;
    board = CvnGetBoardNumber(&port);
  }
  uint32_t family = 0;
  if (!converged) {
    // A negative board is not refused yet: the handle is checked first, so a port with neither a
    // handle nor a board returns 5, not 3.
    family = board >= 0 ? AdapterFamily(static_cast<uint32_t>(board)) : 0;
    DUMP_TRACE("\nDump_UserInitiatedEpt: Adapter Family = 0x%08X\n", family);
  }

  DumpAttributes attributes{};
  if (!converged || kind == kDumpPortCnaFcoe) {
    const HBA_HANDLE handle = CvnHbaNameToHbaApiBrdNum(&port);
    if (handle == 0) return fail(RM_STATUS_ERROR_INVALID_WWN_FORMAT);
    const uint32_t st = DumpReadAttributes(handle, port, kind == kDumpPortFc, &attributes);
    // Closed before the status is tested, so a failed read releases the handle too.
    CloseLocalAdapter(handle);
    if (st != HBA_STATUS_OK) return fail(st);
    if (board < 0) return fail(RM_STATUS_ERROR_INVALID_HANDLE);
    if (!VersionGatePasses(port, static_cast<uint32_t>(board))) return fail(RM_STATUS_ERROR_NOT_SUPPORTED);
  }
  const auto unsignedBoard = static_cast<uint32_t>(board);

  std::string base = DumpPortBase(port);
  if (tessaly) {
    base = DumpVpdSerialBase(port);
    DUMP_TRACE("\nDump_UserInitiatedEpt: Adapter VPD Serial Number = %s\n", base.c_str());
  }
  // Purged before creation, to make room for the file about to be added. This runs for a caller's
  // report stream as well.
  if (const uint32_t st = Dump_PurgeDumpFiles(base.c_str(), family); st != RM_STATUS_OK) return fail(st);
  if (report == nullptr) {
    // A failure returns directly, not through fail: no caller stream exists on this branch, and
    // the creation closes what it opened. For a converged port family is 0 and the last argument
    // 1, so only the .txt file is made.
    if (const uint32_t st = Dump_CreateDumpFiles(base.c_str(), &files.txt, &files.dmp, &files.cee, &files.bin,
                                                 family, converged ? 1 : 0);
        st != RM_STATUS_OK)
      return st;
  }

  Dump_RevisionInfo(port, &attributes.adapter, files.txt, files.dmp, kind);
  Dump_HbaInfo(port, unsignedBoard, &attributes.adapter, &attributes.addl, &attributes.port, files.txt, files.dmp,
               kind);
  if (!converged || kind == kDumpPortCnaFcoe) Dump_DriverParams(port, files.txt, files.dmp);
  if (kind == kDumpPortFc) Dump_ConfigRegions(unsignedBoard, files.txt, files.dmp);
  if (converged || kind == kDumpPortTessalyCna) DumpWriteModelReport(files.txt);
  if (converged) {
    /* A close that failed is reported: the report may be torn. */
    const uint32_t st = DumpEndAndClose(&files, family);
    DUMP_TRACE("Dump Complete.");
    return st;
  }
  if (DumpFamilyHasNvLog(family)) Dump_HolvickNVLog(unsignedBoard, files.txt, files.dmp);

  // A Tessaly adapter needs the locks of all its ports, other boards the one long-task lock. The
  // release below has to match the kind taken here.
  const bool locked =
      tessaly ? DumpTakeLock([&] { return acquireAllAdapterSemaphores(&port); },
                             "Dump_UserInitiatedEpt: calling acquireAllAdapterSemaphores: ",
                             "Dump_UserInitiatedEpt: acquireAllAdapterSemaphores: success")
              : DumpTakeLock([&] { return acquireHbaSemaphoreLong(&port); },
                             "Dump_UserInitiatedEpt: calling acquireHbaSemaphore: ", "Dump: acquireHbaSemaphore: success");
  if (!locked) {
    /* The board stays as it is: whoever holds its lock (a firmware
     * download in another process, say) is working on it. */
    if (!tessaly && DumpLockTraceOn()) DiagLogLine("Dump: acquireHbaSemaphore: fail");
    // The sections already written are still ended and closed; the busy status is returned
    // whatever the close reports.
    DumpEndAndClose(&files, family);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  if (tessaly) {
    const uint32_t st = DumpTessalyHeld(unsignedBoard, files.bin);
    if (st != RM_STATUS_OK) {
      DumpEndAndClose(&files, family);
      releaseAllAdapterSemaphores(&port);
      return st;
    }
    releaseAllAdapterSemaphores(&port);
  } else {
    DumpFcBoardHeld(unsignedBoard, family, files);
    releaseHbaSemaphoreLong(&port);
  }
  // The adapter locks are already released here; a failed close becomes the result of an otherwise
  // successful dump.
  const uint32_t st = DumpEndAndClose(&files, family);
  DUMP_TRACE("Dump Complete.");
  return st;
}

uint32_t Dump_UserInitiatedEpt(HBA_NAME first, HBA_NAME port, FILE* report) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  return UserInitiatedDumpHeld(first, port, report);
}
