/* The non-volatile parameter record of a simulated board and its state
 * directory (see nv_params.cpp). */
#ifndef SIM_FC_NV_PARAMS_H
#define SIM_FC_NV_PARAMS_H

#include <cstdint>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* Byte offsets of the NV-parameter mailbox image. */
namespace nv_params {
inline constexpr std::size_t kFirstByte = 4;     /* the record after the command word */
inline constexpr std::size_t kPortName = 20;     /* 8 bytes */
inline constexpr std::size_t kNodeName = 28;     /* 8 bytes */
inline constexpr std::size_t kAddressWord = 36;  /* hard AL_PA (low byte), preferred D_ID */
inline constexpr std::uint32_t kDefaultAddressWord = 0x01020300u | 0xEFu;
/* Region 0 is the record's bytes from the port name on: the two names and
 * the address word, whose low byte (region byte 16) is the boot AL_PA. */
inline constexpr std::size_t kRegion0Bytes = kAddressWord + 4 - kPortName;
static_assert(kRegion0Bytes == 20);
}  // namespace nv_params

inline constexpr std::uint32_t kNonVolatileNamesRegion = 0;

struct NvParamState {
  std::vector<std::uint8_t> record;  /* the image as the firmware keeps it: 128 bytes (SLI-2/3), 256 (SLI-4) */
  bool restarted = false;            /* a restart readied the firmware for a volatile write */
  /* Bytes 20-35 of the last volatile write (empty: none, or cleared by
   * all-zero names); READ_NV reports them in place of the stored names. */
  std::vector<std::uint8_t> volatile_names;
};

/* The board's record, loaded from the state directory on first use, else
 * its defaults: the board's names, word 9 kDefaultAddressWord, a pattern. */
NvParamState& NvParams(Board& board);

/* The names of a board coming up from power-off: the volatile names are
 * gone and the board runs the names of its non-volatile record (its own
 * names when none was written); the factory address stays. */
void PowerCycleNames(Board& board);

/* Region 0 as the state directory holds it; never written: the board's
 * names in the order its firmware keeps them and the default address
 * word. */
std::vector<std::uint8_t> NonVolatileNamesRegion(const Board& board);

}  // namespace sim::fc

#endif
