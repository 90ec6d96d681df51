/* The initiator, TCP/IP and ping operations of an iSCSI function, driven
 * through their exported functions over the process's converged model:
 * one ASIC whose iSCSI function's initiator holds names, login options
 * and CHAP settings, and whose network holds TCP/IP settings, all with
 * journaled writes and actions. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cna/model/cna_mgmt.h"
#include "cna/port/operation_tables.h"
#include "fc/features/feature_list.h"
#include "iscsi_initiator.h"
#include "mavrik/iscsi.h"
#include "mavrik/status.h"
#include "mavrik/vpd.h"
#include "process_model.h"
#include "test_groups.h"
#include "vori/core/schema.h"

namespace {

using namespace test_groups;
using namespace iscsi_initiator;
using asic_backend::AddController;
using asic_backend::AddIscsi;
using asic_backend::AddNic;
using asic_backend::AddPort;

// The same six bytes as the text "00-11-22-33-44-55" that Model gives AddIscsi. The two must
// change together, or the exported calls would name a function the model does not hold.
const HBA_NAME kIscsi = NameOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
// Matches the "00-90-fa-00-00-01" of AddNic in Model; it gives the QoS cases a port that exists
// but is not the iSCSI function.
const HBA_NAME kNicPort = NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, 0x01});
constexpr uint32_t kDebugLog = 0x800;

// ImmediateData and HeaderDigest differ from the defaults group below ("No" against "Yes", "None"
// against "CRC32C"), so a read that took one group for the other would show up. Sub(kAuth) puts
// the CHAP settings beneath the login options, where AuthGroup looks for them.
constexpr NodeSchema kLoginChildren[] = {Writable("InitialR2T", "Yes"), Writable("ImmediateData", "No"),
                                         Writable("HeaderDigest", "None"), Writable("DataDigest", "None"), Sub(kAuth)};
constexpr GroupSchema kLogin = {.name = "InitiatorLoginOptions", .desc = "login", .children = kLoginChildren};
// DefaultTime2Wait is chosen to overflow a byte: 258 is 0x102, which reads back as 2.
// FirstBurstLength of 65536 would read as 0 if it were cut to 16 bits.
constexpr NodeSchema kDefaultsChildren[] = {
    Value("InitialR2T", "Yes"),       Value("ImmediateData", "Yes"),    Value("HeaderDigest", "CRC32C"),
    Value("DataDigest", "None"),      Value("MaxConnections", "1"),     Value("MaxOutstandingR2T", "1"),
    Value("FirstBurstLength", "65536"), Value("MaxBurstLength", "262144"), Value("DefaultTime2Wait", "258"),
    Value("DefaultTime2Retain", "20"), Value("ErrorRecoveryLevel", "0"), Value("DataPDUInOrder", "1"),
    Value("DataSequenceInOrder", "1"), Value("MaxRecvDataSegmentLength", "8192")};
constexpr GroupSchema kDefaults = {.name = "InitiatorDefaultLoginOptions", .desc = "defaults", .children = kDefaultsChildren};
// Both names are writable because a change to one of them writes the pair; WritesOnlyWhatDiffers
// expects both lines in the journal.
constexpr NodeSchema kNamesChildren[] = {Writable("InitiatoriSCSIName", "iqn.2026-01.com.example:host"),
                                         Writable("InitiatorAlias", "host")};
constexpr GroupSchema kNames = {.name = "InitiatoriSCSIName", .desc = "names", .children = kNamesChildren};
constexpr NodeSchema kQosChildren[] = {Value("MinBitsPerSecond", "0"), Value("MaxBitsPerSecond", "0"),
                                       Value("MaxBytesPerSecond", "0"), Value("MaxIosPerSecond", "0")};
constexpr GroupSchema kQos = {.name = "iSCSIQoS", .desc = "qos", .children = kQosChildren};
// Holds the names once and applies X to each. The commas stand between the entries and none
// follows the last, so the place of use adds its own comma before further values.
#define COUNTERS(X)                                                                                              \
  X("LastFailureTime"), X("LoginAcceptRsps"), X("LoginAuthFailRsps"), X("LoginAuthFails"), X("LoginFailures"),   \
      X("LoginNegoFails"), X("LoginOtherFailRsps"), X("LoginRedirectRsps"), X("LogoutNormals"), X("LogoutOthers"), \
      X("NodeCount"), X("NodeRoles"), X("PortalCount"), X("PortalProtocol"), X("PortalRole"), X("PortalTag"),     \
      X("PortRowStatus"), X("SessionConnectionTimeout"), X("SessionCount"), X("SessionDigestErrors"),             \
      X("SessionFailureCount"), X("SessionFormatErrors")
// Turns a listed name into a value starting at zero, for example Value("PortalTag", "0"). Both
// macros are undefined after the one array that needs them.
#define ZERO(name) Value(name, "0")
// The values written out after the counters hold text, so they cannot share the zero start.
// PortStatistics reads "none" back from LastFailureType without storing it first.
constexpr NodeSchema kStatisticsChildren[] = {
    COUNTERS(ZERO),           Value("LastFailureType", "none"), Value("LastSessionFailureType", "none"),
    Value("LastSessionRmtNodeName", ""), Value("LastTgtFailureAddr", ""), Value("LastTgtFailureName", "")};
#undef ZERO
#undef COUNTERS
constexpr GroupSchema kStatistics = {.name = "iSCSIStatistics", .desc = "statistics", .children = kStatisticsChildren};
// Model builds these beneath the logical HBA node that the iSCSI function already has. Enabled is
// a plain value beside the groups.
constexpr NodeSchema kLogicalExtras[] = {Value("Enabled", "True"), Sub(kLogin), Sub(kDefaults), Sub(kNames), Sub(kQos),
                                         Sub(kStatistics)};
constexpr GroupSchema kLogicalGroups = {.name = "LogicalHBA", .desc = "initiator", .children = kLogicalExtras};

// "N/A" reads as IPv6 off, which is the state most tests start from. The link-local address is
// filled in even so, which lets a test tell "not copied" from "copied but empty".
constexpr NodeSchema kIpv6Children[] = {Value("IPv6State", "N/A"),
                                        Value("InitiatorLinkLocalAddress", "fe80::1"),
                                        Value("InitiatorRoutableAddress1", "2001:db8::1"),
                                        Value("InitiatorRoutableAddress2", "::"),
                                        Writable("DefaultIPv6Gateway", "::"),
                                        Run("AutoAssignEnable"),
                                        Run("AutoAssignDisable"),
                                        Run("DeleteDefaultIpv6Gateway"),
                                        Run("ConfigureIPv6Address")};
constexpr GroupSchema kIpv6 = {.name = "IPv6Configuration", .desc = "6", .children = kIpv6Children};
constexpr NodeSchema kArpEntryChildren[] = {Value("IPAddress", ""), Value("MACAddress", "")};
// The ARP and route tests expect the same 64 as MaxEntries. The calls report it even for an
// unknown port, so that answer does not come from this schema, and the two numbers have to be kept
// equal by hand.
constexpr GroupSchema kArpEntry = {.name = "ARPTableEntry", .desc = "arp", .max_instance = 64, .children = kArpEntryChildren};
constexpr NodeSchema kRouteEntryChildren[] = {Value("Destination", ""), Value("SubnetMask", ""), Value("Gateway", "")};
constexpr GroupSchema kRouteEntry = {.name = "RouteTableEntry", .desc = "route", .max_instance = 64,
                                     .children = kRouteEntryChildren};
constexpr NodeSchema kArpChildren[] = {Run("RefreshARPTableEntry"), Run("AddARPTableEntry"), Run("DeleteARPTableEntry")};
constexpr GroupSchema kArp = {.name = "ARPTable", .desc = "arp", .children = kArpChildren};
constexpr NodeSchema kRouteChildren[] = {Run("AddRouteTableEntry"), Run("DeleteRouteTableEntry")};
constexpr GroupSchema kRoute = {.name = "RouteTable", .desc = "route", .children = kRouteChildren};
constexpr NodeSchema kServerChildren[] = {Value("IPAddress", ""), Value("PortNumber", "3205")};
// Four instances, the number the iSNS tests expect as MaxEntries.
constexpr GroupSchema kServer = {.name = "iSNSServer", .desc = "server", .max_instance = 4, .children = kServerChildren};
// The enabled state is a writable value, while servers are changed and discovered through actions.
// Tests therefore look for "iSNSEnabled=" in the one case and for an action's name in the others.
constexpr NodeSchema kIsnsChildren[] = {Writable("iSNSEnabled", "False"), Run("ConfigureiSNSServer"),
                                        Run("DeleteiSNSServer"), Run("DiscoveryiSNSThruDHCP")};
constexpr GroupSchema kIsns = {.name = "iSNS", .desc = "isns", .children = kIsnsChildren};
// iSNS hangs from the function itself, whereas the TCP/IP settings hang from the function's
// Network group, so Model builds the two in separate calls.
constexpr NodeSchema kFunctionExtras[] = {Sub(kIsns)};
constexpr GroupSchema kFunctionGroups = {.name = "TestiSCSI", .desc = "function", .children = kFunctionExtras};

// The start state is valid as it stands: DHCP is off and the address and mask are not zero.
// Setting it back unchanged thus passes the all-zeroes check, and a case in
// NetworkSetChecksBeforeItsWrite can break one rule at a time.
constexpr NodeSchema kTcpIpChildren[] = {Value("VLANEnabled", "False"), Value("DHCPEnabled", "False"),
                                         Value("VLANId", "0"), Value("Priority", "0"),
                                         Value("InitiatorIPAddress", "10.0.0.5"), Value("InitiatorSubnetMask", "255.255.0.0"),
                                         Writable("DefaultGateway", "10.0.0.1"), Run("VLANDisable"),
                                         Run("ConfigureVLAN"), Run("DHCPEnable"), Run("DHCPDisable"),
                                         Run("DeleteDefaultGateway"), Run("ConfigureIPAddress"), Run("Ping"),
                                         Sub(kIpv6), Sub(kArp), Sub(kRoute)};
constexpr GroupSchema kTcpIp = {.name = "TCPIPConfiguration", .desc = "tcpip", .children = kTcpIpChildren};
constexpr NodeSchema kNetworkExtras[] = {Sub(kTcpIp)};
constexpr GroupSchema kNetworkGroups = {.name = "Network", .desc = "network", .children = kNetworkExtras};

// The iSCSI function of the current model, set by Model and cleared by TearDown. The group helpers
// below start from it, so they work only between those two points.
node* gFunction = nullptr;

// Walks down by name from the function. TCPIPConfiguration exists once Model has built the network
// children, so callers belong in the fill callback or after Model.
node* TcpIpGroup() {
  return internal_get_node(internal_get_node(gFunction, "Network", VORI_NODE_GROUP), "TCPIPConfiguration",
                           VORI_NODE_GROUP);
}
node* Ipv6Group() { return internal_get_node(TcpIpGroup(), "IPv6Configuration", VORI_NODE_GROUP); }
node* IsnsGroup() { return internal_get_node(gFunction, "iSNS", VORI_NODE_GROUP); }
// The model holds values as text, so the port is stored in decimal. Servers are read back in the
// order they were added: the second call in IsnsServers comes back as Entries[1].
node* AddServer(const char* address, int port) {
  node* s = Make<kServer>(IsnsGroup());
  SetStored(s, "IPAddress", address);
  SetStored(s, "PortNumber", std::to_string(port).c_str());
  return s;
}
// The MAC is given as hex pairs joined by dashes, the form in which the add action also prints it;
// the last pair, "02", reads back as MACAddress[5] equal to 2.
node* AddArp(const char* ip, const char* mac) {
  node* e = Make<kArpEntry>(internal_get_node(TcpIpGroup(), "ARPTable", VORI_NODE_GROUP));
  SetStored(e, "IPAddress", ip);
  SetStored(e, "MACAddress", mac);
  return e;
}
// The order of the calls matters, because a route is deleted by its position counted from zero:
// the second route added is deleted as DeleteRouteTableEntry(1).
node* AddRoute(const char* destination, const char* mask, const char* gateway) {
  node* e = Make<kRouteEntry>(internal_get_node(TcpIpGroup(), "RouteTable", VORI_NODE_GROUP));
  SetStored(e, "Destination", destination);
  SetStored(e, "SubnetMask", mask);
  SetStored(e, "Gateway", gateway);
  return e;
}
// Goes through the login options, since the authentication group is their child. It starts from
// gLogical, which Model must have set.
node* AuthGroup() {
  return internal_get_node(internal_get_node(gLogical, "InitiatorLoginOptions", VORI_NODE_GROUP), "Authentication",
                           VORI_NODE_GROUP);
}
node* NamesGroup() { return internal_get_node(gLogical, "InitiatoriSCSIName", VORI_NODE_GROUP); }

// Fixture for the tests: Model builds the converged model and empties the journal, the test calls
// the exported functions, and then it checks status, output records and journal lines. A test that
// needs several models tears the process model down and sets it up again before calling Model once
// more.
class IscsiInitiator : public ProcessModel {
 protected:
  /* The operations' tables over the model's. */
  void RegisterTables() override { RegisterConvergedOperations(); }
  // The node pointers are dropped before the model beneath them goes away. The loops in the tests
  // call ProcessModel::TearDown by its qualified name, which skips this override, so there the
  // pointers keep their old values until the next Model assigns them.
  void TearDown() override {
    gLogical = nullptr;
    gFunction = nullptr;
    ProcessModel::TearDown();
  }
  // The callback adds what a single test needs on top of the common model. It runs last within the
  // build, when the groups exist and both global pointers are set; by default it adds nothing.
  void Model(std::function<void()> fill = [] {}) {
    Build([fill] {
      node* c = AddController("S1");
      AddPort(c, "A", 0);
      AddNic(c, "00-90-fa-00-00-01", 0);
      gFunction = AddIscsi(c, "00-11-22-33-44-55", 0, 1);
      node* logical = LogicalHbaOf(gFunction);
      // An ASSERT that fails here returns from this lambda, not from the test. The remaining
      // groups and the fill are then skipped, the test is marked as failed, and its body goes on.
      ASSERT_NE(logical, nullptr);
      // Must be set before fill runs, because AuthGroup and several callbacks look up their groups
      // through it.
      gLogical = logical;
      ASSERT_EQ(vori_build_children(kLogicalGroups, logical, hm_find_hierarchy_by_node(logical)), VORI_STATUS_SUCCESS);
      node* network = internal_get_node(gFunction, "Network", VORI_NODE_GROUP);
      ASSERT_NE(network, nullptr);
      ASSERT_EQ(vori_build_children(kNetworkGroups, network, hm_find_hierarchy_by_node(network)), VORI_STATUS_SUCCESS);
      ASSERT_EQ(vori_build_children(kFunctionGroups, gFunction, hm_find_hierarchy_by_node(gFunction)),
                VORI_STATUS_SUCCESS);
      // Has to follow the three builds above, since the callbacks store values in groups that
      // those builds create.
      fill();
    });
    // Drops what the build may have recorded, so that an empty journal in a test means its own
    // calls wrote nothing.
    Journal::Reset();
  }
  /* The initiator as the model holds it. */
  RM_ISCSI_INITIATOR_PROPERTIES Current() {
    // The exported read is handed a record for the defaults as well, which this helper discards.
    // The status is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    RM_ISCSI_INITIATOR_PROPERTIES p{};
    RM_ISCSI_DEFAULT_LOGIN_OPTIONS d{};
    EXPECT_EQ(CRM_iSCSI_GetInitiatorProperties(kIscsi, &p, &d), RM_STATUS_OK);
    return p;
  }
  /* An FCoE function of the ASIC, known to the model by its port name. */
  static HBA_NAME AddFcoe() {
    const HBA_NAME wwpn = NameOf({0x10, 0, 0, 0, 0, 0, 0, 0x77});
    auto* fcoe = new FCoE(wwpn, nullptr);  // the model owns its functions
    fcoe->Adapter = &Asic();
    Asic().FCoEs.push_back(fcoe);
    // Without this entry the name would be unknown to the model. FunctionVpd relies on the
    // difference: a known FCoE port answers RM_STATUS_ERROR_ILLEGAL_MAC, an unknown name
    // RM_STATUS_ERROR.
    ProcessModel::Model().CnaHbaNameMap[NameAsKey(wwpn)] = fcoe;
    return wwpn;
  }
  // The record starts zeroed because the read leaves the IPv6 addresses unwritten while IPv6 is
  // off; they are then zero rather than indeterminate.
  RM_ISCSI_NETWORK_PROPERTIES Network() {
    RM_ISCSI_NETWORK_PROPERTIES n{};
    EXPECT_EQ(CRM_Ini_GetNetworkProperties(kIscsi, &n), RM_STATUS_OK);
    return n;
  }
};

