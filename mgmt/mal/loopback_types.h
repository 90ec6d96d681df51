/*
 * The texts that name a loopback type to the controller's loopback
 * actions ("LoopbackType" of EnterLoopBackMode, the type of the network
 * loopback test).
 */
#ifndef MGMT_MAL_LOOPBACK_TYPES_H
#define MGMT_MAL_LOOPBACK_TYPES_H

#include <cstdint>

/* "MacLoopBack", "PhyLoopBack" or "OnePortLoopBack" for MAL_LOOPBACK_MAC,
 * MAL_LOOPBACK_PHY and MAL_LOOPBACK_ONE_PORT; nullptr for any other type. */
const char* MalLoopbackText(int32_t type);

#endif
