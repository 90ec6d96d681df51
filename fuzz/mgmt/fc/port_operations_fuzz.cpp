/* Driver replies read by libmavrik's virtual-port and OAS operations
 * (mgmt/fc/vports/npiv_ports.cpp, oas_luns.cpp): the simulated driver answers the
 * virtual-port, node, OAS, driver-information, region and mailbox commands
 * from the input (fuzz/support/driver_answers.h); the board is mapped under
 * a port name, and each operation runs with caller records exactly as large
 * as the input says. A count reported with success must lie within the
 * caller's record. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc/inventory/board_map.h"
#include "fuzz_support.h"
#include "mavrik/npiv.h"
#include "mavrik/oas.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

/* Past the driver's 4096 virtual ports, 512 nodes and 256 OAS LUNs. */
constexpr std::uint32_t kMaxVports = 4200;
constexpr std::uint32_t kMaxTargets = 600;
constexpr std::uint32_t kMaxLuns = 300;

/* The port name `board` is mapped under; only that board is mapped. */
HBA_NAME MapBoard(int board) {
  HBA_NAME name{};
  name.wwn[0] = 0x10;
  name.wwn[7] = static_cast<std::uint8_t>(board + 1);
  std::memset(_gBoardNumberMap, 0, sizeof _gBoardNumberMap);
  _gBoardMapCount = 0;
  if (board < 0 || static_cast<std::uint32_t>(board) >= kBoardMapSize) return name;
  std::memcpy(_gBoardNumberMap[board].wwpn, name.wwn, sizeof name.wwn);
  _gBoardMapCount = static_cast<std::uint32_t>(board) + 1;
  return name;
}

std::uint32_t CountOf(const Bytes& record, std::size_t at) {
  std::uint32_t count;
  std::memcpy(&count, record.data() + at, sizeof count);
  return count;
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME port = MapBoard(b);
      const std::uint32_t room = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxVports);
      Bytes record = fuzz_support::Room(sizeof(VPortList), 4, sizeof(VPortListEntry), room);
      std::memcpy(record.data(), &room, sizeof room);
      const bool ok = VPList(port, reinterpret_cast<VPortList*>(record.data())) == 0;
      fuzz_support::CheckWithin(ok, CountOf(record, 0), room, "VPList");
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME port = MapBoard(b);
      const HBA_NAME vport = fuzz_support::InputName<HBA_NAME>(in);
      const std::uint32_t room = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxTargets);
      Bytes record = fuzz_support::Room(RM_VPORT_TARGETS_HEAD, RM_VPORT_TARGETS_HEAD, RM_VPORT_TARGET_BYTES, room);
      std::memcpy(record.data(), &room, sizeof room);
      const bool ok = VPListTargets(port, vport, record.data()) == 0;
      fuzz_support::CheckWithin(ok, CountOf(record, 0), room, "VPListTargets");
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME port = MapBoard(b);
      const HBA_NAME vport = fuzz_support::InputName<HBA_NAME>(in);
      VPortAttributes attributes{};
      attributes.version = in.ConsumeIntegral<std::uint8_t>();
      VPGetAttributes(port, vport, &attributes);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint8_t wwpn[8], wwnn[8];
      VPAutoGenGetNext(MapBoard(b), wwpn, wwnn);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint32_t checklist = 0, status = 0;
      VPReadyStatus(MapBoard(b), &checklist, &status);
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME port = MapBoard(b);
      const HBA_NAME target = fuzz_support::InputName<HBA_NAME>(in);
      const std::uint32_t room = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxLuns);
      if (in.ConsumeBool()) {
        Bytes record = fuzz_support::Room(sizeof(OasLunList), 4, sizeof(OasLunEntry), room);
        std::memcpy(record.data(), &room, sizeof room);
        const bool ok = CVN_GetOASLunList(port, port, target, 0, reinterpret_cast<OasLunList*>(record.data())) == 0;
        fuzz_support::CheckWithin(ok, CountOf(record, 0), room, "CVN_GetOASLunList");
      } else {
        Bytes record = fuzz_support::Room(sizeof(OasLunListV2), 8, sizeof(OasLunEntryV2), room);
        std::memcpy(record.data() + 4, &room, sizeof room);
        const bool ok = CVN_GetOASLunListV2(port, port, target, 0, reinterpret_cast<OasLunListV2*>(record.data())) == 0;
        fuzz_support::CheckWithin(ok, CountOf(record, 4), room, "CVN_GetOASLunListV2");
      }
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME port = MapBoard(b);
      const HBA_NAME target = fuzz_support::InputName<HBA_NAME>(in);
      const std::uint32_t lun = in.ConsumeBool() ? RM_OAS_ALL_LUNS : in.ConsumeIntegralInRange<std::uint32_t>(0, 300);
      const std::uint32_t state = in.ConsumeIntegralInRange<std::uint32_t>(0, 2);
      const std::uint32_t option = in.ConsumeIntegralInRange<std::uint32_t>(0, 3);
      if (in.ConsumeBool()) {
        CVN_SetOASLunState(port, port, target, lun, state, option);
      } else {
        OasLunInfo info{};
        info.lun = lun;
        info.state = state;
        info.priority = in.ConsumeIntegral<std::uint8_t>();
        CVN_SetOASLunInfo(port, port, target, option, &info);
      }
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_VPORT_GET_LIST,  cb::BRFC_MGMT_VPORT_GET_NODE_INFO,
                                    cb::BRFC_MGMT_VPORT_GET_ATTRIB, cb::BRFC_MGMT_NPIV_READY,
                                    cb::BRFC_MGMT_OAS_GET_LIST,     cb::BRFC_MGMT_OAS_SET_RULE,
                                    cb::BRFC_MGMT_OAS_VERSION,      cb::BRFC_MGMT_GET_BRFCVRK_INFO,
                                    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, cb::BRFC_MGMT_MBOX};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
