/* Result codes the Fibre Channel tests write to word 5 (DiagStatus) of
 * rm_diag_results. */
#ifndef MGMT_DIAG_RESULT_CODES_H
#define MGMT_DIAG_RESULT_CODES_H

#include <cstdint>

enum : uint32_t {
  kDiagResultPassed = 0,
  kDiagResultFailed = 1,
  kDiagResultLinkDown = 2,           /* RM_DIAG_STATUS_ERROR_LINK_DOWN */
  kDiagResultConfigOrTimeout = 4,    /* loop not configured after a reset; mailbox response timeout */
  kDiagResultTransmitError = 5,      /* loopback answer 6 */
  kDiagResultMiscompare = 6,
  kDiagResultMailboxFailed = 7,
  kDiagResultEchoNotSupported = 8,   /* RM_DIAG_STATUS_ERROR_ECHO_NOT_SUPPORTED, or rejected for another reason */
  kDiagResultEchoFailed = 9,         /* RM_DIAG_STATUS_ERROR_ECHO_FAILED */
  kDiagResultEchoUnreachable = 10,   /* RM_DIAG_STATUS_ECHO_TARGET_UNREACHABLE */
  kDiagResultOverheated = 11,
  kDiagResultLoopback3 = 12,
  kDiagResultLoopback4 = 13,
  kDiagResultLoopback5 = 14,
  kDiagResultLoopback7 = 15,
  kDiagResultLoopback8 = 16,
  kDiagResultDriverBusy = 17,
  kDiagResultResetAnswered2 = 18,
  kDiagResultResetAnswered3 = 19,
  kDiagResultNotForThisPort = 20,    /* the job's test kind does not run on this kind of port */
  kDiagResultEchoInvalidData = 24,   /* RM_DIAG_STATUS_ECHO_INVALID_DATA */
};

#endif
