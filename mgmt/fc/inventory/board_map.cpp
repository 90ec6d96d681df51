/* The board map: build, lookups, target mode and the printed table. */
#include "fc/inventory/board_map.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/feature_query.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"

uint32_t boardMapInitialized = 0;

namespace {

/* Converged attribute id of a function's PCI device id. */
constexpr uint32_t kAttrPciDeviceId = 527;

/* Every map ever published, the empty one first. Never destroyed: a
 * thread may read a map while the process exits. */
std::deque<BoardMap>& PublishedMaps() {
  static auto* const maps = new std::deque<BoardMap>(1);
  return *maps;
}

std::atomic<BoardMap*> gCurrentMap{nullptr};
std::atomic<uint32_t> gGeneration{0};
std::mutex gPublishLock;  // serialises publications and the first load of gCurrentMap

BoardMap* LoadCurrent() {
  if (BoardMap* map = gCurrentMap.load(std::memory_order_acquire)) return map;
  std::lock_guard hold(gPublishLock);
  if (gCurrentMap.load(std::memory_order_relaxed) == nullptr)
    gCurrentMap.store(&PublishedMaps().front(), std::memory_order_release);
  return gCurrentMap.load(std::memory_order_relaxed);
}

bool InMap(const BoardMap& map, int64_t board) {
  return board >= 0 && board < static_cast<int64_t>(std::min(map.count, kBoardMapSize));
}

uint32_t MapCount(const BoardMap& map) { return std::min(map.count, kBoardMapSize); }

/* The map entry holding `name`, or -1. */
int32_t FindEntry(const BoardMap& map, const HBA_NAME& name) {
  for (uint32_t i = 0; i < MapCount(map); ++i)
    if (std::memcmp(map.entries[i].wwpn, name.wwn, sizeof name.wwn) == 0) return static_cast<int32_t>(i);
  return -1;
}

/* Finds the HBA API adapter among the first `adapters` whose port 0 has the
 * entry's port name, and takes its index and serial number. A port asked
 * again after stale data is compared whatever its second answer said. */
void MatchHbaApiAdapter(BoardMapEntry& entry, uint32_t adapters) {
  for (uint32_t j = 0; j < adapters; ++j) {
    HBA_PORTATTRIBUTES port = {};
    HBA_ADAPTERATTRIBUTES adapter = {};
    if (ReadAdapterAttributes(j, AdapterOpening::kDirect, StaleRetry::kAsItIs, &port, &adapter) != HBA_STATUS_OK) continue;
    if (std::memcmp(port.PortWWN.wwn, entry.wwpn, sizeof entry.wwpn) == 0) {
      entry.hbaapi_boardNumber = static_cast<int32_t>(j);
      std::memcpy(entry.serial_number, adapter.SerialNumber, sizeof entry.serial_number);
      return;
    }
  }
}

void BuildEntry(BoardMapEntry& entry, uint32_t board, uint32_t adapters) {
  entry.adapter_family = GetAdapterFamily(board);
  entry.target_mode = 0;
  VRK_DRV_INFO info = {};
  info.version = 2;
  VRK_GetDrvInfo(static_cast<int>(board), &info);
  std::memcpy(entry.wwpn, info.portWwn, sizeof entry.wwpn);
  entry.hbaapi_boardNumber = -1;
  MatchHbaApiAdapter(entry, adapters);
}

/* Maps are compared byte for byte: entries are zeroed before they are
 * filled, and BoardMapEntry has no padding. */
static_assert(sizeof(BoardMapEntry) == sizeof(int32_t) + 8 + 2 * sizeof(uint32_t) + 64);
bool SameMap(const BoardMap& a, const BoardMap& b) {
  return a.count == b.count && std::memcmp(a.entries, b.entries, sizeof(BoardMapEntry) * MapCount(a)) == 0;
}

}  // namespace

const BoardMap& CurrentBoardMap() { return *LoadCurrent(); }

uint32_t BoardMapGeneration() { return gGeneration.load(std::memory_order_acquire); }

BoardMap& BoardMapForSetUp() { return *LoadCurrent(); }

