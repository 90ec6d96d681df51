/*
 * Layouts of the configuration regions the library reads and rewrites as a
 * whole (region 23, the FCoE configuration; region 22; region 14), and the
 * SLI-4 region update command. All little-endian, offsets from the start of
 * the region or record.
 */
#ifndef VRK_REGION_LAYOUT_H
#define VRK_REGION_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

/* Region 23 (1024 bytes):
 *   0 "RG23"  4 u32 version 1  8 records, one after the other, up to the
 *   end marker (type 0xFF) */
namespace region23 {
inline constexpr std::uint32_t kRegion = 23;
inline constexpr std::uint32_t kBytes = 1024;
inline constexpr ByteField<4> kSignature{0};
inline constexpr std::uint8_t kSignatureText[4] = {'R', 'G', '2', '3'};
inline constexpr LeField<std::uint32_t> kVersion{4};
inline constexpr std::uint32_t kVersionOne = 1;
inline constexpr std::size_t kRecordsAt = 8;
static_assert(kVersion.end() == kRecordsAt);
/* The shortest buffer the record search takes. */
inline constexpr std::uint32_t kShortestSearched = 9;
/* Records checked before a read image is kept. */
inline constexpr unsigned kRecordsChecked = 4;
}  // namespace region23

/* The 4-byte header of each region 23 record:
 *   0 u8 type  1 u8 body length in 32-bit words (the header not counted)
 *   2 2 bytes of the record's own */
namespace record23 {
inline constexpr LeField<std::uint8_t> kType{0};
inline constexpr LeField<std::uint8_t> kBodyWords{1};
inline constexpr ByteField<2> kOwn{2};
inline constexpr std::size_t kHeaderBytes = 4;
static_assert(kOwn.end() == kHeaderBytes);
inline constexpr std::uint8_t kTypeFcoeParams = 0xA0;
inline constexpr std::uint8_t kTypeFcfConnectList = 0xA1;
inline constexpr std::uint8_t kTypePersistLinkDown = 0xA2;
inline constexpr std::uint8_t kTypeEnd = 0xFF;
/* A record's bytes, header and body. */
constexpr std::size_t RecordBytes(std::uint8_t body_words) { return kHeaderBytes + 4 * std::size_t{body_words}; }
}  // namespace record23

/* FCoE parameters record (type 0xA0, 2 body words):
 *   0 type  1 2  2 u8 record version  3 u8 flags (bit 0 VLAN valid)
 *   4 FC-MAP[3]  7 unused  8 u32 VLAN identifier (low 12 bits kept) */
namespace fcoe_params_record {
inline constexpr std::uint8_t kBodyWords = 2;
inline constexpr LeField<std::uint8_t> kRecordVersion{2};
inline constexpr LeField<std::uint8_t> kFlags{3};
inline constexpr ByteField<3> kFcMap{4};
inline constexpr LeField<std::uint8_t> kUnused{7};
inline constexpr LeField<std::uint32_t> kVlan{8};
static_assert(kVlan.end() == record23::RecordBytes(kBodyWords));
inline constexpr std::uint8_t kVersionWritten = 1;
inline constexpr std::uint8_t kVlanValid = 0x01;
inline constexpr std::uint32_t kVlanMask = 0xFFF;
}  // namespace fcoe_params_record

/* FCF connect list record (type 0xA1, 80 body words): the header, then 16
 * entries of 20 bytes from 4:
 *   0 u16 flags (bit 0 in use)  2 u16 VLAN identifier  4 fabric name[8]
 *   12 switch name[8] */
namespace fcf_connect_record {
inline constexpr std::uint8_t kBodyWords = 80;
inline constexpr std::size_t kEntriesAt = record23::kHeaderBytes;
inline constexpr std::size_t kEntryBytes = 20;
inline constexpr unsigned kEntries = 16;
static_assert(kEntriesAt + kEntries * kEntryBytes == record23::RecordBytes(kBodyWords));
inline constexpr LeField<std::uint16_t> kFlags{0};
inline constexpr LeField<std::uint16_t> kVlanId{2};
inline constexpr ByteField<8> kFabricName{4};
inline constexpr ByteField<8> kSwitchName{12};
static_assert(kSwitchName.end() == kEntryBytes);
inline constexpr std::uint16_t kInUse = 0x0001;
/* The flag bits a writer takes from the caller, and those a reader hands
 * back. */
inline constexpr std::uint16_t kCallerFlags = 0x003E;
inline constexpr std::uint16_t kReadFlags = 0x00FF;
}  // namespace fcf_connect_record

