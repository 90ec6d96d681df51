/* The configuration erases over the simulated adapters: a port's and a
 * NIC function's erase, all of an adapter's erases with the first failure
 * kept, and the factory defaults. */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/adapter/iscsi_network_params.h"
#include "backend/command/mailbox_status.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::MakeAdapter;

constexpr std::uint8_t kOpFlash = 7;
constexpr std::uint8_t kOpFactoryProfile = 169;

class EraseTest : public StartedTest {
 protected:
  // The adapter is looked up anew by instance 0, so a test must first call Start with an adapter
  // of that instance. What a test changes through the reference acts on the next command, without
  // a restart.
  static sim::cna::Adapter& Simulated() { return *Sim().FindAdapter(0); }
  static node* First(const char* group) { return get_first_instance(Adapter(), group); }
  /* The op_type of every erase sent, in order. */
  static std::vector<std::uint32_t> Erased() {
    // Keeps only the flash commands whose first request word is 3 and collects the second word,
    // both little-endian. The list covers the journal since it was last cleared.
    std::vector<std::uint32_t> out;
    for (const auto& e : Commands(MB_SUBSYSTEM_COMMON, kOpFlash))
      if (Le32(Request(e), 0) == 3) out.push_back(Le32(Request(e), 4));
    return out;
  }
};

TEST_F(EraseTest, PortAndNicErasesReportTheirOutcome) {
  Start({MakeAdapter(0, 3, 2)});
  node* port = First("PortDiscoveryAndConfiguration");
  node* nic = First("NICPhysicalHBA");
  // The return value and the last status are separate results. A completed erase returns plain
  // success and leaves the request for a reboot in the last status, so both are checked.
  ASSERT_EQ(Act(port, "ErasePortandDiscoveryConfiguration"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ERASED_REBOOT);
  ASSERT_EQ(Act(nic, "EraseNICConfiguration"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ERASED_REBOOT);
  // The port erase sends op_type 15 and the NIC erase 14. The order follows the two actions above.
  EXPECT_EQ(Erased(), (std::vector<std::uint32_t>{15, 14}));

  // With this answer the erase still counts as a success. Only the last status moves, from
  // "erased, reboot" to "immediate reboot required".
  Simulated().phy.erase_needs_reboot = true;
  EXPECT_EQ(Act(nic, "EraseNICConfiguration"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);

  // The trailing 2 makes the fault hit two flash commands, one for the NIC erase and one for the
  // port erase below. Both return the same error, so the last status is what tells them apart.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0, 2).Of(MB_SUBSYSTEM_COMMON, kOpFlash));
  EXPECT_EQ(Act(nic, "EraseNICConfiguration"), VORI_STATUS_INTERNAL_ERROR);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NIC_ERASE_FAILED);
  EXPECT_EQ(Act(port, "ErasePortandDiscoveryConfiguration"), VORI_STATUS_INTERNAL_ERROR);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PORTDISC_ERASE_FAILED);

  vm_flag.store(1);
  // The erases sent above are still in the journal. Without clearing it the final check for an
  // empty list would fail.
  Sim().ClearJournal();
  // On a virtual machine all three actions are refused before an erase is sent. The action name is
  // picked by the node it belongs to.
  for (node* context : {port, nic, Adapter()}) {
    const char* name = context == port ? "ErasePortandDiscoveryConfiguration"
                       : context == nic ? "EraseNICConfiguration"
                                        : "EraseAllConfiguration";
    EXPECT_EQ(Act(context, name), VORI_STATUS_FAILURE) << name;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM) << name;
  }
  EXPECT_TRUE(Erased().empty());
}

TEST_F(EraseTest, EraseAllRunsEveryEraseAndReturnsTheFirstFailure) {
  /* The iSCSI function's own erase is not there yet: it fails, and the
   * port and NIC erases after it succeeding must not hide that. */
  Start({MakeAdapter(0, 3, 2)});
  EXPECT_EQ(Act(Adapter(), "EraseAllConfiguration"), VORI_STATUS_NOT_IMPLIMENTED);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NOT_IMPLIMENTED);
  // All port erases come before the NIC erases, two of each on this adapter. The four entries also
  // show that the run goes on after the iSCSI failure.
  EXPECT_EQ(Erased(), (std::vector<std::uint32_t>{15, 15, 14, 14}));

  // A generation 3 adapter gets no factory profile command from this action. The generation 5 test
  // below expects exactly one.
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpFactoryProfile).empty());

  /* A port erase failing first, the NIC erases after it answering the
   * reboot status: the iSCSI failure stays the result. */
  Sim().ClearJournal();
  Simulated().phy.erase_needs_reboot = true;
  // With no count given the fault hits one flash command, the first port erase. The failed command
  // is still journalled, so four erases are expected again.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0).Of(MB_SUBSYSTEM_COMMON, kOpFlash));
  EXPECT_EQ(Act(Adapter(), "EraseAllConfiguration"), VORI_STATUS_NOT_IMPLIMENTED);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NOT_IMPLIMENTED);
  EXPECT_EQ(Erased().size(), 4u);
}

