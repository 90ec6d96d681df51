/* The in-use map itself, for the tests of the bodies (fc_tests.h holds the
 * operations). */
#ifndef MGMT_DIAG_IN_USE_MAP_H
#define MGMT_DIAG_IN_USE_MAP_H

#include <atomic>
#include <cstdint>

#include "diag/fc/fc_tests.h"

/* One word per board number; bit n set while test n runs on the board. */
extern std::atomic<uint32_t> inUse[kInUseBoards];
/* Set once Diag_Init has cleared the map. */
extern std::atomic<bool> DiagInitFlag;

#endif
