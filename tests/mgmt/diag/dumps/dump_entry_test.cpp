/* The user-initiated, driver-initiated and temperature dumps of a started
 * library over the simulated family boards: the files they leave in the
 * dump directory, the board environments they set and the locks they
 * take. */
#include <gtest/gtest.h>

#include <set>

#include <cstring>
#include <string>
#include <vector>

#include "base/feature_query.h"
#include "config/obrenne_commands.h"
#include "diag/dumps/dump_entry_points.h"
#include "diag/dumps/flash_dump_object.h"
#include "dump_fixture.h"
#include "hba_vendor.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/dumps.h"
#include "mavrik/features.h"
#include "port_lock_child.h"

namespace {

using dump_test::DumpEntry;
using dump_test::EndsWith;
using Exts = std::vector<std::string>;
using EnvList = std::vector<uint32_t>;

constexpr char kEnd[] = "Dump File End\n";
constexpr uint32_t kOn = sim::fc::kEnvOnline, kOff = sim::fc::kEnvOffline, kInit = sim::fc::kEnvInitialised;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i);
  return v;
}
bool Holds(const std::string& text, const std::vector<uint8_t>& bytes) {
  return text.find(std::string(bytes.begin(), bytes.end())) != std::string::npos;
}

/* A driver-initiated dump, its standard output kept aside. */
uint32_t DriverDump(uint32_t board, std::string* out = nullptr) {
  testing::internal::CaptureStdout();
  const uint32_t st = Dump_DriverDumpEpt(board, nullptr, 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  if (out != nullptr) *out = printed;
  return st;
}

/* The lock table built as a server-side process builds it, so that a
 * busy lock fails at once; the library's own table back at the end. */
class ServerSideLocks {
 public:
  ServerSideLocks() {
    closeHbaSemaphore();
    createHbaSemaphore(0);
  }
  ~ServerSideLocks() {
    closeHbaSemaphore();
    createHbaSemaphore(1);
  }
};

TEST_F(DumpEntry, FcPortThroughGenerateDump) {
  ASSERT_EQ(CRM_GenerateDump(Port(0), Port(0)), RM_STATUS_OK);
  EXPECT_EQ(Envs(dump_test::kHolvick), (EnvList{kOff, kInit, kOn}));
  const auto files = Files();
  EXPECT_EQ(Extensions(), (Exts{".dmp", ".txt"}));
  EXPECT_TRUE(EndsWith(files.at(".txt"), kEnd));
  EXPECT_NE(files.at(".txt").find("Revision Information"), std::string::npos);
  EXPECT_GT(files.at(".dmp").size(), 8u);
}

/* A user dump followed at once by a driver-initiated dump of the same
 * port, within one second: the second takes the next second's names, and
 * both dumps are kept. */
TEST_F(DumpEntry, TwoDumpsOfAPortWithinOneSecondAreBothKept) {
  ASSERT_EQ(CRM_GenerateDump(Port(0), Port(0)), RM_STATUS_OK);
  ASSERT_EQ(DriverDump(dump_test::kHolvick), RM_STATUS_OK);
  std::set<std::string> reports;
  for (const auto& e : dump_test::fs::directory_iterator(dump_test::kDumpDir))
    if (EndsWith(e.path().string(), ".txt")) reports.insert(e.path().filename().string());
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(DumpEntry, UnknownPortIs5AndMakesNoFile) {
  const HBA_NAME unknown{{0x10, 0, 0, 0x99, 0x99, 0x99, 0x99, 0x99}};
  EXPECT_EQ(Dump_UserInitiatedEpt(unknown, unknown, nullptr), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  EXPECT_TRUE(Files().empty());
}

/* Another process holds the port's long-task lock (a firmware download,
 * say) for all 200 attempts: the board is left as it is. The
 * user-initiated dump is refused already by the adapter attributes' read,
 * which takes the port's lock too; the driver-initiated one gets to its
 * lock loop with its files made. */
TEST_F(DumpEntry, LongTaskLockHeldElsewhere) {
  ServerSideLocks serverSide;
  api_test::PortLockChild holder(dump_test::kHolvick, true);
  ASSERT_TRUE(holder.Holding());
  EXPECT_EQ(Dump_UserInitiatedEpt(Port(0), Port(0), nullptr), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(Envs(dump_test::kHolvick), EnvList{});

  EXPECT_EQ(DriverDump(dump_test::kHolvick), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(Envs(dump_test::kHolvick), EnvList{}) << "no environment change, not even for the event log";
  const auto files = Files();
  EXPECT_TRUE(EndsWith(files.at(".txt"), kEnd));
  EXPECT_EQ(files.at(".txt").find("Revision Information"), std::string::npos);
  EXPECT_TRUE(holder.Release());
}

/* Board 0 answering as a function of a converged controller: a NIC
 * function (tag 400) or an FCoE one (tags 400 and 403). */
bool gFcoe = false;
HBA_NAME gConvergedPort{};
uint32_t ConvergedFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  if (std::memcmp(port.wwn, gConvergedPort.wwn, 8) == 0 &&
      (tag == FEATURE_TAG_IS_MW || (gFcoe && tag == FEATURE_TAG_IS_MW_FCoE))) {
    *answer = 1;
    return RM_STATUS_OK;
  }
  return _IntGetHBAFeature(port, tag, answer);
}
constexpr FeatureQuery kConvergedQuery = {ConvergedFeature};
constexpr FeatureQuery kLibraryQuery = {_IntGetHBAFeature};
class ConvergedFunction {
 public:
  ConvergedFunction(HBA_NAME port, bool fcoe) {
    gConvergedPort = port;
    gFcoe = fcoe;
    RegisterFeatureQuery(&kConvergedQuery);
  }
  ~ConvergedFunction() { RegisterFeatureQuery(&kLibraryQuery); }
};

/* A converged function's dump ends after the model's report, in a .txt
 * file alone; the NIC function's takes no lock (it is taken while another
 * process holds the port's long-task lock) and neither changes the
 * board's environment. */
TEST_F(DumpEntry, ConvergedFunctionsEndAfterTheModelReport) {
  {
    ServerSideLocks serverSide;
    api_test::PortLockChild holder(dump_test::kHolvick, true);
    ASSERT_TRUE(holder.Holding());
    const ConvergedFunction nic(Port(0), false);
    ASSERT_EQ(Dump_UserInitiatedEpt(Port(0), Port(0), nullptr), RM_STATUS_OK);
    EXPECT_TRUE(holder.Release());
  }
  EXPECT_EQ(Extensions(), Exts{".txt"});
  std::string txt = Files().at(".txt");
  EXPECT_NE(txt.find("Revision Information"), std::string::npos);
  EXPECT_NE(txt.find("CNA Information"), std::string::npos);
  EXPECT_EQ(txt.find("HBA Information"), std::string::npos);
  EXPECT_EQ(txt.find("Driver Parameters"), std::string::npos);
  const size_t report = txt.find("---------------\nVORI Report:\n");
  EXPECT_NE(report, std::string::npos);
  EXPECT_NE(txt.find("\nTotal Reported Nodes: ", report), std::string::npos);
  EXPECT_TRUE(EndsWith(txt, std::string("\n\n") + kEnd));
  dump_test::fs::remove_all(dump_test::kDumpDir);
  dump_test::fs::create_directories(dump_test::kDumpDir);

  {
    const ConvergedFunction fcoe(Port(0), true);
    ASSERT_EQ(Dump_UserInitiatedEpt(Port(0), Port(0), nullptr), RM_STATUS_OK);
  }
  EXPECT_EQ(Extensions(), Exts{".txt"});
  txt = Files().at(".txt");
  EXPECT_NE(txt.find("HBA Information"), std::string::npos);
  EXPECT_NE(txt.find("Driver Parameters"), std::string::npos);
  EXPECT_LT(txt.find("Driver Parameters"), txt.find("VORI Report:"));
  EXPECT_EQ(txt.find("Config Region Data"), std::string::npos);
  EXPECT_EQ(Envs(dump_test::kHolvick), EnvList{});
}

TEST_F(DumpEntry, BramwickAsicLogsInMaintenanceMode) {
  ASSERT_EQ(Dump_UserInitiatedEpt(Port(1), Port(1), nullptr), RM_STATUS_OK);
  EXPECT_EQ(Extensions(), (Exts{".cee", ".dmp", ".txt"}));
  const auto modes = sim::fc::obrenne::Sent(OBRENNE_CMD_SET_MODE);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].Word(1), 1u);
  EXPECT_EQ(modes[1].Word(1), 0u);
  EXPECT_GT(Files().at(".cee").size(), std::string(kEnd).size()) << "the logs are in the .cee file";
  EXPECT_EQ(Envs(dump_test::kBramwick), (EnvList{kOff, kInit, kOn}));
}

TEST_F(DumpEntry, TessalyForcedDumpReplacesTheOldOne) {
  auto& objects = sim::fc::FlashObjects(Board(dump_test::kTessaly));
  const auto old = Pattern(40, 0x10), fresh = Pattern(64, 0x80);
  objects[kFlashDumpObject] = old;
  Board(dump_test::kTessaly).Area<sim::fc::FlashObjectState>().induced_dump = fresh;
  ASSERT_EQ(Dump_UserInitiatedEpt(Port(2), Port(2), nullptr), RM_STATUS_OK);
  EXPECT_EQ(Extensions(), (Exts{".bin", ".txt"}));
  const std::string bin = Files().at(".bin");
  EXPECT_NE(bin.find(kDumpByLibrary), std::string::npos);
  EXPECT_TRUE(Holds(bin, fresh));
  EXPECT_FALSE(Holds(bin, old));
  EXPECT_EQ(objects.count(kFlashDumpObject), 0u) << "deleted from the adapter";
  EXPECT_EQ(Board(dump_test::kTessaly).Area<sim::fc::BoardEnvState>().dumps, 1u);
  /* The port's locks were given back. */
  const HBA_NAME port = Port(2);
  EXPECT_EQ(acquireAllAdapterSemaphores(&port), RM_STATUS_OK);
  releaseAllAdapterSemaphores(&port);
}

/* The forced dump is not there after all: an empty object (the query
 * works and reports none) is 37, no object at all the query's 3; the
 * files are ended and closed either way. */
TEST_F(DumpEntry, TessalyDumpNotConfirmed) {
  struct Case {
    bool emptyObject;
    uint32_t status;
  };
  for (const Case c : {Case{true, RM_STATUS_ERROR_DUMP_NO_STREAM}, Case{false, RM_STATUS_ERROR_INVALID_HANDLE}}) {
    sim::fc::ResetFlashObjects(Board(dump_test::kTessaly));
    if (c.emptyObject) Board(dump_test::kTessaly).Area<sim::fc::FlashObjectState>().induced_dump = std::vector<uint8_t>{};
    EXPECT_EQ(Dump_UserInitiatedEpt(Port(2), Port(2), nullptr), c.status);
    EXPECT_TRUE(EndsWith(Files().at(".txt"), kEnd));
    dump_test::fs::remove_all(dump_test::kDumpDir);
    dump_test::fs::create_directories(dump_test::kDumpDir);
  }
}

TEST_F(DumpEntry, DriverInitiatedFcBoardLeftInitialised) {
  std::string out;
  ASSERT_EQ(DriverDump(dump_test::kHolvick, &out), RM_STATUS_OK);
  EXPECT_NE(out.find("\n*** EPT: Dump_DriverDumpEpt\n"), std::string::npos);
  EXPECT_NE(out.find("*** Dump: Normal Exit\n"), std::string::npos);
  EXPECT_EQ(Extensions(), (Exts{".dmp", ".txt"}));
  EXPECT_EQ(Board(dump_test::kHolvick).Area<sim::fc::BoardEnvState>().state, sim::fc::kBoardWarmStart);
  EXPECT_EQ(Envs(dump_test::kHolvick), (EnvList{kOff, kInit, kOn, kOff, kInit}));
}

/* A Holvick board found offline is brought online for its event log, once
 * its lock is taken. */
TEST_F(DumpEntry, DriverInitiatedHolvickOnlineUnderTheLock) {
  Board(dump_test::kHolvick).Area<sim::fc::BoardEnvState>().state = sim::fc::kBoardOffline;
  ASSERT_EQ(DriverDump(dump_test::kHolvick), RM_STATUS_OK);
  EXPECT_EQ(Envs(dump_test::kHolvick), (EnvList{kOn, kOff, kInit, kOn, kOff, kInit}));
}

TEST_F(DumpEntry, DriverInitiatedBramwickResetsTheAsic) {
  ASSERT_EQ(DriverDump(dump_test::kBramwick), RM_STATUS_OK);
  EXPECT_EQ(Extensions(), (Exts{".cee", ".dmp", ".txt"}));
  EXPECT_EQ(Board(dump_test::kBramwick).Area<sim::fc::BoardEnvState>().resets, std::vector<uint32_t>{1});
  const auto modes = sim::fc::obrenne::Sent(OBRENNE_CMD_SET_MODE);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].Word(1), 1u);
  const auto resets = sim::fc::obrenne::Sent(OBRENNE_CMD_RESET);
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].Word(1), 0u);
}

