/*
 * Byte offsets of the simulated adapter mailbox: the image's command and
 * status, the extension block, the SLI_CONFIG request header and the
 * commands the firmware answers with more than a pattern. Image word n is
 * at byte 4 * n (MailboxCall::Word). The simulator's own transcription of
 * the layouts.
 */
#ifndef SIM_FC_MAILBOX_WIRE_H
#define SIM_FC_MAILBOX_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

namespace mailbox_image {
inline constexpr std::size_t kCommand = 1, kStatus = 2; /* u8, u16 */
/* BRFC_MGMT_MBOX header words: 2 the image bytes sent, 3 the reply length
 * asked. */
inline constexpr unsigned kWordBytesSent = 2, kWordReplyLength = 3;
}  // namespace mailbox_image

/* The 2057-byte extension block: u32 bytes in, u32 bytes out, u8 flag, then
 * 2048 bytes of data. */
namespace extension_block {
inline constexpr std::size_t kBytesIn = 0, kBytesOut = 4, kFlag = 8, kData = 9;
inline constexpr std::size_t kHeaderBytes = kData;
inline constexpr std::size_t kDataBytes = 2048;
inline constexpr std::size_t kBytes = 2057;
static_assert(kData + kDataBytes == kBytes);
}  // namespace extension_block

/* SLI_CONFIG: word 1 bit 0 the embedded flag; the request header (opcode,
 * subsystem) at byte 24 of the image when embedded, else at the start of
 * the payload after the image. BRFC_MGMT_MBOX_SLI_CFG_EXT header words: 2
 * the bytes sent, 3 the bytes written back, 6 the transfer code (1 or 2). */
namespace sli_config {
inline constexpr unsigned kFlagsWord = 1;
inline constexpr std::uint32_t kEmbedded = 1;
inline constexpr std::size_t kEmbeddedRequest = 24;
inline constexpr std::size_t kOpcode = 0, kSubsystem = 1;
inline constexpr unsigned kWordBytesSent = 2, kWordBytesBack = 3, kWordTransferCode = 6;
}  // namespace sli_config

/* DUMP_MEMORY (0x17): byte 4 the type in its low nibble (1 memory, 2 config
 * region, 3 a transceiver page (region 0xA0 or 0xA2, extension road only),
 * 4 the temperature block); word 3 the memory address; word 4 the
 * words asked and, for a region, the bytes delivered; u16 at 8 the region
 * (0x1040 for the temperature block), u16 at 10 the offset; the plain
 * road's reply from byte 20. */
namespace dump_memory {
inline constexpr std::size_t kType = 4;
inline constexpr unsigned kAddressWord = 3, kCountWord = 4;
inline constexpr std::size_t kRegion = 8, kOffset = 10, kReply = 20;
inline constexpr std::uint8_t kTypeMask = 0x0F, kTypeMemory = 1, kTypeRegion = 2, kTypeTransceiverPage = 3,
                               kTypeTemperature = 4;
inline constexpr std::uint16_t kPageA0 = 0xA0, kPageA2 = 0xA2;
/* Type 4: the region field selects the temperature block. */
inline constexpr std::uint16_t kTemperatureSelector = 0x1040;
/* The region the adapter answers in pieces of at most this many bytes. */
inline constexpr std::uint16_t kPiecedRegion = 21;
inline constexpr std::size_t kPiecedRegionBytes = 27;
}  // namespace dump_memory

/* UPDATE_CFG (0x1B): type in byte 4 (2 a config region), u16 at 8 the
 * region, u16 at 10 the length, the data from byte 20 (or in the extension
 * block, whose command also carries the length as a u32 in word 4); word 3
 * of the reply says why a write failed. */
namespace update_config {
inline constexpr std::size_t kType = 4, kRegion = 8, kLength = 10, kData = 20;
inline constexpr unsigned kReasonWord = 3;
/* Upkeep types: initialise a region, clean up the region configuration. */
inline constexpr std::uint8_t kTypeInitialiseRegion = 1, kTypeCleanup = 3;
}  // namespace update_config

/* READ_REV (0x11): words 2 and 3. SLI-4 READ_CONFIG (0x0B): u16 at 26 the
 * forced link speeds. READ_STATUS (0x0E): byte 4 bit 0 clears. READ_LNK_STAT
 * (0x12): word 1 top bits clear. ULA (0x98): word 1 the access word, words 2
 * and 3 the values. */
