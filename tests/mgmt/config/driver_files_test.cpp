/* The Linux driver's files through the library: /etc/brfc.conf and the
 * modprobe options file planted in the sandbox's /etc, read into line
 * arrays and global lists and rewritten by the permanent changes, on two
 * simulated boards (driver instances 0 and 1). */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "config/linux_driver_files.h"
#include "fc/params/driver_params_table.h"
#include "fc_driver.h"
#include "file_text.h"
#include "mavrik/driver_files.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/status.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

namespace fs = std::filesystem;
using api_test::Contents;

constexpr const char* kConf = "/etc/brfc.conf";
constexpr const char* kReal = "/etc/brfc.real";
constexpr const char* kRealBackup = "/etc/brfc.real.old";
constexpr const char* kDirFile = "/etc/modprobe.d/cvn-brfc.conf";
constexpr const char* kConfFile = "/etc/modprobe.conf";
constexpr const char* kConfBackup = "/etc/modprobe.conf.old";
constexpr const char* kDirBackup = "/etc/cvn-brfc.conf.old";
constexpr const char* kModprobeDir = "/etc/modprobe.d";
constexpr const char* kDrvDir = "/etc/driver/drv";
constexpr const char* kWorkDir = "/scratch/driver-files-cwd";
constexpr const char* kSmallFs = "/scratch/driver-files-small";

/* Files the tests make; each is removed before and after every test. */
const char* const kMade[] = {kConf,        kReal,      kRealBackup,           "/etc/victim", kDirFile,
                             kConfFile,    kConfBackup, "/etc/modprobe.conf.new", kDirBackup,
                             "/etc/driver/drv/cvnfc.conf", "/etc/driver/drv/cvnxs.conf"};

bool Exists(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0;
}

/* The line array of one of the readers as texts, one per slot. */
struct LineArray {
  uint32_t count = 0, slot = 0, status = 99;
  std::unique_ptr<char, void (*)(void*)> buffer{nullptr, std::free};
  std::vector<std::string> Slots() const {
    std::vector<std::string> slots;
    for (uint32_t i = 0; i < count; ++i) slots.emplace_back(buffer.get() + i * slot);
    return slots;
  }
};

LineArray Read(decltype(&LinuxReadConfFile) reader) {
  LineArray a;
  a.buffer.reset(reader(&a.count, &a.slot, &a.status));
  return a;
}

class DriverFiles : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(api_test::Adapters(2));
    for (unsigned n = 0; n < 2; ++n)
      sim::fc::TheDriver().FindBoard(n)->Area<sim::fc::CfgParamState>().params = sim::fc::FileCfgParams();
    madeModprobeDir_ = false;
    RemoveFiles();
  }
  void TearDown() override {
    RemoveFiles();
    std::error_code ec;
    if (madeModprobeDir_) fs::remove_all(kModprobeDir, ec);
    fs::remove_all(kDrvDir, ec);
    StartedLibrary::TearDown();
  }
  static void RemoveFiles() {
    for (const char* path : kMade) ::unlink(path);
  }
  HBA_NAME Port(unsigned n = 0) const { return api_test::NameOf(boards_[n]); }

  /* /etc/brfc.conf as a link to `target` (its text), the real file holding
   * `content` at kReal. */
  static void PlantLink(const std::string& content, const char* target = "brfc.real") {
    sim::sandbox::WriteFile(kReal, content);
    ASSERT_EQ(::symlink(target, kConf), 0);
  }
  /* Makes /etc/modprobe.d when the host's /etc has none; false when it
   * cannot be had. */
  bool HaveModprobeDir() {
    if (fs::is_directory(kModprobeDir)) return true;
    madeModprobeDir_ = fs::create_directory(kModprobeDir);
    return madeModprobeDir_;
  }
  /* The global list of a file through its reader, by name. */
  static std::map<std::string, uint32_t> Listed(decltype(&GetDriverParamsGlobalLinuxV1) list, HBA_NAME port,
                                                uint32_t* status) {
    uint32_t count = 0;
    *status = list(port, &count);
    std::map<std::string, uint32_t> values;
    const auto lock = LockDriverParamTable();
    for (uint32_t i = 0; i < count; ++i) values[gDriverParamsBuf1[i].name] = gDriverParamsBuf1[i].cur;
    return values;
  }
  bool madeModprobeDir_ = false;
};

