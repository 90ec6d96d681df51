/* The configuration regions a board leaves the factory with: its VPD, its
 * names, and an FCoE board's region 23. */
#include <string>
#include <string_view>

#include "adapter_state.h"
#include "fcoe_state.h"
#include "fcoe_wire.h"
#include "nv_params.h"

namespace sim::fc {
namespace {

/* PCI VPD resource tags. */
constexpr std::uint8_t kIdentifierString = 0x82;
constexpr std::uint8_t kReadOnlyKeywords = 0x90;
constexpr std::uint8_t kEndTag = 0x78;

/* A large resource: its tag, its length (u16, little-endian), its data. */
void PutResource(std::vector<std::uint8_t>& out, std::uint8_t tag, const std::vector<std::uint8_t>& data) {
  out.push_back(tag);
  out.push_back(static_cast<std::uint8_t>(data.size()));
  out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
  out.insert(out.end(), data.begin(), data.end());
}

/* A keyword of a keyword resource: two characters, the length, the value. */
void PutKeyword(std::vector<std::uint8_t>& out, std::string_view keyword, std::string_view value) {
  out.push_back(static_cast<std::uint8_t>(keyword[0]));
  out.push_back(static_cast<std::uint8_t>(keyword[1]));
  out.push_back(static_cast<std::uint8_t>(value.size()));
  out.insert(out.end(), value.begin(), value.end());
}

}  // namespace

std::vector<std::uint8_t> FactoryVpd(const Board& board) {
  std::vector<std::uint8_t> vpd;
  const std::string& id = board.description;
  PutResource(vpd, kIdentifierString, std::vector<std::uint8_t>(id.begin(), id.end()));
  std::vector<std::uint8_t> keywords;
  PutKeyword(keywords, "V2", board.model);
  PutKeyword(keywords, "SN", board.serial_number);
  PutKeyword(keywords, "V4", std::to_string(board.pci_function));
  PutKeyword(keywords, "RV", std::string_view("\0", 1));
  PutResource(vpd, kReadOnlyKeywords, keywords);
  vpd.push_back(kEndTag);
  return vpd;
}

ConfigRegionState& Regions(Board& board) { return board.Area<ConfigRegionState>(); }

std::optional<std::vector<std::uint8_t>> FactoryRegion(Board& board, std::uint32_t region) {
  if (region == kVpdRegion) return FactoryVpd(board);
  if (region == kNamesRegion) return std::vector<std::uint8_t>(board.port_wwn.begin(), board.port_wwn.end());
  if (region == kFactoryAddressRegion) {
    /* The SLI-2/3 factory address block: two host-order words, the first
     * name byte in the most significant byte of each. */
    const Wwn& a = board.port_wwn;
    return std::vector<std::uint8_t>{a[3], a[2], a[1], a[0], a[7], a[6], a[5], a[4]};
  }
  if (region == kNonVolatileNamesRegion) return NonVolatileNamesRegion(board);
  if (region == region23::kRegion) return FactoryRegion23(board);
  return std::nullopt;
}

}  // namespace sim::fc
