/* The stop of the WWN manager's workers: at the exit of a process whose
 * manager is inside a change, and at once when they are idle. A stop is for
 * good (as at the process's exit), and the first case forks a process whose
 * manager must be the one it makes itself, so each runs as the only test of
 * a fresh process. */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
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

/* A management process of its own on the boards the parent set: it starts
 * the library, reads the configured names of every board (so that its WWN
 * objects are made before any change), then runs the parent's commands. */
class ManagementProcess {
 public:
  explicit ManagementProcess(const std::vector<sim::fc::Board>& boards) : boards_(boards) {
    if (pipe(command_) != 0 || pipe(answer_) != 0) std::abort();
    pid_ = fork();
    close(pid_ == 0 ? command_[1] : command_[0]);
    close(pid_ == 0 ? answer_[0] : answer_[1]);
    if (pid_ == 0) _exit(Serve());
  }
  ManagementProcess(const ManagementProcess&) = delete;
  ManagementProcess& operator=(const ManagementProcess&) = delete;
  ~ManagementProcess() {
    close(command_[1]);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(answer_[0]);
  }

  /* True once the library is started and every board read. */
  bool Ready() { return Answer() == RM_STATUS_OK; }
  /* A non-volatile change of `board` to `wwpn` (and NodeOf(wwpn)), polled to its end;
   * the RM_WWN_STATUS it ends with. */
  uint32_t Change(unsigned board, uint64_t wwpn) { return Ask({'c', static_cast<char>(board)}, wwpn); }
  /* The RM_WWN_STATUS of the configured names of `board`. */
  uint32_t Configured(unsigned board) { return Ask({'r', static_cast<char>(board)}, 0); }

  static HBA_NAME NodeOf(uint64_t wwpn) { return Wwn(wwpn + 0x1000000000000000); }

 private:
  uint32_t Ask(std::vector<char> command, uint64_t wwpn) {
    command.resize(2 + sizeof wwpn);
    std::memcpy(command.data() + 2, &wwpn, sizeof wwpn);
    if (write(command_[1], command.data(), command.size()) != static_cast<ssize_t>(command.size())) return ~0u;
    return Answer();
  }
  uint32_t Answer() {
    uint32_t value = ~0u;
    return read(answer_[0], &value, sizeof value) == sizeof value ? value : ~0u;
  }
  void Tell(uint32_t value) { (void)!write(answer_[1], &value, sizeof value); }

