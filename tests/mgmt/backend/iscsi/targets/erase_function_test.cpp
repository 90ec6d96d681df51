/* Erasing an iSCSI function's configuration: every session checked before
 * anything is deleted, then the routes, targets, saved targets, login
 * options and the flash area, against the simulated firmware. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/targets/erase_function.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/command/mailbox_status.h"
#include "vori/vori_backend_status.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using sim::cna::IscsiRoute;

constexpr std::uint8_t kOpFlash = 7;
const IscsiRoute kRouteA{{10, 1, 0, 0}, {255, 255, 0, 0}, {192, 168, 10, 1}};
const IscsiRoute kRouteB{{10, 2, 0, 0}, {255, 255, 0, 0}, {192, 168, 10, 1}};

class EraseFunctionTest : public IscsiTest {
 protected:
  /* Two targets, the second with a session open when `open_second`. */
  void StartWithTargets(bool open_second) {
    StartWith([open_second](IscsiFunction& fw) {
      fw.targets.push_back(Target(1, "iqn.a", {Portal(5)}));
      fw.targets.push_back(Target(2, "iqn.b", {Portal(6)}));
      if (open_second) fw.sessions.push_back(Session(1, "iqn.b", 6));
      fw.tables.routes = {kRouteA, kRouteB};
    });
    WriteText(VORI_SAVED_INITIATOR, kDefaultInitiatorLine);
  }
  static node* Function() { return Lhba()->parent; }
  static node* Routes() { return Group(Group(Group(Function(), "Network"), "TCPIPConfiguration"), "RouteTable"); }
  static std::size_t Count(node* parent, const char* name) { return Instances(parent, name).size(); }
  /* The op_type of every erase sent. */
  static std::vector<std::uint32_t> Erased() {
    std::vector<std::uint32_t> out;
    for (const auto& e : Commands(MB_SUBSYSTEM_COMMON, kOpFlash)) {
      const auto p = Request(e);
      if (p[0] == 3) out.push_back(p[4]);
    }
    return out;
  }
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

TEST_F(EraseFunctionTest, ErasesRoutesTargetsAndLoginOptions) {
  StartWithTargets(false);
  node* options = Group(Lhba(), "InitiatorLoginOptions");
  char yes[VORI_VALUE_SIZE] = "No";
  ASSERT_EQ(internal_set_property(options, "InitialR2T", yes), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Count(Lhba(), "Target"), 2u);
  ASSERT_EQ(Count(Routes(), "RouteTableEntry"), 2u);
  const std::string other = "Vortigen0,iSCSIPhysicalHBA9,LogicalHBA0,iqn.c,10.0.0.7,3260\n";
  WriteText(VORI_SAVED_TARGETS, "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0,iqn.a,10.0.0.5,3260\n" + other);
  Sim().ClearJournal();

  ASSERT_EQ(Act(Function(), "EraseConfiguration"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ERASED_REBOOT);
  EXPECT_EQ(Erased(), (std::vector<std::uint32_t>{6}));
  EXPECT_TRUE(Fw().tables.routes.empty());
  EXPECT_EQ(Count(Routes(), "RouteTableEntry"), 0u);
  EXPECT_EQ(Count(Lhba(), "Target"), 0u);
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS), other) << "only this function's saved targets go";
  EXPECT_EQ(Cached(options, "InitialR2T"), "Yes");
  EXPECT_EQ(Cached(Group(Function(), "iSNS"), "iSNSEnabled"), "No");
}

TEST_F(EraseFunctionTest, RefusalsLeaveRoutesAndTreeUntouched) {
  const struct {
    const char* what;
    bool open_second;        /* an open session on the second target */
    bool firmware_refuses;   /* the erase answered "sessions open" */
    bool without_lhba;
    VORI_status_t result;
    VORI_status_t status;
    bool routes_kept;
  } kCases[] = {
      {"open session", true, false, false, VORI_STATUS_FAILURE, VORI_STATUS_ERASE_CONFIG_FAILED, true},
      {"no LogicalHBA", false, false, true, VORI_STATUS_FAILURE, VORI_STATUS_SUCCESS, true},
      {"firmware refuses", false, true, false, VORI_STATUS_FAILURE, VORI_STATUS_ERASE_CONFIG_FAILED,
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartWithTargets(c.open_second);
    Sim().FindAdapter(0)->phy.sessions_open = c.firmware_refuses;
    node* function = Function();
    if (c.without_lhba) {
      ASSERT_EQ(purge_nodes_within(function, "LogicalHBA"), VORI_STATUS_SUCCESS);
    }
    const std::size_t targets = c.without_lhba ? 0 : Count(Lhba(), "Target");
    Sim().ClearJournal();
    vori_reset_last_status();
    EXPECT_EQ(Act(function, "EraseConfiguration"), c.result);
    EXPECT_EQ(LastStatusCode(), c.status);
    EXPECT_EQ(Fw().tables.routes.size(), c.routes_kept ? 2u : 0u);
    if (!c.without_lhba) {
      EXPECT_EQ(Count(Lhba(), "Target"), targets) << "targets stay";
    }
    EXPECT_EQ(Erased().size(), c.firmware_refuses ? 1u : 0u);
    Sim().FindAdapter(0)->phy.sessions_open = false;
  }
}

TEST_F(EraseFunctionTest, EraseAllKeepsTheIscsiFailureOverLaterSuccesses) {
  StartWithTargets(true);
  Sim().ClearJournal();
  EXPECT_EQ(Act(Adapter(), "EraseAllConfiguration"),
            VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ERASE_CONFIG_FAILED);
  const std::vector<std::uint32_t> erased = Erased();
  EXPECT_NE(std::find(erased.begin(), erased.end(), 14u), erased.end()) << "the NIC erase still ran";
  EXPECT_EQ(Fw().tables.routes.size(), 2u);
}

TEST_F(EraseFunctionTest, VirtualFunctionIsRefused) {
  StartWithTargets(false);
  vm_flag.store(1);
  Sim().ClearJournal();
  EXPECT_EQ(Act(Function(), "EraseConfiguration"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_TRUE(Erased().empty());
  EXPECT_EQ(Fw().tables.routes.size(), 2u);
  vm_flag.store(0);
}

}  // namespace
}  // namespace iscsi_test
