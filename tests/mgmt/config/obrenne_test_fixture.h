/* A library started on two simulated bridge-ASIC boards (one on a port
 * that is online, one whose link is down), the simulated ASIC as the
 * command sender, and the host order, options and journal put back after
 * each test. */
#ifndef TESTS_MGMT_CONFIG_OBRENNE_TEST_FIXTURE_H
#define TESTS_MGMT_CONFIG_OBRENNE_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/obrenne_commands.h"
#include "fc_driver.h"
#include "hba_vendor.h"
#include "mavrik/host.h"
#include "mavrik/options.h"
#include "obrenne_asic.h"
#include "started_library.h"

namespace obrenne_test {

namespace asic = sim::fc::obrenne;

/* Board 0 is online, board 1 has its link down, board 2 is no ASIC. */
inline constexpr uint32_t kOnline = 0, kDown = 1, kPlain = 2;

class ObrenneBoards : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    auto boards = api_test::Adapters(3);
    boards[0].device_id = boards[0].subsystem_id = 0xFE05;
    boards[1].device_id = boards[1].subsystem_id = 0xFE05;
    boards[1].link_up = false;
    Start(boards);
    savedEndian_ = gHostEndian;
    savedOptions_ = Options;
    RegisterObrenneExchange(&kSimulated);
    asic::ClearJournal();
  }
  void TearDown() override {
    RegisterObrenneExchange(nullptr);
    gHostEndian = savedEndian_;
    Options = savedOptions_;
    asic::ClearJournal();
    StartedLibrary::TearDown();
  }
  static asic::AsicState& Asic(uint32_t board) { return asic::StateOf(board); }
  /* Plays a big-endian host: the library converts, the ASIC reads the
   * other order. */
  static void BigEndianHost() {
    gHostEndian = 1;
    for (uint32_t b : {kOnline, kDown}) Asic(b).swapped_host = true;
  }
  /* The modes of the set-mode commands sent, in order, on either host
   * order. */
  static std::vector<uint32_t> SetModes() {
    std::vector<uint32_t> modes;
    for (const auto& c : asic::Sent(OBRENNE_CMD_SET_MODE))
      modes.push_back(c.Word(0) == OBRENNE_CMD_SET_MODE ? c.Word(1) : __builtin_bswap32(c.Word(1)));
    return modes;
  }
  HBA_NAME Port(uint32_t board) const { return api_test::NameOf(boards_[board]); }

 private:
  static constexpr ObrenneExchange kSimulated{asic::Send};
  uint32_t savedEndian_ = 0;
  decltype(Options) savedOptions_{};
};

}  // namespace obrenne_test

#endif
