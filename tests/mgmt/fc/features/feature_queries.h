/* The boards and fixture of the feature query tests. */
#ifndef TESTS_MGMT_FC_FEATURES_FEATURE_QUERIES_H
#define TESTS_MGMT_FC_FEATURES_FEATURE_QUERIES_H

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "adapter_state.h"
#include "cna/model/cna_model.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "fc_driver.h"
#include "feature_golden.h"
#include "file_text.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "sandbox.h"
#include "started_library.h"

namespace feature_test {

using api_test::Contents;
using api_test::NameOf;

// The doubled slash names the same file as a single one would.
inline constexpr char kFeatureLog[] = "/etc/cim/corvane//featuremgmt.log";
inline constexpr char kRmConf[] = "/etc/cim/corvane/rm.conf";

/* Board instances of the family set. */
enum : uint32_t { kF100, kE100, kE200, kFamilies };

// Bus and serial number follow from the instance, so no two boards of a set share them: instance 2
// gets bus 5 and serial SIM1002. The subsystem id equals the device id.
inline sim::fc::Board Board(uint32_t instance, uint16_t device, uint32_t sli) {
  sim::fc::Board b = sim::fc::MakeBoard(instance);
  b.device_id = device;
  b.subsystem_id = device;
  b.sli_mode = sli;
  b.pci_bus = 3 + instance;
  b.serial_number = "SIM" + std::to_string(1000 + instance);
  return b;
}

// The order must follow the enum, because Name uses the instance as an index into boards_.
inline std::vector<sim::fc::Board> Families() {
  return {Board(kF100, 0xF100, 3), Board(kE100, 0xE100, 3), Board(kE200, 0xE200, 4)};
}

// Eight equal bytes serve as a name that belongs to none of the simulated ports.
inline HBA_NAME Unknown() {
  HBA_NAME name;
  std::memset(name.wwn, 0x5A, sizeof name.wwn);
  return name;
}

class FeatureQueriesBase : public api_test::StartedLibrary {
 protected:
  HBA_NAME Name(uint32_t b) const { return NameOf(boards_[b]); }
  // The start value does not fit in a byte, so an answer that was never written stands out. A
  // failed query is reported but does not stop the test, and that start value may then be
  // returned.
  uint32_t Ask(uint32_t b, uint32_t tag) {
    uint32_t answer = 0xDEAD;
    EXPECT_EQ(_IntGetHBAFeature(Name(b), tag, &answer), 0u) << "board " << b << " tag " << tag;
    return answer;
  }
};

}  // namespace feature_test

#endif
