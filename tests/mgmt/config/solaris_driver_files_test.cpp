/* The Solaris driver's parameters through the library: its lists and
 * changes on two simulated boards (driver instances 0 and 1) whose
 * driver-information records name the driver, with its configuration
 * files in the sandbox's /kernel/drv and /etc/driver/drv and the OS
 * version text planted in /etc. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "config/driver_params.h"
#include "config/solaris_conf_image.h"
#include "config/solaris_driver_files.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/os_version.h"
#include "fc/params/driver_params_table.h"
#include "fc_driver.h"
#include "file_text.h"
#include "mavrik/driver_param_records.h"
#include "fc/params/driver_settings.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/log.h"
#include "mavrik/solaris_driver_files.h"
#include "mavrik/status.h"
#include "sandbox.h"
#include "solaris_host.h"
#include "started_library.h"
#include "work_files.h"

namespace {

namespace fs = std::filesystem;
using api_test::Contents;

constexpr const char* kKernelDir = "/kernel";
constexpr const char* kKernelDrv = "/kernel/drv";
constexpr const char* kEtcDriver = "/etc/driver";
constexpr const char* kEtcDrv = "/etc/driver/drv";
constexpr const char* kOsFile = "/etc/vmware/ft-vmk-version";
constexpr const char* kFcFile = "/etc/driver/drv/cvnfc.conf";
constexpr const char* kFcLegacy = "/kernel/drv/cvnfc.conf";
constexpr const char* kXsFile = "/etc/driver/drv/cvnxs.conf";
constexpr const char* kXsLegacy = "/kernel/drv/cvnxs.conf";
constexpr const char* kBrfcFile = "/kernel/drv/brfc.conf";
const char* const kAllFiles[] = {kFcFile, kFcLegacy, kXsFile, kXsLegacy, kBrfcFile};

/* The Solaris host's record of a board, by its driver instance. */
int SimulatedDriverInfo(int board, VRK_DRV_INFO* info) {
  if (board < 0 || static_cast<size_t>(board) >= std::size(adapters)) return 2;
  return sim::fc::SolarisDriverInfo(adapters[board].brfcInstance, info);
}
constexpr SolarisHostServices kSimulatedHost = {.driverInfo = SimulatedDriverInfo,
                                                .osVersion = CRM_GetOsVersionStr};

std::set<std::string> ExistingFiles() {
  std::set<std::string> found;
  for (const char* path : kAllFiles)
    if (fs::exists(path)) found.insert(path);
  return found;
}

class SolarisDriverFiles : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(api_test::Adapters(2));
    for (unsigned n = 0; n < 2; ++n) {
      sim::fc::Board* board = sim::fc::TheDriver().FindBoard(n);
      board->Area<sim::fc::CfgParamState>().params = sim::fc::SolarisCfgParams();
    }
    SetDriver(0, 20, "cvnfc");
    SetDriver(1, 20, "cvnfc");
    madeEtcDriver_ = !fs::exists(kEtcDriver);
    ASSERT_TRUE(fs::create_directories(kKernelDrv) || fs::is_directory(kKernelDrv));
    ASSERT_TRUE(fs::create_directories(kEtcDrv) || fs::is_directory(kEtcDrv));
    SetOs("11.0");
    RegisterSolarisHostServices(&kSimulatedHost);
    sim::fc::TheDriver().ClearJournal();
  }
  void TearDown() override {
    RegisterSolarisHostServices(nullptr);
    RegisterDriverParamServices(nullptr);
    std::error_code ec;
    fs::remove_all(kKernelDir, ec);
    fs::remove_all(madeEtcDriver_ ? kEtcDriver : kEtcDrv, ec);
    ::unlink(kOsFile);
    StartedLibrary::TearDown();
  }
  static void SetDriver(unsigned instance, uint8_t type, const char* name) {
    auto& state = sim::fc::TheDriver().FindBoard(instance)->Area<sim::fc::SolarisDriverState>();
    state.type = type;
    state.name = name;
  }
  static void SetOs(const char* version) { sim::sandbox::WriteFile(kOsFile, std::string("version=") + version + "\n"); }
  HBA_NAME Port(unsigned n = 0) const { return api_test::NameOf(boards_[n]); }

  /* The global list by name, with its status. */
  std::map<std::string, uint32_t> Global(uint32_t* status, unsigned port = 0) const {
    uint32_t count = 0;
    *status = GetDriverParamsGlobalSolaris(Port(port), &count);
    std::map<std::string, uint32_t> values;
    const auto lock = LockDriverParamTable();
    for (uint32_t i = 0; i < count; ++i) values[gDriverParamsBuf1[i].name] = gDriverParamsBuf1[i].cur;
    return values;
  }
  static std::vector<sim::fc::CfgChange> Changes() { return sim::fc::CfgChanges(sim::fc::TheDriver().Journal()); }
  bool madeEtcDriver_ = false;
};

