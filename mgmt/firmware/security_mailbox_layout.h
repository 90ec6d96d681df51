/*
 * The security mailbox command (0xF9) of the signed-firmware family, in
 * the 256-byte SLI-2/3 image (fc/mailbox/mailbox_layout.h for word 0), and
 * the option ROM fields of a boot image's PCI check.
 *
 *   byte 7    subcommand: 5 zeroize, 12 get the download KEK id, 13 set one
 *   get reply:  u32 id length at 8, id text at 12-75 (each 4-byte group
 *               byte-reversed)
 *   set request: bytes 8-13 fixed values, u16 id length at 14, two key
 *               words big-endian at 16-23, the wrapped key at 24-63, the id
 *               text at 64-127 (each group reversed); only bytes 0-123 are
 *               sent, so an id reaches the adapter whole up to 60 characters
 */
#ifndef MGMT_FIRMWARE_SECURITY_MAILBOX_LAYOUT_H
#define MGMT_FIRMWARE_SECURITY_MAILBOX_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace firmware::security_mailbox {

using fc::Adjoining;
using fc::Field;

inline constexpr uint8_t kCommand = 0xF9;
inline constexpr Field kReserved4{4, 3};
inline constexpr Field kSubcommand{7, 1};
inline constexpr uint8_t kZeroize = 5, kGetKekId = 12, kSetKek = 13;
/* The adapter does not know the command. */
inline constexpr uint16_t kStatusNotSupported = 0xF06;

/* Zeroize: no request bytes. */
inline constexpr uint32_t kZeroizeWords = 32, kZeroizeReplyBytes = 32;

/* Get and set: 31 words sent, 124 bytes back, busy retries. */
inline constexpr uint32_t kKeyCommandWords = 31, kKeyReplyBytes = 124;
inline constexpr uint32_t kKeyTries = 10, kKeyBusyWaitMs = 6000;

inline constexpr Field kGetIdLength{8, 4};
inline constexpr Field kGetIdText{12, 64};
static_assert(Adjoining({kGetIdLength, kGetIdText}) && kGetIdText.End() <= kKeyReplyBytes);

inline constexpr Field kSetByte8{8, 1}, kSetByte9{9, 1}, kSetByte10{10, 1}, kSetByte11{11, 1};
inline constexpr Field kSetByte12{12, 1}, kSetByte13{13, 1};
inline constexpr uint8_t kSetByte8Value = 0x20, kSetByte9Value = 2, kSetByte10Value = 1;
inline constexpr uint8_t kSetByte12Value = 0x28, kSetByte13Value = 2;
inline constexpr Field kSetIdLength{14, 2};
inline constexpr Field kSetKeyWords{16, 8};  // the entry's word at 12, then its word at 8
inline constexpr Field kSetKeyBlob{24, 40};
inline constexpr Field kSetIdText{64, 64};
static_assert(Adjoining({kReserved4, kSubcommand, kSetByte8, kSetByte9, kSetByte10, kSetByte11, kSetByte12,
                         kSetByte13, kSetIdLength, kSetKeyWords, kSetKeyBlob, kSetIdText}));
static_assert(kSetIdText.End() - kKeyCommandWords * 4 == 4, "the last id group is never sent");

/* Option ROM of a boot image (offsets in the ROM's own bytes). */
inline constexpr uint16_t kRomSignature = 0xAA55;
inline constexpr std::size_t kRomPciOffset = 24;
inline constexpr std::size_t kPciDataBytes = 28;
inline constexpr char kPciSignature[] = "PCIR";
inline constexpr std::size_t kPciDeviceId = 6;

}  // namespace firmware::security_mailbox

#endif
