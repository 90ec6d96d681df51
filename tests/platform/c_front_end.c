/* A front end written in C: it includes every public header and calls one
 * function of each library. The records a C caller receives whole keep
 * their layout here too. */
#include <stddef.h>
#include <stdio.h>

#include "public_headers.h"

/* The C compiler checks these offsets, so a member moved or padded differently stops the build
   before main can run. */
_Static_assert(sizeof(rm_diag_results) == 48, "rm_diag_results");
_Static_assert(offsetof(rm_diag_results, DiagState) == 4, "DiagState");
_Static_assert(offsetof(rm_diag_results, DiagStatus) == 20, "DiagStatus");
_Static_assert(offsetof(rm_diag_results, DataMiscompares) == 40, "DataMiscompares");
_Static_assert(sizeof(_RM_DIAG_RESULTS_DPORT) == 512, "_RM_DIAG_RESULTS_DPORT");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, DPortState) == 4, "DPortState");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, TestFailed) == 20, "TestFailed");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, OverallTestResult) == 48, "OverallTestResult");
/* OverallTestResult at 48 and NumPhases at 49 leave the first a single byte; RoundTripLatency then
   starts at 52, a multiple of 4. */
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, NumPhases) == 49, "NumPhases");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, RoundTripLatency) == 52, "RoundTripLatency");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, LinkDistance) == 56, "LinkDistance");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, FrameSize) == 60, "FrameSize");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, BuffersRequired) == 62, "BuffersRequired");
/* From 64 to Reserved448 lie 384 bytes, room for 32 DPortPhase records of 12 bytes. */
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, phases) == 64, "phases");
_Static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, Reserved448) == 448, "Reserved448");
_Static_assert(sizeof(DPortPhase) == 12 && offsetof(DPortPhase, RemDetErrs) == 8, "DPortPhase");

int main(void) {
  char version[31];
  char text[128];
  /* VRK_GetLibVer is given no length, so the array must hold all it writes, terminator included;
     RM_StatusString is told its size. */
  VRK_GetLibVer(version);
  if (RM_StatusString(0, text, sizeof text) != 0) return 1;
  printf("libvrk %s; status 0: %s\n", version, text);
  return 0;
}
