/* Fixture of the Fibre Channel test bodies: the library started on three
 * simulated ports (board 0 SLI-3, board 1 SLI-4, board 2 a Tessaly FC
 * blade), a fake clock, the diagnostic log switched on, and the in-use
 * map and registered exchanges put back after each case. */
#ifndef TESTS_MGMT_DIAG_FC_FC_DIAG_FIXTURE_H
#define TESTS_MGMT_DIAG_FC_FC_DIAG_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "adapter_state.h"
#include "base/log.h"
#include "diag/fc/cycle_tests.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/in_use_map.h"
#include "diag_tests_state.h"
#include "fake_clock.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "mavrik/options.h"
#include "started_library.h"

namespace fc_diag {

inline std::vector<sim::fc::Board> DiagBoards() {
  std::vector<sim::fc::Board> boards = api_test::Adapters(3, 1);
  boards[1].device_id = boards[1].subsystem_id = 0xE200;
  boards[1].sli_mode = 4;
  boards[2].device_id = 0xE200;
  boards[2].subsystem_id = 0xE211;  // a Tessaly 8Gb FC blade
  boards[2].sli_mode = 4;
  return boards;
}

class FcDiag : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(DiagBoards());
    Diag_Init();
    logMode_ = Options.LOG_MODE;
    Options.LOG_MODE |= kLogFirmwareWwnDiag;
    sim::fc::TheDriver().ClearJournal();
  }
  void TearDown() override {
    Options.LOG_MODE = logMode_;
    RegisterCycleExchanges(nullptr);
    for (auto& word : inUse) word.store(0);
    api_test::StartedLibrary::TearDown();
  }

  static sim::fc::Driver& Driver() { return sim::fc::TheDriver(); }
  static sim::fc::Board& Board(uint32_t n) { return *Driver().FindBoard(n); }
  static sim::fc::DiagTestsState& DiagState(uint32_t n) { return Board(n).Area<sim::fc::DiagTestsState>(); }

  /* Journal entries of one callback. */
  static std::vector<sim::fc::JournalEntry> Calls(uint64_t callback) {
    std::vector<sim::fc::JournalEntry> out;
    for (auto& e : Driver().Journal())
      if (e.callback_id == callback) out.push_back(e);
    return out;
  }
  /* Pauses of exactly `d`. */
  size_t Pauses(std::chrono::microseconds d) {
    size_t n = 0;
    for (auto s : clock->Sleeps()) n += s == d;
    return n;
  }

  testing_support::ScopedFakeClock clock;
  uint32_t logMode_ = 0;
};

}  // namespace fc_diag

#endif