TEST_F(DriverFiles, ConfLineArrayHoldsPiecesOfALine) {
  const std::string longLine(2000, 'x');
  PlantLink("a\n" + longLine + "\n\nbrfc_log = 1;");
  const LineArray a = Read(LinuxReadConfFile);
  ASSERT_EQ(a.status, 0u);
  EXPECT_EQ(a.slot, 1024u) << "the longest piece (1023) + 1";
  const std::vector<std::string> expected{"a\n", longLine.substr(0, 1023), longLine.substr(1023) + "\n", "\n",
                                          "brfc_log = 1;"};
  EXPECT_EQ(a.Slots(), expected);

  sim::sandbox::WriteFile(kReal, "");
  const LineArray empty = Read(LinuxReadConfFile);
  EXPECT_EQ(empty.status, 0u);
  EXPECT_EQ(empty.count, 0u);
  EXPECT_NE(empty.buffer, nullptr);

  ::unlink(kConf);
  const LineArray none = Read(LinuxReadConfFile);
  EXPECT_EQ(none.status, RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  EXPECT_EQ(none.buffer, nullptr);
}

/* A line is judged whole: a comment longer than the line array's piece is
 * a comment to its end, and any line that long is kept as it stands and
 * never read as a setting. */
TEST_F(DriverFiles, LongLinesAreJudgedWhole) {
  const std::string comment = "# " + std::string(1030, 'x') + " int brfc_topology = 5;\n";
  const std::string overlong = "int brfc_log = 3; # " + std::string(1030, 'y') + "\n";
  const std::string before = "int brfc_topology = 1;\n" + comment + overlong;
  PlantLink(before);
  uint32_t status = 99;
  const auto values = Listed(GetDriverParamsGlobalLinuxV1, Port(), &status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(values.at("topology"), 1u) << "not the comment's";
  EXPECT_EQ(values.at("log"), 0u) << "the default: the long line is no setting";
  EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), "log=2"), 0u);
  EXPECT_EQ(Contents(kReal), before) << "three lines, as they were";
  EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), "topology=4"), 0u);
  EXPECT_EQ(Contents(kReal), "int brfc_topology = 4;\n" + comment + overlong);
}

/* A FIFO or a device where the configuration file should be is refused at
 * once by every reader: nothing blocks, nothing is read without end. */
TEST_F(DriverFiles, ConfFileThatIsNoRegularFileIsRefusedAtOnce) {
  const std::string fifo = "/etc/brfc.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(target);
    ::unlink(kConf);
    ASSERT_EQ(::symlink(target.c_str(), kConf), 0);
    EXPECT_EQ(Read(LinuxReadConfFile).status, RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
    uint32_t status = 99;
    const auto values = Listed(GetDriverParamsGlobalLinuxV1, Port(), &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(values.at("topology"), 2u) << "the default";
    EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), "log=2"), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
    EXPECT_EQ(LinuxWriteConfFile(0, 1, ""), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  }
  ::unlink(fifo.c_str());
}

