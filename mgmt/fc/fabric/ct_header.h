/*
 * The CT header as the library keeps it: four 32-bit words in host byte
 * order (mavrik/ct_passthru.h shows the fields), turned to wire order word
 * by word on a little-endian host. Field positions are named as shift and
 * width within their word; the header presets of CT_Prep are a table.
 */
#ifndef MGMT_FC_CT_HEADER_H
#define MGMT_FC_CT_HEADER_H

#include <cstdint>
#include <optional>

#include "mavrik/ct_passthru.h"

namespace ct_header {

inline constexpr unsigned kWords = 4;
static_assert(kWords * 4 == CT_HEADER_BYTES);

/* One field: its word, the shift of its lowest bit and its width. */
struct Field {
  unsigned word;
  unsigned shift;
  unsigned bits;
};
inline constexpr Field kRevision{0, 24, 8};
inline constexpr Field kGsType{1, 24, 8};
inline constexpr Field kGsSubtype{1, 16, 8};
inline constexpr Field kOptions{1, 8, 8};
inline constexpr Field kCode{2, 16, 16};
inline constexpr Field kMaxSize{2, 0, 16};
inline constexpr Field kReason{3, 16, 8};
inline constexpr Field kExplanation{3, 8, 8};

/* Reads or writes a field of a host-order header at `header` (any
 * alignment). */
uint32_t Get(const void* header, Field field);
void Set(void* header, Field field, uint32_t value);

/* Byte-reverses the four header words in place when the host is
 * little-endian (gHostEndian 0); true when it did. */
bool TurnWords(void* header);

/* The CT_Prep presets of one kind. */
struct Preset {
  uint32_t kind;
  uint8_t revision, gsType, gsSubtype, options;
  uint16_t maxSize;
};
std::optional<Preset> PresetOf(uint32_t kind);
/* Writes the preset of `kind` into a zeroed header; nothing for a kind
 * without one. */
void ApplyPreset(void* header, uint32_t kind);

}  // namespace ct_header

#endif
