/* One driver parameter's current value by its exact name, through the
 * shared parameter table, on ports of a started library. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "fc/params/driver_param_lookup.h"
#include "fc_driver.h"
#include "mavrik/driver_param_records.h"
#include "mavrik/status.h"
#include "started_library.h"

namespace {

using api_test::NameOf;

class DriverParamLookup : public api_test::StartedLibrary {
 protected:
  void SetUp() override { Start(api_test::Adapters(2)); }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  static std::vector<sim::fc::CfgParam>& Params(unsigned n) {
    return sim::fc::TheDriver().FindBoard(n)->Area<sim::fc::CfgParamState>().params;
  }
  static unsigned TableReads() {
    unsigned reads = 0;
    for (const auto& e : sim::fc::TheDriver().Journal()) reads += e.callback_id == sim::fc::cb::BRFC_MGMT_GETCFG;
    return reads;
  }
};

/* Names match exactly, among the parameters of the adapter list. */
TEST_F(DriverParamLookup, NamesMatchExactly) {
  Params(0)[1].current = 6;
  Params(0).push_back({"link-speed", 0, 32, 0, 16, DP_EXP_VISIBLE | DP_EXP_ADAPTER, 3, ""});
  struct Case {
    const char* name;
    uint32_t status;
    uint32_t value;
  };
  const Case cases[] = {
      {"topology", RM_STATUS_OK, 6},
      {"link-speed", RM_STATUS_OK, 16},
      {"lun_queue_depth", RM_STATUS_ERROR_NOT_SUPPORTED, 0xEE},  // driver-wide scope only
      {"Topology", RM_STATUS_ERROR_NOT_SUPPORTED, 0xEE},
      {"lun-queue-depth", RM_STATUS_ERROR_NOT_SUPPORTED, 0xEE},
      {"topolog", RM_STATUS_ERROR_NOT_SUPPORTED, 0xEE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t value = 0xEE;
    EXPECT_EQ(getDriverParamVal(Port(0), c.name, &value), c.status);
    EXPECT_EQ(value, c.value);
  }
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  uint32_t value = 0;
  EXPECT_EQ(getDriverParamVal(unknown, "topology", &value), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_WWN_FORMAT));
}

/* The adapter list holds every record it keeps, whatever the first read
 * asked for, so one read of the driver's table serves. */
TEST_F(DriverParamLookup, ALongListIsReadOnce) {
  for (unsigned n = 0; n < 70; ++n) Params(0).push_back({"extra_" + std::to_string(n), 0, 9, 0, n, 0x1, 1, ""});
  sim::fc::TheDriver().ClearJournal();
  uint32_t value = 0;
  ASSERT_EQ(getDriverParamVal(Port(0), "extra_55", &value), 0u);
  EXPECT_EQ(value, 55u);
  EXPECT_EQ(TableReads(), 1u);
  EXPECT_EQ(getDriverParamVal(Port(0), "extra_60", &value), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED))
      << "only the table's 64 records are looked at";
}

/* Two ports whose "topology" differs, asked at once: each answer is its own
 * port's, never a value another read refilled the table with. */
TEST_F(DriverParamLookup, ConcurrentLookupsEachSeeTheirOwnPort) {
  Params(0)[1].current = 2;
  Params(1)[1].current = 4;
  sim::fc::TheDriver().SetJournaling(false);
  auto ask = [&](unsigned n, uint32_t expected, int* wrong) {
    for (int i = 0; i < 8; ++i) {
      uint32_t value = 0;
      if (getDriverParamVal(Port(n), "topology", &value) != 0 || value != expected) ++*wrong;
    }
  };
  int wrong0 = 0, wrong1 = 0;
  std::thread a(ask, 0, 2, &wrong0), b(ask, 1, 4, &wrong1);
  a.join();
  b.join();
  sim::fc::TheDriver().SetJournaling(true);
  EXPECT_EQ(wrong0, 0);
  EXPECT_EQ(wrong1, 0);
}

}  // namespace
