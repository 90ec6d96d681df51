/* The initiator's IPv6 settings: the addresses, state and gateway read
 * from the simulated interface, and the actions that change them. */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "backend/iscsi/network/ipv6.h"
#include "backend/iscsi/network/tcpip_records.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using sim::cna::IscsiIpv6;
using sim::cna::IscsiIpv6Entry;
using sim::cna::Ipv6;

// Opcodes of the kNetwork subsystem. Commands() filters the journal by one of them, and Of() ties
// an injected fault to one.
constexpr std::uint8_t kStartAuto = 17, kReleaseAuto = 18, kModifyAddress = 21, kModifyGateway = 23,
                       kInterfaceInfo = 25;
// The generation most tests run with. AdaptersWithoutIpv6 starts with 3, where the state, the
// link-local address and the gateway show "N/A" and the actions are refused.
constexpr int kIpv6Generation = 4;
// What a field shows when there is no address. ConfigureIPv6Address takes the same text as a
// request to delete, while a gateway set refuses it.
constexpr const char* kZero = "0000:0000:0000:0000:0000:0000:0000:0000";

// Gives the 16 bytes in network order, as inet_pton writes them. A bad literal fails the test
// through EXPECT, because ASSERT cannot be used in a function that returns a value, and the test
// then runs on.
Ipv6 V6(const char* text) {
  Ipv6 a{};
  EXPECT_EQ(inet_pton(AF_INET6, text, a.data()), 1) << text;
  return a;
}
// Reads four bytes with the lowest first, so 02 00 00 00 gives 2. The top byte is cast before its
// shift: left as an int, a byte of 0x80 or more would be shifted into the sign bit. Nothing checks
// the bounds, so at + 3 must lie inside the span.
std::uint32_t U32(std::span<const std::uint8_t> p, std::size_t at) {
  return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}
// Copies 16 bytes unchanged, so the result compares directly with one from V6(). The span must
// reach at least at + 16.
Ipv6 V6At(std::span<const std::uint8_t> p, std::size_t at) {
  Ipv6 a{};
  std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), a.size(), a.begin());
  return a;
}

// Looks at each change from three sides: V6State() is what the simulated firmware holds, Got() and
// Cached() give what the tree shows, and EntriesSent(), GatewaysSent() and NetworkOpcodes() decode
// what went out. The last three cover the journal since it was last cleared, so tests clear it
// just before the step they measure.
class Ipv6Test : public IscsiTest {
 protected:
  // Narrows the base fixture's callback to the IPv6 part of the interface. This name hides the
  // base's, which is why the call is qualified.
  void StartWith(const std::function<void(IscsiIpv6&)>& fill = [](IscsiIpv6&) {}, int generation = kIpv6Generation) {
    IscsiTest::StartWith([&](IscsiFunction& f) { fill(f.interface.ipv6); }, generation);
  }
  // A reference into the simulated function, not a copy: a test can change it between two reads to
  // alter the next answer, or look at it after an action.
  IscsiIpv6& V6State() { return Fw().interface.ipv6; }
  // Found by walking down from the parent of the Lhba() node, so "Network" is a sibling of that
  // node and not below it.
  static node* Ipv6Group() {
    return Group(Group(Group(Lhba()->parent, "Network"), "TCPIPConfiguration"), "IPv6Configuration");
  }
  // The handle of this group is the interface record; DeleteGatewayAndMissingRecord takes it away
  // to see the actions fail.
  static node* TcpipGroup() { return Group(Group(Lhba()->parent, "Network"), "TCPIPConfiguration"); }
  /* The interface record the actions need comes with an IPv4 read. */
  static void ReadInterface() { ASSERT_NE(Got(TcpipGroup(), "InitiatorIPAddress").rfind("<status", 0), 0u); }

