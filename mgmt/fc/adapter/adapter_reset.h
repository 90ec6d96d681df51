/*
 * The adapter reset (the port enable and the reset entry call it) and the
 * library-wide busy flags of each board: a firmware download in progress
 * (kBoardDownloading) and a reset in progress (kBoardResetting).
 *
 * The flags are process-local and kept for any board number (converged
 * boards are numbered from 256 up). They are tested and set under one
 * mutex, so two threads that download to the same board never both find
 * it idle. Only the download flag is ever waited on (by being refused);
 * the reset flag only tells.
 */
#ifndef MGMT_FC_ADAPTER_RESET_H
#define MGMT_FC_ADAPTER_RESET_H

#include <cstddef>
#include <cstdint>

/* Which adapter to reset, and how. */
struct ResetRequest {
  uint32_t board;
  uint32_t type;
};
static_assert(sizeof(ResetRequest) == 8 && offsetof(ResetRequest, type) == 4);

/* Flag bits of a board's status word. */
inline constexpr uint32_t kBoardDownloading = 0x4;
inline constexpr uint32_t kBoardResetting = 0x8;

/* Sets `flag` of the board unless it is set already: true when this call
 * set it. */
bool MarkBoardBusy(uint32_t board, uint32_t flag);
/* Clears `flag` of the board. */
void ClearBoardBusy(uint32_t board, uint32_t flag);
/* The board's status word (0 for a board never marked). */
uint32_t BoardStatusWord(uint32_t board);

/* Waits one second (through the library's clock), then resets the board:
 * a Tessaly Fibre Channel board through the driver's reset of type 1,
 * every other board by taking it offline and putting it online again.
 * The requested type plays no part. kBoardResetting is set meanwhile.
 * Return:
 *   RM_STATUS_OK (0)                     the reset done
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)  a null request (nothing done)
 *   RM_STATUS_ERROR (1)                  the driver refused the reset, or
 *                                        the board did not come online */
uint32_t RMDL_Reset(const ResetRequest* request);

#endif
