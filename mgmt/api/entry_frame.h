/*
 * The steps every exported entry point is built from (mavrik/entry_points.def
 * names them row by row): the entry trace, the null check, the board lookup
 * and the DCB probe.
 */
#ifndef MGMT_API_ENTRY_FRAME_H
#define MGMT_API_ENTRY_FRAME_H

#include <cstdint>

#include "mavrik/types.h"

/* With LOG_MODE bit 0x1, a log line holding `text`. */
void TraceEntry(const char* text);

/* The board number of a port for an operation served on Fibre Channel
 * ports only: true with `board` set, false for an unknown port or a
 * converged one (256 and up). */
bool FibreChannelBoard(HBA_NAME port, int32_t* board);

/* The board number of a port, negative when the name is unknown. */
int32_t BoardOf(HBA_NAME port);

/* True when the port's DCBX settings answer 222 (DCB not available); the
 * settings read are discarded. */
bool DcbUnavailable(HBA_NAME port);

#endif
