/*
 * The adapter's VPD in the library's readable form (mavrik/vpd.h): the
 * converter of raw VPD and the walk over the entries in adapter_vpd.cpp,
 * the VPD sources of each adapter kind in vpd.cpp.
 */
#ifndef MGMT_FC_ADAPTER_VPD_H
#define MGMT_FC_ADAPTER_VPD_H

#include <cstdint>

#include "mavrik/vpd.h"

/* The largest raw VPD and readable form. */
inline constexpr uint32_t kVpdMaxBytes = RM_VPD_MAX_BYTES;

#endif
