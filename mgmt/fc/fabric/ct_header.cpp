/* The host-order CT header: field access, word turning and presets. */
#include "fc/fabric/ct_header.h"

#include <cstring>

#include "mavrik/host.h"

namespace ct_header {
namespace {

/* Revision, GS type, GS subtype, options, maximum size of each kind. */
constexpr Preset kPresets[] = {
    {1, 0x02, 0x0A, 0x10, 0x20, 0x4000},
    {2, 0x03, 0x01, 0x01, 0x3C, 0x4000},
    {3, 0x03, 0xFA, 0x10, 0x20, 0x4000},
    {4, 0x01, 0xFC, 0x02, 0x00, 0x4000},
    {5, 0x03, 0x0A, 0x10, 0x24, 0x4000},
    {6, 0x03, 0xFA, 0x08, 0x00, 0x4000},
};

uint32_t LoadWord(const void* header, unsigned word) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(header) + 4 * word, sizeof v);
  return v;
}

void StoreWord(void* header, unsigned word, uint32_t v) {
  std::memcpy(static_cast<uint8_t*>(header) + 4 * word, &v, sizeof v);
}

constexpr uint32_t MaskOf(Field f) { return f.bits == 32 ? ~0u : (1u << f.bits) - 1; }

}  // namespace

uint32_t Get(const void* header, Field field) { return LoadWord(header, field.word) >> field.shift & MaskOf(field); }

void Set(void* header, Field field, uint32_t value) {
  const uint32_t mask = MaskOf(field) << field.shift;
  const uint32_t word = LoadWord(header, field.word);
  StoreWord(header, field.word, (word & ~mask) | (value << field.shift & mask));
}

bool TurnWords(void* header) {
  if (gHostEndian != 0) return false;
  for (unsigned w = 0; w < kWords; ++w) StoreWord(header, w, __builtin_bswap32(LoadWord(header, w)));
  return true;
}

std::optional<Preset> PresetOf(uint32_t kind) {
  for (const Preset& p : kPresets)
    if (p.kind == kind) return p;
  return std::nullopt;
}

void ApplyPreset(void* header, uint32_t kind) {
  const auto p = PresetOf(kind);
  if (!p) return;
  Set(header, kRevision, p->revision);
  Set(header, kGsType, p->gsType);
  Set(header, kGsSubtype, p->gsSubtype);
  Set(header, kOptions, p->options);
  Set(header, kMaxSize, p->maxSize);
}

}  // namespace ct_header
