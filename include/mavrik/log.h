/*
 * The library log of libmavrik.
 */
#ifndef MAVRIK_LOG_H
#define MAVRIK_LOG_H

#include <stdio.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The stream of the library log, opened for appending at start-up; null
 * when there is no log (every log function then writes nothing). */
RM_API extern FILE* LogFp;

#ifdef __cplusplus
}
#endif

#endif