TEST_F(IscsiInitiator, ReadsNamesOptionsAndDefaults) {
  Model();
  RM_ISCSI_INITIATOR_PROPERTIES p{};
  RM_ISCSI_DEFAULT_LOGIN_OPTIONS d{};
  ASSERT_EQ(CRM_iSCSI_GetInitiatorProperties(kIscsi, &p, &d), RM_STATUS_OK);
  EXPECT_STREQ(p.InitiatoriSCSIName, "iqn.2026-01.com.example:host");
  EXPECT_STREQ(p.InitiatorAlias, "host");
  // "Yes" in the model becomes 1 and "No" becomes 0. The digest in the defaults works alike:
  // "CRC32C" becomes 1.
  EXPECT_EQ(p.LoginOptions.InitialR2T, 1);
  EXPECT_EQ(p.LoginOptions.ImmediateData, 0);
  EXPECT_EQ(p.AuthInfo.method, static_cast<uint32_t>(RM_ISCSI_AUTH_NONE));
  EXPECT_EQ(d.LoginOptions.HeaderDigest, 1);
  EXPECT_EQ(d.FirstBurstLength, 65536u);
  EXPECT_EQ(d.MaxRecvDataSegmentLength, 8192u);
  EXPECT_EQ(d.DefaultTime2Wait, 2) << "the low byte of 258";
  // A null properties record is refused even though the defaults record is given.
  EXPECT_EQ(CRM_iSCSI_GetInitiatorProperties(kIscsi, nullptr, &d), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

// Sets back what was just read, then changes one field, so that the journal shows what the
// comparison decides to write.
TEST_F(IscsiInitiator, WritesOnlyWhatDiffers) {
  Model();
  RM_ISCSI_INITIATOR_PROPERTIES p = Current();
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(kIscsi, &p), RM_STATUS_OK);
  EXPECT_TRUE(Journal::Get().lines.empty()) << "identical properties: no write";

  // Forty characters fit the caller's record but not the model's value, which keeps 31.
  std::strcpy(p.InitiatorAlias, "a-forty-character-alias-of-the-initiator");
  ASSERT_EQ(std::strlen(p.InitiatorAlias), 40u);
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(kIscsi, &p), RM_STATUS_OK);
  // Only the alias changed, yet both names are written, the alias first. The alias ends at
  // "of-the-", its 31st character, and the call still reports success.
  EXPECT_EQ(Journal::Get().lines, (std::vector<std::string>{"InitiatorAlias=a-forty-character-alias-of-the-",
                                                            "InitiatoriSCSIName=iqn.2026-01.com.example:host"}));
  EXPECT_EQ(Stored(NamesGroup(), "InitiatorAlias").size(), 31u);
}

