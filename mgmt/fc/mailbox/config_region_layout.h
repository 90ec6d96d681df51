/*
 * Layouts of the adapter's flash config regions and of the mailbox images
 * that read, write and rebuild them.
 *
 * Regions (bytes as the adapter keeps them, multi-byte values
 * little-endian):
 *
 *   0   NV parameters (20): port name, node name, AL_PA
 *   8   x86 boot BIOS parameters (60), signature "BIOS"; or OpenBoot
 *       parameters (40, "OPEN"), every 32-bit word byte-reversed on the
 *       adapter (the layout below is the host form)
 *   9   extended x86 boot devices (88), "EXTB", 7 entries of 12 from 4
 *   10  EFI boot parameters (256), "EFIB", 8 entries of 24 from 4
 *
 * Port names in regions 8 (x86), 9 and 10 are stored with each 4-byte half
 * byte-reversed (fc::SwapNameHalves both ways); OpenBoot keeps them plain.
 *
 * Mailbox images (256 bytes, command words from byte 4): 0x17 dump memory
 * (a region read with its data in a data area, or words of adapter
 * memory), 0x1B update config (a region write, and the rebuild's upkeep
 * requests), 0x02 and 0x03 the NV parameters, 0x01 the flash write of the
 * rebuild. Static checks tie each record's last field to its size.
 */
#ifndef MGMT_FC_MAILBOX_CONFIG_REGION_LAYOUT_H
#define MGMT_FC_MAILBOX_CONFIG_REGION_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace fc::config_region {

/* The data area a region read or write carries its bytes in; a longer read
 * is cut to it, a longer write refused. */
inline constexpr uint32_t kDataAreaBytes = 1024;

/* Region 0, NV parameters. */
namespace nv {
inline constexpr Field kPortName{0, 8};
inline constexpr Field kNodeName{8, 8};
inline constexpr Field kAlpa{16, 1};
inline constexpr Field kRest{17, 3};  // not interpreted here
inline constexpr uint32_t kBytes = 20;
static_assert(Adjoining({kPortName, kNodeName, kAlpa, kRest}) && kRest.End() == kBytes);
/* The node name of a default record: the port name, this first byte. */
inline constexpr uint8_t kNodeNameFirstByte = 0x20;
/* BFS_WriteConfigRegion0's rebuild of a region the adapter reports not
 * initialised. */
inline constexpr uint32_t kRebuildBytes = 60;
}  // namespace nv

/* Region 4, wake-up parameters: words 3 and 4 the boot BIOS program id. */
namespace wakeup {
inline constexpr uint32_t kBytes = 60;
inline constexpr Field kBootBiosId{12, 8};
/* Byte 14 set to 0xFF marks the boot BIOS enabled on Tessaly FC ports. */
inline constexpr std::size_t kBootEnabledMark = 14;
inline constexpr uint8_t kBootEnabledValue = 0xFF;
static_assert(kBootEnabledMark >= kBootBiosId.offset && kBootEnabledMark < kBootBiosId.End());
}  // namespace wakeup

/* Region 8, x86 boot BIOS parameters. */
namespace x86 {
inline constexpr Field kSignature{0, 4};  // "BIOS"
inline constexpr Field kFlags{4, 4};
inline constexpr Field kAlpa{8, 1};
inline constexpr Field kOptions{9, 1};
inline constexpr Field kZero10{10, 6};
inline constexpr Field kSelector{16, 1};
inline constexpr Field kPrimaryName{17, 8};
inline constexpr Field kPrimaryDid{25, 3};
inline constexpr Field kPrimaryLun{28, 1};
inline constexpr Field kZero29{29, 8};
inline constexpr Field kLinkSpeed{37, 4};  // u32 on an unaligned offset
inline constexpr Field kZero41{41, 19};
inline constexpr uint32_t kBytes = 60;
static_assert(Adjoining({kSignature, kFlags, kAlpa, kOptions, kZero10, kSelector, kPrimaryName, kPrimaryDid,
                         kPrimaryLun, kZero29, kLinkSpeed, kZero41}) &&
              kZero41.End() == kBytes);
inline constexpr char kSignatureText[4] = {'B', 'I', 'O', 'S'};
/* Flag word bits. */
inline constexpr uint32_t kFlagAlpa = 1u << 0;
inline constexpr uint32_t kFlagBuilt = 1u << 1;
inline constexpr uint32_t kFlagSelector = 1u << 6;
inline constexpr uint32_t kFlagPrimaryDid = 1u << 7;
inline constexpr uint32_t kFlagPrimaryName = 1u << 8;
inline constexpr uint32_t kFlagAlternate = 1u << 9;
inline constexpr uint32_t kFlagDevice = 1u << 10;  // with each of bits 7, 8 and 9
inline constexpr uint32_t kFlagOption12 = 1u << 12, kFlagOption13 = 1u << 13, kFlagOption14 = 1u << 14;
/* Option byte: bit 0 flag; bits 2-3 a code; bit 4 flag; bits 5-6 a value;
 * bit 7 flag. */
inline constexpr unsigned kOptionFlag0Shift = 0, kOptionCodeShift = 2, kOptionFlag4Shift = 4;
inline constexpr unsigned kOptionValueShift = 5, kOptionFlag7Shift = 7;
inline constexpr uint8_t kOptionFlagMask = 0x1, kOptionCodeMask = 0x3, kOptionValueMask = 0x3;
}  // namespace x86

