/*
 * The two mailboxes of a Holvick board's non-volatile event log (256-byte
 * images, cleared before each command; byte offsets):
 *
 *   bytes   READ_EVENT_LOG_STATUS (0x37)   READ_EVENT_LOG (0x38)
 *   1       0x37                           0x38
 *   2-3     status returned                status returned
 *   7       0                              0x80 (bit 7 set, bit 5 clear)
 *   8-11    returned: log size in bytes    byte offset into the log
 *   12-14   0                              bytes to transfer (24 bits)
 *   16-19   0                              receiving buffer address, low
 *   20-23   0                              receiving buffer address, high
 *
 * The receiving buffer travels beside the image (VRK_MBOX_DATA), so the
 * address words stay 0.
 */
#ifndef MGMT_DIAG_EVENT_LOG_LAYOUT_H
#define MGMT_DIAG_EVENT_LOG_LAYOUT_H

#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace diag::event_log {

inline constexpr uint8_t kReadStatusCommand = 0x37;
inline constexpr uint8_t kReadCommand = 0x38;

inline constexpr fc::Field kFlags{7, 1};
inline constexpr fc::Field kSizeOrOffset{8, 4};
inline constexpr fc::Field kCount{12, 4};  // the low 24 bits
inline constexpr fc::Field kAddressLow{16, 4};
inline constexpr fc::Field kAddressHigh{20, 4};
static_assert(kFlags.End() == kSizeOrOffset.offset &&
              fc::Adjoining({kSizeOrOffset, kCount, kAddressLow, kAddressHigh}) && kAddressHigh.End() == 24);

inline constexpr uint8_t kReadFlags = 0x80;
inline constexpr uint32_t kCountMask = 0x00FFFFFF;

inline constexpr uint32_t kWordsSent = 32, kReplyBytes = 32, kTries = 3, kWaitMs = 300;
/* Status queries before the log counts as unreadable. */
inline constexpr unsigned kStatusTries = 10;
/* Bytes of one read when the whole log cannot be read at once. */
inline constexpr uint32_t kBlockBytes = 1024;

/* Completion statuses the status query is judged by. */
inline constexpr uint16_t kNotSupported = 0x12;
inline constexpr uint16_t kRefused = 0xFC;
inline constexpr uint16_t kBusyRetry = 0xFD;
inline constexpr uint16_t kBusy = 0xFF;

}  // namespace diag::event_log

#endif
