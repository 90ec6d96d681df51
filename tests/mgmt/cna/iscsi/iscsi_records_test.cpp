/* The iSCSI record converters, the LUN text and the initiator-name check,
 * as tables of model texts and caller records. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "cna/iscsi/iscsi_records.h"
#include "cna/iscsi/iscsi_services.h"
#include "mavrik/status.h"
#include "vori/core/secret_mask.h"

namespace {

// Feeds model texts and caller records through the iSCSI converters and compares the results field
// by field. Most tests walk a local case table: Put fills the source's char fields, the converter
// writes into a zeroed or pre-marked destination, and the streamed case value names the failing
// row. Pre-marked destinations show what a converter leaves alone as well as what it writes. The
// tests share no state and can run in any order. The last two give plain strings to the LUN parser
// and the initiator-name check.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  // Clearing first ends a shorter text with zeros and removes whatever a longer earlier text left
  // behind, so one record can be filled twice.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));  // no terminator when it fills the field
}

// The words are matched as prefixes in any case: "YESterday" still counts as yes and
// "crc32c-extra" as CRC32C, while "CRC32" is one character short and gives 0, as does an empty
// field.
TEST(IscsiRecords, LoginOptionTextsFromTheModel) {
  struct Case {
    const char* yesNo;
    const char* digest;
    uint8_t expected;
  } cases[] = {{"yes", "CRC32C", 1}, {"YESterday", "crc32c-extra", 1}, {"No", "None", 0}, {"", "CRC32", 0}};
  for (const Case& c : cases) {
    MAL_LOGIN_OPTIONS from{};
    Put(from.initial_r2t, c.yesNo);
    Put(from.immediate_data, c.yesNo);
    Put(from.header_digest, c.digest);
    Put(from.data_digest, c.digest);
    RM_ISCSI_LOGIN_OPTIONS to{};
    iSCSI_CopyFromMal_LoginOptions(&to, &from);
    EXPECT_EQ(to.InitialR2T, c.expected) << c.yesNo;
    EXPECT_EQ(to.ImmediateData, c.expected) << c.yesNo;
    EXPECT_EQ(to.HeaderDigest, c.expected) << c.digest;
    EXPECT_EQ(to.DataDigest, c.expected) << c.digest;
  }
}

// The two methods match differently: one-way is a prefix match, so "One-Way CHAP!" gives 1, but
// mutual needs the whole text, so "Mutual CHAP2" gives 0. Whatever matches neither gives 0 too.
TEST(IscsiRecords, ChapSettingsFromTheModel) {
  struct Case {
    const char* method;
    uint32_t expected;
  } cases[] = {{"one-way chap", 1}, {"MUTUAL CHAP", 2}, {"Mutual CHAP2", 0}, {"None", 0}, {"One-Way CHAP!", 1}};
  for (const Case& c : cases) {
    MAL_AUTH_OPTIONS from{};
    Put(from.method, c.method);
    // Longer than the result can be: the converter has to cut it to 254 characters and end it with
    // a terminator.
    Put(from.initiator_chap_name, std::string(300, 'n'));
    Put(from.initiator_secret, std::string(20, 's'));  // fills the field
    Put(from.target_secret, "t");
    RM_ISCSI_AUTH_INFO to{};
    // Set beforehand so that the 0 expected below proves the converter clears this byte itself,
    // even though it does copy the target secret's text.
    to.targetSecretValid = 1;
    iSCSI_CopyFromMal_AuthInfo(&to, &from);
    EXPECT_EQ(to.method, c.expected) << c.method;
    EXPECT_EQ(std::strlen(to.initiatorChapName), 254u);
    // The source has 20 characters and no terminator; 19 come out because the last place goes to
    // the terminator.
    EXPECT_EQ(std::string(to.initiatorSecret), std::string(19, 's'));
    EXPECT_STREQ(to.targetSecret, "t");
    EXPECT_EQ((std::array<int, 4>{to.initiatorNameValid, to.targetNameValid, to.initiatorSecretValid,
                                  to.targetSecretValid}),
              (std::array<int, 4>{1, 1, 1, 0}));
  }
}

// The reverse direction writes fixed spellings, and a method outside the known values, such as 7,
// becomes "None".
TEST(IscsiRecords, ChapSettingsToTheModel) {
  struct Case {
    uint32_t method;
    const char* text;
  } cases[] = {{0, "None"}, {1, "One-Way CHAP"}, {2, "Mutual CHAP"}, {7, "None"}};
  for (const Case& c : cases) {
    RM_ISCSI_AUTH_INFO from{};
    from.method = c.method;
    MAL_AUTH_OPTIONS to{};
    iSCSI_CopyToMal_AuthInfo(&from, &to);
    EXPECT_STREQ(to.method, c.text) << c.method;
  }
  RM_ISCSI_AUTH_INFO from{};
  // Twenty characters go in and 16 come out: the model side takes a shorter secret than the
  // caller's record can hold.
  Put(from.initiatorSecret, std::string(20, 'a'));
  Put(from.targetChapName, "tname");
  from.initiatorSecretValid = 1;
  MAL_AUTH_OPTIONS to{};
  // A text the converter must not overwrite: the source has a different name, but only fields
  // whose valid byte is set are copied.
  Put(to.target_chap_name, "kept");
  iSCSI_CopyToMal_AuthInfo(&from, &to);
  EXPECT_EQ(std::string(to.initiator_secret), std::string(16, 'a'));
  EXPECT_STREQ(to.target_chap_name, "kept");  // its valid byte is 0
}

/* A get, a name change or a set hands back what a read gave: the mask
 * must not reach the model as a secret. */
