/* wwnmgmt.dat (its atomic rewrite and the merge of stored pending changes
 * into the names read from the adapters) and wwnmgmt.log. */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "work_files.h"
#include "file_text.h"
#include "wwn/wwn_record_file.h"
#include "wwn_fixture.h"

namespace wwn_test {
namespace {

const char* const kDataFile = "/etc/cim/corvane/RMRepository/wwnmgmt.dat";
const char* const kLogFile = "/etc/cim/corvane/wwnmgmt.log";
const char* const kConfig = "/etc/cim/corvane/rm.conf";

/* The stored form of `objects`. */
std::string Records(const std::vector<CCvnWWN>& objects) {
  IOBuffer buffer(fc::kIoBufferFields, fc::kIoBufferBytes);
  CCvnWWN::initBuffer(&buffer);
  std::ostringstream out;
  for (const auto& o : objects) {
    EXPECT_TRUE(o.pack(&buffer));
    buffer.write(out);
  }
  return out.str();
}

void WriteFile(const char* path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

CCvnWWN Record(int32_t board, HBA_NAME wwpn) {
  CCvnWWN o;
  o.SetAdapterAddress(board, wwpn);
  return o;
}

TEST(WwnRecordFile, WriteInterruptedAfterTheWorkFileLeavesTheOldFileWhole) {
  std::filesystem::create_directories("/etc/cim/corvane");
  CCvnWWNMgmt manager;
  std::vector<CCvnWWN> old = {Record(0, Wwn(0x10000000C9000001)), Record(1, Wwn(0x10000000C9000002))};
  IOBuffer buffer(fc::kIoBufferFields, fc::kIoBufferBytes);
  CCvnWWN::initBuffer(&buffer);
  manager.WriteExecute(old.data(), &buffer, 2);
  const std::string before = api_test::Contents(kDataFile);
  ASSERT_EQ(before, Records(old));

  std::vector<CCvnWWN> next = old;
  next.push_back(Record(2, Wwn(0x10000000C9000003)));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    wwn::SetAfterRecordsWrittenHook([] { _exit(0); });  // the crash
    manager.WriteExecute(next.data(), &buffer, 3);
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reached the crash point";
  EXPECT_EQ(api_test::Contents(kDataFile), before);
  const std::vector<std::string> work = testing_support::WorkFilesOf(kDataFile);
  ASSERT_EQ(work.size(), 1u);
  EXPECT_EQ(api_test::Contents(work[0].c_str()), Records(next)) << "the work file was full";

  /* The next write replaces the file and its leftover work file. */
  manager.WriteExecute(next.data(), &buffer, 3);
  EXPECT_EQ(api_test::Contents(kDataFile), Records(next));
}

/* A stored record is merged into the names read from the adapter at each
 * read of the configured names: ignored when it belongs to another port
 * name, a pending change kept, and dropped once the running names show it
 * took effect. */
TEST_F(WwnTest, StoredPendingChangeIsMergedUntilItTookEffect) {
  const HBA_NAME port = Port(9);
  HBA_NAME current{}, currentNode{};
  RM_WWN_STATUS status = 0;
  ASSERT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CURRENT, &current, &currentNode, &status), RM_STATUS_OK);
  const HBA_NAME newP = Wwn(0x10000000C9F00000), newN = Wwn(0x20000000C9F00000);

  struct Case {
    const char* what;
    HBA_NAME recordPort;  // the port name the record was written for
    HBA_NAME configP, configN;
    RM_WWN_STATUS status;
  };
  const Case cases[] = {
      {"record of another port name", Wwn(0x10000000C9F0FFFF), newP, newN, RM_WWN_STATUS_NOT_CONFIGURED},
      {"pending non-volatile change", port, newP, newN, RM_WWN_STATUS_NON_VOLATILE_REBOOT},
      {"configured names running", port, current, currentNode, RM_WWN_STATUS_NOT_CONFIGURED},
  };
  for (const auto& c : cases) {
    CCvnWWN stored = Record(9, c.recordPort);
    stored.SetPendingConfigFlag(2);
    stored.SetConfiguredWWPN(c.configP);
    stored.SetConfiguredWWNN(c.configN);
    std::vector<CCvnWWN> records;
    for (unsigned b = 0; b < kBoards; ++b) records.push_back(b == 9 ? stored : Record(b, Port(b)));
    WriteFile(kDataFile, Records(records));
    HBA_NAME p{}, n{};
    EXPECT_EQ(_IntWWNMgmtRead(port, RM_WWN_READ_CONFIGURED, &p, &n, &status), RM_STATUS_OK) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    if (c.status == RM_WWN_STATUS_NON_VOLATILE_REBOOT) {
      EXPECT_TRUE(Same(p, newP) && Same(n, newN)) << c.what;
    }
  }
}

/* Only the exact text "LOG_MODE=0x00008000" in rm.conf opens the log; it
 * is created owner-only and a link in its place is not followed. */
TEST(WwnLog, LogOpensOnlyForTheExactSwitchAndNeverThroughALink) {
  std::filesystem::create_directories("/etc/cim/corvane");
  struct Case {
    const char* config;
    bool created;
  };
  for (const Case& c : {Case{"DBG_MODE=1\nLOG_MODE=0x8000\n", false}, Case{"# x\nLOG_MODE=0x00008000\n", true}}) {
    std::filesystem::remove(kLogFile);
    WriteFile(kConfig, c.config);
    CCvnWWNMgmt manager;
    EXPECT_EQ(std::filesystem::exists(kLogFile), c.created) << c.config;
  }
  const std::string text = api_test::Contents(kLogFile);
  EXPECT_EQ(text.rfind(std::string(51, '~') + "\n World Wide Name Management\n Run date: ", 0), 0u) << text;
  struct stat st{};
  ASSERT_EQ(stat(kLogFile, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::filesystem::remove(kLogFile);
  WriteFile("/etc/cim/corvane/elsewhere", "keep");
  std::filesystem::create_symlink("/etc/cim/corvane/elsewhere", kLogFile);
  { CCvnWWNMgmt manager; }
  EXPECT_EQ(api_test::Contents("/etc/cim/corvane/elsewhere"), "keep");
  std::filesystem::remove(kConfig);
}

}  // namespace
}  // namespace wwn_test
