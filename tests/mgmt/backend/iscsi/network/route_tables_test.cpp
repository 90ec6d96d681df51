/* The initiator's route and ARP tables: the instances brought into line
 * with the firmware's tables, and the actions that edit them, against the
 * simulated tables. */
#include <gtest/gtest.h>

#include <map>

#include "iscsi_fixture.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/network/route_tables.h"
#include "vori/core/status_texts.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using sim::cna::IscsiArpEntry;
using sim::cna::IscsiRoute;
using sim::cna::IscsiTables;
using sim::cna::Ipv4;

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

// Opcodes of the kNetwork group: a fetch and an edit for each of the two tables. An edit carries
// its action in the first word, 1 to add and 2 to delete.
constexpr std::uint8_t kFetchArp = 8, kEditArp = 9, kFetchRoutes = 10, kEditRoutes = 11;

// Little-endian: bytes 2, 0, 0, 0 give 2. The top byte is widened to unsigned before the shift,
// since shifting a value of 128 or more by 24 would reach the sign bit of an int.
std::uint32_t U32(std::span<const std::uint8_t> p, std::size_t at) {
  return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}
Ipv4 V4(std::span<const std::uint8_t> p, std::size_t at) { return {p[at], p[at + 1], p[at + 2], p[at + 3]}; }

// kA and kAOtherGateway differ in the gateway alone, and kA and kB in the destination alone, so a
// match that ignored either field would confuse two of them.
const IscsiRoute kA{{10, 1, 0, 0}, {255, 255, 0, 0}, {192, 168, 10, 1}};
const IscsiRoute kB{{10, 2, 0, 0}, {255, 255, 0, 0}, {192, 168, 10, 1}};
const IscsiRoute kAOtherGateway{{10, 1, 0, 0}, {255, 255, 0, 0}, {192, 168, 10, 9}};

class RouteTablesTest : public IscsiTest {
 protected:
  // Hides the base class's StartWith and hands the test just the tables of the simulated function,
  // filled before the model starts.
  void StartWith(const std::function<void(IscsiTables&)>& fill) {
    IscsiTest::StartWith([&](IscsiFunction& f) { fill(f.tables); });
  }
  // The simulator's live tables. A change made here reaches the model's instances through a
  // refresh or an edit action, not by itself.
  IscsiTables& Tables() { return Fw().tables; }
  static node* Tcpip() { return Group(Group(Lhba()->parent, "Network"), "TCPIPConfiguration"); }
  static node* Routes() { return Group(Tcpip(), "RouteTable"); }
  static node* Arp() { return Group(Tcpip(), "ARPTable"); }
  /* Instance number to "destination/mask via gateway". */
  static std::map<int, std::string> ShownRoutes() {
    // Keyed by instance number, so the comparison does not depend on the order of the nodes in the
    // tree. The texts come from the cache, which shows what the last refresh left.
    std::map<int, std::string> out;
    for (node* n : Instances(Routes(), "RouteTableEntry"))
      out[InstanceOf(n)] = Cached(n, "Destination") + "/" + Cached(n, "SubnetMask") + " via " + Cached(n, "Gateway");
    return out;
  }
  static std::map<int, std::string> ShownArp() {
    std::map<int, std::string> out;
    for (node* n : Instances(Arp(), "ARPTableEntry")) out[InstanceOf(n)] = Cached(n, "IPAddress") + " " + Cached(n, "MACAddress");
    return out;
  }
  static int InstanceOf(node* n) { return vori_iscsi::InstanceOf(n); }
  // The next command with this opcode on adapter 0 ends with status 1. Tests clear the faults
  // themselves before going on.
  static void FailNext(std::uint8_t opcode) {
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kNetwork, opcode));
  }
};

