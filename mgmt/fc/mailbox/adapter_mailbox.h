/*
 * Host side of the adapter mailbox commands the library builds itself: the
 * retrying issue routine of SLI-2/3 boards, one builder per command (SLI-2/3
 * and, where the board's SLI mode chooses, SLI-4), and the board-state
 * helpers that work through the control registers and board states.
 *
 * All functions take the board number first and return a status of
 * mavrik/status.h: RM_STATUS_OK (0) on success, RM_STATUS_ERROR_INVALID_ARGUMENT
 * (4, nothing sent) for a null buffer or parameter block. None
 * takes a lock: callers hold the per-adapter lock when they need one. Every
 * mailbox failure leaves the failing command code and completion status in
 * gErrorData; success never touches it.
 */
#ifndef MGMT_FC_ADAPTER_MAILBOX_H
#define MGMT_FC_ADAPTER_MAILBOX_H

#include <cstdint>

#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"
#include "vrk/registers.h"

/* The last mailbox that failed: its command code and completion status. */
struct MailboxErrorData {
  uint16_t mbxCommand;
  uint16_t mbxStatus;
};
static_assert(sizeof(MailboxErrorData) == 4);
extern MailboxErrorData gErrorData;

namespace fc {

/* Board states GetAdapterState answers when the self-test passed. */
inline constexpr uint32_t kAdapterNotReady = 1;         // the ready bit never came up
inline constexpr uint32_t kAdapterReady = 2;            // ready, mailbox ready
inline constexpr uint32_t kAdapterMailboxNotReady = 3;  // ready, the mailbox never was

}  // namespace fc

/* Issues a prepared SLI-2/3 mailbox (its first 32 words) up to 16 times while
 * the adapter or driver answers busy, 500 ms apart; the reply replaces the
 * mailbox. `inWords` is not used. Returns RM_STATUS_OK (0);
 * RM_STATUS_ERROR_ADAPTER_STOPPED (231) over temperature; the completion
 * status 0xFC or 0xFE (252, 254) as completed; 0xFD (253) when the adapter
 * stayed busy; IssueMbox's result when the driver stayed busy;
 * RM_STATUS_FAILED (0xFFFFFFFF) for any other completion. */
uint32_t IssueMboxWithRetry(uint32_t board, VRK_MAILBOX* mailbox, uint32_t inWords, uint32_t outBytes);

/* Older-interface builders. `out` receives the bytes named; failures return
 * the status of IssueMboxWithRetry unless said otherwise. */
uint32_t ReadNvparms(uint32_t board, void* out);                 // 4 bytes
uint32_t InitLink(uint32_t board, const void* params);          // reads byte 4
uint32_t DownLink(uint32_t board);
uint32_t ConfigLink(uint32_t board, const void* params);        // reads words 1, 3-7
uint32_t PartSlim(uint32_t board, void* out);                    // 40 bytes
uint32_t ConfigRing(uint32_t board, const void* ring);          // reads bytes 0-7
uint32_t ResetRing(uint32_t board);
uint32_t ReadConfig(uint32_t board, void* out);                  // 44 bytes
uint32_t ReadRconfig(uint32_t board, void* out);                 // 48 bytes
uint32_t ReadXri(uint32_t board, void* out);                     // 32 bytes
/* Builds READ_REV in the caller's 256-byte record, which keeps the reply;
 * RM_STATUS_ERROR_MAILBOX_COMMAND on failure. */
uint32_t ReadRev(uint32_t board, VRK_MAILBOX* record, uint32_t flag);
uint32_t ReadLinkStatus(uint32_t board, void* out);              // 40 bytes
/* `count` words of adapter memory at `address` (two low bits cleared) into
 * out; at most 26 words; RM_STATUS_ERROR_MAILBOX_COMMAND on failure. */
uint32_t DumpMemory(uint32_t board, void* out, uint32_t address, uint32_t count);
/* Writes `length` bytes of data to a config region;
 * RM_STATUS_ERROR_INVALID_ARGUMENT (nothing sent) for a length above 108 or
 * null data. */
uint32_t UpdateConfig(uint32_t board, const void* data, uint32_t region, uint32_t length, uint32_t byteCount);
/* UPDATE_CFG upkeep: prepares config region `region` for `length` bytes,
 * and cleans up the region configuration. Return: RM_STATUS_OK or the
 * mailbox's failure (gErrorData set). */
uint32_t InitializeRegion(uint32_t board, uint16_t region, uint16_t length);
uint32_t CleanupRegionConfig(uint32_t board);
/* `programId` holds the two words of a flash program id. */
uint32_t DeleteLoadEntry(uint32_t board, const uint32_t* programId);
/* One step of LOAD_EXP_ROM for the boot BIOS `programId` (two words):
 * `*continuation` goes out and comes back with the adapter's word for the
 * next step, `*progress` the adapter's progress byte. */
uint32_t LoadExpRomStep(uint32_t board, uint8_t step, const uint32_t* programId, uint32_t* continuation,
                        uint8_t* progress);
uint32_t ReadUla(uint32_t board, uint32_t* out);                 // 2 words
/* Takes the board offline for the write and online again in any case. */
uint32_t WriteUla(uint32_t board, const uint32_t* in);           // 2 words

/* Builders that choose the interface by the board's SLI mode. */
uint32_t ReadStatus(uint32_t board, void* out, uint32_t clear);  // 48 bytes
/* SLI-4 READ_REV in the caller's 384-byte record;
 * RM_STATUS_ERROR_MAILBOX_COMMAND on failure. */
uint32_t ReadRev4(uint32_t board, VRK_MAILBOX* record);
/* SLI-4 only (RM_STATUS_ERROR otherwise): 252 bytes to out;
 * RM_STATUS_ERROR_NOT_SUPPORTED when the reply says the board has no forced
 * link speed. */
uint32_t ReadForcedLinkSpeed(uint32_t board, void* out);
uint32_t ResetPortStatistics(uint32_t board);

/* Real-mode segment:offset to a linear address. */
uint32_t MapVirtualToPhysical(uint32_t address);

/* The adapter's factory address block (8 bytes) into out. */
uint32_t ReadFlashIEEEAddress(uint32_t board, void* out);

/* Board-state helpers. */
uint32_t Restart(uint32_t board);
uint32_t InitializeLumbrae(uint32_t board);
uint32_t AutomaticRestart(uint32_t board);
/* RM_STATUS_OK; RM_STATUS_ERROR_CTLREG_WRITE when a control-register write
 * failed. */
uint32_t SetPolledMode(uint32_t board);
/* fc::kAdapterReady, fc::kAdapterNotReady or fc::kAdapterMailboxNotReady;
 * RM_STATUS_ERROR_CTLREG_READ when the register read failed, or the
 * self-test error of CheckPostStatus. */
uint32_t GetAdapterState(uint32_t board);
/* RM_STATUS_OK no self-test error; RM_STATUS_ERROR_POST with the error code;
 * RM_STATUS_ERROR_MEMORY_READ when the self-test word cannot be read. */
uint32_t CheckPostStatus(uint32_t board);

namespace fc {
/* The self-test result of the 4 bytes at adapter memory 0xA4. */
uint32_t DecodePostStatus(const uint8_t bytes[4]);
}  // namespace fc

#endif
