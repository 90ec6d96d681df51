/*
 * The configuration repository of libmavrik.
 */
#ifndef MAVRIK_REPOSITORY_H
#define MAVRIK_REPOSITORY_H

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The repository directory with a trailing "/", filled at start-up from the
 * main configuration file; empty until then. */
RM_API extern char clientRepository[256];

#ifdef __cplusplus
}
#endif

#endif
