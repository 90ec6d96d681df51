/* The five ways into the WWN manager, each behind the port's feature
 * answers: target mode (tag 104) and the change-WWN feature (tag 4). */
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "mavrik/features.h"
#include "mavrik/status.h"
#include "mavrik/wwn.h"
#include "wwn/wwn_mgmt.h"

namespace {

/* Made at the first WWN call, so that nothing of it (rm.conf, the log) is
 * touched before a caller needs it. Its workers are stopped and joined
 * when the process exits or the library is unloaded, before the statics
 * they use go away. */
std::atomic<bool> gManagerMade{false};

CCvnWWNMgmt& Manager() {
  static CCvnWWNMgmt manager;
  static std::once_flag stopAtExit;
  std::call_once(stopAtExit, [] {
    std::atexit([] { Manager().StopWorkers(); });
    gManagerMade.store(true);
  });
  return manager;
}

/* The status a gate answers with, or RM_STATUS_OK to go on. A failed query
 * passes the gate. */
uint32_t Gate(HBA_NAME port, bool targetModeToo) {
  uint32_t value = 0;
  if (targetModeToo && _IntGetHBAFeature(port, FEATURE_TAG_COMSTAR, &value) == RM_STATUS_OK && value == 1)
    return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  value = 1;
  if (_IntGetHBAFeature(port, FEATURE_TAG_CHANGEWWN, &value) == RM_STATUS_OK && value == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return RM_STATUS_OK;
}

}  // namespace

CCvnWWNMgmt& TheWWNMgmt() { return Manager(); }

void PauseWWNMgmtWorkers() {
  if (gManagerMade.load()) Manager().PauseWorkers();
}

uint32_t _IntWWNMgmtAvailable(HBA_NAME portName, uint32_t* version) {
  if (const uint32_t refused = Gate(portName, false); refused != RM_STATUS_OK) return refused;
  return Manager().WWNMgmtAvailable(portName, version);
}

uint32_t _IntWWNMgmtGetCapability(HBA_NAME portName, uint32_t* capability) {
  if (const uint32_t refused = Gate(portName, true); refused != RM_STATUS_OK) return refused;
  return Manager().WWNMgmtGetCapability(portName, capability);
}

uint32_t _IntWWNMgmtRead(HBA_NAME portName, uint32_t readType, HBA_NAME* wwpn, HBA_NAME* wwnn,
                         RM_WWN_STATUS* wwnStatus) {
  if (const uint32_t refused = Gate(portName, true); refused != RM_STATUS_OK) return refused;
  return Manager().WWNMgmtRead(portName, readType, wwpn, wwnn, wwnStatus);
}

uint32_t _IntWWNMgmtChange(HBA_NAME portName, HBA_NAME newWwpn, HBA_NAME newWwnn, uint32_t changeType,
                           RM_WWN_STATUS* wwnStatus) {
  if (const uint32_t refused = Gate(portName, true); refused != RM_STATUS_OK) return refused;
  return Manager().WWNMgmtChange(portName, newWwpn, newWwnn, changeType, wwnStatus);
}

uint32_t _IntWWNMgmtRestore(HBA_NAME portName, uint32_t restoreType, RM_WWN_STATUS* wwnStatus) {
  if (const uint32_t refused = Gate(portName, true); refused != RM_STATUS_OK) return refused;
  return Manager().WWNMgmtRestore(portName, restoreType, wwnStatus);
}