TEST_F(RouteTablesTest, RefreshKeepsMatchingInstancesAndTheirNumbers) {
  StartWith([](IscsiTables& t) { t.routes = {kA, kB, kAOtherGateway}; });
  const std::map<int, std::string> all{{0, "10.1.0.0/255.255.0.0 via 192.168.10.1"},
                                       {1, "10.2.0.0/255.255.0.0 via 192.168.10.1"},
                                       {2, "10.1.0.0/255.255.0.0 via 192.168.10.9"}};
  EXPECT_EQ(ShownRoutes(), all) << "the same destination by another gateway is an instance of its own";
  /* A goes: its instance is deleted, the others keep their numbers. */
  Tables().routes = {kAOtherGateway, kB};
  // The firmware now lists the remaining routes in the opposite order, yet they keep numbers 2 and
  // 1: instances are matched by content, not by position.
  ASSERT_EQ(Act(Routes(), "RefreshRouteTableEntry"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(ShownRoutes(), (std::map<int, std::string>{{1, all.at(1)}, {2, all.at(2)}}));
  /* A new route takes the first free number. */
  Tables().routes.push_back(kA);
  ASSERT_EQ(Act(Routes(), "RefreshRouteTableEntry"), VORI_STATUS_SUCCESS);
  // kA stands last in the firmware's table but gets number 0, the one its deleted instance had
  // freed.
  EXPECT_EQ(ShownRoutes(), all);
  // One fetch for each of the two refresh actions.
  EXPECT_EQ(Commands(kNetwork, kFetchRoutes).size(), 2u);
}

TEST_F(RouteTablesTest, CountsBeyondTheReplyLeaveTheInstances) {
  // Both tables are changed below after the model has read them. Instances that still show the old
  // contents therefore prove that the refused reply was not applied in part.
  StartWith([](IscsiTables& t) { t.routes = {kA}; t.arp = {{{10, 0, 0, 1}, {1, 2, 3, 4, 5, 6}}}; });
  const auto routes = ShownRoutes();
  const auto arp = ShownArp();
  Tables().routes = {kB};
  Tables().arp.clear();
  // The ARP limit is tested at its edge: 64 entries are shown in full by another test, so 65 is
  // the first count to be refused.
  const struct {
    const char* what;
    std::function<void()> over;
    const char* refresh;
    node* (*table)();
  } kCases[] = {{"1,000 routes", [&] { Tables().reported_routes = 1000; }, "RefreshRouteTableEntry", Routes},
                {"65 ARP entries", [&] { Tables().reported_arp = 65; }, "RefreshARPTableEntry", Arp}};
  for (const auto& c : kCases) {
    c.over();
    vori_reset_last_status();
    EXPECT_EQ(Act(c.table(), c.refresh), VORI_STATUS_FAILURE) << c.what;
    // The action reports the failure by its return value and leaves the last status untouched,
    // unlike a fetch that fails outright.
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS) << c.what;
  }
  EXPECT_EQ(ShownRoutes(), routes);
  EXPECT_EQ(ShownArp(), arp);
}

TEST_F(RouteTablesTest, AddAndDeleteRoutes) {
  StartWith([](IscsiTables& t) { t.routes = {kA}; });
  ASSERT_EQ(Act(Routes(), "AddRouteTableEntry", {"10.2.0.0", "255.255.0.0", "192.168.10.1"}), VORI_STATUS_SUCCESS);
  auto sent = Commands(kNetwork, kEditRoutes);
  ASSERT_EQ(sent.size(), 1u);
  // The request holds the action at 0, the destination at 12, the mask 16 bytes later at 28 and
  // the gateway at 52. The size and type bytes that precede an address stay zero here, whereas a
  // default gateway change fills them in.
  const auto add = Request(sent[0]);
  EXPECT_EQ(U32(add, 0), 1u);
  EXPECT_EQ(V4(add, 12), kB.destination);
  EXPECT_EQ(V4(add, 28), kB.mask);
  EXPECT_EQ(V4(add, 52), kB.gateway);
  for (std::size_t at : {8, 10, 11, 48, 50, 51}) EXPECT_EQ(add[at], 0) << "size or type byte at " << at;
  EXPECT_EQ(ShownRoutes(), (std::map<int, std::string>{{0, "10.1.0.0/255.255.0.0 via 192.168.10.1"},
                                                       {1, "10.2.0.0/255.255.0.0 via 192.168.10.1"}}));
  /* Instance 0 deleted by its cached texts; 1 keeps its number. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Routes(), "DeleteRouteTableEntry", {"0"}), VORI_STATUS_SUCCESS);
  sent = Commands(kNetwork, kEditRoutes);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(U32(Request(sent[0]), 0), 2u);
  EXPECT_EQ(V4(Request(sent[0]), 12), kA.destination);
  // The simulator found the route to remove, so the texts cached in the instance were turned back
  // into the same destination, mask and gateway.
  EXPECT_EQ(Tables().routes, (std::vector<IscsiRoute>{kB}));
  EXPECT_EQ(ShownRoutes(), (std::map<int, std::string>{{1, "10.2.0.0/255.255.0.0 via 192.168.10.1"}}));
}

TEST_F(RouteTablesTest, RouteActionFailures) {
  StartWith([](IscsiTables& t) { t.routes = {kA}; });
  // Copying an initializer_list copies no elements. The cases below share this variable's array,
  // so it has to live as long as they do.
  const std::initializer_list<const char*> kRoute = {"10.2.0.0", "255.255.0.0", "192.168.10.1"};
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* action;
    std::initializer_list<const char*> params;
    VORI_status_t status;
  } kCases[] = {
      {"no instance 5", [] {}, "DeleteRouteTableEntry", {"5"}, VORI_STATUS_INVALID_INSTANCE_NUM},
      {"manual routes full", [&] { Tables().manual_route_limit = 0; }, "AddRouteTableEntry", kRoute,
       VORI_STATUS_EXCEED_ROUTE_ENTRIES},
      {"the edit fails", [] { FailNext(kEditRoutes); }, "AddRouteTableEntry", kRoute, VORI_STATUS_CANNOT_SAVE_ROUTE},
      {"the edit of a delete fails", [] { FailNext(kEditRoutes); }, "DeleteRouteTableEntry", {"0"},
       VORI_STATUS_CANNOT_SAVE_ROUTE},
      {"the fetch fails", [] { FailNext(kFetchRoutes); }, "RefreshRouteTableEntry", {},
       VORI_STATUS_GET_ROUTE_TABLE},
  };
  // Taken once for all cases: none of the failures may add, remove or renumber an instance.
  const auto before = ShownRoutes();
  for (const auto& c : kCases) {
    // The fault or limit is set right before its own action; both are undone after each case, so a
    // case cannot fail for the reason of the one before.
    c.arrange();
    vori_reset_last_status();
    EXPECT_EQ(Act(Routes(), c.action, c.params), VORI_STATUS_FAILURE) << c.what;
    EXPECT_EQ(LastStatusCode(), c.status) << c.what;
    Sim().ClearFaults();
    Tables().manual_route_limit = 8;
  }
  /* Texts the model's own checks let through (and 0.0.0.0, which they
   * refuse first) are checked by the action. */
  const struct {
    const char* what;
    Params params;
  } kInvalid[] = {{"a zero mask", {"10.2.0.0", "0.0.0.0", "192.168.10.1"}},
                  {"a network as gateway", {"10.2.0.0", "255.255.0.0", "0.0.0.0"}},
                  {"a broadcast destination", {"255.255.255.255", "255.255.0.0", "192.168.10.1"}}};
  Sim().ClearJournal();
  for (const auto& c : kInvalid) {
    // The action takes a writable array, so it gets a copy of the constant row. It is called
    // directly, past the model's checks, to make its own check answer.
    Params params;
    std::memcpy(params, c.params, sizeof params);
    vori_reset_last_status();
    EXPECT_EQ(do_AddRouteTableEntry(Routes(), nullptr, params), VORI_STATUS_FAILURE) << c.what;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE) << c.what;
  }
  EXPECT_TRUE(Commands(kNetwork, kEditRoutes).empty()) << "nothing invalid is sent";
  EXPECT_EQ(Tables().routes, (std::vector<IscsiRoute>{kA}));
  EXPECT_EQ(ShownRoutes(), before);
}

