/* Board enumeration and the per-board tables. */
#include <cstring>

#include "driver_command.h"
#include "registration.h"
#include "vrk/log.h"
#include "vrk/setup.h"
#include "wire_bytes.h"

uint32_t vrk_brdno[VRK_MAX_BOARDS];
int32_t vrk_state[VRK_MAX_BOARDS];
uint32_t dfbrfc_brdCnt;
HBA_PORTSTATISTICS vrk_rststatistics[VRK_MAX_BOARDS];
int32_t vrk_refresh_timer[VRK_MAX_BOARDS];

namespace vrk {
namespace {

constexpr std::uint32_t kInstances = 32;
/* The 81-byte board description of BRFC_MGMT_INITBRDS. */
constexpr std::size_t kDescriptionSize = 81;
constexpr std::size_t kPciIdsAt = 0, kPciBusAt = 4, kPciSlotAt = 8, kInstanceAt = 12;
constexpr std::size_t kFlagsAt = 16, kStatusAt = 20, kPass16At = 24, kPass32At = 40, kPass8At = 72;
constexpr std::size_t kFunctionAt = 80;

/* Device ids of functions the driver lists but that get no board index. */
constexpr std::uint16_t kSkippedDevices[] = {0x0714, 0x0724, 0x072C};

using Description = std::uint8_t[kDescriptionSize];

bool Skipped(const Description& d) {
  const auto device = static_cast<std::uint16_t>(LoadLE<std::uint32_t>(d, kPciIdsAt) >> 16);
  for (std::uint16_t s : kSkippedDevices)
    if (device == s) return true;
  return false;
}

/* Clears the instance's baselines and asks the driver to describe it. */
bool Describe(std::uint32_t instance, const char* function, Description& d) {
  std::memset(&vrk_rststatistics[instance], 0, sizeof vrk_rststatistics[instance]);
  vrk_refresh_timer[instance] = 0;
  DriverCommand cmd(BRFC_MGMT_INITBRDS, function);
  cmd.ForInstance(instance).WithoutErrorLine();
  return cmd.Send(d);
}

/* Asks all 32 instances; each one described and not skipped takes the next
 * board index and is handed to fill(index, instance, description). */
template <class Fill>
int Enumerate(const char* function, Fill fill) {
  std::uint32_t count = 0;
  for (std::uint32_t n = 0; n < kInstances; ++n) {
    Description d = {};
    if (!Describe(n, function, d) || Skipped(d)) continue;
    vrk_brdno[count] = n;
    fill(count, n, d);
    vrk_state[count] = LoadLE<std::int32_t>(d, kStatusAt) < 0 ? 2 : 1;
    ++count;
  }
  dfbrfc_brdCnt = count;
  return static_cast<int>(count);
}

void FillAdapterInfo(VRK_ADAPTER_INFO& r, const Description& d) {
  r.pciIds = LoadLE<std::uint32_t>(d, kPciIdsAt);
  r.pciBus = LoadLE<std::uint32_t>(d, kPciBusAt);
  r.pciSlot = LoadLE<std::uint32_t>(d, kPciSlotAt);
  r.brfcInstance = static_cast<std::uint8_t>(LoadLE<std::uint16_t>(d, kInstanceAt));
  r.boardFlags = LoadLE<std::uint32_t>(d, kFlagsAt);
  r.boardStatus = LoadLE<std::int32_t>(d, kStatusAt);
  std::memcpy(r.passThrough, d + kPass16At, sizeof r.passThrough);
}

void FillBoardInfo(VRK_BOARD_INFO& r, const Description& d) {
  r.pciIds = LoadLE<std::uint32_t>(d, kPciIdsAt);
  r.pciBus = LoadLE<std::uint32_t>(d, kPciBusAt);
  r.pciSlot = LoadLE<std::uint32_t>(d, kPciSlotAt);
  r.pciFunction = d[kFunctionAt];
  r.recordTag = 10;
  r.brfcInstance = LoadLE<std::uint16_t>(d, kInstanceAt);
  r.boardFlags = LoadLE<std::uint32_t>(d, kFlagsAt);
  r.boardStatus = LoadLE<std::int32_t>(d, kStatusAt);
  std::memcpy(r.passThrough16, d + kPass16At, sizeof r.passThrough16);
  std::memcpy(r.passThrough32, d + kPass32At, sizeof r.passThrough32);
  std::memcpy(r.passThrough8, d + kPass8At, sizeof r.passThrough8);
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int InitDiagEnv(VRK_ADAPTER_INFO* records) {
  if (records == nullptr) return 0;
  OpenLogger();
  if (vrk_mgmt_init() != 0) return 0;
  return Enumerate("InitDiagEnv", [records](std::uint32_t b, std::uint32_t, const Description& d) {
    FillAdapterInfo(records[b], d);
  });
}

extern "C" int VRK_InitDiagEnv(VRK_BOARD_INFO* records, uint32_t max) {
  if (records == nullptr && max != 0) return 0;
  OpenLogger();
  if (vrk_mgmt_init() != 0) return 0;
  for (std::uint32_t& n : vrk_brdno) n = 0xFFFFFFFF;
  return Enumerate("VRK_InitDiagEnv", [records, max](std::uint32_t b, std::uint32_t n, const Description& d) {
    if (n < max) FillBoardInfo(records[b], d);
  });
}

extern "C" uint32_t getDrvBrdNum(int board) {
  return ValidBoard(board) ? vrk_brdno[board] : 0xFFFFFFFF;
}
