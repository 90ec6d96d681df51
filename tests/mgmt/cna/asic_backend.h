/*
 * A backend for the converged model manager's tests: each start of the
 * property model runs the topology the test installed, which builds
 * controllers ("Vortigen" groups) with their ports, NIC and iSCSI
 * functions, logical HBAs and VPD through the core's builder and stores
 * the values the case needs. It counts starts and stops and can make a
 * start fail with a given status.
 */
#ifndef TESTS_MGMT_CNA_ASIC_BACKEND_H
#define TESTS_MGMT_CNA_ASIC_BACKEND_H

#include <functional>
#include <string>

#include "vori/core/backend.h"
#include "vori/core/hm.h"

namespace asic_backend {

struct State {
  std::function<void()> topology;  // run by each start
  VORI_status_t startStatus = VORI_STATUS_SUCCESS;  // what a start answers
  int starts = 0;
  int stops = 0;
  int controllers = 0;  // built by the last start
  bool noSerials = false;  // the serial-number listing fails (a start without adapters)
  bool busy = false;  // the controllers' Manufacturer reads answer busy
};
State& Get();
/* Back to no topology, no failure, counters 0. */
void Reset();
const VoriBackend& Backend();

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
/* Stores `value` in property `name` of `group` or of its sub-group `sub`. */
void Store(node* group, const char* name, const std::string& value);
void StoreIn(node* group, const char* sub, const char* name, const std::string& value);

}  // namespace asic_backend

#endif