int CvnInitBoardMap(uint32_t boardCount) {
  BoardMap fresh{};
  fresh.count = std::min(boardCount, kBoardMapSize);
  const int adapters = GetNumberOfHbaAdapters();
  for (uint32_t i = 0; i < fresh.count; ++i)
    BuildEntry(fresh.entries[i], i, static_cast<uint32_t>(std::max(adapters, 0)));
  const bool firstWithBoards = CurrentBoardMap().count == 0;
  {
    std::lock_guard hold(gPublishLock);
    if (!SameMap(*gCurrentMap.load(std::memory_order_relaxed), fresh)) {
      BoardMap& published = PublishedMaps().emplace_back(fresh);
      gCurrentMap.store(&published, std::memory_order_release);
      gGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
  }
  if (!firstWithBoards) return RM_STATUS_OK;
  if (boardMapInitialized == 0) boardMapInitialized = 1;
  return TheConvergedModel().build(0);
}

int CvnGetCorvaneBoardCount() { return static_cast<int>(CurrentBoardMap().count); }

int32_t CvnGetBoardNumber(const HBA_NAME* name) {
  if (name == nullptr) return -1;
  if (const int32_t board = FindEntry(CurrentBoardMap(), *name); board >= 0) return board;
  uint32_t answer = 0;
  if (AskHbaFeature(*name, FEATURE_TAG_IS_MW, &answer) != 0 || answer != 1) return -1;
  uint32_t board = 0;
  if (TheConvergedModel().board_number(*name, &board) != 0) return -1;
  return static_cast<int32_t>(board);
}

uint32_t CvnGetWwpn(uint32_t board, HBA_NAME* name) {
  if (board >= kFirstConvergedBoard) return TheConvergedModel().port_name(board, name);
  const BoardMap& map = CurrentBoardMap();
  if (!InMap(map, board) || name == nullptr) return RM_STATUS_ERROR;
  std::memcpy(name->wwn, map.entries[board].wwpn, sizeof name->wwn);
  return RM_STATUS_OK;
}

int32_t CvnGetHbaApiBoardNumber(const HBA_NAME* name) {
  const BoardMap& map = CurrentBoardMap();
  const int32_t board = name == nullptr ? -1 : FindEntry(map, *name);
  return board >= 0 ? map.entries[board].hbaapi_boardNumber : -1;
}

int32_t CvnBrdNumToHbaApiBrdNum(int32_t board) {
  const BoardMap& map = CurrentBoardMap();
  return InMap(map, board) ? map.entries[board].hbaapi_boardNumber : -1;
}

int32_t CvnHbaApiBrdNumToBrdNum(uint32_t hbaApiBoard) {
  const BoardMap& map = CurrentBoardMap();
  for (uint32_t i = 0; i < MapCount(map); ++i)
    if (map.entries[i].hbaapi_boardNumber == static_cast<int32_t>(hbaApiBoard)) return static_cast<int32_t>(i);
  return -1;
}

uint32_t AdapterFamily(uint32_t board) {
  if (board < kFirstConvergedBoard) {
    const BoardMap& map = CurrentBoardMap();
    return InMap(map, board) ? map.entries[board].adapter_family : 0;
  }
  HBA_NAME name = {};
  uint32_t family = 0;
  const ConvergedModel& model = TheConvergedModel();
  if (model.port_name(board, &name) != 0 || model.attribute_int32(name, kAttrPciDeviceId, &family) != 0) return 0;
  return family;
}

uint32_t GetSerialNumUsingBoardNum(int32_t board, char serial[64]) {
  const BoardMap& map = CurrentBoardMap();
  if (!InMap(map, board) || serial == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memcpy(serial, map.entries[board].serial_number, sizeof map.entries[board].serial_number);
  return RM_STATUS_OK;
}

uint32_t GetLocalCorvanePortCount() {
  uint32_t converged = 0;
  TheConvergedModel().board_count(&converged);
  return CurrentBoardMap().count + converged;
}

uint32_t GetAllLocalHBAInstances(uint32_t* count, uint32_t* boards) {
  if (count == nullptr || boards == nullptr) return RM_STATUS_ERROR;
  const uint32_t total = GetLocalCorvanePortCount();
  if (*count < total) {
    *count = total;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  uint32_t found = 0;
  for (uint32_t b = 0; b <= kLastBoardNumber && found < total; ++b) {
    HBA_NAME name;
    if (CvnGetWwpn(b, &name) == 0) boards[found++] = b;
  }
  *count = total;
  return RM_STATUS_OK;
}

uint32_t ListLocalBoards(std::vector<uint32_t>& boards, uint32_t noMemory) {
  uint32_t count = 1;
  boards.assign(1, 0);
  uint32_t status = GetAllLocalHBAInstances(&count, boards.data());
  if (status == RM_STATUS_ERROR_MORE_DATA) {
    try {
      boards.resize(count);
    } catch (const std::bad_alloc&) {
      boards.clear();
      return noMemory;
    }
    status = GetAllLocalHBAInstances(&count, boards.data());
  }
  boards.resize(status == RM_STATUS_OK ? count : 0);
  return status;
}

int SynchWithVori(uint32_t operation, uint32_t* count) {
  if (operation == 0) return TheConvergedModel().build(1);
  if (operation == 1 && count != nullptr) TheConvergedModel().board_count(count);
  return RM_STATUS_OK;
}

void PrintCvnBoardTable() {
  if (boardMapInitialized == 0) {
    std::printf("The board map is empty.\n");
    return;
  }
  const BoardMap& map = CurrentBoardMap();
  std::printf("_gBoardNumberMap[%d]:\n", static_cast<int>(map.count));
  for (uint32_t i = 0; i < MapCount(map); ++i) {
    const BoardMapEntry& e = map.entries[i];
    const int n = static_cast<int>(i);
    std::printf("\t_gBoardNumberMap[%d]:\n", n);
    std::printf("\t\tCorvane board # = %d\n", n);
    std::printf("\t\t_gBoardNumberMap[%d].hbaapi_boardNumber = %d\n", n, e.hbaapi_boardNumber);
    std::printf("\t\t_gBoardNumberMap[%d].wwpn = %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\n", n, e.wwpn[0],
                e.wwpn[1], e.wwpn[2], e.wwpn[3], e.wwpn[4], e.wwpn[5], e.wwpn[6], e.wwpn[7]);
    std::printf("\t\t_gBoardNumberMap[%d].adapter_family = %d\n", n, static_cast<int>(e.adapter_family));
    std::printf("\t\t_gBoardNumberMap[%d].target_mode = %d\n", n, static_cast<int>(e.target_mode));
  }
}

uint32_t IsTargetModeUsingBoardNum(...) { return 0; }
uint32_t IsTargetModeUsingHbaApiBoardNum(uint32_t) { return 0; }
uint32_t IsTargetModeUsingWWN(const HBA_NAME*) { return 0; }
uint32_t UpdateTargetModeInBoardMap() { return RM_STATUS_OK; }
