/*
 * Byte offsets of the simulated driver's HBA-API-shaped records (32-bit
 * little-endian layouts) and the header words of those callbacks. The
 * simulator's own transcription of the layouts.
 */
#ifndef SIM_FC_HBA_WIRE_H
#define SIM_FC_HBA_WIRE_H

#include <cstddef>

namespace sim::fc {

/* The 490-byte packed port record. */
namespace port_record {
inline constexpr std::size_t kNodeWwn = 0, kPortWwn = 8;
inline constexpr std::size_t kFcId = 16, kType = 20, kState = 24, kClassOfService = 28;
inline constexpr std::size_t kSupportedFc4 = 32, kActiveFc4 = 64; /* 32 bytes each */
inline constexpr std::size_t kSymbolicName = 96;                  /* 256 bytes */
inline constexpr std::size_t kOsDeviceName = 352;                 /* 114 bytes */
inline constexpr std::size_t kOsDeviceNameBytes = 114;
inline constexpr std::size_t kSupportedSpeed = 466, kSpeed = 470, kMaxFrameSize = 474;
inline constexpr std::size_t kFabricName = 478;
inline constexpr std::size_t kDiscoveredPorts = 486;
inline constexpr std::size_t kBytes = 490;
static_assert(kOsDeviceName + kOsDeviceNameBytes == kSupportedSpeed && kDiscoveredPorts + 4 == kBytes);
/* Header words of the indexed queries. */
inline constexpr unsigned kWordIndex = 1, kWordStamp = 4;
}  // namespace port_record

/* The 28-byte port identifier request: a port name at 8, a node name at
 * 16 (RNID by node name). */
namespace port_identifier {
inline constexpr std::size_t kPortName = 8, kNodeName = 16;
inline constexpr std::size_t kBytes = 28;
static_assert(kNodeName + 8 + 4 == kBytes);
}  // namespace port_identifier

/* The 2192-byte adapter record, as the 32-bit HBA API lays it out. */
namespace adapter_record {
inline constexpr std::size_t kManufacturer = 0, kSerialNumber = 64;     /* 64 bytes each */
inline constexpr std::size_t kModel = 128, kModelDescription = 384;     /* 256 bytes each */
inline constexpr std::size_t kNodeWwn = 640;
inline constexpr std::size_t kNodeSymbolicName = 648, kHardwareVersion = 904, kDriverVersion = 1160;
inline constexpr std::size_t kOptionRomVersion = 1416, kFirmwareVersion = 1672;
inline constexpr std::size_t kVendorSpecificId = 1928, kNumberOfPorts = 1932;
inline constexpr std::size_t kDriverName = 1936;
inline constexpr std::size_t kTextBytes = 256, kShortTextBytes = 64;
inline constexpr std::size_t kBytes = 2192;
static_assert(kFirmwareVersion + kTextBytes == kVendorSpecificId && kDriverName + kTextBytes == kBytes);
}  // namespace adapter_record

/* 15 u64 statistics counters, counter i at kCounterBytes * i. */
namespace statistics {
inline constexpr std::size_t kCounters = 15, kCounterBytes = 8;
inline constexpr std::size_t kBytes = 120;
static_assert(kCounters * kCounterBytes == kBytes);
}  // namespace statistics

/* The 44-byte RNID management record. */
namespace mgmt_info {
inline constexpr std::size_t kWwn = 0, kUnitType = 8, kPortId = 12, kAttachedNodes = 16;
inline constexpr std::size_t kIpVersion = 20, kUdpPort = 22, kIpAddress = 24, kReserved = 40;
inline constexpr std::size_t kTopologyFlags = 42;
inline constexpr std::size_t kBytes = 44;
static_assert(kTopologyFlags + 2 == kBytes);
}  // namespace mgmt_info

/* The node's RNID reply in the general topology format: a 4-byte header
 * (format, common length, reserved, specific length), 16 bytes of common
 * identification, 20 of specific identification. Header word 5 the name
 * type. */
namespace rnid {
inline constexpr std::size_t kFormat = 0, kCommonLength = 1, kSpecificLength = 3;
inline constexpr std::size_t kPortName = 4, kNodeName = 12;
inline constexpr std::size_t kUnitType = 20, kPortId = 24; /* big-endian u32 */
inline constexpr std::size_t kBytes = 40;
static_assert(kNodeName + 8 == kUnitType && kUnitType + 20 == kBytes);
inline constexpr unsigned kWordNameType = 5;
}  // namespace rnid

/* Events of 20 bytes: u32 code, four u32 of data. Header words: 2 the
 * caller's count, 3 the events delivered, 4 the events lost. */
namespace event {
inline constexpr std::size_t kCode = 0, kData = 4;
inline constexpr std::size_t kBytes = 20;
static_assert(kData + 4 * 4 == kBytes);
inline constexpr unsigned kWordCount = 2, kWordDelivered = 3, kWordMissed = 4;
}  // namespace event

/* The binding list: u32 count, then 32-byte entries from 4. Header words:
 * 4 the caller's capacity; 1 the driver's count when it does not fit. */
namespace binding {
inline constexpr std::size_t kCount = 0, kEntries = 4;
inline constexpr std::size_t kType = 0, kTargetId = 4, kDid = 8, kWwnn = 12, kWwpn = 20, kFlags = 28;
inline constexpr std::size_t kEntryBytes = 32;
static_assert(kFlags + 4 == kEntryBytes);
inline constexpr unsigned kWordCapacity = 4, kWordCount = 1;
}  // namespace binding

/* The FCP target mapping: u32 count, then 296-byte entries from 4. Header
 * words: 2 the caller's capacity, 3 the count. */
namespace mapping {
inline constexpr std::size_t kCount = 0, kEntries = 4;
inline constexpr std::size_t kOsDeviceName = 0; /* 256 bytes */
inline constexpr std::size_t kBus = 256, kTarget = 260, kLun = 264, kFcId = 268;
inline constexpr std::size_t kNodeWwn = 272, kPortWwn = 280, kFcpLun = 288;
inline constexpr std::size_t kEntryBytes = 296;
static_assert(kFcpLun + 8 == kEntryBytes);
inline constexpr unsigned kWordCapacity = 2, kWordCount = 3;
}  // namespace mapping

/* BRFC_MGMT_HBA_REFRESHINFO: the stamp in header word 4. */
namespace refresh {
inline constexpr unsigned kWordStamp = 4;
}  // namespace refresh

}  // namespace sim::fc

#endif
