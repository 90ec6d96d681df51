/* The table, discovery, target and session actions over an iSCSI function
 * and an initiator this program builds under the fake backend's first
 * controller, whose actions journal what they are given. */
#include <cstring>
#include <string>
#include <vector>

#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/iscsi_writers.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

using Lines = std::vector<std::string>;

// The entries need no real content, as the delete and logout actions are given an entry's instance
// number, not its address. The one schema therefore serves ARP, route, iSNS server and session
// entries alike.
constexpr NodeSchema kEntry[] = {Value("IPAddress", "")};
// A nonzero max_instance makes this a group that can occur several times under one parent, each
// with the instance number the delete actions receive.
constexpr GroupSchema kArpEntry = {.name = "ARPTableEntry", .desc = "e", .max_instance = 8, .children = kEntry};
constexpr GroupSchema kRouteEntry = {.name = "RouteTableEntry", .desc = "e", .max_instance = 8, .children = kEntry};
constexpr GroupSchema kIsnsServer = {.name = "iSNSServer", .desc = "e", .max_instance = 4, .children = kEntry};
// The ARP table has a refresh action and the route table below has none. This matches the expected
// lines: adding or deleting an ARP entry journals a refresh first, while the route calls journal
// only their own action.
constexpr NodeSchema kArp[] = {Run("RefreshARPTableEntry"), Run("AddARPTableEntry"), Run("DeleteARPTableEntry")};
constexpr GroupSchema kArpGroup = {.name = "ARPTable", .desc = "a", .children = kArp};
constexpr NodeSchema kRoute[] = {Run("AddRouteTableEntry"), Run("DeleteRouteTableEntry")};
constexpr GroupSchema kRouteGroup = {.name = "RouteTable", .desc = "r", .children = kRoute};
// Ping sits on this group, beside the two tables, so the setters reach it from the function
// through Network and then TCPIPConfiguration.
constexpr NodeSchema kTcpIp[] = {Sub(kArpGroup), Sub(kRouteGroup), Run("Ping")};
constexpr GroupSchema kTcpIpGroup = {.name = "TCPIPConfiguration", .desc = "t", .children = kTcpIp};
constexpr NodeSchema kNetwork[] = {Sub(kTcpIpGroup)};
constexpr GroupSchema kNetworkGroup = {.name = "Network", .desc = "n", .children = kNetwork};
constexpr NodeSchema kIsns[] = {Run("ConfigureiSNSServer"), Run("DeleteiSNSServer"), Run("DiscoveryiSNSThruDHCP")};
constexpr GroupSchema kIsnsGroup = {.name = "iSNS", .desc = "i", .children = kIsns};
constexpr NodeSchema kFunctionChildren[] = {Sub(kNetworkGroup), Sub(kIsnsGroup)};
// One of two separate roots. A call that belongs to the function but is given the logical root's
// tag, or the other way round, must fail its lookup with 114.
constexpr GroupSchema kFunction = {.name = "TestActionsFunction", .desc = "f", .max_instance = 1, .children = kFunctionChildren};

constexpr GroupSchema kSession = {.name = "Session", .desc = "s", .max_instance = 8, .children = kEntry};
constexpr NodeSchema kTargetChildren[] = {Value("TargetName", ""), Run("Login"), Run("Logout"), Run("RescanLUNs")};
constexpr GroupSchema kTarget = {.name = "Target", .desc = "t", .max_instance = 8, .children = kTargetChildren};
constexpr NodeSchema kPortalChildren[] = {Run("DiscoverTargets")};
constexpr GroupSchema kPortal = {.name = "SendTargetPortal", .desc = "p", .max_instance = 8, .children = kPortalChildren};
// Portal actions live in this Discovery group, while AddTarget and DeleteTarget sit directly on
// the logical root. DiscoverTargets belongs to a single portal.
constexpr NodeSchema kDiscovery[] = {Run("AddSendTargetPortal"), Run("DeleteSendTargetPortal"),
                                     Run("RefreshAvailableTargets")};
constexpr GroupSchema kDiscoveryGroup = {.name = "Discovery", .desc = "d", .children = kDiscovery};

/* Adds a Target group, unless the journal makes it fail; "quiet" as the
 * name adds none. */
