/*
 * The libvrk calls of the mailbox, driver-information, board-environment and
 * register paths that the adapter helpers use. Temporary: replaced by
 * libvrk's own headers as they land.
 */
#ifndef MGMT_FC_VRK_PENDING_H
#define MGMT_FC_VRK_PENDING_H

#include <stdint.h>

#include "vrk/setup.h"

extern "C" {

typedef struct VRK_MAILBOX {
  uint8_t owner;
  uint8_t mbxCommand;
  uint16_t mbxStatus;
  uint32_t words[63];
} VRK_MAILBOX;

typedef struct VRK_DRV_INFO {
  uint8_t version;
  uint8_t fixed21;
  uint8_t unwritten[2];
  uint8_t fixed401[3];
  uint8_t unwritten2;
  char drvVersion[16];
  char drvName[8];
  uint8_t driverBytes[16];
  uint8_t driverBytes2[8];
  uint32_t zero[6];
  uint32_t portFcId;
  uint8_t portWwn[8];
  uint8_t nodeWwn[8];
  char hostName[32];
  uint32_t zero2;
  uint32_t sliMode;
  uint32_t featureList;
  uint32_t featureList2;
} VRK_DRV_INFO;

int IssueMbox(int board, VRK_MAILBOX* mbox, uint32_t words, uint32_t length);
int VRK_IssueMboxWithRetryV2(int board, VRK_MAILBOX* mbox, uint32_t words, uint32_t tries, uint32_t delayMs);
int VRK_GetDrvInfo(int board, VRK_DRV_INFO* info);
int SetBrdEnv(int board, uint32_t env);
int ReadCtlReg(int board, uint32_t* value, uint32_t offset);
int WriteCtlReg(int board, const uint32_t* value, uint32_t offset);
int ReadMem(int board, void* data, uint32_t offset, uint32_t length);
int VRK_ReadPciCfg(int board, void* data, uint32_t offset, uint32_t length);
int VRK_IssueDumpMBox(int board, uint32_t type, uint32_t selector, uint32_t region, uint32_t offset, void* buffer,
                      uint32_t* length);
}

static_assert(sizeof(VRK_DRV_INFO) == 148);
static_assert(offsetof(VRK_DRV_INFO, sliMode) == 136);

#endif
