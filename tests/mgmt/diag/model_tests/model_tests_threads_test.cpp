/* An endless DMA run stopped by another thread: the passes until then
 * keep their counters. */
#include <thread>

#include "model_tests_fixture.h"

namespace model_tests {
namespace {

TEST_F(ModelTests, EndlessRunStopsWhenAnotherThreadClearsTheFlag) {
  CNA_DIAG_RUN_PARAMS p = Block(4096, 0);
  g.counters = {{"4096", "1", "2", "3", "4"}};
  /* During the third pass another thread clears the flag. */
  g.onPass = [&](int pass) {
    if (pass == 2) std::thread([&] { DiagRunStop(p); }).join();
  };
  EXPECT_EQ(RunVORIDmaTest(Built(), &p), 22u);
  EXPECT_EQ(g.passes, 3);
  for (const ActionRun& r : g.runs) EXPECT_EQ(r[3], "4096");
  EXPECT_EQ(p.ComplCycles, 3u * 4096);
  EXPECT_EQ(p.ErrorCycles, 3u);
  EXPECT_EQ(p.DataMiscompares, 12u);
}

}  // namespace
}  // namespace model_tests
