/*
 * The statuses of the SLI-2/3 mailbox path of the beacon, the POST and the
 * PCI loopback test: the mailbox call's answer, then the mailbox status.
 */
#ifndef MGMT_DIAG_MAILBOX_STATUS_H
#define MGMT_DIAG_MAILBOX_STATUS_H

#include <cstdint>

/* The call answer that means the adapter overheated (libvrk's refusal). */
inline constexpr int kMboxCallOverheated = 3;
/* The beacon's own mbxStatus: the command is not supported. */
inline constexpr uint16_t kMbxBeaconNotSupported = 0x12;

enum class MailboxUse { kBeacon, kOther };

/* 0 when the call answered 0, 231 when it answered 3; else by mbxStatus:
 * 0x12 (beacon only) 2, 0xFC 148, 0xFD and 0xFF 150, 0xFE 254, 0xFA 231,
 * anything else 1. */
uint32_t MapMailboxStatus(int callResult, uint16_t mbxStatus, MailboxUse use);

/* The PCI loopback's result code for a mapped failure: 11 for 231, 4 for
 * 254, 7 for the others. */
uint32_t PciLoopbackResultCode(uint32_t mapped);

#endif
