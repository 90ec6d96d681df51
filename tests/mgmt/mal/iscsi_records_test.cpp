/* The iSCSI readers and writers of the model access layer, over an
 * iSCSI function, its initiator, targets, portals, sessions, LUNs and
 * send-target portals that this program builds under the fake backend's
 * first controller, with handlers that fail, mask secrets or note what
 * they were given as each case needs. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "group_fixture.h"
#include "mal_fixture.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

namespace {

using namespace test_groups;

/* What the action handlers saw and what they answer. */
struct Handlers {
  std::vector<std::string> portalParams;  // the six texts of the last AddTargetPortal
  int portalCode = 0;                     // 0 adds; else the failure's last status
  // Counts DumpPci runs. FunctionRecord expects four for one record read, and at 64 bytes a run
  // that covers 256 bytes of PCI configuration.
  int pciRuns = 0;
};
// File-wide because the handlers are plain functions that get just two nodes and the parameter
// texts. SetUp resets it, so one test's codes and counts don't reach the next.
Handlers g;

// Writes straight into the property's value buffer rather than through a model set call. A name
// the group lacks is skipped silently, and a text longer than the buffer is cut.
void Store(node* group, const char* name, const char* value) {
  node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
  if (p != nullptr) std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
}

/* Stores the method, names and secrets as given: the secrets' properties
 * show only the model's mask. */
VORI_status_t ConfigureChap(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  // The order must match the order of the action's parameters: params[i] goes into the property
  // names[i]. The secrets sit at indexes 2 and 4, which are the bits set in kConfigureChap's
  // secret_params (0x14 = 4 + 16).
  const char* names[] = {"AuthenticationMethod", "InitiatorCHAPName", "InitiatorSecret", "TargetCHAPName",
                         "TargetSecret"};
  for (int i = 0; i < 5; ++i) Store(context, names[i], params[i]);
  return VORI_STATUS_SUCCESS;
}

// Records the texts before it decides the outcome, so a refused call leaves its parameters in g
// too. It adds no portal node to the tree.
VORI_status_t AddPortal(node*, node*, char params[][VORI_VALUE_SIZE]) {
  // Copies each text into a string of its own, up to its terminating zero, so the test can look at
  // them after the action's buffers are gone.
  g.portalParams.assign(params, params + 6);
  if (g.portalCode == 0) return VORI_STATUS_SUCCESS;
  // The return value just says that the call failed; the code that tells one refusal from another
  // travels in the last status, so it has to be set before returning.
  vori_set_last_status(g.portalCode, "refused");
  return VORI_STATUS_FAILURE;
}

// Answers with 64 hex numbers, each followed by a space, for the offsets from params[0] on. The
// value at an offset is the offset XOR 0x5A: with params[0] "64" and j = 1, 65 (0x41) gives "1b ".
VORI_status_t DumpPci(node*, node*, char params[][VORI_VALUE_SIZE]) {
  ++g.pciRuns;
  std::string text;
  for (int j = 0; j < 64; ++j) {
    // Offsets below 256 need at most two hex digits, a space and the terminating zero, so four of
    // the eight bytes are used.
    char token[8];
    std::snprintf(token, sizeof token, "%x ", (std::atoi(params[0]) + j) ^ 0x5A);
    text += token;
  }
  // The dump goes back as the text of the last status, set here with a success code. For offsets
  // below 256 it is at most 64 * 3 = 192 characters.
  vori_set_last_status(VORI_STATUS_SUCCESS, text.c_str());
  return VORI_STATUS_SUCCESS;
}

// secret_params is a bit mask over parameter indexes; bits 2 and 4 are InitiatorSecret and
// TargetSecret in ConfigureChap's order. Reordering the parameters means changing this mask as
// well.
constexpr action kConfigureChap = {.func = ConfigureChap, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0x14};
constexpr action kAddPortal = {.func = AddPortal, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kDumpPci = {.func = DumpPci, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// The read-write flag is what sets this apart from the fixture's Value helper in use here:
// iSCSIBoot needs it because BootSessionFlag sets the property through the access layer.
constexpr NodeSchema Writable(const char* name, const char* value) {
  return {.kind = SchemaKind::kProperty,
          .name = name,
          .desc = name,
          .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 255, .value = value}};
}
// Marked secret, so that a stored text reads back as the model's mask.
// ChapSecretsReadAsTheModelsMask relies on this flag for both secrets.
constexpr NodeSchema Secret(const char* name) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = "", .secret = true}};
}

constexpr NodeSchema kAuthChildren[] = {Value("AuthenticationMethod", "None"), Value("InitiatorCHAPName", ""),
                                        Secret("InitiatorSecret"),             Value("TargetCHAPName", ""),
                                        Secret("TargetSecret"),                Act("ConfigureCHAP", &kConfigureChap)};
// Shared by the login groups of the initiator, the target and the send-target portal, so a change
// here shows in the records of all three.
constexpr GroupSchema kAuth = {.name = "Authentication", .desc = "chap", .children = kAuthChildren};
// The four login texts common to the three login groups. They differ from the same names in
// kDefaultLoginChildren (InitialR2T is "Yes" here and "No" there), so a reader that took the wrong
// group would fail InitiatorRecord.
#define LOGIN_TEXTS                                                                                  \
  Value("InitialR2T", "Yes"), Value("ImmediateData", "No"), Value("HeaderDigest", "CRC32C"), \
      Value("DataDigest", "None")
