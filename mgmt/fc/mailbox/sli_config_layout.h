/*
 * Wire layout of the SLI_CONFIG mailbox (command 0x9B) as the library
 * sends it embedded: the mailbox fields, the request and response headers
 * of the payload and the parameters and response data of the common
 * subsystem's commands that the inventory sends. Offsets are bytes; data
 * offsets count from the end of the 16-byte header.
 *
 *   mailbox   byte 1 command 0x9B, bytes 2-3 status, byte 4 bit 0
 *             embedded, u32 8 payload length (232), byte 24 the payload
 *   request   byte 0 opcode, 1 subsystem, 2 port, 3 domain, u32 4
 *             time-out, u32 8 request length, byte 12 version, 13
 *             reserved, 14-15 PF and VH numbers
 *   response  byte 0 opcode, 1 subsystem, 3 domain, 4 status, 5
 *             additional status (low byte), u32 8 response length, u32 12
 *             actual response length
 */
#ifndef MGMT_FC_SLI_CONFIG_LAYOUT_H
#define MGMT_FC_SLI_CONFIG_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/mailbox_image.h"

namespace fc::sli_config_layout {

inline constexpr uint8_t kCommand = 0x9B;
inline constexpr Field kEmbeddedFlags{4, 1};
inline constexpr uint8_t kEmbedded = 0x01;
inline constexpr Field kPayloadLength{8, 4};
inline constexpr std::size_t kPayload = 24;
inline constexpr uint32_t kEmbeddedPayloadBytes = 232;
inline constexpr std::size_t kMailboxBytes = 256;
inline constexpr uint32_t kMailboxWords = 64;
static_assert(kPayload + kEmbeddedPayloadBytes == kMailboxBytes);
static_assert(4 * kMailboxWords == kMailboxBytes && kMailboxBytes <= kSli4MailboxBytes);

/* Request header, at the payload's start. */
inline constexpr Field kOpcode{kPayload + 0, 1};
inline constexpr Field kSubsystem{kPayload + 1, 1};
inline constexpr Field kPortNumber{kPayload + 2, 1};
inline constexpr Field kDomain{kPayload + 3, 1};
inline constexpr Field kTimeout{kPayload + 4, 4};
inline constexpr Field kRequestLength{kPayload + 8, 4};
inline constexpr Field kVersion{kPayload + 12, 1};
inline constexpr Field kReserved{kPayload + 13, 1};
inline constexpr Field kFunctionNumbers{kPayload + 14, 2};
inline constexpr std::size_t kHeaderBytes = 16;
static_assert(kOpcode.offset == kPayload &&
              Adjoining({kOpcode, kSubsystem, kPortNumber, kDomain, kTimeout, kRequestLength, kVersion, kReserved,
                         kFunctionNumbers}) &&
              kFunctionNumbers.End() == kPayload + kHeaderBytes);

/* Response header, written over the request header. */
inline constexpr Field kResponseStatus{kPayload + 4, 1};
inline constexpr Field kAdditionalStatus{kPayload + 5, 1};
inline constexpr Field kResponseLength{kPayload + 8, 4};
inline constexpr Field kActualResponseLength{kPayload + 12, 4};
static_assert(kActualResponseLength.End() == kPayload + kHeaderBytes);

/* The field of `bytes` bytes at data offset n. */
constexpr Field Data(std::size_t n, std::size_t bytes) { return Field{kPayload + kHeaderBytes + n, bytes}; }

inline constexpr uint8_t kCommonSubsystem = 1;

/* Firmware configuration (opcode 0x3A): 16 zero parameter bytes; the
 * physical port number is the u32 at data offset 8. */
namespace firmware_config {
inline constexpr uint8_t kOpcode = 0x3A;
inline constexpr uint32_t kRequestBytes = 16;
inline constexpr Field kPhysicalPort = Data(8, 4);
static_assert(kPhysicalPort.End() <= Data(0, 0).offset + kRequestBytes);
}  // namespace firmware_config

/* Port names (opcode 0x4D, version 1): parameter word bits 0-1 the link
 * type (1); the reply's data bytes 0-3 name physical ports 0 to 3. */
namespace port_name {
inline constexpr uint8_t kOpcode = 0x4D;
inline constexpr uint8_t kVersion = 1;
inline constexpr uint32_t kRequestBytes = 4;
inline constexpr Field kLinkType = Data(0, 4);
inline constexpr uint32_t kLinkTypeFibreChannel = 1;
inline constexpr Field kNames = Data(0, 4);
inline constexpr std::size_t kNameCount = kNames.bytes;
static_assert(kNames.End() == Data(0, 0).offset + kRequestBytes);
}  // namespace port_name

/* Feature query (opcode 0xBF): u32 feature, u32 parameter length (0); the
 * reply's first parameter byte (data byte 8) bit 0 for feature 20, the OEM
 * indicator. */
namespace feature {
inline constexpr uint8_t kOpcode = 0xBF;
inline constexpr uint32_t kRequestBytes = 8;
inline constexpr Field kFeatureId = Data(0, 4);
inline constexpr Field kParamsLength = Data(4, 4);
inline constexpr Field kAnswer = Data(8, 1);
inline constexpr uint32_t kOemIndicator = 20;
inline constexpr uint8_t kOemIndicatorBit = 0x01;
static_assert(Adjoining({kFeatureId, kParamsLength}) && kParamsLength.End() == Data(0, 0).offset + kRequestBytes);
static_assert(kAnswer.End() <= kMailboxBytes);
}  // namespace feature

/* Firmware version (opcode 0x23): 64 zero parameter bytes; the reply's
 * data holds the running firmware version at 0 and the version in flash
 * at 32, 32 bytes each. */
namespace firmware_version {
inline constexpr uint8_t kOpcode = 0x23;
inline constexpr uint32_t kRequestBytes = 64;
inline constexpr Field kRunning = Data(0, 32);
inline constexpr Field kFlash = Data(32, 32);
static_assert(Adjoining({kRunning, kFlash}) && kFlash.End() == Data(0, 0).offset + kRequestBytes);
}  // namespace firmware_version

/* Boot configuration read (opcode 0x42, no parameters): data byte 0 the
 * boot BIOS state; write (opcode 0x43): parameter byte 0 the state, byte 1
 * set. */
namespace boot_config {
inline constexpr uint8_t kGetOpcode = 0x42;
inline constexpr uint8_t kSetOpcode = 0x43;
inline constexpr uint32_t kGetRequestBytes = 0;
inline constexpr uint32_t kSetRequestBytes = 4;
inline constexpr Field kState = Data(0, 1);
inline constexpr Field kSetFlag = Data(1, 1);
inline constexpr uint8_t kSetFlagValue = 1;
static_assert(kSetFlag.End() <= Data(0, 0).offset + kSetRequestBytes);
}  // namespace boot_config

/* Profile resource descriptors: 72 bytes each, of which the expansion-ROM
 * presentation descriptor (type 0x40) is read and written here. */
namespace profile {
inline constexpr std::size_t kDescriptorBytes = 72;
inline constexpr uint8_t kTypeXrom = 0x40;
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kFlags = 3;  // bit 6 immediate, bit 7 no_save
inline constexpr uint8_t kImmediateNoSave = 0xC0;
inline constexpr std::size_t kSriovState = 12, kPfState = 13, kPfType = 14;
inline constexpr std::size_t kNumberVfs = 16;  // u16
inline constexpr std::size_t kChangeFlags = 23;
inline constexpr uint8_t kPresentationChg = 0x08, kSriovStateChg = 0x10, kXromChg = 0x20;
inline constexpr unsigned kXromShift = 6;
inline constexpr uint8_t kXromNotPresented = 1, kXromPresented = 2;
static_assert(kChangeFlags < kDescriptorBytes && kNumberVfs + 2 <= kDescriptorBytes);

/* Read (opcode 0xA4), non-embedded: u32 profile id 0; header bytes 15 and
 * 14 and the domain carry the caller's selectors; the reply's data word 0
 * counts the descriptors, which follow from data offset 4. */
inline constexpr uint8_t kGetOpcode = 0xA4;
inline constexpr uint32_t kGetRequestBytes = 4;
inline constexpr std::size_t kSelectorA = 15, kSelectorB = 14;  // header bytes
inline constexpr std::size_t kReplyCount = 0, kReplyDescriptors = 4;  // data offsets
inline constexpr uint32_t kPayloadOverhead = 20;  // header and count word
inline constexpr uint32_t kMaxPayloadBytes = 3000;

/* Write (opcode 0xA5), embedded: u32 profile id 0, u32 count, the
 * descriptors; two fit the embedded payload whole. */
inline constexpr uint8_t kSetOpcode = 0xA5;
inline constexpr Field kProfileId = Data(0, 4);
inline constexpr Field kCount = Data(4, 4);
inline constexpr std::size_t kSetDescriptors = 8;  // data offset
inline constexpr uint32_t kMaxSetDescriptors = 2;
static_assert(Data(kSetDescriptors, 0).offset + kMaxSetDescriptors * kDescriptorBytes <= kMailboxBytes &&
              Data(kSetDescriptors, 0).offset + (kMaxSetDescriptors + 1) * kDescriptorBytes > kMailboxBytes);
}  // namespace profile

/* The non-embedded form: byte 4 bits 3-7 the scatter-gather entry count (1),
 * the entry at byte 24 (address words left 0, bits 0-23 of its third word
 * the payload length), the payload after the 256-byte image. */
namespace non_embedded {
inline constexpr uint8_t kOneEntry = 1u << 3;
inline constexpr Field kEntryLength{32, 4};
inline constexpr uint32_t kEntryLengthMask = 0x00FFFFFF;
/* A field of the embedded payload where it lies after the image. */
constexpr Field AfterImage(Field embedded) { return Field{embedded.offset - kPayload + kMailboxBytes, embedded.bytes}; }
inline constexpr Field kOpcode = AfterImage(sli_config_layout::kOpcode);
inline constexpr Field kSubsystem = AfterImage(sli_config_layout::kSubsystem);
inline constexpr Field kDomain = AfterImage(sli_config_layout::kDomain);
inline constexpr Field kRequestLength = AfterImage(sli_config_layout::kRequestLength);
inline constexpr Field kResponseStatus = AfterImage(sli_config_layout::kResponseStatus);
inline constexpr Field kAdditionalStatus = AfterImage(sli_config_layout::kAdditionalStatus);
inline constexpr Field kResponseLength = AfterImage(sli_config_layout::kResponseLength);
inline constexpr Field kActualResponseLength = AfterImage(sli_config_layout::kActualResponseLength);
inline constexpr Field kSelectorA{kMailboxBytes + profile::kSelectorA, 1};
inline constexpr Field kSelectorB{kMailboxBytes + profile::kSelectorB, 1};
inline constexpr std::size_t kData = kMailboxBytes + kHeaderBytes;
inline constexpr Field kDescriptorCount{kData + profile::kReplyCount, 4};
static_assert(kOpcode.offset == kMailboxBytes && kActualResponseLength.End() == kData);
}  // namespace non_embedded

/* Controller additional attributes (opcode 0x79), not embedded, no
 * parameters, a 620-byte payload: the reply's data holds the boot code
 * versions at data offsets 388, 420, 452 and 484 (32 bytes each) and the
 * IPL file name at 524 (16 bytes). */
namespace controller_attributes {
inline constexpr uint8_t kOpcode = 0x79;
inline constexpr uint32_t kPayloadBytes = 620;
inline constexpr std::size_t kUniversalBios = 388, kX86Bios = 420, kEfiBios = 452, kFcode = 484;
inline constexpr std::size_t kVersionBytes = 32;
inline constexpr std::size_t kIplFileName = 524, kIplFileNameBytes = 16;
static_assert(kFcode + kVersionBytes <= kIplFileName && kHeaderBytes + kIplFileName + kIplFileNameBytes <= kPayloadBytes);
static_assert((kMailboxBytes + kPayloadBytes) % 4 == 0);
}  // namespace controller_attributes

}  // namespace fc::sli_config_layout

#endif
