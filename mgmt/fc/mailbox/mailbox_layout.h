/*
 * Layouts of the adapter mailbox commands the library builds for itself.
 *
 * Every image starts with the same word 0, and command word n lies at bytes
 * 4n to 4n+3 in host order:
 *
 *   byte 0      flag bits
 *   byte 1      command code
 *   bytes 2-3   completion status (u16)
 *
 * Each command has a record below: a named field (byte offset and length)
 * for every part of the image the library writes or reads, bit fields as
 * _SHIFT/_MASK pairs within their byte or word, the request's size and the
 * reply length the builder asks for. Request and reply share the image, so
 * their fields overlap where the firmware writes over the request. Static
 * checks tie the last field of each side to its size, so that a field moved
 * or resized shows at compile time. Parameter blocks the callers pass (the
 * link, ring and program-id blocks) have their layouts here as well.
 *
 * Fields the firmware reads that no builder sets stay zero: every builder
 * clears the whole image first.
 */
#ifndef MGMT_FC_MAILBOX_LAYOUT_H
#define MGMT_FC_MAILBOX_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/record_field.h"
#include "vrk/mailbox.h"

namespace fc::mailbox {

/* Word 0 of every image. */
inline constexpr Field kFlags{0, 1};
inline constexpr Field kCommand{1, 1};
inline constexpr Field kStatus{2, 2};
inline constexpr std::size_t kHeaderBytes = 4;
static_assert(kStatus.End() == kHeaderBytes);

/* The images sent: 32 words on SLI-2/3 boards, 64 on SLI-4 boards. */
inline constexpr std::size_t kSli3ImageBytes = VRK_MBOX_WORDS_SLI3 * 4;
inline constexpr std::size_t kSli4ImageBytes = VRK_MBOX_WORDS_SLI4 * 4;

/* A request that carries nothing but word 0. */
inline constexpr std::size_t kBareRequestBytes = kHeaderBytes;

/* READ_NV: the first NV parameter word. */
namespace read_nv {
inline constexpr std::uint8_t kCode = 0x02;
inline constexpr Field kRequestWords{4, 12};  // words 1-3, all ones
inline constexpr std::size_t kRequestBytes = 16;
inline constexpr Field kReplyFirstWord{4, 4};
inline constexpr Field kReplyRest{8, 36};      // not read
inline constexpr std::size_t kReplyBytes = 44;
static_assert(kRequestWords.offset == kHeaderBytes && kRequestWords.End() == kRequestBytes);
static_assert(Adjoining({kReplyFirstWord, kReplyRest}) && kReplyRest.End() == kReplyBytes);
}  // namespace read_nv

/* INIT_LINK: one byte of the caller's link block in word 2. */
namespace init_link {
inline constexpr std::uint8_t kCode = 0x05;
inline constexpr Field kWord1{4, 4};     // zero
inline constexpr Field kLinkByte{8, 1};
inline constexpr Field kWord2Rest{9, 3};  // zero
inline constexpr std::size_t kRequestBytes = 12;
inline constexpr std::size_t kReplyBytes = 12;
static_assert(Adjoining({kWord1, kLinkByte, kWord2Rest}) && kWord2Rest.End() == kRequestBytes);
/* The caller's link block: the byte copied. */
inline constexpr Field kParamLinkByte{4, 1};
}  // namespace init_link

/* DOWN_LINK: no request words. */
namespace down_link {
inline constexpr std::uint8_t kCode = 0x06;
inline constexpr std::size_t kRequestBytes = kBareRequestBytes;
inline constexpr std::size_t kReplyBytes = 8;
}  // namespace down_link

/* CONFIG_LINK: words 2 and 4-8 from the caller's link block. */
namespace config_link {
inline constexpr std::uint8_t kCode = 0x07;
inline constexpr Field kWord1{4, 4};      // zero
inline constexpr Field kWord2{8, 4};
inline constexpr Field kWord3{12, 4};     // zero
inline constexpr Field kWords4To8{16, 20};
inline constexpr std::size_t kRequestBytes = 36;
inline constexpr std::size_t kReplyBytes = 44;
static_assert(Adjoining({kWord1, kWord2, kWord3, kWords4To8}) && kWords4To8.End() == kRequestBytes);
/* The caller's link block: word 1 and words 3-7. */
inline constexpr Field kParamWord1{4, 4};
inline constexpr Field kParamWords3To7{12, 20};
static_assert(kParamWord1.bytes == kWord2.bytes && kParamWords3To7.bytes == kWords4To8.bytes);
}  // namespace config_link

/* CONFIG_RING: bytes 4-11 from the caller's ring block. */
namespace config_ring {
inline constexpr std::uint8_t kCode = 0x09;
inline constexpr Field kRingByte0{4, 1};
inline constexpr std::uint8_t kRingByte0Mask = 0x0F;  // low nibble
inline constexpr Field kRingByte1{5, 1};
inline constexpr Field kRingByte2{6, 1};
inline constexpr Field kRingByte3{7, 1};
inline constexpr std::uint8_t kRingByte3Mask = 0x03;  // bits 0 and 1
inline constexpr Field kRingU16At4{8, 2};
inline constexpr Field kRingU16At6{10, 2};
inline constexpr std::size_t kRequestBytes = 12;
inline constexpr std::size_t kReplyBytes = 36;
static_assert(Adjoining({kRingByte0, kRingByte1, kRingByte2, kRingByte3, kRingU16At4, kRingU16At6}) &&
              kRingU16At6.End() == kRequestBytes);
/* The caller's ring block: bytes 0-3 and the u16s at 4 and 6. */
inline constexpr Field kParamByte0{0, 1};
inline constexpr Field kParamByte1{1, 1};
inline constexpr Field kParamByte2{2, 1};
inline constexpr Field kParamByte3{3, 1};
inline constexpr Field kParamU16At4{4, 2};
inline constexpr Field kParamU16At6{6, 2};
}  // namespace config_ring

/* RESET_RING: no request words. */
namespace reset_ring {
inline constexpr std::uint8_t kCode = 0x0A;
inline constexpr std::size_t kRequestBytes = kBareRequestBytes;
inline constexpr std::size_t kReplyBytes = 8;
}  // namespace reset_ring

/* A command without request words whose reply after word 0 is copied out
 * whole: its code, the reply's data field and the reply length asked. */
struct WholeReply {
  std::uint8_t code;
  Field data;
  std::size_t replyBytes;
  constexpr bool DataEndsTheReply() const { return data.offset == kHeaderBytes && data.End() == replyBytes; }
};
inline constexpr WholeReply kPartSlim{0x08, {4, 40}, 44};
inline constexpr WholeReply kReadConfig{0x0B, {4, 44}, 48};
inline constexpr WholeReply kReadRconfig{0x0C, {4, 48}, 52};
inline constexpr WholeReply kReadXri{0x10, {4, 32}, 36};
inline constexpr WholeReply kReadLinkStatus{0x12, {4, 40}, 44};  // the link error counters
static_assert(kPartSlim.DataEndsTheReply() && kReadConfig.DataEndsTheReply() && kReadRconfig.DataEndsTheReply() &&
              kReadXri.DataEndsTheReply() && kReadLinkStatus.DataEndsTheReply());

/* READ_CONFIG on SLI-4 boards: the whole reply after word 0, the forced
 * link speeds (0: the port has none) within it. */
namespace read_config_sli4 {
inline constexpr std::uint8_t kCode = kReadConfig.code;
inline constexpr Field kReplyData{4, 252};
inline constexpr Field kForcedLinkSpeeds{26, 2};
inline constexpr std::size_t kReplyBytes = kSli4ImageBytes;
static_assert(kReplyData.offset == kHeaderBytes && kReplyData.End() == kReplyBytes);
static_assert(kForcedLinkSpeeds.offset >= kReplyData.offset && kForcedLinkSpeeds.End() <= kReplyData.End());
}  // namespace read_config_sli4

/* READ_STATUS: the port counters, cleared after the read when asked. */
namespace read_status {
inline constexpr std::uint8_t kCode = 0x0E;
inline constexpr Field kRequestFlags{4, 1};
inline constexpr unsigned kClearShift = 0;
inline constexpr std::uint8_t kClearMask = 0x1;
inline constexpr std::size_t kRequestBytes = 5;
inline constexpr Field kReplyCounters{4, 48};
inline constexpr std::size_t kReplyBytes = 52;  // SLI-2/3; SLI-4 answers the whole image
static_assert(kRequestFlags.End() == kRequestBytes);
static_assert(kReplyCounters.offset == kHeaderBytes && kReplyCounters.End() == kReplyBytes);
}  // namespace read_status

/* READ_REV: the revision words; words 2 and 3 carry the flash JEDEC id in
 * bits 12-27. */
namespace read_rev {
inline constexpr std::uint8_t kCode = 0x11;
inline constexpr Field kRequestFlags{7, 1};  // the top byte of word 1
inline constexpr unsigned kFlagShift = 3;      // set when the caller gives a flag
inline constexpr unsigned kRevisionShift = 7;  // always set
inline constexpr std::uint8_t kBitMask = 0x1;
inline constexpr std::size_t kRequestBytes = 8;
inline constexpr Field kReplyWord1{4, 4};
inline constexpr Field kReplyWord2{8, 4};
inline constexpr Field kReplyWord3{12, 4};
inline constexpr Field kReplyRest{16, 112};  // not read
inline constexpr std::size_t kReplyBytes = kSli3ImageBytes;
inline constexpr unsigned kJedecShift = 12;
inline constexpr std::uint32_t kJedecMask = 0xFFFF;
/* A word below this carries no JEDEC id. */
inline constexpr std::uint32_t kFirstJedecWord = 16;
static_assert(kRequestFlags.End() == kRequestBytes);
static_assert(Adjoining({kReplyWord1, kReplyWord2, kReplyWord3, kReplyRest}) && kReplyRest.End() == kReplyBytes);
}  // namespace read_rev

/* READ_LNK_STAT on SLI-4 boards with word 1 asking to clear the link
 * counters (kReadLinkStatus reads them). */
namespace clear_link_status {
inline constexpr std::uint8_t kCode = kReadLinkStatus.code;
inline constexpr Field kRequestWord1{4, 4};
inline constexpr unsigned kClearCountersShift = 30;
inline constexpr std::uint32_t kClearCountersMask = 0x3;  // both bits: clear
inline constexpr std::size_t kRequestBytes = 8;
static_assert(kRequestWord1.End() == kRequestBytes);
}  // namespace clear_link_status

/*
 * DUMP_MEMORY and UPDATE_CFG: a type in the low nibble of byte 4, the
 * config region and two u16s at 8 and 10, word 3 an adapter address, word 4
 * a count, and data from byte 20 to the end of the 32-word image.
 */
namespace region_command {
inline constexpr Field kType{4, 1};
inline constexpr std::uint8_t kTypeMask = 0x0F;
inline constexpr Field kWord1Rest{5, 3};  // zero
inline constexpr Field kRegion{8, 2};
inline constexpr Field kU16At10{10, 2};    // DUMP_MEMORY: region offset; UPDATE_CFG: data length
inline constexpr Field kAddress{12, 4};
inline constexpr Field kCount{16, 4};
inline constexpr Field kData{20, 108};
inline constexpr std::size_t kRequestBytes = kSli3ImageBytes;
static_assert(Adjoining({kType, kWord1Rest, kRegion, kU16At10, kAddress, kCount, kData}) &&
              kData.End() == kRequestBytes);
inline constexpr std::uint8_t kTypeAdapterMemory = 1;
inline constexpr std::uint8_t kTypeConfigRegion = 2;
}  // namespace region_command

namespace dump_memory {
inline constexpr std::uint8_t kCode = 0x17;
/* Bit 1 of the flag byte: set on an adapter-memory dump. */
inline constexpr unsigned kFlagShift = 1;
inline constexpr std::uint8_t kFlagMask = 0x1;
/* Word 3 names a word: its two low bits are cleared. */
inline constexpr std::uint32_t kAddressAlignMask = 3;
/* The reply asks for the count's words and six more. */
inline constexpr std::uint32_t kReplyExtraWords = 6;
/* The reply of a 32-word image holds at most this many data words. */
inline constexpr std::uint32_t kMaxWords = kSli3ImageBytes / 4 - kReplyExtraWords;
static_assert(kMaxWords * 4 <= region_command::kData.bytes);
/* Config-region form: reply word 4 holds the bytes delivered. */
inline constexpr Field kReplyDelivered = region_command::kCount;
}  // namespace dump_memory

namespace update_config {
inline constexpr std::uint8_t kCode = 0x1B;
inline constexpr std::size_t kReplyBytes = 120;
/* The most data the image carries: the data field whole. */
inline constexpr std::uint32_t kMaxData = region_command::kData.bytes;
/* Request types of the type byte's low nibble besides the region write. */
inline constexpr std::uint8_t kTypeInitialiseRegion = 1;
inline constexpr std::uint8_t kTypeCleanup = 3;
/* Sizes of the initialise and clean-up requests. */
inline constexpr std::uint32_t kUpkeepRequestBytes = 24, kUpkeepReplyBytes = 32;
}  // namespace update_config

/* DEL_LD_ENTRY: deletes a flash load entry named by its program id. */
namespace delete_load_entry {
inline constexpr std::uint8_t kCode = 0x1D;
inline constexpr Field kRequestFlags{4, 1};
inline constexpr unsigned kProgramIdShift = 0;  // set: the entry is named by program id
inline constexpr std::uint8_t kProgramIdMask = 0x1;
inline constexpr Field kWord1Rest{5, 3};  // zero
inline constexpr Field kProgramId{8, 8};   // words 2 and 3
inline constexpr std::size_t kRequestBytes = 16;
inline constexpr std::size_t kReplyBytes = 8;
static_assert(Adjoining({kRequestFlags, kWord1Rest, kProgramId}) && kProgramId.End() == kRequestBytes);
}  // namespace delete_load_entry

/* ULA: word 1 the access word, words 2 and 3 the two ULA words (written
 * when the request carries them, answered in the reply). */
namespace ula {
inline constexpr std::uint8_t kCode = 0x98;
inline constexpr Field kAccessWord{4, 4};
inline constexpr Field kWord2{8, 4};
inline constexpr Field kWord3{12, 4};
inline constexpr std::size_t kRequestBytes = 16;
inline constexpr Field kReplyRest{16, 16};  // not read
inline constexpr std::size_t kReplyBytes = 32;
static_assert(Adjoining({kAccessWord, kWord2, kWord3, kReplyRest}) && kReplyRest.End() == kReplyBytes);
static_assert(kWord3.End() == kRequestBytes);
/* The firmware accepts the command only with this in word 1. */
inline constexpr std::uint32_t kAccessWordValue = 0x5A5A0098;
}  // namespace ula

/* LOAD_EXP_ROM: copies the boot BIOS named by the program id into the
 * expansion ROM in steps; the adapter answers its progress in byte 5 and
 * the word the next step carries in bytes 8-11. */
namespace load_exp_rom {
inline constexpr std::uint8_t kCode = 0x9C;
inline constexpr Field kProgress{5, 1};
inline constexpr Field kStep{6, 1};
inline constexpr Field kReserved7{7, 1};
inline constexpr Field kContinuation{8, 4};
inline constexpr Field kReserved12{12, 4};
inline constexpr Field kProgramId{16, 8};
static_assert(Adjoining({kProgress, kStep, kReserved7, kContinuation, kReserved12, kProgramId}));
inline constexpr std::uint8_t kStepStartErase = 8;
inline constexpr std::uint8_t kStepContinueErase = 9;
inline constexpr std::uint8_t kStepCopy = 10;
inline constexpr std::uint8_t kEraseStarted = 8;
inline constexpr std::uint8_t kEraseComplete = 9;
inline constexpr std::uint8_t kCopyDone = 11;
inline constexpr std::size_t kEraseBytes = 24;  // the continue-erase step's request and reply
inline constexpr std::size_t kStepBytes = 32;   // the other steps'
static_assert(kProgramId.End() <= kStepBytes && kContinuation.End() <= kEraseBytes);
}  // namespace load_exp_rom

}  // namespace fc::mailbox

#endif
