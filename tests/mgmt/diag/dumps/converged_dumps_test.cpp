/* The converged controllers' FAT, EFD and core dumps through their entry
 * points, over the started library's converged adapter: the gates, the
 * file names and the serial-number rule on every road, the core dump's
 * status map and its move to the final name, the stop signal to the
 * management daemon (a child of the test's own, found through a process
 * table of the test's), the unknown port and the clean-up of the dump
 * directory. The model's data actions answer from a table each case sets
 * up, and write the files they are given; the dead-board search, the
 * devices without an EFD log and the statuses the firmware gives run over
 * simulated boards alone (converged_dumps_boards_test.cpp). */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/host_lookups.h"
#include "cna_sim.h"
#include "converged_dumps_fixture.h"
#include "diag/dumps/converged_dumps.h"
#include "diag/dumps/dump_entry_points.h"
#include "diag/dumps/dump_file_set.h"
#include "fake_clock.h"
#include "mavrik/dumps.h"
#include "mavrik/entry_points.h"
#include "mavrik/features.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/core/tree_lock.h"

namespace {

using namespace converged_dumps_test;

/* What the model's data actions were asked, and what they answer. */
struct Actions {
  // Paths in call order, so the size of each list is also the count of calls to that action;
  // refused calls are recorded too.
  std::vector<std::string> fatFiles, armFiles, coreFiles;
  std::vector<std::string> armModes, coreKinds;
  std::vector<uint32_t> coreControllers;
  uint32_t clears = 0;
  uint32_t fatStatus = RM_STATUS_OK, armStatus = RM_STATUS_OK, coreStatus = 0;
  // When false, the core action leaves no file behind, so there is nothing to move to the final
  // name.
  bool writeCore = true;
};
// Global because the fake actions are plain functions without a context argument. SetUp resets it,
// and a case that counts calls in several rounds assigns a fresh Actions{} between them.
Actions g;

void Touch(const char* path) { std::ofstream(path) << "dump"; }

// The path is noted before the status is looked at, and a file appears only on RM_STATUS_OK, so a
// refused FAT dump leaves the directory as it was.
uint32_t FakeFat(uint32_t, const char* file) {
  g.fatFiles.push_back(file);
  if (g.fatStatus == RM_STATUS_OK) Touch(file);
  return g.fatStatus;
}
uint32_t FakeClear(uint32_t) { return ++g.clears, RM_STATUS_OK; }
uint32_t FakeArmLog(uint32_t, const char* file, const char* mode) {
  g.armFiles.push_back(file);
  g.armModes.push_back(mode);
  if (g.armStatus == RM_STATUS_OK) Touch(file);
  return g.armStatus;
}
// Unlike the FAT and EFD fakes, this one writes its file whatever coreStatus says; that lets a
// case check the move to .core after a failed dump. A null kind is noted as "(null)" to tell it
// from the empty text.
uint32_t FakeCore(uint32_t controller, const char* file, const char* kind) {
  g.coreControllers.push_back(controller);
  g.coreFiles.push_back(file);
  g.coreKinds.push_back(kind != nullptr ? kind : "(null)");
  if (g.writeCore) Touch(file);
  return g.coreStatus;
}

/* FAT data on the default adapter while a case runs, so that the
 * controller's FATDataValid is true. */
const std::vector<uint8_t> kFatBytes(64, 0xFA);

// clock_, dir_ and model_ are built before SetUp runs and go in reverse order after TearDown, so
// the model table in use before returns first and the dump directory is removed next. The fakes
// are set in model_'s own copy of the table.
class ConvergedDumps : public testing::Test {
 protected:
  void SetUp() override {
    g = Actions{};
    sim::cna::TheSimulator().FindAdapter(0)->firmware_log.fat_log = kFatBytes;
    model_->get_fat_data = FakeFat;
    model_->clear_fat_data = FakeClear;
    model_->retrieve_arm_log = FakeArmLog;
    model_->retrieve_core_dump = FakeCore;
    // Must come before Serial(), which reads the properties of controller_.
    controller_ = Controller();
    serial_ = Serial();
  }
  void TearDown() override {
    // The serial text lives in the library's tree, which outlasts the case; without this a later
    // case would read the changed serial as the original.
    SetSerial(serial_);
    sim::cna::TheSimulator().FindAdapter(0)->firmware_log.fat_log.clear();
  }

