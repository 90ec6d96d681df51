/* The first query of a port raced by several threads: each gets the whole
 * vector the rules give, and the port's cache ends filled with it. */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "fc/features/feature_list.h"
#include "fc_driver.h"
#include "mavrik/features.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
using Vector = std::array<uint8_t, FEATURE_TAG_COUNT>;

// Races eight threads on the feature queries of one port and compares what each gets with a vector
// computed beforehand. The threads write to their own slots, and the checks run after the joins,
// so the test itself needs no lock.
class FeatureCacheThreads : public api_test::StartedLibrary {};

TEST_F(FeatureCacheThreads, FirstQueriesOfOnePortRaceToOneVector) {
  std::vector<sim::fc::Board> boards;
  for (uint32_t n = 0; n < 2; ++n) {
    sim::fc::Board b = sim::fc::MakeBoard(n);
    b.device_id = n == 0 ? 0xE100 : 0xF100;
    boards.push_back(b);
  }
  Start(boards);
  const HBA_NAME name = NameOf(boards[0]);
  HbaPort* port = gMainFeatureList.GetHbaPortObject(name);
  ASSERT_NE(port, nullptr);
  Vector expected;
  gMainFeatureList.ComputeFeatureVector(*port, expected);

  constexpr unsigned kThreads = 8;
  std::atomic<unsigned> waiting{kThreads};
  std::vector<Vector> lists(kThreads);
  // 0xDEAD differs from the expected 0 and 2, so a slot no query wrote fails its check.
  std::vector<uint32_t> singles(kThreads, 0xDEAD);
  std::vector<uint32_t> statuses(kThreads, 0xDEAD);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread counts itself in and spins until the count is zero, so no query starts before
      // all eight threads run.
      waiting.fetch_sub(1);
      while (waiting.load() != 0) std::this_thread::yield();
      if (t % 2 == 0) {
        statuses[t] = _IntGetHBAFeatureList(name, FEATURE_TAG_COUNT, lists[t].data());
      } else {
        // Odd threads ask for a single tag first, so the list query and the single query both
        // compete to be first.
        statuses[t] = _IntGetHBAFeature(name, FEATURE_TAG_PCIREGS, &singles[t]);
        _IntGetHBAFeatureList(name, FEATURE_TAG_COUNT, lists[t].data());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (unsigned t = 0; t < kThreads; ++t) {
    EXPECT_EQ(statuses[t], 0u) << t;
    EXPECT_EQ(lists[t], expected) << t;
    if (t % 2 == 1) {
      EXPECT_EQ(singles[t], 2u) << t;
    }
  }
  EXPECT_EQ(port->m_FeatureCacheValid, 1);
  EXPECT_EQ(0, std::memcmp(port->m_FeatureCache, expected.data(), expected.size()));
}

}  // namespace
