/*
 * What the mailbox, inventory and adapter helpers read of a board's port in
 * the feature list: its SLI mode, its PCI ids, its 32-bit attributes and
 * its physical port number.
 * The feature list lies above these areas, so it registers its answers as a
 * table when the library is loaded (fc/features/feature_list.cpp). Until a
 * table is registered (a program of these areas alone), every question is
 * answered as while the list is not built: the SLI mode from the driver,
 * no PCI ids, no attributes and no port number.
 *
 * Contract for the table: every entry is set and the table outlives every
 * call made through it (a static table); the entries may be called from
 * any thread.
 */
#ifndef MGMT_FC_MAILBOX_PORT_FACTS_H
#define MGMT_FC_MAILBOX_PORT_FACTS_H

#include <cstdint>

#include "mavrik/fc_adapter.h"
#include "mavrik/types.h"

/* Attribute id of the port's SLI mode. */
inline constexpr uint32_t kAttrSliMode = 549;

struct PortFacts {
  /* As CvnIsSli4 (unregistered: the driver's SLI mode is 4 or more). */
  uint32_t (*is_sli4)(uint32_t board);
  /* As CvnGetPciIds (unregistered: 1). */
  uint32_t (*pci_ids)(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction);
  /* As CvnGetFCAttrInt32ByBoardNum (unregistered: the SLI mode from the
   * driver, every other attribute RM_STATUS_ERROR_NOT_CORVANE_PORT). */
  uint32_t (*attribute_int32)(uint32_t board, uint32_t id, uint32_t* value);
  /* As CvnGetPortNumber: the port's physical port number, -1 without one
   * (unregistered: -1). */
  int32_t (*port_number)(uint32_t board);
};

/* Registers the feature list's answers (a static table); nullptr goes back
 * to the driver's. */
void RegisterPortFacts(const PortFacts* facts);

/* The board's SLI mode from the driver information (record version 4, then
 * 2). False when the driver information cannot be read. */
bool ReadBoardSliMode(uint32_t board, uint32_t* mode);

/* The six PCI ids of a board from its port in the feature list: 0; 1 when
 * the list holds no port of that board (converged boards included: no
 * converged model knows them yet) or an output is null. */
uint32_t CvnGetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction);

/* A 32-bit attribute of the board's port, as CvnGetFCAttrInt32ByBoardNum
 * answers it. */
uint32_t BoardAttributeInt32(uint32_t board, uint32_t id, uint32_t* value);

/* The board's physical port number, as CvnGetPortNumber answers it; -1
 * without one. */
int32_t BoardPortNumber(uint32_t board);

#endif
