/* A library started on chosen simulated boards, for the tests of the board
 * map, the adapter locks and start-up. */
#ifndef TESTS_MGMT_API_STARTED_LIBRARY_H
#define TESTS_MGMT_API_STARTED_LIBRARY_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fc_driver.h"
#include "hba_vendor.h"
#include "mavrik/library.h"
#include "mavrik/types.h"

namespace api_test {

/* `ports` boards on one adapter per `per_adapter` ports (serial numbers
 * shared), instances from 0. */
inline std::vector<sim::fc::Board> Adapters(unsigned ports, unsigned per_adapter = 2) {
  std::vector<sim::fc::Board> boards;
  for (unsigned n = 0; n < ports; ++n) {
    sim::fc::Board b = sim::fc::MakeBoard(n);
    b.serial_number = "SIM" + std::to_string(1000 + n / per_adapter);
    boards.push_back(b);
  }
  return boards;
}

inline HBA_NAME NameOf(const sim::fc::Board& b) {
  HBA_NAME name;
  std::memcpy(name.wwn, b.port_wwn.data(), 8);
  return name;
}

inline HBA_NAME NodeOf(const sim::fc::Board& b) {
  HBA_NAME name;
  std::memcpy(name.wwn, b.node_wwn.data(), 8);
  return name;
}

class StartedLibrary : public ::testing::Test {
 protected:
  /* Sets the boards and starts the library (expects 0). */
  void Start(std::vector<sim::fc::Board> boards) {
    boards_ = boards;
    sim::fc::TheDriver().SetBoards(std::move(boards));
    sim::hbaapi::ClearFaults();
    ASSERT_EQ(LRM_InitLib(), 0u);
  }
  /* Stops the library, and gives the simulated driver back its own
   * handlers, without faults, for the next test of this process. */
  void TearDown() override {
    while (LRM_ExitLib() == 0 && started_ > 0) --started_;
    sim::fc::TheDriver().Reset();
  }
  std::vector<sim::fc::Board> boards_;
  int started_ = 1;
};

}  // namespace api_test

#endif
