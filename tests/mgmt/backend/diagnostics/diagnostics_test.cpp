/* The diagnostic actions of converged adapters against the simulated
 * adapters: beacon, transceiver and PCI configuration dumps, loopback
 * modes and the loopback test, the host-to-DDR DMA test, and the client
 * exit that switches beacons off and leaves loopback modes. */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "backend/diagnostics/diagnostic_actions.h"
#include "backend/command/node_context.h"
#include "vori/vori_api.h"
#include "vori/vori_backend_status.h"
#include "vori/vori_clients.h"

namespace backend_test {
namespace {

// Sent and Fault::Of take a subsystem together with an opcode. In these tests opcodes 69, 70 and
// 73 go with kCommon, and 17 to 20 with kLowLevel.
constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kLowLevel = 11;
constexpr std::uint8_t kOpBeaconSet = 69;
constexpr std::uint8_t kOpBeaconGet = 70;
constexpr std::uint8_t kOpTransceiver = 73;
constexpr std::uint8_t kOpDdrDma = 17;
constexpr std::uint8_t kOpLoopbackTest = 18;
constexpr std::uint8_t kOpSetLoopback = 19;
constexpr std::uint8_t kOpGetLoopback = 20;

using Params = std::vector<std::string>;

// Each test calls Start first, then runs an action and checks it in up to four places: the return
// code, the last status, the commands in the simulator's journal, and the simulated adapter or the
// result properties. The return code and the last status are checked separately because they can
// differ.
class DiagnosticsTest : public ModelTest {
 protected:
  // Walks the port nodes and compares port numbers, so the order of the instances does not matter.
  // Returns nullptr when no port has number n.
  node* Port(int n) {
    for (node* p = get_first_instance(vg_, "PortDiscoveryAndConfiguration"); p != nullptr; p = vori_next_instance(p))
      if (get_phba_port_number(p) == static_cast<std::uint32_t>(n)) return p;
    return nullptr;
  }
  node* Diagnostics() { return internal_get_node(vg_, "Diagnostics", VORI_NODE_GROUP); }

