/*
 * Named objects of the flash file system of the simulated Tessaly boards,
 * read with the SLI_CONFIG read-object command (opcode 0xAB of the common
 * subsystem). Reached as board.Area<FlashObjectState>() through
 * FlashObjects(board), which gives Tessaly Fibre Channel boards
 * "/vpd/fc_pf.vpd" and Tessaly FCoE boards "/vpd/fcoe_pf.vpd" on first use:
 * a 140-byte object header, the board's factory VPD, a 4-byte trailer. A
 * test may replace or remove objects after that first use.
 */
#ifndef SIM_FC_FLASH_OBJECT_STATE_H
#define SIM_FC_FLASH_OBJECT_STATE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

inline constexpr std::size_t kVpdObjectHeader = 140;
inline constexpr std::size_t kVpdObjectTrailer = 4;

struct FlashObjectState {
  bool seeded = false;
  std::map<std::string, std::vector<std::uint8_t>> objects;
  /* Bytes a read command gives at most; unset: what it asks for. */
  std::optional<std::uint32_t> chunk_limit;
};

/* The board's objects, the default ones put in place on first use. */
std::map<std::string, std::vector<std::uint8_t>>& FlashObjects(Board& board);

/* A VPD object around `vpd`: header bytes 0x48, then the VPD, then a
 * trailer of 0x54 bytes. */
std::vector<std::uint8_t> VpdObject(const std::vector<std::uint8_t>& vpd);

}  // namespace sim::fc

#endif
