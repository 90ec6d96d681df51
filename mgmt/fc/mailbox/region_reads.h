/*
 * Reads of the adapter's flash configuration regions through the dump
 * mailbox (SLI-2/3) or the driver's region command (SLI-4), for the
 * identification, WWN, boot and VPD code.
 */
#ifndef MGMT_FC_MAILBOX_REGION_READS_H
#define MGMT_FC_MAILBOX_REGION_READS_H

#include <cstdint>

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

#endif
