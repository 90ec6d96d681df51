/*
 * Services of the feature list, the model access layer, the secure
 * management and the flash code that the adapter helpers call. The PCI ids
 * and the SLI mode come from the feature list; the others answer in their
 * least form until their parts of the library are in place: the model
 * access reaches the property model under one lock and secure management is
 * off.
 */
#ifndef MGMT_FC_NEIGHBOUR_SERVICES_H
#define MGMT_FC_NEIGHBOUR_SERVICES_H

#include <cstdint>

#include "mavrik/fc_adapter.h"
#include "mavrik/features.h"
#include "mavrik/types.h"

/* Attribute id of the port's SLI mode. */
inline constexpr uint32_t kAttrSliMode = 549;

/* The board's SLI mode from the driver information (record version 4, then
 * 2). False when the driver information cannot be read. */
bool ReadBoardSliMode(uint32_t board, uint32_t* mode);

/* The six PCI ids of a board from its port in the feature list: 0; 1 when
 * the list holds no port of that board (converged boards included: no
 * converged model knows them yet) or an output is null. */
uint32_t CvnGetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction);

/* The dump type that asks VRK_IssueDumpMBox for a configuration region. */
inline constexpr uint32_t kDumpTypeConfigRegion = 2;

/* Reads `count` words of flash config region `region` from byte `offset`
 * into buffer; stores the bytes delivered through length. 0, or the
 * mailbox's failure with gErrorData set. */
uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length);

/* Reads flash config region `region` from its start into `buffer`, one
 * dump mailbox's worth of words at a time, until `capacity` bytes are in
 * or a piece comes back short (the end of the region); stores the bytes
 * read through length. 0, or DumpConfigurationData's failure. */
uint32_t ReadConfigRegionInPieces(uint32_t board, uint32_t region, void* buffer, uint32_t capacity,
                                  uint32_t* length);

/* The tag of the child `name` of group `parentTag` of node kind `kind` (0
 * any, 1 group, 2 property, 3 action) into `tag`: 0, or 114 for any
 * failure. Under the model access lock. */
uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind);

/* The value text of a property into `value` (at most `size` bytes): 0, 64
 * when the model answers busy, 114 for any other failure. Under the model
 * access lock. */
uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size);

/* 1 when secure management is enabled: 0, it is not built yet. */
int getSecureEnabled();

#endif
