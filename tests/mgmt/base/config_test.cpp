#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "work_files.h"
#include "base/config_repository.h"
#include "base/key_value.h"
#include "file_text.h"
#include "other_user.h"
#include "sandbox.h"

namespace {

using api_test::Contents;

constexpr char kMain[] = "/etc/cim/corvane/corvaneRMConfig";
constexpr char kDisc[] = "/etc/cim/corvane/corvaneDiscConfig";

class ConfigFiles : public testing::Test {
 protected:
  void SetUp() override {
    sim::sandbox::WriteFile("/etc/cim/corvane/.keep", "");
    ::unlink(kMain);
  }
};

TEST_F(ConfigFiles, ReadAppendAndReplaceRoundTrip) {
  const char* file = "/etc/cim/corvane/kv";
  sim::sandbox::WriteFile(file, "no colon here\nLog:short\nLogFilePath:/var/x:y\nLogFilePath:second\n");
  char value[256];
  EXPECT_EQ(getKeyValue(file, "LogFilePath", value, sizeof value), 0u);
  EXPECT_STREQ(value, "/var/x:y");  // the first line, further colons kept
  EXPECT_EQ(getKeyValue(file, "Log", value, sizeof value), 0u);
  EXPECT_STREQ(value, "short");
  EXPECT_EQ(getKeyValue(file, "LogFile", value, sizeof value), 199u);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(getKeyValue(file, "LogFilePath", value, 4), 0u);
  EXPECT_STREQ(value, "/va");
  EXPECT_EQ(getKeyValue(file, "LogFilePath", nullptr, 4), 193u);
  EXPECT_EQ(getKeyValue("/etc/cim/corvane/none", "Log", value, sizeof value), 200u);

  EXPECT_EQ(setKeyValue(file, "New", "v1"), 0u);
  EXPECT_EQ(replaceKeyValue(file, "LogFilePath", "/tmp/new.log"), 0u);
  EXPECT_EQ(replaceKeyValue(file, "Absent", "a b"), 0u);
  EXPECT_EQ(Contents(file),
            "no colon here\nLog:short\nLogFilePath:/tmp/new.log\nLogFilePath:/tmp/new.log\nNew:v1\nAbsent:a b\n");
  EXPECT_TRUE(testing_support::WorkFilesOf(file).empty());  // no work file left
}

TEST_F(ConfigFiles, ValuesWithControlCharactersAreRefused) {
  const char* file = "/etc/cim/corvane/kv";
  sim::sandbox::WriteFile(file, "DumpDir:/a\n");
  EXPECT_EQ(setKeyValue(file, "DumpDir", "/b\nSecureManagement:disabled"), 4u);
  EXPECT_EQ(replaceKeyValue(file, "DumpDir", "/b\rSecureManagement:x"), 4u);
  uint32_t flag = 1;
  EXPECT_EQ(setMgmntHostIpAddress("10.0.0.1\nSecureManagement:disabled"), 4u);
  EXPECT_EQ(Contents(file), "DumpDir:/a\n");
  EXPECT_EQ(getExclusiveHostMgmnt(&flag), 0u);
  EXPECT_EQ(Contents(kMain).find("SecureManagement"), std::string::npos);
}

TEST_F(ConfigFiles, MissingMainFileIsCreatedAndDefaultAppendedOnce) {
  char path[256];
  EXPECT_EQ(getLogFilePath(path), 0u);
  EXPECT_STREQ(path, "/tmp/rm.log");
  EXPECT_EQ(getLogFilePath(path), 0u);
  EXPECT_EQ(Contents(kMain), "LogFilePath:/tmp/rm.log\n");
  struct stat st{};
  ASSERT_EQ(lstat(kMain, &st), 0);
  EXPECT_EQ(st.st_mode & 0007, 0u);  // no access for other users
}

TEST_F(ConfigFiles, EmptyRepositoryLineKeepsGettingTheDefault) {
  sim::sandbox::WriteFile(kMain, "RepositoryDir:\n");
  char dir[256];
  ASSERT_EQ(getRepository(dir), 0u);
  EXPECT_STREQ(dir, "/tmp/RMRepository/");
  ASSERT_EQ(getRepository(dir), 0u);
  EXPECT_EQ(Contents(kMain),
            "RepositoryDir:\nRepositoryDir:/tmp/RMRepository\nLastFWDir:/tmp/RMRepository\n"
            "RepositoryDir:/tmp/RMRepository\n");
  struct stat st{};
  ASSERT_EQ(lstat("/tmp/RMRepository", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0007, 0u);
  EXPECT_EQ(st.st_mode & 0100, 0100u);  // the owner can enter it
}

TEST_F(ConfigFiles, PlantedLinksAreNotFollowed) {
  sim::sandbox::WriteFile("/tmp/elsewhere/target", "untouched\n");
  ASSERT_EQ(symlink("/tmp/elsewhere", "/tmp/RMRepository"), 0);
  char dir[256] = "before";
  EXPECT_EQ(getRepository(dir), 200u);
  EXPECT_STREQ(dir, "before");

  ASSERT_EQ(symlink("/tmp/elsewhere/target", "/etc/cim/corvane/linked"), 0);
  EXPECT_EQ(setKeyValue("/etc/cim/corvane/linked", "Key", "v"), 200u);
  EXPECT_EQ(replaceKeyValue("/etc/cim/corvane/linked", "Key", "v"), 200u);
  EXPECT_EQ(Contents("/tmp/elsewhere/target"), "untouched\n");
}

TEST_F(ConfigFiles, RepositoryOthersCanWriteToIsRefused) {
  ASSERT_EQ(mkdir("/tmp/RMRepository", 0700), 0);
  ASSERT_EQ(chmod("/tmp/RMRepository", 01777), 0);
  char dir[256] = "before";
  EXPECT_EQ(getRepository(dir), 200u);
  EXPECT_STREQ(dir, "before");
}

/* A refused repository keeps the mkdir message and says why after it. */
TEST_F(ConfigFiles, ARefusedRepositorySaysWhy) {
  const struct {
    const char* name;
    void (*plant)();
    const char* why;
  } cases[] = {
      {"link", [] { ASSERT_EQ(symlink("/tmp/elsewhere", "/tmp/RMRepository"), 0); }, "is a symbolic link or not a directory"},
      {"file", [] { sim::sandbox::WriteFile("/tmp/RMRepository", ""); }, "is a symbolic link or not a directory"},
      {"open to all",
       [] {
         ASSERT_EQ(mkdir("/tmp/RMRepository", 0700), 0);
         ASSERT_EQ(chmod("/tmp/RMRepository", 0777), 0);
       },
       "is not root's own, or group or others may write to it"},
  };
  ASSERT_EQ(mkdir("/tmp/elsewhere", 0700), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    char dir[256];
    testing::internal::CaptureStdout();
    EXPECT_EQ(getRepository(dir), 200u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("getRepository: call to mkdir failed. repository is </tmp/RMRepository>\n"
                          "getRepository: </tmp/RMRepository> ") +
                  c.why + "\n");
    ASSERT_EQ(remove("/tmp/RMRepository"), 0);
  }
}

TEST_F(ConfigFiles, RepositoryMadeFirstByAnotherUserIsRefused) {
  ASSERT_EQ(mkdir("/tmp/RMRepository", 0755), 0);
  GIVE_TO_OTHER_USER_OR_SKIP("/tmp/RMRepository");
  char dir[256] = "before";
  EXPECT_EQ(getRepository(dir), 200u);
  EXPECT_STREQ(dir, "before");
}

TEST_F(ConfigFiles, FlagsAndManagementHost) {
  uint32_t flag = 7;
  EXPECT_EQ(getServerOperatingMode(&flag), 0u);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(getManagementHostMode(&flag), 0u);
  EXPECT_EQ(flag, 0u);
  const uint32_t yes = 1;
  EXPECT_EQ(setManagementHostMode(&yes), 0u);
  EXPECT_EQ(getManagementHostMode(&flag), 0u);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(Contents(kMain), "ServerRemoteOperation:disabled\nManagementHost:true\n");

  EXPECT_EQ(setExclusiveHostMgmnt(&yes), 0u);  // absent: appended
  EXPECT_EQ(getExclusiveHostMgmnt(&flag), 0u);
  EXPECT_EQ(flag, 1u);

  char address[256] = "junk";
  EXPECT_EQ(getMgmntHostIpAddress(address), 0u);
  EXPECT_STREQ(address, "");
  EXPECT_EQ(setMgmntHostIpAddress("10.1.2.3"), 0u);
  EXPECT_EQ(setMgmntHostIpAddress("10.1.2.4"), 0u);
  EXPECT_EQ(getMgmntHostIpAddress(address), 0u);
  EXPECT_STREQ(address, "10.1.2.4");
  EXPECT_EQ(setMgmntHostIpAddress(std::string(257, '1').c_str()), 200u);
}

TEST_F(ConfigFiles, TcpPortOfTheDiscoveryFile) {
  struct Case {
    const char* contents;
    uint32_t status;
    uint16_t port;
  } cases[] = {
      {"TcpSocketPortNumber:0x5B25\n", 0, 23333},
      {"TcpSocketPortNumber:4000\nTcpSocketPortNumber:5000\n", 0, 5000},
      {"TcpSocketPortNumber:80\n", 107, 23333},
      {"TcpSocketPortNumber:70000\n", 107, 23333},
      {"TcpSocketPortNumber:0\n", 0, 0},
      {"Other:1\n", 199, 23333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    sim::sandbox::WriteFile(kDisc, c.contents);
    uint16_t port = 1;
    EXPECT_EQ(getTcpPortNumber(&port), c.status);
    EXPECT_EQ(port, c.port);
  }
  ::unlink(kDisc);
  uint16_t port = 1;
  EXPECT_EQ(getTcpPortNumber(&port), 178u);
  EXPECT_EQ(port, 23333);
}

TEST(RepositoryNames, SplitPathAndRepositoryFileName) {
  struct Case {
    const char *path, *dir, *file, *ext;
  } cases[] = {
      {"name", "", "name", ""},          {"/opt/images/my file.prg", "/opt/images/", "my file", ".prg"},
      {"a.b/c", "a.b/", "c", ""},        {"fw.tar.gz", "", "fw.tar", ".gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char dir[256], file[256], ext[256];
    splitpath(c.path, dir, file, ext);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(file, c.file);
    EXPECT_STREQ(ext, c.ext);
  }
  std::strcpy(clientRepository, "/tmp/RMRepository/");
  char out[256];
  EXPECT_STREQ(GenerateRepositoryNameUNIX("/opt/images/my file.prg", out), "/tmp/RMRepository/my_file.prg");
  EXPECT_STREQ(GenerateRepositoryNameA("x y z", out), "/tmp/RMRepository/x_y_z");
  EXPECT_STREQ(GenerateRepositoryNameUNIX(("/d/" + std::string(250, 'n')).c_str(), out), "");
  EXPECT_FALSE(IsReadOnlyFS());
}


TEST_F(ConfigFiles, LinesLongerThanTheFormatAreNeitherReadNorWritten) {
  const char* file = "/etc/cim/corvane/kv";
  sim::sandbox::WriteFile(file, "DumpDir:" + std::string(300, 'd') + "\nDumpDir:/short\n");
  char value[256];
  EXPECT_EQ(getKeyValue(file, "DumpDir", value, sizeof value), 0u);
  EXPECT_STREQ(value, "/short");
  EXPECT_EQ(setKeyValue(file, "DumpDir", std::string(250, 'e').c_str()), 200u);
  EXPECT_EQ(replaceKeyValue(file, "DumpDir", "/new"), 0u);
  EXPECT_EQ(Contents(file), "DumpDir:" + std::string(300, 'd') + "\nDumpDir:/new\n");
}


TEST_F(ConfigFiles, EveryLineWrittenReadsBack) {
  const char* file = "/etc/cim/corvane/kv";
  sim::sandbox::WriteFile(file, "DumpDir:/a\n");
  const std::string longest(kKeyValueLineMax - 3, 'v');  // "K:", the value and the line break
  EXPECT_EQ(replaceKeyValue(file, "K", longest.c_str()), 0u);
  char value[256];
  EXPECT_EQ(getKeyValue(file, "K", value, sizeof value), 0u);
  EXPECT_EQ(value, longest);
  const std::string one_more = longest + "v";
  EXPECT_EQ(setKeyValue(file, "K", one_more.c_str()), 200u);
  EXPECT_EQ(replaceKeyValue(file, "K", one_more.c_str()), 200u);
  // The fuzzer's case: an empty key and 253 characters make a 255-character
  // line, which was written and then never found.
  EXPECT_EQ(replaceKeyValue(file, "", std::string(253, 'x').c_str()), 200u);
  EXPECT_EQ(Contents(file), "DumpDir:/a\nK:" + longest + "\n");
}

TEST_F(ConfigFiles, ReaderInAnotherProcessNeverSeesATornRewrite) {
  const char* file = "/etc/cim/corvane/kv";
  const std::string a(120, 'a'), b(40, 'b');
  sim::sandbox::WriteFile(file, "Head:1\nValue:" + a + "\nTail:2\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < 300; ++i)
      if (replaceKeyValue(file, "Value", (i % 2 ? a : b).c_str()) != 0) _exit(1);
    _exit(0);
  }
  int torn = 0;
  for (int i = 0; i < 300; ++i) {
    char value[256];
    if (getKeyValue(file, "Value", value, sizeof value) != 0 || (value != a && value != b)) ++torn;
    if (getKeyValue(file, "Tail", value, sizeof value) != 0) ++torn;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(torn, 0);
}

}  // namespace
