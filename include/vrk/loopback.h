/*
 * Loopback tests, the event test and the driver's per-board configuration
 * parameters.
 */
#ifndef VRK_LOOPBACK_H
#define VRK_LOOPBACK_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_CFG_TABLE_BYTES 8448
#define VRK_CFG_ENTRY_BYTES 132
#define VRK_LOOPBACK_MAX 65536

/* One driver parameter (132 bytes). */
typedef struct VRK_CFG_PARAM {
  char name[32];
  uint32_t low;
  uint32_t high;
  uint32_t def;
  uint32_t current;
  uint16_t flags;
  uint16_t changeMode;
  char help[80];
} VRK_CFG_PARAM;

/* A loopback test: bufSize bytes (at most 65536) from `send` looped back
 * into `receive`, which holds at least bufSize bytes. */
typedef struct VRK_LOOPBACK {
  uint32_t bufSize;
  const void *send;
  void *receive;
} VRK_LOOPBACK;

/* Clears the caller's 8448-byte table and fills it with the driver's
 * parameters.
 *
 * Return:
 *   the number of 132-byte entries the driver filled
 *   VRK_NO_ENTRIES (0)  the driver call failed, a bad board index or a null
 *                       table (nothing cleared for the last two)
 */
VRK_API int GetCfgParam(int board, void *table);

/* Sets parameter `index` to `value`.
 *
 * Return:
 *   VRK_SUCCESS (0)           the driver took the value
 *   VRK_ERR_FAILED (1)        the driver refused it
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index (nothing sent)
 */
VRK_API int SetCfgParam(int board, uint32_t index, uint32_t value);

/* Puts the port into loopback: type 1 (mode 1) or 2 (mode 4), `value` for
 * the driver.
 *
 * Return:
 *   VRK_SUCCESS (0)              the port loops
 *   VRK_ERR_FAILED (1)           another driver failure
 *   VRK_LOOPBACK_PORT_STATE (2)  the port cannot loop in its state
 *                                (0xBAD0021)
 *   VRK_ERR_BAD_ARGUMENT (3)     another type or a bad board index (nothing
 *                                sent)
 */
VRK_API int VRK_ConfigLoopback(int board, uint32_t type, uint32_t value);

/* Sends the descriptor's bytes through the loop and takes back what
 * returns (the comparison is the caller's).
 *
 * Return:
 *   VRK_SUCCESS (0)                  the bytes received
 *   VRK_ERR_FAILED (1)               a board outside the enumeration (nothing
 *                                    sent), or another driver failure
 *   VRK_LOOPBACK_BUSY (3)            driver status 0xBAD0039
 *   VRK_LOOPBACK_BAD_DESCRIPTOR (4)  a null descriptor, a bufSize above 65536
 *                                    or null buffers (nothing sent)
 *   VRK_LOOPBACK_BAD_PARAMETER (6)   driver status 0xBAD000A
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_RunLoopbackTest(int board, VRK_LOOPBACK *pLoopback);

/* Leaves loopback: a LIP below SLI-4, the end-of-diagnostics command on
 * SLI-4.
 *
 * Return:
 *   VRK_SUCCESS (0)              loopback left
 *   VRK_ERR_FAILED (1)           the SLI mode unreadable, or the command
 *                                failed
 *   VRK_LOOPBACK_PORT_STATE (2)  SLI-4: the driver answers 0xBAD0021
 *   VRK_ERR_BAD_ARGUMENT (3)     a bad board index
 */
VRK_API int VRK_EndLoopback(int board);

/* The driver's event test with values a and b.
 *
 * Return:
 *   VRK_SUCCESS (0)           the test sent
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index (nothing sent)
 *   the invocation's own result when nonzero, else the driver's status as it
 *   stands (0xBAD00xx)
 */
VRK_API int EventTest(int board, uint32_t a, uint32_t b);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_CFG_PARAM) == VRK_CFG_ENTRY_BYTES);
static_assert(offsetof(VRK_CFG_PARAM, flags) == 48);
static_assert(offsetof(VRK_CFG_PARAM, help) == 52);
static_assert(sizeof(VRK_LOOPBACK) == (sizeof(void *) == 4 ? 12 : 24));
static_assert(offsetof(VRK_LOOPBACK, send) == sizeof(void *));
static_assert(offsetof(VRK_LOOPBACK, receive) == 2 * sizeof(void *));
#endif

#endif