constexpr NodeSchema kInitiatorLoginChildren[] = {LOGIN_TEXTS, Sub(kAuth)};
constexpr GroupSchema kInitiatorLogin = {.name = "InitiatorLoginOptions", .desc = "login", .children = kInitiatorLoginChildren};
constexpr NodeSchema kDefaultLoginChildren[] = {
    Value("InitialR2T", "No"),         Value("ImmediateData", "Yes"),        Value("HeaderDigest", "None"),
    Value("DataDigest", "CRC32C"),     Value("MaxConnections", "1"),         Value("MaxOutstandingR2T", "1"),
    Value("FirstBurstLength", "8192"), Value("MaxBurstLength", "262144"),    Value("DefaultTime2Wait", "2"),
    Value("DefaultTime2Retain", "20"), Value("ErrorRecoveryLevel", "0"),     Value("DataPDUInOrder", "1"),
    Value("DataSequenceInOrder", "1"), Value("MaxRecvDataSegmentLength", "65536")};
constexpr GroupSchema kDefaultLogin = {
    .name = "InitiatorDefaultLoginOptions", .desc = "defaults", .children = kDefaultLoginChildren};
// The group and its first property carry the same name, so a lookup has to go by node type as well
// as by name.
constexpr NodeSchema kNameChildren[] = {Value("InitiatoriSCSIName", "iqn.2026-12.test:initiator"),
                                        Value("InitiatorAlias", "init0")};
constexpr GroupSchema kName = {.name = "InitiatoriSCSIName", .desc = "name", .children = kNameChildren};
// The broken property stands before MaxIosPerSecond on purpose of order: InitiatorRecord expects
// the value 7 behind it to be read even though the group's result is a failure.
constexpr NodeSchema kQosChildren[] = {Value("MinBitsPerSecond", "10"), Value("MaxBitsPerSecond", "100"),
                                       Broken("MaxBytesPerSecond"), Value("MaxIosPerSecond", "7")};
constexpr GroupSchema kQos = {.name = "iSCSIQoS", .desc = "qos", .children = kQosChildren};
// Holds five texts and two counters, fewer than the record has. The reader therefore reports 114,
// while the counters that are present still arrive.
constexpr NodeSchema kStatisticsChildren[] = {
    Value("LastFailureType", "Timeout"),   Value("LastSessionFailureType", "Digest"), Value("LastSessionRmtNodeName", "iqn.t"),
    Value("LastTgtFailureAddr", "10.0.0.9"), Value("LastTgtFailureName", ""),          Value("LoginAcceptRsps", "5"),
    Value("SessionFormatErrors", "3")};
constexpr GroupSchema kStatistics = {.name = "iSCSIStatistics", .desc = "statistics", .children = kStatisticsChildren};

constexpr NodeSchema kStpLoginChildren[] = {LOGIN_TEXTS, Sub(kAuth)};
constexpr GroupSchema kStpLogin = {.name = "SendTargetPortalLoginOptions", .desc = "login", .children = kStpLoginChildren};
constexpr NodeSchema kStpChildren[] = {Value("IPAddress", "10.0.0.1"), Value("PortNumber", "3260"),
                                       Value("PortMacAddress", "00-11-22-33-44-55"), Sub(kStpLogin)};
// The limit of 128 instances is the number AllOf128 adds; a lower one would make that test's last
// additions fail.
constexpr GroupSchema kStp = {.name = "SendTargetPortal", .desc = "stp", .max_instance = 128, .children = kStpChildren};
// Built without children. AddSendTargetPortals hangs the portals below it as a test needs them.
constexpr GroupSchema kDiscovery = {.name = "Discovery", .desc = "discovery"};

constexpr NodeSchema kLogicalChildren[] = {Value("Enabled", "True"),  Sub(kInitiatorLogin), Sub(kDefaultLogin),
                                           Sub(kName),                Sub(kQos),            Sub(kStatistics),
                                           Sub(kDiscovery)};
constexpr GroupSchema kLogical = {.name = "TestLogicalHBA", .desc = "an initiator", .max_instance = 1, .children = kLogicalChildren};

constexpr NodeSchema kTargetLoginChildren[] = {LOGIN_TEXTS, Sub(kAuth)};
constexpr GroupSchema kTargetLogin = {.name = "TargetLoginOptions", .desc = "login", .children = kTargetLoginChildren};
// An ETO of "N/A" reads as 268435455 in the target record, whereas the function's DefaultETO with
// the same text reads as -1.
constexpr NodeSchema kTargetChildren[] = {Value("TargetAlias", "disks"), Value("TargetISCSIName", "iqn.2026-12.test:t"),
                                          Value("ETO", "N/A"), Sub(kTargetLogin), Act("AddTargetPortal", &kAddPortal)};
constexpr GroupSchema kTarget = {.name = "Target", .desc = "a target", .max_instance = 8, .children = kTargetChildren};
constexpr NodeSchema kPortalChildren[] = {Value("TargetIPAddress", "192.168.1.10"), Value("TargetPortNumber", "3260"),
                                          Value("PortalGroupTag", "1")};