TEST_F(DriverFiles, DriverWideChangeRewritesOnlyItsOwnKeys) {
  const std::string before =
      "# brfc_sample_param = 7;\n"
      "\n"
      "int brfc_sample_param = 0x2;\n"
      "int brfc0_sample_param = 2;\n"
      "int brfc_sample_param_max = 8;\n"
      "int brfc_topology = 1;\n"
      "brfc_sample_param without a value\n";
  struct Case {
    const char* text;
    std::string after;
  } const cases[] = {
      {"sample-param=4",
       "# brfc_sample_param = 7;\n\nint brfc_sample_param = 0x4;\nint brfc0_sample_param = -1;\n"
       "int brfc_sample_param_max = 8;\nint brfc_topology = 1;\nbrfc_sample_param without a value\n"},
      {"sample_param_max=0x10",
       "# brfc_sample_param = 7;\n\nint brfc_sample_param = 0x2;\nint brfc0_sample_param = 2;\n"
       "int brfc_sample_param_max = 16;\nint brfc_topology = 1;\nbrfc_sample_param without a value\n"},
      {"log=3", before},
      {"sample_b=3", before},
  };
  for (const Case& c : cases) {
    RemoveFiles();
    PlantLink(before);
    EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), c.text), 0u) << c.text;
    EXPECT_EQ(Contents(kReal), c.after) << c.text;
    EXPECT_EQ(Contents(kRealBackup), before) << c.text;
    EXPECT_TRUE(fs::is_symlink(kConf)) << c.text << ": the link stays";
  }
}

TEST_F(DriverFiles, PerAdapterChangeFollowsTheGlobalLineAbove) {
  ASSERT_EQ(adapters[1].brfcInstance, 1u);
  PlantLink(
      "int brfc1_sample_param = 2;\n"
      "int brfc_sample_param = 0x2;\n"
      "int brfc0_sample_param = 2;\n"
      "# brfc1_sample_param = 2;\n"
      "int brfc1_sample_param = 2;\n"
      "int brfc1_sample_param_max = 2;\n");
  EXPECT_EQ(SdpLinuxPermSpecific(Port(1), "sample-param=20"), 0u);
  EXPECT_EQ(Contents(kReal),
            "int brfc1_sample_param = 20;\n"
            "int brfc_sample_param = 0x2;\n"
            "int brfc0_sample_param = 2;\n"
            "# brfc1_sample_param = 2;\n"
            "int brfc1_sample_param = 0x14;\n"
            "int brfc1_sample_param_max = 2;\n");

  HBA_NAME unknown{};
  std::memset(unknown.wwn, 0x77, sizeof unknown.wwn);
  EXPECT_NE(SdpLinuxPermSpecific(unknown, "sample-param=20"), 0u);
}

TEST_F(DriverFiles, ChangesRefusedBeforeTheFileIsTouched) {
  const std::string before = "int brfc_sample_param = 2;\n";
  PlantLink(before);
  struct Case {
    const char* text;
    uint32_t status;
  } const cases[] = {
      {nullptr, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {"sample-param=1\nint brfc_log = 1;", RM_STATUS_ERROR_INVALID_ARGUMENT},
      {"sample-param=", RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"no-such=1", RM_STATUS_ERROR_DRVPARAM_BAD_NAME},
      {"sample-param=70000", RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), c.text), c.status) << (c.text ? c.text : "null");
    EXPECT_EQ(SdpLinuxPermSpecific(Port(), c.text), c.status) << (c.text ? c.text : "null");
  }
  EXPECT_EQ(Contents(kReal), before);
  EXPECT_FALSE(Exists(kRealBackup));

  ::unlink(kConf);
  EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), "sample-param=1"), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
}

TEST_F(DriverFiles, ARegularConfFileIsReadButNeverWritten) {
  const std::string before = "int brfc_sample_param = 2;\nint brfc1_sample_param = 2;\n";
  sim::sandbox::WriteFile(kConf, before);
  EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), "sample-param=4"), RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  EXPECT_EQ(SdpLinuxPermSpecific(Port(1), "sample-param=4"), RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  EXPECT_EQ(Contents(kConf), before);
  EXPECT_EQ(Read(LinuxReadConfFile).count, 2u);
  uint32_t status = 0;
  EXPECT_EQ(Listed(GetDriverParamsGlobalLinuxV1, Port(), &status)["sample-param"], 2u);
}

