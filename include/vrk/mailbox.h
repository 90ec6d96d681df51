/*
 * Adapter mailbox commands: a command image the driver hands to the adapter
 * firmware, completed with a status in mbxStatus.
 *
 * Three roads: the plain mailbox (32 words on SLI-2/3 boards, 64 on SLI-4),
 * the plain mailbox with an extension block, and on SLI-4 boards the
 * SLI_CONFIG command (0x9B) whose payload travels through a second callback.
 * The retry entry points send a command again while the adapter answers busy
 * (mbxStatus 0xFD); every pause goes through the clock seam.
 *
 * Data buffers: commands 0x38, 0x8D and 0x8F return data, command 0x84 sends
 * and returns data; their command words carry a length (low 24 bits) and a
 * 32-bit host address. The address cannot name a buffer of this process
 * safely (nor at all with 64-bit pointers), so the library never follows it:
 * the forms taking a VRK_MBOX_DATA name the buffers explicitly with their
 * lengths, and the plain forms refuse such a command (mbxStatus 0xFC) unless
 * its address words are 0. The words reach the firmware as the caller wrote
 * them.
 */
#ifndef VRK_MAILBOX_H
#define VRK_MAILBOX_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_MBOX_WORDS_SLI3 32
#define VRK_MBOX_WORDS_SLI4 64

/* mbxStatus values the library sets or tests. */
#define MAILBOX_STATUS_SUCCESS 0x00
#define MAILBOX_STATUS_OVER_TEMPERATURE 0xFA
#define MAILBOX_STATUS_REFUSED 0xFC
#define MAILBOX_STATUS_BUSY_RETRY 0xFD
#define MAILBOX_STATUS_DRIVER_FAILED 0xFE
#define MAILBOX_STATUS_BUSY 0xFF

#define MBX_SLI_CONFIG 0x9B

/* The command image (256 bytes: 64 words, the first holding owner, command
 * and status). SLI_CONFIG commands with a payload pass a larger buffer: the
 * image followed by the payload, `words` words in all. */
typedef struct VRK_MAILBOX {
  uint8_t mbxOwner;
  uint8_t mbxCommand;
  uint16_t mbxStatus;
  uint32_t mbxWords[63]; /* command words 1-63 */
} VRK_MAILBOX;

/* The data buffers of a command that sends or returns data (0x84 sends
 * `send`, 0x38/0x84/0x8D/0x8F return into `receive`). A command whose
 * data-sent length is above sendLength is refused; returned data is cut at
 * receiveLength. */
typedef struct VRK_MBOX_DATA {
  const void *send;
  uint32_t sendLength;
  void *receive;
  uint32_t receiveLength;
} VRK_MBOX_DATA;

