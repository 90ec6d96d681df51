/*
 * Diagnostics: the state of a diagnostic job and the two result records
 * every job carries, which the caller polls through the job's handle and
 * receives whole in its own buffer (little-endian words).
 */
#ifndef MAVRIK_DIAGNOSTICS_H
#define MAVRIK_DIAGNOSTICS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Job state, word 1 of rm_diag_results. */
typedef enum DiagState {
  RM_DIAG_STATE_QUEUED = 1,    /* waits in its port's run list */
  RM_DIAG_STATE_RUNNING = 2,   /* the test body has started its work */
  RM_DIAG_STATE_PAUSED = 3,    /* no test enters it: every test refuses a pause */
  RM_DIAG_STATE_CANCELING = 4, /* cancel asked for while it runs; loop tests stop */
  RM_DIAG_STATE_CANCELED = 5,  /* cancelled before it ran, or its run ended while canceling */
  RM_DIAG_STATE_COMPLETED = 6  /* its run ended */
} DiagState;

/* Test kinds, word 0 of rm_diag_results. */
typedef enum RM_DIAG_TEST {
  RM_DIAG_TEST_POST = 1,
  RM_DIAG_TEST_FC_LOOPBACK = 2,
  RM_DIAG_TEST_PCI_LOOPBACK = 3,
  RM_DIAG_TEST_ECHO = 4,
  RM_DIAG_TEST_HOST_TO_DDR_DMA = 8,
  RM_DIAG_TEST_MAC_LOOPBACK = 9,
  RM_DIAG_TEST_PHY_LOOPBACK = 10,
  RM_DIAG_TEST_EXTERNAL_LOOPBACK = 11,
  RM_DIAG_TEST_MDIO_SELF_TEST = 12,
  RM_DIAG_TEST_TDR = 13,
  RM_DIAG_TEST_FIRMWARE_DOWNLOAD = 14,
  RM_DIAG_TEST_DPORT = 15
} RM_DIAG_TEST;

/* The general result record of a job (48 bytes, twelve u32 words). A TDR
 * job holds its pair results in words 6 to 10 instead (noted per word). */
typedef struct rm_diag_results {
  uint32_t DiagTest;        /* 0: RM_DIAG_TEST */
  uint32_t DiagState;       /* 1: DiagState */
  uint32_t NumCycles;       /* 2: cycles asked for */
  uint32_t ComplCycles;     /* 3: cycles run (wraps to 0 in endless tests) */
  uint32_t TimeToExecute;   /* 4: elapsed time of the run, ms */
  uint32_t DiagStatus;      /* 5: the test's result code, 0 passed */
  uint32_t AddlErrInfo;     /* 6: download status; TDR: pair codes A..D, A lowest byte */
  uint32_t CycleErrors;     /* 7: TDR: pair A length estimate */
  uint32_t XmitErrors;      /* 8: TDR: pair B length estimate */
  uint32_t RecvErrors;      /* 9: TDR: pair C length estimate */
  uint32_t DataMiscompares; /* 10: TDR: pair D length estimate */
  uint32_t Reserved;        /* 11: 0 */
} rm_diag_results;

/* D_Port state, at offset 4 of _RM_DIAG_RESULTS_DPORT. */
enum {
  RM_DPORT_STATE_STARTED = 2,
  RM_DPORT_STATE_CANCEL_REQUESTED = 4,
  RM_DPORT_STATE_CANCELED_AND_RESET = 5,
  RM_DPORT_STATE_REFUSED = 6,
  RM_DPORT_STATE_STARTING = 7,
  RM_DPORT_STATE_START_FAILED = 8,
  RM_DPORT_STATE_ALREADY_RUNNING = 9
};

enum {
  RM_DPORT_MAX_PHASES = 32, /* step records a D_Port record holds */
  RM_DPORT_PHASE_ERR = 0x1  /* DPortPhase.flags: PhaseLatency holds the local errors, RemDetErrs is set */
};

/* One step of a D_Port test as the adapter returns it (12 bytes). */
typedef struct DPortPhase {
  uint8_t PhaseResult;
  uint8_t Phase;
  uint8_t flags;
  uint8_t reserved;
  uint32_t PhaseLatency; /* the local errors when RM_DPORT_PHASE_ERR is set */
  uint32_t RemDetErrs;
} DPortPhase;

/* The D_Port result record (512 bytes): the job's words, then from byte 48
 * what the adapter reports of the test. */
typedef struct _RM_DIAG_RESULTS_DPORT {
  uint32_t Reserved0;
  uint32_t DPortState;      /* 4: RM_DPORT_STATE_* */
  uint32_t Reserved8;
  uint32_t StartCleared12;  /* 12: cleared at start */
  uint32_t Reserved16;
  uint32_t TestFailed;      /* 20: 1 when the test could not be started or finished */
  uint32_t Reserved24;
  uint32_t StartCleared28[3]; /* 28: cleared at start */
  uint8_t Reserved40[8];
  uint8_t OverallTestResult; /* 48: the adapter's result byte, or the start's refusal code */
  uint8_t NumPhases;         /* 49: step records that follow */
  uint8_t Reserved50[2];
  uint32_t RoundTripLatency; /* 52: adapter result word 1 */
  uint32_t LinkDistance;     /* 56: adapter result word 2 */
  uint16_t FrameSize;        /* 60: adapter result halfword 1 */
  uint16_t BuffersRequired;  /* 62: adapter result halfword 2 */
  DPortPhase phases[RM_DPORT_MAX_PHASES]; /* 64 */
  uint8_t Reserved448[64];
} _RM_DIAG_RESULTS_DPORT;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(rm_diag_results) == 48);
static_assert(offsetof(rm_diag_results, DiagState) == 4 && offsetof(rm_diag_results, DiagStatus) == 20);
static_assert(offsetof(rm_diag_results, DataMiscompares) == 40);
static_assert(sizeof(DPortPhase) == 12);
static_assert(offsetof(DPortPhase, PhaseLatency) == 4 && offsetof(DPortPhase, RemDetErrs) == 8);
static_assert(sizeof(_RM_DIAG_RESULTS_DPORT) == 512);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, DPortState) == 4);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, TestFailed) == 20);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, OverallTestResult) == 48);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, NumPhases) == 49);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, RoundTripLatency) == 52);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, LinkDistance) == 56);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, FrameSize) == 60);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, BuffersRequired) == 62);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, phases) == 64);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, Reserved448) == 448);
#endif

#endif
