/*
 * Turns a mailbox call's answer and mailbox status into an RM status, then that RM status into a
 * PCI loopback result code. Both steps search one table, the first by mailbox status, the second
 * by RM status.
 */
#include "diag/fc/mailbox_status.h"

#include "diag/fc/result_codes.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

namespace {

struct MailboxStatusRow {
  uint16_t mbxStatus;
  uint32_t status;
  uint32_t pciResult; /* the PCI loopback's result code */
};

/* Failed calls, by the mailbox status they left. */
constexpr MailboxStatusRow kRows[] = {
    {MAILBOX_STATUS_REFUSED, RM_STATUS_ERROR_MAILBOX_FAILED, kDiagResultMailboxFailed},
    {MAILBOX_STATUS_BUSY_RETRY, RM_STATUS_ERROR_MAILBOX_BUSY_RETRY, kDiagResultMailboxFailed},
    {MAILBOX_STATUS_BUSY, RM_STATUS_ERROR_MAILBOX_BUSY_RETRY, kDiagResultMailboxFailed},
    {MAILBOX_STATUS_DRIVER_FAILED, RM_STATUS_ERROR_RESPONSE_TIMEOUT, kDiagResultConfigOrTimeout},
    {MAILBOX_STATUS_OVER_TEMPERATURE, RM_STATUS_ERROR_ADAPTER_STOPPED, kDiagResultOverheated},
};

}  // namespace

uint32_t MapMailboxStatus(int callResult, uint16_t mbxStatus, MailboxUse use) {
  if (callResult == 0) return RM_STATUS_OK;
  if (callResult == kMboxCallOverheated) return RM_STATUS_ERROR_ADAPTER_STOPPED;
  // For any other use 0x12 matches no row and ends as RM_STATUS_ERROR.
  if (use == MailboxUse::kBeacon && mbxStatus == kMbxBeaconNotSupported) return RM_STATUS_ERROR_NOT_SUPPORTED;
  for (const auto& row : kRows)
    if (row.mbxStatus == mbxStatus) return row.status;
  return RM_STATUS_ERROR;
}

uint32_t PciLoopbackResultCode(uint32_t mapped) {
  // The two busy rows share one RM status and the first match wins, so their result codes must
  // stay equal.
  for (const auto& row : kRows)
    if (row.status == mapped) return row.pciResult;
  return kDiagResultMailboxFailed;
}
