/*
 * Host side of the adapter mailbox commands the library builds itself: the
 * retrying issue routine of SLI-2/3 boards, one builder per command (SLI-2/3
 * and, where the board's SLI mode chooses, SLI-4), and the board-state
 * helpers that work through the control registers and board states.
 *
 * All functions take the board number first and return 0 on success, 4
 * (nothing sent) for a null buffer or parameter block. None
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

/* Library statuses of this area. */
inline constexpr uint32_t kStatusOverTemperature = 231;
inline constexpr uint32_t kStatusMailboxFailed = 0xFFFF0000;
inline constexpr uint32_t kStatusCtlRegReadFailed = 0xFFFE0000;
inline constexpr uint32_t kStatusCtlRegWriteFailed = 0xFFFD0000;
inline constexpr uint32_t kStatusMemReadFailed = 0xFFFC0000;
inline constexpr uint32_t kStatusPostError = 0xFFF40000;

/* The most data UpdateConfig carries: the first 128 bytes of the image are
 * sent and the data start at byte 20. */
inline constexpr uint32_t kUpdateConfigMaxData = 108;
/* The most words DumpMemory can read in one mailbox. */
inline constexpr uint32_t kDumpMemoryMaxWords = 26;

/* Word 1 of command 0x98: the firmware accepts the command only with it. */
inline constexpr uint32_t kUlaAccessWord = 0x5A5A0098;

}  // namespace fc

/* Issues a prepared SLI-2/3 mailbox (its first 32 words) up to 16 times while
 * the adapter or driver answers busy, 500 ms apart; the reply replaces the
 * mailbox. Returns 0; 231 over temperature; 252 or 254 as completed; 253
 * when the adapter stayed busy; IssueMbox's result when the driver stayed
 * busy; 0xFFFFFFFF for any other completion. `inWords` is not used. */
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
 * 0xFFFF0000 on failure. */
uint32_t ReadRev(uint32_t board, VRK_MAILBOX* record, uint32_t flag);
uint32_t ReadLinkStatus(uint32_t board, void* out);              // 40 bytes
/* `count` words of adapter memory at `address` (two low bits cleared) into
 * out; at most 26 words; 0xFFFF0000 on failure. */
uint32_t DumpMemory(uint32_t board, void* out, uint32_t address, uint32_t count);
/* Writes `length` bytes of data to a config region; 4 (nothing sent) for a
 * length above 108 or null data. */
uint32_t UpdateConfig(uint32_t board, const void* data, uint32_t region, uint32_t length, uint32_t byteCount);
/* `programId` holds the two words of a flash program id. */
uint32_t DeleteLoadEntry(uint32_t board, const uint32_t* programId);
uint32_t ReadUla(uint32_t board, uint32_t* out);                 // 2 words
/* Takes the board offline for the write and online again in any case. */
uint32_t WriteUla(uint32_t board, const uint32_t* in);           // 2 words

/* Builders that choose the interface by the board's SLI mode. */
uint32_t ReadStatus(uint32_t board, void* out, uint32_t clear);  // 48 bytes
/* SLI-4 READ_REV in the caller's 384-byte record; 0xFFFF0000 on failure. */
uint32_t ReadRev4(uint32_t board, VRK_MAILBOX* record);
/* SLI-4 only (1 otherwise): 252 bytes to out; 2 when the reply says the
 * board has no forced link speed. */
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
/* 0; 0xFFFD0000 when a control-register write failed. */
uint32_t SetPolledMode(uint32_t board);
/* 2 ready, 1 or 3 timed out, 0xFFFE0000 register read failed, or the
 * self-test error of CheckPostStatus. */
uint32_t GetAdapterState(uint32_t board);
/* 0 no self-test error; 0xFFF40000 with the error code; 0xFFFC0000 when the
 * self-test word cannot be read. */
uint32_t CheckPostStatus(uint32_t board);

namespace fc {
/* The self-test result of the 4 bytes at adapter memory 0xA4. */
uint32_t DecodePostStatus(const uint8_t bytes[4]);
}  // namespace fc

#endif
