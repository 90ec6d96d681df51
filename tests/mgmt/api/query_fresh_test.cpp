/* Queries that depend on the boards of the library's first start in the
 * process (the board map is read once and kept): each starts on boards of
 * its own and runs alone in its process. */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fc/inventory/board_map.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/local_adapter_info.h"
#include "query_fixture.h"

namespace {

using Bindings = api_test::QueryLibrary;
using LocalAdapterInfo = api_test::QueryLibrary;

// Results are preset to 9 before several calls, so a 0 afterwards was written by the call, even
// where it returns an error.
TEST_F(Bindings, SmallQuestionsOfMultipathSoftware) {
  Start(api_test::Adapters(2));
  uint32_t major = 9, minor = 9;
  EXPECT_EQ(LRM_getVrkLibraryVersion(Port(), &major, &minor), RM_STATUS_ERROR);
  EXPECT_EQ(major + minor, 0u);
  uint32_t word = 9;
  EXPECT_EQ(LRM_IsHostFernholdEnabled(Port(), &word), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(word, 0u);
  // Instances count from 0 in board order, so the second port answers 1.
  EXPECT_EQ(LRM_fhlGetAdapterDriverDeviceInstance(Port(1), &word), 0u);
  EXPECT_EQ(word, 1u);
  HBA_NAME unknown{};
  word = 9;
  EXPECT_EQ(LRM_fhlGetAdapterDriverDeviceInstance(unknown, &word), RM_STATUS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(word, 0u);
  HBA_NAME wwn{};
  // The instance number selects the board here: a name that belongs to no board still gets board
  // 1's port name, while instance 7 fails.
  EXPECT_EQ(LRM_fhlGetAdapterWwn(unknown, 1, &wwn), 0u);
  EXPECT_EQ(0, std::memcmp(wwn.wwn, boards_[1].port_wwn.data(), 8));
  EXPECT_EQ(LRM_fhlGetAdapterWwn(unknown, 7, &wwn), RM_STATUS_ERROR);
  uint32_t type = 0;
  EXPECT_EQ(LRM_GetDriverType(Port(), &type), 0u);
  EXPECT_NE(type, 0u);
  // The same unknown name gives INVALID_HANDLE from the instance query above, so callers cannot
  // expect one code for it.
  EXPECT_EQ(LRM_GetDriverType(unknown, &type), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  BindingRange range;
  ASSERT_EQ(LRM_GetRangeValue(Port(), &range), 0u);
  const BindingRange expected = {{0, 0, 0, 254, 0, 0, 0}};
  EXPECT_EQ(0, std::memcmp(&range, &expected, sizeof range));
}

TEST_F(LocalAdapterInfo, AdapterRecordComesFromTheHbaApiForTheMakersPorts) {
  auto boards = api_test::Adapters(1);
  // Must be set before Start, because the board map keeps the names it reads at the first start.
  // With the simulated board's default name the call refuses the port as another maker's.
  boards[0].port_wwn = sim::fc::WwnFromU64(0x10000000C9123456ull);
  Start(boards);
  RM_LOCAL_HBA_DESC desc{};
  desc.isLocal = 1;
  RM_LOCAL_HBA_INFO info;
  ASSERT_EQ(RM_GetLocalAdapterInfo(&desc, &info), 0u);
  EXPECT_EQ(0, std::memcmp(info.portWWN, boards[0].port_wwn.data(), 8));
  EXPECT_EQ(0, std::memcmp(info.nodeWWN, boards[0].node_wwn.data(), 8));
  EXPECT_EQ(info.hbaType, 0x80000000u | AdapterFamily(0));
  EXPECT_STREQ(info.manufacturer, "Simulated");
  char host[64] = {};
  gethostname(host, sizeof host);
  // The record holds at most 31 characters of the host name, so the system's answer is cut the
  // same way before comparing.
  EXPECT_EQ(std::string(info.hostName), std::string(host).substr(0, 31));
  // One board was started, so this 2 is not a count of the started boards.
  EXPECT_EQ(desc.discoveredPorts, 2u);
  // The board is still there; clearing isLocal alone makes the call refuse.
  desc.isLocal = 0;
  EXPECT_EQ(RM_GetLocalAdapterInfo(&desc, &info), RM_STATUS_ERROR_NO_LOCAL_HBA);
}

TEST_F(LocalAdapterInfo, LocalPortsAndTheirCount) {
  Start(api_test::Adapters(2));
  uint32_t local = 9;
  EXPECT_EQ(RM_IsLocalHBA(Port(1), &local), 0u);
  EXPECT_EQ(local, 1u);
  HBA_NAME unknown{};
  // An unknown port is an answer and not an error: the status is 0 and the result 0.
  EXPECT_EQ(RM_IsLocalHBA(unknown, &local), 0u);
  EXPECT_EQ(local, 0u);
  EXPECT_EQ(RM_GetNumberOfLocalAdapters(), 2);
  uint32_t boards[4];
  // Goes in as the room in the array, 4 entries, and comes back as the number of boards found, 2.
  uint32_t count = 4;
  EXPECT_EQ(RM_GetAllLocalHBAInstances(boards, &count), 0u);
  EXPECT_EQ(count, 2u);
}

}  // namespace
