/*
 * Read-only hardware queries of a Fibre Channel adapter: the board
 * temperature with its thresholds, the SLI-4 link topology, a structured
 * copy of PCI Express configuration space, the Link Control/Link Status
 * word and the field-replaceable-unit VPD. None takes a lock; callers that
 * need the adapter to themselves hold its lock around the call. Mailbox
 * failures leave the command and its completion status in gErrorData. Log
 * lines go to the library log under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FC_HARDWARE_QUERIES_H
#define MGMT_FC_HARDWARE_QUERIES_H

#include <cstdint>

#include "mavrik/pcie_config.h"

/* The packed temperature word: current temperature in bits 0-7, critical
 * threshold in 8-15, warning threshold in 16-23 (the low byte of each). */
inline constexpr uint32_t kTemperatureCritical = 0xFFFFFF;

/* The temperature into `temp`: the packed word; 0 for a board without a
 * sensor or a reading that failed; kTemperatureCritical when the adapter
 * reports its critical threshold reached. Returns 0 (also without sensor
 * and for a failed reading), 1 for a null `temp`, 231 at the critical
 * threshold. */
uint32_t GetBoardTemp(uint32_t board, uint32_t* temp);

/* The 24-byte topology block of an SLI-4 board into `out`. Returns 0; 1 on
 * an SLI-2/3 board; 4 for a null `out`; for a failed mailbox 231 when the
 * adapter stopped (libvrk result 3), else 1. */
uint32_t ReadTopology(uint32_t board, void* out);

/* Fills `record` (which holds min(length, 316) bytes, a PcieConfigRecord
 * when length >= 316) from `length` bytes of raw configuration space.
 * Returns 0; 1 when `length` reaches the capability list but it is absent
 * (pointer below 0x40); 4 for a null pointer or a length below 64, above
 * 4096 or not a multiple of 4. No block is read beyond `length`. */
uint32_t CopyToPcieConfig(uint32_t board, uint8_t* record, const uint8_t* config, uint32_t length);

/* The Link Control (low half) and Link Status (high half) word of the
 * board's PCI Express capability. Returns 0; 1 when configuration space
 * cannot be read; 4 for a null output; else CopyToPcieConfig's result. */
uint32_t ReadPCIELinkStatusCtl(uint32_t board, uint32_t* linkStatusControl);

/* The FRU VPD, up to 13 pieces of 116 bytes, into `buffer` of `*capacity`
 * bytes. Returns 0; 4 for a null argument; 191 when the capacity cannot
 * take the next whole piece; 251 when the adapter rejects the command; 1
 * for another failure. Pieces stored before a failure stay in `buffer`. */
uint32_t GetFRUVPD(uint32_t board, uint8_t* buffer, const uint32_t* capacity);

#endif
