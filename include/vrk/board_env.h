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

/* Sets the board's environment and returns its new state (also stored in
 * vrk_state); 2 when env 2 finds the board already offline by this library.
 * env 2 first waits while the driver reports the board offline (at most
 * VRK_OFFLINE_WAIT_SECONDS). Returns 0 on any failure, a time-out, an env
 * other than 0-3 and 5 (nothing sent) or a bad board index. */
VRK_API int SetBrdEnv(int board, uint32_t env);

/* SetBrdEnv for boards 0, 1, ... of the last enumeration, stopping after
 * the first 0. Returns the last result; 0 with no boards. */
VRK_API int SetDiagEnv(uint32_t env);

/* Resets the board: type 1 or 2, or 3 when the driver accepts it. Returns
 * 0; 1 driver failure; 4 type 0, above 3, or 3 unsupported; 3 bad board. */
VRK_API int VRK_ResetAdapter(int board, uint32_t type);

/* env 4 induces a firmware dump: 4 done, 0 not. Other env on SLI-2/3 boards
 * go to SetBrdEnv (env 2 sent as 5), a state of 4 or 5 returned as 2; on
 * SLI-4 boards 0 with nothing sent. 1 SLI mode unreadable (a board outside
 * the enumeration included). */
VRK_API int VRK_SetDumpEnv(int board, uint32_t env);

/* SLI-4 boards: reads configuration region `region` (type 1-4, selector
 * passed through) from byte `offset`. *length is the capacity on entry and
 * the bytes delivered on return. Returns 0; 1 SLI mode unreadable (a board
 * outside the enumeration included) or a failed command; 2 board below SLI-4 or bad type; 7 capacity 0; 4 null
 * buffer; 3 unknown region or null length; 4, 5, 6 for the
 * firmware's statuses 0xFFFD, 0xFFF7, 0xFFF6 (length 0). */
VRK_API int VRK_IssueDumpMBox(int board, uint32_t type, uint32_t selector, uint32_t region, uint32_t offset,
                              void *buffer, uint32_t *length);

/* SLI-2/3 boards: the driver's 16-byte dump-region descriptor of `kind`.
 * *length goes to the driver as the capacity and comes back as the driver's
 * byte count (also on failure); at most that count, the 16 bytes of the
 * descriptor and the capacity are copied. Returns 0; 1 SLI mode unreadable
 * (a board outside the enumeration included) or failure; 2 SLI-4 board or
 * driver code 0xBAD0007; 3 0xBAD0014 or null arguments; 4 0xBAD0003. */
VRK_API int VRK_GetDriverDumpRegion(int board, uint32_t kind, void *buffer, uint32_t *length);

/* The size in bytes of configuration region `region`; 0 (and an error line
 * under level bit 4) for a region the library does not know. */
VRK_API uint32_t valid_region(uint32_t region);

VRK_EXTERN_C_END

#endif
