/*
 * Exported mutexes of the board map's HBA API access.
 */
#ifndef MAVRIK_BOARD_MAP_H
#define MAVRIK_BOARD_MAP_H

#include <pthread.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Serialises HBA_GetAdapterName, HBA_OpenAdapter and HBA_CloseAdapter. */
RM_API extern pthread_mutex_t issueMgmtCmdMutex;
/* Serialises HBA_GetNumberOfAdapters. */
RM_API extern pthread_mutex_t getNumAdaptersMutex;

#ifdef __cplusplus
}
#endif

#endif
