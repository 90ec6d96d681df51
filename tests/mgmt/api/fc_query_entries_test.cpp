/* The Fibre Channel query entry points against the simulated boards. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "mavrik/fc_queries.h"
#include "query_fixture.h"
#include "scsi_target.h"

namespace {

using api_test::QueryLibrary;
using FcQueries = QueryLibrary;

/* A builder that appends one u32 record and then answers `Status`. */
template <uint32_t Status>
uint32_t OneRecordBuilder(const HBA_NAME*, uint8_t* at, uint32_t* count, uint16_t* used, uint16_t room) {
  *count = 0;
  *used = 4;
  if (appendInt32Attribute(count, at, 513, 7, used, room) == nullptr) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return Status;
}

uint32_t g_seenRoom = 0;
uint32_t RoomRecorder(const HBA_NAME* n, uint8_t* at, uint32_t* c, uint16_t* u, uint16_t room) {
  g_seenRoom = room;
  return OneRecordBuilder<RM_STATUS_OK>(n, at, c, u, room);
}

uint32_t ExhaustedStatistics(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t, uint32_t) {
  return static_cast<uint32_t>(-65); /* its low byte is 191 */
}
uint32_t ExhaustedServer(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t) {
  return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}

TEST_F(FcQueries, AttributeFrameTakesTheLowHalfOfTheSizeWordAndStoresCountAndUsedOnSuccess) {
  Start(api_test::Adapters(1));
  ops_.hbaAttributes = RoomRecorder;
  UseOperations();
  std::vector<uint8_t> list(4 + 64, 0xAA);
  uint32_t size = 0x00010040;
  ASSERT_EQ(LRM_GetHBAAttributes(Port(), list.data(), &size), 0u);
  EXPECT_EQ(g_seenRoom, 64u);
  uint32_t count = 0;
  std::memcpy(&count, list.data(), 4);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(size, 12u); /* the builder's used length, upper half cleared */
}