// Room for 72 portals, more than the 64 the target record keeps, so that
// TargetKeepsAtMost64Portals can build 66.
constexpr GroupSchema kPortal = {.name = "TargetPortal", .desc = "a portal", .max_instance = 72, .children = kPortalChildren};

constexpr NodeSchema kNegotiatedChildren[] = {
    Value("InitialR2T", "Yes"),        Value("ImmediateData", "Yes"),     Value("MaxConnections", "1"),
    Value("MaxOutstandingR2T", "1"),   Value("FirstBurstLength", "8192"), Value("MaxBurstLength", "262144"),
    Value("DefaultTime2Wait", "2"),    Value("DefaultTime2Retain", "20"), Value("ErrorRecoveryLevel", "0"),
    Value("DataPDUInOrder", "1"),      Value("DataSequenceInOrder", "1")};
constexpr GroupSchema kNegotiated = {.name = "SessionNegotiatedLoginOptions", .desc = "negotiated", .children = kNegotiatedChildren};
// None of these can be read. SessionRecord still expects success, with zeroed counters and an
// empty direction in place of the fill bytes.
constexpr NodeSchema kSessionStatsChildren[] = {Broken("SessionDirection"), Broken("CmdPdus"), Broken("CxnTimeoutErrors")};
constexpr GroupSchema kSessionStats = {.name = "iSCSISessionStatistics", .desc = "statistics", .children = kSessionStatsChildren};
constexpr NodeSchema kConnNegotiatedChildren[] = {Value("AuthenticationMethod", "None"), Value("DataDigest", "None"),
                                                  Value("HeaderDigest", "CRC32C"), Value("MaxSendDataSegmentLength", "8192"),
                                                  Value("TCPMSS", "1460")};
constexpr GroupSchema kConnNegotiated = {
    .name = "ConnectionNegotiatedLoginOptions", .desc = "negotiated", .children = kConnNegotiatedChildren};
constexpr NodeSchema kConnectionChildren[] = {
    Value("Status", "Logged In"),          Value("iSCSIConnectionID", "1"),
    Value("SourcePortNumber", "50000"),    Value("DestinationPortNumber", "3260"),
    Value("RedirectedDestinationPort", "0"), Value("SourceIPAddress", "10.0.0.2"),
    Value("DestinationIPAddress", "10.0.0.9"), Value("RedirectedDestinationIPAddress", "0.0.0.0"),
    Sub(kConnNegotiated)};
// The zero is part of the fixed name and there is no instance limit, so a session built from
// kSession has this one connection and fills slot 0 of the record.
constexpr GroupSchema kConnection = {.name = "Connection0", .desc = "connection", .children = kConnectionChildren};
// ISIDQualifier has a 0x prefix and ISID has none, yet both are read as hexadecimal. A TSIH of
// "N/A" becomes 0.
constexpr NodeSchema kSessionChildren[] = {
    Writable("iSCSIBoot", "False"), Value("SessionInitiatorName", "iqn.2026-12.test:initiator"),
    Value("SessionStatus", "Logged In"), Value("SessionTSIH", "N/A"), Value("ISIDQualifier", "0x1234"),
    Value("ISID", "400001371234"), Value("Persistent", "True"), Sub(kNegotiated), Sub(kSessionStats), Sub(kConnection)};
constexpr GroupSchema kSession = {.name = "Session", .desc = "a session", .max_instance = 8, .children = kSessionChildren};
// The two sizes fail to read and become "Not Available" in the record without failing the call.
// LUNType is read as hexadecimal, so "10" gives 0x10, which is 16.
constexpr NodeSchema kLunChildren[] = {Value("LUNNumber", "0000000000000000"), Broken("LUNSize"),     Broken("BlockSize"),
                                       Value("DeviceVendorName", "SIMDISK"),   Value("DeviceModelNumber", "D1"),
                                       Value("LUNSerialNumber", "S-1"),        Value("LUNType", "10")};
constexpr GroupSchema kLun = {.name = "LUN", .desc = "a LUN", .max_instance = 8, .children = kLunChildren};

/* The iSCSI function. */
constexpr NodeSchema kPciChildren[] = {Value("VendorID", "10df"),       Value("DeviceID", "0722"),
                                       Value("SubsysDeviceID", "e70e"), Value("SubsysVendorID", "10df"),
                                       Value("DomainNumber", "0"),      Value("BusNumber", "3"),
                                       Value("DeviceNumber", "0"),      Value("FunctionNumber", "2"),
                                       Act("DumpiSCSIPCIConfigRegion", &kDumpPci)};
constexpr GroupSchema kPci = {.name = "PCI", .desc = "pci", .children = kPciChildren};
constexpr NodeSchema kDriverChildren[] = {Value("DriverName", "iscsi"), Value("DriverVersion", "12.4")};
constexpr GroupSchema kDriver = {.name = "Driver", .desc = "driver", .children = kDriverChildren};
constexpr NodeSchema kVnicChildren[] = {Value("vNICEnabled", "True"), Value("vNICName", "vn-iscsi"), Value("OuterVLANID", "4"),
                                        Value("MinBandwidth", "10"), Value("MaxBandwidth", "90")};