/* Persistent link-down record (type 0xA2, 2 body words):
 *   2 u16 written as 0x0030  4 first slot  8 second slot
 * Each slot: 0 u8 selector (1: the slot applies)  1 zero  2 u8 link enable
 * (1 the link may come up, 0 held down)  3 zero */
namespace link_down_record {
inline constexpr std::uint8_t kBodyWords = 2;
inline constexpr LeField<std::uint16_t> kValue{2};
inline constexpr std::uint16_t kValueWritten = 0x0030;
inline constexpr std::size_t kSlots[2] = {4, 8};
inline constexpr std::size_t kSlotBytes = 4;
static_assert(kSlots[1] + kSlotBytes == record23::RecordBytes(kBodyWords));
/* Offsets within a slot. */
inline constexpr std::size_t kSelector = 0;
inline constexpr std::size_t kLinkEnable = 2;
inline constexpr std::uint8_t kSelectorApplies = 1;
inline constexpr std::uint8_t kLinkMayComeUp = 1;
inline constexpr std::uint8_t kLinkHeldDown = 0;
}  // namespace link_down_record

/* The default region 23 image: its records, at these offsets, after the
 * signature and version; initRegion23 clears the bytes before kEnd. */
namespace default_region23 {
inline constexpr std::size_t kFcoeParams = 8;
inline constexpr std::size_t kFcfConnectList = 20;
inline constexpr std::size_t kPersistLinkDown = 344;
inline constexpr std::size_t kEndMarker = 356;
inline constexpr std::size_t kEnd = 359;
static_assert(kFcfConnectList == kFcoeParams + record23::RecordBytes(fcoe_params_record::kBodyWords));
static_assert(kPersistLinkDown == kFcfConnectList + record23::RecordBytes(fcf_connect_record::kBodyWords));
static_assert(kEndMarker == kPersistLinkDown + record23::RecordBytes(link_down_record::kBodyWords));
inline constexpr std::uint8_t kFcMap[3] = {0x0E, 0xFC, 0x00};
inline constexpr std::uint8_t kSecondSlotSelector = 0xFF;
}  // namespace default_region23

/* Region 22 (512 bytes): 0 "RG22"  4 u8 version 1  5 three zero bytes
 * 8 caller entries of 16 bytes, 31 whole ones in the 504 bytes left. */
namespace region22 {
inline constexpr std::uint32_t kRegion = 22;
inline constexpr std::uint32_t kBytes = 512;
inline constexpr ByteField<4> kSignature{0};
inline constexpr std::uint8_t kSignatureText[4] = {'R', 'G', '2', '2'};
inline constexpr LeField<std::uint8_t> kVersion{4};
inline constexpr std::uint8_t kVersionOne = 1;
inline constexpr std::size_t kEntriesAt = 8;
inline constexpr std::size_t kEntryBytes = 16;
inline constexpr std::uint32_t kMaxEntries = (kBytes - kEntriesAt) / kEntryBytes;
static_assert(kMaxEntries == 31);
}  // namespace region22

/* Region 14: 1000 bytes, written as the caller gives them. */
namespace region14 {
inline constexpr std::uint32_t kRegion = 14;
inline constexpr std::uint32_t kBytes = 1000;
}  // namespace region14

/* BRFC_MGMT_HBA_ISSUE_UPD_MBX: header word 2 the region's size from the
 * size table, word 4 the region; a 4096-byte data buffer (the data, then
 * zeros) and the driver's u32 output word. */
namespace region_update {
inline constexpr unsigned kWordRegionLength = 2;
inline constexpr unsigned kWordRegion = 4;
inline constexpr std::size_t kDataBytes = 4096;
inline constexpr LeField<std::uint32_t> kResult{0};
inline constexpr std::size_t kResultBytes = 4;
static_assert(kResult.end() == kResultBytes);
/* The only update type (the low byte of the type argument). */
inline constexpr std::uint32_t kType = 2;
inline constexpr std::uint32_t kTypeMask = 0xFF;
}  // namespace region_update

/* PCI device ids of the boards that take regions 22 and 14 through the
 * SLI-4 update path (the others take the update mailbox). */
inline constexpr std::uint32_t kSli4RegionDevices[] = {0x0704, 0x0714};

}  // namespace vrk

#endif