  /* The (2, 21) records sent: action, type, address. */
  struct Entry {
    // 2 deletes an address and 1 adds one, here and in the gateway changes.
    std::uint32_t action;
    std::uint8_t type;
    Ipv6 address;
    // Lets EXPECT_EQ compare whole vectors of entries, and so their order too.
    bool operator==(const Entry&) const = default;
  };
  // Checks the fields that are the same in each request, then returns those that differ: the
  // action at byte 4, the type at byte 14 and the address at bytes 16 to 31.
  static std::vector<Entry> EntriesSent() {
    std::vector<Entry> out;
    for (const auto& e : Commands(kNetwork, kModifyAddress)) {
      const auto r = Request(e);
      EXPECT_EQ(r[12] | r[13] << 8, 40);
      EXPECT_EQ(r[15], 0) << "prefix length";
      out.push_back({U32(r, 4), r[14], V6At(r, 16)});
    }
    return out;
  }
  /* The (2, 23) changes sent: action and address, each with size 24 and
   * type 16. */
  static std::vector<std::pair<std::uint32_t, Ipv6>> GatewaysSent() {
    std::vector<std::pair<std::uint32_t, Ipv6>> out;
    for (const auto& e : Commands(kNetwork, kModifyGateway)) {
      const auto r = Request(e);
      // The address starts at byte 8, so 8 + 16 bytes make the size of 24.
      EXPECT_EQ(r[4] | r[5] << 8, 24);
      EXPECT_EQ(r[7], VORI_IP_TYPE_V6);
      out.push_back({U32(r, 0), V6At(r, 8)});
    }
    return out;
  }
  /* The opcodes of subsystem 2 sent, in order. */
  static std::vector<int> NetworkOpcodes() {
    // Commands() picks out one opcode at a time; this keeps different opcodes in one sequence,
    // which a test of their relative order needs. An empty result proves that nothing at all went
    // to the subsystem.
    std::vector<int> out;
    for (auto& e : backend_test::Mailboxes())
      if (e.MailboxHeader()[1] == kNetwork) out.push_back(e.MailboxHeader()[0]);
    return out;
  }
};

TEST_F(Ipv6Test, AddressesShowTheEntriesOfTheirType) {
  StartWith([](IscsiIpv6& v6) {
    // The first entry is neither link-local nor routable. It must be passed over: a walk that took
    // the first global address would show ::99 as routable address 1 where ::5 is expected.
    v6.entries = {{VORI_IP_TYPE_V6, V6("2001:db8::99")}, {VORI_IP_TYPE_V6_LINK_LOCAL, V6("fe80::1")},
                  {VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}};
  });
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorLinkLocalAddress"), "FE80:0000:0000:0000:0000:0000:0000:0001");
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress1"), "2001:0DB8:0000:0000:0000:0000:0000:0005");
  // Only one routable entry exists, so the second field has no match and shows the zero form
  // instead of an error.
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress2"), kZero);
  const auto info = Commands(kNetwork, kInterfaceInfo);
  // back() on an empty vector is undefined, so the test has to stop here if no request went out.
  ASSERT_FALSE(info.empty());
  // The last request belongs to the routable read just above, and it asks for that type, not for
  // the link-local one read first.
  EXPECT_EQ(U32(Request(info.back()), 4), VORI_IP_TYPE_V6_ROUTABLE);

  /* A second routable entry; then none at all. */
  V6State().entries.push_back({VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::6")});
  // The entry was added after the start, so this passes only if the read goes to the firmware
  // again.
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress2"), "2001:0DB8:0000:0000:0000:0000:0000:0006");
  // An empty list that was read successfully clears the shown values, unlike the failed reads in
  // FailedAddressReads, where the link-local value stays.
  V6State().entries.clear();
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorLinkLocalAddress"), kZero);
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress1"), kZero);
}

TEST_F(Ipv6Test, EntryWalkStopsAtTheReplysRoom) {
  /* 40 entries counted, 32 held, none of them wanted: the walk must not
   * read past the reply. */
  StartWith([](IscsiIpv6& v6) {
    // With no entry of a wanted type, the walk cannot end early on a match. Only the limit of the
    // reply stops it before the 40 - 32 = 8 entries that are counted but not there.
    v6.entries.assign(32, IscsiIpv6Entry{VORI_IP_TYPE_V6, V6("2001:db8::1")});
    v6.reported_count = 40;
  });
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress1"), kZero);
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorLinkLocalAddress"), kZero);
}

TEST_F(Ipv6Test, FailedAddressReads) {
  StartWith([](IscsiIpv6& v6) { v6.entries = {{VORI_IP_TYPE_V6_LINK_LOCAL, V6("fe80::1")}}; });
  // Gives the link-local field a value first; without it the loop could not tell a kept value from
  // one that was never read.
  ASSERT_EQ(Got(Ipv6Group(), "InitiatorLinkLocalAddress"), "FE80:0000:0000:0000:0000:0000:0000:0001");
  /* The link-local address keeps its value; a routable one falls back to
   * the zero form; both reads succeed. */
  for (const std::uint8_t opcode : {std::uint8_t{24}, kInterfaceInfo}) {
    // An address read depends on both commands, so each round fails one of them and lets the other
    // through.
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0, 2).Of(kNetwork, opcode));
    EXPECT_EQ(Got(Ipv6Group(), "InitiatorLinkLocalAddress"), "FE80:0000:0000:0000:0000:0000:0000:0001");
    // Although the read succeeds, the last status names the command that failed: opcode 24 and
    // kInterfaceInfo leave different codes.
    EXPECT_EQ(LastStatusCode(), opcode == 24 ? VORI_STATUS_GET_INTERFACE_ID : VORI_STATUS_GET_INTERFACE_INFO);
    EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress1"), kZero);
    // Keeps what is left of this round's fault from reaching the next round.
    Sim().ClearFaults();
  }
}

