/* The network readers of an iSCSI function and the controller readers,
 * event log, FAT data and erases, over groups this program builds under
 * the fake backend's first controller, with action handlers that note
 * what they were given and answer as each case needs. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "mal_fixture.h"
#include "group_fixture.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/linux/vorid_lock.h"
#include "vori/vori_backend_status.h"

namespace {

using namespace test_groups;

// The handlers below are plain functions with no context argument, so they share this one record.
// A test stores the status a handler should answer, calls the library, then reads back the counts
// and copied arguments. SetUp puts a fresh record in place, so nothing carries over from the
// previous test.
struct Handlers {
  int refreshes = 0;
  int retrievals = 0;
  int retrieveStatus = 0;  // what RetrieveFATData answers
  int eraseStatus = 0;     // what the erase answers
  // Stays empty until Erase runs, so an empty vector shows that the action was not reached.
  std::vector<std::string> eraseParams;
  std::string fatFile;
};
Handlers g;

// The comma operator counts the call first and then yields success as the return value.
VORI_status_t Refresh(node*, node*, char[][VORI_VALUE_SIZE]) { return ++g.refreshes, VORI_STATUS_SUCCESS; }
VORI_status_t Retrieve(node*, node*, char params[][VORI_VALUE_SIZE]) {
  ++g.retrievals;
  g.fatFile = params[0];
  return g.retrieveStatus;
}
// Copies six rows of the parameter array, although kErase declares one parameter. Each row becomes
// a string that ends at its first NUL, so a cleared row is stored as "".
VORI_status_t Erase(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.eraseParams.assign(params, params + 6);
  return g.eraseStatus;
}
constexpr action kRefresh = {.func = Refresh, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kRetrieve = {.func = Retrieve, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
// The parameter is optional, so an erase that passes no instance still reaches the handler, which
// then sees "" in row 0.
constexpr VORI_param kInstance = {.mandatory = 0, .param_name = "LogicalHBAInstanceNumber", .param_desc = "instance",
                                  .datatype = VORI_DATATYPE_STRING, .list = "", .minval = 0, .maxval = 8};
// One action serves both groups: the function offers it as EraseConfiguration and the controller
// as EraseAllConfiguration.
constexpr action kErase = {.func = Erase, .scope = 0, .p = {.param_count = 1, .params = {kInstance}},
                           .builds_groups = 0, .secret_params = 0};

/* The iSCSI function's network groups. */
constexpr NodeSchema kIpv6Children[] = {Value("IPv6State", "N/A"), Value("InitiatorLinkLocalAddress", "fe80::5"),
                                        Value("InitiatorRoutableAddress1", "2001:db8::1"),
                                        Value("InitiatorRoutableAddress2", "::"), Value("DefaultIPv6Gateway", "fe80::1")};
// IPv6State starts as "N/A", which the reader takes as IPv6 being off. The second routable address
// is "::", which comes back as the text "Not Available" once IPv6 is on.
constexpr GroupSchema kIpv6 = {.name = "IPv6Configuration", .desc = "ipv6", .children = kIpv6Children};
// The ARP and route tables are declared without entries. The tests add as many as a case needs at
// run time.
constexpr GroupSchema kArpTable = {.name = "ARPTable", .desc = "arp"};
constexpr GroupSchema kRouteTable = {.name = "RouteTable", .desc = "routes"};
constexpr NodeSchema kTcpIpChildren[] = {
    Value("DHCPEnabled", "Yes"),  Value("VLANEnabled", "No"),  Value("Priority", "3"),
    Value("VLANId", "100"),       Value("InitiatorIPAddress", "10.1.2.3"), Value("InitiatorSubnetMask", "255.255.0.0"),
    Value("DefaultGateway", "10.1.0.1"), Sub(kIpv6), Sub(kArpTable), Sub(kRouteTable)};
constexpr GroupSchema kTcpIp = {.name = "TCPIPConfiguration", .desc = "tcpip", .children = kTcpIpChildren};
constexpr NodeSchema kNicChildren[] = {Value("MACAddress", "00-11-22-33-44-55"), Value("ActivePort", "1"),
                                       Value("MaxMTUSize", "9000"), Broken("LogicalLinkStatus"),
                                       Value("PortSpeed", "10 Gbps")};