// Fixes the order of writing: CHAP, then login options, then names. The name is refused when its
// turn comes, so a call that returns an error may already have changed the earlier groups.
TEST_F(IscsiInitiator, BadNameEndsAfterEarlierGroups) {
  Model();
  RM_ISCSI_INITIATOR_PROPERTIES p = Current();
  // The model's method is none, so asking for one-way CHAP is a real difference and ConfigureCHAP
  // has to run.
  p.AuthInfo.method = RM_ISCSI_AUTH_ONE_WAY_CHAP;
  std::strcpy(p.AuthInfo.initiatorChapName, "ini");
  std::strcpy(p.AuthInfo.initiatorSecret, "initiator-pass1");
  p.AuthInfo.initiatorSecretValid = 1;
  p.LoginOptions.ImmediateData = 1;
  std::strcpy(p.InitiatoriSCSIName, "iqn.bad_name");
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(kIscsi, &p), RM_STATUS_ERROR);
  EXPECT_EQ(Runs("ConfigureCHAP"), 1) << "the CHAP settings were written first";
  EXPECT_TRUE(InJournal("ImmediateData=Yes")) << "then the login options";
  // Neither name is written: the refusal also holds back the alias, which would be written ahead
  // of the name.
  EXPECT_EQ(Runs("InitiatoriSCSIName="), 0);
  EXPECT_EQ(Runs("InitiatorAlias="), 0);

  p.InitiatoriSCSIName[0] = '\0';
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(kIscsi, &p), RM_STATUS_OK) << "an empty name is skipped, not refused";
}

