/* The flash file system of Tessaly boards: its objects and the SLI_CONFIG
 * read-object command. */
#include <algorithm>

#include "adapter_state.h"
#include "flash_object_state.h"
#include "flash_object_wire.h"
#include "mailbox.h"

namespace sim::fc {
namespace {

constexpr std::uint8_t kHeaderFill = 0x48, kTrailerFill = 0x54;

bool TessalyFibreChannel(std::uint16_t device) { return device == 0xE200 || device == 0xE208 || device == 0xE300; }
bool TessalyFcoe(std::uint16_t device) { return device == 0xE260 || device == 0xE268; }

// The name ends at its first zero byte, or fills all 104 bytes when there is none.
std::string NameIn(std::span<const std::uint8_t> image) {
  auto field = image.subspan(read_object::kName, read_object::kNameBytes);
  return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

/* Read object: the size query (length 0) or the bytes from the offset,
 * into the data after the image. */
std::uint16_t ReadObject(MailboxCall& m) {
  using namespace read_object;
  // Goes through FlashObjects and not the bare state, so that a first read finds the default
  // objects.
  auto& objects = FlashObjects(m.board);
  const auto it = objects.find(NameIn(m.image));
  if (!SliConfigRespond(m, kResponseBytes)) return kMbxSuccess;
  if (it == objects.end()) {
    // A missing object shows only in the response's status bytes; the mailbox command itself still
    // succeeds.
    PutU8(m.image, sli_config_common::kPayload + sli_config_common::kStatus, kStatusFailed);
    PutU8(m.image, sli_config_common::kPayload + sli_config_common::kAdditionalStatus, kAdditionalNoObject);
    return kMbxSuccess;
  }
  const std::vector<std::uint8_t>& object = it->second;
  // The reply's length and end words overlay the request's length and offset, so each is read
  // before its place is written.
  const std::uint32_t wanted = GetU32LE(m.image, kReadLength) & kReadLengthMask;
  if (wanted == 0) {
    PutU32LE(m.image, kActualLength, static_cast<std::uint32_t>(object.size()));
    return kMbxSuccess;
  }
  // An offset past the end is cut to the object's size, which keeps the subspan valid and gives 0
  // bytes with the end bit set.
  const std::size_t offset = std::min<std::size_t>(GetU32LE(m.image, kReadOffset), object.size());
  std::size_t n = std::min({std::size_t{wanted}, object.size() - offset, m.data.size()});
  if (const auto limit = m.board.Area<FlashObjectState>().chunk_limit) n = std::min<std::size_t>(n, *limit);
  PutBytes(m.data, 0, std::span<const std::uint8_t>(object).subspan(offset, n));
  PutU32LE(m.image, kActualLength, static_cast<std::uint32_t>(n));
  // For a 264-byte object, 200 bytes asked at offset 100 give 164 and the end bit, given room for
  // them; with a chunk_limit of 64 they give 64 and no end bit.
  PutU32LE(m.image, kEofWord, offset + n >= object.size() ? kEof : 0);
  return kMbxSuccess;
}

const SliConfigRegistration kReadObject(sli_config_common::kCommonSubsystem, read_object::kOpcode, ReadObject);

}  // namespace

// A 120-byte VPD gives 264 bytes, the VPD at 140 to 259.
std::vector<std::uint8_t> VpdObject(const std::vector<std::uint8_t>& vpd) {
  std::vector<std::uint8_t> object(kVpdObjectHeader, kHeaderFill);
  object.insert(object.end(), vpd.begin(), vpd.end());
  object.insert(object.end(), kVpdObjectTrailer, kTrailerFill);
  return object;
}

std::map<std::string, std::vector<std::uint8_t>>& FlashObjects(Board& board) {
  FlashObjectState& state = board.Area<FlashObjectState>();
  // The flag, not an empty map, decides the seeding, so objects a test removes stay removed. One
  // stored under a default name before the first call is overwritten.
  if (!state.seeded) {
    state.seeded = true;
    if (TessalyFibreChannel(board.device_id)) state.objects["/vpd/fc_pf.vpd"] = VpdObject(FactoryVpd(board));
    if (TessalyFcoe(board.device_id)) state.objects["/vpd/fcoe_pf.vpd"] = VpdObject(FactoryVpd(board));
  }
  return state.objects;
}

}  // namespace sim::fc
