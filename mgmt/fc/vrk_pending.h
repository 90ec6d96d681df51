/*
 * libvrk's mailbox and driver-information calls, and the board-environment,
 * register and region-read calls that the adapter helpers use.
 * Temporary: the last group moves to libvrk's own headers as they land.
 */
#ifndef MGMT_FC_VRK_PENDING_H
#define MGMT_FC_VRK_PENDING_H

#include <stdint.h>

#include "vrk/driver_info.h"
#include "vrk/mailbox.h"
#include "vrk/setup.h"

extern "C" {
int SetBrdEnv(int board, uint32_t env);
int ReadCtlReg(int board, uint32_t* value, uint32_t offset);
int WriteCtlReg(int board, const uint32_t* value, uint32_t offset);
int ReadMem(int board, void* data, uint32_t offset, uint32_t length);
int VRK_ReadPciCfg(int board, void* data, uint32_t offset, uint32_t length);
int VRK_IssueDumpMBox(int board, uint32_t type, uint32_t selector, uint32_t region, uint32_t offset, void* buffer,
                      uint32_t* length);
}

#endif