TEST(IscsiRecords, TheMaskGoesToTheModelAsEmpty) {
  RM_ISCSI_AUTH_INFO from{};
  from.method = 1;
  Put(from.initiatorSecret, VORI_SECRET_MASK);
  from.initiatorSecretValid = 1;
  MAL_AUTH_OPTIONS to{};
  // The source's target secret is not marked valid, so nothing is copied over this field; it still
  // has to come out empty, which means the converter also clears a mask already present in the
  // destination.
  Put(to.target_secret, VORI_SECRET_MASK);  // the destination read over a record
  iSCSI_CopyToMal_AuthInfo(&from, &to);
  EXPECT_STREQ(to.initiator_secret, "");
  EXPECT_STREQ(to.target_secret, "");
  // The same destination is used again, so this also shows that a real secret replaces the text
  // emptied by the first call.
  Put(from.initiatorSecret, "a-real-secret1");
  iSCSI_CopyToMal_AuthInfo(&from, &to);
  EXPECT_STREQ(to.initiator_secret, "a-real-secret1");
}

// Both converters read the same text but know different words: "open" is session 0 and an unknown
// connection (2), "LOGGED-IN" is connection 0 and an unknown session (6). Case is ignored but the
// whole text must match, so "OPEN " with its trailing space falls to 6 and 2.
TEST(IscsiRecords, StatusTexts) {
  struct Case {
    std::string text;
    uint32_t session;
    uint32_t connection;
  } cases[] = {{"in recovery", 4, 2},       {"bogus", 6, 2},          {"open", 0, 2},
               {std::string(32, 'x'), 6, 2}, {"LOGGED-IN", 6, 0},      {"connection closed", 6, 1},
               {"Deleted", 5, 2},            {"OPEN " , 6, 2}};
  for (const Case& c : cases) {
    // The row of 32 x's fills this field with no terminator, so the converters must stop at the
    // field's length.
    char field[32];
    Put(field, c.text);
    // 99 is not a result of any row, so a converter that wrote nothing would fail the comparison.
    uint32_t session = 99, connection = 99;
    iSCSI_CopyFromMal_SessionStatus(&session, field);
    iSCSI_CopyFromMal_ConnectionStatus(&connection, field);
    EXPECT_EQ(session, c.session) << c.text;
    EXPECT_EQ(connection, c.connection) << c.text;
  }
  iSCSI_CopyFromMal_SessionStatus(nullptr, "open");  // null: nothing
}

