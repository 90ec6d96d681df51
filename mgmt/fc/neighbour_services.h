/*
 * Services of the feature list and the flash code that the adapter helpers
 * call. Until those parts of the library are in place, each answers in its
 * least form: the feature list's cache knows no board, and the attribute
 * getter answers the SLI mode alone, from the driver information.
 */
#ifndef MGMT_FC_NEIGHBOUR_SERVICES_H
#define MGMT_FC_NEIGHBOUR_SERVICES_H

#include <cstdint>

#include "mavrik/fc_adapter.h"
#include "mavrik/types.h"

/* Attribute id of the port's SLI mode. */
inline constexpr uint32_t kAttrSliMode = 549;

/* The board's SLI mode from the driver information (record version 4, then
 * 2). False when the driver information cannot be read. */
bool ReadBoardSliMode(uint32_t board, uint32_t* mode);

/* 32-bit attribute of a Fibre Channel board: 4 for a null value, 190 for a
 * board the driver does not have, 2 for an id not answered (the value is
 * then untouched). Only the SLI mode is answered. */
uint32_t CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t id, uint32_t* value);

/* The six PCI ids of a board from the feature list's cache: 1, no board is
 * cached. */
uint32_t CvnGetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction);

/* Reads `count` words of flash config region `region` from byte `offset`
 * into buffer; stores the bytes delivered through length. 0, or the
 * mailbox's failure with gErrorData set. */
uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length);

#endif