// The children cover three kinds of property in one build: readable ones, an unreadable
// LogicalLinkStatus, and absent ones such as a permanent address or a maximum port speed.
// NicConfigAndLinkStatus depends on those gaps, so adding the absent properties changes its
// results.
constexpr GroupSchema kNic = {.name = "NICConfiguration", .desc = "nic", .children = kNicChildren};
constexpr NodeSchema kNetworkChildren[] = {Sub(kTcpIp), Sub(kNic)};
constexpr GroupSchema kNetwork = {.name = "Network", .desc = "network", .children = kNetworkChildren};
constexpr NodeSchema kIsnsChildren[] = {Value("iSNSEnabled", "Enabled")};
constexpr GroupSchema kIsns = {.name = "iSNS", .desc = "isns", .children = kIsnsChildren};
constexpr NodeSchema kFunctionChildren[] = {Sub(kNetwork), Sub(kIsns), Act("EraseConfiguration", &kErase)};
// The function has an erase action named EraseConfiguration only. EraseConfigMapsTheModelsAnswer
// asks it for EraseNICConfiguration to get the answer for an unknown action.
constexpr GroupSchema kFunction = {.name = "TestISCSI", .desc = "an iSCSI function", .max_instance = 1,
                                   .children = kFunctionChildren};

constexpr NodeSchema kArpChildren[] = {Value("IPAddress", "10.1.0.9"), Value("MACAddress", "00-aa-bb-cc-dd-ee")};
constexpr GroupSchema kArp = {.name = "ARPTableEntry", .desc = "arp", .max_instance = 96, .children = kArpChildren};
constexpr NodeSchema kRouteChildren[] = {Value("Destination", "10.2.0.0"), Value("SubnetMask", "255.255.0.0"),
                                         Value("Gateway", "10.1.0.1")};
// The limit of 96 lies above the 64 entries the reader's array holds, so a test can build 80
// routes and check that the result is cut.
constexpr GroupSchema kRoute = {.name = "RouteTableEntry", .desc = "route", .max_instance = 96, .children = kRouteChildren};
constexpr NodeSchema kServerChildren[] = {Value("IPAddress", "192.168.100.200"), Value("PortNumber", "3205")};
// The limit of 8 leaves room for five servers, one more than the reader returns.
constexpr GroupSchema kServer = {.name = "iSNSServer", .desc = "server", .max_instance = 8, .children = kServerChildren};

/* The controller. */
constexpr NodeSchema kOemChildren[] = {Value("PersonalityManagementWord", "0x1f"),
                                       Value("CorvaneSerialNumber", "CV123"), Value("OEMSerialNumber", "OEM9")};
constexpr GroupSchema kOem = {.name = "OEM", .desc = "oem", .children = kOemChildren};
constexpr NodeSchema kFatChildren[] = {Value("FATDataValid", "Yes"), Act("RetrieveFATData", &kRetrieve)};
constexpr GroupSchema kFat = {.name = "FATData", .desc = "fat", .children = kFatChildren};
constexpr NodeSchema kCimChildren[] = {Value("MaxSupportedController", "2"), Value("ControllerType", "CNA"),
                                       Value("PortControllerName", "pc"), Value("ProtocolSupported", "NIC,iSCSI")};
constexpr GroupSchema kCim = {.name = "NICCIM", .desc = "cim", .children = kCimChildren};
constexpr NodeSchema kNcsiChildren[] = {Value("NCSIVersion", "1.0")};
constexpr GroupSchema kNcsi = {.name = "NCSI", .desc = "ncsi", .children = kNcsiChildren};
constexpr NodeSchema kEntryChildren[] = {Value("SequenceNumber", "7"), Value("TimeStamp", "1700"),
                                         Value("Severity", "Warning"), Value("Description", "link down"),
                                         Value("ErrorCode", "12")};
