/* What the simulated host shows outside its drivers: esx.conf, the host view
 * of the host-tool stand-ins, and adapter flash in the state directory. */
#ifndef SIM_CNA_HOST_VIEW_H
#define SIM_CNA_HOST_VIEW_H

#include <string>
#include <vector>

#include "cna_sim.h"

namespace sim::cna {

struct HostFunction {
  const Function* function;
  std::string ifname; /* NIC functions only */
};

/* Rewrites /etc/vmware/esx.conf and the host view from `functions`. */
void WriteHostFiles(const std::vector<HostFunction>& functions);

}  // namespace sim::cna

#endif
