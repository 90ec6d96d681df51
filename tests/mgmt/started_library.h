/* The library started once for a test program over the simulated platform:
 * the simulated Fibre Channel driver's boards, the simulator's converged
 * adapters (its default one unless the program names others) and the
 * converged back end, then LRM_InitLib; the
 * library is stopped after the program's last test. A program registers
 * the start once, from a namespace-scope initialiser of one of its files:
 *
 *   [[maybe_unused]] testing::Environment* const kStarted =
 *       started_library::Register(sim::fc::DefaultBoards);
 */
#ifndef TESTS_MGMT_STARTED_LIBRARY_H
#define TESTS_MGMT_STARTED_LIBRARY_H

#include <gtest/gtest.h>

#include <vector>

#include "cna_sim.h"
#include "fc/features/feature_list.h"
#include "fc_driver.h"

namespace started_library {

/* The boards the driver holds for the start; null keeps the driver's own
 * (and leaves them in place after the stop). */
using Boards = std::vector<sim::fc::Board> (*)();

/* The converged adapters the simulator holds for the start; null keeps its
 * default ones. The simulator is reset after the stop when they are given. */
using Adapters = std::vector<sim::cna::Adapter> (*)();

/* Adds the start as the program's global test environment. */
testing::Environment* Register(Boards boards = nullptr, Adapters adapters = nullptr);

/* The feature list's ports as the start left them. */
const std::vector<HbaPort>& StartedPorts();

}  // namespace started_library

#endif