  std::string Serial() const {
    MAL_VG_PROPERTIES p{};
    EXPECT_EQ(MAL_GetVGProperties(controller_, &p), RM_STATUS_OK);
    return p.serial_number;
  }
  /* The model's cached serial text of the controller. */
  void SetSerial(const std::string& serial) const {
    // Held to the end of the function, so the node is looked up and changed under one writer.
    VoriTreeWriter hold;
    // The text goes in through "%s", so a percent sign in a serial is not taken as a format. A
    // failed ASSERT returns from this helper alone; the case carries on.
    ASSERT_EQ(set_prop_val(get_node(static_cast<node_tag_t>(controller_)), "SerialNumber", "%s", serial.c_str()), 0);
  }

  /* A dump whose names are taken waits for the next second on this clock. */
  testing_support::ScopedFakeClock clock_;
  ScopedDumpDir dir_;
  ScopedModel model_;
  uint32_t controller_ = 0;
  std::string serial_;
};

// The path must sit directly in the dump directory: a serial such as "a/b" let into the name would
// add a slash after the prefix and fail here. The underscores on both sides make the field match
// whole, so "12" is not found in "_123_".
bool InDumpDir(const std::string& path, const std::string& serialField) {
  const std::string prefix = std::string(kDumpDir) + "/";
  return path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos &&
         path.find("_" + serialField + "_") != std::string::npos;
}

TEST(ConvergedDumpRules, SnapshotModeTexts) {
  struct Case {
    uint32_t mode, size, status;
    const char* text;
  };
  // The size limit follows the longest text, not the one asked for: "FLASH" and its terminator
  // need 6 bytes, so size 5 is refused even for "RAM", which would fit.
  const Case cases[] = {
      {0, 8, RM_STATUS_OK, "FLASH"},
      {1, 8, RM_STATUS_OK, "RAM"},
      {2, 6, RM_STATUS_OK, "DDR"},
      {0, 6, RM_STATUS_OK, "FLASH"},
      {3, 8, RM_STATUS_ERROR_INVALID_ARGUMENT, "keep"},
      {1, 5, RM_STATUS_ERROR_INVALID_ARGUMENT, "keep"},
  };
  for (const Case& c : cases) {
    // Filled anew for each case, so that "keep" afterwards shows a refused call left the buffer
    // alone.
    char out[8] = "keep";
    EXPECT_EQ(Dmp_CopyToMal_SnapshotMode(out, c.size, c.mode), c.status) << c.mode << " " << c.size;
    EXPECT_STREQ(out, c.text);
  }
  EXPECT_EQ(Dmp_CopyToMal_SnapshotMode(nullptr, 8, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

// The match is on the leading four letters and on case: "deadline" passes, while " dead" starts
// with a blank and "Dead" differs in its first letter.
TEST(ConvergedDumpRules, KindsThatStopTheAutomaticDump) {
  for (const char* kind : {"dead", "deadline", "dead board"}) EXPECT_TRUE(DumpKindStopsAutoDump(kind)) << kind;
  for (const char* kind : {"Dead", "DEAD", "dea", "", "live", " dead"}) EXPECT_FALSE(DumpKindStopsAutoDump(kind)) << kind;
  EXPECT_FALSE(DumpKindStopsAutoDump(nullptr));
}

TEST(ConvergedDumpRules, PartFileNames) {
  for (const char* name : {"x.core.part", ".part", "a_b_1.core.part"}) EXPECT_TRUE(DumpNameIsPartFile(name)) << name;
  // "z.part.part" ends in .part and is still refused: its first ".part" is not at the end of the
  // name.
  for (const char* name : {"y.part.txt", "z.part.part", "x.core", "part", "x.core.par", "x.Part", ""})
    EXPECT_FALSE(DumpNameIsPartFile(name)) << name;
}

// The permanent address decides when there is one. In {other, mac} the current address is equal,
// yet the result is false; the same current address matches in {zero, mac}, where the permanent
// one is all zeros.
TEST(ConvergedDumpRules, DeadBoardMacMatch) {
  const uint8_t mac[6] = {0, 0x90, 0xFA, 1, 2, 3};
  const uint8_t other[6] = {0, 0x90, 0xFA, 9, 9, 9};
  struct Case {
    const uint8_t* permanent;
    const uint8_t* current;
    bool match;
  };
  const uint8_t zero[6] = {};
  const Case cases[] = {
      {mac, other, true}, {other, mac, false}, {zero, mac, true}, {zero, other, false}, {mac, mac, true},
  };
  for (const Case& c : cases) {
    MAL_NIC_PHYS_PROPERTIES f{};
    std::memcpy(f.permanent_mac, c.permanent, 6);
    std::memcpy(f.mac, c.current, 6);
    EXPECT_EQ(DumpMacMatches(mac, f), c.match);
  }
}

/* Such a controller's files carry "NO_SERIAL_NUM-" and the name of its
 * first NIC function, the default adapter's first NIC port. */
TEST_F(ConvergedDumps, SerialWithBlankOrSlashNamesNoSerialOnEveryRoad) {
  const std::string serialLess = std::string(kNoSerialNumber) + "-" + DumpPortBase(Nic());
  // One serial with a blank and two with slashes; used as it stands, the second would lead out of
  // the dump directory.
  for (const char* serial : {"AB 12", "../../etc/x", "a/b"}) {
    SCOPED_TRACE(serial);
    SetSerial(serial);
    // Reset for each serial, so the count of six paths below is that of a single round.
    g = Actions{};
    EXPECT_EQ(Dump_GenerateFATDump(Nic()), RM_STATUS_OK);
    Dump_GenerateEfdDump(Nic(), 0, 0);  // its status is the report's
    EXPECT_EQ(Dump_GenerateCoreDump(Nic(), ""), RM_STATUS_OK);
    // The same core dump by controller instead of by port; both must arrive at the same name
    // field.
    EXPECT_EQ(Dump_RetrieveCoreDump(controller_, ""), RM_STATUS_OK);
    Dump_Marlowens();
    std::vector<std::string> paths = g.fatFiles;
    paths.insert(paths.end(), g.armFiles.begin(), g.armFiles.end());
    paths.insert(paths.end(), g.coreFiles.begin(), g.coreFiles.end());
    EXPECT_EQ(paths.size(), 1u + 1u + 2u + 2u) << "FAT, EFD, two core dumps, FAT and EFD of every controller";
    for (const std::string& p : paths) EXPECT_TRUE(InDumpDir(p, serialLess)) << p;
  }
  // Looks at the directory itself after all three rounds, which also covers names the fakes are
  // not given: the .txt reports and the core files after their move.
  for (const std::string& name : DumpFiles()) EXPECT_NE(name.find("_" + serialLess + "_"), std::string::npos) << name;
}

TEST_F(ConvergedDumps, FatDumpNamesClearsAndKeepsInvalidData) {
  EXPECT_EQ(Dump_GenerateFATDump(Nic()), RM_STATUS_OK);
  ASSERT_EQ(g.fatFiles.size(), 1u);
  EXPECT_TRUE(InDumpDir(g.fatFiles[0], serial_)) << g.fatFiles[0];
  EXPECT_EQ(g.fatFiles[0].substr(g.fatFiles[0].size() - 4), ".fat");
  EXPECT_EQ(g.clears, 1u);

  // g is not reset here, so the clear count of 1 below is still the one from the first, successful
  // dump.
  g.fatStatus = RM_STATUS_ERROR_NO_FAT_DATA;
  EXPECT_EQ(Dump_GenerateFATDump(Nic()), RM_STATUS_ERROR_NO_FAT_DATA);
  EXPECT_EQ(g.clears, 1u) << "invalid FAT data is not cleared";
}

TEST_F(ConvergedDumps, FatDataValidFalseOnTheAdapter) {
  sim::cna::FirmwareLogState& log = sim::cna::TheSimulator().FindAdapter(0)->firmware_log;
  const std::vector<uint8_t> saved = log.fat_log;
  log.fat_log.clear();
  // Puts the model's real read back in place of the fake, so the status comes from the adapter's
  // empty log. The clear stays faked and can be counted.
  model_->get_fat_data = MAL_GetFatData;
  EXPECT_EQ(Dump_GenerateFATDump(Nic()), RM_STATUS_ERROR_NO_FAT_DATA);
  EXPECT_EQ(g.clears, 0u);
  EXPECT_TRUE(DumpFiles().empty());
  log.fat_log = saved;
}

TEST_F(ConvergedDumps, EfdDumpModesAndReport) {
  const uint32_t reportStatus = Dump_GenerateEfdDump(Nic(), 1, 0xFFFFFFFF);
  ASSERT_EQ(g.armModes.size(), 1u);
  EXPECT_EQ(g.armModes[0], "RAM");
  EXPECT_EQ(g.armFiles[0].substr(g.armFiles[0].size() - 4), ".efd");
  // Swaps the last four characters: "x.efd" gives "x.txt".
  const std::string txt = g.armFiles[0].substr(0, g.armFiles[0].size() - 4) + ".txt";
  EXPECT_TRUE(fs::exists(txt)) << "the report stream is opened beside the .efd file";
  EXPECT_EQ(reportStatus, RM_STATUS_OK);
  EXPECT_NE(ReadFile(txt).find("VORI Report:"), std::string::npos) << "the port's report sections";
  FILE* report = std::tmpfile();
  ASSERT_NE(report, nullptr);
  // Runs the same report directly for the same port, to have a status to compare with; the text of
  // the two reports is not compared.
  const uint32_t direct = UserInitiatedDumpHeld(HBA_NAME{}, Nic(), report);
  EXPECT_EQ(reportStatus, direct) << "the status is the user-initiated dump's over the report stream";

  g = Actions{};
  // Mode 3 has no text, and the empty armFiles shows that the model was not asked at all.
  EXPECT_EQ(Dump_GenerateEfdDump(Nic(), 3, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_TRUE(g.armFiles.empty());
  EXPECT_EQ(GenerateEfdDump(controller_, 0, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);

  // Mode 2 is valid, so the action is reached, notes "DDR" and then fails; its status must come
  // back unchanged.
  g.armStatus = RM_STATUS_ERROR_NO_ENTITY;
  EXPECT_EQ(Dump_GenerateEfdDump(Nic(), 2, 0), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(g.armModes.back(), "DDR");
}

// This road takes no mode from the caller, so the text the action receives shows the one it chose.
TEST_F(ConvergedDumps, AllControllersTakeTheEfdFromFlashAndClearTheFat) {
  Dump_Marlowens();
  EXPECT_EQ(g.fatFiles.size(), 1u);
  ASSERT_EQ(g.armModes.size(), 1u);
  EXPECT_EQ(g.armModes[0], "FLASH");
  EXPECT_EQ(g.clears, 1u);
}

/* The statuses no firmware answer gives on the core-dump path (17, 55, 319
 * are set by other actions or by a refused file write) are reached through
 * the model table; the simulated boards give 0, 6, 239 and others. */
TEST_F(ConvergedDumps, CoreDumpStatusMapAndMove) {
  struct Case {
    uint32_t model, result;
  };
  // 6 and 17 share one result, while 55 and 114 stand for numbers without a result of their own,
  // which end in RM_STATUS_ERROR_MAL_OR_VORI.
  const Case cases[] = {{0, RM_STATUS_OK},
                        {6, RM_STATUS_ERROR_INVALID_ARGUMENT},
                        {17, RM_STATUS_ERROR_INVALID_ARGUMENT},
                        {239, RM_STATUS_ERROR_REBOOT_REQUIRED},
                        {319, RM_STATUS_ERROR_CREATE_DIR_OR_FILE},
                        {55, RM_STATUS_ERROR_MAL_OR_VORI},
                        {114, RM_STATUS_ERROR_MAL_OR_VORI}};
  for (const Case& c : cases) {
    g = Actions{};
    g.coreStatus = c.model;
    EXPECT_EQ(Dump_GenerateCoreDump(Nic(), "live"), c.result) << c.model;
    ASSERT_EQ(g.coreFiles.size(), 1u);
    const std::string& part = g.coreFiles[0];
    // ".core.part" is 10 characters and ".part" is 5, so cutting 5 from "x.core.part" leaves the
    // final name "x.core".
    EXPECT_EQ(part.substr(part.size() - 10), ".core.part");
    EXPECT_FALSE(fs::exists(part)) << c.model;
    EXPECT_TRUE(fs::exists(part.substr(0, part.size() - 5))) << "moved to .core whatever the result: " << c.model;
    EXPECT_EQ(g.coreKinds[0], "live");
  }
  EXPECT_EQ(GenerateCoreDump(controller_, "", nullptr), RM_STATUS_ERROR_DUMP_NO_STREAM);
}

TEST_F(ConvergedDumps, FailedMoveGives33AndKeepsThePartFile) {
  model_->retrieve_core_dump = [](uint32_t controller, const char* file, const char* kind) {
    const std::string part(file);
    // A file cannot be renamed over a directory, so the move fails after the dump itself has
    // succeeded.
    fs::create_directories(part.substr(0, part.size() - 5) + "/taken");  // the final name is a full directory
    return FakeCore(controller, file, kind);
  };
  EXPECT_EQ(Dump_RetrieveCoreDump(controller_, nullptr), RM_STATUS_ERROR_CREATE_DIR_OR_FILE);
  ASSERT_EQ(g.coreFiles.size(), 1u);
  EXPECT_TRUE(fs::exists(g.coreFiles[0])) << "left for the clean-up";
  EXPECT_EQ(g.coreKinds[0], "") << "a null kind is the empty text";

  g = Actions{};
  g.coreStatus = 239;
  // With no part file there is nothing to move either; of the two failures, the dump's own 239
  // must be the one returned.
  g.writeCore = false;
  EXPECT_EQ(Dump_RetrieveCoreDump(controller_, ""), RM_STATUS_ERROR_REBOOT_REQUIRED) << "a failed dump keeps its status";
}

/* A child of the test named "cvnhbamgrd" and a process table that shows
 * it with parent 1; the child reports whether SIGUSR2 reached it. */
class Daemon {
 public:
  // SIGUSR2 is blocked before the fork so that the child inherits the mask. The signal then stays
  // pending where sigpending can see it; unblocked, its default action would end the child.
  Daemon() {
    sigset_t usr2;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    sigprocmask(SIG_BLOCK, &usr2, &saved_);
    EXPECT_EQ(::pipe(pipe_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      char c = 0;
      ::close(pipe_[1]);
      // Waits until the parent closes its write end, when read returns 0. The child has closed its
      // own copy of that end first; otherwise the end of the pipe would not come. An interrupted
      // read is tried again.
      while (::read(pipe_[0], &c, 1) < 0 && errno == EINTR) {
      }
      sigset_t pending;
      sigpending(&pending);
      ::_exit(sigismember(&pending, SIGUSR2) == 1 ? 10 : 20);
    }
    // Only the child keeps SIGUSR2 blocked; the test process gets its earlier mask back.
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
    ::close(pipe_[0]);
    fs::create_directories(Entry());
    // Laid out like a /proc stat line: process number, name in parentheses, state, parent, then
    // further fields. The entry belongs to the test's own user, which
    // DaemonOfAnotherUserIsNotSignalled changes.
    std::ofstream(Entry() + "/stat") << pid_ << " (cvnhbamgrd) S 1 " << pid_ << " 0 0";
    SetProcessTableDir(kTable);
  }
  ~Daemon() {
    SetProcessTableDir(nullptr);
    // A case that left early, by a skip or a failed assertion, has not ended the child; this
    // closes the pipe and waits for it, so no process is left over.
    if (pid_ > 0 && !reaped_) Signalled();
    std::error_code ec;
    fs::remove_all(kTable, ec);
  }
  /* Ends the child; true when SIGUSR2 had reached it. */
  bool Signalled() {
    ::close(pipe_[1]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Keeps the destructor from closing the pipe and waiting a second time. Signalled itself does
    // not check the flag, so a case calls it once.
    reaped_ = true;
    return WIFEXITED(status) && WEXITSTATUS(status) == 10;
  }
  std::string Entry() const { return std::string(kTable) + "/" + std::to_string(pid_); }

  static constexpr char kTable[] = "/tmp/converged-dumps-proc";

 private:
  sigset_t saved_{};
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST_F(ConvergedDumps, DeadKindsSignalTheDaemonOthersDoNot) {
  struct Case {
    const char* kind;
    bool signalled;
  };
  for (const Case& c : {Case{"dead", true}, Case{"deadline", true}, Case{"Dead", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.kind != nullptr ? c.kind : "(null)");
    // No LOG_MODE bit is set, so the line looked for below has to be written whatever the mode.
    ScopedLog log(0);
    Daemon daemon;
    g = Actions{};
    EXPECT_EQ(Dump_GenerateCoreDump(Nic(), c.kind), RM_STATUS_OK);
    EXPECT_EQ(g.coreFiles.size(), 1u);
    // The dump call has returned before the pipe is closed, so a signal it sent is already pending
    // when the child looks; no delay is needed.
    EXPECT_EQ(daemon.Signalled(), c.signalled);
    EXPECT_EQ(log.Text().find("Signaled auto-dump thread to stop") != std::string::npos, c.signalled) << log.Text();
  }
}

TEST_F(ConvergedDumps, NoDaemonIsLoggedAndTheDumpGoesOn) {
  ScopedLog log(0);
  Daemon gone;
  // Only the table entry goes; the child still runs and can report that no signal came.
  fs::remove_all(gone.Entry());
  EXPECT_EQ(Dump_GenerateCoreDump(Nic(), "dead"), RM_STATUS_OK);
  EXPECT_FALSE(gone.Signalled());
  EXPECT_NE(log.Text().find("\nGenerateCoreDump: Error returned from GetRmServerPid\n"), std::string::npos)
      << log.Text();
  EXPECT_EQ(g.coreFiles.size(), 1u) << "the dump went on";
}

TEST_F(ConvergedDumps, DaemonOfAnotherUserIsNotSignalled) {
  Daemon other;
  // A group of -1 leaves the group as it is. Changing the owner needs privilege, so an ordinary
  // user skips the case here.
  if (::chown(other.Entry().c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "no second user in this sandbox";
  // 0 means that no daemon was found; the core dump below still succeeds.
  EXPECT_EQ(GetRmServerPid(), 0u);
  EXPECT_EQ(Dump_GenerateCoreDump(Nic(), "dead"), RM_STATUS_OK);
  EXPECT_FALSE(other.Signalled());
}

TEST_F(ConvergedDumps, UnknownPortGives190) {
  const HBA_NAME unknown = {{0x00, 0x90, 0xFA, 0xAB, 0xCD, 0xEF, 0x11, 0x22}};
  EXPECT_EQ(Dump_GenerateCoreDump(unknown, ""), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_TRUE(g.coreFiles.empty());
}

TEST_F(ConvergedDumps, CleanupRemovesWritablePartFilesOnly) {
  const std::string d = std::string(kDumpDir) + "/";
  struct Plant {
    const char* name;
    mode_t mode;
    bool stays;
  };
  // r.core.part has the right name but no write permission, and the last three can be written but
  // are not part files by name; x.core.part alone meets both conditions.
  const Plant plants[] = {{"x.core.part", 0600, false}, {"r.core.part", 0400, true}, {"y.part.txt", 0600, true},
                          {"z.part.part", 0600, true},  {"w.core", 0600, true}};
  for (const Plant& p : plants) {
    Touch((d + p.name).c_str());
    // The mode is set after the file is written, since 0400 would be in the way of writing, and
    // chmod is not subject to the umask.
    ASSERT_EQ(::chmod((d + p.name).c_str(), p.mode), 0);
  }
  EXPECT_EQ(Dump_CleanupDumpDir(), RM_STATUS_OK);
  for (const Plant& p : plants) EXPECT_EQ(fs::exists(d + p.name), p.stays) << p.name;
}

// A plain TEST, because the ConvergedDumps fixture would configure a dump directory before the
// case starts.
TEST(ConvergedDumpCleanup, NoDumpDirectoryDoesNothing) {
  std::error_code ec;
  fs::remove(paths::kMainConfigFile, ec);
  char dir[256] = {};
  CRM_GetDumpDirectoryA(dir, sizeof dir);
  ASSERT_STREQ(dir, "") << "no dump directory configured";
  EXPECT_EQ(Dump_CleanupDumpDir(), RM_STATUS_OK);
  {
    const ScopedDumpDir configured;
    // Takes the directory away while the setting stays; the clean-up must accept that and must not
    // create the directory again.
    fs::remove_all(kDumpDir);
    EXPECT_EQ(Dump_CleanupDumpDir(), RM_STATUS_OK) << "configured but missing";
    EXPECT_FALSE(fs::exists(kDumpDir));
  }
}

}  // namespace
