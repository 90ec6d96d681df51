/* HBA_SendCTPassThru of the vendor library: the request goes to the fabric
 * the board's port sees (sim/fc/fabric/fabric_server.h), and is kept for tests. */
#ifndef SIM_HBAAPI_CT_PASSTHRU_H
#define SIM_HBAAPI_CT_PASSTHRU_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include "fc_driver.h"

namespace sim::hbaapi {

/* The answer of `board`'s fabric to a request of `requestSize` bytes, copied
 * into the response buffer. HBA_STATUS_ERROR_ARG for a null buffer or a
 * request shorter than a CT header; HBA_STATUS_ERROR_MORE_DATA when the
 * answer is longer than `responseSize` (what fits is copied). */
HBA_STATUS AnswerCtPassThru(sim::fc::Board& board, const void* request, HBA_UINT32 requestSize, void* response,
                            HBA_UINT32 responseSize);

}  // namespace sim::hbaapi

#endif
