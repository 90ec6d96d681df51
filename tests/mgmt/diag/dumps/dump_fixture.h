/* A library started over one board of each family the dumps treat apart
 * (a Holvick port on board 0, a Bramwick port on 1, a Tessaly FC port on
 * 2), with the dump directory in the sandbox, and the files a dump left
 * there. */
#ifndef TESTS_MGMT_DIAG_DUMP_ENTRY_DUMP_FIXTURE_H
#define TESTS_MGMT_DIAG_DUMP_ENTRY_DUMP_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "base/paths.h"
#include "config/obrenne_commands.h"
#include "diag/dumps/dump_file_set.h"
#include "dump_boards.h"
#include "fake_clock.h"
#include "flash_object_state.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "obrenne_asic.h"
#include "periphery_fakes.h"
#include "started_library.h"

namespace dump_test {

namespace fs = std::filesystem;

inline constexpr char kDumpDir[] = "/vmfs/volumes/dumps";
inline constexpr uint32_t kHolvick = 0, kBramwick = 1, kTessaly = 2;

inline std::vector<sim::fc::Board> FamilyBoards() {
  std::vector<sim::fc::Board> boards = {sim::fc::MakeHolvickBoard(0), sim::fc::MakeBramwickBoard(1),
                                        sim::fc::MakeTessalyBoard(2)};
  for (unsigned n = 0; n < boards.size(); ++n) boards[n].serial_number = "SIM" + std::to_string(2000 + n);
  return boards;
}

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DumpEntry : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    periphery_test::WipeFiles();
    fs::remove_all(kDumpDir);
    fs::create_directories(kDumpDir);
    periphery_test::Write(paths::kMainConfigFile, "");
    ASSERT_EQ(CRM_SetDumpDirectory("dumps"), RM_STATUS_OK);
    dumpType_ = gDumpType.load();
    options_ = Options;
    sim::fc::obrenne::ClearJournal();
    RegisterObrenneExchange(&kSimulatedAsic);
    Start(FamilyBoards());
  }
  void TearDown() override {
    Options = options_;
    gDumpType = dumpType_;
    api_test::StartedLibrary::TearDown();
    RegisterObrenneExchange(nullptr);
    sim::fc::obrenne::ClearJournal();
    fs::remove_all(kDumpDir);
    periphery_test::WipeFiles();
  }
  HBA_NAME Port(uint32_t n) const { return api_test::NameOf(boards_[n]); }
  static sim::fc::Board& Board(uint32_t n) { return *sim::fc::TheDriver().FindBoard(n); }
  static std::vector<uint32_t> Envs(uint32_t n) { return sim::fc::DumpEnvJournal(Board(n)); }

  /* The dump directory's files by extension (one of each expected). */
  static std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(kDumpDir)) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(out.count(name.substr(name.find('.'))), 0u) << name;
      out[name.substr(name.find('.'))] = ReadAll(e.path());
    }
    return out;
  }
  static std::vector<std::string> Extensions() {
    std::vector<std::string> out;
    for (const auto& [ext, text] : Files()) out.push_back(ext);
    return out;
  }

  /* The bridge ASIC's commands reach the simulated ASIC. */
  static constexpr ObrenneExchange kSimulatedAsic{sim::fc::obrenne::Send};
  testing_support::ScopedFakeClock clock;
  int dumpType_ = 0;
  RM_OPTIONS options_{};
};

inline bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace dump_test

#endif
