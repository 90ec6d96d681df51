/* The test console: its entry and argument numbers, the address parsers,
 * the records its setters and adding commands build, and its print
 * layouts, over records and over groups this program builds under the
 * fake backend's first controller. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "group_fixture.h"
#include "mal/test_console.h"
#include "mal_fixture.h"
#include "mavrik/log.h"
#include "test_groups.h"
#include "vori/core/tree_lock.h"

using namespace test_groups;

namespace {

constexpr uint32_t kTrace = 0x80000;  // the model-call trace of the library log

using Lines = std::vector<std::string>;

// Captures by the test framework cannot be nested, so f must not call Printed itself. Checks made
// inside f still count, which lets callers test a status and the output together.
template <typename F>
std::string Printed(F f) {
  testing::internal::CaptureStdout();
  f();
  // Text still waiting in the stdio buffer belongs to the capture, so it is flushed before the
  // capture is ended.
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::string Text(uint32_t n) { return std::to_string(n); }

// The tag is the first of the six text arguments, and those left out are passed as empty texts,
// the same as arguments not given.
uint32_t Console(uint32_t command, const std::string& tag = "", const char* b = "", const char* c = "",
                 const char* d = "", const char* e = "", const char* f = "") {
  return CRM_MalTest(-1, command, tag.c_str(), b, c, d, e, f);
}

/* ---- Argument numbers and address parsers ---- */

