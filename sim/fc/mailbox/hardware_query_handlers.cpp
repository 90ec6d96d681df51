/* Mailbox commands of the adapter hardware queries: the SLI-4 link
 * topology (0x95) and the field-replaceable-unit VPD (0x35). The
 * temperature block is a DUMP_MEMORY type, with the other dumps. */
#include <algorithm>

#include "adapter_firmware.h"
#include "mailbox.h"
#include "mailbox_wire.h"

namespace sim::fc {
namespace {

constexpr std::uint8_t kMbxReadTopology = 0x95;
constexpr std::uint8_t kMbxReadFruVpd = 0x35;

std::uint16_t ReadTopology(MailboxCall& m) {
  PutBytes(m.image, read_topology::kBlock, m.board.Area<AdapterFirmwareState>().topology);
  return kMbxSuccess;
}

std::vector<std::uint8_t> DefaultFruVpd() {
  std::vector<std::uint8_t> bytes(kFruVpdBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = FruVpdPattern(i);
  return bytes;
}

std::uint16_t ReadFruVpd(MailboxCall& m) {
  using namespace read_fru_vpd;
  std::vector<std::uint8_t>& store = m.board.Area<AdapterFirmwareState>().fru_vpd;
  if (store.empty()) store = DefaultFruVpd();
  const std::uint32_t offset = m.Word(kOffsetWord);
  const std::size_t left = offset < store.size() ? store.size() - offset : 0;
  const std::size_t given = std::min({std::size_t{m.Word(kCountWord)}, kPieceMax, left});
  PutBytes(m.image, kData, std::span<const std::uint8_t>(store).subspan(offset < store.size() ? offset : 0, given));
  m.SetWord(kCountWord, static_cast<std::uint32_t>(given));
  return kMbxSuccess;
}

const MailboxRegistration kReadTopology(kMbxReadTopology, ReadTopology, SliClass::kSli4);
const MailboxRegistration kReadFruVpd(kMbxReadFruVpd, ReadFruVpd);

}  // namespace
}  // namespace sim::fc