TEST_F(DriverFiles, BackupOfARelativeTargetLiesBesideIt) {
  std::error_code ec;
  fs::create_directories(kWorkDir, ec);
  const fs::path cwd = fs::current_path();
  ASSERT_EQ(::chdir(kWorkDir), 0);
  PlantLink("int brfc_log = 1;\n", "brfc.real");
  const uint32_t status = SdpLinuxPermGlobalV1(Port(), "log=2");
  const bool workDirEmpty = fs::is_empty(kWorkDir);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  fs::remove_all(kWorkDir, ec);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(workDirEmpty) << "nothing in the working directory";
  EXPECT_EQ(Contents(kRealBackup), "int brfc_log = 1;\n");
  EXPECT_EQ(Contents(kReal), "int brfc_log = 2;\n");
  EXPECT_EQ(fs::read_symlink(kConf), "brfc.real");
}

TEST_F(DriverFiles, BackupNeverFollowsALinkAndTargetsAreBounded) {
  sim::sandbox::WriteFile("/etc/victim", "kept\n");
  PlantLink("int brfc_log = 1;\n", kReal);
  ASSERT_EQ(::symlink("/etc/victim", kRealBackup), 0);
  EXPECT_EQ(SdpLinuxPermGlobalV1(Port(), "log=2"), 0u);
  EXPECT_EQ(Contents("/etc/victim"), "kept\n");
  EXPECT_FALSE(fs::is_symlink(kRealBackup));
  EXPECT_EQ(Contents(kRealBackup), "int brfc_log = 1;\n");

  ::unlink(kConf);
  const std::string longTarget = "/etc/" + std::string(251, 'l');
  ASSERT_EQ(::symlink(longTarget.c_str(), kConf), 0);
  EXPECT_EQ(LinuxWriteConfFile(0, 1, ""), RM_STATUS_ERROR_DRVPARAM_CONF_WRITE) << "a target of 256 characters";
}