/* One plain mailbox command of `words` words asking `length` reply bytes;
 * IssueMboxData with the command's data buffers (data may be null for a
 * command that carries none).
 *
 * Return (each):
 *   VRK_SUCCESS (0)           the firmware completed it (mbxStatus 0)
 *   VRK_ERR_FAILED (1)        the SLI mode unreadable (a board outside the
 *                             enumeration included; nothing sent), a request
 *                             over a limit or data that cannot travel
 *                             (mbxStatus 0xFC, nothing sent), a driver
 *                             failure (mbxStatus 0xFC, 0xFD or 0xFE) or a
 *                             firmware status in mbxStatus
 *   VRK_MBOX_REFUSED (3)      an SLI-4 board (nothing sent), or the driver
 *                             refused the command (0xBAD005A, mbxStatus 0xFC)
 *   VRK_ERR_BAD_ARGUMENT (3)  a null mailbox
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int IssueMbox(int board, VRK_MAILBOX *mbox, uint32_t words, uint32_t length);
VRK_API int IssueMboxData(int board, VRK_MAILBOX *mbox, uint32_t words, uint32_t length,
                          const VRK_MBOX_DATA *data);

/* Sends the command under the SLI-4 limits of a 256-byte image, up to
 * `tries` times while the adapter answers busy, pausing delayMs rounded up
 * to whole seconds after each busy answer; then copies the first `length`
 * bytes (at most 256) of the completed image into mbox. The Data form
 * carries the command's data buffers.
 *
 * Return (each):
 *   VRK_SUCCESS (0)            completed; also tries 0, with nothing sent
 *   VRK_MBOX_RETRIES_OVER (2)  failed, or busy after the last try (a request
 *                              over 64 words or 256 bytes and a board outside
 *                              the enumeration included: mbxStatus 0xFC,
 *                              nothing sent)
 *   VRK_MBOX_REFUSED (3)       the driver refused the command (mbxStatus 0xFC)
 *   VRK_ERR_BAD_ARGUMENT (3)   a null mailbox
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_IssueMboxWithRetry(int board, VRK_MAILBOX *mbox, uint32_t words, uint32_t length,
                                   uint32_t tries, uint32_t delayMs);
VRK_API int VRK_IssueMboxWithRetryData(int board, VRK_MAILBOX *mbox, uint32_t words, uint32_t length,
                                       uint32_t tries, uint32_t delayMs, const VRK_MBOX_DATA *data);

/* SLI-4 boards: a plain command of 64 words, or an SLI_CONFIG command routed
 * by its embedded flag and request header (the extended road for embedded
 * subsystem-1 requests with a nonzero word at byte 152, and for non-embedded
 * ones, whose mailbox buffer holds `words` words of image and payload, at
 * most 1024). `tries` attempts (0 and 1 both mean one) with a pause of
 * delayMs rounded up to whole seconds between busy answers; the completed
 * image replaces the caller's. The Data form carries the command's data
 * buffers on the plain road.
 *
 * Return (each):
 *   VRK_SUCCESS (0)            completed
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable (a board outside the
 *                              enumeration included; nothing sent), or the
 *                              driver call of the extended road failed
 *   VRK_MBOX_RETRIES_OVER (2)  failed with a status in mbxStatus, or busy
 *                              after the last try
 *   VRK_ERR_BAD_ARGUMENT (3)   a null mailbox
 *   VRK_ERR_BAD_TYPE (4)       a board below SLI-4, a plain command of other
 *                              than 64 words or a malformed SLI_CONFIG request
 *                              (nothing sent)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_IssueMboxWithRetryV2(int board, VRK_MAILBOX *mbox, uint32_t words, uint32_t tries,
                                     uint32_t delayMs);
VRK_API int VRK_IssueMboxWithRetryV2Data(int board, VRK_MAILBOX *mbox, uint32_t words, uint32_t tries,
                                         uint32_t delayMs, const VRK_MBOX_DATA *data);

/* A 32-word command (mbox holds 64 words) with an extension block: wordsIn
 * words of ext are sent, wordsOut words come back into ext (ext must hold
 * the larger of the two). Up to `tries` attempts while busy, pausing
 * delayMs milliseconds (up to 1000) or delayMs rounded up to seconds after
 * each busy answer.
 *
 * Return:
 *   VRK_SUCCESS (0)            completed; also tries 0, with nothing sent
 *   VRK_MBOX_RETRIES_OVER (2)  word counts above 512 (nothing sent), failed
 *                              (a driver refusal and a board outside the
 *                              enumeration included: mbxStatus 0xFC), or busy
 *                              after the last try
 *   VRK_ERR_BAD_ARGUMENT (3)   a null mailbox, or a null ext for a nonzero
 *                              word count
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_IssueMboxWithRetryEx(int board, VRK_MAILBOX *mbox, void *ext, uint8_t flag, uint32_t wordsIn,
                                     uint32_t wordsOut, uint32_t tries, uint32_t delayMs);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_MAILBOX) == 256);
static_assert(offsetof(VRK_MAILBOX, mbxCommand) == 1);
static_assert(offsetof(VRK_MAILBOX, mbxStatus) == 2);
static_assert(offsetof(VRK_MAILBOX, mbxWords) == 4);
#endif

#endif
