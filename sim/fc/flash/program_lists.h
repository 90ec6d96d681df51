/*
 * The program load lists of the simulated SLI-2/3 boards, in adapter
 * memory as the firmware keeps them: the flash list (head word at 0x79C,
 * 6-word entries, the program id in words 4-5) and the RAM list (head word
 * at 0x794, 9-word entries, the program id in words 7-8). Both lists are
 * circular: the last entry's next address is the head word's. Each
 * program's image words lie in adapter memory at the address its entry
 * names. DEL_LD_ENTRY takes a flash program out of the list; the
 * config-region upkeep requests of UPDATE_CFG are journaled.
 */
#ifndef SIM_FC_PROGRAM_LISTS_H
#define SIM_FC_PROGRAM_LISTS_H

#include <cstdint>
#include <span>
#include <vector>

#include "fc_driver.h"
#include "mailbox.h"

namespace sim::fc {

inline constexpr std::uint32_t kFlashListHead = 0x79C, kRamListHead = 0x794;
/* Where LayOutPrograms puts the entries and images of each list. */
inline constexpr std::uint32_t kFlashEntriesAt = 0x1000, kRamEntriesAt = 0x2000, kEntrySpacing = 0x40;
inline constexpr std::uint32_t kFlashImagesAt = 0x10000, kRamImagesAt = 0x40000, kImageSpacing = 0x1000;

/* One program: its id and its image as host-order words. */
struct ListedProgram {
  std::uint32_t id[2];
  std::vector<std::uint32_t> image;
};

/* Lays the programs out as the board's flash and RAM lists, in order,
 * entries kEntrySpacing apart and images kImageSpacing apart; an empty list
 * is a head word pointing at itself. */
void LayOutPrograms(Board& board, std::span<const ListedProgram> flash, std::span<const ListedProgram> ram);

/* A word of adapter memory, host order. */
void PutMemoryWord(Board& board, std::uint32_t address, std::uint32_t value);
std::uint32_t MemoryWord(Board& board, std::uint32_t address);

/* The ids left in the flash list, in list order. */
std::vector<std::vector<std::uint32_t>> FlashListIds(Board& board);

/* A config-region upkeep request UPDATE_CFG carried: its type (1
 * initialise, 3 clean up), region and length. */
struct RegionUpkeep {
  std::uint8_t type;
  std::uint16_t region, length;
};
struct RegionUpkeepState {
  std::vector<RegionUpkeep> requests;
};

/* UPDATE_CFG of the upkeep types: journaled in the board's
 * RegionUpkeepState. */
std::uint16_t RegionUpkeepRequest(MailboxCall& m);

}  // namespace sim::fc

#endif
