/*
 * The adapter reset that the port enable asks for, in its least form.
 */
#ifndef MGMT_FC_ADAPTER_RESET_H
#define MGMT_FC_ADAPTER_RESET_H

#include <cstdint>

/* Which adapter to reset, and how. */
struct RMDL_RESET_REQUEST {
  uint32_t board;
  uint32_t type;
};
static_assert(sizeof(RMDL_RESET_REQUEST) == 8);

/* Waits one second (through the library's clock), then resets the board
 * with the request's type through the driver.
 * Return:
 *   RM_STATUS_OK (0)                    the reset done
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null request (nothing done)
 *   RM_STATUS_ERROR (1)                 the driver's reset failed */
uint32_t RMDL_Reset(const RMDL_RESET_REQUEST* request);

#endif