constexpr GroupSchema kEntry = {.name = "EventLogEntry", .desc = "entry", .max_instance = 8, .children = kEntryChildren};
constexpr NodeSchema kLogChildren[] = {Act("RefreshEventLog", &kRefresh)};
constexpr GroupSchema kLog = {.name = "EventLog", .desc = "log", .children = kLogChildren};
constexpr NodeSchema kDiagChildren[] = {Value("IsLoopbackSupported", "true")};
constexpr GroupSchema kDiag = {.name = "Diagnostics", .desc = "diagnostics", .children = kDiagChildren};
// The temperature of 300 does not fit in one byte, on purpose for the record test. The FCoE EFI
// version and the PCIe bus width have no property here, so their fields must come back as "Not
// Available".
constexpr NodeSchema kControllerChildren[] = {
    Value("Manufacturer", "Corvane"),     Value("ModelNumber", "CV-2"),       Value("Description", "a CNA"),
    Value("SerialNumber", "SN0"),         Value("Capabilities", "NIC"),       Value("ActiveFirmwareVersion", "1.2"),
    Value("FirmwareVersionOnFlash", "1.3"), Value("BIOSVersion", "4.0"),      Value("BootCodeVersion", "5.0"),
    Value("FirmwareStatus", "OK"),        Value("ControllerStatus", "Alive"), Value("PHYConfigurationId", "3"),
    Value("PHYFirmwareVersion", "0.9"),   Value("VortigenOnDieTemperature", "300"), Value("IPLFileName", "ipl"),
    Value("UEFIBIOSVersion", "2.1"),      Value("PCIExpressLinkSpeed", "8 GT/s"), Value("QFVName", "qfv"),
    Sub(kOem), Sub(kFat), Sub(kCim), Sub(kNcsi), Sub(kLog), Sub(kDiag), Act("EraseAllConfiguration", &kErase)};
constexpr GroupSchema kController = {.name = "TestController", .desc = "a controller", .max_instance = 1,
                                     .children = kControllerChildren};


// Builds a fresh iSCSI function and a fresh controller under the fake backend's first controller
// for each test, so a test may change, break or drop properties freely. The tests then go through
// the library by tag, as a caller would.
class NetworkAndController : public BuiltGroups {
 protected:
  void SetUp() override {
    g = Handlers{};
    // The tree's write lock is held until the method returns, because both builds and the look-ups
    // after them work on the shared tree.
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    function_ = Build<kFunction>(adapter);
    controller_ = Build<kController>(adapter);
    // Must come before the look-up below, which starts from function_. A failure here leaves SetUp
    // at once, and the test body does not run.
    ASSERT_TRUE(function_ != nullptr && controller_ != nullptr);
    tcpip_ = Group(Group(function_, "Network"), "TCPIPConfiguration");
  }
  // Runs even when SetUp stopped at its assertion, so either pointer may still be null. The groups
  // have to go because the next test builds the same ones under the same controller.
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {function_, controller_})
      if (n != nullptr) delete_node(n);
  }
  /* The property's reads fail from now on. */
  static void Break(node* group, const char* name) {
    VoriTreeWriter hold;
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    ASSERT_NE(p, nullptr) << name;
    // Only the read function is replaced and the node stays in the tree. The look-up still
    // succeeds and the read fails, which the library may answer differently from a property
    // removed with Drop.
    p->u.prop->func = Unreadable;
  }
  // The tests use an index in the returned vector as the instance number, so element 1 is the
  // entry whose name ends in 1. The base class's Add is called by its qualified name because this
  // one hides it. A failed build is stored as null.
  template <const GroupSchema& S>
  static std::vector<node*> Add(node* parent, int n) {
    std::vector<node*> built;
    for (int i = 0; i < n; ++i) built.push_back(BuiltGroups::Add<S>(parent));
    return built;
  }
  // The library's calls take tags, not node pointers, so the tests pass the groups through these
  // two.
  uint32_t Function() const { return TagOf(function_); }
  uint32_t Controller() const { return TagOf(controller_); }
  node* function_ = nullptr;
  node* controller_ = nullptr;
  // Points into the tree under function_ and goes with it, so TearDown does not delete it
  // separately.
  node* tcpip_ = nullptr;
};

