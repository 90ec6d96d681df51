#include "fc/params/driver_settings.h"


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "base/registered_table.h"
#include "base/log.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/attributes/hba_attributes.h"
#include "fc/adapter/boot_bios.h"
#include "fc/inventory/os_version.h"
#include "fc/mailbox/sli_config.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/loopback.h"

namespace {

/* Least forms of the NIC functions' network boot: no model of them. */
uint32_t NoNicBootSwitch(HBA_NAME, uint8_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoNicNetbootParams(HBA_NAME, uint32_t, const char*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
constexpr NicBootCalls kNoNicBoot = {.set_boot_enabled = NoNicBootSwitch, .set_netboot_params = NoNicNetbootParams};

RegisteredTable<NicBootCalls>& TheNicBootCalls() {
  static RegisteredTable<NicBootCalls> table(kNoNicBoot);
  return table;
}

constexpr uint32_t kAttributeBufferBytes = 4096;
constexpr size_t kAttributeListHeader = 4;  // the count word before the records
constexpr size_t kVersionChars = 64;
constexpr uint32_t kOsVersionBytes = 1024;
constexpr uint32_t kParamTableBytes = fc::kMaxDriverParams * sizeof(DriverParam);
constexpr uint32_t kParamTypesMask = 0x23F8;  // types 3 to 9 and 13
constexpr uint32_t kLastParamType = 13;
constexpr uint32_t kLogDriverType = 0x2;
constexpr uint32_t kLogLocks = 0x1000;

/* Feature tags asked here. */
constexpr uint32_t kTagBootFromSan = 3;
constexpr uint32_t kTagBootBiosSwitch = 31;
constexpr uint32_t kTagTessalyConverged = 201;
constexpr uint32_t kTagConvergedNic = 402;


bool FeatureOn(const HBA_NAME& name, uint32_t tag, uint32_t* status) {
  uint32_t answer = 0;
  *status = _IntGetHBAFeature(name, tag, &answer);
  return *status == RM_STATUS_OK && answer == 1;
}

/* Whether a feature query answered 0 (a failed query is not an answer). */
bool FeatureOff(const HBA_NAME& name, uint32_t tag) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(name, tag, &answer) == RM_STATUS_OK && answer == 0;
}

/* The major version of a version text, when it has a ".". */
bool MajorVersion(const char* text, size_t length, long* major) {
  const std::string version(text, strnlen(text, std::min(length, kVersionChars)));
  const size_t dot = version.find('.');
  if (dot == std::string::npos) return false;
  *major = std::strtol(version.substr(0, dot).c_str(), nullptr, 10);
  return true;
}

uint32_t TypeForHost() {
  char os[kOsVersionBytes] = {};
  CRM_GetOsVersionStr(os, sizeof os);
  const std::string text(os);
  return text.find("5.5.") != std::string::npos || text.find("6.0.") != std::string::npos
             ? fc::kDriverTypeNewerOnOlderHost
             : fc::kDriverTypeNewer;
}

bool ParamsSupported(uint32_t type) { return type <= kLastParamType && ((kParamTypesMask >> type) & 1u) != 0; }

std::string DashedName(const char* text, size_t limit) {
  std::string name(text, strnlen(text, limit));
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

uint32_t EnableBootBios(uint32_t board) {
  fc::WakeupParms wakeup = {};
  if (ReadWakeupParms(board, &wakeup) != RM_STATUS_OK) return RM_STATUS_ERROR_READ_WAKEUP_PARMS;
  fc::BootBiosState images = {};
  const uint32_t state = IsBootBiosEnabled(board, &images);
  if (state == fc::kBootBiosAbsent) return RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT;
  if (state == fc::kBootBiosEnabled) return RM_STATUS_OK;
  const uint32_t entries = std::min<uint32_t>(images.enabledCount + images.disabledCount, fc::kLoadListEntries);
  for (uint32_t i = 0; i < entries; ++i) {
    const fc::BootBiosEntry& e = images.entries[i];
    if (fc::ProgramType(e.id) == fc::kProgramBootBios && e.enabled == 0)
      return UpdateWakeupParms(board, &e.id) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR_UPDATE_WAKEUP_PARMS;
  }
  return RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT;
}

uint32_t SetTessalyBootConfig(uint32_t board, uint32_t state) {
  uint8_t config = 0;
  uint32_t status = SC_PerformCommonGetBootConfig(board, &config);
  if (status != RM_STATUS_OK || config == (state & 1u)) return status;
  status = SC_PerformCommonSetBootConfig(board, static_cast<uint8_t>(state & 1u));
  if (status != RM_STATUS_OK) return status;
  return SC_SetXROMPresentation(board, static_cast<uint8_t>(state));
}

}  // namespace

uint32_t GetDriverTypeByBoard(uint32_t, uint32_t* type) {
  if (type == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *type = fc::kDriverTypeDefault;
  return RM_STATUS_OK;
}

uint32_t GetDriverType(HBA_NAME name, HBA_HANDLE handle, uint32_t* type) { return GetLinuxDriverType(name, handle, type); }

uint32_t GetPortDriverType(HBA_NAME name, uint32_t* type) {
  const HBA_HANDLE handle = findHbaByWwn(&name, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const uint32_t status = GetDriverType(name, handle, type);
  CloseLocalAdapter(handle);
  return status;
}

uint32_t GetLinuxDriverType(HBA_NAME name, HBA_HANDLE, uint32_t* type) {
  if (type == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *type = fc::kDriverTypeDefault;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kAttributeBufferBytes]());
  if (!buffer) {
    std::printf("Unable to allocate buffer\n");
    return RM_STATUS_ERROR;
  }
  uint32_t count = 0;
  uint16_t used = 0;
  const uint32_t status =
      buildHbaAttributes(&name, buffer.get() + kAttributeListHeader, &count, &used, kAttributeBufferBytes);
  if (status != RM_STATUS_OK) {
    if ((Options.LOG_MODE & kLogDriverType) != 0)
      rm_fprintf(LogFp, "error back from  buildHbaAttributes; status = %x\n", status);
    return status;
  }
  const uint8_t* record = buffer.get() + kAttributeListHeader;
  const uint8_t* end = buffer.get() + std::min<uint32_t>(used, kAttributeBufferBytes);
  for (uint32_t i = 0; i < count && record != nullptr && record < end; ++i) {
    uint16_t id = 0, length = 0;
    uint8_t* value = nullptr;
    const uint8_t* next = getNextAttr(record, &id, &value, &length);
    if (id == fc::kAttrDriverVersion && value != nullptr) {
      long major = 0;
      if (MajorVersion(reinterpret_cast<const char*>(value), length, &major) && major > 7) *type = TypeForHost();
      return RM_STATUS_OK;
    }
    record = next;
  }
  return RM_STATUS_OK;
}

uint32_t GetDriverParamValue(HBA_NAME name, const char* parameterName, uint32_t* value) {
  if (parameterName == nullptr || value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* The name is taken into a 255-byte buffer: a longer one is refused
   * rather than cut or read past. */
  if (strnlen(parameterName, fc::kMaxParamNameBytes) >= fc::kMaxParamNameBytes)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t type = 0;
  const uint32_t status = GetPortDriverType(name, &type);
  if (status != RM_STATUS_OK) return status;
  if (!ParamsSupported(type)) return RM_STATUS_ERROR;
  std::vector<DriverParam> table(fc::kMaxDriverParams);
  uint32_t count = 0;
  if (GetCfgParamUnix(-1, name, table.data(), &count) != RM_STATUS_OK) return RM_STATUS_ERROR;
  const std::string wanted = DashedName(parameterName, fc::kMaxParamNameBytes);
  for (uint32_t i = 0; i < count; ++i) {
    if (DashedName(table[i].name, sizeof table[i].name) == wanted) {
      *value = table[i].cur;
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_DRVPARAM_INTERNAL;
}

uint32_t SetBootBiosState(HBA_NAME name, uint32_t state) {
  uint32_t query = 0;
  if (FeatureOn(name, kTagConvergedNic, &query)) return TheNicBootCalls().Get().set_boot_enabled(name, static_cast<uint8_t>(state & 1u));
  const int32_t board = CvnGetBoardNumber(&name);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (FeatureOff(name, kTagBootFromSan) || FeatureOff(name, kTagBootBiosSwitch))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const bool logLocks = (Options.LOG_MODE & kLogLocks) != 0;
  if (logLocks) rm_fprintf(LogFp, "SetBootBiosState: calling acquireHbaSemaphore: ");
  if (acquireHbaSemaphore(&name) != RM_STATUS_OK) {
    if (logLocks) rm_fprintf(LogFp, "SetBootBiosState: acquireHbaSemaphore failed ");
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  const uint32_t b = static_cast<uint32_t>(board);
  uint32_t result = RM_STATUS_OK;
  if (isTessalyFC(b) != 0 || isTessalyCnaUsingBoardNum(b) != 0) {
    result = SetTessalyBootConfig(b, state);
  } else if ((state & 1u) == 0) {
    result = DisableBootBios(b) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR_DISABLE_BOOT_BIOS;
  } else {
    result = EnableBootBios(b);
  }
  if (logLocks) rm_fprintf(LogFp, "SetBootBiosState: calling releaseHbaSemaphore: ");
  releaseHbaSemaphore(&name);
  return result;
}

uint32_t SetNetbootParams(HBA_NAME name, uint32_t enable, const void* parameters) {
  uint32_t status = 0;
  if (FeatureOn(name, kTagConvergedNic, &status) || FeatureOn(name, kTagTessalyConverged, &status))
    return TheNicBootCalls().Get().set_netboot_params(name, enable, static_cast<const char*>(parameters));
  return status;
}

uint32_t GetAllNodeAddr(HBA_NAME, uint32_t, uint32_t* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::vector<uint32_t> boards;
  const uint32_t status = ListLocalBoards(boards, RM_STATUS_ERROR_STALE_DATA);
  if (status != RM_STATUS_OK) return status;
  const auto count = static_cast<uint32_t>(boards.size());
  if (list[0] < count) {
    list[0] = count;
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  }
  list[0] = 0;
  auto* names = reinterpret_cast<uint8_t*>(list + 2);
  for (uint32_t i = 0; i < count; ++i) {
    HBA_NAME wwpn = {};
    if (CvnGetWwpn(boards[i], &wwpn) != RM_STATUS_OK) continue;
    std::memcpy(names + sizeof wwpn.wwn * list[0], wwpn.wwn, sizeof wwpn.wwn);
    ++list[0];
  }
  return RM_STATUS_OK;
}

namespace {

/* The board of a driver-parameter call: `board` itself, or for -1 the
 * board of the port `name`, which must have an HBA API adapter. */
uint32_t ResolveParamBoard(int* board, HBA_NAME name) {
  if (*board != -1) return RM_STATUS_OK;
  const HBA_HANDLE handle = findHbaByWwn(&name, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  *board = CvnGetBoardNumber(&name);
  CloseLocalAdapter(handle);
  return *board < 0 ? RM_STATUS_ERROR_INVALID_HANDLE : RM_STATUS_OK;
}

}  // namespace

uint32_t GetCfgParamUnix(int board, HBA_NAME name, DriverParam* records, uint32_t* count) {
  if (records == nullptr || count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t status = ResolveParamBoard(&board, name); status != RM_STATUS_OK) return status;
  static_assert(kParamTableBytes == 8448);
  const int read = GetCfgParam(board, records);
  *count = read > 0 ? std::min<uint32_t>(static_cast<uint32_t>(read), fc::kMaxDriverParams) : 0;
  return *count > 0 ? RM_STATUS_OK : RM_STATUS_ERROR_DRVPARAM_IOCTL_GET;
}

uint32_t SetCfgParamUnix(int board, HBA_NAME name, uint32_t index, uint32_t value) {
  if (const uint32_t status = ResolveParamBoard(&board, name); status != RM_STATUS_OK) return status;
  return SetCfgParam(board, index, value) == 0 ? RM_STATUS_OK : RM_STATUS_ERROR_DRVPARAM_IOCTL_SET;
}

void RegisterNicBootCalls(const NicBootCalls* calls) { TheNicBootCalls().Register(calls); }