TEST_F(Ipv6Test, StateFromConfigurationStates) {
  StartWith();
  // The order of the rows matters, because two of them expect the value of the row before: 0x0
  // keeps "DHCP" from 0x200, and 0x1 keeps "N/A" from the unsupported row. 0x600 also contains the
  // bit 0x200, which alone shows "DHCP", so the larger value has to be told apart from it.
  const struct {
    std::uint16_t states;
    bool unsupported;
    const char* shown;
  } kCases[] = {{0x100, false, "Static"},   {0x600, false, "AutoAssign"}, {0x200, false, "DHCP"},
                {0x0, false, "DHCP"} /* none: kept */, {0x300, true, "N/A"},
                {0x1, false, "N/A"} /* kept */};
  for (const auto& c : kCases) {
    V6State().config_states = c.states;
    V6State().state_unsupported = c.unsupported;
    // Without this the count of one request below would include those of earlier rows.
    Sim().ClearJournal();
    EXPECT_EQ(Got(Ipv6Group(), "IPv6State"), c.shown) << c.states;
    const auto sent = Commands(kNetwork, kInterfaceInfo);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].MailboxHeader()[12], 1) << "header version";
    EXPECT_EQ(U32(Request(sent[0]), 4), VORI_IP_TYPE_V6);
  }
  // A failed command is not treated like an unknown state: the read itself fails, which Got()
  // shows as "<status 1>", and the old text is not returned.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kNetwork, kInterfaceInfo));
  EXPECT_EQ(Got(Ipv6Group(), "IPv6State"), "<status 1>");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_INTERFACE_INFO);
}

TEST_F(Ipv6Test, AdaptersWithoutIpv6) {
  // The firmware does hold a routable address, so "N/A" below comes from the generation and not
  // from an empty list.
  StartWith([](IscsiIpv6& v6) { v6.entries = {{VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}}; }, 3);
  // The record must be there before the actions run. Without it they would fail for that reason,
  // with no status set, and the check for OPERATION_NOT_SUPPORTED could not pass.
  ReadInterface();
  Sim().ClearJournal();
  for (const char* name : {"IPv6State", "InitiatorLinkLocalAddress", "DefaultIPv6Gateway"})
    EXPECT_EQ(Got(Ipv6Group(), name), "N/A") << name;
  // The generation is checked before anything is sent, not after a refused command.
  EXPECT_TRUE(NetworkOpcodes().empty());
  /* The routable addresses do not look at the generation. */
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress1"), "2001:0DB8:0000:0000:0000:0000:0000:0005");
  /* A gateway set only shows "N/A". */
  EXPECT_EQ(Set(Ipv6Group(), "DefaultIPv6Gateway", "2001:db8::1"), VORI_STATUS_SUCCESS);
  const struct {
    const char* action;
    std::initializer_list<const char*> params;
  } kActions[] = {{"DeleteDefaultIPv6Gateway", {}},
                  {"AutoAssignEnable", {"Auto"}},
                  {"AutoAssignDisable", {}},
                  {"ConfigureIPv6Address", {"1", "2001:db8::7"}}};
  Sim().ClearJournal();
  for (const auto& c : kActions) {
    // Clears the code of the action before, which is the same one and would otherwise hide an
    // action that sets none.
    vori_reset_last_status();
    EXPECT_NE(Act(Ipv6Group(), c.action, c.params), VORI_STATUS_SUCCESS) << c.action;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED) << c.action;
  }
  EXPECT_TRUE(NetworkOpcodes().empty());
}

