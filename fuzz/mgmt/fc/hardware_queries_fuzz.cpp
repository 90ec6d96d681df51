/* Mailbox replies read by libmavrik's Fibre Channel hardware queries and
 * SLI_CONFIG queries (mgmt/fc/inventory/hardware_queries.cpp, sli_config.cpp): the
 * simulated driver answers the mailbox and driver-information commands
 * from the input (fuzz/support/driver_answers.h), and one query runs with
 * every out buffer exactly as large as its callers give: the FRU VPD's
 * piece loop, the temperature and topology reads, the VPD read (config
 * region 14 or the SLI-4 region dump) with the walk over its readable
 * form, the port number, port names and OEM indicator, and the mapping of
 * an SLI_CONFIG outcome. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc/adapter/adapter_vpd.h"
#include "fc/inventory/board_map.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/mailbox/sli_config.h"
#include "fuzz_support.h"
#include "vpd_walk.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

/* Past the 13 pieces of 116 bytes the FRU VPD reads at most. */
constexpr std::uint32_t kMaxFruCapacity = 1600;
constexpr std::size_t kTopologyBytes = 24;
constexpr std::size_t kPortNames = 4;

/* The port name `board` is mapped under. */
HBA_NAME MappedName(int board) {
  HBA_NAME name{};
  name.wwn[0] = 0x10;
  name.wwn[7] = static_cast<std::uint8_t>(board + 1);
  return name;
}

/* The board map of a query that reads the board's family (the temperature
 * sensor) or finds it by port name: `board`, when it is a mapped one, of
 * the family the input gives, under MappedName; nothing else mapped. */
void MapBoard(FuzzedDataProvider& in, int board) {
  std::memset(_gBoardNumberMap, 0, sizeof _gBoardNumberMap);
  _gBoardMapCount = 0;
  if (board < 0 || static_cast<std::uint32_t>(board) >= kBoardMapSize) return;
  _gBoardNumberMap[board].adapter_family = in.ConsumeIntegral<std::uint16_t>();
  const HBA_NAME name = MappedName(board);
  std::memcpy(_gBoardNumberMap[board].wwpn, name.wwn, sizeof name.wwn);
  _gBoardMapCount = static_cast<std::uint32_t>(board) + 1;
}

/* GetVPD of the mapped board, its device id (which picks the read) from
 * the input, into a buffer of the length the input gives. */
void ReadVpd(FuzzedDataProvider& in, int board) {
  MapBoard(in, board);
  const bool recorded = board >= 0 && board < static_cast<int>(std::size(brdInfoFeatureMgmt));
  if (recorded) brdInfoFeatureMgmt[board].pciIds = in.ConsumeIntegral<std::uint32_t>();
  std::uint32_t length = in.ConsumeIntegralInRange<std::uint32_t>(0, kVpdMaxBytes + 8);
  Bytes out(std::max<std::size_t>(length, 1));
  const std::uint32_t capacity = length;
  const bool read = GetVPD(MappedName(board), out.data(), &length) == 0;
  fuzz_support::CheckWithin(read, length, capacity, "GetVPD");
  if (read) vpd_walk::WalkEntries(Bytes(out.begin(), out.begin() + length));
  if (recorded) brdInfoFeatureMgmt[board] = VRK_BOARD_INFO{};
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const std::uint32_t capacity = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxFruCapacity);
      Bytes out(std::max<std::size_t>(capacity, 1));
      GetFRUVPD(static_cast<std::uint32_t>(b), out.data(), &capacity);
    },
    [](FuzzedDataProvider& in, int b) {
      MapBoard(in, b);
      std::uint32_t temperature = 0;
      GetBoardTemp(static_cast<std::uint32_t>(b), &temperature);
    },
    [](FuzzedDataProvider&, int b) {
      Bytes out(kTopologyBytes);
      ReadTopology(static_cast<std::uint32_t>(b), out.data());
    },
    [](FuzzedDataProvider&, int b) { IsIssueMboxV2ExtSupported(static_cast<std::uint32_t>(b)); },
    [](FuzzedDataProvider&, int b) { SLI_CFG_GetPortNumber(static_cast<std::uint32_t>(b)); },
    [](FuzzedDataProvider&, int b) {
      std::vector<char> names(kPortNames);
      SLI_CFG_GetPortName(static_cast<std::uint32_t>(b), names.data());
    },
    [](FuzzedDataProvider&, int b) { SLI_CFG_GetOEMIndicator(static_cast<std::uint32_t>(b)); },
    ReadVpd,
    [](FuzzedDataProvider& in, int) {
      const auto transport = in.ConsumeIntegral<std::uint32_t>();
      const auto mailbox = in.ConsumeIntegral<std::uint32_t>();
      const auto response = in.ConsumeIntegral<std::uint32_t>();
      SC_ProcessSliConfigResponseStatus(transport, mailbox, response, in.ConsumeIntegral<std::int32_t>());
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO,
                                    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
