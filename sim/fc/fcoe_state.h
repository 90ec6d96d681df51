/*
 * Per-board state of the simulated FCoE callbacks: the table of FCFs the
 * port has discovered and its logical link speed. Reached as
 * board.Area<FcoeState>(); tests set it after SetBoards() or Reset().
 */
#ifndef SIM_FC_FCOE_STATE_H
#define SIM_FC_FCOE_STATE_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* One record of the discovered-FCF table. */
struct FcfRecord {
  Wwn fabric_name{};
  Wwn switch_name{};
  std::array<std::uint8_t, 6> mac{};
  std::array<std::uint8_t, 3> fc_map{0x0E, 0xFC, 0x00};
  bool valid = true;
  bool available = true;
  std::uint32_t keep_alive_ms = 8000;
  std::uint32_t priority = 128;
  std::array<std::uint8_t, 512> descriptor{};
  /* The index the record names as the next; unset: the following record,
   * or none after the last. A table may lead back on itself. */
  std::optional<std::uint32_t> next;
};

struct FcoeState {
  /* Record i answers index i. An empty table answers the first index with
   * an all-zero record. */
  std::vector<FcfRecord> fcf_table;
  /* Header word 5 of every FCF answer; unset: the available valid records. */
  std::optional<std::uint32_t> active_fcfs;
  /* Header word 4 of the logical link speed; unset: the link speed in
   * Mbit/s. */
  std::optional<std::uint32_t> logical_speed_word;
  /* The logical link speed read fails (the driver's status). */
  bool logical_speed_fails = false;
};

}  // namespace sim::fc

#endif
