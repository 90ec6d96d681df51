/* What the simulated host shows outside its drivers: esx.conf, the host view
 * of the host-tool stand-ins, and adapter flash in the state directory. */
#ifndef SIM_CNA_HOST_VIEW_H
#define SIM_CNA_HOST_VIEW_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cna_sim.h"

namespace sim::cna {

struct HostFunction {
  const Function* function;
  std::string ifname; /* NIC functions only */
};

/* Rewrites /etc/vmware/esx.conf and the host view from `functions`. */
void WriteHostFiles(const std::vector<HostFunction>& functions);

/* Flash object `object` of the adapter of `serial`: what the firmware
 * handlers read and write (they run under the simulator's lock; these take
 * none). A missing object reads empty. */
std::vector<std::uint8_t> ReadFlashObject(std::string_view serial, std::string_view object);
bool WriteFlashObject(std::string_view serial, std::string_view object, std::span<const std::uint8_t> bytes);

}  // namespace sim::cna

#endif
