/* Fixture of the adapter helper tests: exactly the boards a case needs on
 * the simulated driver, enumerated into the driver board records, with a
 * fake clock so retry pauses are seen but not waited for. */
#ifndef TESTS_MGMT_FC_FC_FIXTURE_H
#define TESTS_MGMT_FC_FC_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "fake_clock.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc_driver.h"
#include "mailbox.h"

namespace fc_test {

/* The board map's count and first entry as a case found them, put back when
 * it ends (cases that map board 0 themselves hold one). */
class SavedBoardMapHead {
 public:
  SavedBoardMapHead() : count_(_gBoardMapCount), first_(_gBoardNumberMap[0]) {}
  ~SavedBoardMapHead() {
    _gBoardMapCount = count_;
    _gBoardNumberMap[0] = first_;
  }
  SavedBoardMapHead(const SavedBoardMapHead&) = delete;
  SavedBoardMapHead& operator=(const SavedBoardMapHead&) = delete;

 private:
  uint32_t count_;
  BoardMapEntry first_;
};

class FcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver().Reset();
    gErrorData = {0, 0};
  }

  static sim::fc::Driver& driver() { return sim::fc::TheDriver(); }

  /* One board of this device and SLI mode on instance 0, enumerated. */
  static sim::fc::Board& UseBoard(uint16_t device, uint32_t sli = 3) {
    sim::fc::Board b = sim::fc::MakeBoard(0);
    b.device_id = device;
    b.sli_mode = sli;
    return *UseBoards({b})[0];
  }

  /* Exactly these boards, enumerated into the driver board records. The
   * references stay valid until the next call. */
  static std::vector<sim::fc::Board*> UseBoards(std::vector<sim::fc::Board> boards) {
    driver().SetBoards(boards);
    std::memset(adapters, 0, sizeof adapters);
    InitDiagEnv(adapters);
    std::vector<sim::fc::Board*> out;
    for (const auto& b : boards) out.push_back(driver().FindBoard(b.instance));
    return out;
  }
  static std::vector<sim::fc::Board*> UseBoards(std::initializer_list<sim::fc::Board> boards) {
    return UseBoards(std::vector<sim::fc::Board>(boards));
  }

  static sim::fc::Board& Board0() { return *driver().FindBoard(0); }

  /* Every mailbox image the firmware of board 0 saw. */
  static const std::vector<std::vector<uint8_t>>& Images() {
    return Board0().Area<sim::fc::MailboxState>().images;
  }
  static uint32_t ImageWord(const std::vector<uint8_t>& image, unsigned n) {
    uint32_t v;
    std::memcpy(&v, image.data() + 4 * n, sizeof v);
    return v;
  }

  testing_support::ScopedFakeClock clock;
};

}  // namespace fc_test

#endif
