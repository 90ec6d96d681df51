/*
 * Firmware and boot code versions an SLI-4 board answers through its
 * SLI_CONFIG commands of the common subsystem: firmware version (0x23,
 * embedded: running version at data 0, flash version at data 32, 32 bytes
 * each) and the controller's additional attributes (0x79, not embedded:
 * boot code versions at data offsets 388, 420, 452, 484, 32 bytes each, and
 * the IPL file name at 524, 16 bytes). Reached as
 * board.Area<SliConfigAttributesState>(); the response statuses armed in
 * SliConfigState serve these opcodes too.
 */
#ifndef SIM_FC_SLI_CONFIG_ATTRIBUTES_STATE_H
#define SIM_FC_SLI_CONFIG_ATTRIBUTES_STATE_H

#include <array>
#include <cstdint>
#include <string>

namespace sim::fc {

struct SliConfigAttributesState {
  std::string running_firmware = "14.2.455.6";
  std::string flash_firmware = "14.2.470.0";
  /* Universal, x86, EFI and FCode boot code versions, as the firmware
   * writes them (a blank may follow the version). */
  std::array<std::string, 4> boot_versions{"14.2.301.0 (U)", "14.2.301.1", "14.2.301.2", "4.12a9"};
  std::string ipl_file_name = "CVBOOTIPL";
};

namespace sli_config_attributes {
inline constexpr std::uint8_t kGetFirmwareVersion = 0x23, kGetControllerAttributes = 0x79;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kRunning = 0, kFlash = 32, kVersionBytes = 32;
inline constexpr std::uint32_t kFirmwareVersionBytes = 64;
inline constexpr std::size_t kBootVersions[] = {388, 420, 452, 484};
inline constexpr std::size_t kIplFileName = 524, kIplFileNameBytes = 16;
/* The payload the library sends (header and response data). */
inline constexpr std::uint32_t kControllerAttributesBytes = 620;
static_assert(kHeaderBytes + kIplFileName + kIplFileNameBytes <= kControllerAttributesBytes);
}  // namespace sli_config_attributes

}  // namespace sim::fc

#endif
