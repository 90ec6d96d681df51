/*
 * PCI configuration space as the library reads it (the first 256 bytes,
 * little-endian): the standard type-0 PCI header, then the
 * device-specific part.
 */
#ifndef MGMT_FC_PCI_CONFIG_LAYOUT_H
#define MGMT_FC_PCI_CONFIG_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace fc::pci_config {

inline constexpr Field kVendorId{0x00, 2};
inline constexpr Field kDeviceId{0x02, 2};
inline constexpr Field kCommand{0x04, 2};
inline constexpr Field kStatus{0x06, 2};
inline constexpr Field kRevisionId{0x08, 1};
inline constexpr Field kClassCode{0x09, 3};
inline constexpr Field kCacheLineSize{0x0C, 1};
inline constexpr Field kLatencyTimer{0x0D, 1};
inline constexpr Field kHeaderType{0x0E, 1};
inline constexpr Field kBist{0x0F, 1};
inline constexpr Field kBaseAddresses{0x10, 24};
inline constexpr Field kCardbusCis{0x28, 4};
inline constexpr Field kSubsystemVendorId{0x2C, 2};
inline constexpr Field kSubsystemId{0x2E, 2};
inline constexpr Field kExpansionRom{0x30, 4};
inline constexpr Field kCapabilities{0x34, 1};
inline constexpr Field kReserved{0x35, 7};
inline constexpr Field kInterruptLine{0x3C, 1};
inline constexpr Field kInterruptPin{0x3D, 1};
inline constexpr Field kMinGrant{0x3E, 1};
inline constexpr Field kMaxLatency{0x3F, 1};
inline constexpr Field kDeviceSpecific{0x40, 192};
/* The bytes the library reads. */
inline constexpr std::size_t kReadBytes = 256;
static_assert(Adjoining({kVendorId, kDeviceId, kCommand, kStatus, kRevisionId, kClassCode, kCacheLineSize,
                         kLatencyTimer, kHeaderType, kBist, kBaseAddresses, kCardbusCis, kSubsystemVendorId,
                         kSubsystemId, kExpansionRom, kCapabilities, kReserved, kInterruptLine, kInterruptPin,
                         kMinGrant, kMaxLatency, kDeviceSpecific}) &&
              kDeviceSpecific.End() == kReadBytes);

/* Header type of a multi-function device with a type-0 header. */
inline constexpr std::uint8_t kMultiFunctionType0 = 0x80;

}  // namespace fc::pci_config

#endif