  int Serve() {
    if (LRM_InitLib() != 0) return 1;
    uint32_t ready = RM_STATUS_OK;
    for (unsigned b = 0; b < boards_.size(); ++b)
      if (Configured(b, nullptr) != RM_STATUS_OK) ready = RM_STATUS_ERROR;
    Tell(ready);
    char command[2 + sizeof(uint64_t)];
    while (read(command_[0], command, sizeof command) == sizeof command) {
      const unsigned board = static_cast<unsigned char>(command[1]);
      uint64_t wwpn = 0;
      std::memcpy(&wwpn, command + 2, sizeof wwpn);
      RM_WWN_STATUS status = RM_WWN_STATUS_NONE;
      if (command[0] == 'c') {
        const uint32_t type = RM_WWN_CHANGE_NON_VOLATILE | RM_WWN_CHANGE_NO_DUPLICATE_CHECK;
        const HBA_NAME port = api_test::NameOf(boards_[board]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        uint32_t result = RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;
        while (result == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS && std::chrono::steady_clock::now() < deadline) {
          result = _IntWWNMgmtChange(port, Wwn(wwpn), NodeOf(wwpn), type, &status);
          if (result == RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Tell(result == RM_STATUS_OK ? status : ~0u);
      } else if (Configured(board, &status) == RM_STATUS_OK) {
        Tell(status);
      } else {
        Tell(~0u);
      }
    }
    TheWWNMgmt().StopWorkers();
    LRM_ExitLib();
    return 0;
  }
  uint32_t Configured(unsigned board, RM_WWN_STATUS* status) {
    HBA_NAME p{}, n{};
    RM_WWN_STATUS s = RM_WWN_STATUS_NONE;
    const uint32_t result = _IntWWNMgmtRead(api_test::NameOf(boards_[board]), RM_WWN_READ_CONFIGURED, &p, &n, &s);
    if (status != nullptr) *status = s;
    return result;
  }

  std::vector<sim::fc::Board> boards_;
  int command_[2];
  int answer_[2];
  pid_t pid_ = -1;
};

/* Two processes, both started before either change, each change the names
 * of a board of its own: the record file keeps both pending changes, and
 * each process reads both. */
TEST(WwnProcesses, ChangesOfTwoProcessesOnTwoBoardsAreBothKept) {
  testing_support::ScopedPaths dataFile{"/etc/cim/corvane/RMRepository"};
  const auto boards = Sli4Boards(2);
  sim::fc::TheDriver().SetBoards(boards);
  {
    ManagementProcess a(boards), b(boards);
    ASSERT_TRUE(a.Ready());
    ASSERT_TRUE(b.Ready());
    ASSERT_EQ(a.Change(0, 0x10000000C9E10000), RM_WWN_STATUS_NON_VOLATILE_REBOOT);
    ASSERT_EQ(b.Change(1, 0x10000000C9E20000), RM_WWN_STATUS_NON_VOLATILE_REBOOT);
    for (ManagementProcess* p : {&a, &b})
      for (unsigned board : {0u, 1u})
        EXPECT_EQ(p->Configured(board), RM_WWN_STATUS_NON_VOLATILE_REBOOT) << "board " << board;
  }
  sim::fc::TheDriver().Reset();
}

/* Where the named lock of the record file cannot be taken, a change still
 * ends with its own result, but the record file is left as it was: the
 * pending change another process recorded stays, and this one is not
 * recorded. */
TEST(WwnProcesses, WithoutTheRecordLockAChangeLeavesTheRecordFileAsItWas) {
  constexpr char kDataFile[] = "/etc/cim/corvane/RMRepository/wwnmgmt.dat";
  testing_support::ScopedPaths dataFile{"/etc/cim/corvane/RMRepository"};
  testing_support::ScopedPaths lock{"/etc/cim/corvane/misc/wwnmgmt_lock.sem"};
  const auto boards = Sli4Boards(2);
  sim::fc::TheDriver().SetBoards(boards);
  {
    ManagementProcess a(boards), b(boards);
    ASSERT_TRUE(a.Ready());
    ASSERT_TRUE(b.Ready());
    ASSERT_EQ(a.Change(0, 0x10000000C9E30000), RM_WWN_STATUS_NON_VOLATILE_REBOOT);
    const std::string recorded = api_test::Contents(kDataFile);
    ASSERT_FALSE(recorded.empty());
    /* A directory in place of the lock file: the lock cannot be taken. */
    constexpr char kLock[] = "/etc/cim/corvane/misc/wwnmgmt_lock.sem";
    std::filesystem::remove(kLock);
    ASSERT_TRUE(std::filesystem::create_directory(kLock));
    EXPECT_EQ(b.Change(1, 0x10000000C9E40000), RM_WWN_STATUS_NON_VOLATILE_REBOOT);
    EXPECT_EQ(b.Configured(1), RM_WWN_STATUS_NON_VOLATILE_REBOOT) << "its own object keeps the change";
    EXPECT_EQ(api_test::Contents(kDataFile), recorded);
    ManagementProcess later(boards);
    ASSERT_TRUE(later.Ready());
    EXPECT_EQ(later.Configured(0), RM_WWN_STATUS_NON_VOLATILE_REBOOT) << "the other process's record stays";
    EXPECT_EQ(later.Configured(1), RM_WWN_STATUS_NOT_CONFIGURED);
  }
  sim::fc::TheDriver().Reset();
}

}  // namespace
}  // namespace wwn_test
