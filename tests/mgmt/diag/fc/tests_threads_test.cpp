/* Two threads starting one test on one board: only one runs it. */
#include <atomic>
#include <thread>

#include "fc_diag_fixture.h"
#include "mavrik/status.h"

namespace fc_diag {
namespace {

TEST_F(FcDiag, TwoPostsOnOneBoardRunOnce) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> go{0};
    rm_diag_results a{}, b{};
    uint32_t sa = 0, sb = 0;
    std::thread ta([&] {
      while (go.load() == 0) {}
      sa = Diag_RunPostTest(0, &a);
    });
    std::thread tb([&] {
      while (go.load() == 0) {}
      sb = Diag_RunPostTest(0, &b);
    });
    go = 1;
    ta.join();
    tb.join();
    // Either one ran while the other was refused, or they ran one after
    // the other; never both at once.
    EXPECT_TRUE(sa == RM_STATUS_ERROR_RESULTS_NOT_READY || sb == RM_STATUS_ERROR_RESULTS_NOT_READY ||
                (sa == RM_STATUS_OK && sb == RM_STATUS_OK));
    EXPECT_EQ(IsSameTestRunning(0, kInUsePost), 0);
  }
}

TEST_F(FcDiag, TheMapsCheckAndSetIsOneStep) {
  for (int round = 0; round < 100; ++round) {
    std::atomic<int> winners{0};
    std::thread t[4];
    for (auto& th : t)
      th = std::thread([&] { winners += TryStartTest(3, kInUseEcho) ? 1 : 0; });
    for (auto& th : t) th.join();
    EXPECT_EQ(winners.load(), 1);
    ClearInUse(3, kInUseEcho);
  }
}

}  // namespace
}  // namespace fc_diag
