/*
 * The beacon's mailboxes.
 *
 *   SLI-2/3 (command 0x2A, 256 bytes): byte 0 bit 0 the owner bit; word 1
 *     0 to read, bits 0..29 = 1 to set (bits 30..31 kept); byte 8 the
 *     state (read back; on set 1 for on, 0 for off).
 *   SLI-4 (SLI_CONFIG, embedded, subsystem 1): opcode 0x46 reads, 0x45
 *     sets; request length 20; request byte 16 the port number in bits
 *     0..5 with bits 6..7 = 01; set: request byte 17 = 1 for on. The
 *     state is response byte 16.
 */
#ifndef MGMT_DIAG_BEACON_LAYOUT_H
#define MGMT_DIAG_BEACON_LAYOUT_H

#include <cstdint>
#include <span>

#include "fc/mailbox/sli_config_layout.h"

namespace diag::beacon {

inline constexpr uint8_t kCommand = 0x2A;
inline constexpr uint8_t kOwnerBit = 0x01;
inline constexpr fc::Field kWord1{4, 4};
inline constexpr uint32_t kSetWord1Mask = 0x3FFFFFFF;
inline constexpr uint32_t kSetWord1Value = 1;
inline constexpr fc::Field kState{8, 1};
inline constexpr uint32_t kWords = 32;
inline constexpr uint32_t kReplyBytes = 32;
static_assert(kState.End() <= kReplyBytes);

inline constexpr uint8_t kGetOpcode = 0x46;
inline constexpr uint8_t kSetOpcode = 0x45;
inline constexpr uint8_t kSubsystem = 1;
inline constexpr uint32_t kRequestBytes = 20;
inline constexpr fc::Field kPortByte = fc::sli_config_layout::Data(0, 1);  // request byte 16
inline constexpr fc::Field kOnByte = fc::sli_config_layout::Data(1, 1);    // request byte 17
inline constexpr fc::Field kResponseState = fc::sli_config_layout::Data(0, 1);
inline constexpr uint8_t kPortMask = 0x3F;
inline constexpr uint8_t kPortTypeBits = 0x40;  // bits 6..7 = 01
static_assert(kPortByte.offset == fc::sli_config_layout::kPayload + 16);

/* SLI-4 set: the statuses that still mean done. */
inline constexpr uint32_t kSetStatusFlagged = 1;
inline constexpr uint32_t kSetAdditionalDone = 0x67;
inline constexpr uint32_t kSetStatusBadValue = 3;

/* Adapter state values. */
inline constexpr uint8_t kAdapterOff = 0;
inline constexpr uint8_t kAdapterOn = 1;

/* What one beacon exchange gave. */
struct BeaconAnswer {
  int call = 0;
  uint32_t sliConfig = 0;   /* SLI-4: the mailbox's own status */
  uint32_t command = 0;     /* the beacon command's status */
  uint32_t additional = 0;  /* SLI-4: the additional status */
  uint8_t state = 0;        /* the adapter's state byte */
};

/* Reads the answer out of a returned image (at least 256 bytes; a shorter
 * one reads as zeros beyond its end). */
BeaconAnswer ReadBeaconAnswer(int call, std::span<const uint8_t> image, bool sli4);
/* The caller's state for the adapter's: 2 off, 3 on, 1 unknown. */
uint8_t TranslateBeaconState(uint8_t adapter);
/* The status of a read (set false) or set. */
uint32_t BeaconStatus(const BeaconAnswer& answer, bool sli4, bool set);

}  // namespace diag::beacon

#endif
