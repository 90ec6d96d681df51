/*
 * The structured copy of a Fibre Channel function's PCI Express
 * configuration space that the library hands to front ends (the register
 * read of the diagnostics): each block where the function has it, every
 * other byte zero.
 */
#ifndef MAVRIK_PCIE_CONFIG_H
#define MAVRIK_PCIE_CONFIG_H

#include <stdint.h>

/* 316 bytes. */
typedef struct PcieConfigRecord {
  uint8_t header[64];           /* configuration bytes 0-63 */
  uint8_t deviceSpecific[4];    /* bytes 64-67 (PCI Express classes 4 and 5) */
  uint8_t reserved1[20];
  uint8_t powerManagement[8];   /* capability id 0x01, from its header on */
  uint8_t msi[24];              /* capability id 0x05 */
  uint8_t msix[12];             /* capability id 0x11 */
  uint8_t vpd[8];               /* capability id 0x03 */
  uint8_t reserved2[8];
  uint8_t pciExpress[60];       /* capability id 0x10; Link Control in the low
                                   and Link Status in the high half of the u32
                                   at its byte 16 (record byte 164) */
  uint8_t reserved3[48];
  uint8_t advancedErrors[44];   /* extended capability 0x0001 */
  uint8_t powerBudgeting[12];   /* extended capability 0x0004 */
  uint8_t reserved4[4];
} PcieConfigRecord;

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(PcieConfigRecord) == 316);
static_assert(offsetof(PcieConfigRecord, deviceSpecific) == 64);
static_assert(offsetof(PcieConfigRecord, powerManagement) == 88);
static_assert(offsetof(PcieConfigRecord, msi) == 96);
static_assert(offsetof(PcieConfigRecord, msix) == 120);
static_assert(offsetof(PcieConfigRecord, vpd) == 132);
static_assert(offsetof(PcieConfigRecord, pciExpress) == 148);
static_assert(offsetof(PcieConfigRecord, advancedErrors) == 256);
static_assert(offsetof(PcieConfigRecord, powerBudgeting) == 300);
#endif

#endif
