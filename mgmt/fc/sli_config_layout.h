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

#include "fc/mailbox_image.h"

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

/* Controller additional attributes (opcode 0x79), not embedded: the
 * 620-byte payload follows the 256-byte image, its request header first
 * and no parameters; the reply's data holds the boot code versions at data
 * offsets 388, 420, 452 and 484 (32 bytes each) and the IPL file name at
 * 524 (16 bytes). Offsets here count from the payload's start. */
namespace controller_attributes {
inline constexpr uint8_t kOpcode = 0x79;
inline constexpr uint32_t kPayloadBytes = 620;
inline constexpr std::size_t kBufferBytes = kMailboxBytes + kPayloadBytes;
inline constexpr uint32_t kBufferWords = kBufferBytes / 4;
inline constexpr Field kOpcodeField{0, 1};
inline constexpr Field kSubsystemField{1, 1};
inline constexpr Field kRequestLengthField{8, 4};
inline constexpr Field kResponseStatusField{4, 1};
inline constexpr Field kAdditionalStatusField{5, 1};
inline constexpr Field kUniversalBios{kHeaderBytes + 388, 32};
inline constexpr Field kX86Bios{kHeaderBytes + 420, 32};
inline constexpr Field kEfiBios{kHeaderBytes + 452, 32};
inline constexpr Field kFcode{kHeaderBytes + 484, 32};
inline constexpr Field kIplFileName{kHeaderBytes + 524, 16};
static_assert(kBufferWords == 219 && kBufferBytes % 4 == 0);
static_assert(Adjoining({kUniversalBios, kX86Bios, kEfiBios, kFcode}) && kIplFileName.End() <= kPayloadBytes);
}  // namespace controller_attributes

}  // namespace fc::sli_config_layout

#endif
