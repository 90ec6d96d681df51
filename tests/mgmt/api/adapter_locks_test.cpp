/* Per-adapter locks across threads and processes. */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <utility>
#include <thread>

#include "callback_ids.h"
#include "fake_clock.h"
#include "fc/inventory/adapter_locks.h"
#include "fc/inventory/board_map.h"
#include "file_text.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "port_lock_child.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
using api_test::PortLockChild;
using namespace std::chrono_literals;

// The fixture starts the library with four boards, which leaves a lock table on the client side,
// where a busy port makes the caller wait. Tests that expect an immediate refusal switch to the
// server side first.
class AdapterLocks : public api_test::StartedLibrary {
 protected:
  // Boards 0 and 1 are the ports of one adapter and board 2 belongs to another; the all-ports test
  // relies on this.
  void SetUp() override { Start(api_test::Adapters(4)); }
  /* Rebuilds the table on the server side (0) or the client side (1). */
  void Rebuild(uint32_t isClient) {
    // The table has to be emptied first, because a create over a filled table keeps its entries
    // and changes only the side.
    closeHbaSemaphore();
    ASSERT_EQ(createHbaSemaphore(isClient), 0u);
  }
};

TEST_F(AdapterLocks, TheTableHoldsEachPortAtItsBoardNumber) {
  for (uint32_t b = 0; b < 4; ++b) {
    EXPECT_EQ(0, std::memcmp(Semaphore[b].PortWWN(), boards_[b].port_wwn.data(), 8)) << b;
    EXPECT_TRUE(Semaphore[b].in_use);
  }
  EXPECT_FALSE(Semaphore[4].in_use);
}

TEST_F(AdapterLocks, AServerFailsAtOnceWhileAnotherProcessRunsALongTask) {
  Rebuild(0);
  PortLockChild holder(1, true);
  // The child must own the lock before the parent tries it, otherwise the calls below could win
  // the port and return 0.
  ASSERT_TRUE(holder.Holding());
  // The two kinds of acquire report a busy port differently: 1 from the short call and 64 from the
  // long one.
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(1), 1u);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumberLong(1), 64u);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(0), 0u) << "another port is free";
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(0), 0u);
  ASSERT_TRUE(holder.Release());
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumberLong(1), 0u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumberLong(1), 0u);
}

TEST_F(AdapterLocks, ABuildOnTheServerSideOverTheStartedTableFailsAtOnce) {
  /* The entries of the start-up stay; only the side changes. */
  ASSERT_EQ(createHbaSemaphore(0), 0u);
  EXPECT_EQ(hba_semaphore_count, 4u);
  PortLockChild holder(1, true);
  ASSERT_TRUE(holder.Holding());
  /* A waiting side would block here until the child lets go. */
  auto answers = std::async(std::launch::async, [] {
    return std::pair(acquireHbaSemaphoreByBoardNumber(1), acquireHbaSemaphoreByBoardNumberLong(1));
  });
  // The calls run in a thread of their own so that a blocked acquire shows as a timeout after five
  // seconds instead of hanging the test.
  const bool atOnce = answers.wait_for(5s) == std::future_status::ready;
  EXPECT_TRUE(atOnce) << "the server side waited behind the long task";
  // A blocked thread can finish only after this release, and the future returned by std::async
  // waits for its thread when destroyed.
  ASSERT_TRUE(holder.Release());
  // After a timeout the answers would come from the time after the release and say nothing about
  // the busy port.
  if (atOnce) {
    EXPECT_EQ(answers.get(), std::pair(1u, 64u));
  }
}

TEST_F(AdapterLocks, AClientWaitsUntilTheOtherProcessLetsGo) {
  PortLockChild holder(2, true);
  ASSERT_TRUE(holder.Holding());
  std::atomic<bool> done{false};
  std::atomic<uint32_t> result{99};
  std::atomic<uint32_t> released{99};
  std::thread waiter([&] {
    result = acquireHbaSemaphoreByBoardNumber(2);
    done = true;
    released = releaseHbaSemaphoreByBoardNumber(2);
  });
  // The pause gives the waiter time to reach the busy port; a client that did not wait would have
  // set done by then.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(done) << "the client must wait for the long task";
  ASSERT_TRUE(holder.Release());
  waiter.join();
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(released, 0u);
}