// With IPv6 off the reader fills the IPv4 part and leaves the four IPv6 address fields as they
// were. With IPv6 on it fills those too.
TEST_F(NetworkAndController, TcpIpConfigByIpv6State) {
  MAL_TCPIP_CONFIG c;
  // The 0x5A pattern makes a field the reader skipped distinguishable from one it set to zero.
  std::memset(&c, 0x5A, sizeof c);
  ASSERT_EQ(MAL_GetTcpIpConfig(Function(), &c), 0u);
  EXPECT_EQ(c.dhcp_enabled, 1u);
  EXPECT_EQ(c.vlan_enabled, 0u);
  EXPECT_EQ(c.vlan_priority, 3);
  EXPECT_EQ(c.vlan_id, 100);
  const uint8_t ip[4] = {10, 1, 2, 3}, mask[4] = {255, 255, 0, 0};
  EXPECT_EQ(std::memcmp(c.initiator_ip, ip, 4), 0);
  EXPECT_EQ(std::memcmp(c.subnet_mask, mask, 4), 0);
  EXPECT_EQ(c.ipv6_enabled, 0u);
  EXPECT_EQ(c.ipv6_auto_assign, 0u);
  MAL_IPV6_FIELD untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  for (const MAL_IPV6_FIELD* f : {&c.link_local, &c.routable1, &c.routable2, &c.default_ipv6_gateway})
    EXPECT_EQ(std::memcmp(f, &untouched, sizeof untouched), 0);

  struct Case {
    const char* state;
    uint32_t autoAssign;
  };
  // Both states count as enabled and differ only in the auto-assign flag. The call goes through
  // MAL_GetGroup_Network, so the loop also shows that this entry point fills the same structure.
  for (const Case& k : {Case{"AutoAssign", 1}, Case{"Manual", 0}}) {
    Set(Group(tcpip_, "IPv6Configuration"), "IPv6State", k.state);
    ASSERT_EQ(MAL_GetGroup_Network(Function(), &c), 0u) << k.state;
    EXPECT_EQ(c.ipv6_enabled, 1u);
    EXPECT_EQ(c.ipv6_auto_assign, k.autoAssign);
    EXPECT_STREQ(c.link_local.text, "fe80::5");
    // The last of the 16 address bytes: "2001:db8::1" ends in 1.
    EXPECT_EQ(c.routable1.address[15], 1);
    EXPECT_STREQ(c.routable2.text, "Not Available");
  }
  // Without VLANId the call ends with 114 before it gets to the initiator address, so the marker
  // 0x77 put there must survive. The fields read earlier may already have been written.
  Drop(tcpip_, "VLANId", VORI_NODE_PROPERTY);
  c.initiator_ip[0] = 0x77;
  EXPECT_EQ(MAL_GetTcpIpConfig(Function(), &c), 114u);
  EXPECT_EQ(c.initiator_ip[0], 0x77);  // after the failing step
  // The controller group has no Network group beneath it, which gives the same status as a missing
  // property.
  EXPECT_EQ(MAL_GetTcpIpConfig(Controller(), &c), 114u);
}

TEST_F(NetworkAndController, NicConfigAndLinkStatus) {
  MAL_NIC_CONFIG_PROPERTIES n{};
  // A missing permanent address takes the current one and counts as read;
  // the unreadable texts take their fallbacks, which is no failure.
  EXPECT_EQ(MAL_GetiSCSINicConfigProperties(Function(), &n), 0u);
  EXPECT_EQ(n.permanent_mac[5], 0x55);
  EXPECT_EQ(n.mac[0], 0x00);
  EXPECT_EQ(n.max_mtu, 9000);
  EXPECT_STREQ(n.logical_link_status, "n/a");
  EXPECT_STREQ(n.port_speed, "10 Gbps");
  EXPECT_STREQ(n.max_port_speed, "Not Available");
  char text[MAL_VALUE_SIZE] = "unchanged";
  // The same unreadable property that the record reader passes over is a failure for the single
  // reader, which still writes the fallback text.
  EXPECT_NE(MAL_GetiSCSILogicalLinkStatus(Function(), text), 0u);
  EXPECT_STREQ(text, "n/a");
  node* nic = Group(Group(function_, "Network"), "NICConfiguration");
  Drop(nic, "LogicalLinkStatus", VORI_NODE_PROPERTY);
  Drop(nic, "ActivePort", VORI_NODE_PROPERTY);
  // Cleared so that the 9000 checked below can only come from the second call. ActivePort is
  // missing by then, yet the reader goes on to the MTU and reports the failure at the end.
  n.max_mtu = 0;
  EXPECT_EQ(MAL_GetiSCSINicConfigProperties(Function(), &n), 114u);  // the numbers' failure
  EXPECT_EQ(n.max_mtu, 9000);  // read all the same
  std::strcpy(text, "unchanged");
  EXPECT_EQ(MAL_GetiSCSILogicalLinkStatus(Function(), text), 114u);  // no such property
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(MAL_GetiSCSINicConfigProperties(Controller(), &n), 114u);
}

