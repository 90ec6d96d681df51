/* The drivers of the simulated host, by management channel name. The
 * converged adapters' NIC and iSCSI drivers join this table when they exist. */
#include <string_view>

#include "fc_driver.h"
#include "vmk_mgmt_driver.h"

namespace sim::vmkmgmt {

ChannelDriver* FindChannelDriver(std::string_view channel) {
  if (channel == sim::fc::kChannelName && sim::fc::TheDriver().Loaded()) return &sim::fc::TheDriver();
  return nullptr;
}

}  // namespace sim::vmkmgmt
