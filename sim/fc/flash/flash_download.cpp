/* DOWN_LOAD (0x1C): erase and program requests of the relative download. */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <set>

#include "config_regions.h"
#include "flash_download_state.h"
#include "mailbox.h"
#include "program_lists.h"
#include "state_files.h"

namespace sim::fc {
namespace {

/* The request's fields (byte offsets of the 256-byte image). */
namespace wire {
// Simulates a download in which one erase request reserves room and the program requests after it
// append their pieces to that single reservation. DownLoad sends each request to Erase or Program
// by its flag bit, and both work on the pending program in FlashDownloadState. The last piece
// hands the gathered data to Complete, which links an entry into the flash list in adapter memory
// and writes the image to a file. That list is the only record of used slots and used flash:
// FreeSlot and FreeFlash walk it afresh on each call.
inline constexpr std::size_t kFlags = 4;
inline constexpr std::uint8_t kLoadComplete = 0x01, kEraseOrProgram = 0x10;
inline constexpr std::size_t kLength = 12, kIdWord0 = 16, kIdWord1 = 20;
inline constexpr std::size_t kDataOffset = 16, kData = 20, kMaxPiece = 64;
}  // namespace wire

/* A flash load list entry: next address (word 0), image address (word 2)
 * and length (word 3), the program id (words 4-5). */
constexpr std::uint32_t kNextAt = 0, kImageAt = 8, kLengthAt = 12, kIdAt = 16;
// Bounds the walk, since the links come from adapter memory and may not lead back to the head.
constexpr unsigned kMaxWalk = 4096;

/* Every entry address of the flash list, in list order. */
std::vector<std::uint32_t> FlashEntries(Board& board) {
  std::vector<std::uint32_t> entries;
  std::set<std::uint32_t> seen;
  // The list is circular through its head, whose word links like an entry's: head, A, B, head
  // gives A and B. A loop that misses the head, such as A, B, A, ends at the first repeated
  // address.
  for (std::uint32_t at = MemoryWord(board, kFlashListHead); at != kFlashListHead && entries.size() < kMaxWalk;
       at = MemoryWord(board, at + kNextAt)) {
    if (!seen.insert(at).second) break;
    entries.push_back(at);
  }
  return entries;
}

/* Takes the entry of this id out of the list, if there is one. */
void Unlink(Board& board, const std::uint32_t id[2]) {
  // Address of the word that points at the current entry: the head at first, then the entry
  // before. An entry's own address serves because its next word is at offset 0.
  std::uint32_t link = kFlashListHead;
  for (std::uint32_t at : FlashEntries(board)) {
    if (MemoryWord(board, at + kIdAt) == id[0] && MemoryWord(board, at + kIdAt + 4) == id[1]) {
      PutMemoryWord(board, link, MemoryWord(board, at + kNextAt));
      return;
    }
    link = at;
  }
}

/* A download slot no entry of the list uses, or none. */
std::optional<std::uint32_t> FreeSlot(Board& board) {
  const std::vector<std::uint32_t> used = FlashEntries(board);
  for (std::uint32_t n = 0; n < kDownloadSlots; ++n) {
    // A slot is free as soon as no link reaches it, so Unlink releases one without clearing its
    // memory.
    const std::uint32_t at = kDownloadEntriesAt + kEntrySpacing * n;
    if (std::find(used.begin(), used.end(), at) == used.end()) return n;
  }
  return std::nullopt;
}

void Keep(Board& board, const FlashDownloadState::Pending& p) {
  std::vector<std::uint8_t> bytes = p.words;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  // A failed write only prints a message; Complete still answers success, with the program in the
  // list.
  if (!state::WriteWhole(ProgramFile(board, p.id[0], p.id[1]), bytes))
    std::fprintf(stderr, "simulated FC driver: cannot keep program %08" PRIx32 " of instance %" PRIu32 "\n", p.id[0],
                 board.instance);
}

/* The completed program at the end of the flash list. */
std::uint16_t Complete(Board& board, const FlashDownloadState::Pending& p) {
  // Must come before FreeSlot, so that a replaced program's slot can be taken again and its id is
  // not listed twice.
  Unlink(board, p.id);
  const std::optional<std::uint32_t> slot = FreeSlot(board);
  if (!slot) return kMbxNoFlashMemory;
  const std::uint32_t at = kDownloadEntriesAt + kEntrySpacing * *slot;
  const std::uint32_t image = kDownloadImagesAt + kImageBytesInMemory * *slot;
  // Clears what an earlier program left in the slot, including word 1, which nothing below sets.
  for (std::uint32_t w = 0; w < 6; ++w) PutMemoryWord(board, at + 4 * w, 0);
  PutMemoryWord(board, at + kNextAt, kFlashListHead);
  PutMemoryWord(board, at + kImageAt, image);
  PutMemoryWord(board, at + kLengthAt, p.length);
  PutMemoryWord(board, at + kIdAt, p.id[0]);
  PutMemoryWord(board, at + kIdAt + 4, p.id[1]);
  // Whole words only, and at most the first 0x1000 bytes: a 10-byte program puts 2 words in
  // memory, and its last two bytes reach just the file. The entry's length still names the full
  // size.
  const std::size_t kept = std::min<std::size_t>(p.words.size(), kImageBytesInMemory) / 4;
  for (std::size_t w = 0; w < kept; ++w)
    PutMemoryWord(board, image + 4 * static_cast<std::uint32_t>(w), GetU32LE(p.words, 4 * w));
  // Walked after Unlink and before the new entry is linked, so the last element is the true tail.
  // An empty list takes the link in its head.
  const std::vector<std::uint32_t> entries = FlashEntries(board);
  PutMemoryWord(board, entries.empty() ? kFlashListHead : entries.back() + kNextAt, at);
  Keep(board, p);
  return kMbxSuccess;
}

std::uint16_t Erase(MailboxCall& m, FlashDownloadState& state) {
  // Dropped before any check, so a failed erase leaves no reservation and the pieces after it are
  // refused.
  state.pending.reset();
  state.pieces = 0;
  const std::uint32_t length = GetU32LE(m.image, wire::kLength);
  if (length == 0) return kMbxCommandError;
  // A program of the same id still counts as used here, as it leaves the list only in Complete.
  if (length > FreeFlash(m.board)) return kMbxNoFlashMemory;
  FlashDownloadState::Pending p;
  p.id[0] = GetU32LE(m.image, wire::kIdWord0);
  p.id[1] = GetU32LE(m.image, wire::kIdWord1);
  p.length = length;
  state.pending = std::move(p);
  return kMbxSuccess;
}

std::uint16_t Program(MailboxCall& m, FlashDownloadState& state) {
  if (!state.pending) return kMbxCommandError;
  // Counts refused and malformed pieces as well. They leave the reservation as it was, so the same
  // data can be sent again under the next number.
  const unsigned piece = state.pieces++;
  if (state.refuse_piece && *state.refuse_piece == piece) return kMbxSignatureRefused;
  FlashDownloadState::Pending& p = *state.pending;
  const std::uint32_t length = GetU32LE(m.image, wire::kLength);
  if (length == 0 || length > wire::kMaxPiece || GetU32LE(m.image, wire::kDataOffset) != wire::kData ||
      p.words.size() + length > p.length)
    return kMbxCommandError;
  p.words.insert(p.words.end(), m.image.begin() + wire::kData, m.image.begin() + wire::kData + length);
  if ((m.image[wire::kFlags] & wire::kLoadComplete) == 0) return kMbxSuccess;
  // Moved out because p refers into state.pending, which the reset destroys. The reservation thus
  // ends with the last piece even when its size is wrong: of 100 reserved bytes, 64 + 36
  // completes, while 64 alone fails.
  const FlashDownloadState::Pending done = std::move(p);
  state.pending.reset();
  if (done.words.size() != done.length) return kMbxCommandError;
  return Complete(m.board, done);
}

std::uint16_t DownLoad(MailboxCall& m) {
  FlashDownloadState& state = m.board.Area<FlashDownloadState>();
  return (m.image[wire::kFlags] & wire::kEraseOrProgram) != 0 ? Erase(m, state) : Program(m, state);
}

const MailboxRegistration kDownLoad(kMbxDownLoad, DownLoad, SliClass::kSli3);

}  // namespace

std::uint32_t FreeFlash(Board& board) {
  // Summed in 64 bits, as the lengths come from adapter memory and could wrap 32; a list larger
  // than the flash gives 0, not a negative rest.
  std::uint64_t used = 0;
  for (std::uint32_t at : FlashEntries(board)) used += MemoryWord(board, at + kLengthAt);
  const std::uint64_t total = board.Area<FlashDownloadState>().flash_bytes;
  return used >= total ? 0 : static_cast<std::uint32_t>(total - used);
}

std::string ProgramFile(const Board& board, std::uint32_t word0, std::uint32_t word1) {
  char name[40];
  // Ids 0x1A and 0x2 give "/program-0000001a-00000002", 26 characters and the terminator.
  std::snprintf(name, sizeof name, "/program-%08" PRIx32 "-%08" PRIx32, word0, word1);
  return BoardStateDir(board) + name;
}

}  // namespace sim::fc
