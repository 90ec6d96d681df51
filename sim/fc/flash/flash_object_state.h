/*
 * Named objects of the flash file system of the simulated Tessaly boards,
 * read, written in chunks, listed and deleted with the SLI_CONFIG object
 * commands (opcodes 0xAB to 0xAE of the common subsystem). Reached as board.Area<FlashObjectState>() through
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
#include <set>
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

  /* Directories that exist without an object below them. */
  std::set<std::string> directories;
  /* Revision names the list gives, by object name. */
  std::map<std::string, std::string> revisions;

  /* One write command as the firmware saw it. */
  struct WriteChunk {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool eof = false;
    bool noc = false;
  };
  std::vector<WriteChunk> writes;
  /* Objects being written, until their last chunk. */
  std::map<std::string, std::vector<std::uint8_t>> pending;
  /* The change status of a write's replies. */
  std::uint8_t change_status = 0;
  /* Response status and additional status every write answers (0x17/0x56
   * an invalid signature, 0x17/0x57 a missing one); unset: success. */
  std::optional<std::pair<std::uint8_t, std::uint8_t>> write_failure;
  /* Bytes a write reply reports taken; unset: the chunk's length. */
  std::optional<std::uint32_t> actual_write_length;
  /* Entries a list reply reports; unset: what it holds. */
  std::optional<std::uint16_t> list_returned;
  /* Objects written, in order. */
  std::vector<std::string> written;
  /* The firmware dump an induced dump (BRFC_MGMT_INDUCE_DUMP) writes as
   * object kInducedDumpObject; unset: an induced dump writes none. */
  std::optional<std::vector<std::uint8_t>> induced_dump;
};

inline constexpr char kInducedDumpObject[] = "/dbg/dump.bin";

/* The board's objects, the default ones put in place on first use. */
std::map<std::string, std::vector<std::uint8_t>>& FlashObjects(Board& board);

/* Empties the board's flash file system (and its files in the state
 * directory) and the settings above, back to its first use. */
void ResetFlashObjects(Board& board);

/* The file in the state directory that holds object `name`. */
std::string FlashObjectFile(const Board& board, const std::string& name);

/* A VPD object around `vpd`: header bytes 0x48, then the VPD, then a
 * trailer of 0x54 bytes. */
std::vector<std::uint8_t> VpdObject(const std::vector<std::uint8_t>& vpd);

}  // namespace sim::fc

#endif
