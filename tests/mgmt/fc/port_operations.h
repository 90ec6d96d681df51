/* Helpers of the tests of port operations on a started library: names
 * from the simulator's, and the journal's count of one callback. */
#ifndef TESTS_MGMT_FC_PORT_OPERATIONS_H
#define TESTS_MGMT_FC_PORT_OPERATIONS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fc_driver.h"
#include "mavrik/types.h"

namespace port_test {

inline HBA_NAME Name(const sim::fc::Wwn& w) {
  HBA_NAME n;
  std::memcpy(n.wwn, w.data(), 8);
  return n;
}

/* Invocations of `callback` since the journal was last cleared. */
inline std::size_t CallsOf(std::uint64_t callback) {
  const auto journal = sim::fc::TheDriver().Journal();
  return static_cast<std::size_t>(
      std::count_if(journal.begin(), journal.end(), [&](const auto& e) { return e.callback_id == callback; }));
}

}  // namespace port_test

#endif