VORI_status_t AddTarget(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  // The call is journaled first, so an armed failure leaves its line and returns before a group is
  // built.
  if (JournaledRun(context, action, params) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  // Success with no new group: the caller then has no tag to report, and the test expects 0 with a
  // target tag of 0.
  if (std::strcmp(params[0], "quiet") == 0) return VORI_STATUS_SUCCESS;
  // The new group is what MAL_AddTarget has to find afterwards, since the tag it returns must be
  // that of a Target under the logical root.
  return test_groups::Build<kTarget>(context) != nullptr ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}
constexpr action kAddTarget = {.func = AddTarget, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

constexpr NodeSchema kLogicalChildren[] = {Sub(kDiscoveryGroup), Act("AddTarget", &kAddTarget), Run("DeleteTarget")};
constexpr GroupSchema kLogical = {.name = "TestActionsLogical", .desc = "l", .max_instance = 1, .children = kLogicalChildren};

/* The portal address of the requests: 10.0.0.50, or fe80::1 in the IPv6 form. */
void AddressOf(MAL_IP_ADDRESS& a) {
  // Both forms are filled every time, so the IPv6 flag of a request alone decides which address
  // appears in the journal.
  const uint8_t v4[4] = {10, 0, 0, 50};
  const uint8_t v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
  std::memcpy(a.ipv4, v4, 4);
  std::memcpy(a.ipv6, v6, 16);
}

// Builds a function and a logical root for each test, then adds table entries, a portal, targets
// and a session beneath them. Tests pass the tags of these nodes to the calls and check both the
// status and the journaled lines.
class IscsiActions : public BuiltGroups {
 protected:
  void SetUp() override {
    Journal::Reset();
    {
      // The inner block ends this lock before the Add calls below, which each take the writer lock
      // themselves.
      VoriTreeWriter hold;
      node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
      function_ = test_groups::Build<kFunction>(adapter);
      logical_ = test_groups::Build<kLogical>(adapter);
      ASSERT_TRUE(function_ != nullptr && logical_ != nullptr);
    }
    node* tcpip = Group(Group(function_, "Network"), "TCPIPConfiguration");
    arp_ = Group(tcpip, "ARPTable");
    route_ = Group(tcpip, "RouteTable");
    arpEntry_ = Add<kArpEntry>(arp_);
    routeEntry_ = Add<kRouteEntry>(route_);
    // A second entry beside routeEntry_, so that a delete has to pick the entry asked for and
    // can't just take the only one.
    Add<kRouteEntry>(route_);
    isnsServer_ = Add<kIsnsServer>(Group(function_, "iSNS"));
    portal_ = Add<kPortal>(Group(logical_, "Discovery"));
    // Built before target_ and not kept: target_ is then not the first Target, and a call that
    // took the first one would send the wrong instance.
    Add<kTarget>(logical_);
    target_ = Add<kTarget>(logical_);
    session_ = Add<kSession>(target_);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    // Entries, portals and targets hang under these two roots, including those that AddTarget
    // built during a test, so no other node needs deleting.
    for (node* n : {function_, logical_})
      if (n != nullptr) delete_node(n);
    Journal::Reset();
  }
  uint32_t Function() const { return TagOf(function_); }
  uint32_t Logical() const { return TagOf(logical_); }
  static const Lines& Journaled() { return Journal::Get().lines; }
  // Follows multi_instance, so pass only groups whose schema sets max_instance, such as the
  // entries, portals, targets and sessions here.
  static int Instance(const node* n) { return n->u.grp->multi_instance->instance; }

  node* function_ = nullptr;
  node* logical_ = nullptr;
  node* arp_ = nullptr;
  node* route_ = nullptr;
  node* arpEntry_ = nullptr;
  node* routeEntry_ = nullptr;
  node* isnsServer_ = nullptr;
  node* portal_ = nullptr;
  node* target_ = nullptr;
  node* session_ = nullptr;
};

TEST_F(IscsiActions, TableEntries) {
  // The fields are address, MAC address and tag. The same object is spoiled step by step below, so
  // the later checks depend on the earlier changes.
  MAL_ARP_TABLE_ENTRY arp = {{10, 0, 0, 9}, {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}, 0};
  EXPECT_EQ(MAL_AddArpTableEntry(Function(), &arp), 0u);
  EXPECT_EQ(Journaled(), (Lines{"RefreshARPTableEntry()", "AddARPTableEntry(10.0.0.9|00-11-22-aa-bb-cc)"}));
  Journal::Reset();
  std::memset(arp.mac, 0, sizeof arp.mac);
  EXPECT_EQ(MAL_AddArpTableEntry(Function(), &arp), 4u);
  EXPECT_EQ(Journaled(), (Lines{"RefreshARPTableEntry()"}));  // refreshed first
  Journal::Reset();
  // The MAC address is still zero from the step before, so this request is wrong in both fields.
  std::memset(arp.ip, 0xFF, sizeof arp.ip);
  EXPECT_EQ(MAL_AddArpTableEntry(Function(), &arp), 4u);

  struct Case {
    MAL_ROUTE_TABLE_ENTRY entry;
    uint32_t want;
    Lines lines;
  };
  // Destination, mask and gateway in turn. A mask of zeros is accepted and sent; a destination of
  // zeros or a gateway of all 255 is refused with 4, and the action is not run.
  const Case routes[] = {
      {{{192, 168, 2, 0}, {0, 0, 0, 0}, {10, 0, 0, 1}, 0}, 0, {"AddRouteTableEntry(192.168.2.0|0.0.0.0|10.0.0.1)"}},
      {{{192, 168, 2, 0}, {255, 255, 255, 0}, {255, 255, 255, 255}, 0}, 4, {}},
      {{{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 0, 0, 1}, 0}, 4, {}},
  };
  for (const Case& c : routes) {
    Journal::Reset();
    EXPECT_EQ(MAL_AddRouteTableEntry(Function(), &c.entry), c.want);
    EXPECT_EQ(Journaled(), c.lines);
  }
  // By now arp holds values that gave 4 above. Getting 114 here shows that the table is looked up
  // before the entry is checked.
  EXPECT_EQ(MAL_AddArpTableEntry(Logical(), &arp), 114u);
  EXPECT_EQ(MAL_AddRouteTableEntry(Function(), nullptr), 4u);
}

TEST_F(IscsiActions, IsnsServers) {
  struct Case {
    uint8_t ipv4[4];
    uint8_t ipv6[16];
    int32_t port;
    uint8_t flags;
    uint32_t want;
    Lines lines;
  };
  // The IPv4 field is checked even when the request is flagged IPv6: with zeros there the call
  // gives 4, while a nonzero IPv4 field lets the zero IPv6 address through. The port is signed,
  // and -1 is refused.
  const Case cases[] = {
      {{10, 0, 0, 7}, {}, 3205, 0, 0, {"ConfigureiSNSServer(10.0.0.7|3205)"}},
      /* Flagged IPv6: the IPv6 form is sent, even of the zero address. */
      {{10, 0, 0, 7}, {}, 3205, MAL_ADDRESS_IPV6, 0,
       {"ConfigureiSNSServer(0000:0000:0000:0000:0000:0000:0000:0000|3205)"}},
      {{10, 0, 0, 7}, {}, -1, 0, 4, {}},
      {{0, 0, 0, 0}, {}, 3205, MAL_ADDRESS_IPV6, 4, {}},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    MAL_ISNS_SERVER s{};
    std::memcpy(s.address.ipv4, c.ipv4, 4);
    std::memcpy(s.address.ipv6, c.ipv6, 16);
    s.port_number = c.port;
    s.flags = c.flags;
    EXPECT_EQ(MAL_AddiSNSServer(Function(), &s), c.want);
    EXPECT_EQ(Journaled(), c.lines);
  }
}

TEST_F(IscsiActions, SendTargetPortals) {
  // The code does double duty: 0 arms nothing, a positive value is the last status the failure
  // leaves, and -1 is turned into a failure with status 0. Only the duplicate status has a result
  // of its own, 120; the others end as 114.
  struct Case {
    uint8_t flags;
    uint32_t port;
    int failCode;  // not 0: the action fails with this last status; -1: fails without one
    uint32_t want;
  };
  const Case cases[] = {
      {0, 3260, 0, 0},
      {MAL_ADDRESS_IPV6, 3260, 0, 0},
      {0, MAL_UNCHANGED, 0, 4},
      {0, 3260, VORI_STATUS_DUPLICATE_STP, 120},
      {0, 3260, VORI_STATUS_TARGET_BUSY, 114},
      {0, 3260, -1, 114},
  };
  // Indexed by the flags of the case, 0 for IPv4 and 1 for IPv6. A case with another flag value
  // would read past the two entries.
  const Lines lines[] = {{"AddSendTargetPortal(10.0.0.50|3260)"},
                         {"AddSendTargetPortal(fe80:0000:0000:0000:0000:0000:0000:0001|3260)"}};
  for (const Case& c : cases) {
    Journal::Reset();
    if (c.failCode != 0) Journal::Fail("AddSendTargetPortal", c.failCode < 0 ? 0 : c.failCode);
    MAL_SEND_TARGET_PORTAL_ADDRESS p{};
    AddressOf(p.address);
    p.port_number = c.port;
    p.flags = c.flags;
    EXPECT_EQ(MAL_AddSendTargetPortal(Logical(), &p), c.want) << c.failCode;
    EXPECT_EQ(Journaled(), c.want == 4 ? Lines{} : lines[c.flags]) << c.failCode;
  }
  // Both address forms are zero and the port is good, so the address alone causes the refusal, and
  // no action is run.
  MAL_SEND_TARGET_PORTAL_ADDRESS zero{};
  zero.port_number = 3260;
  zero.flags = MAL_ADDRESS_IPV6;
  Journal::Reset();
  EXPECT_EQ(MAL_AddSendTargetPortal(Logical(), &zero), 4u);
  EXPECT_TRUE(Journaled().empty());
}

TEST_F(IscsiActions, AddTarget) {
  // The tag starts at 77 so that the call has to overwrite it: a tag left alone can't pass for a
  // new one, nor for the 0 expected when no target was made.
  const auto request = [](const char* name, uint32_t port) {
    MAL_ADD_TARGET_REQUEST r{};
    std::snprintf(r.target_name, sizeof r.target_name, "%s", name);
    AddressOf(r.address);
    r.port_number = port;
    r.target_tag = 77;
    return r;
  };
  MAL_ADD_TARGET_REQUEST r = request("iqn.2026-01.com.example:disk", 3260);
  r.boot_target = 1;
  EXPECT_EQ(MAL_AddTarget(Logical(), &r), 0u);
  EXPECT_EQ(Journaled(), (Lines{"AddTarget(iqn.2026-01.com.example:disk|10.0.0.50|3260|True)"}));
  uint32_t instance = 0;
  // Looks the returned tag up among the Target groups of the logical root, which a stale or
  // made-up tag would fail. The next check rules out the Target built in SetUp.
  EXPECT_EQ(MAL_TagToInstance(Logical(), "Target", r.target_tag, &instance), 0u);  // the new Target group
  EXPECT_NE(r.target_tag, TagOf(target_));

  struct Case {
    MAL_ADD_TARGET_REQUEST r;
    int failCode;
    uint32_t want;
  };
  MAL_ADD_TARGET_REQUEST zeroAddress = request("iqn.x", 3260);
  std::memset(zeroAddress.address.ipv4, 0, 4);
  // Unlike the portal call, which answers 4, a bad port, name or address here gives 21. These are
  // refused before the action runs, so their journal stays empty; the remaining cases leave one
  // line each.
  const Case cases[] = {
      {request("iqn.x", 0), 0, 21},
      {request("", 3260), 0, 21},
      {zeroAddress, 0, 21},
      {request("iqn.x", 3260), VORI_STATUS_DUPLICATE_TARGET_ENTRY, 120},
      {request("iqn.x", 3260), VORI_STATUS_TARGET_BUSY, static_cast<uint32_t>(VORI_STATUS_FAILURE)},  // the model's own status
      {request("quiet", 3260), 0, 0},  // done without a new group
  };
  for (const Case& c : cases) {
    Journal::Reset();
    if (c.failCode != 0) Journal::Fail("AddTarget", c.failCode);
    // A copy, because the call writes the tag into its request and the table is const.
    MAL_ADD_TARGET_REQUEST in = c.r;
    EXPECT_EQ(MAL_AddTarget(Logical(), &in), c.want) << c.r.target_name << " " << c.failCode;
    EXPECT_EQ(in.target_tag, 0u) << c.r.target_name << " " << c.failCode;
    EXPECT_EQ(Journaled().size(), c.want == 21 ? 0u : 1u) << c.r.target_name;
  }
  EXPECT_EQ(MAL_AddTarget(Function(), &r), 114u);
  EXPECT_EQ(MAL_AddTarget(Logical(), nullptr), 4u);
}

TEST_F(IscsiActions, Deletes) {
  struct Case {
    const char* name;
    uint32_t (*remove)(uint32_t, uint32_t);
    uint32_t parent;
    uint32_t entry;
    uint32_t want;
    Lines lines;
  };
  const std::string arp = std::to_string(Instance(arpEntry_));
  const std::string route = std::to_string(Instance(routeEntry_));
  // An unknown entry is stood in for by the tag of a real node of another kind, so the call must
  // look among the children of its own table and not accept just any tag. The ARP table is
  // refreshed even then, before the lookup gives 21. DeleteTarget only journals, so target_ is
  // still there for the session cases that follow.
  const Case cases[] = {
      {"ARP", MAL_DeleteArpTableEntry, Function(), TagOf(arpEntry_), 0,
       {"RefreshARPTableEntry()", "DeleteARPTableEntry(" + arp + ")"}},
      {"ARP unknown", MAL_DeleteArpTableEntry, Function(), TagOf(routeEntry_), 21, {"RefreshARPTableEntry()"}},
      {"route", MAL_DeleteRouteTableEntry, Function(), TagOf(routeEntry_), 0, {"DeleteRouteTableEntry(" + route + ")"}},
      {"route unknown", MAL_DeleteRouteTableEntry, Function(), TagOf(arpEntry_), 21, {}},
      {"iSNS", MAL_DeleteiSNSServer, Function(), TagOf(isnsServer_), 0,
       {"DeleteiSNSServer(" + std::to_string(Instance(isnsServer_)) + ")"}},
      {"portal", MAL_DelSendTargetPortal, Logical(), TagOf(portal_), 0,
       {"DeleteSendTargetPortal(" + std::to_string(Instance(portal_)) + ")"}},
      {"portal unknown", MAL_DelSendTargetPortal, Logical(), TagOf(target_), 21, {}},
      {"target", MAL_DelTarget, Logical(), TagOf(target_), 0, {"DeleteTarget(" + std::to_string(Instance(target_)) + ")"}},
      {"target unknown", MAL_DelTarget, Logical(), TagOf(portal_), 21, {}},
      {"session", MAL_TargetLogout, TagOf(target_), TagOf(session_), 0,
       {"Logout(" + std::to_string(Instance(session_)) + ")"}},
      {"session unknown", MAL_TargetLogout, TagOf(target_), TagOf(target_), 21, {}},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    EXPECT_EQ(c.remove(c.parent, c.entry), c.want) << c.name;
    EXPECT_EQ(Journaled(), c.lines) << c.name;
  }
}

TEST_F(IscsiActions, DeleteAndLogoutOutcomes) {
  struct Case {
    bool logout;
    int code;
    bool fails;
    uint32_t want;
  };
  // A delete that succeeds hands back the status the back end left, and one that fails returns the
  // model's own failure, whatever was left. Logout passes on only the status for a session that
  // can't be ended and turns the other failure into 114.
  const Case cases[] = {
      {false, VORI_STATUS_TARGET_BUSY, false, VORI_STATUS_TARGET_BUSY},  // a warning the back end left
      {false, VORI_STATUS_TARGET_BUSY, true, VORI_STATUS_FAILURE},       // the model's own status
      {true, VORI_STATUS_CANNOT_LOGOUT, true, VORI_STATUS_CANNOT_LOGOUT},  // an active boot session
      {true, VORI_STATUS_TARGET_BUSY, true, 114},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    const char* name = c.logout ? "Logout" : "DeleteTarget";
    // Fail makes the action fail with the code as its last status; Leave lets it succeed but still
    // leaves the code behind.
    if (c.fails)
      Journal::Fail(name, c.code);
    else
      Journal::Leave(name, c.code);
    const uint32_t got = c.logout ? MAL_TargetLogout(TagOf(target_), TagOf(session_))
                                  : MAL_DelTarget(Logical(), TagOf(target_));
    EXPECT_EQ(got, c.want) << name << " " << c.code;
  }
}

TEST_F(IscsiActions, Login) {
  struct Case {
    const char* name;
    MAL_TARGET_LOGIN_REQUEST r;
    int failCode;
    uint32_t want;
    const char* line;
  };
  MAL_TARGET_LOGIN_REQUEST none;
  // Filling with 0xFF marks the port and the ISID qualifier as not given. The three fields reset
  // below use another sign for that: no flags, an empty name and a zero IPv4 address. What is not
  // given reaches the action as "~".
  std::memset(&none, 0xFF, sizeof none);
  none.flags = 0;
  none.session_initiator_name[0] = '\0';
  std::memset(none.address.ipv4, 0, 4);
  MAL_TARGET_LOGIN_REQUEST full = none;
  AddressOf(full.address);
  full.port_number = 3260;
  full.isid_qualifier = 12;
  std::snprintf(full.session_initiator_name, sizeof full.session_initiator_name, "iqn.other");
  // With the IPv6 flag set, an address of zeros counts as given and is sent in full, while a zero
  // IPv4 address without the flag is sent as absent.
  MAL_TARGET_LOGIN_REQUEST zeroIpv6 = none;
  zeroIpv6.flags = MAL_ADDRESS_IPV6;
  std::memset(zeroIpv6.address.ipv6, 0, 16);
  // The line gives address, port, initiator name, ISID qualifier and a last value that is False
  // throughout. Authentication and authorisation failures share 206, an open session gives 201,
  // and another status or none at all gives 98. The action is run in each case, so a failed login
  // still has its line.
  const Case cases[] = {
      {"nothing given", none, 0, 0, "Login(~|~|~|~|False)"},
      {"all given", full, 0, 0, "Login(10.0.0.50|3260|iqn.other|12|False)"},
      {"zero IPv6", zeroIpv6, 0, 0, "Login(0000:0000:0000:0000:0000:0000:0000:0000|~|~|~|False)"},
      {"authentication", none, VORI_STATUS_AUTHENTICATION_FAILURE, 206, "Login(~|~|~|~|False)"},
      {"authorisation", none, VORI_STATUS_AUTHORIZATION_FAILURE, 206, "Login(~|~|~|~|False)"},
      {"session open", none, VORI_STATUS_SESSION_ALREADY_EXISTS, 201, "Login(~|~|~|~|False)"},
      {"other", none, VORI_STATUS_TARGET_BUSY, 98, "Login(~|~|~|~|False)"},
      {"no reason", none, -1, 98, "Login(~|~|~|~|False)"},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    if (c.failCode != 0) Journal::Fail("Login", c.failCode < 0 ? 0 : c.failCode);
    EXPECT_EQ(MAL_TargetLogin(TagOf(target_), &c.r), c.want) << c.name;
    EXPECT_EQ(Journaled(), (Lines{c.line})) << c.name;
  }
  EXPECT_EQ(MAL_TargetLogin(Logical(), &none), 114u);
  EXPECT_EQ(MAL_TargetLogin(TagOf(target_), nullptr), 4u);
}

TEST_F(IscsiActions, PlainActionsAndPings) {
  // Holds the result of a call already made: the calls run while the table is being built, not in
  // the loop below.
  struct Case {
    const char* name;
    uint32_t got;
    uint32_t want;
    Lines lines;
  };
  const uint8_t host[4] = {10, 0, 0, 1};
  const uint8_t zero[4] = {};
  const uint8_t host6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02};
  const uint8_t none6[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                             0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  /* Run in the order written (a braced list is evaluated left to right). */
  const Case cases[] = {
      {"iSNS discovery", (MAL_DiscoveriSNSServers(Function())), 0, {"DiscoveryiSNSThruDHCP()"}},
      {"discover targets", (MAL_DiscoverTargets(TagOf(portal_))), 0, {"DiscoverTargets()"}},
      {"refresh targets", (MAL_RefreshTargets(Logical())), 0, {"RefreshAvailableTargets()"}},
      {"rescan", (MAL_RescanLuns(TagOf(target_))), 0, {"RescanLUNs()"}},
      {"ping", (MAL_Ping(Function(), host)), 0, {"Ping(10.0.0.1)"}},
      {"ping zero", (MAL_Ping(Function(), zero)), 4, {}},
      {"ping IPv6", (MAL_PingIPv6(Function(), host6)), 0, {"Ping(fe80:0000:0000:0000:0000:0000:0000:0002)"}},
      {"ping IPv6 none", (MAL_PingIPv6(Function(), none6)), 4, {}},
  };
  /* Each action run journals one line. */
  Lines all;
  // The journal is not reset between the calls, so the expected lines are joined in table order
  // and compared once. The refused pings add nothing to the list.
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.name;
    all.insert(all.end(), c.lines.begin(), c.lines.end());
  }
  EXPECT_EQ(Journaled(), all);
  EXPECT_EQ(MAL_RescanLuns(Logical()), 114u);
  EXPECT_EQ(MAL_Ping(Function(), nullptr), 4u);
  // Both refresh calls return 2 for this function, although its ARP table does have a refresh
  // action and its route table has none.
  EXPECT_EQ(MAL_RefreshArpTable(Function()), 2u);
  EXPECT_EQ(MAL_RefreshRouteTable(Function()), 2u);
}

}  // namespace
