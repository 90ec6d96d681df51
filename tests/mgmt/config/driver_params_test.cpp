/* Driver parameter lists and changes through the exported entry points,
 * on three simulated boards whose tables hold every scope and class. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "config/driver_params.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "fc_driver.h"
#include "file_text.h"
#include "hba_vendor.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/driver_param_records.h"
#include "mavrik/entry_points.h"
#include "mavrik/log.h"
#include "mavrik/status.h"
#include "started_library.h"

namespace {

constexpr const char* kModprobeDirFile = "/etc/modprobe.d/cvn-brfc.conf";

using sim::fc::CfgChange;
namespace cb = sim::fc::cb;

constexpr unsigned kBoards = 3;

class DriverParams : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(api_test::Adapters(kBoards));
    for (unsigned n = 0; n < kBoards; ++n) Table(n) = sim::fc::ScopedCfgParams(n);
    Driver().ClearJournal();
  }
  void TearDown() override {
    RegisterDriverParamServices(nullptr);
    StartedLibrary::TearDown();
  }
  static sim::fc::Driver& Driver() { return sim::fc::TheDriver(); }
  static std::vector<sim::fc::CfgParam>& Table(unsigned n) {
    return Driver().FindBoard(n)->Area<sim::fc::CfgParamState>().params;
  }
  HBA_NAME Port(unsigned n = 0) const { return api_test::NameOf(boards_[n]); }
  static std::vector<CfgChange> Changes() { return sim::fc::CfgChanges(Driver().Journal()); }
  static unsigned TableReads() {
    const auto journal = Driver().Journal();
    return static_cast<unsigned>(std::count_if(journal.begin(), journal.end(), [](const auto& e) {
      return e.callback_id == cb::BRFC_MGMT_GETCFG;
    }));
  }
  /* A list through its entry point, the records it gave. */
  static std::vector<DriverParam> List(decltype(&LRM_GetDriverParams) entry, HBA_NAME port, uint32_t* status) {
    std::vector<DriverParam> records(fc::kMaxDriverParams);
    uint32_t count = static_cast<uint32_t>(records.size());
    *status = entry(port, records.data(), &count);
    records.resize(*status == RM_STATUS_OK ? count : 0);
    return records;
  }
  static const DriverParam* Named(const std::vector<DriverParam>& list, const char* name) {
    for (const DriverParam& p : list)
      if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
  }
};