// Both readers fill an array of 64 entries supplied by the caller and set the count only on
// success.
TEST_F(NetworkAndController, ArpAndRouteTables) {
  Add<kArp>(Group(tcpip_, "ARPTable"), 3);
  MAL_ARP_TABLE_ENTRY arp[MAL_TABLE_ENTRIES] = {};
  uint32_t count = 99;
  ASSERT_EQ(MAL_GetArpTable(Function(), &count, arp), 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(arp[2].ip[3], 9);
  EXPECT_EQ(arp[2].mac[5], 0xee);
  EXPECT_NE(arp[2].tag, 0u);
  // One incomplete entry in the middle of three fails the whole call, and the count keeps its 99.
  Drop(Group(Group(tcpip_, "ARPTable"), "ARPTableEntry1"), "IPAddress", VORI_NODE_PROPERTY);
  count = 99;
  EXPECT_EQ(MAL_GetArpTable(Function(), &count, arp), 114u);
  EXPECT_EQ(count, 99u);

  const std::vector<node*> routes = Add<kRoute>(Group(tcpip_, "RouteTable"), 80);
  ASSERT_EQ(routes.back() != nullptr, true);
  // Index 63 is the last route that fits. Its own gateway shows that the last slot holds that
  // route and not a repeat of another.
  Set(routes[63], "Gateway", "10.1.0.64");
  auto table = std::make_unique<MAL_ROUTE_TABLE_ENTRY[]>(MAL_TABLE_ENTRIES);  // exactly 64: ASan sees a write past it
  count = 0;
  ASSERT_EQ(MAL_GetRouteTable(Function(), &count, table.get()), 0u);
  EXPECT_EQ(count, 64u);
  EXPECT_EQ(table[63].gateway[3], 64);
  EXPECT_EQ(table[0].subnet_mask[1], 255);
  EXPECT_EQ(MAL_GetRouteTable(Function(), nullptr, table.get()), 4u);
}

// Five servers are built and four are reported. The text of each address decides whether the entry
// is flagged as IPv6 and which form of the address is filled.
TEST_F(NetworkAndController, IsnsServersByAddressForm) {
  const std::vector<node*> servers = Add<kServer>(Group(function_, "iSNS"), 5);
  Set(servers[1], "IPAddress", "fe80::2");
  MAL_ISNS_PROPERTIES p;
  std::memset(&p, 0x5A, sizeof p);
  uint32_t count = 0;
  ASSERT_EQ(MAL_GetiSNSProperties(Function(), &count, &p), 0u);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(p.enabled, 1u);
  EXPECT_EQ(p.servers[0].flags & MAL_ADDRESS_IPV6, 0);
  const uint8_t v4[4] = {192, 168, 100, 200};
  EXPECT_EQ(std::memcmp(p.servers[0].address.ipv4, v4, 4), 0);
  EXPECT_EQ(p.servers[0].port_number, 3205);
  EXPECT_EQ(p.servers[1].flags & MAL_ADDRESS_IPV6, MAL_ADDRESS_IPV6);
  EXPECT_STREQ(p.servers[1].address.ipv6_text, "fe80::2");
  EXPECT_EQ(p.servers[1].address.ipv6[0], 0xfe);
  EXPECT_EQ(p.servers[1].address.ipv6[15], 2);
  // A server without a port fails the whole call, and the count keeps the 7 set below.
  Drop(servers[2], "PortNumber", VORI_NODE_PROPERTY);
  count = 7;
  EXPECT_EQ(MAL_GetiSNSProperties(Function(), &count, &p), 114u);
  EXPECT_EQ(count, 7u);
}

// A text property that is missing gets "Not Available" and the call still succeeds, so a
// controller that lacks some properties still yields a full record.
TEST_F(NetworkAndController, ControllerRecord) {
  Drop(controller_, "BIOSVersion", VORI_NODE_PROPERTY);
  auto p = std::make_unique<MAL_VG_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetVGProperties(Controller(), p.get()), 0u);
  EXPECT_STREQ(p->bios_version, "Not Available");
  EXPECT_STREQ(p->manufacturer, "Corvane");
  EXPECT_STREQ(p->boot_code_version, "5.0");
  EXPECT_STREQ(p->phy_firmware_version, "0.9");
  EXPECT_EQ(p->on_die_temperature, 44);  // 300, its low 8 bits
  EXPECT_STREQ(p->ipl_file_name, "ipl");
  EXPECT_STREQ(p->uefi_bios_version, "2.1");
  EXPECT_STREQ(p->fcoe_efi_version, "Not Available");  // list 2 had gaps
  EXPECT_STREQ(p->pcie_link_speed, "8 GT/s");
  EXPECT_STREQ(p->pcie_bus_width, "Not Available");
  EXPECT_STREQ(p->qfv_name, "qfv");
  // The property's text is "0x1f", so it has to be read as hexadecimal.
  EXPECT_EQ(p->personality_management_word, 0x1Fu);
  EXPECT_STREQ(p->maker_serial_number, "CV123");
  EXPECT_EQ(p->fat_data_valid, 1u);
  EXPECT_EQ(p->max_supported_controllers, 2);
  EXPECT_STREQ(p->protocols_supported, "NIC,iSCSI");
  EXPECT_STREQ(p->ncsi_version, "1.0");

  Break(controller_, "VortigenOnDieTemperature");
  Drop(controller_, "NCSI", VORI_NODE_GROUP);
  Drop(controller_, "NICCIM", VORI_NODE_GROUP);
  // The pattern is laid down again so that the checks below prove the fallbacks were written. They
  // differ by field: an unreadable number becomes 0, the NCSI text "Not Available", and the fields
  // of the missing NICCIM group 0 and "".
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetVGProperties(Controller(), p.get()), 0u);
  EXPECT_EQ(p->on_die_temperature, 0);
  EXPECT_STREQ(p->ncsi_version, "Not Available");
  EXPECT_EQ(p->max_supported_controllers, 0);
  EXPECT_STREQ(p->controller_type, "");
}