TEST_F(RouteTablesTest, ArpTableShownInTableOrder) {
  std::vector<IscsiArpEntry> full;
  for (std::uint8_t i = 0; i < 64; ++i) full.push_back({{10, 0, 1, i}, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, i}});
  StartWith([&](IscsiTables& t) { t.arp = full; });
  const auto shown = ShownArp();
  ASSERT_EQ(shown.size(), 64u);
  EXPECT_EQ(shown.at(0), "10.0.1.0 0a-1b-2c-3d-4e-00");
  EXPECT_EQ(shown.at(63), "10.0.1.63 0a-1b-2c-3d-4e-3f");
  /* A delete renumbers the rest in table order. */
  Tables().arp.resize(3);
  ASSERT_EQ(Act(Arp(), "RefreshARPTableEntry"), VORI_STATUS_SUCCESS);
  Sim().ClearJournal();
  ASSERT_EQ(Act(Arp(), "DeleteARPTableEntry", {"0"}), VORI_STATUS_SUCCESS);
  const auto sent = Commands(kNetwork, kEditArp);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(U32(Request(sent[0]), 0), 2u);
  EXPECT_EQ(V4(Request(sent[0]), 12), (Ipv4{10, 0, 1, 0}));
  EXPECT_EQ(ShownArp(), (std::map<int, std::string>{{0, "10.0.1.1 0a-1b-2c-3d-4e-01"},
                                                    {1, "10.0.1.2 0a-1b-2c-3d-4e-02"}}));
}

