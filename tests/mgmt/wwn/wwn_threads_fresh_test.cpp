/* The stop of the WWN manager's workers: at the exit of a process whose
 * manager is inside a change, and at once when they are idle. A stop is for
 * good (as at the process's exit), and the first case forks a process whose
 * manager must be the one it makes itself, so each runs as the only test of
 * a fresh process. */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "mailbox.h"
#include "wwn_fixture.h"

namespace wwn_test {
namespace {

/* A library started by the test on boards of its own; the workers stopped
 * when it ends. */
class WwnFreshTest : public api_test::StartedLibrary {
 protected:
  void TearDown() override {
    TheWWNMgmt().StopWorkers();
    StartedLibrary::TearDown();
  }
  HBA_NAME Port(unsigned board) const { return api_test::NameOf(boards_[board]); }
};

/* The process ends while the worker is inside an adapter change whose
 * restart stays busy (minutes of retry pauses on the system clock): the
 * exit stops and joins the worker at once, without a crash. */
TEST_F(WwnFreshTest, ExitWithAChangeRunningNeitherHangsNorCrashes) {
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

TEST_F(WwnFreshTest, StopWakesIdleWorkersAtOnce) {
  Start(Sli4Boards(2));
  uint32_t word = 0;
  ASSERT_EQ(_IntWWNMgmtGetCapability(Port(0), &word), RM_STATUS_OK);
  const auto begin = std::chrono::steady_clock::now();
  TheWWNMgmt().StopWorkers();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace wwn_test
