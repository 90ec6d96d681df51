/*
 * Wire layouts of the mailbox commands: the fields of the command image the
 * library reads or writes, the extension block, the SLI_CONFIG fields that
 * choose the road, and the dump-memory and update-configuration commands of
 * the region reader and writers.
 * The image is VRK_MAILBOX (vrk/mailbox.h); its words are counted from the
 * start of the image, word n at byte 4 * n.
 */
#ifndef VRK_MAILBOX_LAYOUT_H
#define VRK_MAILBOX_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "vrk/mailbox.h"
#include "wire_bytes.h"

namespace vrk {

namespace mailbox_image {
inline constexpr LeField<std::uint8_t> kOwner{0};
inline constexpr LeField<std::uint8_t> kCommand{1};
inline constexpr LeField<std::uint16_t> kStatus{2};
constexpr LeField<std::uint32_t> Word(unsigned n) { return {4 * std::size_t{n}}; }
inline constexpr std::size_t kBytes = sizeof(VRK_MAILBOX);
static_assert(Word(VRK_MBOX_WORDS_SLI4 - 1).end() == kBytes);

/* Buffer descriptors: a length in the low 24 bits of one word and a 32-bit
 * host address in the next. Commands 0x38, 0x8D and 0x8F return data
 * (length word 3, address word 4); command 0x84 sends data (words 2 and 3)
 * and returns data (words 5 and 6). */
inline constexpr std::uint32_t kLengthMask = 0xFFFFFF;
inline constexpr std::uint8_t kReturningCommands[] = {0x38, 0x8D, 0x8F};
inline constexpr LeField<std::uint32_t> kReturnedLength = Word(3);
inline constexpr LeField<std::uint32_t> kReturnedAddress = Word(4);
inline constexpr std::uint8_t kExchangingCommand = 0x84;
inline constexpr LeField<std::uint32_t> kExchangeSentLength = Word(2);
inline constexpr LeField<std::uint32_t> kExchangeSentAddress = Word(3);
inline constexpr LeField<std::uint32_t> kExchangeReturnedLength = Word(5);
inline constexpr LeField<std::uint32_t> kExchangeReturnedAddress = Word(6);
}  // namespace mailbox_image

/* The plain road's buffers and limits (BRFC_MGMT_MBOX: work buffer, image,
 * extension block). */
namespace plain_mailbox {
inline constexpr std::uint32_t kWorkBytes = 4096;
inline constexpr std::uint32_t kMaxLengthSli4 = 2048;
inline constexpr std::uint32_t kMaxLengthSli3 = 128;
}  // namespace plain_mailbox

/* Extension block (2057 bytes, the fourth parameter of BRFC_MGMT_MBOX):
 *   0 u32 bytes sent  4 u32 bytes wanted back  8 u8 flag  9 data[2048] */
namespace extension_block {
inline constexpr LeField<std::uint32_t> kBytesSent{0};
inline constexpr LeField<std::uint32_t> kBytesWanted{4};
inline constexpr LeField<std::uint8_t> kFlag{8};
inline constexpr ByteField<2048> kData{9};
inline constexpr std::size_t kBytes = 2057;
static_assert(kData.end() == kBytes);
inline constexpr std::uint32_t kMaxWords = 512;
}  // namespace extension_block

/* SLI_CONFIG (0x9B). Word 1 bit 0: the request is embedded in the image,
 * its request header at byte 24 (24 opcode, 25 subsystem); an embedded
 * subsystem-1 request with a nonzero u32 at 152 has the two u32 at 160 and
 * 164 cleared. A non-embedded request follows the 256-byte image (its
 * subsystem at byte 257) and has words 6 and 7 cleared. Over
 * BRFC_MGMT_MBOX_SLI_CFG_EXT the image and payload travel in one 4096-byte
 * buffer; header word 6 the transfer code. */
namespace sli_config {
inline constexpr LeField<std::uint32_t> kFlags = mailbox_image::Word(1);
inline constexpr std::uint32_t kEmbedded = 1;
inline constexpr LeField<std::uint8_t> kEmbeddedOpcode{24};
inline constexpr LeField<std::uint8_t> kEmbeddedSubsystem{25};
inline constexpr LeField<std::uint32_t> kEmbeddedExtendedWord{152};
inline constexpr ByteField<8> kEmbeddedCleared{160};
inline constexpr LeField<std::uint8_t> kPayloadSubsystem{mailbox_image::kBytes + 1};
inline constexpr ByteField<8> kPayloadCleared{24};
inline constexpr std::uint8_t kCommonSubsystem = 1;
inline constexpr std::uint8_t kPayloadSubsystemCode1 = 9;
inline constexpr std::uint8_t kOpcodeCode1 = 0xAC;
inline constexpr std::uint32_t kBufferBytes = 4096;
inline constexpr unsigned kWordTransferCode = 6;
}  // namespace sli_config

/* DUMP_MEMORY (0x17) as the region reader builds it (all else 0):
 *   4 u8 0x32  8 u16 region  10 u16 offset reached
 *   16 u32 words asked on the way in, bytes returned on the way back */
namespace dump_memory {
inline constexpr std::uint8_t kCommand = 0x17;
inline constexpr LeField<std::uint8_t> kType{4};
inline constexpr std::uint8_t kRegionType = 0x32;
inline constexpr LeField<std::uint16_t> kRegion{8};
inline constexpr LeField<std::uint16_t> kOffset{10};
inline constexpr LeField<std::uint32_t> kCount{16};
/* Flag byte of its extension block. */
inline constexpr std::uint8_t kExtensionFlag = 5;
}  // namespace dump_memory

/* UPDATE_CFG (0x1B) as the region writers of the older SLI modes build it
 * (all else 0), the data in the extension block:
 *   4 u8 0x32  8 u16 region  10 u16 data length  16 u32 data length */
namespace update_config {
inline constexpr std::uint8_t kCommand = 0x1B;
inline constexpr LeField<std::uint8_t> kType{4};
inline constexpr std::uint8_t kRegionType = 0x32;
inline constexpr LeField<std::uint16_t> kRegion{8};
inline constexpr LeField<std::uint16_t> kShortLength{10};
inline constexpr LeField<std::uint32_t> kLength{16};
inline constexpr std::uint8_t kExtensionFlag = 5;
}  // namespace update_config

}  // namespace vrk

#endif
