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

/* The region read in three pieces and joined. */
inline constexpr uint32_t kPiecedRegion = 21;

/* Reads `count` words of flash config region `region` from byte `offset`
 * into buffer; stores the bytes delivered through length. Region
 * kPiecedRegion is read with three requests of 27, the later ones from the
 * bytes gathered so far, joined (at most `count` words kept). Return:
 * RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT; the mailbox's failure with
 * gErrorData set. */
uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length);

/* The SLI-4 road of DumpConfigurationData: the length word set to
 * count x 4, then the driver's region command. Return: RM_STATUS_OK;
 * RM_STATUS_ERROR_INVALID_ARGUMENT; the driver's result (gErrorData set). */
uint32_t DumpConfigurationData4(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                                uint32_t* length);

/* Reads flash config region `region` from its start into `buffer`, one
 * dump mailbox's worth of words at a time, until `capacity` bytes are in
 * or a piece comes back short (the end of the region); stores the bytes
 * read through length. 0, or DumpConfigurationData's failure. */
uint32_t ReadConfigRegionInPieces(uint32_t board, uint32_t region, void* buffer, uint32_t capacity,
                                  uint32_t* length);

#endif
