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
 * Whether the Fibre Channel board runs the SLI-4 interface. A truth value,
 * not a status. The feature list's port of the board tells; before the list
 * holds the board, its driver does.
 *
 * Return:
 *   1  the board's port records SLI mode 4; before the list holds the
 *      board, the driver reports SLI mode 4 or above.
 *   0  otherwise, or the driver information cannot be read.
 */
RM_API uint32_t CvnIsSli4(uint32_t board);

#ifdef __cplusplus
}
#endif

#endif
