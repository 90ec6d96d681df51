/* Dump file names, creation, ending and closing, the retention purge and
 * the deletion of a port's dump files, on a started library over an FC
 * port (board 0) and a Tessaly FC blade (board 1). Every file lives in the
 * sandbox's dump directory. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/feature_query.h"
#include "base/paths.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_records.h"
#include "fc/periphery/dump_settings.h"
#include "fake_clock.h"
#include "port/clock.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"
#include "started_library.h"

namespace {

namespace fs = std::filesystem;
using periphery_test::Write;

constexpr char kDumpDir[] = "/vmfs/volumes/dumps";
constexpr uint32_t kFcDevice = 0xF100;
constexpr uint32_t kTessalyDevice = 0xE200;
constexpr uint32_t kCeeDevice = 0xFE05;

std::vector<sim::fc::Board> DumpBoards() {
  std::vector<sim::fc::Board> boards = api_test::Adapters(2, 1);
  boards[1].device_id = kTessalyDevice;
  boards[1].subsystem_id = 0xE211;  // a Tessaly 8Gb FC blade
  boards[1].sli_mode = 4;
  return boards;
}

std::string HostName() {
  struct utsname u{};
  EXPECT_EQ(::uname(&u), 0);
  return std::string(u.nodename).substr(0, kDumpTextMax);
}

/* The stamp of the clock in use, in local time. */
std::string Stamp() {
  const time_t t = port::Now();
  struct tm local{};
  char text[32];
  ::localtime_r(&t, &local);
  std::strftime(text, sizeof text, "%y%m%d-%H%M%S", &local);
  return text;
}

fs::perms MadeWith(mode_t mode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<fs::perms>(mode & ~mask);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DumpFileSet : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    periphery_test::WipeFiles();
    fs::remove_all(kDumpDir);
    fs::create_directories(kDumpDir);
    Write(paths::kMainConfigFile, "");
    ASSERT_EQ(CRM_SetDumpDirectory("dumps"), RM_STATUS_OK);
    dumpType_ = gDumpType.load();
    Start(DumpBoards());
  }
  void TearDown() override {
    gDumpType = dumpType_;
    api_test::StartedLibrary::TearDown();
    fs::remove_all(kDumpDir);
    periphery_test::WipeFiles();
  }
  HBA_NAME Port(unsigned n) const { return api_test::NameOf(boards_[n]); }

  static std::set<std::string> Files() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(kDumpDir)) names.insert(e.path().filename().string());
    return names;
  }
  static std::set<std::string> Extensions() {
    std::set<std::string> out;
    for (const std::string& n : Files()) out.insert(n.substr(n.find('.')));
    return out;
  }
  /* A file of the dump directory with a chosen mode and age. */
  static void Plant(const std::string& name, mode_t mode = 0600, time_t mtime = 1000) {
    const std::string path = std::string(kDumpDir) + "/" + name;
    Write(path, name);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const utimbuf times{mtime, mtime};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }
  static void SetRetention(const std::string& value) {
    Write(paths::kPreferencesFile, "Other:1\nDumpFileRetentionCount:" + value + "\n");
  }

  testing_support::ScopedFakeClock clock;
  int dumpType_ = 0;
};

