/* The simulated host the demonstration front end runs on, set up by the
 * simulator's own means before the front end starts. */
#ifndef TOOLS_DEMO_HOST_H
#define TOOLS_DEMO_HOST_H

#include <cstddef>

namespace demo {

/* Enters the sandbox and sets the simulated host up: the boards of the
 * topology (CVN_SIM_FC_TOPOLOGY and CVN_SIM_CNA_TOPOLOGY, else the built-in
 * ones), and on the first Fibre Channel port what its driver would hold on
 * a real host, which no topology line carries: two virtual ports (NPIV
 * ready), the OAS feature and three OAS LUNs on its first remote port; and
 * a datastore with a few dump files; and a second converged adapter, of a
 * generation with profiles. False, with a message, when the
 * sandbox cannot be entered. */
bool SetUpSimulatedHost();

/* The mailbox commands the simulated Fibre Channel firmware has seen so
 * far, over every board: the simulated host's own count, which a front end
 * on a real host would not have. */
std::size_t SimulatedMailboxCommands();

}  // namespace demo

#endif
