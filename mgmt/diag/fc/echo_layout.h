/*
 * The ELS ECHO exchange of the echo test.
 *
 *   request (104 bytes): byte 0 the ELS command 0x10, bytes 1..3 zero,
 *     bytes 4..103 the data
 *   destination (16 bytes): 8 zero bytes, then the destination port name
 *   reply: byte 0 0x02 (LS_ACC) or 0x01 (LS_RJT), for LS_RJT byte 5 the
 *     reason; an LS_ACC echoes the request's data from byte 4
 */
#ifndef MGMT_DIAG_ECHO_LAYOUT_H
#define MGMT_DIAG_ECHO_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "mavrik/types.h"

namespace diag::echo {

inline constexpr uint8_t kEchoCommand = 0x10;
inline constexpr uint8_t kAccept = 0x02;
inline constexpr uint8_t kReject = 0x01;
inline constexpr std::size_t kDataBytes = 100;
inline constexpr std::size_t kDataOffset = 4;
inline constexpr std::size_t kRejectReason = 5;

struct EchoRequest {
  uint8_t command;
  uint8_t reserved[3];
  uint8_t data[kDataBytes];
};
static_assert(sizeof(EchoRequest) == 104);
static_assert(offsetof(EchoRequest, data) == kDataOffset);
inline constexpr uint32_t kRequestBytes = sizeof(EchoRequest);
inline constexpr uint32_t kReplyBytes = sizeof(EchoRequest);

struct EchoDestination {
  uint8_t reserved[8];
  HBA_NAME port;
};
static_assert(sizeof(EchoDestination) == 16);
static_assert(offsetof(EchoDestination, port) == 8);

/* LS_RJT reasons. */
inline constexpr uint8_t kReasonInvalidCommand = 1;
inline constexpr uint8_t kReasonLogicalError = 3;
inline constexpr uint8_t kReasonLogicalBusy = 5;
inline constexpr uint8_t kReasonUnableToPerform = 9;
inline constexpr uint8_t kReasonNotSupported = 11;

/* How the echo test reads one reply of `length` bytes (at most the 104 of
 * the buffer) to `request`. */
struct EchoReply {
  uint8_t code;       /* byte 0 */
  uint8_t reason;     /* byte 5 (LS_RJT) */
  bool dataDiffers;   /* the echoed data differ, or the reply is too short to hold any */
};
EchoReply ReadEchoReply(const EchoRequest& request, std::span<const uint8_t> reply, uint32_t length);

}  // namespace diag::echo

#endif
