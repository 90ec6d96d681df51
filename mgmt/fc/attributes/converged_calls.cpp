/*
 * Answers the converged operations with refusals that write no output, and takes the virtual
 * machine answer from the main feature list.
 */
#include "fc/attributes/converged_calls.h"

#include "fc/features/feature_list.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

uint32_t CvnIsRunningInVM() { return gMainFeatureList.IsRunningInVM() ? 1 : 0; }

uint32_t NoIscsiGetQoS(HBA_NAME, RM_ISCSI_QOS*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoIscsiSetBootBios(HBA_NAME, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoNicSetSRIOVEnabled(HBA_NAME, uint8_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t NoNicSetVEPAState(HBA_NAME, uint8_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t NoCnaSetPortEnabled(HBA_NAME port, uint8_t) {
  uint32_t converged = 0;
  // A failed feature read counts as not converged; only the value 1 goes on to the other refusal.
  if (_IntGetHBAFeature(port, FEATURE_TAG_IS_MW, &converged) != RM_STATUS_OK || converged != 1)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
