/* LOAD_SM (0x01) and LOAD_AREA (0x81): the absolute download. */
#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>

#include "config_regions.h"
#include "flash_area_state.h"
#include "flash_download_state.h"
#include "mailbox.h"
#include "state_files.h"

namespace sim::fc {
namespace {

/* The requests' fields (byte offsets of the 256-byte image). */
namespace wire {
// Simulates a board's flash as one byte image in FlashAreaState, which Flash loads from the state
// directory on first use and both mailbox handlers change through WriteFlash. LoadSm takes a block
// erase or one program piece per request and enforces no order between them. LoadArea steps
// through start erase, continue erase, download and end download, with counters in the state that
// pace and number its answers. Changes stay in memory until the last piece of a download calls
// Keep, whereas FlashBytes reads the file and so shows nothing newer than that.
inline constexpr std::size_t kFlags = 4, kProgress = 5, kStep = 6, kGuard = 5, kGuardBytes = 3;
inline constexpr std::uint8_t kLoadComplete = 0x01, kEraseOrProgram = 0x10;
inline constexpr std::size_t kAddress = 8, kLength = 12, kDataOffset = 16, kData = 20, kMaxPiece = 64;
inline constexpr std::uint32_t kBlockBytes = 0x10000;
inline constexpr std::uint8_t kStartErase = 1, kContinueErase = 2, kDownload = 3, kEndDownload = 4;
inline constexpr std::uint8_t kErasing = 1, kEraseDone = 2, kNextPiece = 3, kDownloadDone = 4;
}  // namespace wire

// The sum is taken in 64 bits so that two 32-bit fields cannot wrap: 0xFFFFFFF0 + 0x20 gives
// 0x100000010, not 0x10. A range that ends exactly at flash_size still fits.
bool Fits(const FlashAreaState& s, std::uint64_t address, std::uint64_t length) {
  return address + length <= s.flash_size;
}

std::vector<std::uint8_t>& Flash(Board& board) {
  FlashAreaState& s = board.Area<FlashAreaState>();
  if (!s.loaded) {
    // Set whatever the read brings, so the file is looked for once and a board without one goes on
    // with the bytes it has.
    s.loaded = true;
    if (auto kept = state::ReadWhole(FlashFile(board)); kept) s.bytes = std::move(*kept);
  }
  return s.bytes;
}

void WriteFlash(Board& board, std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t>& flash = Flash(board);
  // The image is only as long as the furthest write, and gaps read as erased: 64 bytes at 0x100 of
  // an empty image make it 0x140 long, the first 0x100 bytes 0xFF. Nothing here bounds the growth,
  // so callers check Fits first.
  if (flash.size() < address + bytes.size()) flash.resize(address + bytes.size(), 0xFF);
  std::copy(bytes.begin(), bytes.end(), flash.begin() + address);
}

void Erase(Board& board, std::uint32_t address, std::uint32_t length) {
  WriteFlash(board, address, std::vector<std::uint8_t>(length, 0xFF));
}

void Keep(Board& board) {
  const std::string path = FlashFile(board);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!state::WriteWhole(path, Flash(board)))
    std::fprintf(stderr, "simulated FC driver: cannot keep the flash of instance %u\n",
                 static_cast<unsigned>(board.instance));
}

/* The piece of a program request, back in the file's byte order. */
std::optional<std::vector<std::uint8_t>> Piece(const MailboxCall& m) {
  const std::uint32_t length = GetU32LE(m.image, wire::kLength);
  if (length == 0 || length > wire::kMaxPiece || GetU32LE(m.image, wire::kDataOffset) != wire::kData)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(m.image.begin() + wire::kData, m.image.begin() + wire::kData + length);
  // Only whole words are reversed, 01 02 03 04 becoming 04 03 02 01; of a 6-byte piece the last
  // two bytes stay as sent.
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  return bytes;
}

/* The rebuild's sector write carries the flash's guard. */
bool GuardHolds(const MailboxCall& m) {
  std::uint32_t guard = 0;
  // Low byte first: 11 22 33 (hex) in bytes 5 to 7 gives 0x332211.
  for (std::size_t i = 0; i < wire::kGuardBytes; ++i) guard |= std::uint32_t{m.image[wire::kGuard + i]} << (8 * i);
  return guard == kRegionSectorGuard;
}

std::uint16_t LoadSm(MailboxCall& m) {
  FlashAreaState& s = m.board.Area<FlashAreaState>();
  const std::uint32_t address = GetU32LE(m.image, wire::kAddress);
  // A sector write is recorded before its range is checked, then carried on below like any other
  // request, its flags choosing erase or program.
  if (m.image[wire::kFlags] == kRegionSectorRequest) {
    if (!GuardHolds(m)) return kMbxCommandError;
    s.sector_writes.push_back(address);
  }
  if ((m.image[wire::kFlags] & wire::kEraseOrProgram) != 0) {
    // An erase covers exactly one aligned 64 KiB block: address 0x20000 passes, 0x20800 is
    // refused.
    if (GetU32LE(m.image, wire::kLength) != wire::kBlockBytes || address % wire::kBlockBytes != 0 ||
        !Fits(s, address, wire::kBlockBytes))
      return kMbxCommandError;
    Erase(m.board, address, wire::kBlockBytes);
    return kMbxSuccess;
  }
  const std::optional<std::vector<std::uint8_t>> piece = Piece(m);
  if (!piece || !Fits(s, address, piece->size())) return kMbxCommandError;
  WriteFlash(m.board, address, *piece);
  if ((m.image[wire::kFlags] & wire::kLoadComplete) != 0) Keep(m.board);
  return kMbxSuccess;
}

std::uint16_t StartErase(MailboxCall& m, FlashAreaState& s) {
  const std::uint32_t address = GetU32LE(m.image, wire::kAddress);
  const std::uint32_t length = GetU32LE(m.image, wire::kLength);
  if (!Fits(s, address, length)) return kMbxCommandError;
  Erase(m.board, address, length);
  s.pieces = 0;
  // The bytes are already 0xFF at this point; the count only sets how many continue requests it
  // takes until kEraseDone. With 2, the first still answers kErasing and the second kEraseDone.
  s.erase_left = s.erase_answers;
  m.image[wire::kProgress] = s.erase_left == 0 ? wire::kEraseDone : wire::kErasing;
  return kMbxSuccess;
}

std::uint16_t ContinueErase(MailboxCall& m, FlashAreaState& s) {
  // kEraseNeverEnds is a marker and is not counted down; a count at zero stays there, so further
  // requests repeat kEraseDone.
  if (s.erase_left != kEraseNeverEnds && s.erase_left > 0) --s.erase_left;
  m.image[wire::kProgress] = s.erase_left == 0 ? wire::kEraseDone : wire::kErasing;
  return kMbxSuccess;
}

std::uint16_t Download(MailboxCall& m, FlashAreaState& s, bool end) {
  // Counted before any check, so a refused or malformed piece uses up its number too. The settings
  // below compare against this number, 0 being the first piece after StartErase.
  const unsigned piece = s.pieces++;
  if (s.refuse_piece && *s.refuse_piece == piece) return kMbxSignatureRefused;
  const std::uint32_t address = GetU32LE(m.image, wire::kAddress);
  const std::optional<std::vector<std::uint8_t>> bytes = Piece(m);
  if (!bytes || !Fits(s, address, bytes->size())) return kMbxCommandError;
  WriteFlash(m.board, address, *bytes);
  if (end) {
    Keep(m.board);
    m.image[wire::kProgress] = s.end_progress;
    return kMbxSuccess;
  }
  // The answer tells the host where to go on: 64 bytes at 0x1000 give 0x1040. A matching
  // wrong_next_piece shifts only this answer, not the bytes just written.
  std::uint32_t next = address + static_cast<std::uint32_t>(bytes->size());
  if (s.wrong_next_piece && *s.wrong_next_piece == piece) next += s.wrong_next_by;
  const bool finished = s.finished_at_piece && *s.finished_at_piece == piece;
  m.image[wire::kProgress] = finished ? wire::kDownloadDone : wire::kNextPiece;
  PutU32LE(m.image, wire::kAddress, next);
  return kMbxSuccess;
}

std::uint16_t LoadArea(MailboxCall& m) {
  FlashAreaState& s = m.board.Area<FlashAreaState>();
  // Cleared first so that a failing step does not hand the request's own byte back as progress.
  m.image[wire::kProgress] = 0;
  switch (m.image[wire::kStep]) {
    case wire::kStartErase: return StartErase(m, s);
    case wire::kContinueErase: return ContinueErase(m, s);
    case wire::kDownload: return Download(m, s, false);
    case wire::kEndDownload: return Download(m, s, true);
    default: return kMbxCommandError;
  }
}

const MailboxRegistration kLoadSm(kMbxLoadSm, LoadSm, SliClass::kSli3);
const MailboxRegistration kLoadArea(kMbxLoadArea, LoadArea, SliClass::kSli3);

}  // namespace

std::string FlashFile(const Board& board) { return BoardStateDir(board) + "/flash"; }

std::vector<std::uint8_t> FlashBytes(const Board& board, std::uint32_t address, std::uint32_t length) {
  // The 0xFF fill stands for what the file lacks: 0x20 bytes at 0xF0 of a 0x100-byte file are 16
  // read bytes and 16 of 0xFF.
  std::vector<std::uint8_t> bytes(length, 0xFF);
  std::ifstream in(FlashFile(board), std::ios::binary);
  if (!in) return bytes;
  in.seekg(address);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
  return bytes;
}

void EraseFlashFile(Board& board) {
  board.Area<FlashAreaState>().bytes.clear();
  // Marked as loaded although empty, so that Flash takes the cleared bytes as they are and does
  // not go back to a file.
  board.Area<FlashAreaState>().loaded = true;
  std::error_code ec;
  std::filesystem::remove(FlashFile(board), ec);
}

}  // namespace sim::fc