constexpr GroupSchema kVnic = {.name = "vNIC", .desc = "vnic", .children = kVnicChildren};
constexpr NodeSchema kNicConfigChildren[] = {Sub(kVnic)};
constexpr GroupSchema kNicConfig = {.name = "NICConfiguration", .desc = "nic", .children = kNicConfigChildren};
// The virtual NIC lies three groups deep, Network, NICConfiguration, vNIC, so dropping Network
// takes the whole branch out of the function.
constexpr NodeSchema kNetworkChildren[] = {Sub(kNicConfig)};
constexpr GroupSchema kNetwork = {.name = "Network", .desc = "network", .children = kNetworkChildren};
// "N/A" stands in both timeouts to exercise their -1 reading; FunctionRecord later sets LDTO to
// "25" to see a plain number pass through.
constexpr NodeSchema kFunctionChildren[] = {Value("iSCSIBIOSEnable", "Yes"), Value("DefaultETO", "N/A"), Value("LDTO", "N/A"),
                                            Value("MaxCDBLength", "16"),     Value("PortNumber", "1"),    Sub(kDriver),
                                            Sub(kPci),                       Sub(kNetwork)};
constexpr GroupSchema kFunction = {.name = "TestISCSI", .desc = "an iSCSI function", .max_instance = 1, .children = kFunctionChildren};



// Builds an iSCSI function and an initiator side by side under the first controller, and a target
// below the initiator. Tests then add portals, sessions or LUNs below the target, or drop nodes,
// before they call a reader.
class IscsiRecords : public BuiltGroups {
 protected:
  void SetUp() override {
    g = Handlers{};
    // Held until SetUp returns, so the lookup of the controller and the three builds happen under
    // one hold of the tree. The access layer calls in the test bodies come after its release.
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    function_ = Build<kFunction>(adapter);
    logical_ = Build<kLogical>(adapter);
    // Ends SetUp if either build failed, so the target is not built under a null parent. The test
    // body is then skipped but TearDown still runs.
    ASSERT_TRUE(function_ != nullptr && logical_ != nullptr);
    target_ = Build<kTarget>(logical_);
    ASSERT_NE(target_, nullptr);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    // Either pointer may be null when SetUp stopped early. The target gets no delete of its own
    // because it hangs below logical_.
    for (node* n : {function_, logical_})
      if (n != nullptr) delete_node(n);
  }
  /* `n` portals under the target, addresses 192.168.1.<i>. */
  void AddPortals(int n) {
    // The address and port both carry the index, so a slot of the record shows which portal filled
    // it. A failed assertion leaves just this helper, not the calling test. Indexes must stay
    // below 256 to make valid addresses.
    for (int i = 0; i < n; ++i) {
      node* portal = Add<kPortal>(target_);
      ASSERT_NE(portal, nullptr);
      Set(portal, "TargetIPAddress", ("192.168.1." + std::to_string(i)).c_str());
      Set(portal, "TargetPortNumber", std::to_string(3260 + i).c_str());
    }
  }
  node* function_ = nullptr;
  node* logical_ = nullptr;
  node* target_ = nullptr;
};

TEST_F(IscsiRecords, InitiatorRecord) {
  auto p = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  // The fill makes writes visible: a field the reader leaves alone keeps 0x5A in its bytes, so an
  // untouched 32-bit counter reads 0x5A5A5A5A, and a field expected to be 0 must have been
  // written.
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetiSCSILogicalProperties(TagOf(logical_), p.get()), 0u);  // a failing QoS read is no failure
  EXPECT_EQ(p->enabled, 1u);
  EXPECT_STREQ(p->initiator_name, "iqn.2026-12.test:initiator");
  EXPECT_STREQ(p->initiator_alias, "init0");
  EXPECT_EQ(p->default_name[0], 0x5A);  // the caller's
  EXPECT_STREQ(p->login.header_digest, "CRC32C");
  EXPECT_STREQ(p->default_login.options.initial_r2t, "No");
  EXPECT_STREQ(p->default_login.options.data_digest, "CRC32C");
  EXPECT_EQ(p->default_login.max_burst_length, 262144);
  EXPECT_EQ(p->default_login.max_recv_data_segment_length, 65536);
  EXPECT_STREQ(p->auth.method, "None");
  EXPECT_STREQ(p->auth.initiator_secret, "");
  const MAL_ISCSI_QOS zero = {};
  // Within the full record a failed QoS read leaves the whole block zero, even the values that
  // could be read. The direct call below reports the failure and keeps them.
  EXPECT_EQ(std::memcmp(&p->qos, &zero, sizeof zero), 0);

  MAL_ISCSI_QOS qos{};
  EXPECT_EQ(MAL_GetGroup_iSCSIQoS(TagOf(logical_), &qos), 114u);
  EXPECT_EQ(qos.max_bits_per_second, 100);
  EXPECT_EQ(qos.max_ios_per_second, 7);

  MAL_ISCSI_STATISTICS stats;
  std::memset(&stats, 0x5A, sizeof stats);
  EXPECT_EQ(MAL_GetiSCSIStatistics(TagOf(logical_), &stats), 114u);  // most counters are missing
  EXPECT_STREQ(stats.last_failure_type, "Timeout");
  EXPECT_STREQ(stats.last_tgt_failure_name, "");
  EXPECT_EQ(stats.login_accept_rsps, 5);
  EXPECT_EQ(stats.session_format_errors, 3);
  // The tree has no such counter. The 0 replaces the fill, so missing counters are cleared rather
  // than left as they were.
  EXPECT_EQ(stats.node_count, 0);
  // Taking away one text shows the order of reading: texts come before counters, and a failed text
  // ends the read, so LoginAcceptRsps keeps the fill although its property exists.
  Drop(Group(logical_, "iSCSIStatistics"), "LastTgtFailureAddr", VORI_NODE_PROPERTY);
  std::memset(&stats, 0x5A, sizeof stats);
  EXPECT_EQ(MAL_GetGroup_iSCSIStatistics(TagOf(logical_), &stats), 114u);  // a text failed: no counter read
  EXPECT_EQ(stats.login_accept_rsps, 0x5A5A5A5A);
}

