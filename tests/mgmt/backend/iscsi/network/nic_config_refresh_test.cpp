/* RefreshNICConfig of an iSCSI function: its NIC parameters and permanent
 * MAC address read again into its NICConfiguration group. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "backend/command/mailbox_status.h"

namespace iscsi_test {
namespace {

class NicConfigRefreshTest : public IscsiTest {
protected:
  static node *NicConfiguration() {
    return Group(Group(vori_follow_links(Lhba()->parent), "Network"),
                 "NICConfiguration");
  }
};

TEST_F(NicConfigRefreshTest, ReadsTheParametersAndThePermanentAddress) {
  StartWith([](IscsiFunction &) {});
  node *nic = NicConfiguration();
  ASSERT_NE(nic, nullptr);
  auto &adapter = *Sim().FindAdapter(0);
  adapter.phy.nic_max_speed = 5;
  adapter.phy.nic_max_frame_size = 9000;
  for (auto &f : adapter.functions)
    if (f.kind == sim::cna::Kind::kIscsi && f.port == 0)
      f.mac = {0x00, 0x90, 0xfa, 0x12, 0x34, 0x56};
  EXPECT_EQ(Act(nic, "RefreshNICConfig"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(nic, "MaxMTUSize"), "9000");
  EXPECT_EQ(Cached(nic, "PortMaxSpeed"), "20Gb");
  EXPECT_EQ(Cached(nic, "PermanentMACAddress"), "00-90-fa-12-34-56");

  /* A context without the address property, and a failed read. */
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  EXPECT_EQ(do_RefreshNICConfig(
                Lhba(),
                internal_get_node(nic, "RefreshNICConfig", VORI_NODE_ACTION),
                params),
            VORI_STATUS_FAILURE);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(Act(nic, "RefreshNICConfig"), VORI_STATUS_FAILURE);
}

} // namespace
} // namespace iscsi_test