  /* Runs action `name` of `context`; an empty text is a parameter left out. */
  VORI_status_t Run(node* context, const char* name, const Params& params) { return RunAction(context, name, params); }
  // Tests that count commands call ClearJournal just before the action, so that the size covers
  // that action alone.
  static std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t subsystem, std::uint8_t opcode) {
    return Payloads(subsystem, opcode);
  }
  static std::string LastText() {
    char text[1024] = {};
    VORI_status_t code = 0;
    vori_get_last_status(&code, text);
    return text;
  }
  // Uses EXPECT because the function returns a value, and a fatal ASSERT compiles only in
  // functions returning void. The buffer starts zeroed, so a failed read that writes nothing
  // yields an empty string.
  std::string Result(const char* name) {
    char v[VORI_VALUE_SIZE] = {};
    EXPECT_EQ(internal_get_property(Diagnostics(), name, v), VORI_STATUS_SUCCESS) << name;
    return v;
  }
};

TEST_F(DiagnosticsTest, BeaconChecksDurationsAndSendsTheRequestedState) {
  Start();
  // Enabling needs both durations. With the second one left out the action fails before any set
  // command goes out.
  EXPECT_EQ(Run(Port(1), "Beacon", {"5", "", "Enabled"}), VORI_STATUS_MISSING_PARAMETER);
  EXPECT_TRUE(Sent(kCommon, kOpBeaconSet).empty());

  // Disabling needs no durations. A beacon that is already off still counts as success, and only
  // the last status tells that nothing was sent.
  EXPECT_EQ(Run(Port(1), "Beacon", {"", "", "Disabled"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_BEACON_ALREADY_DISABLED);
  EXPECT_TRUE(Sent(kCommon, kOpBeaconSet).empty());

  EXPECT_EQ(Run(Port(1), "Beacon", {"5", "7", "Enabled"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Adapter().beacon[1], 1);
  // Drops the set command of the enable above, so that the single payload below belongs to the
  // disable.
  Sim().ClearJournal();
  EXPECT_EQ(Run(Port(1), "Beacon", {"", "", "Disabled"}), VORI_STATUS_SUCCESS);
  const auto sent = Sent(kCommon, kOpBeaconSet);
  ASSERT_EQ(sent.size(), 1u);
  // The first byte is the port number, and the rest stay zero for a beacon that is switched off
  // without durations.
  EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(Adapter().beacon[1], 0);

  // Status 66 alone does not decide the result: additional status 103 means a beacon operation is
  // already active, while 0 means not supported. Status 1 gives the general set failure.
  const struct {
    std::uint8_t status;
    std::uint16_t additional;
    VORI_status_t expect;
  } failures[] = {{66, 103, VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE},
                  {66, 0, VORI_STATUS_NOT_SUPPORTED},
                  {1, 0, VORI_STATUS_SET_BEACON_FAILED}};
  for (const auto& f : failures) {
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, f.status, f.additional).Of(kCommon, kOpBeaconSet));
    EXPECT_NE(Run(Port(0), "Beacon", {"1", "1", "Enabled"}), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), f.expect) << int(f.status) << "/" << f.additional;
  }
  // Enabling also reads the beacon state, so a fault on the get command fails the action too. The
  // same 66/0 gives a different code here than on the set command.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 66, 0).Of(kCommon, kOpBeaconGet));
  EXPECT_NE(Run(Port(0), "Beacon", {"1", "1", "Enabled"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_BEACON_NOT_SUPPORTED);
}

TEST_F(DiagnosticsTest, TransceiverPageBecomesTheStatusText) {
  Start();
  // The first element spells out std::pair because the loop deduces its element type from it. The
  // address is accepted in either letter case: "a0" becomes page 160 (0xA0) and "A2" page 162
  // (0xA2).
  for (const auto& [address, page] : {std::pair{"a0", 160u}, {"A2", 162u}}) {
    Sim().ClearJournal();
    ASSERT_EQ(Run(Port(1), "DumpTransceiverData", {address}), VORI_STATUS_SUCCESS) << address;
    const auto sent = Sent(kCommon, kOpTransceiver);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Le32(sent[0], 0), page);
    EXPECT_EQ(Le32(sent[0], 4), 1u);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUMP_TRANS_RECV_DATA);
    const std::string text = LastText();
    // The text holds 64 words of 8 hex digits and a space, 16 to a row, with a line break between
    // rows but none at the end: 64 * 9 + 3 = 579.
    ASSERT_EQ(text.size(), 579u);
    char first[16];
    // The simulated page carries its page number and port in the first word, so page 0xA0 of port
    // 1 must start with "a0010000 ". This shows that the dump came from the requested page and
    // port.
    std::snprintf(first, sizeof first, "%08x ", page << 24 | 1u << 16);
    EXPECT_EQ(text.substr(0, 9), first);
    EXPECT_EQ(text[16 * 9], '\n');
    // Only the last three characters are really compared, as the six before them are taken from
    // the text itself. 3f is 63, the index of the last of the 64 words.
    EXPECT_EQ(text.substr(text.size() - 9), text.substr(text.size() - 9, 6) + "3f ");
  }
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 66, 0).Of(kCommon, kOpTransceiver));
  EXPECT_NE(Run(Port(0), "DumpTransceiverData", {"A0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUMPDATA_NOT_SUPPORTED);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, kOpTransceiver));
  EXPECT_NE(Run(Port(0), "DumpTransceiverData", {"A0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUMP_DATA);
}

TEST_F(DiagnosticsTest, PciDumpsListTheAskedBytesWithinTheSpace) {
  Start();
  node* iscsi_pci = internal_get_node(get_first_instance(vg_, "iSCSIPhysicalHBA"), "PCI", VORI_NODE_GROUP);
  node* nic_pci = internal_get_node(get_first_instance(vg_, "NICPhysicalHBA"), "PCI", VORI_NODE_GROUP);
  const auto& f = Adapter().functions;
  const sim::cna::Function* iscsi = nullptr;
  // Picks the first iSCSI function of the simulated adapter, whose configuration bytes are
  // compared with the dump of the first iSCSI node below.
  for (const auto& fn : f)
    if (fn.kind == sim::cna::Kind::kIscsi && iscsi == nullptr) iscsi = &fn;
  ASSERT_NE(iscsi, nullptr);
  // The last column is the number of bytes expected, which can be less than the count asked for.
  // Offset 252 with count 64 is cut at the end of the 256-byte space and gives 4. Offsets may also
  // be hexadecimal, as "0x10" shows.
  const struct {
    node* pci;
    const char* action;
    const char *offset, *count;
    std::size_t bytes;
  } cases[] = {
      {iscsi_pci, "DumpiSCSIPCIConfigRegion", "252", "64", 4},
      {iscsi_pci, "DumpiSCSIPCIConfigRegion", "0x10", "64", 64},
      {nic_pci, "DumpNICPCIConfigRegion", "0", "17", 17},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.pci, c.action, {c.offset, c.count}), VORI_STATUS_SUCCESS) << c.action << c.offset;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUMP_PCI_DATA);
    const std::string text = LastText();
    // Each byte takes two hex digits and a space, and a line break separates rows of 16. For 17
    // bytes that is 51 + 1 = 52 characters, for 64 bytes 192 + 3 = 195, and a single row has no
    // break.
    EXPECT_EQ(text.size(), 3 * c.bytes + (c.bytes - 1) / 16) << c.offset;
  }
  ASSERT_EQ(Run(iscsi_pci, "DumpiSCSIPCIConfigRegion", {"252", "64"}), VORI_STATUS_SUCCESS);
  char expect[16];
  std::snprintf(expect, sizeof expect, "%02x %02x %02x %02x ", iscsi->config[252], iscsi->config[253],
                iscsi->config[254], iscsi->config[255]);
  EXPECT_EQ(LastText(), expect);
  ASSERT_EQ(Run(iscsi_pci, "DumpiSCSIPCIConfigRegion", {"0", "64"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastText().size(), 195u);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0));
  EXPECT_NE(Run(iscsi_pci, "DumpiSCSIPCIConfigRegion", {"0", "4"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_READ_PCI_DATA);
}

TEST_F(DiagnosticsTest, LoopbackModesFollowThePortRules) {
  Start();
  ASSERT_EQ(Run(Diagnostics(), "EnterLoopBackMode", {"0", "0", "MacLoopBack"}), VORI_STATUS_SUCCESS);
  auto set = Sent(kLowLevel, kOpSetLoopback);
  ASSERT_EQ(set.size(), 1u);
  // The first two bytes carry the ports, the third is 0 for MAC loopback and the fourth is 1 to
  // enter. Leaving sends 255 and 0 in the last two.
  EXPECT_EQ(set[0], (std::vector<std::uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(Run(Diagnostics(), "EnterLoopBackMode", {"0", "0", "MacLoopBack"}), VORI_STATUS_MODE_ALREADY_SET);

  // Port 0 is still in MAC loopback here and port 1 is not. The rows also fix the order of the
  // checks: {"0", "2"} reports the absent port rather than the unequal pair, and {"0", "1"} is
  // refused for its ports although port 0 has a mode set.
  const struct {
    const char* action;
    Params params;
    VORI_status_t expect;
  } refusals[] = {
      {"EnterLoopBackMode", {"1", "1", "TwoPortLoopBack"}, VORI_STATUS_PORT_SAME},
      {"EnterLoopBackMode", {"0", "1", "OnePortLoopBack"}, VORI_STATUS_PORT_NOT_SAME},
      {"EnterLoopBackMode", {"3", "3", "MacLoopBack"}, VORI_STATUS_NO_PORT_FOUND},
      {"ExitLoopBackMode", {"1", "1"}, VORI_STATUS_NO_LOOPBACK_SET},
      {"ExitLoopBackMode", {"0", "1"}, VORI_STATUS_PORT_NOT_SAME},
      {"ExitLoopBackMode", {"0", "2"}, VORI_STATUS_NO_PORT_FOUND},
  };
  for (const auto& r : refusals) {
    Sim().ClearJournal();
    // Several rows expect the same code, so without this reset a status left by an earlier row
    // could satisfy a later one.
    vori_reset_last_status();
    EXPECT_NE(Run(Diagnostics(), r.action, r.params), VORI_STATUS_SUCCESS) << r.action << r.params[0];
    EXPECT_EQ(LastStatusCode(), r.expect) << r.action << r.params[0] << r.params[1];
    EXPECT_TRUE(Sent(kLowLevel, kOpSetLoopback).empty());
  }
  // Reads the status left by the last row of the table, where destination port 2 does not exist. A
  // row added after it would change this text.
  EXPECT_EQ(LastText(), "There is no PhysicalHBA for thie given DestinationPortNumber.");

  Sim().ClearJournal();
  ASSERT_EQ(Run(Diagnostics(), "ExitLoopBackMode", {"0", "0"}), VORI_STATUS_SUCCESS);
  set = Sent(kLowLevel, kOpSetLoopback);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], (std::vector<std::uint8_t>{0, 0, 255, 0}));

  /* PHY loopback needs the controller's support. */
  Adapter().functionalities = 0;
  EXPECT_NE(Run(Diagnostics(), "EnterLoopBackMode", {"1", "1", "PhyLoopBack"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PHYLOOPBACK_NOT_SUPPORTED);
  // Setting bit 0x100 is enough for the same request to pass. It leaves port 1 in PHY loopback, so
  // the exits below are refused for the reason under test and not for want of a mode.
  Adapter().functionalities = 0x100;
  EXPECT_EQ(Run(Diagnostics(), "EnterLoopBackMode", {"1", "1", "PhyLoopBack"}), VORI_STATUS_SUCCESS);

  // The flag must go back to 0 before the next check, or that exit would meet the virtual machine
  // refusal again. The checks in between are EXPECTs, so a failure there does not skip the
  // restore.
  vm_flag.store(1);
  EXPECT_NE(Run(Diagnostics(), "ExitLoopBackMode", {"1", "1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  vm_flag.store(0);
  ASSERT_EQ(set_prop_val(Diagnostics(), "IsLoopbackSupported", "%s", "False"), 0);
  EXPECT_NE(Run(Diagnostics(), "ExitLoopBackMode", {"1", "1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_LOOPBACK_NOT_SUPPORTED);
}

/* Answers every loopback test with these counts. */
void LoopbackAnswer(std::uint32_t transferred, std::uint32_t received, std::uint32_t ticks, std::uint32_t status = 0) {
  // Captures by value because the handler runs after this function has returned. It stays in force
  // for later tests of the same kind until another call replaces it.
  Sim().SetCommandHandler(kLowLevel, kOpLoopbackTest, 0, [=](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    cmd.SetActualLength(28);
    PutLe32(p.data(), 0, status);
    PutLe32(p.data(), 4, transferred);
    PutLe32(p.data(), 8, received);
    PutLe32(p.data(), 16, ticks);
  });
}

TEST_F(DiagnosticsTest, LoopbackTestSendsItsRequestAndWritesResults) {
  Start();
  // With no loopback mode set the test returns 1 and gives its reason in the last status. The
  // completed count then reads "0".
  EXPECT_EQ(Run(Diagnostics(), "NetworkLoopBackTest", {"0xA55", "2000", "10", "0", "0", "MacLoopBack"}), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_LOOPBACK_MODE_NOT_SET);
  EXPECT_EQ(Result("TotalCompleteCount"), "0");

  ASSERT_EQ(Run(Diagnostics(), "EnterLoopBackMode", {"0", "0", "MacLoopBack"}), VORI_STATUS_SUCCESS);
  // For MAC loopback 4056 bytes is the largest accepted size, as the successful run below shows,
  // so 4057 is the first one refused.
  EXPECT_EQ(Run(Diagnostics(), "NetworkLoopBackTest", {"A55", "4057", "10", "0", "0", "MacLoopBack"}),
            VORI_STATUS_MAC_MAX_BYTECOUNT);
  Sim().ClearJournal();
  EXPECT_NE(Run(Diagnostics(), "NetworkLoopBackTest", {"12G4", "2000", "10", "0", "0", "MacLoopBack"}), 0);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_PATTERN);
  EXPECT_TRUE(Sent(kLowLevel, kOpLoopbackTest).empty());
  Sim().ClearJournal();
  ASSERT_EQ(Run(Diagnostics(), "NetworkLoopBackTest", {"1122334455667788", "4056", "10", "0", "0", "MacLoopBack"}),
            VORI_STATUS_SUCCESS);
  const auto sent = Sent(kLowLevel, kOpLoopbackTest);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Le32(sent[0], 0), 0u);
  EXPECT_EQ(Le32(sent[0], 4), 10u);
  // The 64-bit pattern travels as two little-endian words, low half first. The loop count is at
  // offset 4 and the byte count at offset 24.
  EXPECT_EQ(Le32(sent[0], 8), 0x55667788u);
  EXPECT_EQ(Le32(sent[0], 12), 0x11223344u);
  EXPECT_EQ(Le32(sent[0], 24), 4056u);
  EXPECT_EQ(Result("TotalTestCycles"), "10");
  EXPECT_EQ(Result("TotalCompleteCount"), "10");

  // With 100 loops, 98 sent and 97 received, there are 2 send and 3 receive errors, leaving 95
  // complete. Of 1000 ticks, 1000 * 95 / 100 = 950 are complete and 50 are error cycles. Zero
  // ticks are reported as 1, and both shares then round down to 0.
  const struct {
    std::uint32_t loops, transferred, received, ticks;
    const char *total, *complete_cycles, *error_cycles, *send, *receive, *complete;
  } cases[] = {
      {100, 98, 97, 0, "1", "0", "0", "2", "3", "95"},
      {100, 98, 97, 1000, "1000", "950", "50", "2", "3", "95"},
      /* Counts above the loops and ticks whose product overflows 32 bits. */
      {4096, 5000, 4000, 0xFFFFFFFF, "4294967295", "4194303999", "100663295", "0", "96", "4000"},
      {10, 0, 0, 7, "7", "0", "7", "10", "10", "0"},
  };
  for (const auto& c : cases) {
    LoopbackAnswer(c.transferred, c.received, c.ticks);
    ASSERT_EQ(Run(Diagnostics(), "NetworkLoopBackTest",
                  {"A55", "2000", std::to_string(c.loops), "0", "0", "MacLoopBack"}),
              VORI_STATUS_SUCCESS);
    EXPECT_EQ(Result("TotalTestCycles"), c.total) << c.ticks;
    EXPECT_EQ(Result("TotalCompleteCycles"), c.complete_cycles) << c.ticks;
    EXPECT_EQ(Result("TotalErrorCycles"), c.error_cycles) << c.ticks;
    EXPECT_EQ(Result("SendErrorCount"), c.send) << c.ticks;
    EXPECT_EQ(Result("ReceiveErrorCount"), c.receive) << c.ticks;
    EXPECT_EQ(Result("DataMiscompareCount"), c.receive) << c.ticks;
    EXPECT_EQ(Result("TotalCompleteCount"), c.complete) << c.ticks;
  }
  // The counts match the single loop, so it is the status word alone that fails the run. Status 9
  // has no code of its own and gives the general one; 2 and 3 are checked in the helper test at
  // the end.
  for (const auto& [status, expect] : {std::pair{1u, VORI_STATUS_LOOPBACK_TRANSMIT_FAILURE},
                                       {4u, VORI_STATUS_LOOPBACK_TIMEOUT}, {5u, VORI_STATUS_LINK_DOWN},
                                       {9u, VORI_STATUS_LOOP_BACK_TEST}}) {
    LoopbackAnswer(1, 1, 1, status);
    EXPECT_EQ(Run(Diagnostics(), "NetworkLoopBackTest", {"A55", "2000", "1", "0", "0", "MacLoopBack"}), 1);
    EXPECT_EQ(LastStatusCode(), expect) << status;
  }
}

TEST_F(DiagnosticsTest, DmaTestFillsThePatternAndCountsMismatches) {
  Start();
  Sim().ClearJournal();
  ASSERT_EQ(Run(Diagnostics(), "HostToDDRDMATest", {"1122334455667788", "100", "3"}), VORI_STATUS_SUCCESS);
  const auto sent = Sent(kLowLevel, kOpDdrDma);
  // Each loop sends its own command, so three loops leave three payloads.
  ASSERT_EQ(sent.size(), 3u);
  // The size is rounded down to whole 8-byte patterns: 100 becomes 96. The data starts at offset
  // 16 with the pattern's low byte first, repeats every 8 bytes, and is followed by zeros.
  EXPECT_EQ(Le32(sent[0], 8), 96u);
  EXPECT_EQ(sent[0][16], 0x88);
  EXPECT_EQ(sent[0][23], 0x11);
  EXPECT_EQ(sent[0][24], 0x88);
  EXPECT_EQ(sent[0][16 + 95], 0x11);
  EXPECT_EQ(sent[0][16 + 96], 0);
  EXPECT_EQ(sent[2], sent[0]);
  EXPECT_EQ(Result("TotalCompleteCount"), "3");
  EXPECT_EQ(Result("ReceiveErrorCount"), "0");

  /* An answer whose data differs and that reports a send error. */
  Sim().SetCommandHandler(kLowLevel, kOpDdrDma, 0, [](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    cmd.SetActualLength(8208);
    PutLe32(p.data(), 12, 1);
  });
  ASSERT_EQ(Run(Diagnostics(), "HostToDDRDMATest", {"088", "64", "4"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Result("SendErrorCount"), "4");
  EXPECT_EQ(Result("ReceiveErrorCount"), "4");
  // Each of the 4 loops has both a send and a receive error, yet the completed count stays at 0
  // instead of going negative.
  EXPECT_EQ(Result("TotalCompleteCount"), "0");

  /* A firmware that clears the reserved area where the send buffer was:
   * every loop still sends the pattern, and an echo counts no error. */
  Sim().SetCommandHandler(kLowLevel, kOpDdrDma, 0, [](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    cmd.SetActualLength(8208);
    // The copy must come before the fill, or the echo would be all zeros. The send area ends at 16
    // + 4096 = 4112, just where the receive area starts, so the two do not overlap.
    std::copy_n(p.begin() + 16, 4096, p.begin() + 4112);
    std::fill_n(p.begin() + 16, 4096, std::uint8_t{0});
  });
  Sim().ClearJournal();
  ASSERT_EQ(Run(Diagnostics(), "HostToDDRDMATest", {"0A5", "64", "3"}), VORI_STATUS_SUCCESS);
  const auto cleared = Sent(kLowLevel, kOpDdrDma);
  ASSERT_EQ(cleared.size(), 3u);
  // Looks at the third loop: the pattern is there only if the send area is filled again after each
  // answer has cleared it. "0A5" also shows that a leading zero does not make the pattern octal.
  EXPECT_EQ(cleared[2][16], 0xA5);
  EXPECT_EQ(Result("ReceiveErrorCount"), "0");
  EXPECT_EQ(Result("TotalCompleteCount"), "3");

  Sim().ClearJournal();
  EXPECT_NE(Run(Diagnostics(), "HostToDDRDMATest", {"12G4", "64", "1"}), 0);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_PATTERN);
  EXPECT_TRUE(Sent(kLowLevel, kOpDdrDma).empty());
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kLowLevel, kOpDdrDma));
  EXPECT_EQ(Run(Diagnostics(), "HostToDDRDMATest", {"088", "64", "2"}), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DDR_DMA_TEST);
  // A command that fails outright ends the test with return value 1 and is not counted as a send
  // error.
  EXPECT_EQ(Result("SendErrorCount"), "0");
}

TEST_F(DiagnosticsTest, DmaTestIsRefusedOnGeneration4) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  // The refusal comes back as the return code itself, before any DMA command is sent.
  EXPECT_EQ(Run(Diagnostics(), "HostToDDRDMATest", {"088", "64", "1"}), VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
  EXPECT_TRUE(Sent(kLowLevel, kOpDdrDma).empty());
}

TEST_F(DiagnosticsTest, ClientExitSwitchesBeaconsOffAndLeavesLoopback) {
  Start({sim::cna::MakeAdapter(0, 3, 4)});
  ASSERT_EQ(Run(Diagnostics(), "EnterLoopBackMode", {"2", "2", "MacLoopBack"}), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Run(Port(1), "Beacon", {"3", "3", "Enabled"}), VORI_STATUS_SUCCESS);
  // Removes the enter and enable commands above, so that what follows counts only the commands of
  // the client exit.
  Sim().ClearJournal();
  backend_client_exit(0);
  // Exit asks the adapter for its loopback state instead of relying on what this client has set.
  // The 16 queries fit one for each ordered pair of ports 0 to 3.
  EXPECT_EQ(Sent(kLowLevel, kOpGetLoopback).size(), 16u);
  const auto set = Sent(kLowLevel, kOpSetLoopback);
  // Only the port found in loopback gets a leave command, and below only port 1, whose beacon is
  // on, gets a beacon command.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], (std::vector<std::uint8_t>{2, 2, 255, 0}));
  const auto beacons = Sent(kCommon, kOpBeaconSet);
  ASSERT_EQ(beacons.size(), 1u);
  EXPECT_EQ(beacons[0], (std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(Adapter().beacon[1], 0);
}

// Calls the helpers directly, without the fixture or a simulated adapter.
TEST(DiagnosticHelpers, PatternsAndLoopStatuses) {
  // Patterns are hexadecimal with or without "0x", up to 64 bits. Sixteen F digits still fit and a
  // 17-digit value is out of range. A bare "0x" and a minus sign are invalid, although strtoull
  // would accept the sign.
  const struct {
    const char* text;
    VORI_status_t rc;
    std::uint64_t value;
  } patterns[] = {{"0x1122334455667788", 0, 0x1122334455667788}, {"abc", 0, 0xABC},
                  {"FFFFFFFFFFFFFFFF", 0, ~0ull},                 {"0x", VORI_STATUS_INVALID_PATTERN, 0},
                  {"12G4", VORI_STATUS_INVALID_PATTERN, 0},       {"-12", VORI_STATUS_INVALID_PATTERN, 0},
                  {"10000000000000000", VORI_STATUS_VALUE_OUT_OF_RANGE, 0}};
  for (const auto& p : patterns) {
    std::uint64_t v = 0;
    EXPECT_EQ(vori_parse_pattern(p.text, &v), p.rc) << p.text;
    // The value is checked only after success, so the test sets no rule for the output when
    // parsing fails.
    if (p.rc == 0) {
      EXPECT_EQ(v, p.value) << p.text;
    }
  }
  // The last status outlives a single call, so it is cleared before the checks and again after
  // them, leaving nothing behind for a later test.
  vori_reset_last_status();
  EXPECT_EQ(VORI_check_loop_back_status(0), 0);
  EXPECT_EQ(VORI_check_loop_back_status(2), VORI_STATUS_LOOPBACK_RECEIVE_FAILURE);
  EXPECT_EQ(VORI_check_loop_back_status(3), VORI_STATUS_LOOPBACK_DATA_MISMATCH);
  vori_reset_last_status();
}

}  // namespace
}  // namespace backend_test
