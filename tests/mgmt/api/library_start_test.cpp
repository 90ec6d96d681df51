/* Starting and stopping the library on the simulated host. */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>

#include "fc/inventory/adapter_locks.h"
#include "base/config_repository.h"
#include "base/key_value.h"
#include "fc/inventory/board_map.h"
#include "mavrik/features.h"
#include "mavrik/fc_periphery.h"
#include "file_text.h"
#include "mavrik/host.h"
#include "mavrik/library.h"
#include "mavrik/repository.h"
#include "sandbox.h"
#include "scoped_paths.h"
#include "started_library.h"

namespace {

using api_test::Contents;

std::string LockFile(const char* kind, const sim::fc::Board& b) {
  char path[128];
  const auto& w = b.port_wwn;
  std::snprintf(path, sizeof path, "/etc/cim/corvane/misc/hba_%sflock_%02x%02x%02x%02x%02x%02x%02x%02x.txt", kind,
                w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  return path;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

/* The lock directory and the files the tests plant are gone before and
 * after each test (the library stopped), as a fresh host has them. */
class LibraryStart : public api_test::StartedLibrary {
  testing_support::ScopedPaths planted_{"/etc/cim/corvane/misc", "/etc/cim/corvane/other"};
};

TEST_F(LibraryStart, StartsOnTwoAdaptersWithConfigurationLogAndLocks) {
  Start(api_test::Adapters(4));
  EXPECT_NE(Contents("/etc/cim/corvane/corvaneRMConfig").find("LogFilePath:/tmp/rm.log"), std::string::npos);
  EXPECT_NE(Contents("/tmp/rm.log").find("VTM VERSION:  11.2.156.0 (mavrik.DLL)"), std::string::npos);
  EXPECT_EQ(ModeOf("/etc/cim/corvane/misc"), 0700u);
  for (const auto& b : boards_) {
    for (const char* kind : {"s", "l"}) {
      const std::string path = LockFile(kind, b);
      EXPECT_EQ(ModeOf(path), 0600u) << path;
    }
  }
  EXPECT_EQ(hba_semaphore_count, 4u);
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 4);
  EXPECT_EQ(gTransactionId, 1u);
}

TEST_F(LibraryStart, AWideLockDirectoryAndFilesLeftBehindAreMadeOwnerOnly) {
  const auto boards = api_test::Adapters(4);
  ::mkdir("/etc/cim/corvane/misc", 0777);
  ::chmod("/etc/cim/corvane/misc", 0777);
  const std::string planted = LockFile("s", boards[0]);
  sim::sandbox::WriteFile(planted, "");
  ::chmod(planted.c_str(), 0666);
  Start(boards);
  EXPECT_EQ(ModeOf("/etc/cim/corvane/misc"), 0700u);
  EXPECT_EQ(ModeOf(planted), 0600u);
}

/* A child of another user that plants both lock files of `board` and holds
 * locks on them until the test ends. */
class PlantedLocks {
 public:
  static constexpr uid_t kUid = 1000;
  explicit PlantedLocks(const sim::fc::Board& board) {
    if (pipe(ready_) != 0 || pipe(go_) != 0) std::abort();
    pid_ = fork();
    if (pid_ != 0) {
      close(ready_[1]);
      close(go_[0]);
      return;
    }
    close(ready_[0]);
    close(go_[1]);
    char c = 's';
    if (setgid(kUid) == 0 && setuid(kUid) == 0) c = Plant(board) ? 'y' : 'n';
    (void)!write(ready_[1], &c, 1);
    (void)!read(go_[0], &c, 1);
    _exit(0);
  }
  ~PlantedLocks() {
    close(go_[1]);
    close(ready_[0]);
    waitpid(pid_, nullptr, 0);
  }
  /* 'y' planted and held, 'n' planting failed, 's' the uid cannot be taken. */
  char Answer() {
    char c = 0;
    return read(ready_[0], &c, 1) == 1 ? c : 0;
  }

 private:
  static bool Plant(const sim::fc::Board& board) {
    for (const char* kind : {"s", "l"}) {
      const int fd = ::open(LockFile(kind, board).c_str(), O_RDWR | O_CREAT, 0666);
      if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    }
    return true;
  }
  int ready_[2];
  int go_[2];
  pid_t pid_ = -1;
};

TEST_F(LibraryStart, LockFilesAnotherUserPlantedAndLocksAreReplaced) {
  const auto boards = api_test::Adapters(4);
  ::chmod("/etc/cim", 0755);
  ::chmod("/etc/cim/corvane", 0755);
  ::mkdir("/etc/cim/corvane/misc", 0777);
  ::chmod("/etc/cim/corvane/misc", 0777);
  PlantedLocks planted(boards[0]);
  const char answer = planted.Answer();
  if (answer == 's') GTEST_SKIP() << "uid " << PlantedLocks::kUid << " cannot be taken in this sandbox";
  ASSERT_EQ(answer, 'y');
  Start(boards);
  /* On the server side a lock held elsewhere answers at once instead of
   * waiting. */
  ASSERT_EQ(createHbaSemaphore(0), 0u);
  EXPECT_EQ(acquireHbaSemaphoreByBoardNumberLong(0), 0u) << "the other user's locks still count";
  EXPECT_EQ(releaseHbaSemaphoreByBoardNumberLong(0), 0u);
  for (const char* kind : {"s", "l"}) {
    struct stat st {};
    ASSERT_EQ(::stat(LockFile(kind, boards[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid()) << kind;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << kind;
  }
}

TEST_F(LibraryStart, ALockFileLinkedToAnotherFileLeavesThatFileAlone) {
  const auto boards = api_test::Adapters(4);
  sim::sandbox::WriteFile("/etc/cim/corvane/other", "kept");
  ::chmod("/etc/cim/corvane/other", 0644);
  ::mkdir("/etc/cim/corvane/misc", 0777);
  const std::string lock = LockFile("s", boards[0]);
  ASSERT_EQ(::link("/etc/cim/corvane/other", lock.c_str()), 0);
  Start(boards);
  EXPECT_EQ(ModeOf("/etc/cim/corvane/other"), 0644u);
  EXPECT_EQ(Contents("/etc/cim/corvane/other"), "kept");
  EXPECT_EQ(ModeOf(lock), 0600u);
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u) << "a file of its own";
}

TEST_F(LibraryStart, UseCountSharesOneStartAndTheLastStopClosesTheLocks) {
  Start(api_test::Adapters(4));
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(hba_semaphore_count, 4u) << "one user is left";
  EXPECT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(hba_semaphore_count, 0u);
  EXPECT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 4) << "the board map stays built";
  started_ = 0;
}

TEST_F(LibraryStart, AStartAfterAStopRunsAgainWithANewBanner) {
  Start(api_test::Adapters(4));
  ASSERT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(hba_semaphore_count, 4u);
  const std::string log = Contents("/tmp/rm.log");
  EXPECT_NE(log.find("(mavrik.DLL)"), log.rfind("(mavrik.DLL)"));
}

/* A start after a stop takes the boards as they run then: board 0, started
 * again as an SLI-4 device under the same port name, is known as that
 * device by its family, its PCI Express class, its features and its lock;
 * board 1 stays as it was. */
TEST_F(LibraryStart, AStartAfterAStopTakesABoardAsItRunsNow) {
  Start(api_test::Adapters(2));
  const HBA_NAME port = api_test::NameOf(boards_[0]), other = api_test::NameOf(boards_[1]);
  uint32_t answer = 7;
  ASSERT_EQ(_IntGetHBAFeature(port, FEATURE_TAG_IS_TESSALY_FC, &answer), 0u);
  ASSERT_EQ(answer, 0u);
  ASSERT_EQ(IsPCIExpressUsingBoardNum(0), 5);
  ASSERT_EQ(LRM_ExitLib(), 0u);
  auto again = boards_;
  again[0].device_id = again[0].subsystem_id = 0xE200;
  again[0].sli_mode = 4;
  sim::fc::TheDriver().SetBoards(again);
  ASSERT_EQ(LRM_InitLib(), 0u);

  EXPECT_EQ(AdapterFamily(0), 0xE200u);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(0), 6);
  EXPECT_EQ(IsPCIExpressUsingHbaName(port), 6);
  answer = 7;
  EXPECT_EQ(_IntGetHBAFeature(port, FEATURE_TAG_IS_TESSALY_FC, &answer), 0u);
  EXPECT_EQ(answer, 1u);
  answer = 7;
  EXPECT_EQ(_IntGetHBAFeature(other, FEATURE_TAG_IS_TESSALY_FC, &answer), 0u);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(1), 5);
  EXPECT_EQ(CvnGetCorvaneBoardCount(), 2);
  ASSERT_EQ(acquireHbaSemaphore(&port), 0u);
  EXPECT_EQ(releaseHbaSemaphore(&port), 0u);
}

/* Another management process that stores the dump directory again and
 * again (a read-and-rename of the main configuration file) until told to
 * stop. */
class DumpDirectoryWriter {
 public:
  DumpDirectoryWriter() {
    if (pipe(stop_) != 0) std::abort();
    pid_ = fork();
    if (pid_ != 0) {
      close(stop_[0]);
      return;
    }
    close(stop_[1]);
    fcntl(stop_[0], F_SETFL, O_NONBLOCK);
    char c = 0;
    while (read(stop_[0], &c, 1) < 0 && errno == EAGAIN) CRM_SetDumpDirectory("ds1");
    _exit(0);
  }
  ~DumpDirectoryWriter() {
    close(stop_[1]);
    waitpid(pid_, nullptr, 0);
  }

