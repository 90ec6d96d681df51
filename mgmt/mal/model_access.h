/*
 * The model access layer inside the library: its exported calls
 * (mavrik/model_access.h) and the one mutex held around every call into
 * the property model.
 */
#ifndef MGMT_MAL_MODEL_ACCESS_H
#define MGMT_MAL_MODEL_ACCESS_H

#include <pthread.h>

#include "mavrik/model_access.h"

/* Held around each single property-model call, never across two and never
 * while logging. Created by MAL_VORI_Init, destroyed by MAL_VORI_Exit. */
extern pthread_mutex_t gVoriMutex;

#endif