TEST_F(IscsiRecords, InitiatorWithoutLoginOptionsStopsAfterEnabled) {
  Drop(logical_, "InitiatorLoginOptions", VORI_NODE_GROUP);
  auto p = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  // Enabled is read before the login options, so it is set even though the call fails.
  EXPECT_EQ(MAL_GetiSCSILogicalProperties(TagOf(logical_), p.get()), 114u);
  EXPECT_EQ(p->enabled, 1u);
  auto untouched = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  std::memset(untouched.get(), 0x5A, sizeof *untouched);
  // Compares the bytes that lie before `enabled` in the struct with an untouched fill. A field
  // moved behind `enabled` drops out of this check.
  EXPECT_EQ(std::memcmp(p.get(), untouched.get(), offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, enabled)), 0);
}

TEST_F(IscsiRecords, ChapSecretsReadAsTheModelsMask) {
  node* auth = Group(Group(logical_, "InitiatorLoginOptions"), "Authentication");
  const uint32_t action = NodeTag(TagOf(auth), "ConfigureCHAP", MAL_NODE_ACTION);
  MalActionBlock block;
  // In the order ConfigureChap stores them. Both secrets begin with "secret-1", which lets one
  // search further down look for either.
  const char* params[] = {"Mutual CHAP", "init-name", "secret-12chr", "target-name", "secret-14chars"};
  for (int i = 0; i < 5; ++i) std::snprintf(block.params[i], MAL_VALUE_SIZE, "%s", params[i]);
  ASSERT_EQ(MAL_do_action(TagOf(auth), action, block.params, block.newTags, 0), 0u);

  auto p = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  ASSERT_EQ(MAL_GetiSCSILogicalProperties(TagOf(logical_), p.get()), 0u);
  EXPECT_STREQ(p->auth.method, "Mutual CHAP");
  EXPECT_STREQ(p->auth.initiator_chap_name, "init-name");
  EXPECT_STREQ(p->auth.target_chap_name, "target-name");
  // The mask has eight characters while the secrets have 12 and 14, so it doesn't give away their
  // length.
  EXPECT_STREQ(p->auth.initiator_secret, "********");
  EXPECT_STREQ(p->auth.target_secret, "********");
  // Takes the whole record as bytes with an explicit length, so the search runs on past the zeros
  // between fields and would find a secret copied into the wrong one.
  const std::string record(reinterpret_cast<const char*>(p.get()), sizeof *p);
  EXPECT_EQ(record.find("secret-1"), std::string::npos);
}

TEST_F(IscsiRecords, FunctionRecord) {
  auto p = std::make_unique<MAL_ISCSI_PHYS_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetiSCSIPhysicalProperties(TagOf(function_), p.get()), 0u);
  EXPECT_EQ(p->default_eto, -1);
  EXPECT_EQ(p->ldto, -1);
  EXPECT_EQ(p->max_cdb_length, 16);
  EXPECT_EQ(p->bios_enabled, 1u);
  EXPECT_STREQ(p->driver.version, "12.4");
  EXPECT_EQ(p->pci.function, 2u);
  EXPECT_EQ(p->vnic.enabled, 1u);
  EXPECT_STREQ(p->vnic.name, "vn-iscsi");
  EXPECT_EQ(p->vnic.max_bandwidth, 90);
  EXPECT_EQ(g.pciRuns, 4);
  // Checks that the four dumps were put together in order: byte 65 must be 0x41 ^ 0x5A = 0x1B. It
  // stops at the first wrong byte and prints its index.
  for (int i = 0; i < MAL_PCI_CONFIG_BYTES; ++i) ASSERT_EQ(p->pci_config[i], (i ^ 0x5A) & 0xFF) << i;

  Set(function_, "LDTO", "25");
  // The virtual NIC is optional: without its branch the call succeeds and the record says not
  // enabled, with the fill overwritten.
  Drop(function_, "Network", VORI_NODE_GROUP);
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetiSCSIPhysicalProperties(TagOf(function_), p.get()), 0u);
  EXPECT_EQ(p->ldto, 25);
  EXPECT_EQ(p->vnic.enabled, 0u);

  // The PCI group is required, unlike Network. With it still missing, a null record gives 4 and
  // not 114, so the argument check decides the result.
  Drop(function_, "PCI", VORI_NODE_GROUP);
  EXPECT_EQ(MAL_GetiSCSIPhysicalProperties(TagOf(function_), p.get()), 114u);
  EXPECT_EQ(MAL_GetiSCSIPhysicalProperties(TagOf(function_), nullptr), 4u);
}

