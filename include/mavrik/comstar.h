/*
 * The statistics record of a Fibre Channel port in COMSTAR target mode and
 * its two converters. The statistics query itself (LRM_GetComstarPortStatistics)
 * answers 9 for every port.
 */
#ifndef MAVRIK_COMSTAR_H
#define MAVRIK_COMSTAR_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 384 bytes, the same layout on both sides of each converter. */
typedef struct RM_COMSTAR_PORT_STATISTICS {
  uint32_t first;        /* first word */
  uint8_t reserved[4];   /* never copied */
  uint64_t counters[32]; /* counters 0-31 */
  uint64_t moreCounters[7]; /* counters 32-38 */
  uint32_t values[16];   /* 32-bit values 0-15 */
} RM_COMSTAR_PORT_STATISTICS;

/*
 * Copies the record as the driver-interface library delivers it: word 0,
 * the 39 counters and the 16 values; the reserved bytes of `to` are left
 * as they are.
 *
 * Return: `to`.
 */
RM_API RM_COMSTAR_PORT_STATISTICS* CRM_XfrVrkComstarPortStatistics(RM_COMSTAR_PORT_STATISTICS* to,
                                                                   const RM_COMSTAR_PORT_STATISTICS* from);

/*
 * Prepares the record for the caller: with gHostEndian 1 all 384 bytes as
 * they are; otherwise word 0, each counter and each value with its bytes
 * reversed, the reserved bytes of `to` left as they are.
 *
 * Return: `to`.
 */
RM_API RM_COMSTAR_PORT_STATISTICS* CRM_XfrRMComstarPortStatistics(RM_COMSTAR_PORT_STATISTICS* to,
                                                                  const RM_COMSTAR_PORT_STATISTICS* from);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_COMSTAR_PORT_STATISTICS) == 384);
static_assert(offsetof(RM_COMSTAR_PORT_STATISTICS, reserved) == 4);
static_assert(offsetof(RM_COMSTAR_PORT_STATISTICS, counters) == 8);
static_assert(offsetof(RM_COMSTAR_PORT_STATISTICS, moreCounters) == 264);
static_assert(offsetof(RM_COMSTAR_PORT_STATISTICS, values) == 320);
#endif

#endif
