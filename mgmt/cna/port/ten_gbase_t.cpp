/*
 * Operations on the 10GBASE-T ports of converged adapters: the node tags
 * of a port, the advertised line rate and the cable's nominal velocity of
 * propagation. Traces go to standard output under LOG_MODE bit 0x400000.
 */
#include <cstdio>

#include "base/log.h"
#include "mavrik/options.h"
#include "mavrik/converged.h"
#include "mavrik/nic.h"
#include "mavrik/phy_channels.h"
#include "mavrik/status.h"

namespace {

bool Tracing() { return (Options.LOG_MODE & kLog10GBaseT) != 0; }

}  // namespace

extern "C" {

uint32_t GetTags_10GBaseT(HBA_NAME port, uint32_t* vgTag, uint32_t* portTag) {
  const uint32_t status = CvnGetCNAPortDiscoConfigTags(port, vgTag, portTag);
  if (status != RM_STATUS_OK && Tracing())
    rm_printf("\n%s: CVN_CNA_GetPortDiscoConfigTags() returned %d", "GetTags_10GBaseT()", static_cast<int>(status));
  return status;
}

uint32_t CRM_SetAdvertisedLineRate(HBA_NAME port, uint32_t /*rate*/) {
  if (Tracing()) rm_printf("\n%s: executing...", "CRM_SetAdvertisedLineRate()");
  uint32_t vgTag = 0, portTag = 0;
  if (const uint32_t st = GetTags_10GBaseT(port, &vgTag, &portTag); st != RM_STATUS_OK) return st;
  // No rate reaches the adapter: a known port is told so rather than told it is set.
  return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
}

uint32_t CRM_DiagSetNVP(HBA_NAME port, uint32_t nvp) {
  if (Tracing()) rm_printf("\n%s: executing...", "CRM_DiagSetNVP()");
  uint32_t vgTag = 0, portTag = 0;
  if (const uint32_t st = GetTags_10GBaseT(port, &vgTag, &portTag); st != RM_STATUS_OK) return st;
  const uint32_t status = MAL_10GBaseT_SetCableNVP(portTag, nvp);
  if (status != RM_STATUS_OK && Tracing())
    rm_printf("\n%s: MAL_10GBaseT_SetCableNVP() returned %d", "CRM_DiagSetNVP()", static_cast<int>(status));
  return status;
}

}  // extern "C"