/* Region 9, extended x86 boot devices: entry k for alternate device k+1. */
namespace extended {
inline constexpr Field kSignature{0, 4};  // "EXTB"
inline constexpr Field kEntries{4, 84};
inline constexpr uint32_t kBytes = 88;
static_assert(Adjoining({kSignature, kEntries}) && kEntries.End() == kBytes);
inline constexpr char kSignatureText[4] = {'E', 'X', 'T', 'B'};
inline constexpr Field kEntryName{0, 8};
inline constexpr Field kEntryDid{8, 3};
inline constexpr Field kEntryLun{11, 1};
inline constexpr std::size_t kEntryBytes = 12, kEntryCount = 7;
static_assert(Adjoining({kEntryName, kEntryDid, kEntryLun}) && kEntryLun.End() == kEntryBytes);
static_assert(kEntryBytes * kEntryCount == kEntries.bytes);
}  // namespace extended

/* Region 8, OpenBoot parameters, host form. */
namespace open_boot {
inline constexpr Field kSignature{0, 4};  // "OPEN"
inline constexpr Field kFlags{4, 4};
inline constexpr Field kAlpa{8, 1};
inline constexpr Field kEnable{9, 1};
inline constexpr Field kCode{10, 1};
inline constexpr Field kValue{11, 2};
inline constexpr Field kFlag13{13, 1};
inline constexpr Field kZero14{14, 2};
inline constexpr Field kSelector{16, 1};
inline constexpr Field kDeviceName{17, 8};
inline constexpr Field kValue25{25, 1};
inline constexpr Field kDeviceDid{26, 3};
inline constexpr Field kDeviceLun{29, 8};
inline constexpr Field kLinkSpeed{37, 1};
inline constexpr Field kZero38{38, 2};
inline constexpr uint32_t kBytes = 40;
inline constexpr uint32_t kWords = kBytes / 4;
static_assert(Adjoining({kSignature, kFlags, kAlpa, kEnable, kCode, kValue, kFlag13, kZero14, kSelector, kDeviceName,
                         kValue25, kDeviceDid, kDeviceLun, kLinkSpeed, kZero38}) &&
              kZero38.End() == kBytes);
inline constexpr char kSignatureText[4] = {'O', 'P', 'E', 'N'};
/* Flag word: bits 2 and 8 with a device name, 2 and 7 with a D_ID. */
inline constexpr uint32_t kFlagDevice = 1u << 2, kFlagDid = 1u << 7, kFlagName = 1u << 8;
}  // namespace open_boot

