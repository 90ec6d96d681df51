/*
 * The arbitrated-loop map of a port from the driver's link information: a
 * count byte followed by up to 127 AL_PAs, 0xFF marking a free position.
 */
#ifndef MGMT_DIAG_LOOP_MAP_H
#define MGMT_DIAG_LOOP_MAP_H

#include "mavrik/diagnostics.h"
#include "vrk/port_info.h"

/* Fills `map` from `info`: one entry per AL_PA in list order (0xFF left
 * out), kind 2 for the port's own AL_PA (the low byte of its address word),
 * kind 1 for any other. Positions beyond 127 are not read. */
void BuildLoopMap(const VRK_LINK_INFO& info, _RM_LOOPMAP* map);

#endif