TEST_F(Ipv6Test, GatewayReadAndSet) {
  StartWith([](IscsiIpv6& v6) { v6.gateway = V6("fe80::1"); });
  EXPECT_EQ(Got(Ipv6Group(), "DefaultIPv6Gateway"), "FE80:0000:0000:0000:0000:0000:0000:0001");
  Sim().ClearJournal();
  ASSERT_EQ(Set(Ipv6Group(), "DefaultIPv6Gateway", "fe80::2"), VORI_STATUS_SUCCESS);
  // A set is two commands: the old gateway is deleted (2), then the new one added (1).
  EXPECT_EQ(GatewaysSent(), (std::vector<std::pair<std::uint32_t, Ipv6>>{{2, V6("fe80::1")}, {1, V6("fe80::2")}}));
  EXPECT_EQ(V6State().gateway, V6("fe80::2"));
  EXPECT_EQ(Got(Ipv6Group(), "DefaultIPv6Gateway"), "FE80:0000:0000:0000:0000:0000:0000:0002");
  // An all-zero gateway stands for none and is shown in the zero form.
  V6State().gateway = {};
  EXPECT_EQ(Got(Ipv6Group(), "DefaultIPv6Gateway"), kZero);
}

TEST_F(Ipv6Test, BadAddressTextsAreRefusedWithNothingSent) {
  StartWith([](IscsiIpv6& v6) {
    v6.gateway = V6("fe80::1");
    v6.entries = {{VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}};
  });
  ReadInterface();
  /* 45 characters whose first 39 are a valid address of their own. */
  const std::string too_long = "2001:0db8:0000:0000:0000:0000:0000:0001234567";
  // Guards the literal: eight groups of four digits and seven colons make 39 characters, and six
  // more follow. Code that cut the text at 39 would accept it.
  ASSERT_EQ(too_long.size(), 45u);
  // The zero address is refused in its short and its full form; a gateway is removed with
  // DeleteDefaultIPv6Gateway instead.
  for (const std::string& text : {std::string("::"), std::string("2001:db8::g"), too_long, std::string(kZero)}) {
    Sim().ClearJournal();
    vori_reset_last_status();
    EXPECT_NE(Set(Ipv6Group(), "DefaultIPv6Gateway", text), VORI_STATUS_SUCCESS) << text;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE) << text;
    EXPECT_TRUE(GatewaysSent().empty()) << text;
  }
  // kZero is not in this list because ConfigureIPv6Address accepts it, as a delete.
  for (const std::string& text : {std::string("2001:db8::g"), too_long}) {
    Sim().ClearJournal();
    vori_reset_last_status();
    EXPECT_NE(Act(Ipv6Group(), "ConfigureIPv6Address", {"1", text.c_str()}), VORI_STATUS_SUCCESS) << text;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE) << text;
    EXPECT_TRUE(NetworkOpcodes().empty()) << text;
  }
  // The refused texts must not have cost the old values either: a change deletes before it adds,
  // so a check made too late would lose them.
  EXPECT_EQ(V6State().gateway, V6("fe80::1"));
  EXPECT_EQ(V6State().entries.size(), 1u);
}

