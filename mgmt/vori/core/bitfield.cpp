/* Bit fields: bit n is bit n % 8 of byte n / 8, least significant first. */
#include <bit>
#include <cstring>

#include "vori/core/debug.h"
#include "vori/core/hm.h"

namespace {

bool InRange(int max, int n) { return n >= 0 && n < max; }

/* The lowest bit below `max` that is set (`one`) or clear; -1 when none.
 * Whole words that hold no such bit are skipped eight bytes at a time, so
 * a full bucket of 1024 instances costs 16 reads. */
int FirstWith(const uint8_t* bits, int max, bool one) {
  if (bits == nullptr || max <= 0) return -1;
  const int bytes = (max + 7) / 8;
  const uint64_t skip_word = one ? 0 : ~uint64_t{0};
  int byte = 0;
  for (; byte + 8 <= bytes; byte += 8) {
    uint64_t word;
    std::memcpy(&word, bits + byte, sizeof word);
    if (word != skip_word) break;
  }
  for (; byte < bytes; ++byte) {
    const auto wanted = static_cast<uint8_t>(one ? bits[byte] : ~bits[byte]);
    if (wanted == 0) continue;
    const int n = byte * 8 + std::countr_zero(wanted);
    return n < max ? n : -1;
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
