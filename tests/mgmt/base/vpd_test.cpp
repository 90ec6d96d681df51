#include <gtest/gtest.h>

#include "base/shared_services.h"
#include "fc_driver.h"
#include "vrk/setup.h"

namespace {

TEST(AdapterVpd, ReadThroughTheDriverAndItsProgramTypesParsed) {
  sim::fc::Board board = sim::fc::MakeBoard(0);
  board.model = "FC-TEST";
  board.program_type = "T2:0X18,1A,T3:20,";
  sim::fc::TheDriver().SetBoards({board});
  VRK_ADAPTER_INFO records[VRK_MAX_BOARDS] = {};
  ASSERT_EQ(InitDiagEnv(records), 1);

  VRK_VPD vpd{};
  vpd.version = 1;
  ASSERT_EQ(CVNVRKGetVPD(0, &vpd), 0u);
  EXPECT_STREQ(vpd.modelName, "FC-TEST");
  EXPECT_EQ(checkVPDProgType(vpd.programType, 3, 0x20), 0u);
  EXPECT_EQ(checkVPDProgType(vpd.programType, 3, 0x18), 1u);
  EXPECT_EQ(CVNVRKGetVPD(5, &vpd), 3u);
}

}  // namespace
