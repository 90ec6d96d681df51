/* The flash and RAM load lists of the simulated boards and DEL_LD_ENTRY. */
#include "program_lists.h"

#include "adapter_state.h"
#include "mailbox_wire.h"

namespace sim::fc {
namespace {

/* DEL_LD_ENTRY (0x1D): the program id in words 2 and 3. */
namespace delete_wire {
inline constexpr std::uint8_t kCode = 0x1D;
inline constexpr unsigned kIdWord0 = 2, kIdWord1 = 3;
}  // namespace delete_wire
/* UPDATE_CFG upkeep: type in byte 4, region u16 at 8, length u16 at 10. */
namespace upkeep_wire {
inline constexpr std::size_t kType = 4, kRegion = 8, kLength = 10;
// The type is the low four bits of its byte, so 0x13 counts as type 3.
inline constexpr std::uint8_t kTypeMask = 0x0F;
}  // namespace upkeep_wire

constexpr std::uint32_t kFlashEntryWords = 6, kFlashIdWord = 4;
constexpr std::uint32_t kRamEntryWords = 9, kRamIdWord = 7;
/* A list walked by the simulator itself never runs longer than this. */
constexpr unsigned kMaxEntries = 4096;

// The head is both the address of the head word and the value that marks the end of the list.
struct ListPlace {
  std::uint32_t head, entries, images, words, idWord;
};
constexpr ListPlace kFlash{kFlashListHead, kFlashEntriesAt, kFlashImagesAt, kFlashEntryWords, kFlashIdWord};
constexpr ListPlace kRam{kRamListHead, kRamEntriesAt, kRamImagesAt, kRamEntryWords, kRamIdWord};

// Word 0 of an entry is the next address, word 2 the image address, word 3 the image length in
// bytes. Two flash programs give 0x79C -> 0x1000 -> 0x1040 -> 0x79C, with images at 0x10000 and
// 0x11000. An image over 1024 words would run into the next one's space.
void LayOut(Board& board, const ListPlace& place, std::span<const ListedProgram> programs) {
  PutMemoryWord(board, place.head, programs.empty() ? place.head : place.entries);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const auto n = static_cast<std::uint32_t>(i);
    const std::uint32_t at = place.entries + kEntrySpacing * n, image = place.images + kImageSpacing * n;
    // Cleared first, so that words not set below read 0 even over an earlier layout.
    for (std::uint32_t w = 0; w < place.words; ++w) PutMemoryWord(board, at + 4 * w, 0);
    PutMemoryWord(board, at, i + 1 == programs.size() ? place.head : at + kEntrySpacing);
    PutMemoryWord(board, at + 8, image);
    PutMemoryWord(board, at + 12, static_cast<std::uint32_t>(programs[i].image.size() * 4));
    PutMemoryWord(board, at + 4 * place.idWord, programs[i].id[0]);
    PutMemoryWord(board, at + 4 * place.idWord + 4, programs[i].id[1]);
    for (std::size_t w = 0; w < programs[i].image.size(); ++w)
      PutMemoryWord(board, image + 4 * static_cast<std::uint32_t>(w), programs[i].image[w]);
  }
}

/* Takes the flash entry of the program id out of the list. */
std::uint16_t DeleteLoadEntry(MailboxCall& m) {
  const std::uint32_t id0 = m.Word(delete_wire::kIdWord0), id1 = m.Word(delete_wire::kIdWord1);
  // The address of the word that leads to the current entry: the head word, then the previous
  // entry, whose word 0 is its next address. The first entry thus comes out the same way as a
  // later one.
  std::uint32_t link = kFlashListHead;
  for (unsigned n = 0; n < kMaxEntries; ++n) {
    const std::uint32_t entry = MemoryWord(m.board, link);
    if (entry == kFlashListHead) break;
    const std::uint32_t idAt = entry + 4 * kFlashIdWord;
    if (MemoryWord(m.board, idAt) == id0 && MemoryWord(m.board, idAt + 4) == id1) {
      // Only the leading word changes; the entry and its image stay in memory. Removing the sole
      // entry puts 0x79C back into the head word, an empty list.
      PutMemoryWord(m.board, link, MemoryWord(m.board, entry));
      return kMbxSuccess;
    }
    link = entry;
  }
  // Reached for an id not in the list, and when kMaxEntries entries pass without a return to the
  // head.
  return kMbxCommandError;
}

const MailboxRegistration kDeleteLoadEntry(delete_wire::kCode, DeleteLoadEntry, SliClass::kSli3);

}  // namespace

// Stored byte by byte, lowest first: 0x1040 becomes 40 10 00 00.
void PutMemoryWord(Board& board, std::uint32_t address, std::uint32_t value) {
  auto& memory = board.Area<RegisterState>().memory;
  for (unsigned i = 0; i < 4; ++i) memory[address + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Bytes never written read as 0, and reading does not create them.
std::uint32_t MemoryWord(Board& board, std::uint32_t address) {
  const auto& memory = board.Area<RegisterState>().memory;
  std::uint32_t value = 0;
  for (unsigned i = 0; i < 4; ++i) {
    auto it = memory.find(address + i);
    if (it != memory.end()) value |= std::uint32_t{it->second} << (8 * i);
  }
  return value;
}

void LayOutPrograms(Board& board, std::span<const ListedProgram> flash, std::span<const ListedProgram> ram) {
  LayOut(board, kFlash, flash);
  LayOut(board, kRam, ram);
}

std::vector<std::vector<std::uint32_t>> FlashListIds(Board& board) {
  std::vector<std::vector<std::uint32_t>> ids;
  // The list must have been laid out, even if empty: an unwritten head word reads 0, which is not
  // the end mark.
  std::uint32_t at = MemoryWord(board, kFlashListHead);
  for (unsigned n = 0; n < kMaxEntries && at != kFlashListHead; ++n) {
    const std::uint32_t idAt = at + 4 * kFlashIdWord;
    ids.push_back({MemoryWord(board, idAt), MemoryWord(board, idAt + 4)});
    at = MemoryWord(board, at);
  }
  return ids;
}

std::uint16_t RegionUpkeepRequest(MailboxCall& m) {
  using namespace upkeep_wire;
  // Only the request is recorded here; UpdateConfig has already dealt with a missing region for
  // the initialise type.
  m.board.Area<RegionUpkeepState>().requests.push_back({static_cast<std::uint8_t>(m.image[kType] & kTypeMask),
                                                         GetU16LE(m.image, kRegion), GetU16LE(m.image, kLength)});
  return kMbxSuccess;
}

}  // namespace sim::fc
