/*
 * Diagnostics: the state of a diagnostic job and the two result records
 * every job carries, which the caller polls through the job's handle and
 * receives whole in its own buffer (little-endian words).
 */
#ifndef MAVRIK_DIAGNOSTICS_H
#define MAVRIK_DIAGNOSTICS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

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


/* The wakeup parameters (64 bytes): words 0 to 14 the adapter's wakeup
 * record as read; word 15 is 1 when the adapter family has an expansion
 * ROM, else 0. */
typedef struct RM_WAKEUP_PARAMS {
  uint32_t words[15];
  uint32_t hasExpansionRom;
} RM_WAKEUP_PARAMS;

enum { RM_FLASHLOADLIST_MAX_IMAGES = 20 };

/* One image of the flash load list (100 bytes). */
typedef struct RM_FLASHLOADLIST_ENTRY {
  uint32_t words[4];      /* the first four words of the adapter's entry */
  uint8_t programId[8];
  uint8_t further[24];    /* the entry's remaining bytes */
  uint32_t isWakeupImage; /* 1 when the wakeup record selects this image */
  char programType[24];
  char revision[24];
} RM_FLASHLOADLIST_ENTRY;

/* The flash load list: the image count, then one entry per image. */
typedef struct RM_FLASHLOADLIST_PARAMS {
  uint32_t count;
  RM_FLASHLOADLIST_ENTRY images[RM_FLASHLOADLIST_MAX_IMAGES];
} RM_FLASHLOADLIST_PARAMS;

enum { RM_LOOPMAP_MAX_ENTRIES = 127, RM_LOOPMAP_OTHER_PORT = 1, RM_LOOPMAP_OWN_PORT = 2 };

/* One port of the arbitrated loop (4 bytes). */
typedef struct RM_LOOPMAP_ENTRY {
  uint8_t kind; /* RM_LOOPMAP_OWN_PORT or RM_LOOPMAP_OTHER_PORT */
  uint8_t alpa;
  uint16_t reserved;
} RM_LOOPMAP_ENTRY;

/* The loop map: the entry count, then the entries in loop order. */
typedef struct _RM_LOOPMAP {
  uint32_t count;
  RM_LOOPMAP_ENTRY entries[RM_LOOPMAP_MAX_ENTRIES];
} _RM_LOOPMAP;

/* Does nothing: the engine builds its port table on first use.
 * Return: RM_STATUS_OK (0). */
RM_API uint32_t _IntDiagInit(void);

/* The synchronous reads. Each refuses a port in target mode with
 * RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9) and one whose feature is absent
 * with RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) (a feature query that
 * fails lets the call pass), then:
 * Return: RM_STATUS_OK (0) the record written;
 *         RM_STATUS_ERROR (1) the adapter read failed;
 *         RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record;
 *         RM_STATUS_ERROR_RESULTS_NOT_READY (60) a job runs on the port;
 *         RM_STATUS_ERROR_DIAG_NOT_AVAILABLE (63) no diagnostics here
 *         (PCI and beacon; 251 for the others);
 *         RM_STATUS_ERROR_ADAPTER_BUSY (64) the port's short-task lock
 *         cannot be had (a front end's lock table waits for another
 *         process's lock; a management server's answers at once behind a
 *         long task);
 *         RM_STATUS_ERROR_NOT_CORVANE_PORT (190) unknown port;
 *         RM_STATUS_ERROR_ADAPTER_STOPPED (231) critical temperature.
 * The PCI reads copy at most `length` bytes; the classic read answers
 * RM_STATUS_ERROR_INVALID_HANDLE (3) for a port of unknown PCI class, V2
 * 190; a PCI Express read with a length below 64, above 4096 or not a
 * multiple of 4 gives 4, a non-zero offset RM_STATUS_ERROR_NOT_SUPPORTED
 * (2). The loop map's count is 0 before any lookup. */
RM_API uint32_t _IntDiagReadPCIRegisters(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length);
RM_API uint32_t _IntDiagReadPCIRegistersV2(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length);
RM_API uint32_t _IntDiagGetWakeupParams(HBA_NAME port, void* params);
RM_API uint32_t _IntDiagGetLoadListParams(HBA_NAME port, void* params);
RM_API uint32_t _IntDiagGetLoopMap(HBA_NAME port, void* map);
RM_API uint32_t _IntDiagBeacon(HBA_NAME port, uint32_t state);
RM_API uint32_t _IntDiagBeaconState(HBA_NAME port, uint32_t* state);

/* The queued tests: each gives the new job's handle.
 * Return: RM_STATUS_OK (0) queued; 9 and 251 as above (MDIO and TDR ask no
 *         target mode); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null handle;
 *         RM_STATUS_ERROR_DIAG_NOT_AVAILABLE (63) no diagnostics or no free
 *         slot; RM_STATUS_ERROR_NOT_CORVANE_PORT (190) unknown port. */
RM_API uint32_t _IntDiagRunPOST(HBA_NAME port, uint32_t* handle);
RM_API uint32_t _IntDiagLoopBackTestV3(HBA_NAME port, uint32_t type, int32_t cycles, uint8_t stopFlag,
                                       uint32_t* handle, uint8_t infinite, const char* pattern);
