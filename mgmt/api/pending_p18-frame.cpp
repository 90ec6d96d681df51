/* Least forms of the operations pending_p18-frame.h declares: each answers
 * "not supported" and touches nothing. */
#include "api/pending_p18-frame.h"

#include "mavrik/status.h"

namespace {
constexpr uint32_t kPending = RM_STATUS_ERROR_NOT_SUPPORTED;
}  // namespace

uint32_t CRM_ResetPortStatistics(HBA_NAME) { return kPending; }
uint32_t CRM_Clear10GBaseTCounters(HBA_NAME) { return kPending; }
uint32_t CRM_SetPortEnabled(HBA_NAME, uint8_t, uint8_t*) { return kPending; }
uint32_t LocalSetAdapterAttribute(HBA_NAME, uint16_t, const void*, uint32_t) { return kPending; }
uint32_t CvnCNAGetPortState(HBA_NAME, void*, uint32_t*, uint32_t) { return kPending; }