TEST_F(EraseTest, EraseAllOnGenerationFiveSetsTheFactoryProfile) {
  Start({MakeAdapter(0, 5, 2)});
  EXPECT_EQ(Act(Adapter(), "EraseAllConfiguration"), VORI_STATUS_NOT_IMPLIMENTED);
  const auto sent = Commands(MB_SUBSYSTEM_COMMON, kOpFactoryProfile);
  ASSERT_EQ(sent.size(), 1u);
  // Byte 12 of the mailbox header is the command version. This action sends version 0, while
  // ResetFactoryDefaults below sends version 1.
  EXPECT_EQ(sent[0].MailboxHeader()[12], 0);
  EXPECT_EQ(Request(sent[0])[0], 0);
  /* Its failure changes nothing. */
  Simulated().phy.factory_status = MB_STATUS_FAILED;
  EXPECT_EQ(Act(Adapter(), "EraseAllConfiguration"), VORI_STATUS_NOT_IMPLIMENTED);
}

TEST_F(EraseTest, ResetFactoryDefaults) {
  Start({MakeAdapter(0, 5, 2)});
  // The profile text becomes the first request byte. An empty text gives id 0 with operation 1,
  // while a given "0" is id 0 with operation 0. "256" (0x100) arrives as 0, which is its low byte.
  const struct {
    const char* profile;
    std::uint8_t id, operation;
  } cases[] = {{"", 0, 1}, {"0", 0, 0}, {"7", 7, 0}, {"256", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    // One command per profile is expected, so what the previous round sent has to go first.
    Sim().ClearJournal();
    EXPECT_EQ(Act(Adapter(), "ResetFactoryDefaults", {c.profile}), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);
    const auto sent = Commands(MB_SUBSYSTEM_COMMON, kOpFactoryProfile);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].MailboxHeader()[12], 1);
    EXPECT_EQ(Request(sent[0])[0], c.id);
    EXPECT_EQ(Request(sent[0])[1], c.operation);
  }
  /* Only the reboot answer counts: a plain success is a failure. */
  Simulated().phy.factory_status = MB_STATUS_SUCCESS;
  EXPECT_EQ(Act(Adapter(), "ResetFactoryDefaults"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_RESET_FACTORY_DEFAULTS_FAILED);

  // These generations are refused before a command is sent. The check for an empty list relies on
  // Start leaving none of the earlier factory profile commands in the journal.
  for (int generation : {2, 3}) {
    Start({MakeAdapter(0, generation, 2)});
    EXPECT_EQ(Act(Adapter(), "ResetFactoryDefaults"), VORI_STATUS_FAILURE);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_RESET_FACTORY_DEFAULTS_NOT_SUPPORTED);
    EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpFactoryProfile).empty());
  }
}

TEST_F(EraseTest, IscsiNicParametersFillTheNicConfiguration) {
  Start({MakeAdapter(0, 3, 2)});
  node* iscsi = First("iSCSIPhysicalHBA");
  // The target is the NICConfiguration group below the iSCSI function's Network group, not the NIC
  // function's own node.
  node* nic = Group(Group(iscsi, "Network"), "NICConfiguration");
  ASSERT_NE(nic, nullptr);
  Simulated().phy.nic_max_speed = 3;
  Simulated().phy.nic_max_frame_size = 9000;
  ASSERT_EQ(VORI_get_iscsi_ntwk_params(get_port_number(iscsi), 0, 0, nic), VORI_STATUS_SUCCESS);
  // The call stores its results in the node it is given, so they are read with Cached, which does
  // not run a getter. Speed code 3 becomes "1Gb".
  EXPECT_EQ(Cached(nic, "MaxMTUSize"), "9000");
  EXPECT_EQ(Cached(nic, "PortMaxSpeed"), "1Gb");
  /* An unknown speed code leaves the speed; the frame size still changes. */
  Simulated().phy.nic_max_speed = 7;
  Simulated().phy.nic_max_frame_size = 1500;
  ASSERT_EQ(VORI_get_iscsi_ntwk_params(get_port_number(iscsi), 0, 0, nic), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(nic, "MaxMTUSize"), "1500");
  EXPECT_EQ(Cached(nic, "PortMaxSpeed"), "1Gb");
  // Without Of the fault is not tied to an opcode and hits the next command, here the one behind
  // the parameter read.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(VORI_get_iscsi_ntwk_params(get_port_number(iscsi), 0, 0, nic), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NIC_CONFIG_FAILED);
}

}  // namespace
}  // namespace backend_test
