/* Commands of two threads on two adapters: each keeps its own header
 * version while NIC discovery rewrites the tables before every command. */
#include <atomic>
#include <thread>

#include "backend_fixture.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"

namespace backend_test {
namespace {

using CommandThreadsTest = BackendTest;

TEST_F(CommandThreadsTest, EachCommandCarriesItsOwnHeaderVersion) {
  /* The version-1 form of the controller attributes answers like the
   * other. */
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_CONTROLLER_ATTRIBUTES, 1,
                          [](sim::cna::Command& cmd) { cmd.SetActualLength(540); });
  Sim().SetAdapters({sim::cna::MakeAdapter(0), sim::cna::MakeAdapter(1)});
  Discover();
  ASSERT_EQ(vori_glob.nic.valid_hba, 4);
  Sim().ClearJournal();

  constexpr int kCommands = 25;
  const auto run = [](std::int32_t vg, std::uint8_t version, int* failures) {
    for (int i = 0; i < kCommands; ++i) {
      std::uint8_t payload[540] = {};
      if (VORI_prepare_mailbox_cmd(vg, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, sizeof payload,
                                   sizeof payload + 16, payload, 1, 0, 0, VORI_DRIVER_NIC,
                                   {.version = version}) != 0)
        ++*failures;
    }
  };
  int failures_a = 0, failures_b = 0;
  std::thread a(run, 1, 1, &failures_a); /* adapter 0's first NIC function */
  std::thread b(run, 3, 0, &failures_b); /* adapter 1's first NIC function */
  a.join();
  b.join();
  EXPECT_EQ(failures_a, 0);
  EXPECT_EQ(failures_b, 0);

  const std::string first = sim::cna::MakeAdapter(0).functions[0].PciName();
  const std::string second = sim::cna::MakeAdapter(1).functions[0].PciName();
  int seen_a = 0, seen_b = 0;
  for (const auto& e : Mailboxes()) {
    if (e.function == first) {
      ++seen_a;
      EXPECT_EQ(e.MailboxHeader()[12], 1);
    } else {
      ASSERT_EQ(e.function, second);
      ++seen_b;
      EXPECT_EQ(e.MailboxHeader()[12], 0);
    }
  }
  EXPECT_EQ(seen_a, kCommands);
  EXPECT_EQ(seen_b, kCommands);
}

/* One thread sends NIC commands to function 1 while another keeps
 * rediscovering the NIC functions in the other order: every command goes
 * to the function that its own check found in the slot, never to the one
 * another thread's rediscovery put there between the check and the send.
 * The other thread takes the tables whenever they are free and writes the
 * table as a rediscovery in the other order leaves it, so that it finds
 * every gap between a command's check and its send. */
TEST_F(CommandThreadsTest, ANicCommandGoesToTheFunctionItsCheckFound) {
  Sim().SetAdapters({sim::cna::MakeAdapter(0)});
  Discover();
  ASSERT_EQ(vori_glob.nic.valid_hba, 2);
  const std::string first = sim::cna::MakeAdapter(0).functions[0].PciName();
  const std::string second = sim::cna::MakeAdapter(0).functions[1].PciName();
  Sim().ClearJournal();
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop.load()) {
      if (!vori_tables_mutex().try_lock()) continue;
      vori_copy_field(vori_glob.nic.pci_dev_name[0], sizeof vori_glob.nic.pci_dev_name[0], second.c_str(), 15);
      vori_copy_field(vori_glob.nic.pci_dev_name[1], sizeof vori_glob.nic.pci_dev_name[1], first.c_str(), 15);
      vori_tables_mutex().unlock();
    }
  });
  constexpr int kCommands = 300;
  int failures = 0;
  for (int i = 0; i < kCommands; ++i) {
    std::uint8_t payload[540] = {};
    if (VORI_prepare_mailbox_cmd(1, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, sizeof payload,
                                 sizeof payload + 16, payload, 1, 0, 0, VORI_DRIVER_NIC) != 0)
      ++failures;
  }
  stop.store(true);
  other.join();
  EXPECT_EQ(failures, 0);
  int elsewhere = 0;
  for (const auto& e : Requests(sim::cna::Route::kNicCallback, CVNNET_CB_PASSTHROUGH))
    if (e.function != first) ++elsewhere;
  EXPECT_EQ(elsewhere, 0) << "commands sent to the function another thread's rediscovery put in the slot";
}

}  // namespace
}  // namespace backend_test

namespace backend_test {
namespace {

/* One thread keeps reading a property of adapter 1 through its handler
 * while another keeps changing adapter 0's NIC functions and attaching a
 * first client, which rebuilds the tree each time: the rebuild waits for
 * the call inside the tree, so the handler never uses a freed node (as
 * AddressSanitizer and ThreadSanitizer would see). */
class TreeRebuildThreadsTest : public BackendTest {
 protected:
  void TearDown() override {
    if (started_) VORI_exit();
    BackendTest::TearDown();
  }
  bool started_ = false;
};

TEST_F(TreeRebuildThreadsTest, ARebuildWaitsForACallOnAnotherAdapter) {
  const sim::cna::Adapter whole = sim::cna::MakeAdapter(0);
  sim::cna::Adapter fewer = whole;
  std::erase_if(fewer.functions, [](const sim::cna::Function& f) {
    return f.kind == sim::cna::Kind::kNic && f.function == 1;
  });
  const sim::cna::Adapter other = sim::cna::MakeAdapter(1);
  Sim().SetAdapters({whole, other});
  ASSERT_EQ(VORI_init(), VORI_STATUS_SUCCESS);
  started_ = true;
  Sim().SetJournaling(false);

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread caller([&] {
    while (!stop.load()) {
      node_tag_t vg = 0, prop = 0;
      char value[VORI_VALUE_SIZE] = {};
      if (VORI_get_node_tag(0, "Vortigen1", &vg, VORI_NODE_GROUP) != VORI_STATUS_SUCCESS ||
          VORI_get_node_tag(vg, "FirmwareVersionOnFlash", &prop, VORI_NODE_PROPERTY) != VORI_STATUS_SUCCESS)
        continue;
      if (VORI_get_property_val(vg, prop, value, sizeof value) == VORI_STATUS_SUCCESS) ++reads;
    }
  });
  constexpr int kRebuilds = 8;
  int rebuilt = 0;
  for (int i = 0; i < kRebuilds; ++i) {
    Sim().SetAdapters({i % 2 == 0 ? fewer : whole, other});
    if (backend_client_init(1) == 1) ++rebuilt;
  }
  stop.store(true);
  caller.join();
  Sim().SetJournaling(true);
  EXPECT_EQ(rebuilt, kRebuilds);
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace backend_test