// Names in the model and in the request are equal in each case, so the method and the target
// secret alone decide whether ConfigureCHAP runs. A target secret counts under mutual CHAP and is
// ignored under one-way; a method text the code does not know ends the call with an error.
TEST_F(IscsiInitiator, ChapComparedByMethod) {
  struct Case {
    const char* name;
    const char* method;   // in the model
    uint32_t asked;       // the caller's method
    bool targetSecret;    // the caller gives a new target secret
    uint32_t want;
    // How many times ConfigureCHAP is expected to run; 0 together with RM_STATUS_OK means the
    // request was found equal to the model.
    int configures;
  } cases[] = {
      {"mutual kept, only the target secret new", "Mutual CHAP", RM_ISCSI_AUTH_MUTUAL_CHAP, true, RM_STATUS_OK, 1},
      {"one-way kept, target secret ignored", "One-Way CHAP", RM_ISCSI_AUTH_ONE_WAY_CHAP, true, RM_STATUS_OK, 0},
      {"method text unknown", "Kerberos", RM_ISCSI_AUTH_MUTUAL_CHAP, true, RM_STATUS_ERROR, 0},
      {"method changed", "None", RM_ISCSI_AUTH_ONE_WAY_CHAP, false, RM_STATUS_OK, 1},
  };
  for (const Case& c : cases) {
    Model([&c] {
      SetStored(AuthGroup(), "AuthenticationMethod", c.method);
      SetStored(AuthGroup(), "InitiatorCHAPName", "ini");
      SetStored(AuthGroup(), "TargetCHAPName", "tgt");
    });
    RM_ISCSI_INITIATOR_PROPERTIES p = Current();
    Journal::Reset();
    p.AuthInfo.method = c.asked;
    std::strcpy(p.AuthInfo.initiatorChapName, "ini");
    std::strcpy(p.AuthInfo.targetChapName, "tgt");
    // No new initiator secret is offered, so it cannot be the reason for a write.
    p.AuthInfo.initiatorSecretValid = 0;
    if (c.targetSecret) {
      std::strcpy(p.AuthInfo.targetSecret, "target-secret-1");
      p.AuthInfo.targetSecretValid = 1;
    }
    EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(kIscsi, &p), c.want) << c.name;
    EXPECT_EQ(Runs("ConfigureCHAP"), c.configures) << c.name;
    // The refusal comes before the first write, so the login options and names are untouched too.
    if (c.want != RM_STATUS_OK) {
      EXPECT_TRUE(Journal::Get().lines.empty()) << c.name;
    }
    // Gives the next case a fresh process model, so that Model does not add the same controller
    // and ports to the one just used.
    ProcessModel::TearDown();
    ProcessModel::SetUp();
  }
}

// Both directions are covered, the dump of the properties being set and the one of a read. The
// secrets must show as asterisks and must not appear anywhere else in the captured text.
TEST_F(IscsiInitiator, DebugDumpMasksSecrets) {
  Model();
  RM_ISCSI_INITIATOR_PROPERTIES p = Current();
  p.AuthInfo.method = RM_ISCSI_AUTH_MUTUAL_CHAP;
  std::strcpy(p.AuthInfo.initiatorSecret, "initiator-pass1");
  std::strcpy(p.AuthInfo.targetSecret, "target-pass-22");
  p.AuthInfo.initiatorSecretValid = p.AuthInfo.targetSecretValid = 1;
  // Opened after Current, so that the text covers just the two calls below.
  CapturedLog log(kDebugLog);
  // The status is left unchecked because the log is the subject here.
  CRM_iSCSI_SetInitiatorProperties(kIscsi, &p);
  RM_ISCSI_DEFAULT_LOGIN_OPTIONS d{};
  EXPECT_EQ(CRM_iSCSI_GetInitiatorProperties(kIscsi, &p, &d), RM_STATUS_OK);
  const std::string text = log.Text();
  EXPECT_NE(text.find("New:"), std::string::npos);
  EXPECT_NE(text.find("InitiatorSecret = ********"), std::string::npos);
  EXPECT_NE(text.find("TargetSecret = ********"), std::string::npos);
  EXPECT_EQ(text.find("initiator-pass1"), std::string::npos);
  EXPECT_EQ(text.find("target-pass-22"), std::string::npos);
}

// Each row stores text in the NIC configuration and expects a code. Maximum speeds "3" and "4"
// pass through as numbers, while "5" becomes 0. "Upward" gives 2 like "Down", so text that merely
// begins with "up" is not taken as a link that is up.
TEST_F(IscsiInitiator, NetworkReadCodes) {
  struct Case {
    const char* speed;
    const char* maxSpeed;
    const char* link;
    uint8_t wantSpeed, wantMax, wantLink;
  } cases[] = {
      {"less than 1Gb", "3", "up", 2, 3, 1},
      {"10GB", "5", "Down", 4, 0, 2},
      {"100Gb", "4", "Upward", 0, 4, 2},
  };
  for (const auto& c : cases) {
    Model([&c] {
      node* nic = internal_get_node(internal_get_node(gFunction, "Network", VORI_NODE_GROUP), "NICConfiguration",
                                    VORI_NODE_GROUP);
      SetStored(nic, "PortSpeed", c.speed);
      SetStored(nic, "PortMaxSpeed", c.maxSpeed);
      SetStored(nic, "LogicalLinkStatus", c.link);
    });
    const RM_ISCSI_NETWORK_PROPERTIES n = Network();
    EXPECT_EQ(n.PortSpeed, c.wantSpeed) << c.speed;
    EXPECT_EQ(n.PortMaxSpeed, c.wantMax) << c.maxSpeed;
    EXPECT_EQ(n.LinkStatus, c.wantLink) << c.link;
    EXPECT_EQ(n.MaxMTUSize, 8342);
    EXPECT_EQ(n.InitiatorIPAddress.address[0], 10);
    EXPECT_EQ(n.InitiatorSubnetMask.address[1], 255);
    ProcessModel::TearDown();
    ProcessModel::SetUp();
  }
}

// Filling the record with 0xAB beforehand makes unwritten fields visible. With IPv6 off the
// link-local address keeps the fill; with "AutoAssign" it starts with 0xfe, the first byte of
// fe80::1.
TEST_F(IscsiInitiator, NetworkReadIpv6OnlyWhenOn) {
  Model();
  RM_ISCSI_NETWORK_PROPERTIES n;
  std::memset(&n, 0xAB, sizeof n);
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(kIscsi, &n), RM_STATUS_OK);
  EXPECT_EQ(n.IPv6Enabled, 0);
  EXPECT_EQ(n.LinkLocalAddress.address[0], 0xAB) << "not written with IPv6 off";
  ProcessModel::TearDown();
  ProcessModel::SetUp();
  // This one text sets two flags: IPv6 is on and its addresses are assigned automatically.
  Model([] { SetStored(Ipv6Group(), "IPv6State", "AutoAssign"); });
  // Filled again so that the values below must come from the second read.
  std::memset(&n, 0xAB, sizeof n);
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(kIscsi, &n), RM_STATUS_OK);
  EXPECT_EQ(n.IPv6Enabled, 1);
  EXPECT_EQ(n.IPv6AutoAssign, 1);
  EXPECT_EQ(n.LinkLocalAddress.address[0], 0xfe);
  EXPECT_EQ(n.LinkLocalAddress.flags & RM_IP_FLAG_IPV6, RM_IP_FLAG_IPV6);
}

