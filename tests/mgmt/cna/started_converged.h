/* The library started once for a test program over the simulated Fibre
 * Channel boards and converged adapters (started_converged.cpp registers
 * the start as the program's environment), and the converged model rebuilt
 * over the simulator's adapters as they are now. */
#ifndef TESTS_MGMT_CNA_STARTED_CONVERGED_H
#define TESTS_MGMT_CNA_STARTED_CONVERGED_H

namespace started_converged {

/* Rebuilds the model from the ports as the start left them, as the
 * resynchronisation does. */
void RebuildModel();

/* The simulator back at its default adapters and the model rebuilt over
 * them: a case's start and end where it changes the adapters. */
void ResetToDefaultAdapters();

}  // namespace started_converged

#endif
