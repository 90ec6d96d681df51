/* The WWN manager's workers with callers on several threads, and its stop
 * while a change is running. */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "mailbox.h"
#include "wwn_fixture.h"

namespace wwn_test {
namespace {

TEST_F(WwnTest, TwoCallersChangingTwoPortsEachGetTheirResult) {
  Start(Sli4Boards(4));
  uint32_t results[2] = {1, 1};
  RM_WWN_STATUS statuses[2] = {0, 0};
  std::thread callers[2];
  for (unsigned i = 0; i < 2; ++i) {
    callers[i] = std::thread([&, i] {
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

/* The process ends while the worker is inside an adapter change whose
 * restart stays busy (minutes of retry pauses on the system clock): the
 * exit stops and joins the worker at once, without a crash. */
TEST_F(WwnTest, ExitWithAChangeRunningNeitherHangsNorCrashes) {
  Start(api_test::Adapters(2));
  sim::fc::ArmMailboxStatus(*sim::fc::TheDriver().FindBoard(0), 0x1A, 0xFD, 1000);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    port::SetClock(nullptr);
    RM_WWN_STATUS status = 0;
    const uint32_t first = _IntWWNMgmtChange(Port(0), Wwn(0x10000000C9E00000), Wwn(0x20000000C9E00000),
                                             RM_WWN_CHANGE_VOLATILE | RM_WWN_CHANGE_NO_DUPLICATE_CHECK, &status);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::exit(first == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS ? 0 : 3);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int wstatus = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &wstatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &wstatus, 0);
    FAIL() << "the process did not end";
  }
  ASSERT_TRUE(WIFEXITED(wstatus)) << "signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

TEST_F(WwnTest, StopWakesIdleWorkersAtOnce) {
  Start(Sli4Boards(2));
  uint32_t word = 0;
  ASSERT_EQ(_IntWWNMgmtGetCapability(Port(0), &word), RM_STATUS_OK);
  const auto begin = std::chrono::steady_clock::now();
  TheWWNMgmt().StopWorkers();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace wwn_test