TEST_F(IscsiRecords, TargetRecordFillsOnlyItsPortalsSlots) {
  AddPortals(3);
  auto p = std::make_unique<MAL_TARGET_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetTargetProperties(TagOf(target_), p.get()), 0u);
  EXPECT_STREQ(p->alias, "disks");
  EXPECT_STREQ(p->name, "iqn.2026-12.test:t");
  // This is 0x0FFFFFFF, the number the reader gives for an ETO of "N/A".
  EXPECT_EQ(p->eto, 268435455);
  EXPECT_STREQ(p->login.immediate_data, "No");
  EXPECT_STREQ(p->auth.method, "None");
  for (int i = 0; i < 3; ++i) {
    const MAL_TARGET_PORTAL_PROPERTIES& portal = p->portals[i];
    // Bytes in the order they are written in the address, 192 first; the last one is the index
    // AddPortals gave the portal.
    const uint8_t want[4] = {192, 168, 1, static_cast<uint8_t>(i)};
    EXPECT_EQ(std::memcmp(portal.address.ipv4, want, 4), 0) << i;
    EXPECT_EQ(portal.port_number, 3260 + i);
    EXPECT_EQ(portal.portal_group_tag, 1);
    EXPECT_EQ(portal.flags & MAL_ADDRESS_IPV6, 0) << i;
  }
  MAL_TARGET_PORTAL_PROPERTIES untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  // Slots from 3 on must keep the fill byte for byte. The call returns no count of portals, so a
  // caller has to prepare the array to tell used slots from unused ones.
  for (int i = 3; i < MAL_TARGET_PORTALS; ++i)
    ASSERT_EQ(std::memcmp(&p->portals[i], &untouched, sizeof untouched), 0) << i;

  // The alias is optional: a missing one is no failure, and the "disks" left from the read above
  // is replaced by an empty text.
  Drop(target_, "TargetAlias", VORI_NODE_PROPERTY);
  EXPECT_EQ(MAL_GetGroup_Target(TagOf(target_), p.get()), 0u);
  EXPECT_STREQ(p->alias, "");
}

TEST_F(IscsiRecords, TargetKeepsAtMost64Portals) {
  AddPortals(66);
  auto p = std::make_unique<MAL_TARGET_PROPERTIES>();
  ASSERT_EQ(MAL_GetTargetProperties(TagOf(target_), p.get()), 0u);
  // Slot 63 is the last one and holds the 64th portal, port 3323. The other two of the 66 are left
  // out and the call still succeeds.
  EXPECT_EQ(p->portals[63].port_number, 3260 + 63);
}

TEST_F(IscsiRecords, Ipv6PortalTextIsMadeFromItsBytes) {
  AddPortals(1);
  node* portal = Group(target_, "TargetPortal0");
  struct Case {
    const char* value;
    const char* text;
  };
  // The result is lower case with eight groups of four digits. In the second case "::" stands for
  // four zero groups, between 2001:db8 and a:b, and the "%vmk1" suffix is dropped.
  const Case cases[] = {{"fe80::1", "fe80:0000:0000:0000:0000:0000:0000:0001"},
                        {"2001:DB8::a:b%vmk1", "2001:0db8:0000:0000:0000:0000:000a:000b"}};
  for (const Case& c : cases) {
    Set(portal, "TargetIPAddress", c.value);
    // Zeroed anew for each case, so neither the IPv6 flag nor the text of the first case can
    // satisfy the second.
    MAL_TARGET_PORTAL_PROPERTIES p{};
    EXPECT_EQ(MAL_GetGroup_TargetPortal(TagOf(portal), &p), 0u) << c.value;
    EXPECT_EQ(p.flags & MAL_ADDRESS_IPV6, MAL_ADDRESS_IPV6) << c.value;
    EXPECT_STREQ(p.address.ipv6_text, c.text);
  }
}

TEST_F(IscsiRecords, SessionRecord) {
  node* session = Add<kSession>(target_);
  ASSERT_NE(session, nullptr);
  auto p = std::make_unique<MAL_SESSION_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  ASSERT_EQ(MAL_GetSessionProperties(TagOf(session), p.get()), 0u);  // its statistics cannot be read
  EXPECT_EQ(p->tsih, 0);
  EXPECT_EQ(p->isid, 0x400001371234u);
  EXPECT_EQ(p->isid_qualifier, 0x1234u);
  EXPECT_EQ(p->persistent, 1u);
  EXPECT_STREQ(p->iscsi_boot, "False");
  EXPECT_STREQ(p->status, "Logged In");
  EXPECT_EQ(p->login.max_burst_length, 262144);
  EXPECT_STREQ(p->login.immediate_data, "Yes");
  EXPECT_EQ(p->statistics.cmd_pdus, 0);
  EXPECT_STREQ(p->statistics.direction, "");
  const MAL_CONNECTION_PROPERTIES& c = p->connections[0];
  EXPECT_STREQ(c.status, "Logged In");
  EXPECT_EQ(c.source_port, 50000);
  EXPECT_EQ(c.tcp_mss, 1460);
  EXPECT_STREQ(c.header_digest, "CRC32C");
  EXPECT_EQ(c.flags & MAL_ADDRESS_IPV6, 0);
  const uint8_t source[4] = {10, 0, 0, 2};
  EXPECT_EQ(std::memcmp(c.source.ipv4, source, 4), 0);
  EXPECT_EQ(c.destination.ipv4[3], 9);
  MAL_CONNECTION_PROPERTIES untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  // The session has one connection, so the slots from 1 on must still hold the fill.
  for (int i = 1; i < MAL_SESSION_CONNECTIONS; ++i)
    EXPECT_EQ(std::memcmp(&p->connections[i], &untouched, sizeof untouched), 0) << i;
}

