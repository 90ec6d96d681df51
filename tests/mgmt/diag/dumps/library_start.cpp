/* The library started once per program over the default simulated boards
 * (a Holvick adapter on instances 0 and 1, a Tessaly one on 2 and 3) and
 * the default converged adapter, stopped after the last test. */
#include "started_library.h"

namespace {

[[maybe_unused]] testing::Environment* const kStarted = started_library::Register(sim::fc::DefaultBoards);

}  // namespace