TEST_F(DriverFiles, AFailedRewriteKeepsTheOldFile) {
  std::error_code ec;
  fs::create_directories(kSmallFs, ec);
  if (::mount("tmpfs", kSmallFs, "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string real = std::string(kSmallFs) + "/brfc.real";
  const std::string before = "int brfc_log = 1;\n";
  sim::sandbox::WriteFile(real, before);
  {
    /* Room left for the backup, not for the new file. */
    std::unique_ptr<FILE, int (*)(FILE*)> fill(std::fopen((std::string(kSmallFs) + "/fill").c_str(), "w"),
                                               std::fclose);
    const std::string page(4096, 'f');
    for (int i = 0; i < 14; ++i) std::fwrite(page.data(), 1, page.size(), fill.get());
  }
  ASSERT_EQ(::symlink(real.c_str(), kConf), 0);
  const std::string line(1000, 'n');
  std::vector<char> slots(40 * 1024, 0);
  for (size_t i = 0; i < 40; ++i) std::memcpy(slots.data() + i * 1024, line.data(), line.size());
  const uint32_t status = LinuxWriteConfFile(40, 1024, slots.data());
  const std::string after = Contents(real.c_str());
  ::umount2(kSmallFs, MNT_DETACH);
  fs::remove(kSmallFs, ec);
  EXPECT_EQ(status, RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  EXPECT_EQ(after, before);
}

TEST_F(DriverFiles, WritersRefuseSlotsThatAddLines) {
  PlantLink("int brfc_log = 1;\n");
  const char twoLines[16] = "a\nint x = 1;\n";
  EXPECT_EQ(LinuxWriteConfFile(1, sizeof twoLines, twoLines), RM_STATUS_ERROR_INVALID_ARGUMENT);
  const char noEnd[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(LinuxWriteConfFile(1, sizeof noEnd, noEnd), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LinuxWriteModprobeFile(1, sizeof twoLines, twoLines, 0, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LinuxWriteConfFile(-1, sizeof twoLines, twoLines), RM_STATUS_ERROR_INVALID_ARGUMENT) << "not emptied";
  EXPECT_EQ(Contents(kReal), "int brfc_log = 1;\n");
}

TEST_F(DriverFiles, GlobalListTakesValuesOfTheGlobalKeyOnly) {
  PlantLink(
      "brfc_sample_param=0x10;\n"
      "int brfc_sample_param_max = 8;\n"
      "int brfc_topology = ;\n"
      "# brfc_log = 5;\n"
      "int brfc0_sample_a = 5;\n"
      "int brfc_sample_b = 16;\n"
      "int brfc_no_file_knob = 3;\n");
  uint32_t status = 99;
  const std::map<std::string, uint32_t> expected{{"sample-param", 16}, {"sample_param_max", 8}, {"log", 0},
                                                 {"topology", 2},      {"sample_a", 0},         {"sample_b", 16}};
  EXPECT_EQ(Listed(GetDriverParamsGlobalLinuxV1, Port(), &status), expected);
  EXPECT_EQ(status, 0u);

  ::unlink(kConf);
  const std::map<std::string, uint32_t> defaults{{"sample-param", 1}, {"sample_param_max", 5}, {"log", 0},
                                                 {"topology", 2},     {"sample_a", 0},         {"sample_b", 0}};
  EXPECT_EQ(Listed(GetDriverParamsGlobalLinuxV1, Port(), &status), defaults) << "no file: the defaults";
  EXPECT_EQ(status, 0u);
}

TEST_F(DriverFiles, ModprobeListTakesOptionTokens) {
  const std::string options = "options brfc brfc_sample_a=0x10 brfc_sample_b=3 brfc_log_x=9 brfc_topology\n";
  sim::sandbox::WriteFile(kConfFile, "# Corvane brfc options\n" + options);
  uint32_t status = 99;
  const std::map<std::string, uint32_t> expected{{"sample-param", 1}, {"sample_param_max", 5}, {"log", 0},
                                                 {"topology", 2},     {"sample_a", 16},        {"sample_b", 3}};
  EXPECT_EQ(Listed(GetDriverParamsGlobalLinuxV2, Port(), &status), expected);
  EXPECT_EQ(status, 0u);
  const LineArray a = Read(LinuxReadModprobeFile);
  EXPECT_EQ(a.status, 0u);
  EXPECT_EQ(a.count, 2u);
  EXPECT_EQ(a.slot, options.size() + 32) << "the longest piece + 32";
}

TEST_F(DriverFiles, TargetModeCheck) {
  struct Case {
    std::optional<std::string> content;
    uint32_t expected;
  } const cases[] = {
      {"target-mode=0; target-mode=1;\n", 1},
      {"target-mode=0;\n", 0},
      {"# target-mode=1;\nname=\"x\" target-mode=0x0;\n", 0},
      {"name=\"x\" target-mode=0x10;\n", 1},
      {"target-mode;\n", 0},
      {"# " + std::string(1030, 'x') + " target-mode=1;\n", 0},
      {std::nullopt, 1},
  };
  for (const Case& c : cases) {
    for (const char* driver : {"cvnfc", "cvnxs"}) {
      const std::string path = std::string(kDrvDir) + "/" + driver + ".conf";
      ::unlink(path.c_str());
      if (c.content) sim::sandbox::WriteFile(path, *c.content);
      EXPECT_EQ(isTargetModeParamEnabled(driver), static_cast<int>(c.expected)) << c.content.value_or("no file");
      ::unlink(path.c_str());
    }
  }
  sim::sandbox::WriteFile(std::string(kDrvDir) + "/cvnxs.conf", "target-mode=0;\n");
  EXPECT_EQ(isTargetModeParamEnabled("other"), 0) << "every other name reads cvnxs.conf";
  EXPECT_EQ(isTargetModeParamEnabled("cvnfc"), 1) << "no cvnfc.conf";
}

TEST_F(DriverFiles, ChoiceOfOptionsFile) {
  struct Case {
    bool dirFile, confFile;
    uint32_t kind;
  } const cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 1}};
  ASSERT_TRUE(HaveModprobeDir());
  for (const Case& c : cases) {
    RemoveFiles();
    if (c.dirFile) sim::sandbox::WriteFile(kDirFile, "x\n");
    if (c.confFile) sim::sandbox::WriteFile(kConfFile, "y\n");
    uint32_t kind = 9;
    EXPECT_EQ(getDriverParamFileType(&kind), 0u);
    EXPECT_EQ(kind, c.kind) << c.dirFile << c.confFile;
  }
  RemoveFiles();
  uint32_t kind = 9;
  EXPECT_EQ(getDriverParamFileType(&kind), 0u);
  EXPECT_EQ(kind, 1u);
  EXPECT_EQ(Contents(kDirFile), "# This file is used to configure brfc parameters and aliases\n");
  ASSERT_EQ(::unlink(kDirFile), 0);
  sim::sandbox::WriteFile(kDirFile, "found\n");
  EXPECT_EQ(getDriverParamFileType(&kind), 0u);
  EXPECT_EQ(Contents(kDirFile), "found\n") << "found, not made again";

  RemoveFiles();
  std::error_code ec;
  fs::remove_all(kModprobeDir, ec);
  if (fs::exists(kModprobeDir)) GTEST_SKIP() << "the host's /etc/modprobe.d cannot be hidden";
  EXPECT_EQ(getDriverParamFileType(&kind), 1u);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(Read(LinuxReadModprobeFile).status, RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
}

/* A modprobe options file of each kind, its old text, and where its
 * backup goes. */
struct OptionsFile {
  const char* path;
  const char* backup;
};
const OptionsFile kKinds[] = {{kDirFile, kDirBackup}, {kConfFile, kConfBackup}};

TEST_F(DriverFiles, WriteAppendsTheSectionWhenThereIsNone) {
  ASSERT_TRUE(HaveModprobeDir());
  for (const OptionsFile& k : kKinds) {
    RemoveFiles();
    const std::string before = "alias brfc0 brfc\n\n";
    sim::sandbox::WriteFile(k.path, before);
    const LineArray a = Read(LinuxReadModprobeFile);
    ASSERT_EQ(a.status, 0u);
    EXPECT_EQ(LinuxWriteModprobeFile(static_cast<int>(a.count), a.slot, a.buffer.get(), 0,
                                     "options brfc brfc_sample_a=1\n"),
              0u);
    EXPECT_EQ(Contents(k.path), before + "# Corvane brfc options\noptions brfc brfc_sample_a=1\n") << k.path;
    EXPECT_EQ(Contents(k.backup), before) << k.path;
    EXPECT_FALSE(Exists("/etc/modprobe.conf.new"));
  }
}

TEST_F(DriverFiles, WriteReplacesTheOptionsLineUnderTheComment) {
  ASSERT_TRUE(HaveModprobeDir());
  const std::string before = "alias brfc0 brfc\n# Corvane brfc options\noptions brfc brfc_sample_a=1\ninstall x y\n";
  for (const OptionsFile& k : kKinds) {
    RemoveFiles();
    sim::sandbox::WriteFile(k.path, before);
    const LineArray a = Read(LinuxReadModprobeFile);
    ASSERT_EQ(a.count, 4u);
    a.buffer.get()[2 * a.slot] = '\0';  // the old options line
    EXPECT_EQ(LinuxWriteModprobeFile(4, a.slot, a.buffer.get(), 1, "options brfc brfc_sample_a=2\n"), 0u);
    EXPECT_EQ(Contents(k.path), "alias brfc0 brfc\n# Corvane brfc options\noptions brfc brfc_sample_a=2\ninstall x y\n");
    EXPECT_EQ(Contents(k.backup), before);
  }
}

TEST_F(DriverFiles, WriteWithoutOptionsLineDropsTheComment) {
  ASSERT_TRUE(HaveModprobeDir());
  const std::string before = "alias brfc0 brfc\n# Corvane brfc options\noptions brfc brfc_sample_a=1\n";
  const std::string uncleaned = "alias brfc0 brfc\n# Corvane brfc options\n";
  for (const OptionsFile& k : kKinds) {
    RemoveFiles();
    sim::sandbox::WriteFile(k.path, before);
    const LineArray a = Read(LinuxReadModprobeFile);
    ASSERT_EQ(a.count, 3u);
    a.buffer.get()[2 * a.slot] = '\0';
    EXPECT_EQ(LinuxWriteModprobeFile(3, a.slot, a.buffer.get(), 1, nullptr), 0u);
    EXPECT_EQ(Contents(k.path), "alias brfc0 brfc\n") << k.path;
    EXPECT_EQ(Contents(k.backup), before) << k.path;
    /* The clean-up's copy of the uncleaned text; for kind 2 the backup
     * of the old file then takes its place. */
    EXPECT_EQ(Contents(kConfBackup), k.path == kConfFile ? before : uncleaned) << k.path;
  }
}

TEST_F(DriverFiles, OptionsLinesThatWouldAddLinesAreRefused) {
  const std::string before = "alias brfc0 brfc\n";
  sim::sandbox::WriteFile(kConfFile, before);
  const LineArray a = Read(LinuxReadModprobeFile);
  const char* const lines[] = {
      "options brfc brfc_sample_a=1\ninstall brfc /bin/sh -c x\n",
      "install brfc /bin/sh -c x\n",
      "options brfc brfc_sample_a=1",
      "options brfc brfc_sample_a=1 \\\n",
      "options brfc brfc_sample_a=1\r\n",
      "options brfc \x1b[2J\n",
  };
  for (const char* line : lines) {
    EXPECT_EQ(LinuxWriteModprobeFile(static_cast<int>(a.count), a.slot, a.buffer.get(), 0, line),
              RM_STATUS_ERROR_INVALID_ARGUMENT)
        << line;
  }
  EXPECT_EQ(Contents(kConfFile), before);
  EXPECT_FALSE(Exists(kConfBackup));
}

TEST_F(DriverFiles, AFailedPutInPlaceKeepsTheOptionsFile) {
  ASSERT_TRUE(HaveModprobeDir());
  /* The new file cannot be renamed onto another file system. */
  if (::mount("tmpfs", kModprobeDir, "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string before = "alias brfc0 brfc\n";
  sim::sandbox::WriteFile(kDirFile, before);
  const LineArray a = Read(LinuxReadModprobeFile);
  const uint32_t status =
      LinuxWriteModprobeFile(static_cast<int>(a.count), a.slot, a.buffer.get(), 0, "options brfc brfc_log=1\n");
  const std::string after = Contents(kDirFile);
  ::umount2(kModprobeDir, MNT_DETACH);
  EXPECT_EQ(status, RM_STATUS_ERROR_DRVPARAM_CONF_WRITE);
  EXPECT_EQ(after, before) << "the options file still in place";
  EXPECT_EQ(Contents(kDirBackup), before);
}

TEST_F(DriverFiles, WriteWithoutAnyOptionsFile) {
  std::error_code ec;
  if (!madeModprobeDir_ && fs::exists(kModprobeDir)) GTEST_SKIP() << "the host's /etc/modprobe.d cannot be hidden";
  EXPECT_EQ(LinuxWriteModprobeFile(0, 0, nullptr, 0, "options brfc brfc_log=1\n"),
            RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
  EXPECT_FALSE(Exists(kConfFile));
}

}  // namespace