/* Each field takes its kind of address: nothing is sent for another kind. */
TEST_F(Ipv6Test, AddressesOfTheWrongKindAreRefusedWithNothingSent) {
  StartWith([](IscsiIpv6& v6) {
    v6.gateway = V6("fe80::1");
    v6.entries = {{VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}};
  });
  // With the record in place, a refusal below is due to the address and not to a missing record.
  ReadInterface();
  // Type 0 is the link-local address, so a global or a multicast one is wrong for it. Types 1 and
  // 2 are the routable addresses, which refuse link-local, loopback and multicast ones. The
  // gateway refuses loopback and multicast but may be link-local, as GatewayReadAndSet shows.
  const struct {
    const char* type;  // AddressType, or null for the gateway
    const char* text;
  } kRefused[] = {{"0", "2001:db8::9"}, {"0", "ff02::1"},   {"1", "fe80::9"}, {"1", "::1"},
                  {"2", "ff02::1"},     {nullptr, "::1"}, {nullptr, "ff02::1"}};
  for (const auto& c : kRefused) {
    SCOPED_TRACE(std::string(c.type != nullptr ? c.type : "gateway") + " " + c.text);
    Sim().ClearJournal();
    vori_reset_last_status();
    const VORI_status_t st = c.type != nullptr ? Act(Ipv6Group(), "ConfigureIPv6Address", {c.type, c.text})
                                               : Set(Ipv6Group(), "DefaultIPv6Gateway", c.text);
    EXPECT_NE(st, VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
    EXPECT_TRUE(NetworkOpcodes().empty());
  }
  EXPECT_EQ(V6State().gateway, V6("fe80::1"));
  EXPECT_EQ(V6State().entries.size(), 1u);
}

TEST_F(Ipv6Test, FailedChangesPutTheOldAddressBack) {
  StartWith([](IscsiIpv6& v6) {
    v6.gateway = V6("fe80::1");
    v6.entries = {{VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}};
  });
  ReadInterface();
  // Loads the value that the Cached() checks at the end of the loop expect to find still there.
  ASSERT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress1"), "2001:0DB8:0000:0000:0000:0000:0000:0005");
  /* The new gateway refused: 132, the old one back. */
  V6State().refused = V6("fe80::9");
  EXPECT_NE(Set(Ipv6Group(), "DefaultIPv6Gateway", "fe80::9"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_GATEWAY);
  // The old gateway is deleted before the new one is tried, so finding it here means that it was
  // added again after the refusal.
  EXPECT_EQ(V6State().gateway, V6("fe80::1"));
  /* The new address refused (122) or answered duplicate (69) or another
   * record status: each fails, the old one is back and still shown. */
  const struct {
    // 0 leaves the simulator to refuse the address outright; any other value is the record status
    // it answers the add with.
    std::uint32_t record_status;
    VORI_status_t status;
  } kCases[] = {{0, VORI_STATUS_CANNOT_MODIFY_IP_RECORD},
                {VORI_IP_RECORD_DUPLICATE, VORI_STATUS_IPADDR_DUP_DETECTED},
                {11, VORI_STATUS_SUCCESS}};
  for (const auto& c : kCases) {
    V6State().refused = V6("2001:db8::9");
    V6State().add_record_status = c.record_status;
    Sim().ClearJournal();
    vori_reset_last_status();
    EXPECT_NE(Act(Ipv6Group(), "ConfigureIPv6Address", {"1", "2001:db8::9"}), VORI_STATUS_SUCCESS);
    // VORI_STATUS_SUCCESS in the table marks a row whose code is not checked: for record status 11
    // only the failure of the action counts.
    if (c.status != VORI_STATUS_SUCCESS) {
      EXPECT_EQ(LastStatusCode(), c.status);
    }
    EXPECT_EQ(V6State().entries, (std::vector<IscsiIpv6Entry>{{VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}}));
    // The last request is an add (1) of the old address, so the restore comes after the failed
    // attempt and nothing follows it.
    EXPECT_EQ(EntriesSent().back(), (Entry{1, VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}));
    EXPECT_EQ(Cached(Ipv6Group(), "InitiatorRoutableAddress1"), "2001:0DB8:0000:0000:0000:0000:0000:0005");
  }
}

TEST_F(Ipv6Test, ConfigureAddress) {
  StartWith([](IscsiIpv6& v6) {
    v6.entries = {{VORI_IP_TYPE_V6_LINK_LOCAL, V6("fe80::1")},
                  {VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")},
                  {VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::6")}};
  });
  ReadInterface();
  /* A routable address: the held one deleted, assignment stopped, the new
   * one added and shown. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Ipv6Group(), "ConfigureIPv6Address", {"1", "2001:db8::7"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")},
                                               {1, VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::7")}}));
  // EntriesSent() cannot show where the release falls, so the whole sequence is searched. Two
  // address changes were sent in all; exactly one after the release means the delete came before
  // it and the add after.
  const auto opcodes = NetworkOpcodes();
  const auto release = std::find(opcodes.begin(), opcodes.end(), kReleaseAuto);
  ASSERT_NE(release, opcodes.end());
  EXPECT_EQ(std::count(release, opcodes.end(), kModifyAddress), 1) << "assignment stopped before the add";
  // Taking element 0 is allowed because the ASSERT above found a release in the journal.
  EXPECT_EQ(U32(Request(Commands(kNetwork, kReleaseAuto)[0]), 4), VORI_IP_TYPE_V6_AUTO);
  EXPECT_EQ(Cached(Ipv6Group(), "InitiatorRoutableAddress1"), "2001:0DB8:0000:0000:0000:0000:0000:0007");

  /* The link-local address: no release. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Ipv6Group(), "ConfigureIPv6Address", {"0", "fe80::2"}), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kNetwork, kReleaseAuto).empty());
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, VORI_IP_TYPE_V6_LINK_LOCAL, V6("fe80::1")},
                                               {1, VORI_IP_TYPE_V6_LINK_LOCAL, V6("fe80::2")}}));

  /* The zero form for the second routable address only deletes it (the
   * firmware lists the added one after ::6 now). */
  Sim().ClearJournal();
  // The routable entries were ::5, ::6; deleting ::5 and adding ::7 at the end left ::6, ::7. The
  // second one is therefore ::7, and it is deleted with no add behind it.
  ASSERT_EQ(Act(Ipv6Group(), "ConfigureIPv6Address", {"2", kZero}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::7")}}));
  EXPECT_EQ(Got(Ipv6Group(), "InitiatorRoutableAddress2"), kZero);
}

TEST_F(Ipv6Test, AutomaticAssignment) {
  std::vector<std::vector<std::uint8_t>> requests;
  for (const char* type : {"Auto", "DHCP"}) {
    // Starts over for each type, so both requests are made from the same state and can be
    // compared.
    StartWith([](IscsiIpv6& v6) {
      v6.gateway = V6("fe80::1");
      v6.entries = {{VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}, {VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::6")}};
    });
    ReadInterface();
    ASSERT_EQ(Act(Ipv6Group(), "AutoAssignEnable", {type}), VORI_STATUS_SUCCESS) << type;
    /* Gateway and both routable addresses gone, second first. */
    EXPECT_EQ(GatewaysSent(), (std::vector<std::pair<std::uint32_t, Ipv6>>{{2, V6("fe80::1")}}));
    // Deleting ::5 first would move ::6 up to the first place, so the order of the two is part of
    // what is checked.
    EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::6")},
                                                 {2, VORI_IP_TYPE_V6_ROUTABLE, V6("2001:db8::5")}}));
    EXPECT_TRUE(V6State().auto_assign);
    const auto sent = Commands(kNetwork, kStartAuto);
    ASSERT_EQ(sent.size(), 1u);
    const auto r = Request(sent[0]);
    EXPECT_EQ(U32(r, 4), VORI_IP_TYPE_V6_AUTO);
    EXPECT_EQ(U32(r, 8), 1u);
    EXPECT_EQ(U32(r, 12), 1u);
    // Sixteen bytes take in the type at 4 and the words at 8 and 12 checked above. They are copied
    // out so that the first round's request is still there after the second start.
    requests.emplace_back(r.begin(), r.begin() + 16);
  }
  // The parameter makes no difference on the wire: "Auto" and "DHCP" send the same bytes.
  EXPECT_EQ(requests[0], requests[1]);

  // Works on the state left by the last round, where assignment is on.
  ASSERT_EQ(Act(Ipv6Group(), "AutoAssignDisable"), VORI_STATUS_SUCCESS);
  EXPECT_FALSE(V6State().auto_assign);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kNetwork, kReleaseAuto));
  EXPECT_NE(Act(Ipv6Group(), "AutoAssignDisable"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_DISABLE_DHCP);
}

TEST_F(Ipv6Test, DeleteGatewayAndMissingRecord) {
  StartWith([](IscsiIpv6& v6) { v6.gateway = V6("fe80::1"); });
  ReadInterface();
  /* Without the interface record the actions fail without a status. */
  void* record = TcpipGroup()->u.grp->handle;
  // The checks up to the restore are all EXPECT, never ASSERT: a failed ASSERT would leave the
  // test with the handle still null.
  TcpipGroup()->u.grp->handle = nullptr;
  vori_reset_last_status();
  Sim().ClearJournal();
  for (const char* action : {"DeleteDefaultIPv6Gateway", "AutoAssignDisable"})
    EXPECT_NE(Act(Ipv6Group(), action), VORI_STATUS_SUCCESS) << action;
  EXPECT_NE(Act(Ipv6Group(), "ConfigureIPv6Address", {"1", "2001:db8::7"}), VORI_STATUS_SUCCESS);
  TcpipGroup()->u.grp->handle = record;
  // Still the value set by the reset above, so none of the three failures recorded a code.
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(NetworkOpcodes().empty());
  // The same action works as soon as the record is back, which shows that its absence alone made
  // it fail.
  ASSERT_EQ(Act(Ipv6Group(), "DeleteDefaultIPv6Gateway"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(V6State().gateway, Ipv6{});
  /* Nothing left to delete: success, nothing sent. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Ipv6Group(), "DeleteDefaultIPv6Gateway"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(GatewaysSent().empty());
}

}  // namespace
}  // namespace iscsi_test
