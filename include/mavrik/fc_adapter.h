/*
 * Fibre Channel adapter queries of libmavrik.
 */
#ifndef MAVRIK_FC_ADAPTER_H
#define MAVRIK_FC_ADAPTER_H

#include <stdint.h>

#include "mavrik/export.h"
#include "vrk/setup.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The driver board records of the start-up enumeration, by board number
 * (InitDiagEnv fills the first ones; the rest stay zero). */
RM_API extern VRK_ADAPTER_INFO adapters[256];

/*
 * Whether the Fibre Channel board runs the SLI-4 interface, as the feature
 * list recorded it when it was built. While the list is not built (before
 * start-up, or on the thread building it) the driver information tells. A
 * truth value, not a status.
 *
 * Return:
 *   1  the board's SLI mode is 4.
 *   0  otherwise, or the built list holds no such board, or (list not
 *      built) the driver information cannot be read.
 */
RM_API uint32_t CvnIsSli4(uint32_t board);

#ifdef __cplusplus
}
#endif

#endif
