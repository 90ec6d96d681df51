/* Board enumeration and the per-board tables. */
#include <cstring>

#include "driver_command.h"
#include "registration.h"
#include "setup_layout.h"
#include "vrk/log.h"
#include "vrk/setup.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

uint32_t vrk_brdno[VRK_MAX_BOARDS];
int32_t vrk_state[VRK_MAX_BOARDS];
uint32_t dfbrfc_brdCnt;
HBA_PORTSTATISTICS vrk_rststatistics[VRK_MAX_BOARDS];
int32_t vrk_refresh_timer[VRK_MAX_BOARDS];

namespace vrk {
namespace {

using namespace board_description;

constexpr std::uint32_t kInstances = 32;

/* Device ids of functions the driver lists but that get no board index. */
constexpr std::uint16_t kSkippedDevices[] = {0x0714, 0x0724, 0x072C};

/* The recordTag of VRK_BOARD_INFO. */
constexpr std::uint8_t kBoardInfoTag = 10;

using Description = std::uint8_t[kBytes];

bool Skipped(const Description& d) {
  const auto device = static_cast<std::uint16_t>(Load(d, kPciIds) >> kDeviceIdShift);
  for (std::uint16_t s : kSkippedDevices)
    if (device == s) return true;
  return false;
}

/* Writes `value` into a caller's or the library's record only where it
 * differs, so that a start that finds the same boards writes nothing under
 * the threads reading them. */
template <class Record>
void Update(Record& record, const Record& value) {
  if (std::memcmp(&record, &value, sizeof record) != 0) record = value;
}

/* Clears the instance's baselines and asks the driver to describe it. */
bool Describe(std::uint32_t instance, const char* function, Description& d) {
  Update(vrk_rststatistics[instance], HBA_PORTSTATISTICS{});
  WriteBoardWord(vrk_refresh_timer[instance], std::int32_t{0});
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
    WriteBoardWord(vrk_brdno[count], n);
    fill(count, n, d);
    /* A board out of its normal state counts as offline. */
    WriteBoardWord(vrk_state[count], Load(d, kStatus) < 0 ? int32_t{VRK_STATE_OFFLINE} : int32_t{VRK_STATE_NORMAL});
    ++count;
  }
  WriteBoardWord(dfbrfc_brdCnt, count);
  return static_cast<int>(count);
}

void FillAdapterInfo(VRK_ADAPTER_INFO& r, const Description& d) {
  r.pciIds = Load(d, kPciIds);
  r.pciBus = Load(d, kPciBus);
  r.pciSlot = Load(d, kPciSlot);
  r.brfcInstance = static_cast<std::uint8_t>(Load(d, kInstance));
  r.boardFlags = Load(d, kFlags);
  r.boardStatus = Load(d, kStatus);
  /* The 16- and 32-byte pass-through fields, as twelve words. */
  static_assert(kPassThrough16.end() == kPassThrough32.at &&
                sizeof r.passThrough == kPassThrough16.size + kPassThrough32.size);
  std::memcpy(r.passThrough, At(d, kPassThrough16), sizeof r.passThrough);
}

void FillBoardInfo(VRK_BOARD_INFO& r, const Description& d) {
  r.pciIds = Load(d, kPciIds);
  r.pciBus = Load(d, kPciBus);
  r.pciSlot = Load(d, kPciSlot);
  r.pciFunction = Load(d, kFunction);
  r.recordTag = kBoardInfoTag;
  r.brfcInstance = Load(d, kInstance);
  r.boardFlags = Load(d, kFlags);
  r.boardStatus = Load(d, kStatus);
  LoadBytes(r.passThrough16, d, kPassThrough16);
  LoadBytes(r.passThrough32, d, kPassThrough32);
  LoadBytes(r.passThrough8, d, kPassThrough8);
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int InitDiagEnv(VRK_ADAPTER_INFO* records) {
  if (records == nullptr) return VRK_NO_ENTRIES;
  OpenLogger();
  if (vrk_mgmt_init() != VRK_SUCCESS) return VRK_NO_ENTRIES;
  return Enumerate("InitDiagEnv", [records](std::uint32_t b, std::uint32_t, const Description& d) {
    VRK_ADAPTER_INFO record = records[b];
    FillAdapterInfo(record, d);
    Update(records[b], record);
  });
}

extern "C" int VRK_InitDiagEnv(VRK_BOARD_INFO* records, uint32_t max) {
  if (records == nullptr && max != 0) return VRK_NO_ENTRIES;
  OpenLogger();
  if (vrk_mgmt_init() != VRK_SUCCESS) return VRK_NO_ENTRIES;
  for (std::uint32_t& n : vrk_brdno) WriteBoardWord(n, std::uint32_t{VRK_NO_INSTANCE});
  return Enumerate("VRK_InitDiagEnv", [records, max](std::uint32_t b, std::uint32_t n, const Description& d) {
    if (n >= max) return;
    VRK_BOARD_INFO record = records[b];
    FillBoardInfo(record, d);
    Update(records[b], record);
  });
}

extern "C" uint32_t getDrvBrdNum(int board) {
  return ValidBoard(board) ? ReadBoardWord(vrk_brdno[board]) : VRK_NO_INSTANCE;
}
