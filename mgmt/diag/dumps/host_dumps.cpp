/* The dumps the hosting program asks for: the driver-initiated dump of a
 * board and the temperature-event dump. */
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>

#include "config/obrenne_commands.h"
#include "diag/dumps/adapter_memory_dump.h"
#include "diag/dumps/asic_logs.h"
#include "diag/dumps/dump_entry_points.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_records.h"
#include "diag/dumps/dump_sections.h"
#include "diag/dumps/dump_steps.h"
#include "diag/dumps/flash_dump_object.h"
#include "diag/dumps/sli_interface_dump.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/dumps.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"

namespace {

constexpr char kWho[] = "Dump_DriverDumpEpt";
constexpr uint32_t kMaintenanceOn = 1;
constexpr uint32_t kResetFirmware = 1;
constexpr uint32_t kOperationalImage = 0;

/* The family table of a board: the first test that holds gives the family
 * and the kind. */
struct FamilyRow {
  uint32_t (*test)(uint32_t board);
  uint32_t family;
  DumpPortKind kind;
};
const FamilyRow kFamilyRows[] = {
    {IsHolvickEnterprise, kFamilyHolvick, kDumpPortFc},
    {isTessalyFC, kFamilyTessalyFc, kDumpPortTessalyFc},
    {isTessalyFCoEUsingBoardNum, kFamilyTessalyFcoe, kDumpPortTessalyCna},
    {IsBramwick, kFamilyBramwick, kDumpPortFc},
};
struct BoardFamily {
  uint32_t family = 0;
  DumpPortKind kind = kDumpPortFc;
};
BoardFamily FamilyOf(uint32_t board) {
  for (const FamilyRow& row : kFamilyRows)
    if (row.test(board) != 0) return {row.family, row.kind};
  return {};
}

/* The board's port name and its hexadecimal base, traced. */
uint32_t PortOfBoard(uint32_t board, const char* who, HBA_NAME* wwpn, std::string* base) {
  if (const uint32_t st = CvnGetWwpn(board, wwpn); st != RM_STATUS_OK) {
    DiagLogLine("ERROR: %s: CvnGetWwpn() failed", who);
    return st;
  }
  *base = DumpPortBase(*wwpn);
  if (DumpTraceOn()) {
    std::string bytes;
    char one[4];
    for (const uint8_t b : wwpn->wwn) {
      std::snprintf(one, sizeof one, "%02x:", b);
      bytes += one;
    }
    DiagLogLine("\n  wwpn=%s\n  (3)sWwpn=%s", bytes.c_str(), base->c_str());
  }
  return RM_STATUS_OK;
}

/* Sets an environment with the driver-initiated dump's numbered trace. */
void TracedBring(uint32_t board, uint32_t env, const char* text) {
  DUMP_TRACE("%s", text);
  int state = 0;
  if (DumpBringBoardTo(board, env, &state)) DUMP_TRACE("status=%08" PRIx32, static_cast<uint32_t>(state));
}

/* The Fibre Channel board's part under its long-task lock. */
void DriverDumpFcHeld(uint32_t board, uint32_t family, const DumpFiles& files) {
  if (family == kFamilyHolvick) {
    /* The non-volatile log is read with the board online, under its
     * lock, so that no other task sees the environment change. */
    if (VRK_SetDumpEnv(static_cast<int>(board), DDI_QUERY) != static_cast<int>(DDI_ONDI)) {
      DUMP_TRACE("IsHolvickEnterprise(boardNum) TRUE. Calling VRK_SetDumpEnv(DDI_ONDI) in prepare for Holvick NV log ");
      VRK_SetDumpEnv(static_cast<int>(board), DDI_ONDI);
    }
    const uint32_t st = Dump_HolvickNVLog(board, files.txt, files.dmp);
    DUMP_TRACE("\n***Dump_DriverDumpEpt: IsHolvickEnterprise(boardNum) TRUE. Dump_HolvickNVLog returned 0x%x\n", st);
  }
  TracedBring(board, DDI_OFFDI, "Calling (1) VRK_SetDumpEnv(DDI_OFFDI)...");
  port::SleepMs(1);
  Dump_SliInterfaceDump(board, files.txt, files.dmp);
  TracedBring(board, DDI_INITFFDI, "Calling (2) VRK_SetDumpEnv(DDI_INITFFDI)...");
  port::SleepMs(1);
  Dump_HbaDump(board, files.txt, files.dmp);
  DUMP_TRACE("Calling (3) VRK_SetDumpEnv(DDI_ONDI)...");
  const int state = VRK_SetDumpEnv(static_cast<int>(board), DDI_ONDI);
  DUMP_TRACE("status=%08" PRIx32, static_cast<uint32_t>(state));
  if (family == kFamilyBramwick) {
    VRK_ResetAdapter(static_cast<int>(board), kResetFirmware);
    /* Maintenance mode ends with the restart after the report. */
    if (const uint32_t st = CRM_ObrenneCmd_SetMode(board, kMaintenanceOn); st != RM_STATUS_OK) {
      DumpErrorLine("Dump: CRM_ObrenneCmd_SetMode(ENABLE) error: ", st);
    } else if (const uint32_t logs = Dump_BramwickLogs_v2(board, files.cee); logs != RM_STATUS_OK) {
      DumpErrorLine("Dump: Dump_BramwickLogs_v2 error: ", logs);
    }
  }
}

/* Outcome of the Tessaly part: go on with the report, or return. */
struct TessalyOutcome {
  bool goOn;
  uint32_t status;
};

/* The Tessaly adapter's firmware dump object, copied into new files under
 * the locks of all its ports. */
TessalyOutcome DriverDumpTessaly(uint32_t board, HBA_NAME wwpn, const std::string& base, uint32_t family,
                                 DumpFiles* files) {
  if (!DumpTakeLock([&] { return acquireAllAdapterSemaphores(&wwpn); },
                    "Dump_DriverDumpEpt: calling acquireAllAdapterSemaphores: ",
                    "Dump_DriverDumpEpt: acquireAllAdapterSemaphores: success"))
    return {false, RM_STATUS_ERROR_ADAPTER_BUSY};
  const auto release = [&](TessalyOutcome out) {
    releaseAllAdapterSemaphores(&wwpn);
    return out;
  };
  uint32_t available = 0;
  /* The query answers 3 when the adapter holds no object at all: that is
   * no object, not a failed query. */
  if (const uint32_t st = Dump_IsFFSDumpAvailable(static_cast<uint8_t>(board), &available);
      st != RM_STATUS_OK && st != RM_STATUS_ERROR_INVALID_HANDLE) {
    DumpErrorLine("Dump_DriverDumpEpt: Dump_IsFFSDumpAvailable error: ", st);
    return release({false, st});
  }
  if (available == 0) {
    DUMP_TRACE("Dump_DriverDumpEpt: No FFS dump image available");
    return release({false, RM_STATUS_OK});
  }
  DUMP_TRACE("Dump_DriverDumpEpt: A FFS dump image is available");
  if (const uint32_t st =
          Dump_CreateDumpFiles(base.c_str(), &files->txt, &files->dmp, &files->cee, &files->bin, family, 0);
      st != RM_STATUS_OK) {
    DumpErrorLine("Dump_DriverDumpEpt: Dump_CreateDumpFiles error: ", st);
    return release({false, st});
  }
  uint32_t deleted = RM_STATUS_OK;
  if (const uint32_t st = DumpCopyAndDeleteFlashObject(board, files->bin, 0, kWho, "Successfully retrieved FFS dump image",
                                                       " Successfully deleted FFS dump image from adapter", &deleted);
      st != RM_STATUS_OK) {
    Dump_CloseDumpFiles(files->txt, files->dmp, files->cee, files->bin);
    *files = DumpFiles{};
    return release({false, st});
  }
  return release({true, RM_STATUS_OK});
}

/* The report sections of a driver-initiated dump, after the board's part.
 * Return: 0, 5 without an HBA API handle, or the failing read's status. */
uint32_t DriverDumpReport(uint32_t board, HBA_NAME wwpn, const BoardFamily& f, const DumpFiles& files) {
  const HBA_HANDLE handle = findHbaByWwn(&wwpn, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  DumpAttributes a{};
  const uint32_t st = DumpReadAttributes(handle, wwpn, true, &a);
  CloseLocalAdapter(handle);
  if (st != HBA_STATUS_OK) return st;
  Dump_RevisionInfo(wwpn, &a.adapter, files.txt, files.dmp, f.kind);
  Dump_HbaInfo(wwpn, board, &a.adapter, &a.addl, &a.port, files.txt, files.dmp, f.kind);
  Dump_DriverParams(wwpn, files.txt, files.dmp);
  if (!DumpKindIsTessaly(f.kind)) Dump_ConfigRegions(board, files.txt, files.dmp);
  if (f.family == kFamilyTessalyFcoe) DumpWriteModelReport(files.txt);
  return RM_STATUS_OK;
}

uint32_t DriverDump(uint32_t board, void* out, uint32_t outSize) {
  std::printf("\n*** EPT: Dump_DriverDumpEpt\n");
  std::fflush(stdout);
  gDumpType = kDumpDriverInitiated;
  DUMP_TRACE("EPT: Dump_DriverDumpEpt: boardNum=%x, out=%" PRIxPTR ", outSize=%x", board,
             reinterpret_cast<uintptr_t>(out), outSize);
  HBA_NAME wwpn{};
  std::string base;
  if (const uint32_t st = PortOfBoard(board, kWho, &wwpn, &base); st != RM_STATUS_OK) return st;
  const BoardFamily f = FamilyOf(board);
  DUMP_TRACE("\nDump_DriverDumpEpt: Adapter Family = 0x%08X\n", f.family);
  const bool tessaly = DumpKindIsTessaly(f.kind);

  DumpFiles files;
  if (!tessaly) {
    Dump_PurgeDumpFiles(base.c_str(), f.family);
    if (const uint32_t st =
            Dump_CreateDumpFiles(base.c_str(), &files.txt, &files.dmp, &files.cee, &files.bin, f.family, 0);
        st != RM_STATUS_OK)
      return st;
    if (!DumpTakeLock([&] { return acquireHbaSemaphoreByBoardNumberLong(board); },
                      "Dump_DriverDumpEpt: calling acquireHbaSemaphoreByBoardNumber: ",
                      "Dump_DriverDumpEpt: acquireHbaSemaphoreByBoardNumber: success")) {
      /* The board stays as it is: whoever holds its lock is working on
       * it. */
      if (DumpLockTraceOn()) DiagLogLine("Dump: acquireHbaSemaphoreByBoardNumber: fail");
      DumpEndAndClose(&files, f.family);
      return RM_STATUS_ERROR_ADAPTER_BUSY;
    }
    DriverDumpFcHeld(board, f.family, files);
    releaseHbaSemaphoreByBoardNumberLong(board);
  } else {
    base = DumpVpdSerialBase(wwpn);
    DUMP_TRACE("\nDump_DriverDumpEpt: Adapter VPD Serial Number = %s\n", base.c_str());
    Dump_PurgeDumpFiles(base.c_str(), f.family);
    const TessalyOutcome t = DriverDumpTessaly(board, wwpn, base, f.family, &files);
    if (!t.goOn) return t.status;
  }

  if (const uint32_t st = DriverDumpReport(board, wwpn, f, files); st != RM_STATUS_OK) {
    DumpEndAndClose(&files, f.family);
    return st;
  }
  if (f.family == kFamilyBramwick) {
    if (const uint32_t st = CRM_ObrenneCmd_Reset(board, kOperationalImage); st != RM_STATUS_OK)
      DumpErrorLine("Dump: CRM_ObrenneCmd_Reset error: ", st);
  }
  const uint32_t st = DumpEndAndClose(&files, f.family);
  DUMP_TRACE("Dump Complete.");
  if (!tessaly) {
    /* The driver takes the board on from the dump-initialised state. */
    TracedBring(board, DDI_OFFDI, "Calling (7) VRK_SetDumpEnv(DDI_OFFDI)...");
    port::SleepMs(1);
    TracedBring(board, DDI_INITFFDI, "Calling (8) VRK_SetDumpEnv(DDI_INITFFDI)...");
  }
  std::printf("*** Dump: Normal Exit\n");
  std::fflush(stdout);
  return st;
}

/* The event line of a temperature type. */
std::string TemperatureEventLine(uint32_t tempType) {
  struct Row {
    uint32_t type;
    const char* name;
  };
  static constexpr Row kRows[] = {{1, "Critical"}, {2, "Threshold"}, {3, "Normal"}};
  char line[64];
  for (const Row& r : kRows)
    if (r.type == tempType) {
      std::snprintf(line, sizeof line, " Event Type  = %d (%s)\n", static_cast<int>(tempType), r.name);
      return line;
    }
  std::snprintf(line, sizeof line, " Unknown Event Type  = %d\n", static_cast<int>(tempType));
  return line;
}

uint32_t TemperatureDump(uint32_t board, uint32_t tempType, int32_t temp) {
  gDumpType = kDumpTemperatureEvent;
  DUMP_TRACE("EPT: Dump_TemperatureDumpEpt: boardNum=%x, tempType=%x, temp=%x", board, tempType,
             static_cast<uint32_t>(temp));
  HBA_NAME wwpn{};
  std::string base;
  if (const uint32_t st = PortOfBoard(board, "Dump_TemperatureDumpEpt", &wwpn, &base); st != RM_STATUS_OK) return st;
  if (const uint32_t st = Dump_PurgeDumpFiles(base.c_str(), 0); st != RM_STATUS_OK) return st;
  DumpFiles files;
  if (const uint32_t st = Dump_CreateDumpFiles(base.c_str(), &files.txt, &files.dmp, &files.cee, &files.bin, 0, 1);
      st != RM_STATUS_OK)
    return st;
  const HBA_HANDLE handle = findHbaByWwn(&wwpn, 1);
  DumpAttributes a{};
  const uint32_t read = handle == 0 ? uint32_t{RM_STATUS_ERROR_INVALID_WWN_FORMAT} : DumpReadAttributes(handle, wwpn, true, &a);
  if (handle != 0) CloseLocalAdapter(handle);
  if (read != RM_STATUS_OK) {
    Dump_WritePureStringToTxtFileNoLegend(files.txt, "Fatal Temperature Event; cannot obtain adapter information.\n");
    DumpEndAndClose(&files, 0);
    return read;
  }
  char line[64];
  std::snprintf(line, sizeof line, " Temperature = %d\n\n", static_cast<int>(temp));
  const std::string text = "WARNING: HBA Temperature Event:\n" + TemperatureEventLine(tempType) + line;
  Dump_WritePureStringToTxtFileNoLegend(files.txt, text.c_str());
  Dump_RevisionInfo(wwpn, &a.adapter, files.txt, files.dmp, kDumpPortFc);
  Dump_HbaInfo(wwpn, board, &a.adapter, &a.addl, &a.port, files.txt, files.dmp, kDumpPortFc);
  const uint32_t st = DumpEndAndClose(&files, 0);
  DUMP_TRACE("Dump Complete.");
  return st;
}

}  // namespace

extern "C" uint32_t Dump_DriverDumpEpt(uint32_t board, void* out, uint32_t outSize) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  return DriverDump(board, out, outSize);
}

extern "C" uint32_t Dump_TemperatureDumpEpt(uint32_t board, uint32_t tempType, int32_t temp) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  return TemperatureDump(board, tempType, temp);
}
