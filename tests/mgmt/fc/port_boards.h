/* The boards of the port operation tests, and a library started on them.
 * The feature list keeps what it read of the boards for the life of the
 * process, so every test of this program starts on these same boards. */
#ifndef TESTS_MGMT_FC_PORT_BOARDS_H
#define TESTS_MGMT_FC_PORT_BOARDS_H

#include <vector>

#include "adapter_state.h"
#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "hba_vendor.h"
#include "started_library.h"

namespace fc_test {

/* An SLI-3 port whose driver cannot hold its link down, one whose driver
 * can, a Tessaly SLI-4 port, a port of an adapter without port disable,
 * and an FCoE function. */
enum PortBoard : unsigned { kPlain = 0, kHoldable = 1, kTessaly = 2, kNoDisable = 3, kFcoe = 4 };

inline constexpr uint32_t kPersistLinkDownFeature = 0x400;

class PortBoards : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    std::vector<sim::fc::Board> boards = api_test::Adapters(5, 1);
    boards[kFcoe].device_id = 0x0704;
    boards[kFcoe].sli_mode = 4;
    boards[kNoDisable].device_id = 0xE100;
    boards[kNoDisable].subsystem_vendor_id = 0x103C;
    boards[kNoDisable].subsystem_id = 0x323A;
    boards[kTessaly].device_id = 0xE200;
    boards[kTessaly].sli_mode = 4;
    sim::fc::TheDriver().SetBoards(boards);
    for (unsigned n : {kHoldable, kNoDisable})
      Sim(n).Area<sim::fc::DriverInfoState>().feature_list |= kPersistLinkDownFeature;
    boards_ = sim::fc::TheDriver().Boards();
    sim::hbaapi::ClearFaults();
    ASSERT_EQ(LRM_InitLib(), 0u);
  }
  HBA_NAME Name(unsigned n) const { return api_test::NameOf(boards_[n]); }
  static sim::fc::Board& Sim(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }
  int Board(unsigned n) const {
    const HBA_NAME name = Name(n);
    return CvnGetBoardNumber(&name);
  }
};

}  // namespace fc_test

#endif
