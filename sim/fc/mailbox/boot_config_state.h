/*
 * The boot settings of a simulated board: the boot configuration byte and
 * profile descriptors of SLI-4 boards (SLI_CONFIG 0x42, 0x43, 0xA4, 0xA5),
 * and the expansion ROM of SLI-2/3 boards (LOAD_EXP_ROM 0x9C).
 */
#ifndef SIM_FC_BOOT_CONFIG_STATE_H
#define SIM_FC_BOOT_CONFIG_STATE_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim::fc {

inline constexpr std::size_t kProfileDescriptorBytes = 72;
using ProfileDescriptor = std::array<std::uint8_t, kProfileDescriptorBytes>;

struct BootConfigState {
  std::uint8_t boot_config = 0;
  unsigned boot_config_writes = 0;
  /* The profile's descriptors, as the read answers them, and a count the
   * read reports in place of theirs when a test sets one. */
  std::vector<ProfileDescriptor> descriptors;
  std::optional<std::uint32_t> reported_count;
  unsigned profile_writes = 0;
  /* The expansion ROM: the steps the library sent, in order; how many
   * continue-erase steps the erase takes; whether the boot BIOS already is
   * in the ROM (the start step then answers "copy done"). */
  std::vector<std::uint8_t> rom_steps;
  unsigned erase_steps = 2;
  bool rom_holds_copy = false;
};

}  // namespace sim::fc

#endif
