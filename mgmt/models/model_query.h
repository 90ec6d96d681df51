/*
 * The query record as the library's own callers fill it before
 * GetAdapterModelAndDesc (mavrik/adapter_models.h).
 */
#ifndef MGMT_MODELS_MODEL_QUERY_H
#define MGMT_MODELS_MODEL_QUERY_H

#include <cstdint>

#include "mavrik/adapter_models.h"

namespace models {

/* The four ids, every capacity ADAPTER_MODEL_TEXT_BYTES, dualPort 0 and
 * the texts cleared. */
ADAPTER_MODEL_DESC AdapterModelQuery(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemDeviceId,
                                     uint32_t subsystemVendorId);

}  // namespace models

#endif