TEST_F(DumpEntry, DriverInitiatedTessaly) {
  sim::fc::ResetFlashObjects(Board(dump_test::kTessaly));
  EXPECT_EQ(DriverDump(dump_test::kTessaly), RM_STATUS_OK);
  EXPECT_TRUE(Files().empty()) << "no object: no file";

  const auto image = Pattern(48, 0x40);
  sim::fc::FlashObjects(Board(dump_test::kTessaly))[kFlashDumpObject] = image;
  EXPECT_EQ(DriverDump(dump_test::kTessaly), RM_STATUS_OK);
  EXPECT_EQ(Extensions(), (Exts{".bin", ".txt"}));
  const std::string bin = Files().at(".bin");
  EXPECT_NE(bin.find(kDumpByFirmware), std::string::npos);
  EXPECT_TRUE(Holds(bin, image));
  EXPECT_EQ(sim::fc::FlashObjects(Board(dump_test::kTessaly)).count(kFlashDumpObject), 0u);
}

TEST_F(DumpEntry, TemperatureEventLines) {
  struct Case {
    uint32_t type;
    const char* line;
  };
  const Case cases[] = {
      {1, " Event Type  = 1 (Critical)\n"},
      {2, " Event Type  = 2 (Threshold)\n"},
      {3, " Event Type  = 3 (Normal)\n"},
      {7, " Unknown Event Type  = 7\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Dump_TemperatureDumpEpt(dump_test::kHolvick, c.type, 75), RM_STATUS_OK);
    EXPECT_EQ(Extensions(), Exts{".txt"}) << c.type;
    const std::string txt = Files().at(".txt");
    EXPECT_EQ(txt.find(std::string("WARNING: HBA Temperature Event:\n") + c.line + " Temperature = 75\n\n"), 0u)
        << txt.substr(0, 120);
    EXPECT_NE(txt.find("Revision Information"), std::string::npos);
    EXPECT_TRUE(EndsWith(txt, kEnd));
    dump_test::fs::remove_all(dump_test::kDumpDir);
    dump_test::fs::create_directories(dump_test::kDumpDir);
  }
  EXPECT_EQ(Envs(dump_test::kHolvick), EnvList{}) << "no environment change";
}

TEST_F(DumpEntry, TemperatureOnABoardTheHbaApiDoesNotKnow) {
  sim::hbaapi::FailNext(sim::hbaapi::Query::kOpenAdapter, 0, 1, dump_test::kHolvick);
  EXPECT_EQ(Dump_TemperatureDumpEpt(dump_test::kHolvick, 2, 75), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  EXPECT_EQ(Files().at(".txt"), std::string("Fatal Temperature Event; cannot obtain adapter information.\n") + kEnd);
}

TEST_F(DumpEntry, ReportStreamReplacesTheTxtFile) {
  const dump_test::fs::path path = "/tmp/dump-report.txt";
  FILE* report = std::fopen(path.c_str(), "w");
  ASSERT_NE(report, nullptr);
  {
    const std::lock_guard<std::mutex> held(DumpMutex());
    EXPECT_EQ(UserInitiatedDumpHeld(Port(0), Port(0), report), RM_STATUS_OK);
  }
  EXPECT_TRUE(Files().empty()) << "no file of its own";
  const std::string text = dump_test::ReadAll(path);
  EXPECT_NE(text.find("Revision Information"), std::string::npos);
  EXPECT_TRUE(EndsWith(text, kEnd)) << "ended and closed by the dump";
  dump_test::fs::remove(path);
}

}  // namespace
