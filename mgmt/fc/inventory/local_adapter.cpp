/* Local adapter access: HBA API open and close, adapter lookup by name, PCI
 * Express class, port-name validity and the adapter channel. */
#include <cinttypes>
#include <cstring>
#include <string_view>

#include "base/board_kind.h"
#include "base/log.h"
#include "base/log_line.h"
#include "base/shared_services.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"

pthread_mutex_t issueMgmtCmdMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t getNumAdaptersMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

/* Holds a pthread mutex for a scope. */
class MutexHold {
 public:
  explicit MutexHold(pthread_mutex_t& m) : m_(m) { pthread_mutex_lock(&m_); }
  ~MutexHold() { pthread_mutex_unlock(&m_); }
  MutexHold(const MutexHold&) = delete;
  MutexHold& operator=(const MutexHold&) = delete;

 private:
  pthread_mutex_t& m_;
};

/* The name (into `name`, 256 bytes) and an open handle of HBA API adapter
 * `index`; 0 when either fails. */
HBA_HANDLE OpenByIndex(uint32_t index, char* name) {
  return HBA_GetAdapterName(index, name) == HBA_STATUS_OK ? HBA_OpenAdapter(name) : 0;
}

/* Families whose boards of two models are of class 4 (read from the VPD). */
constexpr uint32_t kVpdClassFamilies[] = {0xFA00, 0xFA0D, 0xF0A5, 0xFDA5};
constexpr std::string_view kClass4Models[] = {"FA-2P4X", "FA-1P4X"};

bool IsClass4Model(uint32_t board) {
  VRK_VPD vpd = {};
  vpd.version = 1;
  if (CVNVRKGetVPD(static_cast<int>(board), &vpd) != 0) return false;
  const std::string_view model(vpd.modelName, strnlen(vpd.modelName, sizeof vpd.modelName));
  for (auto m : kClass4Models)
    if (model == m) return true;
  return false;
}

/* Mode 2 and others of findHbaByWwn: the adapter whose node name is `name`. */
HBA_HANDLE FindByNodeName(const HBA_NAME& name) {
  for (uint32_t j = 0; static_cast<int64_t>(j) < GetNumberOfHbaAdapters(); ++j) {
    const int32_t board = CvnHbaApiBrdNumToBrdNum(j);
    if (board == -1) continue;
    HBA_HANDLE handle = 0;
    if (OpenLocalAdapter(j, &handle) != 0) continue;
    if (acquireHbaSemaphoreByBoardNumber(static_cast<uint32_t>(board)) == 0) {
      HBA_ADAPTERATTRIBUTES attributes = {};
      const HBA_STATUS status = HBA_GetAdapterAttributes(handle, &attributes);
      releaseHbaSemaphoreByBoardNumber(static_cast<uint32_t>(board));
      if (status == HBA_STATUS_OK && std::memcmp(attributes.NodeWWN.wwn, name.wwn, sizeof name.wwn) == 0)
        return handle;
    }
    CloseLocalAdapter(handle);
  }
  return 0;
}

}  // namespace

int GetNumberOfHbaAdapters() {
  MutexHold hold(getNumAdaptersMutex);
  return static_cast<int>(HBA_GetNumberOfAdapters());
}

