/* The simulated HBA API vendor library, reached through the HBA API library
 * as the management library reaches it. */
#include <gtest/gtest.h>

#include <time.h>

#include <hbaapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "default_topology.h"
#include "fc_driver.h"
#include "hba_vendor.h"

namespace {

using sim::fc::TheDriver;

// Loads the HBA API library against a driver already reset and with no injected faults, and frees
// it after each test. A test that changes the driver's boards afterwards has to free and load
// again.
class HbaVendorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheDriver().Reset();
    sim::hbaapi::ClearFaults();
    Load();
  }
  /* The HBA API library builds its adapter list when asked for the count. */
  void Load() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(HBA_LoadLibrary(), HBA_STATUS_OK);
    HBA_GetNumberOfAdapters();
  }
  void TearDown() override { HBA_FreeLibrary(); }

  /* Port attributes of adapter `index` through name and handle. */
  HBA_PORTATTRIBUTES PortOf(HBA_UINT32 index) {
    char name[256] = {};
    EXPECT_EQ(HBA_GetAdapterName(index, name), HBA_STATUS_OK);
    // Handle 0 means that the open failed. The attributes start zeroed, so a failed query returns
    // zeros and not stack contents.
    HBA_HANDLE handle = HBA_OpenAdapter(name);
    EXPECT_NE(handle, 0u) << name;
    HBA_PORTATTRIBUTES port = {};
    EXPECT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &port), HBA_STATUS_OK);
    HBA_CloseAdapter(handle);
    return port;
  }
};

TEST_F(HbaVendorTest, ListsTheBoardsInDriverOrderWithTheirNames) {
  /* The converged adapter's FCoE functions are not Fibre Channel boards of
   * the HBA API. */
  std::vector<sim::fc::Board> boards = TheDriver().Boards();
  // Takes out two of the seven default boards; the other five keep their order, which the
  // comparison by index relies on.
  std::erase_if(boards, [](const sim::fc::Board& b) {
    return b.device_id == sim::cna::default_adapter::kFcoeDeviceId;
  });
  ASSERT_EQ(boards.size(), 5u) << "four Fibre Channel boards and the FCoE adapter";
  ASSERT_EQ(HBA_GetNumberOfAdapters(), boards.size());
  for (HBA_UINT32 i = 0; i < boards.size(); ++i) {
    const HBA_PORTATTRIBUTES port = PortOf(i);
    EXPECT_EQ(0, std::memcmp(port.PortWWN.wwn, boards[i].port_wwn.data(), 8)) << i;
    EXPECT_EQ(0, std::memcmp(port.NodeWWN.wwn, boards[i].node_wwn.data(), 8)) << i;
    EXPECT_EQ(port.PortState, static_cast<HBA_PORTSTATE>(boards[i].link_up ? HBA_PORTSTATE_ONLINE
                                                                           : HBA_PORTSTATE_LINKDOWN));
  }
}

TEST_F(HbaVendorTest, AdapterAttributesCarryTheSerialSharedByPortsOfOneAdapter) {
  char name[256] = {};
  ASSERT_EQ(HBA_GetAdapterName(0, name), HBA_STATUS_OK);
  HBA_HANDLE handle = HBA_OpenAdapter(name);
  HBA_ADAPTERATTRIBUTES a = {};
  ASSERT_EQ(HBA_GetAdapterAttributes(handle, &a), HBA_STATUS_OK);
  HBA_CloseAdapter(handle);
  const auto board = TheDriver().Boards()[0];
  EXPECT_EQ(std::string(a.SerialNumber), board.serial_number);
  EXPECT_EQ(std::string(a.Model), board.model);
  // Boards are listed one by one as adapters, yet this is 2: it counts the ports of the physical
  // adapter that boards 0 and 1 share.
  EXPECT_EQ(a.NumberOfPorts, 2u);
}

TEST_F(HbaVendorTest, SkipsTheFunctionsTheDriverInterfaceSkips) {
  auto boards = sim::fc::DefaultBoards();
  boards[1].device_id = 0x0724;
  TheDriver().SetBoards(boards);
  // The adapter list was built in SetUp, so the library is reloaded to take in the changed board.
  HBA_FreeLibrary();
  Load();
  ASSERT_EQ(HBA_GetNumberOfAdapters(), 4u);
  // With board 1 skipped the later ones move up, so index 1 is now boards[2].
  EXPECT_EQ(0, std::memcmp(PortOf(1).PortWWN.wwn, boards[2].port_wwn.data(), 8));
}

TEST_F(HbaVendorTest, AnInjectedStaleAnswerComesOnceThenTheAttributes) {
  // Only the port attributes query is set to fail, so getting the name and opening still succeed.
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR_STALE_DATA);
  char name[256] = {};
  ASSERT_EQ(HBA_GetAdapterName(0, name), HBA_STATUS_OK);
  HBA_HANDLE handle = HBA_OpenAdapter(name);
  HBA_PORTATTRIBUTES port = {};
  EXPECT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &port), HBA_STATUS_ERROR_STALE_DATA);
  HBA_RefreshInformation(handle);
  EXPECT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &port), HBA_STATUS_OK);
  // Exactly one refresh reached the vendor library, the one asked for here.
  EXPECT_EQ(sim::hbaapi::RefreshCount(), 1u);
  HBA_CloseAdapter(handle);
}

TEST_F(HbaVendorTest, UnknownNamesAndIndexesAreRefused) {
  char name[256] = {};
  EXPECT_NE(HBA_GetAdapterName(99, name), HBA_STATUS_OK);
  char unknown[] = "brfc-77";
  EXPECT_EQ(HBA_OpenAdapter(unknown), 0u);
}

// The library still loads without a driver; its absence shows only as a count of zero.
TEST_F(HbaVendorTest, AnUnloadedDriverListsNoAdapter) {
  TheDriver().SetLoaded(false);
  HBA_FreeLibrary();
  ASSERT_EQ(HBA_LoadLibrary(), HBA_STATUS_OK);
  EXPECT_EQ(HBA_GetNumberOfAdapters(), 0u);
}

}  // namespace
