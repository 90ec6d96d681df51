/* The discovery worker: executes queued changes and collects the names seen
 * on the SAN through the HBA API's discovered ports. */
#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/npiv.h"
#include "vrk/vrk_status.h"
#include "wwn/wwn_mgmt.h"

namespace {

/* Port types of the HBA API that its header leaves unnamed. */
constexpr uint32_t kPortTypeEPort = 9, kPortTypeGPort = 10;
/* The system's own port types of virtual ports' names. */
constexpr uint32_t kVirtualWwpn = 0xFFF0, kVirtualWwnn = 0xFFF1, kTargetWwpnOnVirtual = 0xFFF2,
                   kTargetWwnnOnVirtual = 0xFFF3;

const char* PortTypeText(uint32_t type) {
  switch (type) {
    case HBA_PORTTYPE_OTHER: return "Other";
    case HBA_PORTTYPE_NOTPRESENT: return "Not Present";
    case HBA_PORTTYPE_NPORT: return "N_Port (Fabric)";
    case HBA_PORTTYPE_NLPORT: return "NL_Port (Public Loop)";
    case HBA_PORTTYPE_FLPORT: return "FL_Port";
    case HBA_PORTTYPE_FPORT: return "FPort (Fabric Port)";
    case kPortTypeEPort: return "E_Port (Fabric Expansion port)";
    case kPortTypeGPort: return "G_Port (Generic Fabric Port)";
    case HBA_PORTTYPE_LPORT: return "L_Port (Private Loop)";
    case HBA_PORTTYPE_PTP: return "Point to Point";
    case kVirtualWwpn: return "Virtual WWPN";
    case kVirtualWwnn: return "Virtual WWNN";
    case kTargetWwpnOnVirtual: return "Target WWPN on virtual port";
    case kTargetWwnnOnVirtual: return "Target WWNN on virtual port";
    default: return "Unknown";
  }
}

HBA_NAME ToName(const HBA_WWN& w) {
  HBA_NAME name;
  static_assert(sizeof name.wwn == sizeof w.wwn);
  std::copy(std::begin(w.wwn), std::end(w.wwn), name.wwn);
  return name;
}

HBA_NAME NameOf(const uint8_t (&bytes)[8]) {
  HBA_NAME name;
  std::memcpy(name.wwn, bytes, sizeof name.wwn);
  return name;
}

/* The names of the board's virtual ports. They are other ports than the
 * board's own, so they count whichever board is changed (board -1, as a
 * fabric name). A board whose list cannot be read adds nothing. */
void AddVirtualPorts(int32_t board, std::vector<CCvnWWNDisco>* seen) {
  const size_t bytes = sizeof(VRK_VPORT_LIST) + sizeof(VRK_VPORT_ENTRY) * (VRK_MAX_VPORTS - 1);
  std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[bytes]());
  if (!storage) return;
  auto* list = reinterpret_cast<VRK_VPORT_LIST*>(storage.get());
  list->count = VRK_MAX_VPORTS;
  if (VRK_VPGetList(board, list) != VRK_SUCCESS) return;
  const uint32_t n = std::min<uint32_t>(list->count, VRK_MAX_VPORTS);
  for (uint32_t i = 0; i < n; ++i) {
    seen->emplace_back(NameOf(list->entry[i].name1), kVirtualWwpn, 1, -1);
    seen->emplace_back(NameOf(list->entry[i].name2), kVirtualWwnn, 0, -1);
  }
}

}  // namespace

std::string CCvnWWNDisco::getPortTypeString() const { return std::string("\"") + PortTypeText(m_PortType) + "\""; }

void* CCvnWWNMgmt::DiscoveryThreadProc(void* manager) {
  auto* self = static_cast<CCvnWWNMgmt*>(manager);
  self->WaitUntilBothWorkersExist();
  port::SetThreadStopFlag(&self->m_bTerminate);
  self->DiscoveryProc();
  port::SetThreadStopFlag(nullptr);
  return nullptr;
}