TEST_F(DriverParams, EachListKeepsItsScope) {
  uint32_t status = 1;
  const auto adapter = List(LRM_GetDriverParams, Port(), &status);
  ASSERT_EQ(status, 0u);
  const auto global = List(LRM_GetDriverParamsGlobal, Port(), &status);
  ASSERT_EQ(status, 0u);
  struct Case {
    const char* name;
    bool inAdapter, inGlobal;
    uint16_t storedClass;
  };
  const Case cases[] = {
      {"log-verbose", true, true, 1},   {"link-speed", true, false, 5},  {"max-luns", false, true, 3},
      {"queue-depth", true, true, 4},   {"hidden-knob", false, false, 0}, {"future-knob", true, true, 0},
      {"tag-delay", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverParam* a = Named(adapter, c.name);
    const DriverParam* g = Named(global, c.name);
    EXPECT_EQ(a != nullptr, c.inAdapter);
    EXPECT_EQ(g != nullptr, c.inGlobal);
    for (const DriverParam* p : {a, g}) {
      if (p == nullptr) continue;
      EXPECT_EQ(p->dyn, c.storedClass);
    }
  }
  EXPECT_EQ(Named(adapter, "log-verbose")->cur, 4u) << "the driver's current value";
  EXPECT_STREQ(Named(adapter, "log-verbose")->desc, "Verbose logging bit-mask");
  for (const DriverParam& p : global) EXPECT_EQ(p.cur, p.def) << p.name;
  EXPECT_EQ(adapter.size(), 5u);
  EXPECT_EQ(global.size(), 4u);
  EXPECT_STREQ(adapter[2].name, "tag-delay") << "in the driver's order";
  EXPECT_STREQ(global[1].name, "max-luns");
}

TEST_F(DriverParams, ListFailures) {
  Table(0).clear();
  for (auto entry : {LRM_GetDriverParams, LRM_GetDriverParamsGlobal}) {
    DriverParam record{};
    uint32_t count = 1;
    EXPECT_EQ(entry(Port(), &record, &count), RM_STATUS_ERROR_DRVPARAM_IOCTL_GET);
    EXPECT_EQ(count, 0u);
  }
  HBA_NAME unknown{};
  unknown.wwn[0] = 0x5A;
  uint32_t count = 9;
  EXPECT_EQ(GetDriverParams(unknown, &count), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  EXPECT_EQ(count, 9u) << "a failed check leaves the count";
  EXPECT_EQ(GetDriverParams(Port(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(DriverParams, OnePortChanges) {
  struct Case {
    const char* text;
    uint32_t flags;
    uint32_t status;
    std::vector<CfgChange> changes;
  };
  const Case cases[] = {
      {"log-verbose=0x1F", 0, 0, {{0, 0, 31}}},
      {"log-verbose=0X1F", 0, 0, {{0, 0, 0}}},
      {"log-verbose=12abc", 0, 0, {{0, 0, 12}}},
      {"log-verbose=", 0, RM_STATUS_ERROR_PARAM_VALUE_INVALID, {}},
      {"log-verbose", 0, RM_STATUS_ERROR_PARAM_VALUE_INVALID, {}},
      {"link-speed=33", 0, RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE, {}},
      {"link-speed=32", 0, 0, {{0, 1, 32}}},
      {"link-speed=0", 0, 0, {{0, 1, 0}}},
      {"LINK-SPEED=16", 0, 0, {{0, 1, 16}}},
      {"max-luns=300", 0, RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC, {}},
      {"queue-depth=40", 0, RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC, {}},
      {"max-luns=300", DP_SET_PERMANENT, RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC, {}},
      /* The running driver takes it; nothing makes it permanent. */
      {"link-speed=16", DP_SET_PERMANENT, RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC, {{0, 1, 16}}},
      {"future-knob=5", 0, 0, {{0, 6, 5}}},
      {"hidden-knob=1", 0, 0, {{0, 5, 1}}},
      {"no-such=1", 0, RM_STATUS_ERROR_DRVPARAM_BAD_NAME, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Driver().ClearJournal();
    EXPECT_EQ(LRM_SetDriverParam(Port(), c.text, c.flags), c.status);
    EXPECT_EQ(Changes(), c.changes);
  }
  EXPECT_EQ(Table(0)[1].current, 16u);
  Driver().ClearJournal();
  EXPECT_EQ(LRM_SetDriverParam(Port(), nullptr, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Driver().Journal().size(), 0u) << "nothing read";
}

TEST_F(DriverParams, AllAdaptersChangeEachBoardsOwnRecord) {
  EXPECT_EQ(LRM_SetDriverParam(Port(), "hidden-knob=1", DP_SET_ALL_ADAPTERS), RM_STATUS_ERROR_DRVPARAM_BAD_NAME);
  EXPECT_EQ(TableReads(), 1u) << "the given port's table only";
  EXPECT_TRUE(Changes().empty());

  Driver().ClearJournal();
  EXPECT_EQ(LRM_SetDriverParam(Port(), "tag-delay=20", DP_SET_ALL_ADAPTERS), 0u);
  EXPECT_EQ(Changes(), (std::vector<CfgChange>{{0, 3, 20}, {1, 5, 20}, {2, 6, 20}}));
  EXPECT_EQ(TableReads(), kBoards + 1);
}

TEST_F(DriverParams, AFailingBoardEndsTheChange) {
  Driver().InjectFault(cb::BRFC_MGMT_GETCFG, sim::fc::Fault::DriverStatus(sim::fc::kStatusBadArgument, 1, 1));
  EXPECT_EQ(LRM_SetDriverParam(Port(), "tag-delay=20", DP_SET_ALL_ADAPTERS), RM_STATUS_ERROR_DRVPARAM_IOCTL_GET);
  EXPECT_EQ(Changes(), (std::vector<CfgChange>{{0, 3, 20}}));
  EXPECT_EQ(Table(2)[6].current, 10u) << "the third board untouched";
}

/* Board 0 without a port name: skipped by an all-adapters change, and of
 * no concern to a change of one port. */
uint32_t NoNameForBoardZero(uint32_t board, HBA_NAME* name) {
  if (board == 0) return RM_STATUS_ERROR;
  return CvnGetWwpn(board, name);
}

TEST_F(DriverParams, ABoardWithoutPortName) {
  static constexpr DriverParamServices kServices = {.driverType = GetDriverType, .portName = NoNameForBoardZero};
  RegisterDriverParamServices(&kServices);
  EXPECT_EQ(LRM_SetDriverParam(Port(1), "tag-delay=30", 0), 0u);
  EXPECT_EQ(Changes(), (std::vector<CfgChange>{{1, 5, 30}}));
  Driver().ClearJournal();
  EXPECT_EQ(LRM_SetDriverParam(Port(), "tag-delay=40", DP_SET_ALL_ADAPTERS), 0u);
  EXPECT_EQ(Changes(), (std::vector<CfgChange>{{1, 5, 40}, {2, 6, 40}}));
  std::fflush(LogFp);
  EXPECT_NE(api_test::Contents("/tmp/rm.log").find("ERROR: SdpLinuxDynamic: CvnGetWwpn() failed"),
            std::string::npos);
}

/* The driver types this host's query never gives, through the dispatch. */
uint32_t g_type = 0;
HBA_HANDLE g_handle = 0;
uint32_t FixedType(HBA_NAME, HBA_HANDLE handle, uint32_t* type) {
  g_handle = handle;
  *type = g_type;
  return RM_STATUS_OK;
}

TEST_F(DriverParams, DispatchByDriverType) {
  static constexpr DriverParamServices kServices = {.driverType = FixedType, .portName = CvnGetWwpn};
  RegisterDriverParamServices(&kServices);
  g_type = 6;
  uint32_t count = 0;
  const int open = sim::hbaapi::OpenAdapterCount();
  const uint32_t statuses[] = {GetDriverParams(Port(), &count), GetDriverParamsGlobal(Port(), &count),
                               SetDriverParam(Port(), "log-verbose=1", 0)};
  for (uint32_t s : statuses) EXPECT_EQ(s, RM_STATUS_ERROR);
  EXPECT_NE(g_handle, 0u);
  EXPECT_EQ(sim::hbaapi::OpenAdapterCount(), open) << "the handle closed";
  EXPECT_EQ(TableReads(), 0u);

  g_type = fc::kDriverTypeDefault;
  EXPECT_EQ(SetDriverParam(Port(), "max-luns=300", DP_SET_PERMANENT), RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC)
      << "no file takes the change";
  Driver().ClearJournal();
  g_type = 5;
  EXPECT_EQ(SetDriverParam(Port(), "log-verbose=1", DP_SET_PERMANENT), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(TableReads(), 0u) << "nothing read";
  EXPECT_EQ(SetDriverParam(Port(), "log-verbose=1", DP_SET_PERMANENT | DP_SET_ALL_ADAPTERS),
            RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC)
      << "changed in the running driver only, not made permanent";
  const bool optionsFileThere = std::filesystem::exists(kModprobeDirFile);
  for (uint32_t type : {4u, 5u}) {
    g_type = type;
    count = 9;
    EXPECT_EQ(GetDriverParamsGlobal(Port(), &count), 0u) << type << ": the file's list, without a file";
    EXPECT_EQ(count, 2u) << "max-luns and queue-depth";
    EXPECT_EQ(GetDriverParams(Port(), &count), 0u) << type;
    EXPECT_EQ(count, 5u);
  }
  if (!optionsFileThere) ::unlink(kModprobeDirFile);  // made where the host has /etc/modprobe.d
}

}  // namespace
