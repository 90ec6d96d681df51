/* Fixture of the configuration-region tests: the boards' regions as the
 * simulated driver keeps them, and region 23 images built byte by byte at
 * the region's offsets, independent of the library's own layout. */
#ifndef TESTS_VRK_REGION_FIXTURE_H
#define TESTS_VRK_REGION_FIXTURE_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "adapter_state.h"
#include "config_regions.h"
#include "vrk_fixture.h"

namespace vrk_test {

using Bytes = std::vector<std::uint8_t>;

/* A record: type, body length in words, two bytes of its own, the body. */
inline Bytes Record(std::uint8_t type, std::uint8_t own2, std::uint8_t own3, const Bytes& body) {
  Bytes r = {type, static_cast<std::uint8_t>(body.size() / 4), own2, own3};
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

/* "RG23", version 1, the records, then zeros up to `size`. */
inline Bytes Region23(std::initializer_list<Bytes> records, std::size_t size = 1024) {
  Bytes image = {'R', 'G', '2', '3', 1, 0, 0, 0};
  for (const Bytes& r : records) image.insert(image.end(), r.begin(), r.end());
  image.resize(size, 0);
  return image;
}

inline Bytes FcoeParams(std::uint8_t flags, Bytes fc_map, std::uint32_t vlan) {
  Bytes body = fc_map;
  body.push_back(0);
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(vlan >> (8 * i)));
  return Record(0xA0, 1, flags, body);
}

/* One FCF connect entry of 20 bytes. */
inline Bytes ConnectEntry(std::uint16_t flags, std::uint16_t vlan, std::uint8_t fabric, std::uint8_t sw) {
  Bytes e = {static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(flags >> 8), static_cast<std::uint8_t>(vlan),
             static_cast<std::uint8_t>(vlan >> 8)};
  e.resize(12, fabric);
  e.resize(20, sw);
  return e;
}

/* The connect list with these entries first, the rest of the 16 zero. */
inline Bytes ConnectList(std::initializer_list<Bytes> entries) {
  Bytes body;
  for (const Bytes& e : entries) body.insert(body.end(), e.begin(), e.end());
  body.resize(320, 0);
  return Record(0xA1, 0, 0, body);
}

inline Bytes LinkDown(Bytes slot1, Bytes slot2) {
  Bytes body = slot1;
  body.insert(body.end(), slot2.begin(), slot2.end());
  return Record(0xA2, 0x30, 0x00, body);
}

inline Bytes End() { return {0xFF, 0x00}; }

/* Boards of the default topology: 0 and 1 SLI-3, 2 and 3 SLI-4. */
inline constexpr int kSli3Board = 0, kSli4Board = 2;

class RegionFixture : public EnumeratedVrkTest {
 protected:
  static sim::fc::Board& Board(int board) { return *driver().FindBoard(static_cast<std::uint32_t>(board)); }
  /* A region set in the board's memory (this process only). */
  static sim::fc::ConfigRegionState& Regions(int board) { return Board(board).Area<sim::fc::ConfigRegionState>(); }
  /* The region as the board keeps it, empty for none. */
  static Bytes Stored(int board, std::uint32_t region) {
    const auto* bytes = sim::fc::StoredRegion(Board(board), region);
    return bytes == nullptr ? Bytes{} : *bytes;
  }
};

/* The default image as the region's table gives it. */
inline Bytes DefaultRegion23() {
  return Region23({FcoeParams(1, {0x0E, 0xFC, 0x00}, 0), ConnectList({}), LinkDown({1, 0, 1, 0}, {0xFF, 0, 0, 0}),
                   End()});
}

}  // namespace vrk_test

#endif
