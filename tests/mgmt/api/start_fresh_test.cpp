/* The library's first start in a process: the board map is built at the
 * first start from what the driver and the HBA API answer then, and kept
 * while later starts find the same boards. These tests are about that
 * first build (its refreshes and failures, an empty or unbuilt map, a
 * start that fails before it or goes on without an HBA API, the byte order
 * the first board gives), so each runs as the only test of a fresh
 * process. */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fc/inventory/adapter_locks.h"
#include "fc/inventory/board_map.h"
#include "file_text.h"
#include "mavrik/host.h"
#include "mavrik/library.h"
#include "mavrik/repository.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

using api_test::Contents;
using api_test::NameOf;

class BoardMap : public api_test::StartedLibrary {};

TEST_F(BoardMap, AStaleAnswerIsMatchedAfterARefresh) {
  sim::hbaapi::ClearFaults();
  auto boards = api_test::Adapters(2);
  sim::fc::TheDriver().SetBoards(boards);
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR_STALE_DATA, 1, 1);
  ASSERT_EQ(LRM_InitLib(), 0u);
  const HBA_NAME name = NameOf(boards[1]);
  EXPECT_EQ(CvnGetHbaApiBoardNumber(&name), 1);
  EXPECT_GE(sim::hbaapi::RefreshCount(), 1u);
}

/* After a refresh the second answer is used as it is: a port still
 * answered as stale, with its record, is matched. */
TEST_F(BoardMap, APortStillStaleAfterTheRefreshIsMatchedOnItsRecord) {
  sim::hbaapi::ClearFaults();
  auto boards = api_test::Adapters(2);
  sim::fc::TheDriver().SetBoards(boards);
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortAttributes, 2, 1);
  ASSERT_EQ(LRM_InitLib(), 0u);
  const HBA_NAME name = NameOf(boards[1]);
  EXPECT_EQ(CvnGetHbaApiBoardNumber(&name), 1);
  char serial[64] = {};
  EXPECT_EQ(GetSerialNumUsingBoardNum(1, serial), 0u);
  EXPECT_EQ(std::string(serial), boards[1].serial_number);
  EXPECT_EQ(sim::hbaapi::RefreshCount(), 1u);
}

TEST_F(BoardMap, APortTheHbaApiDoesNotAnswerHasNoIndexAndNoSerial) {
  sim::hbaapi::ClearFaults();
  sim::fc::TheDriver().SetBoards(api_test::Adapters(2));
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR, 10, 0);
  ASSERT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(0), -1);
  EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(1), 1);
  char serial[64] = {'x'};
  EXPECT_EQ(GetSerialNumUsingBoardNum(0, serial), 0u);
  EXPECT_EQ(serial[0], '\0');
  const HBA_NAME name = NameOf(sim::fc::TheDriver().Boards()[0]);
  EXPECT_EQ(findHbaByWwn(&name, 1), 0u);
}

TEST(BoardMapBuild, WithNoBoardsTheMapStaysEmptyAndTheTableSaysSo) {
  sim::fc::TheDriver().SetBoards({});
  ASSERT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 0);
  EXPECT_EQ(boardMapInitialized, 1u);
  testing::internal::CaptureStdout();
  PrintCvnBoardTable();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("_gBoardNumberMap[0]:"), std::string::npos);
  LRM_ExitLib();
}

TEST(BoardMapPrint, AnUnbuiltMapPrintsAsEmpty) {
  testing::internal::CaptureStdout();
  PrintCvnBoardTable();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "The board map is empty.\n");
}

/* A repository directory others may write to is refused; the failed start
 * builds nothing and counts no user, so the retry runs the whole start-up. */
TEST(LibraryStartFailure, ARefusedRepositoryFailsAndARetryStartsOnceTheCauseIsGone) {
  sim::fc::TheDriver().SetBoards(api_test::Adapters(2));
  ASSERT_EQ(::mkdir("/tmp/RMRepository", 0700), 0);
  ASSERT_EQ(::chmod("/tmp/RMRepository", 0777), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(LRM_InitLib(), 1u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("getRepository: call to mkdir failed. repository is </tmp/RMRepository>\n"
                     "getRepository: </tmp/RMRepository> is not root's own, or group or others may write to it\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nLRM_InitLib: Error calling getRepository"), std::string::npos) << out;
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 0) << "nothing built";
  EXPECT_EQ(hba_semaphore_count, 0u);

  ASSERT_EQ(::chmod("/tmp/RMRepository", 0700), 0);
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_STREQ(clientRepository, "/tmp/RMRepository/");
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 2);
  EXPECT_EQ(hba_semaphore_count, 2u);
  EXPECT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(hba_semaphore_count, 0u) << "the failed start counted no user";
}

/* Without a loadable HBA API the start-up goes on to the end and says 1. */
TEST(LibraryStartFailure, AnHbaApiThatCannotBeLoadedIsReportedAndTheStartGoesOn) {
  sim::fc::TheDriver().SetBoards(api_test::Adapters(2));
  sim::sandbox::WriteFile("/etc/hba.conf", "simulated /usr/local/lib/no-such-vendor-library.so\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(LRM_InitLib(), 1u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\nLRM_InitLib: Error loading HbaApi"), std::string::npos) << out;
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 2) << "the board map is built all the same";
  EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(0), -1) << "no HBA API adapter answers";
  EXPECT_NE(Contents("/tmp/rm.log").find("(mavrik.DLL)"), std::string::npos) << "the log is opened";
  EXPECT_EQ(gTransactionId, 1u);
  EXPECT_EQ(LRM_InitLib(), 0u) << "the library is started";
  LRM_ExitLib();
  LRM_ExitLib();
}

TEST(LibraryStartEndian, NoBoardsGivesALittleEndianHost) {
  sim::fc::TheDriver().SetBoards({});
  gHostEndian = 1;
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(gHostEndian, 0u);
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 0);
  LRM_ExitLib();
}

TEST(LibraryStartEndian, TheFirstBoardsFlagsGiveTheByteOrder) {
  auto boards = api_test::Adapters(2);
  boards[0].board_flags = 0x100;
  sim::fc::TheDriver().SetBoards(boards);
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(gHostEndian, 1u);
  LRM_ExitLib();
}

/* Board 1's driver information cannot be read, so its map entry has an
 * all-zero port name. */
class AZeroPortNameInTheMap : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    sim::fc::TheDriver().SetBoards(api_test::Adapters(2));
    sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_GET_BRFCVRK_INFO,
                                     sim::fc::Fault::InvocationFails(1, 1000, 1));
    sim::hbaapi::ClearFaults();
    ASSERT_EQ(LRM_InitLib(), 0u);
    const HBA_NAME zero = {};
    ASSERT_EQ(CvnGetBoardNumber(&zero), 1);
  }
};

TEST_F(AZeroPortNameInTheMap, AnAdapterWhosePortCannotBeReadGetsNoLock) {
  closeHbaSemaphore();
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR, 1, 0);
  ASSERT_EQ(createHbaSemaphore(1), 0u);
  EXPECT_FALSE(Semaphore[0].armed);
  EXPECT_FALSE(Semaphore[1].armed) << "the zeroed port name was taken for board 1";
  EXPECT_EQ(hba_semaphore_count, 0u);
  EXPECT_NE(access("/etc/cim/corvane/misc/hba_sflock_0000000000000000.txt", F_OK), 0);
}

}  // namespace
