/* The drivers of the simulated host, by management interface name: the
 * Fibre Channel driver and the converged adapters' NIC and iSCSI drivers. */
#include <string_view>

#include "cna_sim.h"
#include "fc_driver.h"
#include "vmk_mgmt_driver.h"

namespace sim::vmkmgmt {

ChannelDriver* FindChannelDriver(std::string_view channel) {
  if (channel == sim::fc::kChannelName && sim::fc::TheDriver().Loaded()) return &sim::fc::TheDriver();
  return sim::cna::TheSimulator().ChannelDriverFor(channel);
}

bool IsConvergedChannel(std::string_view channel) { return sim::cna::Simulator::IsConvergedName(channel); }

}  // namespace sim::vmkmgmt
