/*
 * Wire layouts of the driver's HBA-API-shaped queries: the records its
 * callbacks send and return (32-bit little-endian layouts), and the header
 * words each command uses beside the common ones of vrk/command.h.
 */
#ifndef VRK_HBA_LAYOUT_H
#define VRK_HBA_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

/* Port record of callbacks 316, 318, 319 and 320 (490 bytes, packed):
 *   0 NodeWWN[8]  8 PortWWN[8]  16 u32 PortFcId  20 u32 PortType
 *   24 u32 PortState  28 u32 PortSupportedClassofService
 *   32 PortSupportedFc4Types[32]  64 PortActiveFc4Types[32]
 *   96 PortSymbolicName[256]  352 OSDeviceName[114]
 *   466 u32 PortSupportedSpeed  470 u32 PortSpeed  474 u32 PortMaxFrameSize
 *   478 FabricName[8]  486 u32 NumberofDiscoveredPorts */
namespace port_record {
inline constexpr ByteField<8> kNodeWwn{0};
inline constexpr ByteField<8> kPortWwn{8};
inline constexpr LeField<std::uint32_t> kPortFcId{16};
inline constexpr LeField<std::uint32_t> kPortType{20};
inline constexpr LeField<std::uint32_t> kPortState{24};
inline constexpr LeField<std::uint32_t> kSupportedClassOfService{28};
inline constexpr ByteField<32> kSupportedFc4Types{32};
inline constexpr ByteField<32> kActiveFc4Types{64};
inline constexpr ByteField<256> kSymbolicName{96};
inline constexpr ByteField<114> kOsDeviceName{352};
inline constexpr LeField<std::uint32_t> kSupportedSpeed{466};
inline constexpr LeField<std::uint32_t> kSpeed{470};
inline constexpr LeField<std::uint32_t> kMaxFrameSize{474};
inline constexpr ByteField<8> kFabricName{478};
inline constexpr LeField<std::uint32_t> kDiscoveredPorts{486};
inline constexpr std::size_t kBytes = 490;
static_assert(kDiscoveredPorts.end() == kBytes);
/* PortFcId all ones: the driver's stamp is newer than the caller's. */
inline constexpr std::uint32_t kStaleFcId = 0xFFFFFFFF;
/* Header words of the indexed queries (318, 320). */
inline constexpr unsigned kWordIndex = 1;
inline constexpr unsigned kWordRefreshStamp = 4;
}  // namespace port_record

/* Port identifier request of callbacks 319, 325, 133 and 136 (28 bytes, all
 * else zero): 8 a port name; 16 a node name (RNID by node name only). */
namespace port_identifier {
inline constexpr ByteField<8> kPortName{8};
inline constexpr ByteField<8> kNodeName{16};
inline constexpr ByteField<4> kReserved{24};
inline constexpr std::size_t kBytes = 28;
static_assert(kReserved.end() == kBytes);
}  // namespace port_identifier

/* Adapter record of callback 315 (2192 bytes), HBA_ADAPTERATTRIBUTES as
 * the 32-bit HBA API lays it out:
 *   0 Manufacturer[64]  64 SerialNumber[64]  128 Model[256]
 *   384 ModelDescription[256]  640 NodeWWN[8]  648 NodeSymbolicName[256]
 *   904 HardwareVersion[256]  1160 DriverVersion[256]
 *   1416 OptionROMVersion[256]  1672 FirmwareVersion[256]
 *   1928 u32 VendorSpecificID  1932 u32 NumberOfPorts  1936 DriverName[256] */
namespace adapter_record {
inline constexpr ByteField<64> kManufacturer{0};
inline constexpr ByteField<64> kSerialNumber{64};
inline constexpr ByteField<256> kModel{128};
inline constexpr ByteField<256> kModelDescription{384};
inline constexpr ByteField<8> kNodeWwn{640};
inline constexpr ByteField<256> kNodeSymbolicName{648};
inline constexpr ByteField<256> kHardwareVersion{904};
inline constexpr ByteField<256> kDriverVersion{1160};
inline constexpr ByteField<256> kOptionRomVersion{1416};
inline constexpr ByteField<256> kFirmwareVersion{1672};
inline constexpr LeField<std::uint32_t> kVendorSpecificId{1928};
inline constexpr LeField<std::uint32_t> kNumberOfPorts{1932};
inline constexpr ByteField<256> kDriverName{1936};
inline constexpr std::size_t kBytes = 2192;
static_assert(kDriverName.end() == kBytes);
}  // namespace adapter_record

/* Port statistics of callback 317 (120 bytes): 15 i64 counters in the order
 * of HBA_PORTSTATISTICS, counter i at 8 * i. */
namespace statistics_record {
inline constexpr std::size_t kCounters = 15;
constexpr LeField<std::int64_t> Counter(std::size_t i) { return {8 * i}; }
inline constexpr std::size_t kBytes = 120;
static_assert(Counter(kCounters - 1).end() == kBytes);
}  // namespace statistics_record

/* RNID management record of callbacks 323 and 324 (44 bytes):
 *   0 wwn[8]  8 u32 unittype  12 u32 PortId  16 u32 NumberOfAttachedNodes
 *   20 u16 IPVersion  22 u16 UDPPort  24 IPAddress[16]  40 u16 reserved
 *   42 u16 TopologyDiscoveryFlags */