TEST_F(IscsiRecords, ConnectionOverIpv6) {
  node* session = Add<kSession>(target_);
  ASSERT_NE(session, nullptr);
  node* connection = Group(session, "Connection0");
  // All three addresses are changed to IPv6 because the connection has a single IPv6 flag for
  // them, which the reader sets once.
  Set(connection, "SourceIPAddress", "fe80::2");
  Set(connection, "DestinationIPAddress", "fe80::9");
  Set(connection, "RedirectedDestinationIPAddress", "2001:db8::1");
  MAL_CONNECTION_PROPERTIES c{};
  // Takes the session's tag, not the connection's; the reader finds Connection0 below it by
  // itself.
  EXPECT_EQ(MAL_GetGroup_Connection(TagOf(session), &c), 0u);
  EXPECT_EQ(c.flags & MAL_ADDRESS_IPV6, MAL_ADDRESS_IPV6);
  EXPECT_STREQ(c.source.ipv6_text, "fe80:0000:0000:0000:0000:0000:0000:0002");
  EXPECT_STREQ(c.destination.ipv6_text, "fe80:0000:0000:0000:0000:0000:0000:0009");
  EXPECT_STREQ(c.redirected_destination.ipv6_text, "2001:0db8:0000:0000:0000:0000:0000:0001");
  // The raw 16 bytes are filled along with the text; the 9 that ends "fe80::9" is in the last of
  // them.
  EXPECT_EQ(c.destination.ipv6[15], 9);
}

TEST_F(IscsiRecords, SessionWithoutConnectionReadsTheRestFirst) {
  node* session = Add<kSession>(target_);
  ASSERT_NE(session, nullptr);
  Drop(session, "Connection0", VORI_NODE_GROUP);
  auto p = std::make_unique<MAL_SESSION_PROPERTIES>();
  std::memset(p.get(), 0x5A, sizeof *p);
  // The missing connection makes the call fail, but it is read last, so the negotiated options and
  // the cleared statistics are already in the record.
  EXPECT_EQ(MAL_GetSessionProperties(TagOf(session), p.get()), 114u);
  EXPECT_EQ(p->tsih, 0);
  EXPECT_EQ(p->login.max_connections, 1);
  EXPECT_EQ(p->statistics.cxn_timeout_errors, 0);
  // Still the fill, so the reader didn't clear the slot before it looked for the connection.
  EXPECT_EQ(p->connections[0].connection_id, 0x5A5A5A5A);
}

TEST_F(IscsiRecords, LunRecord) {
  node* lun = Add<kLun>(target_);
  ASSERT_NE(lun, nullptr);
  MAL_LUN_PROPERTIES p{};
  EXPECT_EQ(MAL_GetLunProperties(TagOf(lun), &p), 0u);
  EXPECT_STREQ(p.lun_size, "Not Available");
  EXPECT_STREQ(p.block_size, "Not Available");
  EXPECT_STREQ(p.vendor_name, "SIMDISK");
  EXPECT_EQ(p.lun_type, 0x10u);
  Drop(lun, "DeviceVendorName", VORI_NODE_PROPERTY);
  // A marker value other than 0x10, so the check below can tell a type left alone from one read
  // again.
  p.lun_type = 99;
  EXPECT_EQ(MAL_GetGroup_LUN(TagOf(lun), &p), 114u);  // a text failed: the type is not read
  EXPECT_EQ(p.lun_type, 99u);
}

TEST_F(IscsiRecords, AddTargetPortal) {
  MAL_TARGET_PORTAL_PROPERTIES p{};
  const uint8_t v4[4] = {192, 168, 7, 20};
  std::memcpy(p.address.ipv4, v4, 4);
  // Port 0 is refused with 21 before the action runs, which the empty portalParams confirms.
  p.port_number = 0;
  EXPECT_EQ(MAL_AddTargetPortalToTarget(TagOf(target_), &p), 21u);
  EXPECT_TRUE(g.portalParams.empty());

  p.port_number = 3261;
  ASSERT_EQ(MAL_AddTargetPortalToTarget(TagOf(target_), &p), 0u);
  // Of the six parameters the access layer fills the address and the port; the other four go out
  // empty.
  EXPECT_EQ(g.portalParams, (std::vector<std::string>{"192.168.7.20", "3261", "", "", "", ""}));

  const uint8_t v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
  std::memcpy(p.address.ipv6, v6, 16);
  // The flag decides which form of the address is sent. The test fills in just the bytes, so the
  // full text expected below must have been made from them.
  p.flags = MAL_ADDRESS_IPV6;
  ASSERT_EQ(MAL_AddTargetPortalToTarget(TagOf(target_), &p), 0u);
  EXPECT_EQ(g.portalParams[0], "fe80:0000:0000:0000:0000:0000:0000:1234");

  // Two last statuses behind the same failed return: a portal that is already there has its own
  // result, 120, while 12 ends as the general 114.
  const std::pair<int, uint32_t> refusals[] = {{VORI_STATUS_PORTAL_FOUND, 120}, {12, 114}};
  for (const auto& [code, want] : refusals) {
    g.portalCode = code;
    EXPECT_EQ(MAL_AddTargetPortalToTarget(TagOf(target_), &p), want) << code;
  }
  EXPECT_EQ(MAL_AddTargetPortalToTarget(TagOf(logical_), &p), 114u);  // no such action
}