TEST_F(AdapterLocks, AServerThreadFailsWhileAnotherThreadHoldsThePort) {
  Rebuild(0);
  ASSERT_EQ(acquireHbaSemaphoreByBoardNumber(3), 0u);
  uint32_t shortResult = 0, longResult = 0;
  // A second thread of the same process must be refused like another process. Locks owned by the
  // process as a whole, such as POSIX record locks, would not tell the two threads apart.
  std::thread([&] {
    shortResult = acquireHbaSemaphoreByBoardNumber(3);
    longResult = acquireHbaSemaphoreByBoardNumberLong(3);
  }).join();
  EXPECT_EQ(shortResult, 1u);
  EXPECT_EQ(longResult, 64u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(3), 0u);
}

// The code depends on the call as well as on the position. Acquiring an empty slot gives 3 in both
// kinds, but releasing slot 10 gives 1 from the short call and 3 from the long one. The short
// release answers 3 for kLockTableSize, which lies outside the table.
TEST_F(AdapterLocks, BadPositionsAndUnknownNames) {
  HBA_NAME unknown = {{0x10, 0, 0, 1, 2, 3, 4, 5}};
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(256), 3u);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(4), 3u);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumberLong(4), 3u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(kLockTableSize), 3u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(300), 1u) << "a converged number without an entry";
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(10), 1u);
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumberLong(10), 3u);
  EXPECT_EQ(acquireHbaSemaphore(&unknown), 1u);
  EXPECT_EQ(acquireHbaSemaphoreLong(&unknown), 1u);
  EXPECT_EQ(releaseHbaSemaphore(&unknown), 1u);
  EXPECT_EQ(acquireAllAdapterSemaphores(&unknown), 1u);
  EXPECT_EQ(releaseAllAdapterSemaphores(&unknown), 1u);
  // The log goes through a buffered stream, so it is flushed before the file is read back.
  fflush(LogFp);
  const std::string log = api_test::Contents("/tmp/rm.log");
  EXPECT_NE(log.find("Illegal boardNumber; board=4"), std::string::npos);
  EXPECT_NE(log.find("releaseSem: illegal board 10"), std::string::npos);
}

TEST_F(AdapterLocks, AnEmptyTableRefusesEveryPosition) {
  closeHbaSemaphore();
  const HBA_NAME name = NameOf(boards_[0]);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(0), 3u);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumberLong(0), 3u);
  EXPECT_EQ(acquireHbaSemaphore(&name), 1u);
  ASSERT_EQ(createHbaSemaphore(1), 0u);
}

TEST_F(AdapterLocks, ByNameTakesTheLockOfThatPort) {
  Rebuild(0);
  const HBA_NAME name = NameOf(boards_[2]);
  ASSERT_EQ(acquireHbaSemaphoreLong(&name), 0u);
  // The check goes by number from another thread: it shows that the name led to slot 2 and that a
  // long hold also refuses the short acquire.
  std::thread([] { EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(2), 1u); }).join();
  EXPECT_EQ(releaseHbaSemaphoreLong(&name), 0u);
}

TEST_F(AdapterLocks, AllPortsOfAnAdapterAreTakenOrNoneIs) {
  Rebuild(0);
  const HBA_NAME first = NameOf(boards_[0]);
  {
    PortLockChild holder(1, true); /* the second port of the first adapter */
    ASSERT_TRUE(holder.Holding());
    // Board 0 is free and board 1 is busy, so the call fails as a whole and must not keep board 0.
    EXPECT_EQ(acquireAllAdapterSemaphores(&first), 1u);
    std::thread([] {
      EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(0), 0u) << "the first port was released again";
      EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(0), 0u);
    }).join();
    ASSERT_TRUE(holder.Release());
  }
  ASSERT_EQ(acquireAllAdapterSemaphores(&first), 0u);
  std::thread([] {
    EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(1), 1u);
    EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(2), 0u) << "another adapter is not touched";
    EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(2), 0u);
  }).join();
  EXPECT_EQ(releaseAllAdapterSemaphores(&first), 0u);
}

/* Converged functions are numbered from 256: their entries are made and
 * taken like those of Fibre Channel ports. */