namespace read_rev {
inline constexpr unsigned kWord2 = 2, kWord3 = 3, kFirstPatternWord = 4;
}  // namespace read_rev
namespace read_config {
inline constexpr std::size_t kForcedLinkSpeeds = 26;
inline constexpr std::size_t kLinkSpeedCapability = 36;
}  // namespace read_config
/* READ_STATUS: the counter record from byte 4; its image words: word 2
 * the active XRIs (low half) and RPIs (high half), words 7-12 sequences
 * transmitted and received, exchanges originated and responded, P_BSY and
 * F_BSY frames received. */
namespace read_status {
inline constexpr std::size_t kClear = 4;
inline constexpr unsigned kLastWord = 12;
inline constexpr unsigned kActiveWord = 2, kTxSequencesWord = 7, kRxSequencesWord = 8, kOriginatedWord = 9,
                          kRespondedWord = 10, kPBusyWord = 11, kFBusyWord = 12;
static_assert(kFBusyWord == kLastWord);
}  // namespace read_status
/* READ_LNK_STAT: words 8-10 primitive sequence time-outs, elastic buffer
 * overruns and arbitration time-outs. */
namespace read_link_status {
inline constexpr unsigned kClearWord = 1, kLastWord = 10;
inline constexpr std::uint32_t kClear = 0xC0000000u;
inline constexpr unsigned kPrimitiveSeqTimeoutsWord = 8, kElasticOverrunsWord = 9, kArbitrationTimeoutsWord = 10;
static_assert(kArbitrationTimeoutsWord == kLastWord);
}  // namespace read_link_status
namespace ula {
inline constexpr unsigned kAccessWord = 1, kValueWord1 = 2, kValueWord2 = 3;
}  // namespace ula

/* SLI-4 READ_TOPOLOGY (0x95): the 24-byte topology block from byte 4. */
namespace read_topology {
inline constexpr std::size_t kBlock = 4;
}  // namespace read_topology

/* READ_FRU_VPD (0x35): word 1 the bytes wanted (replaced by the bytes
 * given), word 2 the offset, the data from byte 12; at most 116 bytes a
 * command, which end the 32-word image. */
namespace read_fru_vpd {
inline constexpr unsigned kCountWord = 1, kOffsetWord = 2;
inline constexpr std::size_t kData = 12;
inline constexpr std::size_t kPieceMax = 116;
static_assert(kData + kPieceMax == 32 * 4);
}  // namespace read_fru_vpd

/* Embedded SLI_CONFIG commands of the common subsystem (1): the 16-byte
 * request header at the embedded request, then the parameters; the
 * firmware writes a 16-byte response header over it (status byte 4,
 * additional status byte 5, u32 response length at 8, u32 actual length at
 * 12), then the response data. Firmware configuration (0x3A): phys_port at
 * data byte 8 of 16. Port names (0x4D): one character per physical port at
 * data bytes 0-3. Feature query (0xBF): the feature id at data byte 0; the
 * reply's data byte 8 carries the answer in bit 0. */
namespace sli_config_common {
inline constexpr std::size_t kPayload = sli_config::kEmbeddedRequest;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kStatus = 4, kAdditionalStatus = 5, kResponseLength = 8, kActualResponseLength = 12;
inline constexpr std::size_t kData = kPayload + kHeaderBytes;
inline constexpr std::uint8_t kCommonSubsystem = 1;
inline constexpr std::uint8_t kGetFirmwareConfig = 0x3A, kGetPortName = 0x4D, kGetFeature = 0xBF;
inline constexpr std::size_t kPhysicalPort = kData + 8;
inline constexpr std::uint32_t kFirmwareConfigBytes = 16;
inline constexpr std::size_t kPortNames = kData;
inline constexpr std::uint32_t kPortNameBytes = 4;
inline constexpr std::size_t kFeatureId = kData, kFeatureAnswer = kData + 8;
inline constexpr std::uint32_t kFeatureReplyBytes = 12;
inline constexpr std::uint32_t kOemIndicatorFeature = 20;
}  // namespace sli_config_common

}  // namespace sim::fc

#endif
