/* The boards of every attribute list test of a process (the board map and
 * the feature list keep the first start's for the process): two SLI-3
 * ports of one adapter, an SLI-4 port, a 10GBASE-T FCoE function, and
 * three ports whose VPD names no model. */
#ifndef TESTS_MGMT_FC_ATTRIBUTES_ATTRIBUTE_BOARDS_H
#define TESTS_MGMT_FC_ATTRIBUTES_ATTRIBUTE_BOARDS_H

#include <cstdint>
#include <vector>

#include "fc_driver.h"

namespace attribute_test {

enum : unsigned { kF100, kF100Twin, kE200, kFcoe, kHolvick, kOtherHolvick, kFerrant, kBoardCount };

inline sim::fc::Board AttributeBoard(unsigned instance, uint16_t device, uint32_t sli) {
  sim::fc::Board b = sim::fc::MakeBoard(instance);
  b.device_id = device;
  b.subsystem_id = device;
  b.sli_mode = sli;
  return b;
}

inline std::vector<sim::fc::Board> AttributeBoards() {
  std::vector<sim::fc::Board> boards = {
      AttributeBoard(kF100, 0xF100, 3),    AttributeBoard(kF100Twin, 0xF100, 3),
      AttributeBoard(kE200, 0xE200, 4),    AttributeBoard(kFcoe, 0x0704, 4),
      AttributeBoard(kHolvick, 0xF015, 3), AttributeBoard(kOtherHolvick, 0xF180, 3),
      AttributeBoard(kFerrant, 0xE100, 3)};
  /* The FCoE function is an adapter of its own, as is the SLI-4 port. */
  boards[kFcoe].serial_number = "SIM1900";
  boards[kFcoe].pci_bus = 19;
  for (unsigned n : {kHolvick, kOtherHolvick, kFerrant}) boards[n].model = "";
  return boards;
}

}  // namespace attribute_test

#endif
