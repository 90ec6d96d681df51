/* The demonstration's short runs of each subsystem through the exported
 * entry points, and the summary it ends with: one line per subsystem, what
 * ran and its status. */
#ifndef TOOLS_DEMO_SUBSYSTEMS_H
#define TOOLS_DEMO_SUBSYSTEMS_H

#include <cstdint>
#include <string>

#include "demo_ports.h"

namespace demo {

/* Notes what a subsystem ran and the status it answered (0: it worked). A
 * subsystem noted more than once keeps its first failure. */
void Note(const std::string& subsystem, const std::string& what, uint32_t status);

/* The summary lines ("summary <subsystem>: <what>: ok", or "... failed
 * (status N)"); 1 when any subsystem failed, else 0. */
int PrintSummary();

/* A diagnostic job on the first Fibre Channel port, polled to its end. */
void RunFibreChannelDiagnostic(const Ports& ports);
/* A port test, the personality report, the channels, the profiles and the
 * DCBX settings of the converged ports. */
void RunConvergedPortReads(const Ports& ports);
/* A program image written by the demonstration, verified and downloaded
 * to the first Fibre Channel port's adapter. */
void RunFirmwareDownload(const Ports& ports);
/* One out-of-band request from a client to a server in this process. */
void RunOutOfBandExchange();

}  // namespace demo

#endif