TEST(IscsiRecords, Ipv6ConnectionKeepsItsAddressesAndPorts) {
  MAL_CONNECTION_PROPERTIES from{};
  from.flags = MAL_ADDRESS_IPV6;
  // Each address gets its own range of bytes, so a swapped pair shows: byte 3 is 0x03 in the
  // source, 0x23 in the destination and 0x43 in the redirected destination.
  for (int i = 0; i < 16; ++i) {
    from.source.ipv6[i] = static_cast<uint8_t>(i);
    from.destination.ipv6[i] = static_cast<uint8_t>(0x20 + i);
    from.redirected_destination.ipv6[i] = static_cast<uint8_t>(0x40 + i);
  }
  from.source_port = 5000;
  from.destination_port = 3260;
  from.redirected_destination_port = 3261;
  Put(from.auth_method, "mutual chap");
  Put(from.header_digest, "crc32c");
  Put(from.data_digest, "CRC32C ");
  Put(from.status, "Logged-In");
  from.connection_id = 9;
  from.tcp_mss = 1460;
  RM_ISCSI_CONNECTION to{};
  iSCSI_CopyFromMal_Connection(&to, &from);
  const _RM_IP_INFO* addresses[] = {&to.Source, &to.Destination, &to.RedirectedDestination};
  const MAL_IP_ADDRESS* model[] = {&from.source, &from.destination, &from.redirected_destination};
  const uint16_t ports[] = {5000, 3260, 3261};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(addresses[i]->flags & RM_IP_FLAG_IPV6, RM_IP_FLAG_IPV6) << i;
    EXPECT_EQ(std::memcmp(addresses[i]->address, model[i]->ipv6, 16), 0) << i;
    EXPECT_EQ(addresses[i]->port, ports[i]) << i;
  }
  EXPECT_EQ(to.AuthMethod, 2u);
  EXPECT_EQ(to.HeaderDigest, 1);
  EXPECT_EQ(to.DataDigest, 0);  // whole text only
  EXPECT_EQ(to.Status, 0u);
  EXPECT_EQ(to.ConnectionId, 9u);
  EXPECT_EQ(to.TCPMSS, 1460u);
}

TEST(IscsiRecords, SessionOptionsAndStatistics) {
  MAL_SESSION_LOGIN_OPTIONS options{};
  Put(options.initial_r2t, "Yes");
  Put(options.immediate_data, "YESterday");
  // The caller's field keeps only the low byte, so 0x1234 arrives as 0x34.
  options.default_time2wait = 0x1234;
  options.max_burst_length = 262144;
  RM_ISCSI_SESSION_LOGIN_OPTIONS sessionOptions{};
  iSCSI_CopyFromMal_SessionLoginOptions(&sessionOptions, &options);
  EXPECT_EQ(sessionOptions.InitialR2T, 1);
  EXPECT_EQ(sessionOptions.ImmediateData, 0);  // whole text here
  EXPECT_EQ(sessionOptions.DefaultTime2Wait, 0x34);
  EXPECT_EQ(sessionOptions.MaxBurstLength, 262144u);
  struct Case {
    std::string direction;
    uint32_t expected;
  } cases[] = {{"1", 1}, {"2", 2}, {"3", 0}, {std::string(256, '1'), 0}};
  for (const Case& c : cases) {
    MAL_SESSION_STATISTICS from{};
    Put(from.direction, c.direction);
    Put(from.target_alias, std::string(256, 'a'));
    from.cmd_pdus = 7;
    RM_ISCSI_SESSION_STATISTICS to{};
    iSCSI_CopyFromMal_SessionStatistics(&to, &from);
    EXPECT_EQ(to.SessionDirection, c.expected) << c.direction.size();
    EXPECT_EQ(std::strlen(to.SessionTargetAlias), 255u);
    EXPECT_EQ(to.CmdPdus, 7u);
  }
}