void CCvnWWNMgmt::DiscoveryProc() {
  while (!ThreadsTerminated()) {
    if (!WaitForWork(discoverySignal_)) return;
    ExecuteQueuedChanges();
    bool requested = false;
    {
      Guard held(state_);
      requested = m_bDoingDiscovery != 0;
    }
    if (!requested) continue;
    /* A pass a stop cut short stays requested: the resumed worker runs it
     * again. */
    if (!RunDiscoveryPass()) return;
    Guard held(state_);
    m_bDoingDiscovery = 0;
    m_bDiscoveryDone = 1;
  }
}

/* One pass over the local boards; the list is built aside and replaces the
 * last pass's under state_, so a caller never sees it half made. */
bool CCvnWWNMgmt::RunDiscoveryPass() {
  Log("[WWNMgmtChange(DiscoveryProc)] m_bDoingDiscovery == CVN_TRUE ");
  uint32_t boards = 0;
  {
    Guard held(state_);
    m_DiscoveredPorts.clear();
    boards = m_nBoardCount;
  }
  std::vector<CCvnWWNDisco> seen;
  for (uint32_t i = 0; i < boards && !ThreadsTerminated(); ++i) {
    HBA_PORTATTRIBUTES local{};
    const int32_t index = CvnBrdNumToHbaApiBrdNum(static_cast<int32_t>(i));
    HBA_HANDLE handle = 0;
    if (index < 0 || OpenLocalAdapter(static_cast<uint32_t>(index), &handle) != RM_STATUS_OK) continue;
    if (acquireHbaSemaphoreByBoardNumber(i) != RM_STATUS_OK) {
      CloseLocalAdapter(handle);
      continue;
    }
    if (HBA_GetAdapterPortAttributes(handle, 0, &local) == HBA_STATUS_ERROR_STALE_DATA) {
      Log("[WWNMgmtChange(DiscoveryProc)] HBA_GetAdapterPortAttributes STALE ");
      HBA_RefreshInformation(handle);
      HBA_GetAdapterPortAttributes(handle, 0, &local);
    }
    const int32_t board = static_cast<int32_t>(i);
    if (local.NumberofDiscoveredPorts == 0) {
      Log("[WWNMgmtChange(DiscoveryProc)] NumberofDiscoveredPorts = 0 ");
      seen.emplace_back(ToName(local.PortWWN), local.PortType, 1, board);
      seen.emplace_back(ToName(local.NodeWWN), local.PortType, 0, board);
    } else {
      Log("[WWNMgmtChange(DiscoveryProc)] cPortAttributes.NumberofDiscoveredPorts = " +
          std::to_string(local.NumberofDiscoveredPorts));
    }
    for (HBA_UINT32 j = 0; j < local.NumberofDiscoveredPorts && !ThreadsTerminated(); ++j) {
      HBA_PORTATTRIBUTES remote{};
      HBA_STATUS status = HBA_GetDiscoveredPortAttributes(handle, 0, j, &remote);
      if (status != HBA_STATUS_OK) {
        Log("[WWNMgmtChange(DiscoveryProc)] HBA_GetDiscoveredPortAttributes != HBA_STATUS_OK");
        if (status != HBA_STATUS_ERROR_STALE_DATA) continue;
        HBA_RefreshInformation(handle);
        remote = HBA_PORTATTRIBUTES{};
        if (HBA_GetDiscoveredPortAttributes(handle, 0, j, &remote) != HBA_STATUS_OK) continue;
      }
      seen.emplace_back(ToName(remote.PortWWN), remote.PortType, 1, board);
      seen.emplace_back(ToName(remote.NodeWWN), remote.PortType, 0, board);
      if (!wwn::IsZeroName(ToName(remote.FabricName))) seen.emplace_back(ToName(remote.FabricName), remote.PortType, 0, -1);
    }
    AddVirtualPorts(board, &seen);
    CloseLocalAdapter(handle);
    releaseHbaSemaphoreByBoardNumber(i);
  }
  Guard held(state_);
  if (ThreadsTerminated()) return false;
  m_DiscoveredPorts = std::move(seen);
  return true;
}
