/* Config-region writes of SLI-2/3 boards by update-config, read back by the
 * boot-configuration reader. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "config_regions.h"
#include "fc/adapter/adapter_wwn.h"
#include "fc/adapter/config_region_write.h"
#include "fc_fixture.h"
#include "mavrik/status.h"

namespace fc_test {
namespace {

TEST_F(FcTest, RegionWrittenByUpdateConfigReadsBack) {
  sim::fc::Board& b = UseBoard(0xF100, 3);
  sim::fc::EraseStoredRegions();
  // With region 18 gone from the board's own map, the first read has nothing to find and must
  // report the region as uninitialized.
  b.Area<sim::fc::ConfigRegionState>().regions.erase(18);
  std::vector<uint8_t> out(20, 0xCC);
  uint32_t length = 0;
  EXPECT_EQ(BFS_ReadConfigRegion(0, 18, 20, &length, out.data()),
            static_cast<uint32_t>(RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED));

  std::vector<uint8_t> record(20);
  // The record holds 1 to 20 and never the 0xCC that fills the output buffer, so a byte the read
  // fails to deliver shows up in the comparison.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(BFS_WriteConfigRegion(0, 18, 20, record.data()), 0u);
  ASSERT_EQ(BFS_ReadConfigRegion(0, 18, 20, &length, out.data()), 0u);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(out, record);

  const std::vector<uint8_t> tooLong(109, 1);
  EXPECT_EQ(BFS_WriteConfigRegion(0, 18, 109, tooLong.data()), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT))
      << "more than one command carries";
  EXPECT_EQ(BFS_WriteConfigRegion(0, 18, 20, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // Arming update-config (0x1B) to fail comes last, after the write that has to succeed. Any
  // non-zero result will do here, as the exact status is not part of the check.
  sim::fc::ArmMailboxStatus(b, 0x1B, 0x01);
  EXPECT_NE(BFS_WriteConfigRegion(0, 18, 20, record.data()), 0u) << "a failed command";
}

}  // namespace
}  // namespace fc_test
