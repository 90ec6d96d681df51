/*
 * The adapter attribute list of a port (ids 513 to 597) and the three
 * readers of revision and boot data it takes under the port's short-task
 * lock. One builder serves Fibre Channel ports (classic SLI-3 and SLI-4),
 * FCoE functions of converged ASICs (HBA API ports with a converged-model
 * object) and iSCSI and NIC functions (known only to the converged model).
 * An attribute whose source cannot supply it is left out; readers look
 * attributes up by id.
 */
#ifndef MGMT_FC_HBA_ATTRIBUTES_H
#define MGMT_FC_HBA_ATTRIBUTES_H

#include <cstddef>
#include <cstdint>

#include <ctime> // hbaapi.h uses struct tm

#include <hbaapi.h>
#include "mavrik/types.h"

/* Revision data of a classic port (336 bytes; the caller zeroes it). */
struct ADDL_HBA_ATTRIBUTES {
  uint32_t pciDeviceId;
  char operationalFw[32];
  char sli1Fw[32];
  char sli2Fw[32];
  char sli3Fw[32];
  uint8_t ieeeAddress[8];  // six bytes, then two zero bytes
  uint32_t bootBiosState;  // IsBootBiosEnabled's result, 2 unknown
  char bootBiosVersion[64];
  char opFwRevision[64];
  char kernelFw[64];
};
static_assert(sizeof(ADDL_HBA_ATTRIBUTES) == 336);
static_assert(offsetof(ADDL_HBA_ATTRIBUTES, ieeeAddress) == 132 && offsetof(ADDL_HBA_ATTRIBUTES, bootBiosState) == 140 &&
              offsetof(ADDL_HBA_ATTRIBUTES, bootBiosVersion) == 144 && offsetof(ADDL_HBA_ATTRIBUTES, kernelFw) == 272);

/* Revision data of an SLI-4 port (200 bytes; zeroed by its reader). */
struct ADDL_HBA_ATTRIBUTES_SLI4 {
  char spFwVersion[32];
  char spFwName[32];  // 16 bytes copied, zero behind
  char ulpFwVersion[32];
  char ulpFwName[32];  // 16 bytes copied, zero behind
  uint8_t ieeeAddress[8];
  char flashFwVersion[32];
  char runningFwVersion[32];
};
static_assert(sizeof(ADDL_HBA_ATTRIBUTES_SLI4) == 200);
static_assert(offsetof(ADDL_HBA_ATTRIBUTES_SLI4, ieeeAddress) == 128 &&
              offsetof(ADDL_HBA_ATTRIBUTES_SLI4, flashFwVersion) == 136 &&
              offsetof(ADDL_HBA_ATTRIBUTES_SLI4, runningFwVersion) == 168);

/* The attribute list of the port `name` into the records behind the list's
 * count word (`firstRecord`); *count and *used (the count word included)
 * say what was written; `limit` is the size of the caller's whole buffer.
 * Return:
 *   RM_STATUS_OK (0)                             the list is complete, or ends
 *                                                early because a revision
 *                                                record could not be read
 *   RM_STATUS_ERROR (1)                          no VPD model and no model row
 *                                                for the PCI ids
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         a null argument
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)            the port lock is taken
 *   RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72)    no HBA API adapter for the port
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191) a record did not fit
 *   RM_STATUS_ERROR_ADAPTER_STOPPED (231)        stopped at its critical
 *                                                temperature (551 = 0xFFFFFF
 *                                                ends the list)
 *   an HBA API status                            its adapter or port read
 *                                                failed */
uint32_t buildHbaAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                            uint16_t limit);

/* Fills `attributes` of a classic port under its lock (the handle is only
 * logged; `adapter` is not used).
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_HANDLE (3) no board number;
 * RM_STATUS_ERROR_ADAPTER_BUSY (64) the lock is taken. A failed read only
 * leaves its fields as they were. */
uint32_t getAddlHbaAttributes(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_ATTRIBUTES* attributes,
                              const HBA_ADAPTERATTRIBUTES* adapter);
/* The same for an SLI-4 port of SLI kind `kind` (the IEEE address and the
 * firmware versions for kind 4 alone). */
uint32_t getAddlHbaAttributesSLI4(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_ATTRIBUTES_SLI4* attributes,
                                  const HBA_ADAPTERATTRIBUTES* adapter, uint8_t kind);
/* The 496-byte boot attribute record (kCntlAddlRecordBytes) and the boot
 * state byte under the port's lock.
 * Return: RM_STATUS_OK; 3; 64; or the status of the first failing
 * controller command. */
uint32_t getBootAttributesSLI4(const HBA_NAME* name, HBA_HANDLE handle, char* record, uint8_t* bootState);

#endif
