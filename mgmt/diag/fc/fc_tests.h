/*
 * The Fibre Channel test bodies of the diagnostic jobs and the beacon
 * calls: the per-board map of running tests, the locate beacon, the
 * power-on self-test, the D_Port start and cancel, and the cycle tests.
 *
 * Every body works on the library's board number (0..255) and talks to
 * the adapter through libvrk. The callers hold the port's task lock; the
 * bodies take none. A body's check of its bit and the setting of it are one
 * atomic step, so two threads cannot both start one test on one board.
 */
#ifndef MGMT_DIAG_FC_TESTS_H
#define MGMT_DIAG_FC_TESTS_H

#include <cstdint>

#include "diag/fc/result_words.h"
#include "mavrik/diagnostics.h"
#include "mavrik/types.h"

/* Bits of a board's word in the in-use map. */
enum : uint32_t {
  kInUsePost = 1,
  kInUseLoopback = 2,
  kInUsePciLoopback = 3,
  kInUseEcho = 4,
  kInUseDPort = 15,
};

inline constexpr uint32_t kInUseBoards = 256;

/* Clears the map the first time it is called and counts the adapters
 * once; later calls do nothing. */
void Diag_Init();
/* Set or clear bit (test modulo 32) of the board's word. Boards of 256 and
 * above, past the map, have words of their own beside it, so that a test
 * runs once at a time on them too. */
void SetInUse(uint32_t board, uint32_t test);
void ClearInUse(uint32_t board, uint32_t test);
/* 1 when the bit is set, else 0. */
int IsSameTestRunning(uint32_t board, int test);
/* Sets the bit and tells whether this call set it (false: it was set). */
bool TryStartTest(uint32_t board, uint32_t test);

/* The beacon's state into *state (preset to 1, unknown; 2 off, 3 on).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR (1) the port number unknown (no mailbox sent),
 *         a failed call or a failed beacon command.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) SLI-2/3: mbxStatus 0x12.
 * Return: RM_STATUS_ERROR_INTERNAL_CALL_FAILED (28) SLI-4: the SLI_CONFIG
 *         status non-zero (the state still translated).
 * Return: 148, 150, 231, 254 SLI-2/3 by the mailbox status mapping; 231
 *         also for a call answering 3 (adapter overheated). */
uint32_t Diag_GetBeaconState(uint32_t board, uint8_t* state);
/* Switches the beacon on (state 3) or off (any other value).
 * Return: as Diag_GetBeaconState; SLI-4 also RM_STATUS_OK (0) for beacon
 *         status 1 with additional status 0x67, and
 *         RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) for beacon status 3. */
uint32_t Diag_SetBeaconState(uint32_t board, uint8_t state);

/* The power-on self-test: offline, warm start, the POST mailbox, the
 * readiness wait (adapter family 0xF180) and the reset.
 * Return: RM_STATUS_OK (0) passed (result code 0).
 * Return: RM_STATUS_ERROR (1) the board would not go offline or warm
 *         start (result code 1: no test ran), or the mailbox failed.
 * Return: RM_STATUS_ERROR_RESULTS_NOT_READY (60) a POST already runs on the
 *         board (results untouched).
 * Return: 148, 150, 254 the mailbox status mapping (result code 1).
 * Return: RM_STATUS_ERROR_ADAPTER_STOPPED (231) overheated (result code
 *         11) or mbxStatus 0xFA (result code 1): the board is not reset. */
uint32_t Diag_RunPostTest(uint32_t board, rm_diag_results* results);

/* Starts the D_Port test; the D_Port bit stays set while it runs.
 * Return: RM_STATUS_OK (0) started (state 2).
 * Return: RM_STATUS_ERROR (1) a D_Port test runs already (state 9), or the
 *         link diagnostic state or the D_Port mode could not be entered
 *         (state 8; the link diagnostic state left again).
 * Return: 13 the transceiver data unreadable (state 6).
 * Return: RM_STATUS_ERROR_SFP_NOT_SUPPORTED (16) the transceiver does not
 *         qualify (state 6).
 * Return: RM_STATUS_ERROR_HW_NOT_SUPPORTED (248) a Tessaly FC blade
 *         (state 6).
 * Return: the WWPN lookup's failure (state 8). */
uint32_t Diag_RunDPortTest(uint32_t board, _RM_DIAG_RESULTS_DPORT* results);
/* Leaves D_Port mode. Return: RM_STATUS_OK (0) always. */
uint32_t Diag_CancelDPortTest(uint32_t board);

/* The cycle tests. `pattern` holds up to 8 characters (read no further,
 * a NUL ends it sooner); null or empty: the built-in fill.
 *
 * Loopback, internal (1) or external (0).
 * Return: RM_STATUS_OK (0) every cycle passed.
 * Return: RM_STATUS_ERROR (1) a cycle failed, the loop could not be
 *         configured, or a buffer could not be had.
 * Return: 4 the loop could not be configured for another reason.
 * Return: RM_STATUS_ERROR_RESULTS_NOT_READY (60) the test runs already.
 * Return: RM_STATUS_ERROR_LINK_UNAVAILABLE (253) link down. */
uint32_t Diag_RunLoopbackTest(uint32_t board, uint8_t internal, uint32_t cycles, uint8_t stopFlag,
                              rm_diag_results* results, uint8_t infinite, const char* pattern);
/* Leaves and configures the loop again, resetting the adapter on the way
 * when needed. Return: 0 configured, 1 not (result code 18, 19, 4 or 1). */
uint32_t RetryConfigLoopback(uint32_t board, uint8_t internal, rm_diag_results* results);
/* ELS echo to `destination`.
 * Return: 60 the test runs already; else the last call's answer (0, 253
 *         for link down, 1 for target unreachable, another call failure). */
uint32_t Diag_RunEchoTest(uint32_t board, const HBA_NAME* destination, uint32_t cycles, uint8_t stopFlag,
                          rm_diag_results* results, uint8_t infinite, const char* pattern);
/* PCI loopback through mailbox 0x84.
 * Return: 0, 60, RM_STATUS_ERROR (1; also no buffer), 148, 150, 231 or 254:
 *         the status of the last failing cycle. */
uint32_t Diag_RunPCILoopbackTest(uint32_t board, uint32_t cycles, uint8_t stopFlag, rm_diag_results* results,
                                 uint8_t infinite, const char* pattern);

#endif
