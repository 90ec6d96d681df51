/* A driver VPD handler that answers after a pause, for the tests of the
 * feature list's build under concurrent use. */
#ifndef TESTS_MGMT_FC_FEATURES_SLOW_VPD_H
#define TESTS_MGMT_FC_FEATURES_SLOW_VPD_H

#include <chrono>
#include <thread>

#include "fc_driver.h"

namespace feature_test {

/* Answers the driver's VPD record (version and model) after a pause, so
 * that the build runs long enough for other threads to arrive during it. */
inline int SlowVpd(sim::fc::Call& call) {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto reply = call.Param(1);
  sim::fc::PutU32LE(reply, 0, 1);
  sim::fc::PutText(reply, 260, 80, "FC-SLOW");
  return 0;
}

}  // namespace feature_test

#endif
