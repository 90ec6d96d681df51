/*
 * A backend for the converged model manager's tests: each start of the
 * property model runs the topology the test installed, which builds
 * controllers ("Vortigen" groups) with their ports, NIC and iSCSI
 * functions, logical HBAs and VPD through the core's builder and stores
 * the values the case needs. It counts starts and stops and can make a
 * start fail with a given status. The controllers' "Diagnostics" group
 * runs the DMA and loopback test actions as the case says (PortTests).
 */
#ifndef TESTS_MGMT_CNA_ASIC_BACKEND_H
#define TESTS_MGMT_CNA_ASIC_BACKEND_H

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "vori/core/backend.h"
#include "vori/core/hm.h"

namespace asic_backend {

/* The DMA and loopback tests of the controllers' "Diagnostics" group. Each
 * action run is journaled (test_groups::Journal, "Name(slot|slot|...)");
 * a test run (HostToDDRDMATest, NetworkLoopBackTest) runs the hook, fails
 * when its index (from 0) is in `failingRuns` or the journal says so, and
 * else stores its counters. A counter read fails when the journal says so. */
struct PortTests {
  /* TotalCompleteCycles, TotalErrorCycles, ReceiveErrorCount,
   * SendErrorCount, DataMiscompareCount of each run (the last repeats). */
  std::vector<std::array<uint32_t, 5>> counters = {{0, 0, 0, 0, 0}};
  std::set<int> failingRuns;
  std::function<void(int run, uint32_t cycles)> onRun;  // inside each test run
  int runs = 0;
};

struct State {
  std::function<void()> topology;  // run by each start
  VORI_status_t startStatus = VORI_STATUS_SUCCESS;  // what a start answers
  int starts = 0;
  int stops = 0;
  int controllers = 0;  // built by the last start
  bool noSerials = false;  // the serial-number listing fails (a start without adapters)
  bool busy = false;  // the controllers' Manufacturer reads answer busy
  PortTests portTests;
};
State& Get();
/* Back to no topology, no failure, counters 0. */
void Reset();
const VoriBackend& Backend();
/* Reset, the groups' journal cleared and this backend registered; and
 * back to no backend, reset and cleared. */
void Install();
void Uninstall();

/* Builders for a topology (run inside the start). */
node* AddController(const char* serial);
node* AddPort(node* controller, const char* name, int number, const char* fcoeWwpn = "00:00:00:00:00:00:00:00");
/* A NIC function on model port `port`; `pciDevice` and `pciFunction` give
 * its device-and-function number. */
node* AddNic(node* controller, const char* permanentMac, int port, int pciDevice = 2, int pciFunction = 1);
/* An iSCSI function with `logical` logical HBAs. */
node* AddIscsi(node* controller, const char* permanentMac, int port, int logical);
/* The controller's "EventLog" group with `entries` entries; entry n has
 * sequence number 100+n, time stamp 200+n, severity "S<n>", description
 * "D<n>" and error code 300+n. Its refresh and clear actions are
 * journaled ("RefreshEventLog", "ClearEventLog"). */
void AddEventLog(node* controller, int entries);
/* The VPD group of a function, as the texts VPDData0.. of raw bytes. */
void SetVpd(node* function, const std::string& hexBytes);
/* A link configuration in the controller's "LinkReconfiguration" group
 * (its ids and the actions SetLinkConfigID and
 * SetLinkConfigFactoryDefaults, journaled, are there from the start). */
void AddLinkConfig(node* controller, int id, const char* description);
/* The controller's "FRUVPD" group, as the texts FRUVPDData0.. of raw
 * bytes. The controller's RetrieveFwCliData action is journaled. */
void SetFruVpd(node* controller, const std::string& hexBytes);
/* Stores `value` in property `name` of `group` or of its sub-group `sub`. */
void Store(node* group, const char* name, const std::string& value);
void StoreIn(node* group, const char* sub, const char* name, const std::string& value);

}  // namespace asic_backend

#endif
