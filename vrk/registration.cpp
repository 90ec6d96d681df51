/* Registration with the driver's management channel and its count. */
#include "registration.h"

#include "callbacks.h"
#include "priority_tagging_internal.h"
#include "trace.h"
#include "vrk/setup.h"
#include "vrk/vrk_status.h"

namespace vrk {

vmk_MgmtHandle brfc_mgmt_handle = nullptr;
int refcnt = 0;

int vrk_mgmt_init() {
  const int r = ++refcnt;
  const int rc = r <= 1 ? vmk_MgmtUserInit(&brfc_mgmt_signature, 0, &brfc_mgmt_handle) : 0;
  if (LogEnabled(kLogSetup))
    LogLine("vrk_mgmt_init", __LINE__, "Init handle[%p] refcnt[%d:%d] id[%d:%ld]\n",
            static_cast<void*>(brfc_mgmt_handle), r, refcnt, TraceProcessId(), TraceThreadId());
  if (rc == 0) return VRK_SUCCESS;
  refcnt = 0;
  brfc_mgmt_handle = nullptr;
  LogLine("vrk_mgmt_init", __LINE__,
          "Management init failure: x%x. Check if driver is loaded and Corvane cards are installed.  "
          "Else a possible reason would be incompatible driver and application versions.\n\n",
          static_cast<unsigned>(rc));
  return VRK_ERR_FAILED;
}

}  // namespace vrk

using namespace vrk;

extern "C" int VRK_FreeDiagEnv(void) {
  /* More releases than registrations leave the count at 0. */
  if (refcnt <= 0) return VRK_SUCCESS;
  const int r = refcnt--;
  if (LogEnabled(kLogSetup))
    LogLine("VRK_FreeDiagEnv", __LINE__, "Destroy handle[%p] refcnt[%d:%d] id[%d:%ld]\n",
            static_cast<void*>(brfc_mgmt_handle), r - 1, refcnt, TraceProcessId(), TraceThreadId());
  if (r == 1) {
    ReleaseTaggingChannel();
    vmk_MgmtUserDestroy(brfc_mgmt_handle);
    brfc_mgmt_handle = nullptr;
  }
  return VRK_SUCCESS;
}

extern "C" int FreeDiagEnv(void) { return VRK_FreeDiagEnv(); }