RM_API uint32_t _IntDiagLoopBackTestV2(HBA_NAME port, uint8_t internal, int32_t cycles, uint8_t stopFlag,
                                       uint32_t* handle, uint8_t infinite, const char* pattern);
RM_API uint32_t _IntDiagLoopBackTest(HBA_NAME port, uint8_t internal, int32_t cycles, uint8_t stopFlag,
                                     uint32_t* handle);
RM_API uint32_t _IntDiagPciLoopBackTest(HBA_NAME port, int32_t cycles, uint8_t stopFlag, uint32_t* handle);
RM_API uint32_t _IntDiagPciLoopBackTestV2(HBA_NAME port, int32_t cycles, uint8_t stopFlag, uint32_t* handle,
                                          uint8_t infinite, const char* pattern);
RM_API uint32_t _IntDiagEchoTest(HBA_NAME port, HBA_NAME destination, uint32_t cycles, uint8_t stopFlag,
                                 uint32_t* handle);
RM_API uint32_t _IntDiagEchoTestV2(HBA_NAME port, HBA_NAME destination, uint32_t cycles, uint8_t stopFlag,
                                   uint32_t* handle, uint8_t infinite, const char* pattern);
RM_API uint32_t _IntDiagDownloadFW(HBA_NAME port, const char* file, uint32_t flags, uint32_t* handle);
RM_API uint32_t _IntDiagRunMDIOSelfTest(HBA_NAME port, uint32_t* handle);
/* The third word is not read. */
RM_API uint32_t _IntDiagRunTDRTest(HBA_NAME port, uint32_t* handle, uint32_t unused);
RM_API uint32_t _IntDiagRunDPort(HBA_NAME port, uint32_t* handle);

/* A job's record (rm_diag_results) by its handle.
 * Return: RM_STATUS_OK (0) done; RM_STATUS_ERROR_RESULTS_NOT_READY (60)
 *         queued or running; RM_STATUS_ERROR_DIAG_INVALID_HANDLE (61) no
 *         such job; RM_STATUS_ERROR_INVALID_ARGUMENT (4) null results. */
RM_API uint32_t _IntDiagGetResults(HBA_NAME port, uint32_t handle, void* results);
/* Return: RM_STATUS_OK (0) cancelled; RM_STATUS_ERROR_INVALID_HANDLE (3)
 *         not this port's handle; RM_STATUS_ERROR_DIAG_INVALID_HANDLE (61)
 *         no such job; RM_STATUS_ERROR (1) the job refused. */
RM_API uint32_t _IntDiagCancelDiagnostic(HBA_NAME port, uint32_t handle);

/* Finishes the D_Port test of `handle`: fetches the adapter's results,
 * leaves D_Port mode and resets the adapter as the outcome asks.
 * Return: RM_STATUS_OK (0) the results in *results;
 *         RM_STATUS_ERROR_INVALID_ARGUMENT (4) null results;
 *         RM_STATUS_ERROR_RESULTS_NOT_READY (60) still starting or still
 *         running on the adapter (call again);
 *         RM_STATUS_ERROR_DIAG_INVALID_HANDLE (61) no D_Port job of the
 *         port (nothing sent);
 *         RM_STATUS_ERROR_INTERNAL_CALL_FAILED (28) the start failed;
 *         RM_STATUS_ERROR_ADAPTER_BUSY (64) another D_Port test runs on the
 *         board, or the port's short-task lock is held elsewhere;
 *         RM_STATUS_ERROR_VPORT_LINK_DOWN (212) the test found no link;
 *         the start's refusal (13, 14, 16, 204, 248, 251, 253) or the
 *         adapter's failure otherwise. */
RM_API uint32_t _IntDPortGetResults(HBA_NAME port, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results);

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
static_assert(sizeof(RM_WAKEUP_PARAMS) == 64 && offsetof(RM_WAKEUP_PARAMS, hasExpansionRom) == 60);
static_assert(sizeof(RM_FLASHLOADLIST_ENTRY) == 100);
static_assert(offsetof(RM_FLASHLOADLIST_ENTRY, programId) == 16 && offsetof(RM_FLASHLOADLIST_ENTRY, further) == 24);
static_assert(offsetof(RM_FLASHLOADLIST_ENTRY, isWakeupImage) == 48 && offsetof(RM_FLASHLOADLIST_ENTRY, programType) == 52);
static_assert(offsetof(RM_FLASHLOADLIST_ENTRY, revision) == 76);
static_assert(sizeof(RM_FLASHLOADLIST_PARAMS) == 4 + 20 * 100 && offsetof(RM_FLASHLOADLIST_PARAMS, images) == 4);
static_assert(sizeof(RM_LOOPMAP_ENTRY) == 4 && offsetof(RM_LOOPMAP_ENTRY, alpa) == 1);
static_assert(sizeof(_RM_LOOPMAP) == 4 + 127 * 4 && offsetof(_RM_LOOPMAP, entries) == 4);
#endif

#endif