/* Region 10, EFI boot parameters. */
namespace efi {
inline constexpr Field kSignature{0, 4};  // "EFIB"
inline constexpr Field kEntries{4, 192};
inline constexpr Field kFlags{196, 4};
inline constexpr Field kCount{200, 2};  // 256 when unset
inline constexpr Field kZero202{202, 1};
inline constexpr Field kValue203{203, 1};
inline constexpr Field kCode204{204, 1};
inline constexpr Field kValue205{205, 1};
inline constexpr Field kLinkSpeed{206, 1};
inline constexpr Field kZero207{207, 49};
inline constexpr uint32_t kBytes = 256;
static_assert(Adjoining({kSignature, kEntries, kFlags, kCount, kZero202, kValue203, kCode204, kValue205, kLinkSpeed,
                         kZero207}) &&
              kZero207.End() == kBytes);
inline constexpr char kSignatureText[4] = {'E', 'F', 'I', 'B'};
inline constexpr uint16_t kCountUnset = 256;
/* Flag word: bit 0 flag; bits 2 and 3 a three-valued code (bit 6 cleared
 * with them); bit 5 flag. */
inline constexpr uint32_t kFlag0 = 1u << 0, kCodeBit2 = 1u << 2, kCodeBit3 = 1u << 3, kFlag5 = 1u << 5,
                          kCodeBit6 = 1u << 6;
/* Entry: encoded port name, the first two LUN bytes swapped (the other
 * six zero), D_ID, flags (bit 0 name, bit 1 D_ID). */
inline constexpr Field kEntryName{0, 8};
inline constexpr Field kEntryLun{8, 8};
inline constexpr Field kEntryDid{16, 3};
inline constexpr Field kEntryFlags{19, 1};
inline constexpr Field kEntryRest{20, 4};
inline constexpr std::size_t kEntryBytes = 24, kEntryCount = 8;
static_assert(Adjoining({kEntryName, kEntryLun, kEntryDid, kEntryFlags, kEntryRest}) &&
              kEntryRest.End() == kEntryBytes);
static_assert(kEntryBytes * kEntryCount == kEntries.bytes);
inline constexpr uint8_t kEntryFlagName = 1u << 0, kEntryFlagDid = 1u << 1;
}  // namespace efi

/* Link speed codes of regions 8 and 10 by record speed in Gbit/s; other
 * speeds are stored as 0 (x86, EFI) or 0xFF (OpenBoot, where 0 stays 0). */
struct LinkSpeedCode {
  uint32_t gbits;
  uint8_t code;
};
inline constexpr LinkSpeedCode kLinkSpeedCodes[] = {{1, 0x01}, {2, 0x02}, {4, 0x04}, {8, 0x08}, {16, 0x11}, {32, 0x14}};
inline constexpr uint8_t kUnknownSpeedX86 = 0x00, kUnknownSpeedOpenBoot = 0xFF;

/* Completion statuses of region commands. */
inline constexpr uint16_t kStatusNotInitialised = 0xFFF7;
inline constexpr uint16_t kStatusNotFound = 0xFFFD;
inline constexpr uint16_t kStatusNotSupported = 0xE0;
inline constexpr uint16_t kStatusCommandError = 0x01;

/* The request byte (byte 4) of the region commands: a type or request in
 * the low four bits, flag bits 4 and 5. */
inline constexpr Field kRequest{4, 1};
inline constexpr uint8_t kRequestTypeMask = 0x0F;
inline constexpr uint8_t kRequestBit4 = 0x10, kRequestBit5 = 0x20;
inline constexpr uint8_t RequestByte(uint8_t type, uint8_t bits) {
  return static_cast<uint8_t>((type & kRequestTypeMask) | bits);
}

/* DUMP_MEMORY of a config region (type 2) or transceiver page (type 3),
 * the bytes in the data area; the reply's word at 16 the bytes delivered. */
namespace dump_region {
inline constexpr uint8_t kCode = 0x17;
inline constexpr uint8_t kRequestBits = kRequestBit4 | kRequestBit5;
inline constexpr Field kWord1Rest{5, 3};
inline constexpr Field kRegion{8, 2};
inline constexpr Field kZero10{10, 6};
inline constexpr Field kWordsRequested{16, 4};
inline constexpr Field kWord5{20, 4};  // zero
inline constexpr std::size_t kRequestBytes = 24;
static_assert(Adjoining({kRequest, kWord1Rest, kRegion, kZero10, kWordsRequested, kWord5}) &&
              kWord5.End() == kRequestBytes);
inline constexpr Field kReplyDelivered = kWordsRequested;
/* The data-area selector the driver service carries. */
inline constexpr uint8_t kDataSelector = 5;
inline constexpr uint32_t kTypeConfigRegion = 2, kTypeTransceiverPage = 3;
static_assert(RequestByte(kTypeConfigRegion, kRequestBits) == 0x32);
}  // namespace dump_region

/* DUMP_MEMORY of adapter memory words (type 1) for the rebuild: the word at
 * 0x79C points at the flash descriptor, whose word 2 names the layout. */
