/*
 * Board environment: the diagnostic state of a board (query, online,
 * offline, warm start, offline for a dump), reset, the induced firmware dump,
 * the driver's dump-region descriptor and configuration-region reads.
 * The state SetBrdEnv sets is kept in vrk_state (setup.h).
 */
#ifndef VRK_BOARD_ENV_H
#define VRK_BOARD_ENV_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* env: 0 query, 1 online, 2 offline, 3 warm start, 5 offline for a dump. */
#define VRK_ENV_QUERY 0
#define VRK_ENV_ONLINE 1
#define VRK_ENV_OFFLINE 2
#define VRK_ENV_WARM_START 3
#define VRK_ENV_DUMP 4
#define VRK_ENV_DUMP_OFFLINE 5

/* Seconds SetBrdEnv waits, in one-second polls, for a board that another
 * holder keeps offline before it gives up. */
#define VRK_OFFLINE_WAIT_SECONDS 60

/* Sets the board's environment. env 2 first waits while the driver reports
 * the board offline (at most VRK_OFFLINE_WAIT_SECONDS, in one-second polls).
 *
 * Return:
 *   the board's new state as the driver reports it, also stored in vrk_state
 *   VRK_STATE_OFFLINE (2)  env 2 finds the board offline, taken offline by
 *                          this library (nothing set)
 *   VRK_ENV_FAILED (0)     a driver failure, the wait's time-out, an env other
 *                          than 0-3 and 5 or a bad board index (nothing sent
 *                          for the last two)
 */
VRK_API int SetBrdEnv(int board, uint32_t env);

/* SetBrdEnv for boards 0, 1, ... of the last enumeration, stopping after
 * the first failure.
 *
 * Return:
 *   the last board's SetBrdEnv result
 *   VRK_ENV_FAILED (0)  a board's SetBrdEnv failed, or there are no boards
 */
VRK_API int SetDiagEnv(uint32_t env);

/* Resets the board: type 1 or 2, or 3 when the driver accepts it.
 *
 * Return:
 *   VRK_SUCCESS (0)           the reset done
 *   VRK_ERR_FAILED (1)        the revision query or the reset failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index (nothing sent)
 *   VRK_ERR_BAD_TYPE (4)      type 0, above 3, or 3 the driver does not take
 *                             (no reset sent)
 */
VRK_API int VRK_ResetAdapter(int board, uint32_t type);

/* env 4 induces a firmware dump. Other env on SLI-2/3 boards go to
 * SetBrdEnv (env 2 sent as 5); on SLI-4 boards nothing is sent.
 *
 * Return:
 *   VRK_STATE_DUMP (4)     env 4: the dump induced
 *   VRK_ENV_FAILED (0)     env 4: the dump not induced; another env on an
 *                          SLI-4 board; SetBrdEnv failed
 *   VRK_STATE_OFFLINE (2)  SetBrdEnv gave state 2, 4 or 5
 *   SetBrdEnv's state otherwise (VRK_STATE_NORMAL (1) among them)
 *   VRK_ERR_FAILED (1)     the SLI mode unreadable (a board outside the
 *                          enumeration included)
 */
VRK_API int VRK_SetDumpEnv(int board, uint32_t env);

/* SLI-4 boards: reads configuration region `region` (type 1-4, selector
 * passed through) from byte `offset`. *length is the capacity on entry and
 * the bytes delivered on return.
 *
 * Return:
 *   VRK_SUCCESS (0)             the bytes delivered
 *   VRK_ERR_FAILED (1)          the SLI mode unreadable (a board outside the
 *                               enumeration included), or the command failed
 *                               (what it delivered is still copied)
 *   VRK_ERR_NOT_SUPPORTED (2)   a board below SLI-4, or a type outside 1-4
 *   VRK_ERR_BAD_ARGUMENT (3)    a region the library does not know, or a null
 *                               length
 *   VRK_REGION_NO_BUFFER (4)    a null buffer
 *   VRK_REGION_STATUS_FFFD (4)  the firmware's status 0xFFFD (length 0)
 *   VRK_REGION_STATUS_FFF7 (5)  the firmware's status 0xFFF7 (length 0)
 *   VRK_REGION_STATUS_FFF6 (6)  the firmware's status 0xFFF6 (length 0)
 *   VRK_ERR_TOO_SMALL (7)       a capacity of 0
 *   VRK_ERR_NO_MEMORY (12)
 *   the invocation's own result for any other firmware status (length 0;
 *   VRK_SUCCESS when the invocation itself succeeded)
 */
VRK_API int VRK_IssueDumpMBox(int board, uint32_t type, uint32_t selector, uint32_t region, uint32_t offset,
                              void *buffer, uint32_t *length);

/* SLI-2/3 boards: the driver's 16-byte dump-region descriptor of `kind`.
 * *length goes to the driver as the capacity and comes back as the driver's
   * byte count (also on failure); at most that count, the 16 bytes of the
   * descriptor and the capacity are copied.
   *
   * Return:
   *   VRK_SUCCESS (0)                 the descriptor copied
   *   VRK_ERR_FAILED (1)              the SLI mode unreadable (a board outside
   *                                   the enumeration included), or another
   *                                   driver failure
   *   VRK_ERR_NOT_SUPPORTED (2)       an SLI-4 board, or driver status 0xBAD0007
   *   VRK_ERR_BAD_ARGUMENT (3)        a null buffer or length
   *   VRK_DUMP_REGION_NO_RESOURCES (3)  driver status 0xBAD0014
   *   VRK_DUMP_REGION_NOT_FOUND (4)   driver status 0xBAD0003
   */
VRK_API int VRK_GetDriverDumpRegion(int board, uint32_t kind, void *buffer, uint32_t *length);

/* The size in bytes of configuration region `region`.
 *
 * Return:
 *   the region's size
 *   VRK_REGION_UNKNOWN (0)  a region the library does not know (an error
 *                           line under level bit 4)
 */
VRK_API uint32_t valid_region(uint32_t region);

VRK_EXTERN_C_END

#endif
