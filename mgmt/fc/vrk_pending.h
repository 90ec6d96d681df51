/*
 * libvrk's mailbox and driver-information calls, and the board-environment,
 * register and region-read calls that the adapter helpers use.
 * Temporary: the last group moves to libvrk's own headers as they land.
 */
#ifndef MGMT_FC_VRK_PENDING_H
#define MGMT_FC_VRK_PENDING_H

#include <stdint.h>

#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"
#include "vrk/registers.h"
#include "vrk/setup.h"


#endif
