/*
 * Wire layouts of the adapter hardware queries: the mailbox fields of the
 * temperature dump, the SLI-4 topology and the FRU VPD commands, and the
 * capability structures of PCI configuration space that the PCI Express
 * copy walks. Offsets are bytes from the start of the mailbox image or of
 * configuration space; mailbox words are little-endian, as the driver
 * passes them.
 */
#ifndef MGMT_FC_HARDWARE_QUERY_LAYOUT_H
#define MGMT_FC_HARDWARE_QUERY_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/mailbox_layout.h"
#include "fc/mailbox/pci_config_layout.h"
#include "mavrik/pcie_config.h"

namespace fc {

/* Dump memory of the temperature block (command 0x17):
 *
 *   byte 4    dump type (low nibble) | 0x10 when word 4 counts the words
 *   u16 8     selector 0x1040
 *   word 4    words to return (5), older mailbox road only
 *   byte 20   temperature block: temperature, critical threshold, warning
 *             threshold, fan-on and fan-off temperature (u32 each)
 */
namespace temperature_layout {
inline constexpr uint8_t kCommand = mailbox::dump_memory::kCode;
inline constexpr Field kDumpType = mailbox::region_command::kType;
inline constexpr uint8_t kDumpTypeTemperature = 4;
inline constexpr unsigned kWordCountGivenShift = 4;  // 0x10 of the type byte
inline constexpr uint8_t kWordCountGivenMask = 0x1;
inline constexpr Field kSelector = mailbox::region_command::kRegion;
inline constexpr uint16_t kTemperatureSelector = 0x1040;
inline constexpr Field kWordCount = mailbox::region_command::kCount;
inline constexpr uint32_t kBlockWords = 5;
inline constexpr Field kTemperature{20, 4};
inline constexpr Field kCritical{24, 4};
inline constexpr Field kWarning{28, 4};
inline constexpr Field kFanOn{32, 4};
inline constexpr Field kFanOff{36, 4};
inline constexpr std::size_t kRecordBytes = 40;
static_assert(Adjoining({kTemperature, kCritical, kWarning, kFanOn, kFanOff}) && kFanOff.End() == kRecordBytes);
static_assert(kTemperature.offset + 4 * kBlockWords == kRecordBytes);
/* Words sent and reply bytes asked: the extended road returns the whole
 * image; the older road only its first 32 bytes, so the fan words read 0. */
inline constexpr uint32_t kExtendedWords = 64;
inline constexpr uint32_t kOlderWords = 32;
inline constexpr uint32_t kOlderReplyBytes = 32;
}  // namespace temperature_layout

/* Read topology (command 0x95, SLI-4):
 *
 *   byte 4    the 24-byte topology block, passed on unchanged
 */
namespace topology_layout {
inline constexpr uint8_t kCommand = 0x95;
inline constexpr Field kBlock{4, 24};
inline constexpr std::size_t kRecordBytes = 28;
static_assert(kBlock.offset == mailbox::kHeaderBytes && kBlock.End() == kRecordBytes);
inline constexpr uint32_t kWords = 64;
}  // namespace topology_layout

/* Read FRU VPD (command 0x35), one piece of at most 116 bytes:
 *
 *   word 1    request: bytes wanted; reply: bytes given
 *   word 2    offset of the piece
 *   byte 12   the piece; it ends the 32-word image
 */
namespace fru_vpd_layout {
inline constexpr uint8_t kCommand = 0x35;
inline constexpr Field kCount{4, 4};
inline constexpr Field kOffset{8, 4};
inline constexpr Field kData{12, 116};
inline constexpr uint32_t kPieceBytes = kData.bytes;
inline constexpr uint32_t kImageWords = 32;
inline constexpr std::size_t kRecordBytes = 4 * kImageWords;
static_assert(kCount.offset == mailbox::kHeaderBytes && Adjoining({kCount, kOffset, kData}) &&
              kData.End() == kRecordBytes);
}  // namespace fru_vpd_layout

/* PCI configuration space as the PCI Express copy reads it:
 *
 *   byte 0x34     offset of the first capability
 *   capability    byte 0 its id, byte 1 the offset of the next (0: last)
 *   from 0x100    extended capabilities, each led by a u32: id in bits
 *                 0-15, the next offset in bits 20-31 (0: last)
 */
namespace pci_config_layout {
inline constexpr std::size_t kHeaderBytes = pci_config::kDeviceSpecific.offset;
inline constexpr std::size_t kCapabilityPointer = pci_config::kCapabilities.offset;
inline constexpr std::size_t kCapabilityId = 0;
inline constexpr std::size_t kCapabilityNext = 1;
inline constexpr std::size_t kExtendedStart = 0x100;
inline constexpr uint32_t kExtendedNextShift = 20;
inline constexpr uint32_t kExtendedNextMask = 0xFFC;
inline constexpr std::size_t kExtendedHeaderBytes = 4;
inline constexpr std::size_t kBasicSpaceBytes = pci_config::kReadBytes;
inline constexpr std::size_t kSpaceBytes = 4096;

inline constexpr uint8_t kIdPowerManagement = 0x01;
inline constexpr uint8_t kIdVpd = 0x03;
inline constexpr uint8_t kIdMsi = 0x05;
inline constexpr uint8_t kIdPciExpress = 0x10;
inline constexpr uint8_t kIdMsiX = 0x11;
inline constexpr uint8_t kExtendedIdAdvancedErrors = 0x01;
inline constexpr uint8_t kExtendedIdPowerBudgeting = 0x04;

/* Link Control and Link Status, one u32 within the PCI Express block. */
inline constexpr std::size_t kLinkControlStatus = offsetof(PcieConfigRecord, pciExpress) + 16;
static_assert(kLinkControlStatus == 164);
static_assert(offsetof(PcieConfigRecord, reserved4) + sizeof(PcieConfigRecord::reserved4) == sizeof(PcieConfigRecord));
}  // namespace pci_config_layout

}  // namespace fc

#endif