TEST(IscsiRecords, TablesAndAddresses) {
  MAL_ROUTE_TABLE_ENTRY route{{10, 0, 0, 0}, {255, 255, 0, 0}, {10, 0, 0, 1}, 5};
  RM_ISCSI_ROUTE_ENTRY entry;
  // The fill marks bytes the converter does not write: reserved must be zeroed, while an IPv4
  // address covers bytes 0 to 3 and leaves byte 4 onwards at 0xEE.
  std::memset(&entry, 0xEE, sizeof entry);
  iSCSI_CopyFromMal_RouteTableEntry(&entry, &route);
  EXPECT_EQ(entry.reserved, 0u);
  EXPECT_EQ(std::memcmp(entry.SubnetMask, route.subnet_mask, 4), 0);
  EXPECT_EQ(entry.Destination[4], 0xEE);
  EXPECT_EQ(entry.Gateway[4], 0xEE);
  MAL_ROUTE_TABLE_ENTRY back{};
  iSCSI_CopyToMal_RouteTableEntry(&back, &entry);
  EXPECT_EQ(std::memcmp(back.gateway, route.gateway, 4), 0);

  MAL_ARP_TABLE_ENTRY arp{{192, 168, 1, 2}, {0, 1, 2, 3, 4, 5}, 0};
  RM_ISCSI_ARP_ENTRY arpEntry{};
  arpEntry.IPAddress.flags = RM_IP_FLAG_IPV6 | 0x80;
  iSCSI_CopyFromMal_ARPTableEntry(&arpEntry, &arp);
  EXPECT_EQ(arpEntry.IPAddress.flags, 0x80);  // bit 0 cleared, others untouched
  EXPECT_EQ(arpEntry.MACAddress[5], 5);
  MAL_ARP_TABLE_ENTRY arpBack{};
  iSCSI_CopyToMal_ARPTableEntry(&arpBack, &arpEntry);
  // Ten bytes from the start of ip cover the 4 address bytes and the 6 MAC bytes that follow them,
  // so one comparison checks both.
  EXPECT_EQ(std::memcmp(&arpBack.ip, arp.ip, 10), 0);

  _RM_IP_INFO portal{};
  portal.flags = RM_IP_FLAG_IPV6;
  portal.port = 3260;
  // The last of the 16 bytes is set, so a copy of only the IPv4 length would be noticed.
  portal.address[15] = 9;
  MAL_TARGET_PORTAL_PROPERTIES model{};
  iSCSI_CopyToMal_iSCSIPortal(&portal, &model);
  EXPECT_EQ(model.port_number, 3260);
  EXPECT_EQ(model.flags, MAL_ADDRESS_IPV6);
  EXPECT_EQ(model.address.ipv6[15], 9);

  RM_ISCSI_LOGIN_OPTIONS login{1, 2, 1, 0};
  MAL_LOGIN_OPTIONS texts{};
  iSCSI_CopyToMal_LoginOptions(&login, &texts);
  EXPECT_STREQ(texts.initial_r2t, "Yes");
  EXPECT_STREQ(texts.immediate_data, "No");  // only exactly 1 is yes
  EXPECT_STREQ(texts.header_digest, "CRC32C");
  EXPECT_STREQ(texts.data_digest, "None");
}

// The text must be exactly 16 digits long; 15 or 17 give 0. The number comes from the first four
// digits, in either case, without the 0x4000 bit: "41FF..." gives 0x01FF, while "05ff..." stays
// 0x05FF. Later digits do not count, so a 1 near the end still gives 0.
TEST(IscsiRecords, LunTexts) {
  struct Case {
    const char* text;
    uint32_t lun;
  } cases[] = {{"0001000000000000", 1}, {"000100000000000", 0}, {"00010000000000000", 0},
               {"41FF000000000000", 0x01FF}, {"05ff000000000000", 0x05FF}, {"0000000000000100", 0},
               {"0005000000000000", 5}};
  for (const Case& c : cases) EXPECT_EQ(iSCSI_LunStrToLunNum(c.text), c.lun) << c.text;
  EXPECT_EQ(iSCSI_LunStrToLunNum(nullptr), 0u);
}

// Letters of both cases, digits, dots, hyphens and colons pass; an underscore or a space is
// refused. An empty name passes, whereas a null pointer has a status of its own.
TEST(IscsiRecords, InitiatorNames) {
  struct Case {
    std::string name;
    uint32_t status;
  } cases[] = {{"iqn.2026-12.Com.Example:Host-01", RM_STATUS_OK},
               {"iqn.2026-12.com.example:host_01", RM_STATUS_ERROR},
               {"iqn.2026-12.com.example host", RM_STATUS_ERROR},
               {"", RM_STATUS_OK},
               {std::string(223, 'a') + "_", RM_STATUS_OK}};  // beyond the 223rd: not checked
  for (const Case& c : cases) EXPECT_EQ(iSCSI_validate_InitName(c.name.c_str()), c.status) << c.name;
  EXPECT_EQ(iSCSI_validate_InitName(nullptr), RM_STATUS_ERROR_NULL_BUFFER);
}

}  // namespace
