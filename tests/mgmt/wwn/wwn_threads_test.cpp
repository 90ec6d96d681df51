/* The WWN manager's workers with callers on several threads. */
#include <thread>

#include "wwn_fixture.h"

namespace wwn_test {
namespace {

TEST_F(WwnTest, TwoCallersChangingTwoPortsEachGetTheirResult) {
  // Each thread writes just the slot of its own index, so the two callers share no element and
  // need no lock.
  uint32_t results[2] = {1, 1};
  RM_WWN_STATUS statuses[2] = {0, 0};
  std::thread callers[2];
  for (unsigned i = 0; i < 2; ++i) {
    callers[i] = std::thread([&, i] {
      // Caller 0 takes board 1 and caller 1 board 3, and the names differ by the same numbers.
      const unsigned board = i * 2 + 1;
      results[i] = PollChange(Port(board), Wwn(0x10000000C9D00000 + board), Wwn(0x20000000C9D00000 + board),
                              RM_WWN_CHANGE_NON_VOLATILE, &statuses[i]);
    });
  }
  for (auto& t : callers) t.join();
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(results[i], RM_STATUS_OK) << "caller " << i;
    EXPECT_EQ(statuses[i], RM_WWN_STATUS_NON_VOLATILE_REBOOT) << "caller " << i;
  }
}

}  // namespace
}  // namespace wwn_test
