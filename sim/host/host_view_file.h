/* The host view the simulated converged adapters publish (sim/cna), as the
 * host-tool stand-ins read it. */
#ifndef SIM_HOST_HOST_VIEW_FILE_H
#define SIM_HOST_HOST_VIEW_FILE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim::host {

struct HostFunction {
  std::string pci_name;              /* SSSS:BB:DD.F */
  std::string ifname;                /* empty for functions without one */
  std::array<std::uint8_t, 64> config{}; /* configuration header */
};

/* Every function of the host view; empty when there is none. */
std::vector<HostFunction> ReadHostView();

/* Appends the tool's arguments to the state directory's run log, so that a
 * test can see which tools ran. */
void LogRun(int argc, char** argv);

}  // namespace sim::host

#endif
