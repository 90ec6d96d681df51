/* Library start and stop, and the fixed-result remote entry points. */
#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include "base/config_repository.h"
#include "base/log.h"
#include "base/options.h"
#include "base/shared_services.h"
#include "mavrik/status.h"
#include "cna/port/operation_tables.h"
#include "config/driver_params.h"
#include "config/transceiver_pages.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/library.h"
#include "mavrik/status.h"
#include "vrk/setup.h"
#include "wwn/wwn_mgmt.h"

uint32_t gTransactionId = 0;

namespace {

constexpr uint32_t kBigEndianFlag = 0x100;
constexpr uint32_t kLittleEndianFlag = 0x200;

/* Users of the started library; the front ends call start and stop from
 * one thread. */
int32_t gLglobalUseCount = 0;

/* The HBA API stays loaded across a stop; loading it a second time answers
 * an error although it is loaded and working. */
bool gHbaApiLoaded = false;

/* Loads the HBA API unless a start already did; false when it fails. */
bool LoadHbaApi() {
  if (gHbaApiLoaded) return true;
  if (HBA_LoadLibrary() == HBA_STATUS_ERROR) return false;
  gHbaApiLoaded = true;
  return true;
}

void SetHostEndian(int boards) {
  if (boards <= 0) {
    gHostEndian = 0;
    return;
  }
  const uint32_t flags = adapters[0].boardFlags;
  if ((flags & kLittleEndianFlag) != 0)
    gHostEndian = 0;
  else if ((flags & kBigEndianFlag) != 0)
    gHostEndian = 1;
}

}  // namespace

uint32_t LRM_InitLib() {
  if (!IsPrivilegedUser()) return RM_STATUS_ERROR_NOT_SUPERUSER;
  if (gLglobalUseCount++ > 0) return RM_STATUS_OK;
  if (getRepository(clientRepository) != 0) {
    rm_printf("\nLRM_InitLib: Error calling getRepository");
    /* Nothing was built: the library stays idle, so that the next call
     * runs the whole start-up again instead of only counting. */
    --gLglobalUseCount;
    return RM_STATUS_ERROR;
  }
  bool failed = false;
  if (!LoadHbaApi()) {
    rm_printf("\nLRM_InitLib: Error loading HbaApi");
    failed = true;
  }
  const int boards = InitDiagEnv(adapters);
  SetHostEndian(boards);
  RegisterConvergedOperations();
  RegisterDriverParamOperations();
  RegisterTransceiverReader();
  /* The boards as they run now: a changed board map, and with it the
   * feature list's ports, is published whole for the callers. */
  CvnInitBoardMap(static_cast<uint32_t>(boards > 0 ? boards : 0));
  gMainFeatureList.RefreshPorts();
  SetOptionsDefaults();
  if (OpenIniFile() == 1) ProcessIniFile();
  OpenLogFile();
  rm_fprintf(LogFp, " (mavrik.DLL)");
  if (createHbaSemaphore(1) != 0) {
    rm_printf("\nLRM_InitLib: Error creating semaphores.");
    failed = true;
  }
  gTransactionId = 1;
  return failed ? RM_STATUS_ERROR : RM_STATUS_OK;
}

uint32_t LRM_ExitLib() {
  if (gLglobalUseCount < 1) return RM_STATUS_OK;
  if (--gLglobalUseCount > 0) return RM_STATUS_OK;
  /* The WWN workers use the boards and their locks: they wait for the next
   * start's first WWN call. The diagnostic engine lives on with its port
   * table: other threads may still be reading it. */
  PauseWWNMgmtWorkers();
  closeHbaSemaphore();
  return RM_STATUS_OK;
}

uint32_t RM_RemoteOOBHostAddr(const void*, uint16_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t RM_RemoteOOBHostAddrV2(const void*, uint16_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t RM_SetOOBTimeout(...) { return RM_STATUS_OK; }
uint32_t RM_SendHBAFileA(...) { return RM_STATUS_OK; }
uint32_t RM_SendHBAFileW(...) { return RM_STATUS_OK; }
