/* The feature list's once-initialisation under concurrent first use of a
 * list of the test's own. */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "fc/features/feature_list.h"
#include "mavrik/fc_adapter.h"
#include "slow_vpd.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
namespace cb = sim::fc::cb;

constexpr unsigned kThreads = 8;

using feature_test::SlowVpd;

using FeatureListThreads = api_test::StartedLibrary;

TEST_F(FeatureListThreads, ConcurrentFirstLookupsSeeOneCompleteList) {
  Start(api_test::Adapters(4));
  std::atomic<unsigned> vpdReads{0};
  // The handler is set after Start, so vpdReads leaves out whatever Start itself reads and counts
  // only what follows, which is the build of the local list.
  sim::fc::TheDriver().SetHandler(cb::BRFC_MGMT_GET_VPD, [&](sim::fc::Call& call) {
    ++vpdReads;
    return SlowVpd(call);
  });

  CCvnFeatureList list;
  std::latch start(kThreads);
  std::atomic<unsigned> complete{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Each thread is held here until all eight have arrived, so that their first lookups
      // overlap. Several can then find IsInit false and call InitFeatureList together, yet just
      // one of those calls may do the build.
      start.arrive_and_wait();
      if (!list.IsInit()) list.InitFeatureList();
      // Four boards make two adapters. A thread let through before the build is finished would see
      // fewer adapters, a missing port, or a port without its adapter or VPD, and would not be
      // counted as complete.
      bool whole = list.IsInit() && list.HbaAdapters().size() == 2;
      for (const auto& b : boards_) {
        const HbaPort* p = list.GetHbaPortObject(NameOf(b));
        whole = whole && p != nullptr && p->m_SerialNum == b.serial_number && p->m_pAdapter != nullptr &&
                p->m_VpdValid == 1;
      }
      if (whole) ++complete;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(complete.load(), kThreads);
  EXPECT_EQ(vpdReads.load(), 4u) << "one build: one VPD record read per port";
  EXPECT_EQ(list.HbaAdapters().size(), 2u) << "the adapters are built once";
}

}  // namespace