/* How each attribute entry point reports a builder that ran out of room. */
TEST_F(FcQueries, EachAttributeEntryPointMapsAnExhaustedBuilderItsOwnWayAndStoresNothing) {
  Start(api_test::Adapters(1));
  ops_.hbaAttributes = OneRecordBuilder<RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE>;
  ops_.portAttributes = OneRecordBuilder<RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE>;
  ops_.portStatistics = ExhaustedStatistics;
  ops_.serverAttributes = ExhaustedServer;
  UseOperations();
  struct Case {
    const char* name;
    uint32_t (*call)(HBA_NAME, void*, uint32_t*);
    uint32_t expected;
  } cases[] = {
      {"adapter", LRM_GetHBAAttributes, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE},
      {"port", LRM_GetPortAttributes, RM_STATUS_ERROR},
      {"statistics", LRM_GetPortStatistics, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE},
      {"host", LRM_GetServerAttributes, RM_STATUS_ERROR},
  };
  for (const Case& c : cases) {
    uint8_t list[64];
    std::memset(list, 0xAA, sizeof list);
    uint32_t size = 8;
    EXPECT_EQ(c.call(Port(), list, &size), c.expected) << c.name;
    EXPECT_EQ(size, 8u) << c.name;
    EXPECT_EQ(list[0], 0xAA) << c.name;
  }
  uint8_t list[16];
  uint32_t size = 8;
  EXPECT_EQ(LRM_GetHBAAttributes(Port(), nullptr, &size), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(LRM_GetHBAAttributes(Port(), list, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
}

TEST_F(FcQueries, AllVersionsFillsEverySlotAndMarksTheKindsWithoutAVersion) {
  Start(api_test::Adapters(1));
  RM_ALL_VERSIONS v;
  std::memset(&v, 0x55, sizeof v);
  ASSERT_EQ(LRM_GetAllVersions(&v), 0u);
  EXPECT_STREQ(v.version[1], "11.2.156.0");
  EXPECT_STREQ(v.version[4], "Not Available"); /* the model is not started */
  EXPECT_STREQ(v.version[5], "Not Available");
  EXPECT_STREQ(v.version[6], "Not Available");
  EXPECT_EQ(LRM_GetAllVersions(nullptr), RM_STATUS_ERROR_NULL_BUFFER);
}

/* A list with room for `n` entries. */
std::vector<uint8_t> MappingBuffer(uint32_t n) {
  std::vector<uint8_t> b(8 + sizeof(FcpTargetMappingEntry) * (n == 0 ? 1 : n), 0xEE);
  std::memcpy(b.data(), &n, 4);
  return b;
}

/* The board's first remote port gets 3 LUNs, the second 2: 5 in all. */
void FiveLuns(uint32_t instance) {
  sim::fc::Board* b = sim::fc::TheDriver().FindBoard(instance);
  ASSERT_NE(b, nullptr);
  auto& luns = b->Area<sim::fc::ScsiTargets>().luns;
  luns[b->remote_ports[0].port_wwn] = std::vector<sim::fc::Lun>(3);
  luns[b->remote_ports[1].port_wwn] = std::vector<sim::fc::Lun>(2);
  for (uint16_t n = 0; n < 3; ++n) luns[b->remote_ports[0].port_wwn][n].number = n;
  for (uint16_t n = 0; n < 2; ++n) luns[b->remote_ports[1].port_wwn][n].number = static_cast<uint16_t>(10 + n);
}

TEST_F(FcQueries, TargetMappingAsksForMoreRoomThenConvertsEveryEntryIntoTheAlignedLayout) {
  Start(api_test::Adapters(1));
  FiveLuns(0);
  auto small = MappingBuffer(2);
  auto* list = reinterpret_cast<FcpTargetMappingList*>(small.data());
  EXPECT_EQ(LRM_GetFcpTargetMapping(Port(), list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->numberOfEntries, 5u);
  EXPECT_EQ(small[8], 0xEE) << "no entry converted";

  auto whole = MappingBuffer(5);
  list = reinterpret_cast<FcpTargetMappingList*>(whole.data());
  ASSERT_EQ(LRM_GetFcpTargetMapping(Port(), list), 0u);
  ASSERT_EQ(list->numberOfEntries, 5u);
  const auto& remote = boards_[0].remote_ports;
  const FcpTargetMappingEntry& last = list->entry[4];
  EXPECT_STREQ(last.osDeviceName, "vmhba0:C0:T1:L11");
  EXPECT_EQ(last.scsiTargetNumber, 1u);
  EXPECT_EQ(last.scsiOSLun, 11u);
  EXPECT_EQ(last.fcId, remote[1].fc_id);
  EXPECT_EQ(0, std::memcmp(last.nodeWWN, remote[1].node_wwn.data(), 8));
  EXPECT_EQ(0, std::memcmp(last.portWWN, remote[1].port_wwn.data(), 8));
  const auto fcp = sim::fc::FcpLun(11);
  EXPECT_EQ(0, std::memcmp(&last.fcpLun, fcp.data(), 8));
  EXPECT_EQ(last.reserved1, 0xEEEEEEEEu) << "reserved words are not written";
  EXPECT_EQ(last.reserved2, 0xEEEEEEEEu);
}

TEST_F(FcQueries, TargetMappingRefusesBadListsBeforeTheHbaApi) {
  Start(api_test::Adapters(1));
  EXPECT_EQ(LRM_GetFcpTargetMapping(Port(), nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  auto b = MappingBuffer(0);
  auto* list = reinterpret_cast<FcpTargetMappingList*>(b.data());
  list->numberOfEntries = RM_MAX_LIST_ENTRIES + 1;
  EXPECT_EQ(LRM_GetFcpTargetMapping(Port(), list), RM_STATUS_ERROR_INVALID_ARGUMENT);
  list->numberOfEntries = 0xFFFFFFFFu; /* count times entry size would wrap */
  EXPECT_EQ(LRM_GetFcpTargetMapping(Port(), list), RM_STATUS_ERROR_INVALID_ARGUMENT);
  HBA_NAME unknown{};
  list->numberOfEntries = 1;
  EXPECT_EQ(LRM_GetFcpTargetMapping(unknown, list), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
}

TEST_F(FcQueries, ReportLunsIntoAFourByteBufferGivesOnlyTheBigEndianLength) {
  Start(api_test::Adapters(1));
  sim::fc::Board* b = sim::fc::TheDriver().FindBoard(0);
  std::vector<sim::fc::Lun> three(3);
  for (uint16_t n = 0; n < 3; ++n) three[n].number = n;
  b->Area<sim::fc::ScsiTargets>().luns[b->remote_ports[0].port_wwn] = three;
  HBA_NAME target;
  std::memcpy(target.wwn, b->remote_ports[0].port_wwn.data(), 8);
  uint8_t response[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  uint8_t sense[18];
  ASSERT_EQ(LRM_ScsiReportLUNs(Port(), target, response, 4, sense, sizeof sense), 0u);
  const uint8_t expected[8] = {0, 0, 0, 0x18, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(0, std::memcmp(response, expected, 8));

  uint8_t whole[32] = {};
  ASSERT_EQ(LRM_ScsiReportLUNs(Port(), target, whole, sizeof whole, sense, sizeof sense), 0u);
  EXPECT_EQ(whole[3], 0x18);
  EXPECT_EQ(whole[8 + 8 * 2 + 1], 2) << "the third LUN, peripheral addressing";
}

TEST_F(FcQueries, ReportLunsChecksItsBuffersAndTurnsACheckConditionIntoItsStatus) {
  Start(api_test::Adapters(1));
  HBA_NAME target;
  std::memcpy(target.wwn, boards_[0].remote_ports[0].port_wwn.data(), 8);
  uint8_t response[64];
  std::vector<uint8_t> sense(1000, 0);
  EXPECT_EQ(LRM_ScsiReportLUNs(Port(), target, nullptr, 64, sense.data(), 18), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(LRM_ScsiReportLUNs(Port(), target, response, 3, sense.data(), 18),
            RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  EXPECT_EQ(LRM_ScsiReportLUNs(Port(), target, response, 64, sense.data(), 17),
            RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  sim::hbaapi::FailNext(sim::hbaapi::Query::kReportLuns, HBA_STATUS_SCSI_CHECK_CONDITION);
  EXPECT_EQ(LRM_ScsiReportLUNs(Port(), target, response, 64, sense.data(), 1000),
            RM_STATUS_ERROR_SCSI_CHECK_CONDITION);
  EXPECT_EQ(sense[254], 0x70);
  EXPECT_EQ(sense[255], 0) << "at most 255 sense bytes";
}

TEST_F(FcQueries, ReportLunsOfAListLongerThanItsWorkingBufferFails) {
  Start(api_test::Adapters(1));
  sim::fc::Board* b = sim::fc::TheDriver().FindBoard(0);
  std::vector<sim::fc::Lun> many(2048); /* 2048 * 8 + 8 > 16384 */
  for (uint16_t n = 0; n < many.size(); ++n) many[n].number = n;
  b->Area<sim::fc::ScsiTargets>().luns[b->remote_ports[0].port_wwn] = many;
  HBA_NAME target;
  std::memcpy(target.wwn, b->remote_ports[0].port_wwn.data(), 8);
  std::vector<uint8_t> response(32768, 0xEE);
  uint8_t sense[18];
  EXPECT_EQ(LRM_ScsiReportLUNs(Port(), target, response.data(), 32768, sense, sizeof sense), RM_STATUS_ERROR);
  EXPECT_EQ(response[0], 0xEE);
}

}  // namespace
