/*
 * The absolute download of the simulated SLI-2/3 boards: images written to
 * fixed flash addresses.
 *
 * LOAD_SM (0x01): an erase request (byte 4 bit 4) erases the 64 KB block
 * at the address of bytes 8-11 (bytes 12-15 must be 0x10000); a program
 * request writes the piece of bytes 20.. (length at 12, at most 64, data
 * offset 20 at 16) at its address. The config-region rebuild's form
 * (byte 4 kRegionSectorRequest) writes its zero word at the start of a
 * region's sector only with kRegionSectorGuard in bytes 5-7 (little-endian);
 * each such address is kept in sector_writes.
 *
 * LOAD_AREA (0x81), step at byte 6, area number at byte 7, address at
 * bytes 8-11: StartFlashErase (1) erases the area's flash size (bytes
 * 12-15) from the address and answers progress 2 (erase done) at once or,
 * with erase_answers set, progress 1 until that many ContinueFlashErase (2)
 * requests came; CmdDownload (3) writes the piece and answers progress 3
 * (next piece) with the next address in bytes 8-11; CmdEndDownload (4)
 * writes the last piece and answers end_progress. On demand one piece's
 * answer names a wrong next address, one piece's answer is "download
 * finished" (4) before the last, or a piece is refused with
 * kMbxSignatureRefused.
 *
 * Flash bytes, by address and in the image file's byte order, are kept in
 * memory and written to the board's state directory (FlashFile) when a
 * download completes (CmdEndDownload, a LOAD_SM piece with load_cmplt);
 * erased flash reads 0xFF. Requests reaching past flash_size complete with
 * kMbxCommandError. Reached as board.Area<FlashAreaState>().
 */
#ifndef SIM_FC_FLASH_AREA_STATE_H
#define SIM_FC_FLASH_AREA_STATE_H

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

inline constexpr std::uint8_t kMbxLoadSm = 0x01;
inline constexpr std::uint8_t kMbxLoadArea = 0x81;
inline constexpr std::uint8_t kRegionSectorRequest = 0x2A;
inline constexpr std::uint32_t kRegionSectorGuard = 0x5AC3A5;
/* ContinueFlashErase requests answered before the erase ends: never. */
inline constexpr unsigned kEraseNeverEnds = std::numeric_limits<unsigned>::max();
/* The adapter memory word that holds the running AWC's AVersion. */
inline constexpr std::uint32_t kRunningAwcVersionAt = 0x1F0;

struct FlashAreaState {
  std::uint32_t flash_size = 4u << 20;
  unsigned erase_answers = 0;
  std::optional<unsigned> wrong_next_piece;  // 0: the first piece's answer
  std::uint32_t wrong_next_by = 0x100;       // how far the wrong address lies on
  std::uint8_t end_progress = 4;
  std::optional<unsigned> finished_at_piece;  // this CmdDownload answers 4
  std::optional<unsigned> refuse_piece;
  /* The running area. */
  unsigned erase_left = 0;
  unsigned pieces = 0;
  /* The flash as far as it was written (read from FlashFile first). */
  std::vector<std::uint8_t> bytes;
  bool loaded = false;
  /* Addresses of the rebuild's sector writes, in order. */
  std::vector<std::uint32_t> sector_writes;
};

/* The file of the board's flash bytes. */
std::string FlashFile(const Board& board);

/* `length` flash bytes from `address` (0xFF where nothing was written). */
std::vector<std::uint8_t> FlashBytes(const Board& board, std::uint32_t address, std::uint32_t length);

/* Removes the board's flash file and its bytes in memory (a fresh, erased
 * flash). */
void EraseFlashFile(Board& board);

}  // namespace sim::fc

#endif