TEST(DumpNames, SerialRuleAndPortBase) {
  struct Case {
    const char* serial;
    bool readable;
    const char* base;
  };
  const Case cases[] = {
      {"AB-12+x9", true, "AB-12+x9"}, {"AB 12", true, kNoSerialNumber}, {"a/b", true, kNoSerialNumber},
      {"", true, kNoSerialNumber},    {"AB12", false, kNoSerialNumber},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpSerialOrNone(c.serial, c.readable), c.base) << c.serial;
  const HBA_NAME port{{0x20, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
  EXPECT_EQ(DumpPortBase(port), "2000001122334455");
}

/* Adapters without a usable serial keep apart: each base names its port,
 * so the purge or deletion of one leaves the other's files. */
TEST_F(DumpFileSet, SerialLessAdaptersKeepTheirFilesApart) {
  const HBA_NAME a{{0x10, 0, 0, 0, 0, 0, 0, 0xA1}}, b{{0x10, 0, 0, 0, 0, 0, 0, 0xB2}};
  const std::string baseA = DumpVpdSerialBase(a), baseB = DumpVpdSerialBase(b);
  EXPECT_EQ(baseA, std::string(kNoSerialNumber) + "-" + DumpPortBase(a));
  EXPECT_NE(baseA, baseB);
  EXPECT_EQ(DumpVpdSerialBase(Port(1)), boards_[1].serial_number) << "a readable serial stays as it is";
  for (const std::string& base : {baseA, baseB}) Plant(HostName() + "_" + base + "_1.txt");
  EXPECT_EQ(Dump_DeleteDumpFilesUnix(baseA.c_str(), kDumpTxt), RM_STATUS_OK);
  EXPECT_EQ(Files(), (std::set<std::string>{HostName() + "_" + baseB + "_1.txt"}));
}

TEST(DumpNames, BaseMatchesOnlyAsAWholeField) {
  struct Case {
    const char* name;
    const char* base;
    uint32_t type;
    bool matches;
  };
  const Case cases[] = {
      {"h_AB1_260101-000000.txt", "AB1", kDumpTxt, true},
      {"h_AB12_260101-000000.txt", "AB1", kDumpTxt, false},
      {"h_XAB1_260101-000000.txt", "AB1", kDumpTxt, false},
      {"h_AB1_260101-000000.dmp", "AB1", kDumpTxt, false},
      {"h_AB1_.txt", "AB1", kDumpTxt, true},
      {"h_AB1_x.txt.txt", "AB1", kDumpTxt, false},
      {"h_x_s.core.part", "h_x", kDumpCore, false},
      {"h_x_s.core", "h_x", kDumpCore, true},
      {"h_x_s.core", "", kDumpCore, false},
      {"h_x_s.fat", "h_x", 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpNameMatches(c.name, c.base, c.type), c.matches) << c.name;
}

TEST(DumpNames, HostNameBounds) {
  char host[kDumpTextMax + 1];
  EXPECT_EQ(Dump_GetHostName(host, kDumpTextMax + 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(Dump_GetHostName(host, kDumpTextMax), RM_STATUS_OK);
  EXPECT_EQ(host, HostName());
  char two[3];
  ASSERT_EQ(Dump_GetHostName(two, 2), RM_STATUS_OK);
  EXPECT_EQ(std::string(two), HostName().substr(0, 2));
  EXPECT_EQ(Dump_GetVGSerialNumber(0, host, kDumpTextMax + 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(DumpFileSet, CreationByDeviceAndDumpType) {
  struct Case {
    uint32_t device;
    int dumpType;
    std::set<std::string> extensions;
  };
  const Case cases[] = {
      {kTessalyDevice, kDumpUserInitiated, {".txt", ".bin"}},
      {kCeeDevice, kDumpUserInitiated, {".txt", ".cee", ".dmp"}},
      {kFcDevice, kDumpTemperatureEvent, {".txt"}},
      {kFcDevice, kDumpDriverInitiated, {".txt", ".dmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    fs::remove_all(kDumpDir);  // missing: made again
    gDumpType = c.dumpType;
    FILE *txt = nullptr, *dmp = nullptr, *cee = nullptr, *bin = nullptr;
    ASSERT_EQ(Dump_CreateDumpFiles("2000001122334455", &txt, &dmp, &cee, &bin, c.device, 0), RM_STATUS_OK);
    EXPECT_EQ(Dump_TerminateDumpFiles(txt, dmp, cee, c.device), RM_STATUS_OK);
    EXPECT_EQ(Dump_CloseDumpFiles(txt, dmp, cee, bin), RM_STATUS_OK);
    EXPECT_EQ(Extensions(), c.extensions);
    EXPECT_EQ(fs::status(kDumpDir).permissions(), MadeWith(0744));
    for (const std::string& name : Files()) {
      const std::string path = std::string(kDumpDir) + "/" + name;
      EXPECT_EQ(name.rfind(HostName() + "_2000001122334455_" + Stamp() + ".", 0), 0u) << name;
      EXPECT_EQ(fs::status(path).permissions(), MadeWith(0600)) << name;
      const std::string body = ReadAll(path);
      if (name.ends_with(".dmp")) {
        EXPECT_EQ(body, std::string("\x80\0\0\0\x82", 5));
      } else if (name.ends_with(".txt") || name.ends_with(".cee")) {
        EXPECT_EQ(body, "Dump File End\n");
      }
    }
  }
}

TEST_F(DumpFileSet, CreationFailures) {
  FILE *txt = nullptr, *dmp = nullptr, *cee = nullptr, *bin = nullptr;
  EXPECT_EQ(Dump_CreateDumpFiles("b", nullptr, &dmp, &cee, &bin, kFcDevice, 0), RM_STATUS_ERROR_CREATE_DIR_OR_FILE);

  // A link planted at the .dmp name: the name is taken, nothing is written
  // through it, and the .txt file of the call is closed again.
  Write("/vmfs/volumes/target", "keep");
  const std::string stem = std::string(kDumpDir) + "/" + HostName() + "_b_" + Stamp();
  fs::create_symlink("/vmfs/volumes/target", stem + ".dmp");
  EXPECT_EQ(Dump_CreateDumpFiles("b", &txt, &dmp, &cee, &bin, kFcDevice, 0), RM_STATUS_ERROR_CREATE_DIR_OR_FILE);
  EXPECT_EQ(txt, nullptr);
  EXPECT_EQ(dmp, nullptr);
  EXPECT_EQ(ReadAll("/vmfs/volumes/target"), "keep");
  fs::remove("/vmfs/volumes/target");

  // A second dump of the same base within the same second waits for the
  // next second and takes its name: the first dump's file is not replaced
  // and neither is lost.
  fs::remove(stem + ".dmp");
  fs::remove(stem + ".txt");
  ASSERT_EQ(Dump_CreateDumpFiles("b", &txt, &dmp, &cee, &bin, kFcDevice, 1), RM_STATUS_OK);
  std::fputs("first\n", txt);
  clock->Clear();
  FILE *txt2 = nullptr, *dmp2 = nullptr;
  ASSERT_EQ(Dump_CreateDumpFiles("b", &txt2, &dmp2, &cee, &bin, kFcDevice, 1), RM_STATUS_OK);
  EXPECT_LE(clock->Slept(), std::chrono::seconds(1));
  const std::string next = std::string(kDumpDir) + "/" + HostName() + "_b_" + Stamp() + ".txt";
  EXPECT_NE(next, stem + ".txt");
  EXPECT_TRUE(fs::exists(next));
  EXPECT_EQ(Dump_CloseDumpFiles(txt, nullptr, nullptr, nullptr), RM_STATUS_OK);
  EXPECT_EQ(Dump_CloseDumpFiles(txt2, nullptr, nullptr, nullptr), RM_STATUS_OK);
  EXPECT_EQ(ReadAll(stem + ".txt"), "first\n");

  // A directory longer than the 69 characters the creation paths take.
  Write(paths::kMainConfigFile, "DumpDir:/vmfs/volumes/" + std::string(60, 'd') + "\n");
  EXPECT_EQ(Dump_CreateDumpFiles("b", &txt, &dmp, &cee, &bin, kFcDevice, 0), RM_STATUS_ERROR_CREATE_DIR_OR_FILE);
  EXPECT_FALSE(fs::exists("/vmfs/volumes/" + std::string(60, 'd')));
  // No "DumpDir:" line: the query's 70.
  Write(paths::kMainConfigFile, "Other:1\n");
  EXPECT_EQ(Dump_CreateDumpFiles("b", &txt, &dmp, &cee, &bin, kFcDevice, 0), kNoDumpDirectory);
  char out[kDumpNameBaseSize];
  EXPECT_EQ(Dump_GenerateCnaFilenameBase("S1", out), kNoDumpDirectory);
}

TEST_F(DumpFileSet, ConvergedNameBase) {
  char out[kDumpNameBaseSize];
  ASSERT_EQ(Dump_GenerateCnaFilenameBase("S1", out), RM_STATUS_OK);
  EXPECT_EQ(std::string(out), std::string(kDumpDir) + "/" + HostName() + "_S1_" + Stamp());
}

TEST_F(DumpFileSet, FailedWriteOrCloseGives34AndClosesTheOthers) {
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  FILE* txt = std::tmpfile();
  Dump_WritePureStringToTxtFileNoLegend(full, "lost");  // the disk is full
  EXPECT_EQ(Dump_CloseDumpFiles(txt, full, nullptr, nullptr), RM_STATUS_ERROR_DUMP_CLOSE_FAILED);
  EXPECT_EQ(Dump_CloseDumpFiles(nullptr, nullptr, nullptr, nullptr), RM_STATUS_OK);
}

TEST_F(DumpFileSet, PurgeKeepsRetentionMinusOne) {
  struct Case {
    const char* what;
    const char* retention;  // nullptr: no preference file
    int writable;
    int readOnly;
    uint32_t type;
    int removed;  // the oldest writable ones
  };
  const Case cases[] = {
      {"retention 3, five writable", "3", 5, 0, kDumpTxt, 3},
      {"two read-only, N = 3", "3", 3, 2, kDumpTxt, 3},
      {"600 is 10", "600", 12, 0, kDumpTxt, 3},
      {"-1 is 10", "-1", 12, 0, kDumpTxt, 3},
      {"0 removes every writable match", "0", 4, 1, kDumpTxt, 4},
      {"not a number reads 0", "x", 2, 0, kDumpTxt, 2},
      {"no preference file: 10", nullptr, 10, 0, kDumpDmp, 1},
      {".fat with M = N", "4", 4, 0, kDumpFat, 0},
      {"all read-only", "2", 0, 3, kDumpTxt, 0},
      {"fewer than N", "5", 4, 0, kDumpTxt, 0},
  };
  const char* ext[] = {".txt", ".dmp", ".cee", ".fat"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kDumpDir);
    fs::create_directories(kDumpDir);
    periphery_test::WipeFiles();
    Write(paths::kMainConfigFile, std::string("DumpDir:") + kDumpDir + "\n");
    if (c.retention != nullptr) SetRetention(c.retention);
    for (int i = 0; i < c.writable; ++i) Plant("h_AB1_w" + std::to_string(100 + i) + ext[c.type], 0600, 5000 - i);
    for (int i = 0; i < c.readOnly; ++i) Plant("h_AB1_r" + std::to_string(i) + ext[c.type], 0400, 1);
    Plant("h_AB12_old" + std::string(ext[c.type]), 0600, 1);  // another adapter's
    EXPECT_EQ(Dump_PurgeDumpFilesUnix("AB1", c.type), RM_STATUS_OK);
    const std::set<std::string> left = Files();
    EXPECT_EQ(left.size(), static_cast<size_t>(c.writable + c.readOnly - c.removed + 1));
    EXPECT_TRUE(left.count("h_AB12_old" + std::string(ext[c.type])));
    for (int i = 0; i < c.readOnly; ++i) EXPECT_TRUE(left.count("h_AB1_r" + std::to_string(i) + ext[c.type]));
    // The oldest go: the highest numbers are the oldest.
    for (int i = 0; i < c.writable; ++i)
      EXPECT_EQ(left.count("h_AB1_w" + std::to_string(100 + i) + ext[c.type]), i < c.writable - c.removed ? 1u : 0u)
          << i;
  }
}

TEST_F(DumpFileSet, PurgeAmongEqualTimesTakesTheFirstListed) {
  SetRetention("2");
  for (const char* n : {"h_AB1_a.txt", "h_AB1_b.txt"}) Plant(n, 0600, 1000);
  std::vector<std::string> order;
  for (const auto& e : fs::directory_iterator(kDumpDir)) order.push_back(e.path().filename().string());
  Dump_PurgeDumpFilesUnix("AB1", kDumpTxt);
  EXPECT_EQ(Files(), std::set<std::string>{order[1]});
}

TEST_F(DumpFileSet, PurgeSetsByDevice) {
  SetRetention("1");
  for (const char* e : {".txt", ".dmp", ".cee", ".bin"}) Plant(std::string("h_B_x") + e);
  Dump_PurgeDumpFiles("B", kCeeDevice);
  EXPECT_EQ(Files(), std::set<std::string>{"h_B_x.bin"});
  Dump_PurgeDumpFiles("B", kTessalyDevice);
  EXPECT_TRUE(Files().empty());
  // The converged controller's files: host name and serial as the base.
  const std::string host = HostName();
  for (const char* e : {".fat", ".efd", ".txt", ".core"}) Plant(host + "_S9_x" + e);
  Plant(host + "_S9_y.fat", 0600, 500);  // the older one goes
  Dump_PurgeCnaDumpFiles("S9", 0);
  EXPECT_EQ(Files(), (std::set<std::string>{host + "_S9_x.fat", host + "_S9_x.core"}));
  Dump_PurgeCnaDumpFiles("S9", 1);
  EXPECT_EQ(Files(), std::set<std::string>{host + "_S9_x.fat"});
}

TEST_F(DumpFileSet, PurgeAndDeleteLeaveAnUnusableDirectoryAlone) {
  Write(paths::kMainConfigFile, "DumpDir:/vmfs/volumes/none\n");
  EXPECT_EQ(Dump_PurgeDumpFilesUnix("AB1", kDumpTxt), RM_STATUS_OK);
  EXPECT_EQ(Dump_DeleteDumpFilesUnix("AB1", kDumpTxt), RM_STATUS_OK);
  EXPECT_FALSE(Dump_IsDirentValid("/vmfs/volumes/none", 1));
  EXPECT_TRUE(Dump_IsDirentValid(kDumpDir, 1));
  EXPECT_FALSE(Dump_IsDirentValid(kDumpDir, 0));
}

TEST_F(DumpFileSet, DeleteByPortKind) {
  const std::string fc = DumpPortBase(Port(0));
  const std::string tessaly = boards_[1].serial_number;
  for (const char* e : {".txt", ".dmp", ".cee", ".bin", ".core", ".fat"}) {
    Plant("h_" + fc + "_1" + e);
    Plant("h_" + tessaly + "_1" + e);
  }
  Plant("h_" + tessaly + "_ro.txt", 0400);
  Plant("h_" + tessaly + "9_1.txt");  // another serial that starts alike

  EXPECT_EQ(CRM_DeleteDumpFiles(Port(1)), RM_STATUS_OK);
  std::set<std::string> left = Files();
  EXPECT_FALSE(left.count("h_" + tessaly + "_1.txt"));
  EXPECT_FALSE(left.count("h_" + tessaly + "_1.bin"));
  EXPECT_TRUE(left.count("h_" + tessaly + "_1.fat"));
  EXPECT_TRUE(left.count("h_" + tessaly + "_ro.txt"));
  EXPECT_TRUE(left.count("h_" + tessaly + "9_1.txt"));
  EXPECT_EQ(left.size(), 6u + 3u);

  EXPECT_EQ(CRM_DeleteDumpFiles(Port(0)), RM_STATUS_OK);
  EXPECT_EQ(Files(), (std::set<std::string>{"h_" + fc + "_1.fat", "h_" + tessaly + "_1.fat",
                                            "h_" + tessaly + "_ro.txt", "h_" + tessaly + "9_1.txt"}));
}

/* Board 0 answers as a converged function. */
uint32_t ConvergedFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  if (tag == FEATURE_TAG_IS_MW && std::memcmp(port.wwn, api_test::NameOf(DumpBoards()[0]).wwn, 8) == 0) {
    *answer = 1;
    return RM_STATUS_OK;
  }
  return _IntGetHBAFeature(port, tag, answer);
}
constexpr FeatureQuery kConvergedQuery = {ConvergedFeature};
constexpr FeatureQuery kLibraryQuery = {_IntGetHBAFeature};

TEST_F(DumpFileSet, DeleteOfAConvergedPortUsesBothBases) {
  RegisterFeatureQuery(&kConvergedQuery);
  const std::string fc = DumpPortBase(Port(0));
  // The simulated port has no controller: its serial is unreadable.
  const std::string controller = HostName() + "_" + kNoSerialNumber;
  for (const char* e : {".txt", ".fat", ".efd", ".core"}) {
    Plant("h_" + fc + "_1" + e);
    Plant(controller + "_1" + e);
  }
  Plant(HostName() + "_OTHER_1.fat");
  EXPECT_EQ(CRM_DeleteDumpFiles(Port(0)), RM_STATUS_OK);
  RegisterFeatureQuery(&kLibraryQuery);
  EXPECT_EQ(Files(), (std::set<std::string>{"h_" + fc + "_1.fat", "h_" + fc + "_1.efd", HostName() + "_OTHER_1.fat"}));
}

TEST_F(DumpFileSet, PreferenceLines) {
  uint32_t v = 0;
  EXPECT_EQ(GetRmPreference("DumpFileRetentionCount", &v), RM_STATUS_ERROR);  // no file
  EXPECT_EQ(v, 10u);
  struct Case {
    const char* file;
    uint32_t status;
    uint32_t value;
  };
  const Case cases[] = {
      {"DumpFileRetentionCount:7\n", RM_STATUS_OK, 7},
      {"A:1\nDumpFileRetentionCount: 42\n", RM_STATUS_OK, 42},
      {"DumpFileRetentionCount:x\n", RM_STATUS_OK, 0},
      {"DumpFileRetentionCount:-1\n", RM_STATUS_OK, 0xFFFFFFFFu},
      {"DumpFileRetentionCount 5\n", RM_STATUS_ERROR, 10},
      {"Other:5\n", RM_STATUS_ERROR, 10},
  };
  for (const Case& c : cases) {
    Write(paths::kPreferencesFile, c.file);
    EXPECT_EQ(GetRmPreference("DumpFileRetentionCount", &v), c.status) << c.file;
    EXPECT_EQ(v, c.value) << c.file;
  }
}

}  // namespace
