/* The light port-state list: 774 and, for converged functions, 802. */
#include "base/log.h"
#include "base/options.h"
#include "fc/attributes/attribute_appender.h"
#include "fc/inventory/lock_trace.h"
#include "fc/ports/port_attributes.h"
#include "fc/attributes/port_calls.h"
#include "fc/attributes/port_reads.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/status.h"

namespace {

/* CvnRefreshCNAAttrs mode: link states. */
constexpr uint32_t kRefreshLinkStates = 8;
/* The list's limit is a u16 like every list's. */
constexpr uint32_t kLimitMax = 0xFFFF;

bool Traced(uint32_t bit) { return (Options.LOG_MODE & bit) != 0; }

bool ConvergedTag(HBA_NAME name, uint32_t tag) {
  return ConvergedTagRefreshed(name, tag, kRefreshLinkStates);
}

/* Port 0's state as the HBA API gives it, corrected for the persistent
 * link-down setting on a Fibre Channel port. */
uint32_t ReadHbaApiState(HBA_NAME name, bool* fcoe, uint32_t* state) {
  const HBA_HANDLE handle = findHbaByWwn(&name, 1);
  if (handle == 0) return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
  *fcoe = ConvergedTag(name, FEATURE_TAG_IS_MW_FCoE);
  TraceLock("CvnCNAGetPortState: calling acquireHbaSemaphore: ");
  if (acquireHbaSemaphore(&name) != RM_STATUS_OK) {
    TraceLockBusy("CvnCNAGetPortState", handle);
    CloseLocalAdapter(handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  HBA_PORTATTRIBUTES port{};
  PortReadEnd end;
  const HBA_STATUS read = ReadPortZeroAttributes(handle, &port, &end);
  if (read == HBA_STATUS_OK) {
    if (!*fcoe) updateFCPortState(name, &port.PortState);
    *state = port.PortState;
  }
  if (Traced(kLogLockTrace))
    rm_fprintf(LogFp, "CvnCNAGetPortState: calling releaseHbaSemaphore(%u): ", static_cast<unsigned>(end));
  releaseHbaSemaphore(&name);
  CloseLocalAdapter(handle);
  return static_cast<uint32_t>(read);
}

}  // namespace

uint32_t CvnCNAGetPortState(HBA_NAME name, uint8_t* firstRecord, uint32_t* count, uint32_t limit) {
  if (firstRecord == nullptr || count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint16_t used = 0;
  AttributeAppender list(firstRecord, count, &used, static_cast<uint16_t>(limit > kLimitMax ? kLimitMax : limit));
  bool iscsi = ConvergedTag(name, FEATURE_TAG_IS_MW_iSCSI);
  bool nic = !iscsi && ConvergedTag(name, FEATURE_TAG_IS_MW_NIC);
  bool fcoe = false;
  uint32_t hbaState = 0;
  if (!iscsi && !nic) {
    const uint32_t read = ReadHbaApiState(name, &fcoe, &hbaState);
    if (read != RM_STATUS_OK) return read;
  }
  if (iscsi || nic || fcoe) {
    const bool detail = Traced(kLogErrorDetail);
    if (detail)
      rm_fprintf(LogFp, "\nCvnCNAGetPortState : ObjectPort = %02X-%02X-%02X-%02X-%02X-%02X\n", name.wwn[0],
                 name.wwn[1], name.wwn[2], name.wwn[3], name.wwn[4], name.wwn[5]);
    uint32_t state = 0;
    if (ThePortCalls().attr_int32(name, RM_PORT_ATTR_PORT_STATE, &state) == RM_STATUS_OK) {
      if (detail) rm_fprintf(LogFp, "\nCvnCNAGetPortState : port state = %d", static_cast<int>(state));
      if (!list.U32(RM_PORT_ATTR_PORT_STATE, state)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    }
    uint32_t physical = 0;
    if (ThePortCalls().attr_int32(name, RM_PORT_ATTR_PHYSICAL_STATE, &physical) != RM_STATUS_OK) return RM_STATUS_OK;
    if (detail) rm_fprintf(LogFp, "\nCvnCNAGetPortState : physical port state = %d", static_cast<int>(physical));
    if (!list.U32(RM_PORT_ATTR_PHYSICAL_STATE, physical)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    return RM_STATUS_OK;
  }
  if (Traced(kLogErrorDetail)) rm_fprintf(LogFp, "CvnCNAGetPortState : port state = %d", static_cast<int>(hbaState));
  if (!list.U32(RM_PORT_ATTR_PORT_STATE, hbaState)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return RM_STATUS_OK;
}