// Limits covered by the cases: 4094 is accepted as a VLAN ID and 4095 refused, priority 8 is
// refused even while the VLAN is off, and a zero address or mask is refused only with DHCP off. A
// refused record leaves the journal empty, so the checks come before the write.
TEST_F(IscsiInitiator, NetworkSetChecksBeforeItsWrite) {
  Model();
  const RM_ISCSI_NETWORK_PROPERTIES base = Network();
  struct Case {
    const char* name;
    // Edits a copy of what the model holds, so the edit is the one difference that the set can
    // find.
    std::function<void(RM_ISCSI_NETWORK_PROPERTIES&)> change;
    uint32_t want;
    const char* run;  // an action the write runs, or null for no write at all
  } cases[] = {
      {"nothing changed", [](auto&) {}, RM_STATUS_OK, nullptr},
      {"DHCP off, address 0.0.0.0", [](auto& n) { std::memset(n.InitiatorIPAddress.address, 0, 4); },
       RM_STATUS_ERROR_IPV4_ALL_ZEROES, nullptr},
      {"DHCP off, mask 0.0.0.0", [](auto& n) { std::memset(n.InitiatorSubnetMask.address, 0, 4); },
       RM_STATUS_ERROR_IPV4_ALL_ZEROES, nullptr},
      {"DHCP on, address 0.0.0.0 ignored",
       [](auto& n) {
         // DHCP supplies the address, so a zero address in the record is no error once this is 1.
         n.DHCPEnabled = 1;
         std::memset(n.InitiatorIPAddress.address, 0, 4);
       },
       RM_STATUS_OK, "DHCPEnable()"},
      {"VLAN 4094", [](auto& n) { n.VLANEnabled = 1, n.VLANId = 4094; }, RM_STATUS_OK, "ConfigureVLAN(4094|0)"},
      {"VLAN 4095", [](auto& n) { n.VLANEnabled = 1, n.VLANId = 4095; }, RM_STATUS_ERROR_PARAM_VALUE_INVALID, nullptr},
      {"priority 8 with VLAN off", [](auto& n) { n.VLANPriority = 8; }, RM_STATUS_ERROR_PARAM_VALUE_INVALID, nullptr},
      {"gateway all 0xFF left", [](auto& n) { std::memset(n.DefaultGateway.address, 0xFF, 4); }, RM_STATUS_OK, nullptr},
      {"IPv6 fields with IPv6 off", [](auto& n) { n.LinkLocalAddress.address[15] = 9, n.IPv6AutoAssign = 1; },
       RM_STATUS_OK, nullptr},
      {"new address", [](auto& n) { n.InitiatorIPAddress.address[3] = 6; }, RM_STATUS_OK,
       "ConfigureIPAddress(10.0.0.6|255.255.0.0)"},
  };
  for (const Case& c : cases) {
    // The journal is emptied per case but the model is not rebuilt. "gateway all 0xFF left"
    // expects no write after DHCPEnable and ConfigureVLAN have run, so the cases depend on those
    // actions being recorded without changing the stored settings.
    Journal::Reset();
    // Starts again from the first read, so that changes do not pile up from case to case.
    RM_ISCSI_NETWORK_PROPERTIES n = base;
    c.change(n);
    EXPECT_EQ(CRM_Ini_SetNetworkProperties(kIscsi, &n), c.want) << c.name;
    if (c.run == nullptr) {
      EXPECT_TRUE(Journal::Get().lines.empty()) << c.name;
    } else {
      EXPECT_TRUE(InJournal(c.run)) << c.name;
    }
  }
  EXPECT_EQ(CRM_Ini_SetNetworkProperties(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(IscsiInitiator, PingAnswersAndFailures) {
  Model();
  // 7 is neither of the two answers, 0 and 1, so a byte that was not written can be told apart.
  uint8_t reachable = 7;
  const _RM_IP_INFO host = Ipv4(10, 0, 0, 9, 0);
  EXPECT_EQ(CRM_Ping(kIscsi, &host, &reachable), RM_STATUS_OK);
  EXPECT_EQ(reachable, 1);
  EXPECT_TRUE(InJournal("Ping(10.0.0.9)"));

  // Makes the Ping action fail. The caller then gets an error and also a reachable byte of 0, not
  // the 1 left by the ping before.
  Journal::Fail("Ping");
  EXPECT_EQ(CRM_Ping(kIscsi, &host, &reachable), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(reachable, 0);

  // fe80::2, marked as IPv6 by its flag. The action gets all eight groups in full, four digits
  // each, not the shortened form.
  _RM_IP_INFO six{};
  six.address[0] = 0xfe;
  six.address[1] = 0x80;
  six.address[15] = 2;
  six.flags = RM_IP_FLAG_IPV6;
  Journal::Reset();
  EXPECT_EQ(CRM_Ping(kIscsi, &six, &reachable), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("Ping(fe80:0000:0000:0000:0000:0000:0000:0002)"));

  // An address of all zeros is refused, but the answer is cleared from 1 to 0 all the same. An
  // unknown port, tried last, leaves the byte alone.
  const _RM_IP_INFO zero = Ipv4(0, 0, 0, 0, 0);
  EXPECT_EQ(CRM_Ping(kIscsi, &zero, &reachable), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(reachable, 0);

  reachable = 7;
  const HBA_NAME unknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});
  EXPECT_NE(CRM_Ping(unknown, &host, &reachable), RM_STATUS_OK);
  EXPECT_EQ(reachable, 7) << "not written when the port is not resolved";
}

TEST_F(IscsiInitiator, IsnsServers) {
  Model([] {
    AddServer("10.0.0.7", 3205);
    AddServer("10.0.0.8", 3206);
  });
  RM_ISCSI_ISNS_LIST* list = nullptr;
  // A list without room for entries. The returned bytes back the list pointer, so they must stay
  // alive as long as the list is used.
  auto bytes = ListOf<RM_ISCSI_ISNS_LIST, _RM_IP_INFO>(0, &list);
  // Even when the room is too small, Count tells how many servers there are, so a caller can
  // allocate and call again.
  EXPECT_EQ(CRM_iSCSI_GetiSNSServers(kIscsi, list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->MaxEntries, 4u);
  EXPECT_EQ(list->Count, 2u);
  // Points list at a second buffer with room for four; the first is not used after this.
  auto room = ListOf<RM_ISCSI_ISNS_LIST, _RM_IP_INFO>(4, &list);
  ASSERT_EQ(CRM_iSCSI_GetiSNSServers(kIscsi, list), RM_STATUS_OK);
  ASSERT_EQ(list->Count, 2u);
  EXPECT_EQ(list->Entries[1].address[3], 8);
  EXPECT_EQ(list->Entries[1].port, 3206);
  EXPECT_EQ(list->Entries[1].flags & RM_IP_FLAG_IPV6, 0);

  // The address of the first server with another port, 3260 instead of 3205. Adding it succeeds
  // without a write, and removing it below deletes the existing server, because servers are
  // compared by address alone.
  const _RM_IP_INFO otherPort = Ipv4(10, 0, 0, 7, 3260);
  EXPECT_EQ(CRM_iSCSI_AddiSNSServer(kIscsi, &otherPort), RM_STATUS_OK);
  EXPECT_TRUE(Journal::Get().lines.empty()) << "a configured address is not added again";
  const _RM_IP_INFO fresh = Ipv4(10, 0, 0, 9, 3205);
  EXPECT_EQ(CRM_iSCSI_AddiSNSServer(kIscsi, &fresh), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("ConfigureiSNSServer(10.0.0.9|3205)"));

  {
    CapturedLog log(kDebugLog);
    EXPECT_EQ(CRM_iSCSI_RemoveiSNSServer(kIscsi, &fresh), RM_STATUS_ERROR_NO_ENTITY);
    EXPECT_NE(log.Text().find("iSNS server entry does not exist: 10.0.0.9 port 3205"), std::string::npos);
  }
  EXPECT_EQ(CRM_iSCSI_RemoveiSNSServer(kIscsi, &otherPort), RM_STATUS_OK) << "the port is not compared";
  EXPECT_EQ(Runs("DeleteiSNSServer"), 1);
  EXPECT_EQ(CRM_iSCSI_GetiSNSServers(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(IscsiInitiator, IsnsStateAndDiscovery) {
  Model();
  uint8_t enabled = 7;
  ASSERT_EQ(CRM_iSCSI_GetiSNSState(kIscsi, &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 0);
  // 5 stands for any value besides 0 and 1. It is stored as enabled, so the state reads back as 1
  // and not as 5.
  EXPECT_EQ(CRM_iSCSI_SetiSNSState(kIscsi, 5), RM_STATUS_OK);
  EXPECT_EQ(Runs("iSNSEnabled="), 1);
  ASSERT_EQ(CRM_iSCSI_GetiSNSState(kIscsi, &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 1) << "any non-zero byte enables";
  EXPECT_EQ(CRM_iSCSI_DiscoveriSNSServersViaDHCP(kIscsi), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("DiscoveryiSNSThruDHCP()"));
  // A failing action is reported to the caller as RM_STATUS_ERROR_MAL_OR_VORI, as it is for a
  // ping.
  Journal::Fail("DiscoveryiSNSThruDHCP");
  EXPECT_EQ(CRM_iSCSI_DiscoveriSNSServersViaDHCP(kIscsi), RM_STATUS_ERROR_MAL_OR_VORI);
}

TEST_F(IscsiInitiator, ArpTable) {
  Model([] {
    AddArp("10.0.0.20", "00-11-22-33-44-01");
    AddArp("10.0.0.21", "00-11-22-33-44-02");
  });
  RM_ISCSI_ARP_TABLE* table = nullptr;
  // Room for one entry while the model holds two, so the call reports the full count of 2 and asks
  // for more room.
  auto none = ListOf<RM_ISCSI_ARP_TABLE, RM_ISCSI_ARP_ENTRY>(1, &table);
  EXPECT_EQ(CRM_Ini_GetARPTable(kIscsi, table), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(table->Count, 2u);
  auto room = ListOf<RM_ISCSI_ARP_TABLE, RM_ISCSI_ARP_ENTRY>(2, &table);
  ASSERT_EQ(CRM_Ini_GetARPTable(kIscsi, table), RM_STATUS_OK);
  EXPECT_EQ(table->MaxEntries, 64u);
  EXPECT_EQ(table->Entries[1].IPAddress.address[3], 21);
  EXPECT_EQ(table->Entries[1].MACAddress[5], 2);

  // Takes the first entry and changes the last MAC byte from 1 to 9. A delete matches on address
  // and MAC together, so no entry fits and no action runs.
  RM_ISCSI_ARP_ENTRY entry = table->Entries[0];
  entry.MACAddress[5] = 9;
  EXPECT_EQ(CRM_Ini_DeleteARPTableEntry(kIscsi, &entry), RM_STATUS_ERROR_NO_ENTITY) << "the MAC differs";
  EXPECT_EQ(Runs("DeleteARPTableEntry"), 0);
  EXPECT_EQ(CRM_Ini_DeleteARPTableEntry(kIscsi, &table->Entries[1]), RM_STATUS_OK);
  EXPECT_EQ(Runs("DeleteARPTableEntry"), 1);
  EXPECT_EQ(CRM_Ini_AddARPTableEntry(kIscsi, &entry), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("AddARPTableEntry(10.0.0.20|00-11-22-33-44-09)"));
  // An address of all ones is refused before the MAC is of any interest.
  std::memset(entry.IPAddress.address, 0xFF, 4);
  EXPECT_EQ(CRM_Ini_AddARPTableEntry(kIscsi, &entry), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_Ini_AddARPTableEntry(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

// Both routes share mask and gateway and differ in the destination, so a read that mixed up the
// entries would show in Destination[2].
TEST_F(IscsiInitiator, RouteTable) {
  Model([] {
    AddRoute("192.168.2.0", "255.255.255.0", "10.0.0.1");
    AddRoute("192.168.3.0", "255.255.255.0", "10.0.0.1");
  });
  RM_ISCSI_ROUTE_TABLE* table = nullptr;
  // The buffer has room for exactly the two routes that the model holds, so the overstated
  // capacity set next does not lead to a write past its end.
  auto room = ListOf<RM_ISCSI_ROUTE_TABLE, RM_ISCSI_ROUTE_ENTRY>(2, &table);
  table->Count = 0xFFFFFFFF;  // a capacity of all ones: room enough
  // Set to a value other than 0 to prove that the read clears the field.
  table->Entries[0].reserved = 7;
  ASSERT_EQ(CRM_Ini_GetRouteTable(kIscsi, table), RM_STATUS_OK);
  ASSERT_EQ(table->Count, 2u);
  EXPECT_EQ(table->Entries[0].reserved, 0u);
  EXPECT_EQ(table->Entries[1].Destination[2], 3);
  EXPECT_EQ(table->Entries[1].SubnetMask[3], 0);
  EXPECT_EQ(table->Entries[1].Gateway[0], 10);

  // Keeps destination and mask and changes the gateway to 10.0.0.2. The delete finds no such
  // route, but the add below takes it, although a route to the same destination exists.
  RM_ISCSI_ROUTE_ENTRY entry = table->Entries[1];
  entry.Gateway[3] = 2;
  EXPECT_EQ(CRM_Ini_DeleteRouteTableEntry(kIscsi, &entry), RM_STATUS_ERROR_NO_ENTITY) << "the gateway differs";
  EXPECT_EQ(CRM_Ini_DeleteRouteTableEntry(kIscsi, &table->Entries[1]), RM_STATUS_OK);
  // The action gets the position of the matching route, counted from zero, rather than its
  // addresses.
  EXPECT_TRUE(InJournal("DeleteRouteTableEntry(1)"));
  EXPECT_EQ(CRM_Ini_AddRouteTableEntry(kIscsi, &entry), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("AddRouteTableEntry(192.168.3.0|255.255.255.0|10.0.0.2)"));
}

/* Addresses of all zeros or all ones add nothing. */
TEST_F(IscsiInitiator, AddsRefuseEmptyAndAllOnesAddresses) {
  Model();
  // One field at a time is filled with all zeros or all ones and the others hold ordinary values,
  // so the refusal can come only from the address under test.
  for (const uint8_t fill : {uint8_t{0}, uint8_t{0xFF}}) {
    _RM_IP_INFO server = Ipv4(fill, fill, fill, fill, 3205);
    EXPECT_EQ(CRM_iSCSI_AddiSNSServer(kIscsi, &server), RM_STATUS_ERROR_INVALID_ARGUMENT) << int(fill);
    RM_ISCSI_ARP_ENTRY arp{};
    std::memset(arp.IPAddress.address, fill, 4);
    std::memset(arp.MACAddress, 0x11, sizeof arp.MACAddress);
    EXPECT_EQ(CRM_Ini_AddARPTableEntry(kIscsi, &arp), RM_STATUS_ERROR_INVALID_ARGUMENT) << int(fill);
    RM_ISCSI_ROUTE_ENTRY route{};
    std::memset(route.Destination, fill, 4);
    std::memset(route.SubnetMask, 0xFF, 4);
    route.Gateway[0] = 10, route.Gateway[3] = 1;
    EXPECT_EQ(CRM_Ini_AddRouteTableEntry(kIscsi, &route), RM_STATUS_ERROR_INVALID_ARGUMENT) << int(fill);
  }
  // The refusals come before the action is run, for all three kinds of entry.
  EXPECT_EQ(Runs("ConfigureiSNSServer"), 0);
  EXPECT_EQ(Runs("AddARPTableEntry"), 0);
  EXPECT_EQ(Runs("AddRouteTableEntry"), 0);
}

// The port is unknown, so no table can be read, yet MaxEntries is filled in. The calls therefore
// write it before they resolve the port, and a change of that order would break this test.
TEST_F(IscsiInitiator, ListsSetMostEntriesBeforeTheTags) {
  Model();
  const HBA_NAME unknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});
  RM_ISCSI_ARP_TABLE arp{};
  RM_ISCSI_ROUTE_TABLE route{};
  RM_ISCSI_ISNS_LIST isns{};
  EXPECT_NE(CRM_Ini_GetARPTable(unknown, &arp), RM_STATUS_OK);
  EXPECT_NE(CRM_Ini_GetRouteTable(unknown, &route), RM_STATUS_OK);
  EXPECT_NE(CRM_iSCSI_GetiSNSServers(unknown, &isns), RM_STATUS_OK);
  EXPECT_EQ(arp.MaxEntries, 64u);
  EXPECT_EQ(route.MaxEntries, 64u);
  EXPECT_EQ(isns.MaxEntries, 4u);
}

// The iSCSI call reads the limits of the model, while the general get and set refuse these ports.
// Each refusal must leave the caller's record and the journal as they were.
TEST_F(IscsiInitiator, QosEntryPoints) {
  Model([] {
    node* qos = internal_get_node(gLogical, "iSCSIQoS", VORI_NODE_GROUP);
    SetStored(qos, "MaxBytesPerSecond", "70000");
    SetStored(qos, "MaxIosPerSecond", "300");
  });
  RM_QOS_INFO q{};
  ASSERT_EQ(CRM_iSCSI_GetQoS(kIscsi, &q), RM_STATUS_OK);
  EXPECT_EQ(q.Version, 1);
  EXPECT_EQ(q.Protocol, 2);
  // 70000 is 65536 + 4464, so the 16-bit field holds 4464. The 300 beside it fits and is returned
  // whole.
  EXPECT_EQ(q.MaxBytesPerSecond, 70000 & 0xFFFF) << "the low 16 bits";
  EXPECT_EQ(q.MaxIosPerSecond, 300);

  struct Case {
    const char* name;
    HBA_NAME port;
    bool set;
    // For a set, the status depends on protocol and port together: 2 on the iSCSI port is "not
    // supported", while 1 on that port, or 2 on the NIC port, is an illegal MAC.
    uint16_t protocol;
    uint32_t want;
  } cases[] = {
      {"get on iSCSI", kIscsi, false, 2, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {"set on iSCSI, protocol 2", kIscsi, true, 2, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {"set on iSCSI, protocol 1", kIscsi, true, 1, RM_STATUS_ERROR_ILLEGAL_MAC},
      {"set on NIC, protocol 2", kNicPort, true, 2, RM_STATUS_ERROR_ILLEGAL_MAC},
  };
  for (const Case& c : cases) {
    RM_QOS_INFO info;
    // Fills the whole record first, so that the byte comparison after the call notices a write to
    // any field.
    std::memset(&info, 0xAB, sizeof info);
    info.Protocol = c.protocol;
    const RM_QOS_INFO before = info;
    EXPECT_EQ(c.set ? CRM_SetQoS(c.port, &info) : CRM_GetQoS(c.port, &info), c.want) << c.name;
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << c.name << ": the record is not written";
  }
  EXPECT_TRUE(Journal::Get().lines.empty()) << "nothing written";
  // Takes no record at all and gives the same answer as a protocol 2 set on the iSCSI port.
  EXPECT_EQ(CRM_iSCSI_SetQoS(kIscsi), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_GetQoS(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(IscsiInitiator, PortStatistics) {
  Model([] {
    node* s = internal_get_node(gLogical, "iSCSIStatistics", VORI_NODE_GROUP);
    SetStored(s, "SessionCount", "3");
    SetStored(s, "PortalTag", "9");
    // Longer than the record can take: 230 characters go in and 223 come out, still ended by a
    // terminator.
    SetStored(s, "LastTgtFailureName", std::string(230, 'n').c_str());
  });
  RM_ISCSI_PORT_STATISTICS s{};
  ASSERT_EQ(CRM_iSCSI_GetPortStatistics(kIscsi, &s), RM_STATUS_OK);
  EXPECT_EQ(s.SessionCount, 3u);
  EXPECT_EQ(s.PortalTag, 9u);
  EXPECT_STREQ(s.LastFailureType, "none");
  EXPECT_EQ(std::strlen(s.LastTgtFailureName), 223u);
  EXPECT_EQ(CRM_iSCSI_GetPortStatistics(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

// One session can be marked and one reads "n/a", which makes marking it unsupported. Further calls
// try a flag of 2, a target that does not exist and a null target name.
TEST_F(IscsiInitiator, BootSessionMark) {
  Model([] {
    NewSession(NewTarget("iqn.boot"), 5, 1);
    node* na = NewSession(NewTarget("iqn.na"), 6, 1);
    SetStored(na, "iSCSIBoot", "n/a");
  });
  RM_ISCSI_SESSION_ID id{};
  // The session is looked up by its TSIH, so Value has to equal the number given to NewSession: 5
  // for iqn.boot, 6 for iqn.na.
  id.Kind = RM_ISCSI_SESSION_BY_TSIH;
  id.Value = 5;
  EXPECT_EQ(CRM_iSCSI_SetBootSession(kIscsi, "iqn.boot", &id, 1), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("iSCSIBoot=true"));
  EXPECT_EQ(CRM_iSCSI_SetBootSession(kIscsi, "iqn.boot", &id, 2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  id.Value = 6;
  EXPECT_EQ(CRM_iSCSI_SetBootSession(kIscsi, "iqn.na", &id, 1), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CRM_iSCSI_SetBootSession(kIscsi, "iqn.none", &id, 1), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(CRM_iSCSI_SetBootSession(kIscsi, nullptr, &id, 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
  // Counts over the whole test: the first call wrote once, and none of the refused calls wrote.
  EXPECT_EQ(Runs("iSCSIBoot="), 1);
}

// The first target has a session that was never marked, so the answer depends on the second and
// the check has to go beyond the first target. A session reading "N/A" counts as a boot session
// here, although SetBootSession refuses to mark such a one.
TEST_F(IscsiInitiator, BootSessionCheck) {
  struct Case {
    const char* name;
    const char* boot;  // the second target's session, or null for none
    uint8_t want;
  } cases[] = {
      {"no boot session", "False", 0},
      {"a boot session", "True", 1},
      {"a session reading N/A", "N/A", 1},
      {"a target without sessions", nullptr, 0},
  };
  for (const Case& c : cases) {
    Model([&c] {
      NewSession(NewTarget("iqn.first"), 1, 1);
      node* second = NewTarget("iqn.second");
      // With null the second target stays without sessions, which must neither fail the call nor
      // count as boot.
      if (c.boot != nullptr) SetStored(NewSession(second, 2, 1), "iSCSIBoot", c.boot);
    });
    uint8_t enabled = 7;
    EXPECT_EQ(CRM_iSCSI_isBootEnabled(kIscsi, &enabled), RM_STATUS_OK) << c.name;
    EXPECT_EQ(enabled, c.want) << c.name;
    ProcessModel::TearDown();
    ProcessModel::SetUp();
  }
  // The last round of the loop left a fresh process model, so a plain one is built for the
  // argument checks.
  Model();
  uint8_t enabled = 7;
  const HBA_NAME unknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});
  EXPECT_NE(CRM_iSCSI_isBootEnabled(unknown, &enabled), RM_STATUS_OK);
  // Differs from CRM_Ping, which leaves its output byte alone for an unknown port.
  EXPECT_EQ(enabled, 0) << "cleared first";
  EXPECT_EQ(CRM_iSCSI_isBootEnabled(kIscsi, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

/* More targets than the exported target list reports: the check reads
 * the list again whole, so a boot session past the first 128 is found. */
TEST_F(IscsiInitiator, BootSessionCheckReachesEveryTarget) {
  constexpr int kTargets = 200;
  // Counted from zero, this is the 151st target, beyond the 128 that the exported list reports.
  constexpr int kBootTarget = 150;
  Model([] {
    for (int i = 0; i < kTargets; ++i) {
      node* t = NewTarget(("iqn.2026-12.com.example:t" + std::to_string(i)).c_str());
      // Just two targets get a session. The first reads "False", so the search must not stop at
      // the first session found; the one at 150 is the only source of a 1. Adding 1 to the index
      // gives the sessions the numbers 1 and 151.
      if (i == 0 || i == kBootTarget) SetStored(NewSession(t, i + 1, 1), "iSCSIBoot", i == 0 ? "False" : "True");
    }
  });
  RM_ISCSI_TARGET_LIST* exported = nullptr;
  // There is room for all 200, so the count of 128 comes from the call's own limit and not from a
  // short buffer.
  auto room = ListOf<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET>(kTargets, &exported);
  ASSERT_EQ(CRM_iSCSI_GetTargets(kIscsi, 0, exported, -1, -1), RM_STATUS_OK);
  EXPECT_EQ(exported->Count, 128u) << "the exported list reports at most 128";

  CapturedLog log(kDebugLog);
  uint8_t enabled = 7;
  EXPECT_EQ(CRM_iSCSI_isBootEnabled(kIscsi, &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 1);
  // The second read allows 32 targets more than were reported: 200 + 32 = 232. The log line proves
  // that the list was read again and not just searched up to the 128th target.
  EXPECT_NE(log.Text().find("200 targets, the list read again with room for 232"), std::string::npos) << log.Text();
}

TEST_F(IscsiInitiator, FunctionVpd) {
  // Ten hex digits make five bytes: 82 02 00 49 44. They explain the length of 5 and the values
  // checked at buffer[0] and buffer[4].
  Model([] { asic_backend::SetVpd(gFunction, "8202004944"); });
  std::vector<uint8_t> buffer(1536, 0xAB);
  // In and out: the capacity of the buffer on entry, the number of VPD bytes on return.
  uint32_t length = static_cast<uint32_t>(buffer.size());
  ASSERT_EQ(CRM_NIC_iSCSI_GetVPD(kIscsi, buffer.data(), &length), RM_STATUS_OK);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(buffer[0], 0x82);
  EXPECT_EQ(buffer[4], 0x44);
  EXPECT_EQ(buffer[5], 0) << "cleared over the capacity first";

  struct Case {
    const char* name;
    HBA_NAME port;
    uint32_t want;
  } cases[] = {
      {"an FCoE function (no model entities)", AddFcoe(), RM_STATUS_ERROR_ILLEGAL_MAC},
      {"a name the model does not know", NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f}), RM_STATUS_ERROR},
  };
  // A call that fails still clears the buffer over the full capacity, so stale bytes are not left
  // for the caller to take as VPD.
  for (const Case& c : cases) {
    std::fill(buffer.begin(), buffer.end(), 0xAB);
    // Set again in each round, since the call also uses length for its answer and would otherwise
    // see a smaller capacity.
    length = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(CRM_NIC_iSCSI_GetVPD(c.port, buffer.data(), &length), c.want) << c.name;
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; })) << c.name;
  }
  // The five bytes would fit into 512, but a capacity below 1,024 is refused whatever the actual
  // size of the data.
  length = 512;
  EXPECT_EQ(CRM_NIC_iSCSI_GetVPD(kIscsi, buffer.data(), &length), RM_STATUS_ERROR_MORE_DATA) << "below 1,024";
  EXPECT_EQ(CRM_NIC_iSCSI_GetVPD(kIscsi, nullptr, &length), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_NIC_iSCSI_GetVPD(kIscsi, buffer.data(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

}  // namespace