TEST(ConsoleArguments, NumbersOfTexts) {
  // Reading stops at the first character that does not belong to the number, so "12abc" gives 12
  // and "abc" gives 0. Both 0xFFFFFFFF and 4294967295 have all 32 bits set and therefore come out
  // as -1.
  const struct {
    const char* text;
    int32_t want;
  } cases[] = {{"0x1F", 31}, {"0X10", 16}, {"12abc", 12}, {"abc", 0}, {"-1", -1}, {"", 0}, {nullptr, 0},
               {"0xFFFFFFFF", -1}, {"4294967295", -1}, {"-2147483648", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(ConsoleNumber(c.text), c.want) << (c.text ? c.text : "(null)");
  /* Past 32 bits a number is refused, never read as -1 ("every entry" or "absent"). */
  const struct {
    const char* text;
    bool fits;
  } ranges[] = {{"4294967295", true},    {"0xFFFFFFFF", true},   {"-2147483648", true},
                {"4294967296", false},   {"99999999999", false}, {"0x100000000", false},
                {"-2147483649", false},  {"99999999999999999999999", false}, {"abc", true}};
  for (const auto& r : ranges) {
    EXPECT_EQ(ConsoleNumberFits(r.text), r.fits) << r.text;
    // A decimal reading of "0x100000000" stops at the x and yields 0, which fits, although the
    // hexadecimal number does not. The test of the second character lets the rows with a 0x prefix
    // pass for that reason.
    EXPECT_EQ(ConsoleDecimalFits(r.text), r.fits || r.text[1] == 'x') << r.text;
  }
  const char* const texts[6] = {"7", nullptr, "0x20", "", "x", "-5"};
  // The arguments are numbered from 1 while the array starts at 0: texts[2], "0x20", is number[3]
  // with the value 32, and texts[5] is number[6].
  const ConsoleArgs a = ConsoleReadArgs(texts);
  EXPECT_EQ(a.Tag(), 7u);
  EXPECT_STREQ(a.text[2], "");  // a missing text reads empty
  EXPECT_EQ(a.number[3], 32);
  EXPECT_EQ(a.number[6], -5);
  EXPECT_EQ(ConsoleDecimal("0x10"), 0) << "a setter's value has no hexadecimal form";
}

TEST(ConsoleArguments, Ipv4Texts) {
  const struct {
    const char* text;
    uint32_t want;
    uint8_t bytes[4];
  } cases[] = {
      {"10.0.0.1", 0, {10, 0, 0, 1}},
      {"255.255.255.255", 0, {255, 255, 255, 255}},
      {"001.02.3.004", 0, {1, 2, 3, 4}},
      {"100.200.30", 21, {}},        // two dots
      {"1.2.3.256", 21, {}},         // a value
      {"1..2.3.4", 21, {}},          // four dots
      {"192.168.001.1000", 21, {}},  // 16 characters
      {"10.0.0.a", 21, {}},          // a character
      {"1..2.345", 21, {}},          // three dots, but three parts
      {"1.2.3.", 21, {}},            // too short
      {"", 21, {}},
  };
  for (const auto& c : cases) {
    // The value 9 occurs in none of the expected addresses, so a leading 9 after a refusal shows
    // that the parser did not write to the output.
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(MAL_StrToIpAddress(out, c.text), c.want) << c.text;
    if (c.want == 0) {
      EXPECT_EQ(std::memcmp(out, c.bytes, 4), 0) << c.text;
    } else {
      EXPECT_EQ(out[0], 9) << "left untouched: " << c.text;
    }
  }
  uint8_t out[4];
  EXPECT_EQ(MAL_StrToIpAddress(out, nullptr), 21u);
  // A null pointer on either side is refused with the same status as a malformed text.
  EXPECT_EQ(MAL_StrToIpAddress(nullptr, "10.0.0.1"), 21u);
}

TEST(ConsoleArguments, MacTexts) {
  const struct {
    const char* text;
    uint32_t want;
  } cases[] = {{"00-1b-21-0A-ff-09", 0},
               {"00:1b:21:0a:ff:09", 21},   // colons
               {"123-4-56-78-9a-bc", 21},   // a part above 255
               {"001b-21-0a-ff-09", 21},    // 16 characters
               {"00-1b-21-0a-ff-0g", 21},   // not hexadecimal
               {"00--1b-21-0a-ff-9", 21}};  // six dashes
  for (const auto& c : cases) {
    // The length has to be exactly 17 characters with five dashes, yet "123-4-56-78-9a-bc"
    // satisfies both and is refused only because 0x123 is above 255.
    uint8_t out[6] = {};
    EXPECT_EQ(MAL_StrToMacAddress(out, c.text), c.want) << c.text;
  }
  uint8_t mac[6];
  // The assertion stops the test on failure, since mac has no contents until the parser has filled
  // it.
  ASSERT_EQ(MAL_StrToMacAddress(mac, "00-1b-21-0A-ff-09"), 0u);
  const uint8_t want[6] = {0x00, 0x1b, 0x21, 0x0a, 0xff, 0x09};
  EXPECT_EQ(std::memcmp(mac, want, 6), 0);
  // Printing uses two lower-case digits for each byte, so the "0A" that was read comes back as
  // "0a".
  EXPECT_EQ(Printed([&] { MALTST_PrintMacAddress(mac); }), "00-1b-21-0a-ff-09");
  const uint8_t ip[4] = {192, 168, 0, 7};
  // IPv4 parts are printed in decimal without padding, so the last byte shows as 7 and not 007.
  EXPECT_EQ(Printed([&] { MALTST_PrintIpAddress(ip); }), "192.168.0.7");
}

/* ---- Records built ---- */

TEST(ConsoleRecords, NameAndValueSettersLeaveTheRestUnchanged) {
  MAL_TCPIP_CONFIG c;
  // The field name is matched without regard to case: "vlanid" selects vlan_id.
  ASSERT_EQ(ConsoleBuildSetter(37, "vlanid", "100", &c), 0u);
  EXPECT_EQ(c.vlan_id, 100);
  // The mark for "unchanged" depends on the field: -1 for the id and priority, MAL_UNCHANGED for
  // the two switches.
  EXPECT_EQ(c.vlan_priority, -1);
  EXPECT_EQ(c.vlan_enabled, MAL_UNCHANGED);
  EXPECT_EQ(c.dhcp_enabled, MAL_UNCHANGED);
  // The three results are added so that one comparison covers every IPv4 address the command did
  // not name.
  EXPECT_EQ(isIpAddressAllZeros(c.default_gateway) + isIpAddressAllZeros(c.initiator_ip) +
                isIpAddressAllZeros(c.subnet_mask),
            3u);
  EXPECT_EQ(c.ipv6_enabled, 0u) << "the IPv6 side is never asked for";

  ASSERT_EQ(ConsoleBuildSetter(37, "InitiatorIPAddress", "10.1.2.3", &c), 0u);
  const uint8_t ip[4] = {10, 1, 2, 3};
  EXPECT_EQ(std::memcmp(c.initiator_ip, ip, 4), 0);
  // The record is the one used above, where vlan_id was 100. Finding -1 again shows that each call
  // fills the whole record and keeps nothing from the last one.
  EXPECT_EQ(c.vlan_id, -1);

  MAL_NIC_PHYS_SETTINGS n;
  ASSERT_EQ(ConsoleBuildSetter(35, "MacAddress", "", &n), 0u);
  EXPECT_EQ(isNewMacAddress(n.mac), 0u) << "an empty address stays all zero: unchanged";
  // An AND keeps a bit only where all three fields have it, so a single field that lost part of
  // the mark fails this check.
  EXPECT_EQ(n.max_bits_per_second & n.sriov_state & n.vepa_state, MAL_UNCHANGED);

  MAL_CHANNEL_MGMT_CNA_INFO cna;
  ASSERT_EQ(ConsoleBuildSetter(423, "configuredmanagementtype", "a-type-name-longer-than-thirty-one-characters", &cna),
            0u);
  // The name is cut to 31 characters, and reading it back as a C string relies on the terminator
  // being stored after them.
  EXPECT_EQ(std::string(cna.ConfiguredType), std::string("a-type-name-longer-than-thirty-one-characters", 31));
  // A text field of this record that was not named keeps 0xFF in its first byte. The cast is
  // needed because char may be signed, and the byte would then compare as -1.
  EXPECT_EQ(static_cast<uint8_t>(cna.CurrentType[0]), 0xFF);

  MAL_LOGIN_OPTIONS login;
  ASSERT_EQ(ConsoleBuildSetter(72, "HeaderDigest", "CRC32C", &login), 0u);
  EXPECT_STREQ(login.header_digest, "CRC32C");
  EXPECT_STREQ(login.data_digest, "") << "an empty text is left unchanged";

  // Status 215 stands for a field the command does not have: "VLANId" is known to command 37 but
  // not to 31 or 36. Status 21 stands for a known field whose value cannot be parsed.
  const struct {
    uint32_t command;
    const char* name;
    const char* value;
    uint32_t want;
  } refused[] = {{37, "NoSuchName", "1", 215}, {31, "VLANId", "1", 215}, {36, "VLANId", "1", 215},
                 {37, "DefaultGateway", "10.1.1", 21}, {35, "MacAddress", "00:11:22:33:44:55", 21}};
  for (const auto& r : refused) {
    // The command decides which record type is filled, so the buffer has to suit them all: 256
    // elements of 8 bytes give 2048 bytes, aligned for 64-bit fields.
    std::vector<uint64_t> record(256);
    EXPECT_EQ(ConsoleBuildSetter(r.command, r.name, r.value, record.data()), r.want) << r.command << " " << r.name;
  }
}

TEST(ConsoleRecords, ChapCredentials) {
  MAL_AUTH_OPTIONS auth;
  // The credentials are one text split at commas into initiator name, initiator secret, target
  // name and target secret. With the method "None" they are dropped even when all four are given.
  ASSERT_EQ(ConsoleBuildAuth("None", "a,b,c,d", true, &auth), 0u);
  EXPECT_STREQ(auth.method, "None");
  EXPECT_STREQ(auth.initiator_chap_name, "");
  EXPECT_STREQ(auth.initiator_secret, "");
  EXPECT_STREQ(auth.target_chap_name, "");
  EXPECT_STREQ(auth.target_secret, "");

  // The flag asks for a complete set: mutual CHAP needs four parts and only three are given.
  // Without the flag, as in the next call, missing parts simply stay empty.
  EXPECT_EQ(ConsoleBuildAuth("Mutual CHAP", "in,isecret,tn", true, &auth), 4u);
  ASSERT_EQ(ConsoleBuildAuth("One-Way CHAP", "in,isecret", false, &auth), 0u) << "command 43 fills what is given";
  EXPECT_STREQ(auth.initiator_secret, "isecret");
  EXPECT_STREQ(auth.target_chap_name, "");

  ASSERT_EQ(ConsoleBuildAuth("Mutual CHAP", "in,a-secret-longer-than-nineteen,tn,ts", true, &auth), 0u);
  EXPECT_STREQ(auth.initiator_secret, "a-secret-longer-tha");  // cut to its 19 characters
  EXPECT_STREQ(auth.target_chap_name, "tn");
  EXPECT_STREQ(auth.target_secret, "ts");
}

TEST(ConsoleRecords, LoginRequest) {
  // The order of the arguments is tag, address, port, initiator name and ISID qualifier. The last
  // may be hexadecimal, so "0x2" is stored as 2.
  const char* const named[6] = {"1", "10.0.0.5", "3260", "iqn.2026-01.com.example:s", "0x2", ""};
  MAL_TARGET_LOGIN_REQUEST login;
  ASSERT_EQ(ConsoleBuildLogin(ConsoleReadArgs(named), &login), 0u);
  EXPECT_EQ(login.port_number, 3260u);
  EXPECT_STREQ(login.session_initiator_name, "iqn.2026-01.com.example:s");
  EXPECT_EQ(login.isid_qualifier, 2u);

  // A port or qualifier of 0 counts as not given and is stored as MAL_UNCHANGED, whereas a missing
  // initiator name is stored as an empty text.
  const char* const bare[6] = {"1", "10.0.0.5", "0", "", "0", ""};
  ASSERT_EQ(ConsoleBuildLogin(ConsoleReadArgs(bare), &login), 0u);
  EXPECT_EQ(login.port_number, MAL_UNCHANGED);
  EXPECT_STREQ(login.session_initiator_name, "");
  EXPECT_EQ(login.isid_qualifier, MAL_UNCHANGED);
  const uint8_t ip[4] = {10, 0, 0, 5};
  EXPECT_EQ(std::memcmp(login.address.ipv4, ip, 4), 0);

  const char* const badAddress[6] = {"1", "10.0.0", "", "", "", ""};
  EXPECT_EQ(ConsoleBuildLogin(ConsoleReadArgs(badAddress), &login), 21u);
  MAL_ADD_TARGET_REQUEST target;
  // A target request carries the address in its third argument, after the target's name. It is the
  // empty one here, and the port after it does not make up for that.
  const char* const noAddress[6] = {"1", "iqn.t", "", "3260", "", ""};
  EXPECT_EQ(ConsoleBuildTarget(ConsoleReadArgs(noAddress), &target), 21u) << "a target's address is required";
}

TEST(ConsoleRecords, PriorityGroupOfOneField) {
  MAL_PG_PROPERTIES pg;
  const char* const high[6] = {"1", "8", "7", "", "", ""};
  // The group index must lie between 0 and 7. Both 8 and -1 are refused with 6, so -1 has no
  // "every entry" meaning in this command.
  EXPECT_EQ(ConsoleBuildPgGroup(ConsoleReadArgs(high), false, &pg), 6u);
  const char* const negative[6] = {"1", "-1", "7", "", "", ""};
  EXPECT_EQ(ConsoleBuildPgGroup(ConsoleReadArgs(negative), false, &pg), 6u);

  const char* const third[6] = {"1", "3", "7", "", "", ""};
  // The flag chooses which of the two fields of group 3 receives the 7; the other must stay
  // unchanged.
  for (const bool bandwidth : {false, true}) {
    ASSERT_EQ(ConsoleBuildPgGroup(ConsoleReadArgs(third), bandwidth, &pg), 0u);
    MAL_PG_PROPERTIES want;
    // The expected record is filled with 0xFF before its one field is set, because the comparison
    // below covers every byte, padding included. The builder has to fill its record in the same
    // way.
    std::memset(&want, 0xFF, sizeof want);
    (bandwidth ? want.admin_pg[3].bandwidth : want.admin_pg[3].priority_membership) = 7;
    EXPECT_EQ(std::memcmp(&pg, &want, sizeof pg), 0) << bandwidth;
  }
}

/* ---- Print layouts of records ---- */

TEST(ConsolePrinters, PriorityGroupsOutsideTheRangeShowHeadingsAndFlags) {
  MAL_PG_PROPERTIES pg;
  std::memset(&pg, 0, sizeof pg);
  pg.admin_willing = 1;
  // The second value is the priority membership, printed in hexadecimal as 0x0c, and the third the
  // bandwidth, printed in decimal as 40.
  pg.admin_pg[2] = {0, 0x0c, 40};
  pg.oper_pg[2] = {0, 0x0c, 30};
  const std::string flags = "PG Properties\n Administrator\n  Willing*   = 1\n  Advertise* = 0\n  Enabled*   = 0\n";
  const std::string oper = " Operational\n  Synced     = 0\n  Error      = 0\n  OpMode     = 0\n";
  // Index 9 matches no group, so both "PG" lines are left out while the headings and flags are
  // still printed.
  EXPECT_EQ(Printed([&] { ConsolePrintPg(pg, 9); }), flags + oper);
  EXPECT_EQ(Printed([&] { ConsolePrintPg(pg, 2); }),
            flags + "  PG 2: PriorityMembership* = 0x0c, Bandwidth* = 40\n" + oper +
                "  PG 2: PriorityMembership = 0x0c, Bandwidth = 30\n");
}

TEST(ConsolePrinters, TargetPortalsOfUsedSlotsOnlyAndNoSecret) {
  std::vector<MAL_TARGET_PROPERTIES> t(1);
  // The record starts as all zeros, so the texts and portals not set below are empty.
  std::memset(static_cast<void*>(t.data()), 0, sizeof t[0]);
  MAL_TARGET_PROPERTIES& p = t[0];
  p.eto = 30;
  std::strcpy(p.name, "iqn.t");
  std::strcpy(p.auth.method, "Mutual CHAP");
  std::strcpy(p.auth.initiator_secret, "TopSecret1234");
  std::strcpy(p.auth.target_secret, "OtherSecret99");
  const uint8_t a0[4] = {10, 0, 0, 1};
  const uint8_t a3[4] = {10, 0, 0, 4};
  std::memcpy(p.portals[0].address.ipv4, a0, 4);
  p.portals[0].port_number = 3260;
  // Slots 1 and 2 stay empty between two used ones. The printed heading carries the slot number,
  // so the second portal shown is "TargetPortal 3" and not 1.
  std::memcpy(p.portals[3].address.ipv4, a3, 4);
  p.portals[3].port_number = 3261;
  p.portals[3].portal_group_tag = 2;
  // A secret that is set prints as eight asterisks whatever its length; both secrets here have 13
  // characters.
  const std::string want =
      "Target Properties\n Base Properties\n  ETO*                  = 30\n  TargetAlias           = \n"
      "  TargetISCSIName       = iqn.t\n LoginOptions\n  DataDigest*           = \n  HeaderDigest*         = \n"
      "  ImmediateData*        = \n  InitialR2T*           = \n AuthOptions\n"
      "  AuthenticationMethod* = Mutual CHAP\n  InitiatorCHAPName*    = \n  InitiatorSecret*      = ********\n"
      "  TargetCHAPName*       = \n  TargetSecret*         = ********\n TargetPortals\n"
      "  TargetPortal 0\n   TargetIPAddress      = 10.0.0.1\n   PortNumber           = 3260\n"
      "   PortalGroupTag       = 0\n"
      "  TargetPortal 3\n   TargetIPAddress      = 10.0.0.4\n   PortNumber           = 3261\n"
      "   PortalGroupTag       = 2\n";
  EXPECT_EQ(Printed([&] { ConsolePrintTarget(p); }), want);
}

TEST(ConsolePrinters, SecretsNeverShown) {
  std::vector<MAL_ISCSI_LOGICAL_PROPERTIES> logical(1);
  std::memset(static_cast<void*>(logical.data()), 0, sizeof logical[0]);
  MAL_STP_OPTIONS stp;
  std::memset(&stp, 0, sizeof stp);
  // The same credentials type is embedded in both records, so one loop plants the secrets in each
  // of them.
  for (MAL_AUTH_OPTIONS* a : {&logical[0].auth, &stp.auth}) {
    std::strcpy(a->initiator_secret, "TopSecret1234");
    std::strcpy(a->target_secret, "OtherSecret99");
  }
  for (const std::string& out : {Printed([&] { ConsolePrintLogical(logical[0]); }),
                                 Printed([&] { ConsolePrintStpOptions(stp); })}) {
    // Only the tail of each secret is searched for, so output that masks just the first characters
    // would fail as well.
    EXPECT_EQ(out.find("Secret1234"), std::string::npos);
    EXPECT_EQ(out.find("Secret99"), std::string::npos);
    EXPECT_NE(out.find("  InitiatorSecret*      = ********\n"), std::string::npos);
    EXPECT_NE(out.find("  TargetSecret*         = ********\n"), std::string::npos);
  }
}

TEST(ConsolePrinters, WideCounterAndLunType) {
  // The frame counter is larger than 4294967295. Printed through 32 bits it would show 705032704,
  // which is 5000000000 less 4294967296.
  MAL_10GBASET_STATISTICS s = {1, 2, 3, 5000000000ull, 4};
  EXPECT_EQ(Printed([&] { ConsolePrint10GStatistics(s); }),
            " Statistics:\n   MDIPLLEventCounter:               1\n   MDI10GLinkupTimeCounter:          2\n"
            "   EMI10GEventCounter:               3\n   PHYFrameCounter:         5000000000\n"
            "   MDICRC8Counter:                   4\n");
  std::vector<MAL_LUN_PROPERTIES> lun(1);
  std::memset(static_cast<void*>(lun.data()), 0, sizeof lun[0]);
  // All other texts are empty and print as nothing after the equals sign, while the zero LUN type
  // still prints as 0x0.
  std::strcpy(lun[0].lun_size, "1 GB");
  EXPECT_EQ(Printed([&] { ConsolePrintLun(lun[0]); }),
            "LUN Properties\n DeviceModelNumber = \n DeviceVendorName  = \n BlockSize         = \n"
            " LUNNumber         = \n LUNSerialNumber   = \n LUNSize           = 1 GB\n LUNType           = 0x0\n");
}

TEST(ConsolePrinters, DiagStatusBitsFromTheHighestDown) {
  MAL_10GBASET_ATTRIBUTES a;
  std::memset(&a, 0, sizeof a);
  // The status word is put together from its fields: a length of 100 and two single bits, each
  // moved to its place by its own shift. Fields not set here must print as 0.
  a.DiagStatus = (100u << MAL_DIAG_ESTIMATED_LENGTH_SHIFT) | (1u << MAL_DIAG_LINK_SPEED1_SHIFT) |
                 (1u << MAL_DIAG_LP_AUTONEG_ABILITY_SHIFT);
  const std::string out = Printed([&] { ConsolePrint10GAttributes(a); });
  // Only the part before "LinkSpeed2" is compared. The status number is padded to ten places,
  // which is enough for any 32-bit value, so the subtraction cannot go below zero.
  EXPECT_EQ(out.substr(0, out.find("   LinkSpeed2")),
            " Status:                 " + std::string(10 - Text(a.DiagStatus).size(), ' ') + Text(a.DiagStatus) +
                "\n   EstimatedLength:             100\n   reserved1:                     0\n"
                "   LinkSpeed1:                    1\n");
  // The auto-negotiation ability must be the last field, since the heading "Error Rates" has to
  // follow it directly.
  EXPECT_NE(out.find("   LinkPartnerAutoNegAbility:     1\n Error Rates:\n"), std::string::npos);
}

/* ---- Commands over built groups ---- */

constexpr NodeSchema kArpChildren[] = {Value("IPAddress", "10.0.0.1"), Value("MACAddress", "00-aa-bb-cc-dd-01")};
constexpr GroupSchema kArp = {.name = "ARPTableEntry", .desc = "arp", .max_instance = 8, .children = kArpChildren};
// The table is declared without children because its entries are added at run time by SetUp, up to
// the max_instance of kArp. The event log entries and the channels are added in the same way.
constexpr GroupSchema kArpTable = {.name = "ARPTable", .desc = "arp"};
constexpr NodeSchema kTcpIpChildren[] = {Sub(kArpTable)};
constexpr GroupSchema kTcpIp = {.name = "TCPIPConfiguration", .desc = "t", .children = kTcpIpChildren};
constexpr NodeSchema kNetworkChildren[] = {Sub(kTcpIp)};
constexpr GroupSchema kNetwork = {.name = "Network", .desc = "n", .children = kNetworkChildren};
constexpr NodeSchema kFunctionChildren[] = {Sub(kNetwork)};
constexpr GroupSchema kFunction = {.name = "TestConsoleFunction", .desc = "f", .max_instance = 1,
                                   .children = kFunctionChildren};

constexpr NodeSchema kEntryChildren[] = {Value("SequenceNumber", "7"), Value("TimeStamp", "1700"),
                                         Value("Severity", "Warning"), Value("Description", "link down"),
                                         Value("ErrorCode", "12")};
constexpr GroupSchema kEntry = {.name = "EventLogEntry", .desc = "entry", .max_instance = 8,
                                .children = kEntryChildren};
constexpr NodeSchema kLogChildren[] = {Run("RefreshEventLog")};
constexpr GroupSchema kLog = {.name = "EventLog", .desc = "log", .children = kLogChildren};
constexpr NodeSchema kConfChildren[] = {Run("SetMaxFunctionNumber")};
// The action lies two groups below the controller, while command 430 is given only the
// controller's tag, so the lookup down to it is tested too.
constexpr GroupSchema kConf = {.name = "ConfiguredProfile", .desc = "c", .children = kConfChildren};
constexpr NodeSchema kPmChildren[] = {Sub(kConf)};
constexpr GroupSchema kPm = {.name = "ProfileManagement", .desc = "pm", .children = kPmChildren};
constexpr NodeSchema kControllerChildren[] = {Sub(kLog), Sub(kPm)};
constexpr GroupSchema kController = {.name = "TestConsoleController", .desc = "c", .max_instance = 1,
                                     .children = kControllerChildren};

// Two of these texts are converted before printing: "0x3" appears as 3 and "Enabled" as 1.
constexpr NodeSchema kChannelChildren[] = {
    Value("Type", "NIC"), Value("FunctionNumber", "0x3"), Value("LogicalLinkState", "Enabled"),
    Value("MACAddress", "00-11-22-33-44-55"), Value("LPVID", "5"), Value("OuterVLANID", "7"),
    Value("vNICName", "vnic"), Value("MinBandWidth", "10"), Value("MaxBandWidth", "90")};
constexpr GroupSchema kChannel = {.name = "Channel", .desc = "ch", .max_instance = 20, .children = kChannelChildren};
constexpr GroupSchema kPortCm = {.name = "ChannelManagement", .desc = "cm"};
constexpr NodeSchema kPortChildren[] = {Sub(kPortCm)};
constexpr GroupSchema kPort = {.name = "TestConsolePort", .desc = "p", .max_instance = 1, .children = kPortChildren};

constexpr NodeSchema kNames[] = {Writable("InitiatoriSCSIName", "iqn.old"), Writable("InitiatorAlias", "old")};
// The group and one of its own properties are both called "InitiatoriSCSIName", so a lookup has to
// tell them apart by kind as well as by name.
constexpr GroupSchema kNamesGroup = {.name = "InitiatoriSCSIName", .desc = "n", .children = kNames};
constexpr NodeSchema kLogicalChildren[] = {Sub(kNamesGroup)};
constexpr GroupSchema kLogical = {.name = "TestConsoleLogical", .desc = "l", .max_instance = 1,
                                  .children = kLogicalChildren};

class ConsoleCommands : public BuiltGroups {
 protected:
  void SetUp() override {
    Journal::Reset();
    {
      // The hold ends with this block, so the Group, Add and Set calls further down run without
      // it.
      VoriTreeWriter hold;
      node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
      function_ = Build<kFunction>(adapter);
      controller_ = Build<kController>(adapter);
      port_ = Build<kPort>(adapter);
      logical_ = Build<kLogical>(adapter);
      // On failure this returns from SetUp and the test body is skipped. TearDown then deletes
      // those groups that were built.
      ASSERT_TRUE(function_ && controller_ && port_ && logical_);
    }
    node* table = Group(Group(Group(function_, "Network"), "TCPIPConfiguration"), "ARPTable");
    // Each entry gets an address and a MAC ending in its index plus one, so the output shows which
    // entry was printed. The MAC text has room for a single digit there.
    for (int i = 0; i < 3; ++i) {
      arp_.push_back(Add<kArp>(table));
      Set(arp_.back(), "IPAddress", ("10.0.0." + std::to_string(i + 1)).c_str());
      Set(arp_.back(), "MACAddress", ("00-aa-bb-cc-dd-0" + std::to_string(i + 1)).c_str());
    }
    for (int i = 0; i < 6; ++i) Add<kEntry>(Group(controller_, "EventLog"));
    // Instances are numbered from 0, so this is the last of the six entries. Its number 55 sets it
    // apart from the others, which keep 7.
    Set(Group(Group(controller_, "EventLog"), "EventLogEntry5"), "SequenceNumber", "55");
    // Two channels are fewer than the four instances the console prints, which leaves two for the
    // layout of a missing channel.
    for (int i = 0; i < 2; ++i) Add<kChannel>(Group(port_, "ChannelManagement"));
  }
  void TearDown() override {
    VoriTreeWriter hold;
    // The entries and channels added in SetUp sit below these four groups, so arp_ needs no
    // deletes of its own.
    for (node* n : {function_, controller_, port_, logical_})
      if (n != nullptr) delete_node(n);
    Journal::Reset();
  }
  std::string ArpLines(int i) const {
    // The printed tag is that of the entry, not of the function, so it has to be read from the
    // built node.
    return " Entry=" + Text(i) + " (Tag=" + Text(TagOf(arp_[i])) + ")\n  IpAddress  = 10.0.0." + Text(i + 1) +
           "\n  MacAddress = 00-aa-bb-cc-dd-0" + Text(i + 1) + "\n";
  }
  node* function_ = nullptr;
  node* controller_ = nullptr;
  node* port_ = nullptr;
  node* logical_ = nullptr;
  std::vector<node*> arp_;
};

TEST_F(ConsoleCommands, UnknownCommandsAndRefusedArgumentsCallNothing) {
  const std::string tag = Text(TagOf(logical_));
  const struct {
    uint32_t command;
    const char* name;
    const char* value;
    uint32_t want;
  } cases[] = {
      {0, "", "", 4},   {13, "", "", 4},  {431, "", "", 4},  {0xFFFFFFFF, "", "", 4}, {424, "", "", 1},
      {37, "DefaultGateway", "10.1.1", 21}, {37, "NoSuchName", "1", 215}, {41, "Alias", "x", 215},
      {52, "One-Way CHAP", "name,secret12345,target", 4}, {73, "Mutual CHAP", "", 4},
      {108, "8", "7", 6}, {392, "10.0.0.1", "00:11:22:33:44:55", 21}, {371, "", "", 21},
      /* Numbers past 32 bits: an index, any other number, a setter's value. */
      {391, "99999999999", "", 6}, {21, "4294967296", "", 6}, {430, "99999999999", "", 4},
      {37, "VLANId", "99999999999", 21}, {46, "10.0.0.1", "4294967296", 21}, {109, "1", "99999999999", 21},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the trace to that one call. It is created before the
    // command runs, so that any model call would show in it.
    CapturedLog log(kTrace);
    // An argument has to be refused before the first heading is printed, so the output is compared
    // with an empty text as well.
    const std::string out = Printed([&] { EXPECT_EQ(Console(c.command, tag, c.name, c.value), c.want) << c.command; });
    EXPECT_EQ(log.Text(), "") << "no model call: " << c.command;
    EXPECT_EQ(out, "") << c.command;
  }
  CapturedLog log(kTrace);
  // The index "1" is a good one, so the tag alone causes the refusal. A tag that is too large
  // gives 4, where an index that is too large gives 6.
  EXPECT_EQ(Console(391, "99999999999", "1"), 4u) << "a tag past 32 bits";
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ConsoleCommands, ArpTableEntrySelection) {
  const std::string tag = Text(TagOf(function_));
  std::string out = Printed([&] { EXPECT_EQ(Console(391, tag, "64"), 6u); });
  EXPECT_EQ(out, "");
  // With three entries the valid indexes are 0 to 2, so 3 is refused like 64, and not even the
  // heading appears.
  out = Printed([&] { EXPECT_EQ(Console(391, tag, "3"), 6u); });
  EXPECT_EQ(out, "");
  // The index -1 selects every entry; a valid index prints that one entry under the same heading.
  out = Printed([&] { EXPECT_EQ(Console(391, tag, "-1"), 0u); });
  EXPECT_EQ(out, "Arp Table\n" + ArpLines(0) + ArpLines(1) + ArpLines(2));
  out = Printed([&] { EXPECT_EQ(Console(391, tag, "1"), 0u); });
  EXPECT_EQ(out, "Arp Table\n" + ArpLines(1));
}

TEST_F(ConsoleCommands, EventLogEntries) {
  const std::string tag = Text(TagOf(controller_));
  const std::string five =
      " Entry = 5\n  SequenceNumber = 55\n  TimeStamp      = 1700\n  Severity       = Warning\n"
      "  Description    = link down\n  ErrorCode      = 12\n";
  std::string out = Printed([&] { EXPECT_EQ(Console(21, tag, "5"), 0u); });
  EXPECT_EQ(out, "Event Log\n" + five);
  // Unlike the ARP command, this one has already printed its heading when the index is refused.
  out = Printed([&] { EXPECT_EQ(Console(21, tag, "2000"), 4u); });
  EXPECT_EQ(out, "Event Log\n");
  // With -1 the entries are read one after another until one cannot be found. The status is
  // therefore 114 although all six entries, 0 to 5, were printed.
  out = Printed([&] { EXPECT_EQ(Console(21, tag, "-1"), 114u) << "ends at entry 6, which is missing"; });
  EXPECT_EQ(out.find("Event Log\n Entry = 0\n"), 0u);
  EXPECT_NE(out.find(five), std::string::npos);
  // Nothing of the missing entry may appear, not even its heading.
  EXPECT_EQ(out.find(" Entry = 6"), std::string::npos);
}

TEST_F(ConsoleCommands, PortChannelsPrintFourInstances) {
  const std::string out = Printed([&] { EXPECT_EQ(Console(422, Text(TagOf(port_))), 0u); });
  // An instance that does not exist is still printed, with zeros and empty texts, and the command
  // returns 0 all the same.
  const std::string empty =
      "  FunctionNumber  = 0\n  MacAddress      = 00-00-00-00-00-00\n  Max Bandwidth   = 0\n"
      "  Min Bandwidth   = 0\n  Port Type       = \n  State           = 0\n  LPVID           = 0\n"
      "  OuterVLANID     = 0\n  VNICName        = \n";
  const std::string used =
      "  FunctionNumber  = 3\n  MacAddress      = 00-11-22-33-44-55\n  Max Bandwidth   = 90\n"
      "  Min Bandwidth   = 10\n  Port Type       = NIC\n  State           = 1\n  LPVID           = 5\n"
      "  OuterVLANID     = 7\n  VNICName        = vnic\n";
  EXPECT_EQ(out, "Channel Management Channel Properties\nInstance=0\n" + used + "Instance=1\n" + used + "Instance=2\n" +
                     empty + "Instance=3\n" + empty);
}

TEST_F(ConsoleCommands, PassedOnActions) {
  // The two calls add to one journal, so the order of the lines below is the order of the calls.
  // The hexadecimal "0x8" reaches the action as 8.
  EXPECT_EQ(Console(430, Text(TagOf(controller_)), "-1"), 0u);
  EXPECT_EQ(Console(430, Text(TagOf(controller_)), "0x8"), 0u);
  EXPECT_EQ(Journal::Get().lines, (Lines{"SetMaxFunctionNumber(~)", "SetMaxFunctionNumber(8)"}));
}

TEST_F(ConsoleCommands, SettingAnyFieldButTheAliasKeepsIt) {
  const std::string tag = Text(TagOf(logical_));
  const struct {
    const char* name;
    const char* value;
    Lines written;
  } cases[] = {
      {"initiatoriscsiname", "iqn.new", {"InitiatorAlias=old", "InitiatoriSCSIName=iqn.new"}},
      {"MaxBytesPerSecond", "1000", {"InitiatorAlias=old"}},
      {"maxiospersecond", "5", {"InitiatorAlias=old"}},
      {"InitiatorAlias", "", {"InitiatorAlias="}},  // an alias set empty is cleared
  };
  for (const auto& c : cases) {
    // Each case starts with an empty journal, so its expected lines are those of its own command.
    Journal::Reset();
    EXPECT_EQ(Console(41, tag, c.name, c.value), 0u) << c.name;
    EXPECT_EQ(Journal::Get().lines, c.written) << c.name;
  }
}

}  // namespace
