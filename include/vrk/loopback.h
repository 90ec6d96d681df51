/*
 * Loopback tests, the event test and the driver's per-board configuration
 * parameters.
 */
#ifndef VRK_LOOPBACK_H
#define VRK_LOOPBACK_H

#include <stdint.h>

#include "vrk/vrk_api.h"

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
 * parameters. Returns the number of 132-byte entries; 0 on failure, a bad
 * board or a null table. */
VRK_API int GetCfgParam(int board, void *table);

/* Sets parameter `index` to `value`. Returns 0; 1 refused; 3 bad board. */
VRK_API int SetCfgParam(int board, uint32_t index, uint32_t value);

/* Puts the port into loopback: type 1 (mode 1) or 2 (mode 4), `value` for
 * the driver. Returns 0; 3 other type or bad board (nothing sent); 2 the
 * port cannot loop in its state (0xBAD0021); 1 other failures. */
VRK_API int VRK_ConfigLoopback(int board, uint32_t type, uint32_t value);

/* Sends the descriptor's bytes through the loop and takes back what
 * returns (the comparison is the caller's). Returns 0; 12 no memory; 6
 * driver code 0xBAD000A; 3 driver code 0xBAD0039; 4 a null descriptor, a
 * bufSize above 65536 or null buffers (nothing sent); 1 a board outside the
 * enumeration (nothing sent) and other failures. */
VRK_API int VRK_RunLoopbackTest(int board, VRK_LOOPBACK *pLoopback);

/* Leaves loopback: a LIP below SLI-4, the end-of-diagnostics command on
 * SLI-4. Returns 0; 1 SLI mode unreadable or failure; 2 on SLI-4 when the
 * driver answers 0xBAD0021; 3 bad board. */
VRK_API int VRK_EndLoopback(int board);

/* The driver's event test with values a and b. Returns the invocation's
 * result when nonzero, else the driver's status; 3 bad board. */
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
