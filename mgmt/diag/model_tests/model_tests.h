/*
 * The tests of a converged port that the adapter firmware runs: the
 * host-to-DDR DMA test, the network loopback test (MAC, PHY or one-port),
 * the 10GBASE-T PHY's self-test and the cable TDR. They are started and
 * their counters read through the model access layer, by name under a node
 * tag: the controller's ("Vortigen" group) for the DMA and loopback tests,
 * the port's ("PortDiscoveryAndConfiguration") for the PHY tests.
 *
 * The converged model fills a run block, splits a job into runs and turns
 * the counters the runs add into the job's rm_diag_results.
 */
#ifndef MGMT_DIAG_MODEL_TESTS_MODEL_TESTS_H
#define MGMT_DIAG_MODEL_TESTS_MODEL_TESTS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mavrik/controller_settings.h"
#include "mavrik/phy_channels.h"

/* The run block of the DMA and loopback tests (44 bytes): filled by the
 * caller, the counters added to by each pass. */
struct CNA_DIAG_RUN_PARAMS {
  /* 1 while the run may go on; when 0 the next pass is not started. Only
   * another thread clears it during a run, through DiagRunStop. */
  uint8_t RunTest;
  uint8_t StopOnError; /* not 0: a failing pass ends the run */
  uint8_t LBTest;      /* loopback type: MAL_LOOPBACK_MAC, _PHY or _ONE_PORT */
  char TestPattern[9]; /* up to 8 characters and a NUL */
  uint32_t ByteCount;  /* DMA transfer size or frame size */
  uint32_t Cycles;     /* loops of the run; 0: until RunTest is cleared */
  uint32_t ComplCycles;
  uint32_t ErrorCycles;
  uint32_t XmitErrors;
  uint32_t RecvErrors;
  uint32_t Reserved;
  uint32_t DataMiscompares;
};
static_assert(sizeof(CNA_DIAG_RUN_PARAMS) == 44);
static_assert(offsetof(CNA_DIAG_RUN_PARAMS, StopOnError) == 1 && offsetof(CNA_DIAG_RUN_PARAMS, LBTest) == 2);
static_assert(offsetof(CNA_DIAG_RUN_PARAMS, TestPattern) == 3 && offsetof(CNA_DIAG_RUN_PARAMS, ByteCount) == 12);
static_assert(offsetof(CNA_DIAG_RUN_PARAMS, Cycles) == 16 && offsetof(CNA_DIAG_RUN_PARAMS, ComplCycles) == 20);
static_assert(offsetof(CNA_DIAG_RUN_PARAMS, ErrorCycles) == 24 && offsetof(CNA_DIAG_RUN_PARAMS, XmitErrors) == 28);
static_assert(offsetof(CNA_DIAG_RUN_PARAMS, RecvErrors) == 32 && offsetof(CNA_DIAG_RUN_PARAMS, Reserved) == 36);
static_assert(offsetof(CNA_DIAG_RUN_PARAMS, DataMiscompares) == 40);

/* The converged model's name for the run block. */
using VORI_DiagCtl = CNA_DIAG_RUN_PARAMS;

/* Clears the continue flag of a running block from another thread. */
inline void DiagRunStop(CNA_DIAG_RUN_PARAMS& params) {
  std::atomic_ref<uint8_t>(params.RunTest).store(0, std::memory_order_release);
}

/* Whether the run may start its next pass. */
inline bool DiagRunMayGoOn(CNA_DIAG_RUN_PARAMS& params) {
  return std::atomic_ref<uint8_t>(params.RunTest).load(std::memory_order_acquire) != 0;
}

/* A counter's value text read as a decimal number: its leading digits,
 * held at 0xFFFFFFFF when larger; 0 when it begins with none ("N/A", ""). */
uint32_t DiagCounterValue(std::string_view text);

/* Runs the DMA test in passes of at most 4,096 loops: Cycles loops, or
 * passes until RunTest is cleared when Cycles is 0.
 * Return: RM_STATUS_OK (0) the last pass passed.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null block or tag 0; nothing is run.
 * Return: RM_STATUS_ERROR_INITIATOR_NOT_FOUND (22) RunTest was 0 before a
 *         pass: the run was stopped (the counters of the passes run stay).
 * Return: RM_STATUS_ERROR_EXCEEDS_MAXIMUM (107) a ByteCount outside 4 to
 *         4,096; nothing is run.
 * Return: the failing pass's status (RunOneDmaTest) when StopOnError is set,
 *         else the last pass's. */
uint32_t RunVORIDmaTest(uint32_t controllerTag, CNA_DIAG_RUN_PARAMS* params);

/* As RunVORIDmaTest, the network loopback test of port `port` (passes of
 * RunOneNWLoopbackTest), with a ByteCount of 64 to 8,192.
 * Return: as RunVORIDmaTest. */
uint32_t RunVORINWLoopbackTest(uint32_t controllerTag, uint8_t port, CNA_DIAG_RUN_PARAMS* params);

/* One DMA pass of `loops` loops: the "HostToDDRDMATest" action of the
 * controller's "Diagnostics" group, then its five counters added to the
 * block.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null block or tag 0; no model call.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or the action
 *         failed; the counters read before it stay added. */
uint32_t RunOneDmaTest(uint32_t controllerTag, uint32_t loops, CNA_DIAG_RUN_PARAMS* params);

/* One loopback pass of `loops` loops on port `port`: the port into loopback
 * of type LBTest, a second's pause, the "NetworkLoopBackTest" action, the
 * port out of loopback (tried whenever entering was), then the counters.
 * Return: as RunOneDmaTest, and MAL_EnterLoopbackMode's
 *         RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) for an LBTest other than
 *         1 to 3; the first failing step's status. */
uint32_t RunOneNWLoopbackTest(uint32_t controllerTag, uint8_t port, uint32_t loops, CNA_DIAG_RUN_PARAMS* params);

/* The PHY self-test of a port, its result into `result` (preset to 1,
 * failed; the PHY's answer once it ran, 0 passed).
 * Return: RM_STATUS_OK (0) the test ran and its result was read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null result or tag 0; no model call.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a node is missing or the test
 *         could not be started. */
uint32_t RunMDIOSelfTest(uint32_t portTag, uint32_t* result);

/* The cable TDR of a port, its nine results into `results`.
 * Return: as RunMDIOSelfTest. */
uint32_t RunTDRTest(uint32_t portTag, MAL_10GBASET_TDR_RESULTS* results);

#endif