TEST_F(RouteTablesTest, AddArpEntryAndItsFailures) {
  StartWith([](IscsiTables& t) { t.arp.clear(); });
  // The MAC is given in upper case with colons, sent as six raw bytes at offset 34 and shown in
  // lower case with dashes.
  ASSERT_EQ(Act(Arp(), "AddARPTableEntry", {"10.0.0.7", "0A:1B:2C:3D:4E:5F"}), VORI_STATUS_SUCCESS);
  const auto sent = Commands(kNetwork, kEditArp);
  ASSERT_EQ(sent.size(), 1u);
  const auto add = Request(sent[0]);
  EXPECT_EQ(U32(add, 0), 1u);
  EXPECT_EQ(V4(add, 12), (Ipv4{10, 0, 0, 7}));
  EXPECT_EQ(std::vector<std::uint8_t>(add.begin() + 34, add.begin() + 40),
            (std::vector<std::uint8_t>{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
  EXPECT_EQ(ShownArp(), (std::map<int, std::string>{{0, "10.0.0.7 0a-1b-2c-3d-4e-5f"}}));
  // The MAC of five groups has 17 characters and five colons like a valid one, so neither its
  // length nor its colon count gives it away.
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* action;
    std::initializer_list<const char*> params;
    VORI_status_t status;
  } kCases[] = {
      {"a bad MAC", [] {}, "AddARPTableEntry", {"10.0.0.8", "0A:1B:2C:3D:4E:XY"}, VORI_STATUS_API_INVALID_VALUE},
      {"a MAC of five groups", [] {}, "AddARPTableEntry", {"10.0.0.8", "0A:1B:2C:3D:4E5F:"},
       VORI_STATUS_API_INVALID_VALUE},
      {"no instance 3", [] {}, "DeleteARPTableEntry", {"3"}, VORI_STATUS_INVALID_INSTANCE_NUM},
      {"the edit fails", [] { FailNext(kEditArp); }, "DeleteARPTableEntry", {"0"}, VORI_STATUS_CANNOT_SAVE_ARP},
      {"the fetch fails", [] { FailNext(kFetchArp); }, "RefreshARPTableEntry", {}, VORI_STATUS_GET_ARP_TABLE},
  };
  // The entry added above stays instance 0 throughout, because no case succeeds; the failing
  // delete relies on it to get as far as the edit command.
  for (const auto& c : kCases) {
    c.arrange();
    vori_reset_last_status();
    EXPECT_EQ(Act(Arp(), c.action, c.params), VORI_STATUS_FAILURE) << c.what;
    EXPECT_EQ(LastStatusCode(), c.status) << c.what;
    Sim().ClearFaults();
  }
  // Called directly, so that the action's own check refuses the all-zero address, even with a
  // valid MAC.
  Params no_host = {"0.0.0.0", "0A:1B:2C:3D:4E:5F"};
  vori_reset_last_status();
  EXPECT_EQ(do_AddARPTableEntry(Arp(), nullptr, no_host), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
  EXPECT_EQ(ShownArp(), (std::map<int, std::string>{{0, "10.0.0.7 0a-1b-2c-3d-4e-5f"}}));
}

}  // namespace
}  // namespace iscsi_test
