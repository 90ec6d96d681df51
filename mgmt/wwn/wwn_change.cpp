/* WWN change and restore: the checks and queueing of a request on the
 * caller's thread, its execution on the discovery worker, and the polled
 * hand-over of the result. */
#include <cstring>
#include <string>

#include "fc/adapter/adapter_wwn.h"
#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"
#include "wwn/wwn_mgmt.h"

namespace {

using wwn::SameName;

std::string Name(const HBA_NAME& n) { return CCvnWWN::toString(&n); }

/* A poll belongs to the request held in the slot when it asks for the same
 * names with the same kind. */
bool SameRequest(const CCvnWWN& object, const HBA_NAME& wwpn, const HBA_NAME& wwnn, uint32_t kind) {
  return SameName(*object.GetWWPNCallBack(), wwpn) && SameName(*object.GetWWNNCallBack(), wwnn) &&
         object.GetChangeTypeCallBack() == kind;
}

}  // namespace

uint32_t CCvnWWNMgmt::WWNMgmtChange(HBA_NAME portName, HBA_NAME newWwpn, HBA_NAME newWwnn, unsigned int changeType,
                                    RM_WWN_STATUS* wwnStatus) {
  Guard held(state_);
  CCvnWWN* object = FindLocked(held, portName);
  if (object == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return ChangeLocked(held, object, newWwpn, newWwnn, changeType, wwnStatus);
}

uint32_t CCvnWWNMgmt::ChangeLocked(Guard&, CCvnWWN* object, HBA_NAME newWwpn, HBA_NAME newWwnn,
                                   unsigned int changeType, RM_WWN_STATUS* wwnStatus) {
  const uint32_t kind = changeType & wwn::kKindMask;
  if (wwnStatus == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *wwnStatus = RM_WWN_STATUS_NONE;
  /* Polls are matched to the request in the slot by names and kind; any
   * other call is a new request (and meets the queued one at the next
   * step). */
  const bool mine = SameRequest(*object, newWwpn, newWwnn, kind);
  if (object->IsCallBackPending() != 0 && mine) {
    Log("[WWNMgmtChange] Callback (change) in progress. Returning RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
    return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
  }
  if (object->IsCallBackDone() != 0 && mine) {
    *wwnStatus = object->GetWWNStatusCallBack();
    object->SetCallBackDone(0);
    Log("[WWNMgmtChange] Callback (change) DONE. rmStatus=" + std::to_string(object->GetRmStatusCallBack()) +
        " .wwnStatus=" + std::to_string(*wwnStatus));
    return object->GetRmStatusCallBack();
  }
  if (GetPendingChangeCount() > 0) {
    Log("[WWNMgmtChange] WWNMgmt is performing changes on other port(s). Returning  "
        "RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS.");
    return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
  }
  if (object->IsWWNMgmtAvail() == 0) {
    Log("[WWNMgmtChange] Returning RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL");
    return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  }
  if (isReadOnly() != 0) {
    Log("[WWNMgmtChange] isReadOnly() TRUE. Returning RM_STATUS_ERROR_WWN_NOT_SUPPORTED");
    return RM_STATUS_ERROR_WWN_NOT_SUPPORTED;
  }
  if (kind == CVN_WRITE_WWN_VOLATILE && object->GetPendingConfigFlag() == 1) {
    Log("[WWNMgmtChange] No volatile change allowed when volatile is pending. Returning "
        "RM_STATUS_ERROR_WWN_NOT_SUPPORTED");
    return RM_STATUS_ERROR_WWN_NOT_SUPPORTED;
  }
  bool restore = false;
  if (SameName(newWwpn, *object->GetOriginalWWPN()) && SameName(newWwnn, *object->GetOriginalWWNN())) {
    if (kind == CVN_WRITE_WWN_VOLATILE) {
      *wwnStatus = RM_WWN_STATUS_FACTORY_RESTORE_VOLATILE;
      Log("[WWNMgmtChange] Restore Defaults with Volatile flag. Returning RM_STATUS_ERROR_WWN_NOT_SUPPORTED");
      return RM_STATUS_ERROR_WWN_NOT_SUPPORTED;
    }
    restore = true;
  }
  if (SameName(newWwpn, *object->GetNVWWPN()) && SameName(newWwnn, *object->GetNVWWNN())) {
    if (kind == CVN_WRITE_WWN_VOLATILE) {
      *wwnStatus = RM_WWN_STATUS_NV_RESTORE_VOLATILE;
      Log("[WWNMgmtChange] Restore NV with Volatile flag. Returning RM_STATUS_ERROR_WWN_NOT_SUPPORTED");
      return RM_STATUS_ERROR_WWN_NOT_SUPPORTED;
    }
    if (!SameName(*object->GetWWPN(), newWwpn) || !SameName(*object->GetWWNN(), newWwnn)) restore = true;
  }
  if (restore && m_bInitialzied == 0) {
    Log("[WWNMgmtChange(Restore)] m_bInitialzied == CVN_FALSE. RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
    return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
  }
  if (!restore) {
    if (kind == CVN_WRITE_WWN_VOLATILE && object->IsVolatileSupported() == 0) {
      Log("[WWNMgmtChange] Returning RM_STATUS_ERROR_WWN_NOT_SUPPORTED");
      return RM_STATUS_ERROR_WWN_NOT_SUPPORTED;
    }
    if ((changeType & wwn::kNoDuplicateCheck) != 0) {
      /* Without the duplicate checks the names are still checked for form,
       * so that a malformed name never reaches the adapter's flash. */
      RM_WWN_STATUS ignored = RM_WWN_STATUS_NONE;
      const uint32_t form = ValidateLocked(nullptr, newWwpn, newWwnn, &ignored);
      if (form != RM_STATUS_OK) return form;
    } else if (m_bDiscoveryDone != 0 && TakeDiscoveryWaiter(*object, newWwpn, newWwnn, kind)) {
      if (const uint32_t found = SearchDiscovered(object, newWwpn, newWwnn, wwnStatus); found != RM_STATUS_OK)
        return found;
      if (const uint32_t valid = ValidateLocked(object, newWwpn, newWwnn, wwnStatus); valid != RM_STATUS_OK)
        return valid;
    } else if (m_bDoingDiscovery != 0) {
      AddDiscoveryWaiter(*object, newWwpn, newWwnn, kind);
      Log("[WWNMgmtChange] Discovery in progress. Returning RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
      return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
    } else if (m_bInitialzied == 0) {
      Log("[WWNMgmtChange] m_bInitialzied == CVN_FALSE. RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
      return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
    } else {
      /* A finished pass made for other requests (whose callers may have
       * gone away) shows the SAN as it was then: this request has a pass
       * of its own. */
      m_bDiscoveryDone = 0;
      m_DiscoveryWaiters.clear();
      AddDiscoveryWaiter(*object, newWwpn, newWwnn, kind);
      m_bDoingDiscovery = 1;
      SignalDiscovery();
      Log("[WWNMgmtChange] Discovery not started. Starting Discovery. Returning RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
      return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
    }
  }
  if (object->IsCallBackDone() != 0) {
    /* The slot still holds another request's result, which its caller has
     * not collected (it may have given up): a newer request that passed its
     * checks takes the slot, so that it never waits on that caller. */
    Log("[WWNMgmtChange] Result of another request not collected (rmStatus=" +
        std::to_string(object->GetRmStatusCallBack()) + " .wwnStatus=" +
        std::to_string(object->GetWWNStatusCallBack()) + "). Dropped for the new request.");
    object->SetCallBackDone(0);
  }
  object->SetCallBackPending(1);
  object->SetWWPNCallBack(newWwpn);
  object->SetWWNNCallBack(newWwnn);
  object->SetChangeTypeCallBack(kind);
  IncrementPendingChangeCount();
  SignalDiscovery();
  return RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
}

void CCvnWWNMgmt::AddDiscoveryWaiter(const CCvnWWN& object, HBA_NAME wwpn, HBA_NAME wwnn, unsigned int kind) {
  const DiscoveryWaiter waiter{object.GetBoardNumber(), wwpn, wwnn, kind};
  for (const auto& w : m_DiscoveryWaiters)
    if (w.Is(waiter)) return;
  m_DiscoveryWaiters.push_back(waiter);
}

bool CCvnWWNMgmt::TakeDiscoveryWaiter(const CCvnWWN& object, HBA_NAME wwpn, HBA_NAME wwnn, unsigned int kind) {
  const DiscoveryWaiter waiter{object.GetBoardNumber(), wwpn, wwnn, kind};
  for (auto it = m_DiscoveryWaiters.begin(); it != m_DiscoveryWaiters.end(); ++it) {
    if (!it->Is(waiter)) continue;
    m_DiscoveryWaiters.erase(it);
    if (m_DiscoveryWaiters.empty()) m_bDiscoveryDone = 0;
    return true;
  }
  return false;
}

bool CCvnWWNMgmt::DiscoveryWaiter::Is(const DiscoveryWaiter& other) const {
  return board == other.board && SameName(wwpn, other.wwpn) && SameName(wwnn, other.wwnn) && kind == other.kind;
}

/* The discovered-ports list against the new port name: an entry seen
 * through another board (or a fabric name) makes it a duplicate. */
uint32_t CCvnWWNMgmt::SearchDiscovered(const CCvnWWN* object, HBA_NAME newWwpn, HBA_NAME newWwnn,
                                       RM_WWN_STATUS* wwnStatus) {
  if (Logging()) {
    Log("[WWNMgmtChange] Items discovered: " + std::to_string(m_DiscoveredPorts.size()));
    for (const auto& item : m_DiscoveredPorts)
      Log("[WWNMgmtChange] Item: " + Name(item.m_WWN) + " .PortType: " + item.getPortTypeString() +
          " .Board: " + std::to_string(item.m_nBoard));
  }
  const int32_t board = object->GetBoardNumber();
  for (const auto& item : m_DiscoveredPorts) {
    if (!SameName(item.m_WWN, newWwpn) || item.m_nBoard == board) continue;
    Log("[WWNMgmtChange] Duplicate found !!! RM_STATUS_ERROR_WWN_DUPLICATE. PortType: " + item.getPortTypeString());
    Log("[WWNMgmtChange] PortWWN: " + Name(newWwpn));
    Log("[WWNMgmtChange] NodeWWN: " + Name(newWwnn));
    Log("[WWNMgmtChange] Local board: " + std::to_string(board) + " TempPtr->Board: " + std::to_string(item.m_nBoard));
    *wwnStatus = RM_WWN_STATUS_DUPLICATE;
    return RM_STATUS_ERROR_WWN_DUPLICATE;
  }
  return RM_STATUS_OK;
}

uint32_t CCvnWWNMgmt::ValidateWWN(HBA_NAME portName, HBA_NAME newWwpn, HBA_NAME newWwnn, RM_WWN_STATUS* wwnStatus) {
  Guard held(state_);
  CCvnWWN* object = FindLocked(held, portName);
  if (object == nullptr || wwnStatus == nullptr) return RM_STATUS_ERROR;
  return ValidateLocked(object, newWwpn, newWwnn, wwnStatus);
}

/* The format checks, then (with an object) the other local ports' names. */
uint32_t CCvnWWNMgmt::ValidateLocked(CCvnWWN* object, HBA_NAME newWwpn, HBA_NAME newWwnn, RM_WWN_STATUS* wwnStatus) {
  const int32_t board = object != nullptr ? object->GetBoardNumber() : -1;
  if (ValidateWwn(newWwpn.wwn) != RM_STATUS_OK || ValidateWwn(newWwnn.wwn) != RM_STATUS_OK) {
    Log("[ValidateWWN] ValidateWwn() FALSE on Board " + std::to_string(board));
    Log("[ValidateWWN] newPortName:  " + Name(newWwpn) + ". newNodeName: " + Name(newWwnn));
    return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  }
  if (SameName(newWwpn, newWwnn)) {
    Log("[ValidateWWN] RM_WWN_STATUS_DUPLICATE_CURRENT on Board (newPortName == newNodeName)" + std::to_string(board));
    return RM_STATUS_ERROR_WWN_NOT_VALID;
  }
  if (object == nullptr) return RM_STATUS_OK;
  for (uint32_t i = 0; i < m_nBoardCount; ++i) {
    const CCvnWWN& other = m_pWWNArray[i];
    if (other.GetBoardNumber() == board) continue;
    uint32_t status = 0;
    if (other.CheckExisting(newWwpn, newWwnn, &status) != RM_STATUS_OK) {
      Log("[ValidateWWN] RM_STATUS_ERROR_WWN_DUPLICATE on Board " + std::to_string(board) + " with Board " +
          std::to_string(other.GetBoardNumber()));
      *wwnStatus = RM_WWN_STATUS_DUPLICATE;
      return RM_STATUS_ERROR_WWN_DUPLICATE;
    }
  }
  return RM_STATUS_OK;
}

uint32_t CCvnWWNMgmt::WWNMgmtRestore(HBA_NAME portName, unsigned int restoreType, RM_WWN_STATUS* wwnStatus) {
  Guard held(state_);
  CCvnWWN* object = FindLocked(held, portName);
  if (object == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (wwnStatus == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *wwnStatus = RM_WWN_STATUS_NONE;
  if (Logging()) LogComment("Restore WWN. Time: " + LogFile::todayDate());
  if (object->IsWWNMgmtAvail() == 0) {
    Log("[WWNMgmtRestore] Returning RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL");
    return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  }
  const unsigned int changeType = CVN_WRITE_WWN_NON_VOLATILE | (restoreType & wwn::kNoDuplicateCheck);
  HBA_NAME wwpn{}, wwnn{};
  switch (restoreType & wwn::kKindMask) {
    case RM_WWN_RESTORE_FACTORY:
      if (object->IsInitialized() == 0)
        if (const uint32_t status = object->FillObject(CVN_READ_WWN_DEFAULT); status != RM_STATUS_OK) return status;
      wwpn = *object->GetOriginalWWPN();
      wwnn = *object->GetOriginalWWNN();
      break;
    case RM_WWN_RESTORE_NON_VOLATILE:
      if (object->IsInitialized() == 0)
        if (const uint32_t status = object->FillObject(CVN_READ_WWN_NON_VOLATILE); status != RM_STATUS_OK)
          return status;
      wwpn = *object->GetNVWWPN();
      wwnn = *object->GetNVWWNN();
      break;
    default:
      return RM_STATUS_OK;
  }
  return ChangeLocked(held, object, wwpn, wwnn, changeType, wwnStatus);
}

/* Execution on the discovery worker */

/* A port may run the new names at once (volatile names on SLI-4 boards, or
 * the stored names once the volatile ones are cleared): the object then
 * takes the names the driver reports, with its stored and volatile pairs
 * read again, so that the port is found and reported by what it runs. */
void CCvnWWNMgmt::FollowRunningNames(CCvnWWN& object) {
  VRK_DRV_INFO info{};
  info.version = wwn::kDrvInfoVersion;
  if (VRK_GetDrvInfo(object.GetBoardNumber(), &info) != VRK_SUCCESS) return;
  HBA_NAME wwpn{}, wwnn{};
  std::memcpy(wwpn.wwn, info.portWwn, sizeof wwpn.wwn);
  std::memcpy(wwnn.wwn, info.nodeWwn, sizeof wwnn.wwn);
  if (wwn::IsZeroName(wwpn) || (SameName(wwpn, *object.GetWWPN()) && SameName(wwnn, *object.GetWWNN()))) return;
  Log("[WWNMgmtChange(DiscoveryProc)] Names run at once on Board " + std::to_string(object.GetBoardNumber()) +
      ". Current WWPN: " + Name(wwpn));
  object.SetAdapterAddress(object.GetBoardNumber(), wwpn);
  object.SetWWNN(wwnn);
  object.FillObject(CVN_READ_WWN_NON_VOLATILE);
  object.FillObject(CVN_READ_WWN_VOLATILE);
  object.SetRunningVolatileFlag(RunsVolatileNames(object) ? 1 : 0);
}

void CCvnWWNMgmt::ExecuteQueuedChanges() {
  for (uint32_t i = 0; !ThreadsTerminated(); ++i) {
    {
      Guard held(state_);
      if (i >= m_nBoardCount || GetPendingChangeCount() <= 0) return;
      const CCvnWWN* object = ObjectOfBoard(i);
      if (object == nullptr || object->IsCallBackPending() == 0) continue;
    }
    ExecuteChange(i);
  }
}

/* One queued change: the adapter is changed under the port's short-task
 * lock without state_, which the result is then stored under. */
void CCvnWWNMgmt::ExecuteChange(unsigned int board) {
  HBA_NAME wwpn{}, wwnn{};
  uint32_t kind = 0;
  bool clearVolatile = false;
  {
    Guard held(state_);
    CCvnWWN* object = ObjectOfBoard(board);
    wwpn = *object->GetWWPNCallBack();
    wwnn = *object->GetWWNNCallBack();
    kind = object->GetChangeTypeCallBack();
    clearVolatile = object->IsVolatileSupported() == 1 && object->IsRunningVolatileWWNs() == 1;
  }
  Log("[WWNMgmtChange(DiscoveryProc)] Ready to acquire semaphor. Board = " + std::to_string(board) +
      ". ChangeType = " + std::to_string(kind));
  uint32_t status = RM_STATUS_OK;
  uint32_t changed = RM_STATUS_ERROR;
  /* By board: a change that runs at once leaves the port's name in the
   * board map stale until the next start. */
  if (acquireHbaSemaphoreByBoardNumber(board) != RM_STATUS_OK) {
    status = RM_STATUS_ERROR_ADAPTER_BUSY;
    Log("[WWNMgmtChange(DiscoveryProc)] Failed to acquired semaphor on Board " + std::to_string(board));
  } else {
    changed = ChangeAdapterWWN(board, wwpn, wwnn, kind);
    if (changed == RM_STATUS_OK && kind == CVN_WRITE_WWN_NON_VOLATILE && clearVolatile) {
      const uint32_t zeroed = ChangeAdapterWWN(board, HBA_NAME{}, HBA_NAME{}, CVN_WRITE_WWN_VOLATILE);
      Log("[WWNMgmtChange(DiscoveryProc)] Write zeros to Volatile memory on Board " + std::to_string(board) +
          ". ReturnStat: " + std::to_string(zeroed));
    }
    if (changed != RM_STATUS_OK) {
      Log("[WWNMgmtChange(DiscoveryProc)] Low-level error encountered on Board " + std::to_string(board) +
          ". ReturnStat: " + std::to_string(changed));
      status = fc::MapWwnAdapterFailure(changed);
    }
    releaseHbaSemaphoreByBoardNumber(board);
  }
  Guard held(state_);
  CCvnWWN* object = ObjectOfBoard(board);
  RM_WWN_STATUS wwnStatus = RM_WWN_STATUS_NONE;
  if (status == RM_STATUS_OK) {
    object->SetConfiguredWWPN(wwpn);
    object->SetConfiguredWWNN(wwnn);
    object->SetPendingConfigFlag(kind == CVN_WRITE_WWN_VOLATILE ? 1 : 2);
    object->SetRebootFlag(1);
    wwnStatus = kind == CVN_WRITE_WWN_VOLATILE ? RM_WWN_STATUS_VOLATILE_REBOOT : RM_WWN_STATUS_NON_VOLATILE_REBOOT;
    FollowRunningNames(*object);
    RecordChange(*object);
  }
  object->SetRmStatusCallBack(status);
  object->SetWWNStatusCallBack(wwnStatus);
  object->SetCallBackPending(0);
  object->SetCallBackDone(1);
  DecrementPendingChangeCount();
}