TEST_F(AdapterLocks, ABoardNumberAbove255HasItsLock) {
  const uint8_t wwn[8] = {0x10, 0, 0, 0x90, 0xfa, 0, 0x01, 0x2c};
  char serial[64] = "CNA0300";
  ASSERT_TRUE(AddLockEntry(300, wwn, serial));
  EXPECT_EQ(hba_semaphore_count, 5u);
  // The entry has two files, named by the eight WWN bytes in lowercase hex.
  EXPECT_EQ(access("/etc/cim/corvane/misc/hba_sflock_10000090fa00012c.txt", F_OK), 0);
  EXPECT_EQ(access("/etc/cim/corvane/misc/hba_lflock_10000090fa00012c.txt", F_OK), 0);
  EXPECT_FALSE(AddLockEntry(300, wwn, serial)) << "made once";
  EXPECT_FALSE(AddLockEntry(kLockTableSize, wwn, serial)) << "beyond the highest board number";

  /* The server side answers at once; a build over the table keeps it. */
  ASSERT_EQ(createHbaSemaphore(0), 0u);
  EXPECT_EQ(hba_semaphore_count, 5u);
  ASSERT_EQ(acquireHbaSemaphoreByBoardNumberLong(300), 0u);
  std::thread([] {
    EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(300), 1u);
    EXPECT_EQ(acquireHbaSemaphoreByBoardNumber(0), 0u) << "another port is free";
    EXPECT_EQ(releaseHbaSemaphoreByBoardNumber(0), 0u);
  }).join();
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumberLong(300), 0u);
  HBA_NAME name;
  std::memcpy(name.wwn, wwn, 8);
  ASSERT_EQ(acquireAllAdapterSemaphores(&name), 0u);
  EXPECT_EQ(releaseAllAdapterSemaphores(&name), 0u);
  // Capture must start before the table is printed. The row holds the number, the WWN in uppercase
  // with colons and the serial, separated by tabs.
  testing::internal::CaptureStdout();
  printSemaphoreTable();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("300\t10:00:00:90:FA:00:01:2C\tCNA0300\t"),
            std::string::npos);
}

TEST_F(AdapterLocks, TheTableDumpListsEveryEntry) {
  testing::internal::CaptureStdout();
  printSemaphoreTable();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Semaphore Table:\n", 0), 0u);
  EXPECT_NE(out.find("3\t10:00:00:11:22:33:00:03\tSIM1001\t"), std::string::npos) << out;
}

// The RM_ calls report success as 1 and failure as 0, the reverse of the board lock calls, where 0
// is success.
TEST(NamedLocks, CreateAcquireReleaseClose) {
  int handle = -1;
  ASSERT_EQ(RM_createSemaphore(0, "hostlist", &handle), 1u);
  EXPECT_EQ(api_test::Contents("/etc/cim/corvane/misc/hostlist.sem"), "");
  EXPECT_EQ(RM_acquireSemaphore(handle), 1u);
  EXPECT_EQ(RM_releaseSemaphore(handle), 1u);
  EXPECT_EQ(RM_closeSemaphore(handle), 1u);
}

TEST(NamedLocks, AClosedDescriptorIsTriedFiveTimesASecondApart) {
  testing_support::ScopedFakeClock clock;
  int handle = -1;
  ASSERT_EQ(RM_createSemaphore(0, "guard", &handle), 1u);
  RM_closeSemaphore(handle);
  EXPECT_EQ(RM_acquireSemaphore(handle), 0u);
  // Five tries have four gaps, hence four sleeps of one second; a sleep after the last try would
  // make five.
  EXPECT_EQ(clock->Sleeps(), std::vector<std::chrono::microseconds>(4, 1s));
  EXPECT_EQ(RM_releaseSemaphore(handle), 0u);
}

TEST(NamedLocks, NamesThatLeaveTheDirectoryOrCannotBeCreatedGiveZero) {
  // Both passes expect the same results, with the log bits all clear and all set, so logging a
  // failure must not change its answer.
  for (uint32_t bits : {0u, 0xFFFFFFFFu}) {
    Options.LOG_MODE = bits;
    int handle = -1;
    EXPECT_EQ(RM_createSemaphore(0, "../escape", &handle), 0u);
    EXPECT_EQ(RM_createSemaphore(0, "", &handle), 0u);
    EXPECT_EQ(RM_createSemaphore(0, nullptr, &handle), 0u);
    // Writing x below it makes taken.sem a directory, so it cannot be opened as the lock file.
    sim::sandbox::WriteFile("/etc/cim/corvane/misc/taken.sem/x", "");
    EXPECT_EQ(RM_createSemaphore(0, "taken", &handle), 0u) << "a directory in its place";
    EXPECT_EQ(handle, -1);
  }
  // Options is shared by the whole program, so later tests must not inherit the full mask.
  Options.LOG_MODE = 0;
}

}  // namespace
