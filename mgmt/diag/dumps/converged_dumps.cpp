#include "diag/dumps/converged_dumps.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "base/feature_query.h"
#include "base/host_lookups.h"
#include "base/log.h"
#include "diag/dumps/converged_dump_model.h"
#include "diag/dumps/dump_entry_points.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_steps.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/model_settings.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vori/vori_backend_status.h"
#include "vori/vori_status.h"

namespace {

/* The snapshot modes of the EFD dump and the texts the model's action
 * takes. */
struct SnapshotMode {
  uint32_t mode;
  const char* text;
};
constexpr SnapshotMode kSnapshotModes[] = {
    {0, "FLASH"},
    {1, "RAM"},
    {2, "DDR"},
};
/* Room the longest text needs, its NUL included, and the buffer the EFD
 * dump passes. */
constexpr uint32_t kSnapshotTextMin = 6;
constexpr uint32_t kSnapshotTextSize = 8;

/* The model's status after a core dump and the result the dump gives;
 * any status not listed gives 114. */
struct CoreDumpResult {
  uint32_t model;
  uint32_t result;
};
constexpr CoreDumpResult kCoreDumpResults[] = {
    {VORI_STATUS_SUCCESS, RM_STATUS_OK},
    {VORI_STATUS_INVALID_VALUE, RM_STATUS_ERROR_INVALID_ARGUMENT},
    {VORI_STATUS_API_INVALID_VALUE, RM_STATUS_ERROR_INVALID_ARGUMENT},
    {VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED, RM_STATUS_ERROR_REBOOT_REQUIRED},
    {VORI_STATUS_FILE_WR_OP_NOT_SUPPORTED, RM_STATUS_ERROR_CREATE_DIR_OR_FILE},
};
constexpr uint32_t kCoreDumpOtherResult = RM_STATUS_ERROR_MAL_OR_VORI;

/* Device ids of converged controllers that keep no EFD log. */
constexpr uint32_t kNoEfdDevices[] = {0xE220, 0xE228};
/* Size of every dump file name. */
constexpr size_t kDumpFileNameSize = 256;
constexpr char kKindStopsAutoDump[] = "dead";
constexpr size_t kMacBytes = 6;

/* A log line in two pieces: `head` on a line of its own, the formatted
 * detail right after it. */
void LogPair(const char* head, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogPair(const char* head, const char* format, ...) {
  if (LogFp == nullptr) return;
  char detail[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  LogMessage(LogFp, head);
  rm_fprintf(LogFp, "%s", detail);
}
void Trace(const char* text) {
  if (DumpTraceOn()) LogMessage(LogFp, text);
}

const ConvergedDumpModel& Model() { return TheConvergedDumpModel().Get(); }

bool FeatureAnswered(HBA_NAME port, uint32_t tag, uint32_t answer) {
  uint32_t value = 0;
  return AskHbaFeature(port, tag, &value) == RM_STATUS_OK && value == answer;
}

/* The serial text of one controller, read into a 64-byte buffer. */
uint32_t ControllerSerialText(uint32_t controller, std::string* serial) {
  char text[kDumpTextMax] = {};
  if (const uint32_t st = Dump_GetVGSerialNumber(controller, text, kDumpTextMax - 1); st != RM_STATUS_OK) return st;
  *serial = DumpControllerSerialText(controller, text, true);
  return RM_STATUS_OK;
}

/* The extensions of the files each kind of dump writes. */
constexpr std::initializer_list<const char*> kCoreFiles = {".core", ".core.part"};
constexpr std::initializer_list<const char*> kFatFiles = {".fat"};
constexpr std::initializer_list<const char*> kEfdFiles = {".efd"};
constexpr std::initializer_list<const char*> kEfdAndReportFiles = {".efd", ".txt"};

/* base + extension as a dump file name; false when it would not fit in
 * its 256 bytes (a cut name would differ from the one meant). */
bool FileName(const std::string& base, const char* extension, std::string* name) {
  *name = base + extension;
  return name->size() < kDumpFileNameSize;
}

/* Asks the management daemon's automatic dump to stop. */
void StopAutoDump() {
  const uint32_t pid = GetRmServerPid();
  if (pid == 0) {
    rm_fprintf(LogFp, "\nGenerateCoreDump: Error returned from GetRmServerPid\n");
    return;
  }
  if (::kill(static_cast<pid_t>(pid), SIGUSR2) != 0) {
    rm_fprintf(LogFp, "\nGenerateCoreDump: Error sending SIGUSR2 to rmserver pid(%d): errno = %d\n",
               static_cast<int>(pid), errno);
    return;
  }
  rm_fprintf(LogFp, "\nGenerateCoreDump: Signaled auto-dump thread to stop. rmserver pid(%d).\n",
             static_cast<int>(pid));
}

/* The transfer of a core dump: into base + ".core.part", then moved to
 * base + ".core" whatever the dump's result. A failed move leaves the
 * ".part" file (the clean-up removes it) and gives 33 where the dump had
 * succeeded; a failed dump keeps its own status. */
uint32_t TransferCoreDump(uint32_t controller, const char* kind, const std::string& base) {
  std::string part, final;
  if (!FileName(base, ".core.part", &part) || !FileName(base, ".core", &final))
    return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  LogPair("Core dump started: ", "Temporary dump file name is %s", part.c_str());
  uint32_t status = GenerateCoreDump(controller, kind, part.c_str());
  if (std::rename(part.c_str(), final.c_str()) != 0 && status == RM_STATUS_OK)
    status = RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  LogPair("Core dump completed: ", "Final dump file name is %s", final.c_str());
  return status;
}

/* Dump_RetrieveCoreDump for a caller holding DumpMutex(). */
uint32_t RetrieveCoreDumpHeld(uint32_t controller, const char* kind) {
  if (DumpTraceOn()) LogPair("EPT: Dump_RetrieveCoreDump:", "Options string=%s", kind != nullptr ? kind : "");
  const auto failed = [](const char* head, uint32_t st) {
    if (DumpTraceOn()) LogPair(head, "error=%d", static_cast<int>(st));
    return st;
  };
  std::string serial, base;
  if (const uint32_t st = ControllerSerialText(controller, &serial); st != RM_STATUS_OK)
    return failed("Dump_RetrieveCoreDump: Dump_GetVGSerialNumber failed: ", st);
  if (const uint32_t st = Dump_PurgeCnaDumpFiles(serial.c_str(), 1); st != RM_STATUS_OK)
    return failed("Dump_RetrieveCoreDump: Dump_PurgeCnaDumpFiles failed: ", st);
  if (const uint32_t st = DumpFreeCnaFilenameBase(serial, kCoreFiles, &base); st != RM_STATUS_OK)
    return failed("Dump_RetrieveCoreDump: Dump_GenerateCnaFilenameBase failed: ", st);
  return TransferCoreDump(controller, kind, base);
}

uint32_t Controllers(std::vector<uint32_t>* tags) {
  tags->assign(kMalTagListSize, 0);
  uint32_t count = kMalTagListSize;
  const uint32_t st = Model().enumerate_vortigens(&count, tags->data());
  tags->resize(st == RM_STATUS_OK ? std::min(count, kMalTagListSize) : 0);
  return st;
}

bool KeepsNoEfdLog(uint32_t deviceId) {
  for (const uint32_t d : kNoEfdDevices)
    if (d == deviceId) return true;
  return false;
}

/* One controller of Dump_Marlowens: false when a base name could not be
 * built (the run ends). */
bool FatAndEfdOfController(uint32_t controller) {
  auto properties = std::make_unique<MAL_VG_PROPERTIES>();
  if (MAL_GetVGProperties(controller, properties.get()) != RM_STATUS_OK || properties->fat_data_valid != 1)
    return true;
  std::vector<uint32_t> nics;
  if (const uint32_t st = DumpNicFunctions(controller, &nics); st != RM_STATUS_OK) {
    if (DumpTraceOn()) LogPair("Dump_Marlowens: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) failed: ", "error=%d", static_cast<int>(st));
    return true;
  }
  if (DumpTraceOn())
    LogPair("Dump_Marlowens: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) succeeded: ",
            "Vortigen Tag=%d, NIC Physical Count=%d", static_cast<int>(controller), static_cast<int>(nics.size()));
  const uint32_t first = nics.empty() ? 0 : nics[0];
  auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  if (const uint32_t st = MAL_GetNicPhysicalPropertiesForDiscovery(first, nic.get()); st != RM_STATUS_OK) {
    if (DumpTraceOn())
      LogPair("Dump_Marlowens: MAL_GetNicPhysicalProperties failed: ", "error=%d, Vortigen Tag=%d, NIC Phys Tag=%d",
              static_cast<int>(st), static_cast<int>(controller), static_cast<int>(first));
    return true;
  }
  if (KeepsNoEfdLog(nic->pci.device_id)) {
    if (DumpTraceOn())
      LogPair("Dump_Marlowens: EFD dump not supported on device: ",
              "Vortigen Tag=%d, NIC Phys Tag=%d, Vendor ID=%04X, Device ID=%04X", static_cast<int>(controller),
              static_cast<int>(first), nic->pci.vendor_id, nic->pci.device_id);
    return true;
  }
  const std::string serial = DumpControllerSerialText(
      controller,
      std::string(properties->serial_number, ::strnlen(properties->serial_number, sizeof properties->serial_number))
          .c_str(),
      true);
  std::string base, name;
  if (DumpFreeCnaFilenameBase(serial, kFatFiles, &base) != RM_STATUS_OK || !FileName(base, ".fat", &name))
    return false;
  if (Model().get_fat_data(controller, name.c_str()) == RM_STATUS_OK) Model().clear_fat_data(controller);
  if (DumpFreeCnaFilenameBase(serial, kEfdFiles, &base) != RM_STATUS_OK || !FileName(base, ".efd", &name))
    return false;
  GenerateEfdDump(controller, 0, name.c_str());
  return true;
}

/* The EFD dump's report: the user-initiated dump into the open stream,
 * which it ends and closes. The caller holds DumpMutex(). */
uint32_t EfdReport(HBA_NAME port, FILE* report) { return UserInitiatedDumpHeld(HBA_NAME{}, port, report); }

}  // namespace

bool DumpKindStopsAutoDump(const char* kind) {
  return kind != nullptr && std::strncmp(kind, kKindStopsAutoDump, sizeof kKindStopsAutoDump - 1) == 0;
}

bool DumpMacMatches(const uint8_t* mac, const MAL_NIC_PHYS_PROPERTIES& function) {
  static constexpr uint8_t kNone[kMacBytes] = {};
  if (std::memcmp(mac, function.permanent_mac, kMacBytes) == 0) return true;
  return std::memcmp(function.permanent_mac, kNone, kMacBytes) == 0 && std::memcmp(mac, function.mac, kMacBytes) == 0;
}

uint32_t Dmp_CopyToMal_SnapshotMode(char* out, uint32_t size, uint32_t mode) {
  if (out == nullptr || size < kSnapshotTextMin) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (const SnapshotMode& m : kSnapshotModes) {
    if (m.mode != mode) continue;
    std::snprintf(out, size, "%s", m.text);
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}

uint32_t GenerateEfdDump(uint32_t controller, uint32_t mode, const char* fileName) {
  if (fileName == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[kSnapshotTextSize] = {};
  if (const uint32_t st = Dmp_CopyToMal_SnapshotMode(text, sizeof text, mode); st != RM_STATUS_OK) return st;
  return Model().retrieve_arm_log(controller, fileName, text);
}

uint32_t GenerateCoreDump(uint32_t controller, const char* kind, const char* fileName) {
  if (fileName == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  const uint32_t model = Model().retrieve_core_dump(controller, fileName, kind != nullptr ? kind : "");
  for (const CoreDumpResult& r : kCoreDumpResults)
    if (r.model == model) return r.result;
  return kCoreDumpOtherResult;
}

uint32_t Dump_GenerateFATDump(HBA_NAME port) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  if (FeatureAnswered(port, FEATURE_TAG_IS_MW, 0) || FeatureAnswered(port, FEATURE_TAG_IS_TESSALY_CNA, 1))
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint32_t controller = 0, portTag = 0;
  if (const uint32_t st = CvnGetCNAPortDiscoConfigTags(port, &controller, &portTag); st != RM_STATUS_OK) return st;
  std::string base, name;
  if (const uint32_t st = DumpFreeCnaFilenameBase(DumpPortSerialText(port), kFatFiles, &base); st != RM_STATUS_OK)
    return st;
  if (!FileName(base, ".fat", &name)) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  if (const uint32_t st = Model().get_fat_data(controller, name.c_str()); st != RM_STATUS_OK) return st;
  return Model().clear_fat_data(controller);
}

uint32_t Dump_GenerateEfdDump(HBA_NAME port, uint32_t mode, uint32_t /*unused*/) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  if (FeatureAnswered(port, FEATURE_TAG_MW_EXTFATDUMP, 0)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint32_t controller = 0, portTag = 0;
  if (const uint32_t st = CvnGetCNAPortDiscoConfigTags(port, &controller, &portTag); st != RM_STATUS_OK) return st;
  const std::string serial = DumpPortSerialText(port);
  if (const uint32_t st = Dump_PurgeCnaDumpFiles(serial.c_str(), 0); st != RM_STATUS_OK) return st;
  std::string base, efd, txt;
  if (const uint32_t st = DumpFreeCnaFilenameBase(serial, kEfdAndReportFiles, &base); st != RM_STATUS_OK) return st;
  if (!FileName(base, ".efd", &efd) || !FileName(base, ".txt", &txt)) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  if (const uint32_t st = GenerateEfdDump(controller, mode, efd.c_str()); st != RM_STATUS_OK) return st;
  FILE* report = nullptr;
  if (Dump_CreateDumpFile(txt.c_str(), &report) != RM_STATUS_OK) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  return EfdReport(port, report);
}

void Dump_Marlowens() {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  Trace("EPT: Dump_Marlowens");
  std::vector<uint32_t> controllers;
  const uint32_t st = Controllers(&controllers);
  if (DumpTraceOn())
    LogPair("Dump_Marlowens: MAL_EnumerateVortigens(): ", "status=%d, VG Count=%d", static_cast<int>(st),
            static_cast<int>(controllers.size()));
  for (const uint32_t controller : controllers)
    if (!FatAndEfdOfController(controller)) return;
}

uint32_t Dump_GenerateCoreDump(HBA_NAME port, const char* kind) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  uint32_t answer = 0;
  const uint32_t asked = AskHbaFeature(port, FEATURE_TAG_MW_CORE_DUMP, &answer);
  if (asked == RM_STATUS_ERROR_NOT_CORVANE_PORT) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (asked == RM_STATUS_OK && answer == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint32_t controller = 0, portTag = 0;
  if (const uint32_t st = CvnGetCNAPortDiscoConfigTags(port, &controller, &portTag); st != RM_STATUS_OK) return st;
  const std::string serial = DumpPortSerialText(port);
  if (const uint32_t st = Dump_PurgeCnaDumpFiles(serial.c_str(), 1); st != RM_STATUS_OK) return st;
  std::string base;
  if (const uint32_t st = DumpFreeCnaFilenameBase(serial, kCoreFiles, &base); st != RM_STATUS_OK) return st;
  if (DumpKindStopsAutoDump(kind)) StopAutoDump();
  return TransferCoreDump(controller, kind, base);
}

uint32_t Dump_RetrieveCoreDump(uint32_t controller, const char* kind) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  return RetrieveCoreDumpHeld(controller, kind);
}

uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME mac, const char* kind) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  Trace("EPT: Dump_RetrieveCoreFromDeadBoard:");
  std::vector<uint32_t> controllers;
  if (const uint32_t st = Controllers(&controllers); st != RM_STATUS_OK) {
    if (DumpTraceOn()) LogPair("Dump_RetrieveCoreFromDeadBoard: MAL_EnumerateVortigens failed: ", "error=%d", static_cast<int>(st));
    return st;
  }
  if (DumpTraceOn())
    LogPair("Dump_RetrieveCoreFromDeadBoard: MAL_EnumerateVortigens succeeded: ", "VgCount=%d",
            static_cast<int>(controllers.size()));
  for (const uint32_t controller : controllers) {
    const bool alive = Model().is_controller_alive(controller) == 1;
    if (DumpTraceOn())
      LogPair("Dump_RetrieveCoreFromDeadBoard: ", "Vortigen Tag=%d, ControllerStatus=%s", static_cast<int>(controller),
              alive ? "Alive" : "Dead");
    if (alive) continue;
    std::vector<uint32_t> nics;
    if (const uint32_t st = DumpNicFunctions(controller, &nics); st != RM_STATUS_OK) {
      if (DumpTraceOn())
        LogPair("Dump_RetrieveCoreFromDeadBoard: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) failed: ", "error=%d",
                static_cast<int>(st));
      return st;
    }
    if (DumpTraceOn())
      LogPair("Dump_RetrieveCoreFromDeadBoard: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) succeeded: ",
              "Vortigen Tag=%d, NIC Physical Count=%d", static_cast<int>(controller), static_cast<int>(nics.size()));
    for (const uint32_t function : nics) {
      auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
      if (const uint32_t st = MAL_GetNicPhysicalPropertiesForDiscovery(function, nic.get()); st != RM_STATUS_OK) {
        if (DumpTraceOn())
          LogPair("Dump_RetrieveCoreFromDeadBoard: MAL_GetNicPhysicalProperties failed: ",
                  "error=%d, Vortigen Tag=%d, NIC Phys Tag=%d", static_cast<int>(st), static_cast<int>(controller),
                  static_cast<int>(function));
        return st;
      }
      if (!DumpMacMatches(mac.wwn, *nic)) continue;
      Trace("Dump_RetrieveCoreFromDeadBoard: Matched MAC address with dead board. Attemping core dump");
      return RetrieveCoreDumpHeld(controller, kind);
    }
  }
  return RM_STATUS_ERROR_INVALID_WWN;
}

namespace {

constexpr ConvergedDumpModel kModelAccessLayer = {
    MAL_EnumerateVortigens, MAL_isControllerAlive, MAL_GetFatData, MAL_ClearFatData, MAL_RetrieveArmLog,
    MAL_RetrieveCoreDump,
};

}  // namespace

RegisteredTable<ConvergedDumpModel>& TheConvergedDumpModel() {
  static RegisteredTable<ConvergedDumpModel> table(kModelAccessLayer);
  return table;
}

namespace {

/* CRM_GenerateEfdDump and CRM_GenerateCoreDump reach these dumps through
 * the periphery's table: the table in use with them put in. */
PeripheryNeighbours WithConvergedDumps() {
  PeripheryNeighbours table = ThePeripheryNeighbours().Get();
  table.generate_efd_dump = Dump_GenerateEfdDump;
  table.generate_core_dump = Dump_GenerateCoreDump;
  return table;
}
const PeripheryNeighbours kWithConvergedDumps = WithConvergedDumps();
const bool kConvergedDumpsRegistered = (ThePeripheryNeighbours().Register(&kWithConvergedDumps), true);

}  // namespace
