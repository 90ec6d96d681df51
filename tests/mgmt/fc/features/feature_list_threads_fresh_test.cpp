/* The start-up feature list, built once in a process by its first start:
 * lookups on the thread that builds it do not wait for that build. The
 * test is about that first build, so it runs as the only test of a fresh
 * process. */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "fc/features/feature_list.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/fc_adapter.h"
#include "slow_vpd.h"
#include "started_library.h"

namespace {

namespace cb = sim::fc::cb;

using feature_test::SlowVpd;

using FeatureListThreads = api_test::StartedLibrary;

TEST_F(FeatureListThreads, LookupsOnTheBuildingThreadDoNotWaitForTheirOwnBuild) {
  std::atomic<int> pciIds{-1};
  std::atomic<int> sli4{-1};
  std::atomic<bool> firstPortSeen{false};
  sim::fc::TheDriver().SetBoards(api_test::Adapters(2));
  sim::fc::TheDriver().SetHandler(cb::BRFC_MGMT_GET_VPD, [&](sim::fc::Call& call) {
    // The second port's read, on the thread that builds the start-up list:
    // the first port is in the list already.
    if (call.board->instance == 1) {
      uint16_t device = 0, vendor = 0, subsystem = 0, subvendor = 0;
      uint8_t revision = 0, single = 0;
      pciIds = static_cast<int>(CvnGetPciIds(0, &device, &vendor, &subsystem, &subvendor, &revision, &single));
      sli4 = static_cast<int>(CvnIsSli4(0));
      firstPortSeen = gMainFeatureList.GetHbaPortObject(0u) != nullptr;
    }
    return SlowVpd(call);
  });
  sim::hbaapi::ClearFaults();
  ASSERT_EQ(LRM_InitLib(), 0u);
  EXPECT_TRUE(gMainFeatureList.IsInit());
  EXPECT_EQ(pciIds.load(), 0);
  EXPECT_EQ(sli4.load(), 0);
  EXPECT_TRUE(firstPortSeen.load());
}

}  // namespace