uint32_t OpenLocalAdapter(uint32_t hbaApiBoard, HBA_HANDLE* handle) {
  if (handle == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  MutexHold hold(issueMgmtCmdMutex);
  char name[256] = {};
  *handle = OpenByIndex(hbaApiBoard, name);
  LogLineIf(kLogLockTrace, "OpenLocalAdapter: adapterName: %s, adapterHandle: %x", name, *handle);
  return *handle == 0 ? RM_STATUS_ERROR_INVALID_HANDLE : RM_STATUS_OK;
}

HBA_STATUS ReadAdapterAttributes(uint32_t index, AdapterOpening opening, StaleRetry retry, HBA_PORTATTRIBUTES* port,
                                 HBA_ADAPTERATTRIBUTES* adapter) {
  const bool direct = opening == AdapterOpening::kDirect;
  HBA_HANDLE handle = 0;
  if (direct) {
    char name[256] = {};
    handle = OpenByIndex(index, name);
  } else {
    OpenLocalAdapter(index, &handle);
  }
  if (handle == 0) return HBA_STATUS_ERROR_INVALID_HANDLE;
  bool refreshed = false;
  HBA_STATUS status =
      AskRefreshingOnStale(handle, [&] { return HBA_GetAdapterPortAttributes(handle, 0, port); }, &refreshed);
  if (refreshed && retry == StaleRetry::kAsItIs) status = HBA_STATUS_OK;
  if (status == HBA_STATUS_OK) AskRefreshingOnStale(handle, [&] { return HBA_GetAdapterAttributes(handle, adapter); });
  if (direct)
    HBA_CloseAdapter(handle);
  else
    CloseLocalAdapter(handle);
  return status;
}

uint32_t CloseLocalAdapter(HBA_HANDLE handle) {
  MutexHold hold(issueMgmtCmdMutex);
  HBA_CloseAdapter(handle);
  return RM_STATUS_OK;
}

HBA_HANDLE findHbaByWwn(const HBA_NAME* name, int mode) {
  if (name == nullptr) return 0;
  if (mode != 1) return FindByNodeName(*name);
  const int32_t index = CvnGetHbaApiBoardNumber(name);
  if (index == -1) return 0;
  HBA_HANDLE handle = 0;
  return OpenLocalAdapter(static_cast<uint32_t>(index), &handle) == 0 ? handle : 0;
}

HBA_HANDLE CvnHbaNameToHbaApiBrdNum(const HBA_NAME* name) {
  if (name == nullptr) return 0;
  if (const HBA_HANDLE handle = findHbaByWwn(name, 1); handle != 0) return handle;
  HBA_NAME fcoe = {};
  if (TheConvergedModel().fcoe_port_name(*name, &fcoe) != 0) return 0;
  return findHbaByWwn(&fcoe, 1);
}

int32_t IsPCIExpressUsingDeviceID(int32_t family) {
  const auto f = static_cast<uint32_t>(family);
  if (isAuvrelBoard(f)) return 4;
  if (isHolvickBoard(f)) return 5;
  if (isGlastorBoard(f)) return 3;
  if (isGundoBoard(f)) return 2;
  if (isWindrelBoard(f)) return 1;
  if (isLumbraeBoard(f)) return 0;
  if (isTessalyBoard(f)) return 6;
  if (isVortigenBoard(f)) return 7;
  return 0;
}

int32_t IsPCIExpressUsingBoardNum(int32_t board) {
  if (board < 0) return -1;
  const uint32_t family = AdapterFamily(static_cast<uint32_t>(board));
  int32_t cls = IsPCIExpressUsingDeviceID(static_cast<int32_t>(family));
  if (cls == 0 && static_cast<uint32_t>(board) >= kFirstConvergedBoard) return 7;
  for (uint32_t f : kVpdClassFamilies)
    if (family == f && IsClass4Model(static_cast<uint32_t>(board))) cls = 4;
  return cls;
}

int32_t IsPCIExpressUsingHbaName(HBA_NAME name) {
  const int32_t board = CvnGetBoardNumber(&name);
  return board == -1 ? -1 : IsPCIExpressUsingBoardNum(board);
}

uint32_t ValidateWwn(const uint8_t wwn[8]) {
  if (wwn == nullptr) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  switch (wwn[0] >> 4) {
    case 0x2: case 0x3: case 0x5: case 0xC: case 0xD: case 0xE: case 0xF:
      return RM_STATUS_OK;
    case 0x1:
      return (wwn[0] & 0x0F) == 0 && wwn[1] == 0 ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_WWN_FORMAT;
    default:
      return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  }
}

uint32_t GetHbaChannelNumber(uint32_t board) {
  VRK_VPD vpd = {};
  vpd.version = 1;
  if (CVNVRKGetVPD(static_cast<int>(board), &vpd) != 0) return 0;
  return std::string_view(vpd.port, strnlen(vpd.port, sizeof vpd.port)) == "1" ? 1 : 0;
}
