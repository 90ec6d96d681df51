/* Bit fields: bit n is bit n % 8 of byte n / 8, least significant first. */
#include <cstring>

#include "vori/core/debug.h"
#include "vori/core/hm.h"

namespace {

bool InRange(int max, int n) { return n >= 0 && n < max; }

int FirstWith(const uint8_t* bits, int max, bool one) {
  if (bits == nullptr) return -1;
  const uint8_t skip = one ? 0x00 : 0xFF;
  for (int byte = 0; byte * 8 < max; ++byte) {
    if (bits[byte] == skip) continue;
    for (int bit = 0; bit < 8; ++bit) {
      const int n = byte * 8 + bit;
      if (n >= max) return -1;
      if (((bits[byte] >> bit) & 1) == (one ? 1 : 0)) return n;
    }
  }
  return -1;
}

}  // namespace

uint8_t* alloc_bitfield(int n) {
  if (n <= 0) return nullptr;
  return static_cast<uint8_t*>(vori_dcalloc((static_cast<std::size_t>(n) + 7) / 8));
}

void free_bitfield(uint8_t* b) { vori_dfree(b); }

int is_set(const uint8_t* bitfield, int max, int n) {
  if (bitfield == nullptr || !InRange(max, n)) return -1;
  return (bitfield[n / 8] >> (n % 8)) & 1;
}

int get_first_one(const uint8_t* bit_field, int max) { return FirstWith(bit_field, max, true); }

int get_first_zero(const uint8_t* bit_field, int max) { return FirstWith(bit_field, max, false); }

int set_bit(uint8_t* bit_field, int max, int n) {
  if (bit_field == nullptr || !InRange(max, n)) return -1;
  bit_field[n / 8] = static_cast<uint8_t>(bit_field[n / 8] | (1u << (n % 8)));
  return 0;
}

int clear_bit(uint8_t* bit_field, int max, int n) {
  if (bit_field == nullptr || !InRange(max, n)) return -1;
  bit_field[n / 8] = static_cast<uint8_t>(bit_field[n / 8] & ~(1u << (n % 8)));
  return 0;
}