TEST(SolarisPaths, ByKindAndName) {
  using config::solaris::PathOf;
  const struct {
    uint32_t kind;
    const char* name;
    const char* path;
  } cases[] = {
      {3, "anything", kBrfcFile},       {3, "cvnfc", kBrfcFile},          {6, "cvnfc", kFcFile},
      {9, "cvnfc_legacy", kFcLegacy},   {6, "cvnxs_legacy", kXsLegacy},   {9, "cvnxs", kXsFile},
      {6, "../../etc/passwd", kXsFile}, {6, "cvnfc_legacy_legacy", kXsFile},
  };
  for (const auto& c : cases) EXPECT_STREQ(PathOf(c.kind, c.name), c.path) << c.kind << " " << c.name;
  EXPECT_EQ(PathOf(4, "cvnfc"), nullptr);
}

TEST_F(SolarisDriverFiles, FilesReadByDriverTypeAndLayout) {
  const struct {
    uint8_t type;
    const char* name;
    const char* os;
    std::set<std::string> files;
  } cases[] = {
      {20, "cvnfc", "11.0", {kFcFile, kFcLegacy}},
      {22, "cvnxs", "11.0", {kXsFile, kXsLegacy}},
      {20, "cvnfc", "5.10", {kFcLegacy}},
      {22, "cvnxs", "5.10", {kXsLegacy}},
  };
  for (const auto& c : cases) {
    for (const char* path : kAllFiles) ::unlink(path);
    SetDriver(0, c.type, c.name);
    SetOs(c.os);
    uint32_t status = 99;
    const auto values = Global(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(ExistingFiles(), c.files) << c.name << " " << c.os << ": missing files are made";
    for (const std::string& path : c.files) EXPECT_EQ(Contents(path.c_str()), "") << path;
    EXPECT_EQ(values.at("log"), 0u);
  }

  /* Any other type byte is the default driver, whose file is not made. */
  for (const char* path : kAllFiles) ::unlink(path);
  SetDriver(0, 21, "cvnfc");
  uint32_t status = 99;
  Global(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(ExistingFiles().empty());
  sim::sandbox::WriteFile(kBrfcFile, "log=7;\n");
  EXPECT_EQ(Global(&status).at("log"), 7u);
  EXPECT_EQ(ExistingFiles(), std::set<std::string>{kBrfcFile});
}

TEST_F(SolarisDriverFiles, AnOsVersionOfZeroMeansTheLegacyLayout) {
  static constexpr SolarisHostServices kNoVersion = {
      .driverInfo = SimulatedDriverInfo, .osVersion = [](char*, uint32_t) -> uint32_t { return 0; }};
  RegisterSolarisHostServices(&kNoVersion);
  uint32_t status = 99;
  Global(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(ExistingFiles(), std::set<std::string>{kFcLegacy});
}

TEST_F(SolarisDriverFiles, GlobalListTakesTheParametersOwnEntries) {
  sim::sandbox::WriteFile(kFcFile,
                          "# log=9;\n"
                          "\n"
                          "max-log=5;\n"
                          "xlog=3;\n"
                          "cvnfc0-log=8;\n"
                          "log = 0x11;\n"
                          "log=12;\n"
                          "hex-knob=nothing;\n");
  sim::sandbox::WriteFile(kFcLegacy, "hex-knob=0x20;\nboth-knob=4;\nlog=1;\n");
  uint32_t status = 99;
  const auto values = Global(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(values.at("log"), 12u) << "file A's last global entry";
  EXPECT_EQ(values.at("xlog"), 3u) << "not max-log's or log's value";
  EXPECT_EQ(values.at("hex-knob"), 0x20u) << "file B when file A gives no value";
  EXPECT_EQ(values.at("both-knob"), 4u);
  EXPECT_EQ(values.count("adapter-knob"), 0u);
  EXPECT_EQ(values.count("hidden-knob"), 0u);
  EXPECT_EQ(values.count("fixed-knob"), 1u);
}

TEST_F(SolarisDriverFiles, GlobalListWithoutFiles) {
  /* No directory for file A: it can be neither opened nor made. */
  fs::remove_all(kEtcDrv);
  sim::sandbox::WriteFile(kFcLegacy, "log=3;\n");
  uint32_t status = 99;
  auto values = Global(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(values.at("log"), 0u) << "every value its default";
  EXPECT_EQ(values.at("xlog"), 1u);

  /* File A there, file B impossible to make. */
  fs::create_directories(kEtcDrv);
  fs::remove_all(kKernelDir);
  values = Global(&status);
  EXPECT_EQ(status, RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  EXPECT_EQ(values.at("log"), 0u);
}

TEST_F(SolarisDriverFiles, ListsAndTheirFailures) {
  uint32_t count = 0;
  ASSERT_EQ(GetDriverParamsSolaris(Port(), &count), 0u);
  std::map<std::string, std::pair<uint32_t, uint16_t>> listed;
  {
    const auto lock = LockDriverParamTable();
    for (uint32_t i = 0; i < count; ++i)
      listed[gDriverParamsBuf1[i].name] = {gDriverParamsBuf1[i].cur, gDriverParamsBuf1[i].dyn};
  }
  const std::map<std::string, std::pair<uint32_t, uint16_t>> expected{
      {"fixed-knob", {2, 0}}, {"hex-knob", {0x10, 5}}, {"adapter-knob", {3, 1}}, {"both-knob", {6, 5}}};
  EXPECT_EQ(listed, expected) << "adapter scope; classes 0 -> 0, 1 -> 1, 2 and 3 -> 5";

  EXPECT_EQ(GetDriverParamsSolaris(Port(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(GetDriverParamsGlobalSolaris(Port(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  HBA_NAME unknown{};
  std::memset(unknown.wwn, 0x77, sizeof unknown.wwn);
  EXPECT_NE(GetDriverParamsGlobalSolaris(unknown, &count), 0u);

  sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::SolarisDriverState>().fails = true;
  uint32_t status = 0;
  const auto values = Global(&status);
  EXPECT_EQ(status, RM_STATUS_ERROR) << "no driver information";
  EXPECT_EQ(values.at("log"), 0u);
}

TEST_F(SolarisDriverFiles, PerInstanceEntryFollowsTheEffectiveGlobalValue) {
  ASSERT_EQ(adapters[1].brfcInstance, 1u);
  const std::string fileA = "log=0x4;\ncvnfc10-log=2;\ncvnfc1-xlog=7;\n";
  sim::sandbox::WriteFile(kFcFile, fileA);
  sim::sandbox::WriteFile(kFcLegacy, "cvnfc1-log=9;\ncvnfc10-log=2;\nlog=1;\n");

  /* A value other than the global one: one entry, in the global's form. */
  for (int round = 0; round < 2; ++round) EXPECT_EQ(SdpSolarisPermSpecific(Port(1), "log=6"), 0u);
  EXPECT_EQ(Contents(kFcFile), "log=0x4;\ncvnfc1-log=0x6;\ncvnfc10-log=2;\ncvnfc1-xlog=7;\n")
      << "added once, after the global entry; cvnfc10 and xlog untouched";
  EXPECT_EQ(Contents(kFcLegacy), "cvnfc10-log=2;\nlog=1;\n") << "instance 1 leaves file B";

  /* The global value again: the entry goes. */
  EXPECT_EQ(SdpSolarisPermSpecific(Port(1), "log=4"), 0u);
  EXPECT_EQ(Contents(kFcFile), fileA);

  /* A global entry equal to the default does not count: the default does. */
  sim::sandbox::WriteFile(kFcFile, "log=0;\ncvnfc1-log=5;\ncvnfc1-log=6;\nlog=3;\n");
  EXPECT_EQ(SdpSolarisPermSpecific(Port(1), "log=0"), 0u);
  EXPECT_EQ(Contents(kFcFile), "log=0;\n") << "the entry and the duplicates go";
  EXPECT_EQ(SdpSolarisPermSpecific(Port(1), "log=8"), 0u);
  EXPECT_EQ(Contents(kFcFile), "log=0;\ncvnfc1-log=8;\n");
}

TEST_F(SolarisDriverFiles, GlobalChangeUnderTheNewerLayout) {
  const struct {
    const char* text;
    const char* fileA;
    const char* fileB;
    const char* afterA;
    const char* afterB;
  } cases[] = {
      /* The default: file A's entry goes, file B's is reset. */
      {"log=0", "# x\nlog=5;\ncvnfc0-log=2;\n", "log=7;\ncvnfc1-log=3;\nlog=8;\n", "# x\n", "log=0;\n"},
      /* A rewritten line keeps the text's form; others of the key go. */
      {"log=0x22", "log = 5;\ncvnfc0-log=2;\nlog=9;\n", "xlog=1;\n", "log =0x22;\n", "xlog=1;\n"},
      /* A new line is decimal; file B without the key is not rewritten. */
      {"log=0x22", "xlog=1;\nmax-log=5;\n", "max-log=5;\n", "xlog=1;\nmax-log=5;\nlog=34;\n", "max-log=5;\n"},
      /* The default and no entry: nothing added. */
      {"log=0", "xlog=1;\n", "", "xlog=1;\n", ""},
      /* A setting without a table entry. */
      {"ddi-forceattach=1", "ddi-forceattach=0;\n", "ddi-forceattach=1;\n", "ddi-forceattach=1;\n",
       "ddi-forceattach=0;\n"},
  };
  for (const auto& c : cases) {
    sim::sandbox::WriteFile(kFcFile, c.fileA);
    sim::sandbox::WriteFile(kFcLegacy, c.fileB);
    EXPECT_EQ(SdpSolarisPermGlobal(Port(), c.text), 0u) << c.text;
    EXPECT_EQ(Contents(kFcFile), c.afterA) << c.text << " over " << c.fileA;
    EXPECT_EQ(Contents(kFcLegacy), c.afterB) << c.text << " over " << c.fileB;
  }
}

TEST_F(SolarisDriverFiles, GlobalChangeLeavesLongerNamesAlone) {
  SetOs("5.10");
  sim::sandbox::WriteFile(kFcLegacy, "max-log=5;\nxlog=3;\nlog=1;\ncvnfc10-log=2;\nlogx=4;\n");
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=0"), 0u);
  EXPECT_EQ(Contents(kFcLegacy), "max-log=5;\nxlog=3;\nlog=0;\nlogx=4;\n")
      << "legacy layout: the default is written, the instance entry goes";
}

TEST_F(SolarisDriverFiles, WriteKeepsTheOldFileAndFailsBeforeTouchingIt) {
  const std::string before = "log=1;\n";
  sim::sandbox::WriteFile(kFcFile, before);
  ASSERT_EQ(::chmod(kFcFile, 0640), 0);
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=2"), 0u);
  EXPECT_EQ(Contents(kFcFile), "log=2;\n");
  EXPECT_EQ(Contents("/etc/driver/drv/cvnfc.conf.old"), before);
  EXPECT_TRUE(testing_support::WorkFilesOf(kFcFile).empty());
  struct stat st {};
  ASSERT_EQ(::stat(kFcFile, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file keeps its mode";

  /* The new text cannot be written: 159, the file and its copy as they were. */
  {
    const testing_support::ScopedWritesFail fail;
    EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=3"), RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  }
  EXPECT_EQ(Contents(kFcFile), "log=2;\n");
  EXPECT_EQ(Contents("/etc/driver/drv/cvnfc.conf.old"), before);
  EXPECT_TRUE(testing_support::WorkFilesOf(kFcFile).empty()) << "the work file removed";

  /* File B that cannot be written fails the change, file A written. */
  sim::sandbox::WriteFile(kFcLegacy, "log=5;\n");
  const testing_support::ScopedReadOnlyDirectory readOnly(kKernelDrv);
  if (!readOnly.ok()) GTEST_SKIP() << "no read-only mount can be made here";
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=4"), RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  EXPECT_EQ(Contents(kFcFile), "log=4;\n");
  EXPECT_EQ(Contents(kFcLegacy), "log=5;\n");
}

/* A FIFO where the configuration file should be is refused at once: the
 * list stands with its defaults, the change cannot read the file. */
TEST_F(SolarisDriverFiles, ConfFileThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(kFcFile, 0600), 0);
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=2"), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  uint32_t status = 99;
  const auto values = Global(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(values.empty());
  ::unlink(kFcFile);
}

/* Names planted where a fixed work file would be, a symbolic link and a
 * hard link to a file of another's, are never written through: the write
 * goes to a work file of its own. */
TEST_F(SolarisDriverFiles, WriteGoesThroughNoFilePlantedBesideIt) {
  sim::sandbox::WriteFile(kFcFile, "log=1;\n");
  const std::string victim = "/etc/driver/victim", planted = std::string(kFcFile) + ".new";
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    sim::sandbox::WriteFile(victim, "kept\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    if (hard)
      fs::create_hard_link(victim, planted);
    else
      fs::create_symlink(victim, planted);
    EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=2"), 0u);
    EXPECT_EQ(Contents(kFcFile), "log=2;\n");
    EXPECT_EQ(Contents(victim.c_str()), "kept\n");
    struct stat file {}, other {};
    ASSERT_EQ(::stat(kFcFile, &file), 0);
    ASSERT_EQ(::stat(victim.c_str(), &other), 0);
    EXPECT_EQ(other.st_mode & 07777, 0600u);
    EXPECT_NE(file.st_ino, other.st_ino) << "the victim did not become the file";
    fs::remove(planted);
    fs::remove(victim);
    sim::sandbox::WriteFile(kFcFile, "log=1;\n");
  }
}

TEST_F(SolarisDriverFiles, ChangesRefusedBeforeAnyFileIsTouched) {
  const std::string before = "log=1;\n";
  sim::sandbox::WriteFile(kFcFile, before);
  const std::string longName(32, 'n');
  const struct {
    std::string text;
    uint32_t status;
  } cases[] = {
      {"log", RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"log=", RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"log=x", RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"no-such=1", RM_STATUS_ERROR_DRVPARAM_BAD_NAME},
      {longName + "=1", RM_STATUS_ERROR_DRVPARAM_BAD_NAME},
      {"log=256", RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE},
      {"ddi-forceattachx=1", RM_STATUS_ERROR_DRVPARAM_BAD_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SdpSolarisPermGlobal(Port(), c.text.c_str()), c.status) << c.text;
    EXPECT_EQ(SdpSolarisPermSpecific(Port(), c.text.c_str()), c.status) << c.text;
    EXPECT_EQ(SdpSolarisDynamic(Port(), c.text.c_str(), 0), c.status) << c.text;
  }
  EXPECT_EQ(SdpSolarisPermSpecific(Port(), "ddi-forceattach=1"), RM_STATUS_ERROR_DRVPARAM_BAD_NAME);
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=1\nxlog=2;"), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(SdpSolarisDynamic(Port(), nullptr, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Contents(kFcFile), before);
  EXPECT_TRUE(Changes().empty());

  sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::SolarisDriverState>().fails = true;
  EXPECT_EQ(SdpSolarisPermGlobal(Port(), "log=2"), RM_STATUS_ERROR);
  EXPECT_EQ(SdpSolarisDynamic(Port(), "log=2", DP_SET_ALL_ADAPTERS), RM_STATUS_ERROR);
  HBA_NAME unknown{};
  std::memset(unknown.wwn, 0x77, sizeof unknown.wwn);
  EXPECT_NE(SdpSolarisPermGlobal(unknown, "log=2"), 0u) << "the table read's";
}

TEST_F(SolarisDriverFiles, DynamicChange) {
  /* Class 0 cannot change while the driver runs; checked before the range. */
  EXPECT_EQ(SdpSolarisDynamic(Port(), "fixed-knob=1", 0), RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC);
  EXPECT_EQ(SdpSolarisDynamic(Port(), "fixed-knob=99", 0), RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC);
  EXPECT_EQ(SetDriverParamSolaris(Port(), "fixed-knob=1", 0), RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC);
  EXPECT_TRUE(Changes().empty());

  EXPECT_EQ(SdpSolarisDynamic(Port(1), "hex-knob=0x30", 0), 0u) << "class 2 changes";
  const std::vector<sim::fc::CfgChange> one{{1, 3, 0x30}};
  EXPECT_EQ(Changes(), one);

  /* Every adapter of the port's driver; a board of another is skipped. */
  sim::fc::TheDriver().ClearJournal();
  SetDriver(1, 20, "cvnxs");
  EXPECT_EQ(SdpSolarisDynamic(Port(), "log=2", DP_SET_ALL_ADAPTERS), 0u);
  const std::vector<sim::fc::CfgChange> own{{0, 0, 2}};
  EXPECT_EQ(Changes(), own);
  SetDriver(1, 22, "cvnfc");
  sim::fc::TheDriver().ClearJournal();
  EXPECT_EQ(SdpSolarisDynamic(Port(), "log=2", DP_SET_ALL_ADAPTERS), 0u);
  const std::vector<sim::fc::CfgChange> both{{0, 0, 2}, {1, 0, 2}};
  EXPECT_EQ(Changes(), both) << "the name decides, not the type";
}

TEST_F(SolarisDriverFiles, BoardsWithoutAPortName) {
  static constexpr DriverParamServices kNoName = {
      .driverType = GetDriverType,
      .portName = [](uint32_t board, HBA_NAME* name) -> uint32_t {
        if (board == 0) return RM_STATUS_ERROR;
        return CvnGetWwpn(board, name);
      }};
  RegisterDriverParamServices(&kNoName);
  /* One port: its own change, whatever board 0 says. */
  EXPECT_EQ(SdpSolarisDynamic(Port(1), "log=3", 0), 0u);
  EXPECT_EQ(SdpSolarisDynamic(Port(0), "log=4", 0), 0u);
  const std::vector<sim::fc::CfgChange> ports{{1, 0, 3}, {0, 0, 4}};
  EXPECT_EQ(Changes(), ports);
  /* Every adapter: board 0 is skipped. */
  sim::fc::TheDriver().ClearJournal();
  EXPECT_EQ(SdpSolarisDynamic(Port(0), "log=5", DP_SET_ALL_ADAPTERS), 0u);
  const std::vector<sim::fc::CfgChange> second{{1, 0, 5}};
  EXPECT_EQ(Changes(), second);
  std::fflush(LogFp);
  EXPECT_NE(Contents("/tmp/rm.log").find("ERROR: SdpSolarisDynamic: CvnGetWwpn() failed"), std::string::npos);
}

TEST_F(SolarisDriverFiles, PermanentChangeOfAParameterTheDriverCannotChange) {
  sim::sandbox::WriteFile(kFcFile, "fixed-knob=2;\n");
  EXPECT_EQ(SetDriverParamSolaris(Port(), "fixed-knob=5", DP_SET_PERMANENT | DP_SET_ALL_ADAPTERS), 0u);
  EXPECT_EQ(Contents(kFcFile), "fixed-knob=5;\n");
  EXPECT_EQ(SetDriverParamSolaris(Port(1), "fixed-knob=6", DP_SET_PERMANENT), 0u);
  EXPECT_EQ(Contents(kFcFile), "fixed-knob=5;\ncvnfc1-fixed-knob=6;\n");
  EXPECT_TRUE(Changes().empty());

  /* Its result is the file's. */
  {
    const testing_support::ScopedWritesFail fail;
    EXPECT_EQ(SetDriverParamSolaris(Port(), "fixed-knob=7", DP_SET_PERMANENT), RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  }
  /* The permanent change checks the range the dynamic one did not reach. */
  EXPECT_EQ(SetDriverParamSolaris(Port(), "fixed-knob=99", DP_SET_PERMANENT), RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE);
  /* A dynamic failure other than 157 ends the change. */
  EXPECT_EQ(SetDriverParamSolaris(Port(), "log=256", DP_SET_PERMANENT), RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE);
  EXPECT_EQ(Contents(kFcFile), "fixed-knob=5;\ncvnfc1-fixed-knob=6;\n");
  EXPECT_EQ(SetDriverParamSolaris(Port(), "log=3", DP_SET_PERMANENT | DP_SET_ALL_ADAPTERS), 0u);
  const std::vector<sim::fc::CfgChange> changed{{0, 0, 3}, {1, 0, 3}};
  EXPECT_EQ(Changes(), changed);
  EXPECT_EQ(Contents(kFcFile), "fixed-knob=5;\ncvnfc1-fixed-knob=6;\nlog=3;\n");
}

/* The exported image: read, lines added in the extra slots, written. */
TEST_F(SolarisDriverFiles, ImageMergesAddedLines) {
  sim::sandbox::WriteFile(kFcFile,
                          "# comment log=1;\n"
                          "log=1;\n"
                          "cvnfc0-xlog=2;\n"
                          "name=\"x\" parent=\":brfc\" log=4;\n"
                          "dropped=1;\n"
                          "topology=3;\n");
  uint32_t count = 0, slot = 0;
  char* lines = nullptr;
  uint8_t* states = nullptr;
  ASSERT_EQ(SolarisReadConfFile(&count, &slot, &lines, &states, 5, 6, "cvnfc"), 0u);
  ASSERT_EQ(count, 6u);
  EXPECT_EQ(slot, 32u) << "the longest line with its newline + 1";
  for (uint32_t i = 0; i < count + 5; ++i) EXPECT_EQ(states[i], i < count ? SOLARIS_LINE_PENDING : 0) << i;
  EXPECT_STREQ(lines + slot, "log=1;\n");
  states[4] = SOLARIS_LINE_DROPPED;
  const char* const added[] = {"LOG=9;\n", "cvnfc1-log=8;\n", "XLOG=3;\n", "cvnfc2-topology=1;\n", "new=1;\n"};
  for (uint32_t i = 0; i < 5; ++i) {
    std::strcpy(lines + (count + i) * slot, added[i]);
    states[count + i] = SOLARIS_LINE_PENDING;
  }
  ASSERT_EQ(SolarisWriteConfFile(count, 5, slot, lines, states, 6, "cvnfc"), 0u);
  EXPECT_EQ(Contents(kFcFile),
            "# comment log=1;\n"
            "LOG=9;\n"
            "cvnfc1-log=8;\n"
            "XLOG=3;\n"
            "cvnfc0-xlog=2;\n"
            "name=\"x\" parent=\":brfc\" log=4;\n"
            "topology=3;\n"
            "cvnfc2-topology=1;\n"
            "new=1;\n");

  /* A missing file of the newer drivers is made empty; none of another kind. */
  ASSERT_EQ(SolarisReadConfFile(&count, &slot, &lines, &states, 0, 9, "cvnxs_legacy"), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(fs::exists(kXsLegacy));
  std::free(lines);
  std::free(states);
  EXPECT_EQ(SolarisReadConfFile(&count, &slot, &lines, &states, 0, 3, "brfc"), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  EXPECT_EQ(SolarisReadConfFile(&count, &slot, &lines, &states, 0, 4, "cvnfc"), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  EXPECT_EQ(SolarisReadConfFile(nullptr, &slot, &lines, &states, 0, 6, "cvnfc"), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(SolarisWriteConfFile(1, 0, 8, nullptr, nullptr, 6, "cvnfc"), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(SolarisWriteConfFile(1, 0, 0, static_cast<char*>(std::calloc(1, 1)),
                                 static_cast<uint8_t*>(std::calloc(1, 1)), 6, "cvnfc"),
            RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Contents(kFcFile).substr(0, 17), "# comment log=1;\n") << "the file as it was";
}

TEST(SolarisEntryKeys, KeysAndInstancesWhole) {
  using config::solaris::KeyOf;
  const struct {
    const char* line;
    const char* param;
    std::optional<uint64_t> instance;
  } cases[] = {
      {"log=1;", "log", std::nullopt},
      {"  max-log = 5;", "max-log", std::nullopt},
      {"cvnfc10-log=2;", "log", 10},
      {"cvnfc1-cvnfc2-log=2;", "cvnfc2-log", 1},
      {"cvnfc-log=2;", "cvnfc-log", std::nullopt},
      {"cvnfc1-=2;", "cvnfc1-", std::nullopt},
      {"cvnfc99999999999999999999999-log=2;", "log", UINT64_MAX},
      {"cvnxs1-log=2;", "cvnxs1-log", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto key = KeyOf(c.line, "cvnfc");
    ASSERT_TRUE(key) << c.line;
    EXPECT_EQ(key->param, c.param) << c.line;
    EXPECT_EQ(key->instance, c.instance) << c.line;
  }
  EXPECT_FALSE(KeyOf("no equals sign", "cvnfc"));
}

}  // namespace
