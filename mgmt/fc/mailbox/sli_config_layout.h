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
/* A setting's parameter bytes follow the length, as many as the embedded
 * payload holds. */
inline constexpr std::size_t kParams = 8;  // data offset
inline constexpr uint32_t kMaxParamsBytes = 208;
static_assert(Data(kParams, kMaxParamsBytes).End() == kMailboxBytes);
}  // namespace feature

/* PHY details (opcode 0x66, no parameters): u16 PHY type at data 0, u16
 * interface type at 2, u32 miscellaneous parameters at 4, u16 extended
 * details at 8, u16 future details at 10, u16 auto-negotiated speeds at
 * 12, u16 fixed speeds at 14. */
namespace phy {
inline constexpr uint8_t kOpcode = 0x66;
inline constexpr Field kPhyType = Data(0, 2), kInterfaceType = Data(2, 2), kMiscParams = Data(4, 4),
                       kExtendedDetails = Data(8, 2), kFutureDetails = Data(10, 2), kAutoSpeeds = Data(12, 2),
                       kFixedSpeeds = Data(14, 2);
inline constexpr std::size_t kOutWords = 7;
static_assert(Adjoining({kPhyType, kInterfaceType, kMiscParams, kExtendedDetails, kFutureDetails, kAutoSpeeds,
                         kFixedSpeeds}) &&
              kFixedSpeeds.End() <= kMailboxBytes);
}  // namespace phy

/* FRU EEPROM read (vendor subsystem 19, opcode 3): u32 transfer size (128)
 * and u32 EEPROM offset; the reply's data from data offset 0, its response
 * length the bytes delivered. The EEPROM holds 1,536 bytes. */
namespace fru {
inline constexpr uint8_t kSubsystem = 19;
inline constexpr uint8_t kOpcode = 3;
inline constexpr uint32_t kRequestBytes = 8;
inline constexpr Field kTransferSize = Data(0, 4), kEepromOffset = Data(4, 4);
inline constexpr uint32_t kTransferBytes = 128;
inline constexpr uint32_t kEepromBytes = 1536;
inline constexpr std::size_t kEepromData = 0;  // data offset
static_assert(Adjoining({kTransferSize, kEepromOffset}) && kEepromOffset.End() == Data(0, 0).offset + kRequestBytes);
static_assert(Data(kEepromData, kTransferBytes).End() <= kMailboxBytes && kEepromBytes % kTransferBytes == 0);
}  // namespace fru

/* FCoE diagnostic commands (subsystem 12). Each names the port by a link
 * byte: bits 0-5 the physical port number, bits 6-7 the link type (1). */
namespace fcoe {
inline constexpr uint8_t kSubsystem = 12;
inline constexpr uint8_t kLinkNumberMask = 0x3F;
inline constexpr unsigned kLinkTypeShift = 6;
inline constexpr uint8_t kLinkTypeFibreChannel = 1;

/* Link-diagnostic state (0x22): parameter byte 0 the state bits, byte 2
 * the link; the mailbox declares a 20-byte payload. */
namespace link_diag {
inline constexpr uint8_t kOpcode = 0x22;
inline constexpr uint32_t kRequestBytes = 4;
inline constexpr uint32_t kPayloadBytes = kHeaderBytes + kRequestBytes;
inline constexpr Field kState = Data(0, 1), kLink = Data(2, 1);
static_assert(kLink.End() <= Data(0, 0).offset + kRequestBytes);
}  // namespace link_diag

/* D_Port mode (0x27): parameter byte 0 bit 0 stop, bits 1-3 the mode
 * code (2); byte 4 the link; a 36-byte payload. */
namespace dport_mode {
inline constexpr uint8_t kOpcode = 0x27;
inline constexpr uint32_t kRequestBytes = 20;
inline constexpr uint32_t kPayloadBytes = kHeaderBytes + kRequestBytes;
inline constexpr Field kControl = Data(0, 1), kLink = Data(4, 1);
inline constexpr uint8_t kStop = 0x01;
inline constexpr unsigned kCodeShift = 1;
inline constexpr uint8_t kCode = 2;
static_assert(kLink.End() <= Data(0, 0).offset + kRequestBytes);
}  // namespace dport_mode

/* D_Port results (0x28): parameter byte 0 the link; the reply's u8
 * overall result at data 0, u8 phase count at 1, u32 round-trip latency
 * at 4, u32 link distance at 8, u16 frame size at 12, u16 buffers required
 * at 14, then 12-byte phase records from 16, as many as the mailbox holds
 * (16). */
namespace dport_results {
inline constexpr uint8_t kOpcode = 0x28;
inline constexpr uint32_t kRequestBytes = 4;
inline constexpr Field kLink = Data(0, 1);
inline constexpr Field kOverallTestResult = Data(0, 1), kNumPhases = Data(1, 1), kRoundTripLatency = Data(4, 4),
                       kLinkDistance = Data(8, 4), kFrameSize = Data(12, 2), kBuffersRequired = Data(14, 2);
inline constexpr std::size_t kPhases = 16;  // data offset
inline constexpr std::size_t kPhaseBytes = 12;
inline constexpr std::size_t kMaxPhases = (kMailboxBytes - Data(kPhases, 0).offset) / kPhaseBytes;
static_assert(kMaxPhases == 16 && kBuffersRequired.End() == Data(kPhases, 0).offset);
}  // namespace dport_results
}  // namespace fcoe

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
inline constexpr Field kVersion = AfterImage(sli_config_layout::kVersion);
inline constexpr Field kFunctionNumbers = AfterImage(sli_config_layout::kFunctionNumbers);
static_assert(kOpcode.offset == kMailboxBytes && kActualResponseLength.End() == kData);
}  // namespace non_embedded

/* VPD (opcode 0x5B, version 0 or 1), not embedded, a 1,040-byte payload:
 * request length 0, yet parameter bytes u16 function number (0), u8
 * function type (2), u8 VF (0); the reply's 1,024 bytes of VPD from data
 * offset 0. Version 1 carries the caller's domain in the header. */
namespace vpd {
inline constexpr uint8_t kOpcode = 0x5B;
inline constexpr uint32_t kPayloadBytes = 1040;
inline constexpr uint32_t kVpdBytes = 1024;
inline constexpr Field kFunctionNumber{non_embedded::kData + 0, 2};
inline constexpr Field kFunctionType{non_embedded::kData + 2, 1};
inline constexpr Field kVf{non_embedded::kData + 3, 1};
inline constexpr uint8_t kFunctionTypeValue = 2;
inline constexpr std::size_t kVpdData = 0;  // data offset
static_assert(kHeaderBytes + kVpdBytes == kPayloadBytes && (kMailboxBytes + kPayloadBytes) % 4 == 0);
static_assert(Adjoining({kFunctionNumber, kFunctionType, kVf}));
}  // namespace vpd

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