TEST_F(NetworkAndController, BusyAdapterEndsTheControllerRecordAtOnce) {
  // The lock is taken in a forked child, so the library meets it as held by another process. The
  // child keeps it until the holder is destroyed at the end of the test.
  ChildLockHolder holder([] { return vori_acquire_lock("SN0"); });
  ASSERT_TRUE(holder.held());
  testing_support::ScopedFakeClock clock;
  auto p = std::make_unique<MAL_VG_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  // A held lock is not treated like an unreadable property: there is no fallback, the call answers
  // 64 and the rest of the record stays untouched.
  EXPECT_EQ(MAL_GetVGProperties(Controller(), p.get()), 64u);
  EXPECT_EQ(p->model_number[0], 0x5A);  // list 1 stopped at its first entry
  EXPECT_EQ(p->ncsi_version[0], 0x5A);
  EXPECT_EQ(MAL_isControllerAlive(Controller()), 1u);  // unreadable: alive
  // The erase answers 114 for a held lock, where the record reader answers 64. The empty parameter
  // list confirms that the handler did not run.
  EXPECT_EQ(MAL_EraseConfig(Controller(), "EraseAllConfiguration", 0), 114u);
  EXPECT_TRUE(g.eraseParams.empty());
}

TEST_F(NetworkAndController, ControllerAliveAndDiagnostics) {
  struct Case {
    const char* status;
    uint32_t alive;
  };
  // Only the whole word "dead", in upper or lower case, counts as not alive. "Dead2" therefore
  // still means alive.
  for (const Case& c : {Case{"DEAD", 0}, Case{"dead", 0}, Case{"Alive", 1}, Case{"Dead2", 1}}) {
    Set(controller_, "ControllerStatus", c.status);
    EXPECT_EQ(MAL_isControllerAlive(Controller()), c.alive) << c.status;
  }
  Drop(controller_, "ControllerStatus", VORI_NODE_PROPERTY);
  // A missing status is answered like an unreadable one: alive.
  EXPECT_EQ(MAL_isControllerAlive(Controller()), 1u);

  uint32_t supported = 7;
  EXPECT_EQ(MAL_GetDiagnosticsProperties(Controller(), &supported), 0u);
  EXPECT_EQ(supported, 1u);
  Drop(controller_, "Diagnostics", VORI_NODE_GROUP);
  EXPECT_EQ(MAL_GetDiagnosticsProperties(Controller(), &supported), 114u);
}