 private:
  int stop_[2];
  pid_t pid_ = -1;
};

/* Each start on a new main configuration file appends its defaults while
 * the other process keeps renaming a rewritten file over it: every start
 * succeeds and keeps every default it appended. */
TEST_F(LibraryStart, StartsWhileAnotherProcessRewritesTheConfigurationKeepTheirDefaults) {
  constexpr char kConfig[] = "/etc/cim/corvane/corvaneRMConfig";
  sim::fc::TheDriver().SetBoards(api_test::Adapters(4));
  ASSERT_TRUE(std::filesystem::create_directories("/vmfs/volumes/ds1") ||
              std::filesystem::is_directory("/vmfs/volumes/ds1"));
  {
    DumpDirectoryWriter writer;
    for (int start = 0; start < 100; ++start) {
      ::unlink(kConfig);
      ASSERT_EQ(LRM_InitLib(), 0u) << "start " << start;
      ASSERT_EQ(LRM_ExitLib(), 0u);
      for (const char* key : {"RepositoryDir", "LastFWDir", "LogFilePath"}) {
        char value[256];
        EXPECT_EQ(getKeyValue(kConfig, key, value, sizeof value), 0u) << key << ", start " << start;
      }
    }
  }
  started_ = 0;
}

/* Where the named lock of the main configuration file cannot be taken (a
 * directory stands where its file would be), a start still answers 0 with
 * the defaults it reads, stored nowhere, and every writer of the file is
 * refused with its failure status, leaving the file as it was. Once the
 * lock can be taken the same writes go through. */
TEST_F(LibraryStart, WithoutTheConfigurationLockTheStartGoesOnAndNoWriterChangesTheFile) {
  constexpr char kConfig[] = "/etc/cim/corvane/corvaneRMConfig";
  constexpr char kLock[] = "/etc/cim/corvane/misc/corvaneRMConfig_lock.sem";
  ASSERT_TRUE(std::filesystem::create_directories("/vmfs/volumes/ds1") ||
              std::filesystem::is_directory("/vmfs/volumes/ds1"));
  ASSERT_TRUE(std::filesystem::create_directories(kLock));
  ::unlink(kConfig);
  Start(api_test::Adapters(4));
  EXPECT_EQ(Contents(kConfig), "") << "the defaults were answered, not stored";
  EXPECT_STREQ(clientRepository, "/tmp/RMRepository/");

  const std::string before = "ManagementHost:false\nDumpDir:/vmfs/volumes/old\n";
  sim::sandbox::WriteFile(kConfig, before);
  const uint32_t on = 1;
  const struct {
    const char* name;
    std::function<uint32_t()> write;
    uint32_t refused;
    const char* line;  // the line the write stores
  } writers[] = {
      {"a key replaced", [&] { return setManagementHostMode(&on); }, RM_STATUS_ERROR_OPENING_RESOURCE,
       "ManagementHost:true\n"},
      {"a key appended", [&] { return setExclusiveHostMgmnt(&on); }, RM_STATUS_ERROR_OPENING_RESOURCE,
       "ExclusiveHostMgmnt:true\n"},
      {"the management host address", [] { return setMgmntHostIpAddress("10.0.0.7"); },
       RM_STATUS_ERROR_OPENING_RESOURCE, "MngmtHostIpAddress:10.0.0.7\n"},
      {"the dump directory", [] { return CRM_SetDumpDirectory("ds1"); }, RM_STATUS_ERROR_FILE_NOT_FOUND,
       "DumpDir:/vmfs/volumes/ds1\n"},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(w.write(), w.refused);
    EXPECT_EQ(Contents(kConfig), before);
  }
  ASSERT_EQ(::rmdir(kLock), 0);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(w.write(), 0u);
    EXPECT_NE(Contents(kConfig).find(w.line), std::string::npos) << Contents(kConfig);
  }
  ::unlink(kConfig);
}

