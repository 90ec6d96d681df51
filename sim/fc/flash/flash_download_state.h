/*
 * DOWN_LOAD (0x1C) of the simulated SLI-2/3 boards: the relative download
 * of one program into flash. An erase request (byte 4 bit 4 set) reserves
 * room for a program of the length at byte 12 and the id at bytes 16-23;
 * it completes with kMbxNoFlashMemory when the board's free flash (its
 * flash less the programs of its flash load list) lacks the room. Program
 * requests (bit 4 clear) then fill the reservation in order: the piece's
 * length at byte 12 (at most 64), the data offset 20 at byte 16, the data
 * from byte 20, as the host's words. The piece with byte 4 bit 0
 * (`load_cmplt`) set completes the program: it goes to the end of the
 * flash load list (replacing an entry of the same id), the first
 * kImageBytesInMemory bytes of its image into adapter memory at the
 * entry's address, and the whole image, in file byte order, into the
 * board's state directory ("program-<word 0>-<word 1>", hex). Reached as
 * board.Area<FlashDownloadState>().
 */
#ifndef SIM_FC_FLASH_DOWNLOAD_STATE_H
#define SIM_FC_FLASH_DOWNLOAD_STATE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

inline constexpr std::uint8_t kMbxDownLoad = 0x1C;
/* No flash memory for the program the erase names. */
inline constexpr std::uint16_t kMbxNoFlashMemory = 0xF1;
/* The firmware refused the image's digital signature. */
inline constexpr std::uint16_t kMbxSignatureRefused = 0xF0B;

/* Completed programs: entries from kDownloadEntriesAt, images from
 * kDownloadImagesAt, one slot each; adapter memory keeps the head of each
 * image (the description reader looks no further). */
inline constexpr std::uint32_t kDownloadEntriesAt = 0x3000, kDownloadImagesAt = 0x200000;
inline constexpr std::uint32_t kDownloadSlots = 64, kImageBytesInMemory = 0x1000;

struct FlashDownloadState {
  std::uint32_t flash_bytes = 4u << 20;  // shared by every program of the board
  /* The program an erase reserved room for, and what its pieces brought. */
  struct Pending {
    std::uint32_t id[2] = {};
    std::uint32_t length = 0;
    std::vector<std::uint8_t> words;  // the data as the host sent it
  };
  std::optional<Pending> pending;
  /* The program piece (0: the first after an erase) the board refuses with
   * kMbxSignatureRefused. */
  std::optional<unsigned> refuse_piece;
  unsigned pieces = 0;  // program pieces since the last erase
};

/* The flash a board has left for a new program. */
std::uint32_t FreeFlash(Board& board);

/* The file a completed program of this id is kept in. */
std::string ProgramFile(const Board& board, std::uint32_t word0, std::uint32_t word1);

}  // namespace sim::fc

#endif