// Asking for entry 0 runs RefreshEventLog first, and other indexes read the entries as they stand.
// A caller that walks up from 0 thus refreshes once.
TEST_F(NetworkAndController, EventLogRefreshesForEntryZeroOnly) {
  const std::vector<node*> entries = Add<kEntry>(Group(controller_, "EventLog"), 6);
  MAL_EVENT_LOG_ENTRY e{};
  ASSERT_EQ(MAL_GetEventLogEntry(Controller(), 0, &e), 0u);
  EXPECT_EQ(g.refreshes, 1);
  EXPECT_EQ(e.sequence_number, 7);
  EXPECT_EQ(e.error_code, 12);
  EXPECT_STREQ(e.severity, "Warning");
  Set(entries[5], "Description", "fan");
  ASSERT_EQ(MAL_GetEventLogEntry(Controller(), 5, &e), 0u);
  EXPECT_EQ(g.refreshes, 1);
  EXPECT_STREQ(e.description, "fan");
  // Six entries have indexes 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(MAL_GetEventLogEntry(Controller(), 6, &e), 114u);
}

TEST_F(NetworkAndController, FatData) {
  node* fat = Group(controller_, "FATData");
  Set(fat, "FATDataValid", "No");
  // Data marked as not valid is answered with 600 before the retrieve action is run, which the
  // zero count confirms.
  EXPECT_EQ(MAL_GetFatData(Controller(), "/tmp/fat.bin"), 600u);
  EXPECT_EQ(g.retrievals, 0);
  Set(fat, "FATDataValid", "Yes");
  // The name is longer than a parameter row can take. The handler receives its first 255
  // characters and the call still succeeds.
  ASSERT_EQ(MAL_GetFatData(Controller(), std::string(300, 'f').c_str()), 0u);
  EXPECT_EQ(g.fatFile, std::string(255, 'f'));
  g.retrieveStatus = VORI_STATUS_FAILURE;
  EXPECT_EQ(MAL_GetFatData(Controller(), "/tmp/fat.bin"), 114u);
  EXPECT_EQ(MAL_GetFatData(Function(), "/tmp/fat.bin"), 114u);  // no FATData group
  {
    ChildLockHolder holder([] { return vori_acquire_lock("SN0"); });
    ASSERT_TRUE(holder.held());
    testing_support::ScopedFakeClock clock;
    // Here the held lock does come through as 64, unlike in MAL_EraseConfig.
    EXPECT_EQ(MAL_GetFatData(Controller(), "/tmp/fat.bin"), 64u);
  }
}

TEST_F(NetworkAndController, EraseConfigMapsTheModelsAnswer) {
  struct Case {
    int answer;
    uint32_t want;
  };
  // Success and a required reboot keep statuses of their own, 0 and 247, and a plain failure
  // becomes 114.
  for (const Case& c : {Case{0, 0}, Case{VORI_STATUS_REBOOT_REQUIRED, 247}, Case{VORI_STATUS_FAILURE, 114}}) {
    g.eraseStatus = c.answer;
    EXPECT_EQ(MAL_EraseConfig(Controller(), "EraseAllConfiguration", 0), c.want) << c.answer;
    EXPECT_EQ(g.eraseParams[0], "");
  }
  g.eraseStatus = 0;
  // Zero and MAL_PARAM_ABSENT both reach the handler as "". Only the trace tells them apart, so
  // the captured log is what separates the two cases.
  for (const uint8_t first : {uint8_t{0}, uint8_t{MAL_PARAM_ABSENT}}) {
    CapturedLog log(0x80000);  // the trace names each parameter whose first byte is not 0
    ASSERT_EQ(MAL_EraseConfig(Function(), "EraseConfiguration", first), 0u);
    EXPECT_EQ(log.Text().find("params[0]") != std::string::npos, first == MAL_PARAM_ABSENT);
    EXPECT_EQ(g.eraseParams[0], "");  // the model clears an absent parameter
  }
  EXPECT_EQ(MAL_EraseConfig(Function(), "EraseNICConfiguration", 0), 114u);
}

}  // namespace