TEST(LibraryStop, WithoutAStartReturnsZero) { EXPECT_EQ(LRM_ExitLib(), 0u); }

TEST(LibraryStartPrivilege, ANonRootCallerGets65AndALaterRootCallStarts) {
  sim::fc::TheDriver().SetBoards(api_test::Adapters(4));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setresuid(65534, 65534, 0) != 0) _exit(100);
    const uint32_t first = LRM_InitLib();
    const uint32_t second = LRM_InitLib();
    if (setresuid(0, 0, 0) != 0) _exit(101);
    const uint32_t asRoot = LRM_InitLib();
    _exit(first == 65 && second == 65 && asRoot == 0 && hba_semaphore_count == 4 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "no unprivileged user id can be taken here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RemoteEntryPoints, AnswerWithTheirFixedResults) {
  EXPECT_EQ(RM_RemoteOOBHostAddr(nullptr, 0), 2u);
  EXPECT_EQ(RM_RemoteOOBHostAddrV2("10.0.0.1", 23333), 2u);
  EXPECT_EQ(RM_SetOOBTimeout(30), 0u);
  EXPECT_EQ(RM_SendHBAFileA("file", 1), 0u);
  EXPECT_EQ(RM_SendHBAFileW(L"file"), 0u);
}

}  // namespace
