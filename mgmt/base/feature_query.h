/*
 * The feature query as the shared services reach it. The feature list lies
 * above this area, so it registers its query here when the library is
 * loaded. Until one is registered (a program of this area alone), every
 * query fails with RM_STATUS_ERROR_NOT_SUPPORTED and answers 0, which the
 * callers treat as "cannot tell".
 */
#ifndef MGMT_BASE_FEATURE_QUERY_H
#define MGMT_BASE_FEATURE_QUERY_H

#include <cstdint>

#include "mavrik/types.h"

struct FeatureQuery {
  /* As _IntGetHBAFeature: the answer of `tag` for the port, status 0. */
  uint32_t (*get)(HBA_NAME port, uint32_t tag, uint32_t* answer);
};

/* Registers the feature list's query (a static table); nullptr goes back
 * to the failing one. */
void RegisterFeatureQuery(const FeatureQuery* query);

/* The answer of `tag` for the port through the registered query. */
uint32_t AskHbaFeature(HBA_NAME port, uint32_t tag, uint32_t* answer);

#endif