namespace mgmt_info_record {
inline constexpr ByteField<8> kWwn{0};
inline constexpr LeField<std::uint32_t> kUnitType{8};
inline constexpr LeField<std::uint32_t> kPortId{12};
inline constexpr LeField<std::uint32_t> kAttachedNodes{16};
inline constexpr LeField<std::uint16_t> kIpVersion{20};
inline constexpr LeField<std::uint16_t> kUdpPort{22};
inline constexpr ByteField<16> kIpAddress{24};
inline constexpr LeField<std::uint16_t> kReserved{40};
inline constexpr LeField<std::uint16_t> kTopologyDiscoveryFlags{42};
inline constexpr std::size_t kBytes = 44;
static_assert(kTopologyDiscoveryFlags.end() == kBytes);
}  // namespace mgmt_info_record

/* RNID reply of callback 325: up to 64 bytes of the node's data, as they
 * stand. Header word 5 the name type (1 port name, 0 node name). */
namespace rnid_reply {
inline constexpr std::size_t kBytes = 64;
inline constexpr unsigned kWordNameType = 5;
}  // namespace rnid_reply

/* Event buffer of callback 327 (640 bytes): up to 32 events of 20 bytes,
 *   0 u32 EventCode  4 u32 PtyData[4]
 * Header words: 2 the caller's count, 3 the events delivered, 4 the events
 * lost. */
namespace event_record {
inline constexpr LeField<std::uint32_t> kCode{0};
constexpr LeField<std::uint32_t> Data(std::size_t k) { return {4 + 4 * k}; }
inline constexpr std::size_t kDataWords = 4;
inline constexpr std::size_t kBytes = 20;
static_assert(Data(kDataWords - 1).end() == kBytes);
inline constexpr std::size_t kMaxEvents = 32;
inline constexpr std::size_t kBufferBytes = kMaxEvents * kBytes;
static_assert(kBufferBytes == 640);
inline constexpr unsigned kWordCount = 2;
inline constexpr unsigned kWordDelivered = 3;
inline constexpr unsigned kWordMissed = 4;
}  // namespace event_record

/* Binding list of callback 150 (131076 bytes): u32 count at 0, then up to
 * 4096 entries of 32 bytes from 4:
 *   0 u32 bindType  4 u32 scsiTargetId  8 u32 did  12 wwnn[8]  20 wwpn[8]
 *   28 u32 flags
 * Header words: 2 the reply's size, 4 the caller's capacity; on a driver
 * status, 1 the driver's number of entries. */
namespace bind_list {
inline constexpr LeField<std::uint32_t> kCount{0};
inline constexpr std::size_t kEntriesAt = 4;
inline constexpr std::size_t kEntryBytes = 32;
inline constexpr std::size_t kMaxEntries = 4096;
inline constexpr std::size_t kBytes = 131076;
static_assert(kEntriesAt + kMaxEntries * kEntryBytes == kBytes);
inline constexpr LeField<std::uint32_t> kBindType{0};
inline constexpr LeField<std::uint32_t> kScsiTargetId{4};
inline constexpr LeField<std::uint32_t> kDid{8};
inline constexpr ByteField<8> kWwnn{12};
inline constexpr ByteField<8> kWwpn{20};
inline constexpr LeField<std::uint32_t> kFlags{28};
static_assert(kFlags.end() == kEntryBytes);
inline constexpr unsigned kWordReplyBytes = 2;
inline constexpr unsigned kWordCapacity = 4;
inline constexpr unsigned kWordDriverCount = 1;
}  // namespace bind_list

/* FCP target mapping of callback 321 (303108 bytes): u32 count at 0, then
 * up to 1024 HBA_FCPSCSIENTRY records of 296 bytes from 4:
 *   0 OSDeviceName[256]  256 u32 ScsiBusNumber  260 u32 ScsiTargetNumber
 *   264 u32 ScsiOSLun  268 u32 FcId  272 NodeWWN[8]  280 PortWWN[8]
 *   288 u64 FcpLun
 * Header words: 2 the capacity asked (at most 1024), 3 the driver's count. */
namespace target_mapping {
inline constexpr LeField<std::uint32_t> kCount{0};
inline constexpr std::size_t kEntriesAt = 4;
inline constexpr std::size_t kEntryBytes = 296;
inline constexpr std::size_t kMaxEntries = 1024;
inline constexpr std::size_t kBytes = 303108;
static_assert(kEntriesAt + kMaxEntries * kEntryBytes == kBytes);
inline constexpr ByteField<256> kOsDeviceName{0};
inline constexpr LeField<std::uint32_t> kScsiBusNumber{256};
inline constexpr LeField<std::uint32_t> kScsiTargetNumber{260};
inline constexpr LeField<std::uint32_t> kScsiOsLun{264};
inline constexpr LeField<std::uint32_t> kFcId{268};
inline constexpr ByteField<8> kNodeWwn{272};
inline constexpr ByteField<8> kPortWwn{280};
inline constexpr LeField<std::uint64_t> kFcpLun{288};
static_assert(kFcpLun.end() == kEntryBytes);
inline constexpr unsigned kWordCapacity = 2;
inline constexpr unsigned kWordTotal = 3;
}  // namespace target_mapping

/* Header word 4 of callback 326: the driver's refresh stamp. */
namespace refresh_info {
inline constexpr unsigned kWordStamp = 4;
}  // namespace refresh_info

}  // namespace vrk

#endif
