/*
 * The formats behind the port link settings and the FRU VPD
 * (mavrik/cna_config.h): the parameter words of the two feature settings
 * and the keyword table of the FRU VPD's converted form.
 */
#ifndef MGMT_CNA_PORT_LINK_H
#define MGMT_CNA_PORT_LINK_H

#include <cstddef>
#include <cstdint>
#include <span>

/* Feature ids of the SLI-config feature setting. */
inline constexpr uint32_t kFeatureFec = 6;
inline constexpr uint32_t kFeatureForcedLinkSpeed = 19;

/* The FEC parameter word: the physical port number in bits 0-5 (only for
 * ports 0 to 62), bit 6 always, bit 16 when FEC is to be on. */
namespace fec_word {
inline constexpr uint32_t kPortMask = 0x3F;
inline constexpr int32_t kHighestPort = 62;
inline constexpr uint32_t kAlways = 1u << 6;
inline constexpr uint32_t kEnable = 1u << 16;
}  // namespace fec_word
uint32_t FecParameterWord(int32_t portNumber, bool enable);

/* One keyword of the FRU VPD's converted form: the keyword text, where
 * its bytes lie in the raw image, and how many there are (the low byte of
 * `length`). */
struct FruVpdKeyword {
  char keyword[8];
  uint32_t offset;
  uint32_t length;
};
static_assert(sizeof(FruVpdKeyword) == 16 && offsetof(FruVpdKeyword, offset) == 8 &&
              offsetof(FruVpdKeyword, length) == 12);

/* The ten keywords, in the order of the converted form. */
std::span<const FruVpdKeyword> FruVpdKeywords();

/* The raw image reaches this far into the buffer before it can be
 * converted: the end of the farthest keyword field. */
uint32_t FruVpdRawBytesNeeded();

#endif
