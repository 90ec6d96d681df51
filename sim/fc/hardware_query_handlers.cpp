/* Mailbox commands of the adapter hardware queries: the SLI-4 link
 * topology (0x95) and the field-replaceable-unit VPD (0x35). The
 * temperature block is a DUMP_MEMORY type, with the other dumps. */
#include <algorithm>

#include "adapter_firmware.h"
#include "mailbox.h"

namespace sim::fc {
namespace {

constexpr std::uint8_t kMbxReadTopology = 0x95;
constexpr std::uint8_t kMbxReadFruVpd = 0x35;

/* Topology reply: the 24-byte block from image byte 4. */
constexpr std::size_t kTopologyBlock = 4;

/* FRU VPD: word 1 the bytes wanted (replaced by the bytes given), word 2
 * the offset, the data from image byte 12; at most 116 bytes a command,
 * which end the 32-word image. */
constexpr unsigned kFruCountWord = 1;
constexpr unsigned kFruOffsetWord = 2;
constexpr std::size_t kFruData = 12;
constexpr std::size_t kFruPieceMax = 116;
static_assert(kFruData + kFruPieceMax == 32 * 4);

std::uint16_t ReadTopology(MailboxCall& m) {
  PutBytes(m.image, kTopologyBlock, m.board.Area<AdapterFirmwareState>().topology);
  return kMbxSuccess;
}

std::vector<std::uint8_t> DefaultFruVpd() {
  std::vector<std::uint8_t> bytes(kFruVpdBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = FruVpdPattern(i);
  return bytes;
}

std::uint16_t ReadFruVpd(MailboxCall& m) {
  std::vector<std::uint8_t>& store = m.board.Area<AdapterFirmwareState>().fru_vpd;
  if (store.empty()) store = DefaultFruVpd();
  const std::uint32_t offset = m.Word(kFruOffsetWord);
  const std::size_t left = offset < store.size() ? store.size() - offset : 0;
  const std::size_t given = std::min({std::size_t{m.Word(kFruCountWord)}, kFruPieceMax, left});
  PutBytes(m.image, kFruData, std::span<const std::uint8_t>(store).subspan(offset < store.size() ? offset : 0, given));
  m.SetWord(kFruCountWord, static_cast<std::uint32_t>(given));
  return kMbxSuccess;
}

const MailboxRegistration kReadTopology(kMbxReadTopology, ReadTopology, SliClass::kSli4);
const MailboxRegistration kReadFruVpd(kMbxReadFruVpd, ReadFruVpd);

}  // namespace
}  // namespace sim::fc