namespace dump_memory_words {
inline constexpr uint8_t kCode = dump_region::kCode;
inline constexpr uint8_t kRequestValue = RequestByte(1, kRequestBit4);
inline constexpr Field kAddress{12, 4};
inline constexpr Field kWords{16, 4};
inline constexpr Field kReplyWord0{20, 4};
inline constexpr Field kReplyWord2{28, 4};
static_assert(kRequestValue == 0x11 && kAddress.End() == kWords.offset && kWords.End() == kReplyWord0.offset);
inline constexpr uint32_t kDescriptorPointer = 0x79C;
inline constexpr uint32_t kPointerWords = 1, kDescriptorWords = 6;
inline constexpr Field kReplyLayout = kReplyWord2;
static_assert(kReplyLayout.End() <= kReplyWord0.offset + 4 * kDescriptorWords);
inline constexpr uint32_t kLayoutMask = 0xFFFFF;
}  // namespace dump_memory_words

/* The flash layouts the rebuild knows: the layout word and the flash
 * address of region 0; each region has a 4 KB sector from there. */
struct FlashLayout {
  uint32_t word;
  uint32_t regionBase;
};
inline constexpr FlashLayout kFlashLayouts[] = {{0x20000, 0x70000}, {0x40004, 0x1E0000}};
inline constexpr uint32_t kRegionSectorBytes = 4096;

/* The rebuild's flash write (0x01): a zero word written at the start of
 * the region's sector, with the adapter's guard in bytes 5-7. */
namespace flash_write {
inline constexpr uint8_t kCode = 0x01;
inline constexpr uint8_t kRequestValue = 0x2A;
inline constexpr Field kGuard{5, 3};
inline constexpr Field kAddress{8, 4};
inline constexpr Field kLength{12, 4};
inline constexpr Field kDataOffset{16, 4};
inline constexpr Field kData{20, 4};
inline constexpr std::size_t kRequestBytes = 24;
static_assert(Adjoining({kRequest, kGuard, kAddress, kLength, kDataOffset, kData}) && kData.End() == kRequestBytes);
inline constexpr uint32_t kLengthValue = static_cast<uint32_t>(kData.bytes);
inline constexpr uint32_t kDataOffsetValue = static_cast<uint32_t>(kData.offset);
/* The 24-bit guard the flash expects with this command (little-endian in
 * bytes 5-7). */
inline constexpr uint32_t kGuardValue = 0x5AC3A5;
}  // namespace flash_write

/* UPDATE_CFG: a region write (request 2, its bytes in the data area), and
 * the rebuild's clean-up (3) and initialise (1) requests. A write to a
 * region the adapter does not hold completes with status 1 and the word at
 * 12 kMissingRegion. */
namespace update_region {
inline constexpr uint8_t kCode = 0x1B;
inline constexpr Field kWord1Rest{5, 3};
inline constexpr Field kRegion{8, 2};
inline constexpr Field kLength{10, 2};
inline constexpr Field kReplyWord3{12, 4};
inline constexpr Field kByteCount{16, 4};
inline constexpr std::size_t kRequestBytes = 20;
static_assert(Adjoining({kRequest, kWord1Rest, kRegion, kLength, kReplyWord3, kByteCount}) &&
              kByteCount.End() == kRequestBytes);
inline constexpr uint8_t kWriteValue = RequestByte(2, kRequestBit4 | kRequestBit5);
inline constexpr uint8_t kCleanupValue = RequestByte(3, kRequestBit4);
inline constexpr uint8_t kInitialiseValue = RequestByte(1, kRequestBit4);
static_assert(kWriteValue == 0x32 && kCleanupValue == 0x13 && kInitialiseValue == 0x11);
inline constexpr uint32_t kMissingRegion = 0xFFFFFFF5;  // -11
inline constexpr uint8_t kDataSelector = dump_region::kDataSelector;
}  // namespace update_region

/* READ_NV and WRITE_NV: the 20 bytes of region 0 at byte 20. */
namespace nv_command {
inline constexpr uint8_t kReadCode = 0x02, kWriteCode = 0x03;
inline constexpr Field kRecord{20, nv::kBytes};
}  // namespace nv_command

/* The SLI-4 update requests of a rebuild: clean the region out (4), then
 * initialise it with its size (1). */
inline constexpr uint32_t kSli4UpdateRegion = 2, kSli4UpdateErase = 4, kSli4UpdateInitialise = 1;

/* The attempts and pause every mailbox of these commands asks of the
 * driver service, and the image size of the SLI-4 plain mailbox. */
inline constexpr uint32_t kMailboxTries = 3, kMailboxDelayMs = 100;
inline constexpr uint32_t kSli4MailboxWords = 64;

}  // namespace fc::config_region

#endif
