/*
 * The wakeup record an absolute image file would leave on an adapter.
 */
#ifndef MGMT_FIRMWARE_WAKEUP_IMAGES_H
#define MGMT_FIRMWARE_WAKEUP_IMAGES_H

#include <cstdint>
#include <cstdio>

#include "fc/adapter/boot_bios.h"

namespace firmware {
/* Walks the programs from `offset` (WalkPrograms), each of type 2, 3, 6, 7
 * or 11 taking its slot of `record` (a later one of a type overwrites it);
 * the walk also ends at a length word of erased flash (above 0xFEFFFFFF).
 * Returns whether a slot was taken. */
bool CollectWakeupSlots(FILE* f, uint64_t offset, fc::WakeupParms* record);
}  // namespace firmware

/* Reads the adapter's wakeup record and the file's 128-byte AIF header
 * (into `header`, 32 host-order words), then walks the programs the file
 * carries: from offset 128 when the image base is 0x20000 or 0x40000,
 * otherwise from 0x40080 on families 0xF980 and 0xF098 and 0x20080 on all
 * others. Each program of type 2, 3, 6, 7 or 11 takes its slot in a copy of
 * the record. The walk ends at the end of the file, a read error, a length
 * word of erased flash (above 0xFEFFFFFF), or a length below one header.
 * Return: 1 with the copy in `out` when a program was found; 0 when none
 * was, or when an image based at 0 carries no more than 0x20000 bytes,
 * `out` untouched; RM_STATUS_ERROR_INVALID_ARGUMENT; 0xFFF90001
 * (RM_STATUS_ERROR_FW_FILE_READ) when the header cannot be read; the
 * record read's failure. */
uint32_t BuildWakeupParms(uint32_t board, FILE* f, uint32_t* header, fc::WakeupParms* out);

#endif
