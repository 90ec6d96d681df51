/*
 * Per-board state of the simulated FCoE callbacks: the table of FCFs the
 * port has discovered, its logical link speed, and the FCoE records of
 * configuration region 23 the board leaves the factory with. Reached as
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

/* One entry of the FCF connect list record (region 23, type 0xA1). */
struct FcfConnectEntry {
  std::uint16_t flags = 0x01; /* 0x01: in use */
  std::uint16_t vlan_id = 0;
  Wwn fabric_name{};
  Wwn switch_name{};
};

/* The FCoE records of region 23 as the factory writes them: the FCoE
 * parameters (type 0xA0) and the FCF connect list (type 0xA1, at most 16
 * entries, the others zero); the persistent link-down record (0xA2) after
 * them lets the link come up. */
struct FactoryFcoeRecords {
  std::array<std::uint8_t, 3> fc_map{0x0E, 0xFC, 0x00};
  bool vlan_valid = true;
  std::uint16_t vlan_id = 0;
  std::vector<FcfConnectEntry> connect_list;
};

struct FcoeState {
  /* Region 23 from the factory; unset: the board has none (a Fibre Channel
   * port), and the region reads as the store holds it. Set for the FCoE
   * functions of the default converged adapter and by the topology key
   * fcoe=1. */
  std::optional<FactoryFcoeRecords> factory_region23;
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

/* The factory image of region 23 of an FCoE board: "RG23", version 1, the
 * three records, the end marker; nullopt for a board without one. */
std::optional<std::vector<std::uint8_t>> FactoryRegion23(Board& board);

}  // namespace sim::fc

#endif