TEST_F(IscsiRecords, BootSessionFlag) {
  node* session = Add<kSession>(target_);
  ASSERT_NE(session, nullptr);
  // Looked up before the capture starts, so this search can't add lines to the log that is
  // expected to be empty.
  const uint32_t boot = NodeTag(TagOf(session), "iSCSIBoot", MAL_NODE_PROPERTY);
  char value[MAL_VALUE_SIZE] = {};
  {
    CapturedLog log(0x80000);
    // The flag takes 0 or 1. Any other value, here 2, has to be turned down before the model is
    // called, which is why the log must stay empty.
    EXPECT_EQ(MAL_SetSession_iSCSIBoot(TagOf(session), 2), 21u);
    EXPECT_EQ(log.Text(), "");  // no model call
  }
  ASSERT_EQ(MAL_SetSession_iSCSIBoot(TagOf(session), 1), 0u);
  ASSERT_EQ(MAL_get_property_val(TagOf(session), boot, value, sizeof value), 0u);
  // The setter writes lower case, while the schema's starting value is "False". Code that compares
  // this text has to cope with both spellings.
  EXPECT_STREQ(value, "true");
  ASSERT_EQ(MAL_SetSession_iSCSIBoot(TagOf(session), 0), 0u);
  ASSERT_EQ(MAL_get_property_val(TagOf(session), boot, value, sizeof value), 0u);
  EXPECT_STREQ(value, "false");
}

// Adds send-target portals to the tree of IscsiRecords, whose SetUp leaves the Discovery group
// empty.
class SendTargetPortals : public IscsiRecords {
 protected:
  void AddSendTargetPortals(int n) {
    node* discovery = Group(logical_, "Discovery");
    for (int i = 0; i < n; ++i) {
      node* stp = Add<kStp>(discovery);
      ASSERT_NE(stp, nullptr) << i;
      // The address is the same in all of them, so the port, 3000 plus the index, is what
      // identifies a portal in the results.
      Set(stp, "PortNumber", std::to_string(3000 + i).c_str());
    }
  }
};

TEST_F(SendTargetPortals, CapacityBelow64IsRefused) {
  AddSendTargetPortals(1);
  std::vector<MAL_SEND_TARGET_PORTAL_PROPERTIES> portals(63);
  uint32_t count = 63;
  // The capacity is checked against 64, not against the one portal that exists, so 63 is too small
  // here. The refusal leaves the count as it was.
  EXPECT_EQ(MAL_GetSendTargetPortals(TagOf(logical_), &count, portals.data()), 29u);
  EXPECT_EQ(count, 63u);
}

TEST_F(SendTargetPortals, ReadNoMoreThanTheCallersArrayHolds) {
  AddSendTargetPortals(101);
  /* An array of exactly 100 on the heap: a write past it shows under ASan. */
  auto portals = std::make_unique<MAL_SEND_TARGET_PORTAL_PROPERTIES[]>(100);
  // On entry the capacity of the array, on return the number of portals written. With 101 in the
  // tree and room for 100, the call succeeds and the last one is left out.
  uint32_t count = 100;
  ASSERT_EQ(MAL_GetSendTargetPortals(TagOf(logical_), &count, portals.get()), 0u);
  EXPECT_EQ(count, 100u);
  EXPECT_EQ(portals[99].port_number, 3099);
  EXPECT_EQ(portals[0].address.ipv4[3], 1);
  EXPECT_EQ(portals[0].port_mac[5], 0x55);
}

TEST_F(SendTargetPortals, AllOf128) {
  AddSendTargetPortals(128);
  std::vector<MAL_SEND_TARGET_PORTAL_PROPERTIES> portals(128);
  // No property of the portal supplies this field. The marker 7 shows that the reader leaves the
  // caller's value in place.
  for (auto& p : portals) p.persistent = 7;
  uint32_t count = 128;
  ASSERT_EQ(MAL_GetSendTargetPortals(TagOf(logical_), &count, portals.data()), 0u);
  EXPECT_EQ(count, 128u);
  EXPECT_EQ(portals[127].port_number, 3127);
  EXPECT_EQ(portals[127].persistent, 7u);  // the caller's

  MAL_STP_OPTIONS options{};
  // Two steps down the tree, initiator to Discovery to the first portal: the options reader takes
  // the portal's own tag, whereas the list reader takes the initiator's.
  const uint32_t first = NodeTag(NodeTag(TagOf(logical_), "Discovery", MAL_NODE_GROUP), "SendTargetPortal0",
                                 MAL_NODE_GROUP);
  EXPECT_EQ(MAL_GetSendTargetPortalProperties(first, &options), 0u);
  EXPECT_STREQ(options.login.header_digest, "CRC32C");
  EXPECT_STREQ(options.auth.method, "None");
}

}  // namespace
