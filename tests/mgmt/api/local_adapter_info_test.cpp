/* Local adapter records: the summary record's versions from a chosen
 * discovery list, the adapter record from the simulated HBA API, the
 * adapter type table. */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/attributes.h"
#include "fc/inventory/board_map.h"
#include "mavrik/local_adapter_info.h"
#include "query_fixture.h"

namespace {

using LocalAdapterInfo = api_test::QueryLibrary;

/* What the fake discovery builder lists. */
struct Listing {
  uint32_t kind = 0;         /* 556 */
  bool typed = true;         /* 527 present */
  uint32_t family = 0xF100;  /* 527 */
  uint32_t status = 0;       /* the builder's answer */
  const char* host = "host-a";
} g_listing;

// Each of the three names differs from the others in its leading bytes, so a comparison shows
// which attribute a field was filled from.
const uint8_t kNode[8] = {0x20, 0, 0, 0, 0xC9, 1, 2, 3};
const uint8_t kFabric[8] = {0x10, 0, 0, 0x05, 0x1E, 9, 9, 9};
// Six address bytes padded with two zeros, because the tests compare all 8 bytes of nodeWWN with
// it.
const uint8_t kMac[8] = {0x00, 0x90, 0xFA, 1, 2, 3, 0, 0};

// Stands in for the discovery builder: it writes one list whose contents the tests steer through
// g_listing. Each append takes the position the one before it returned, so the calls form a chain
// and the final p tells whether the whole list fitted.
uint32_t FakeDiscovery(const HBA_NAME*, uint8_t* at, uint32_t* count, uint16_t* used, uint16_t room) {
  *count = 0;
  *used = 4;
  uint8_t* p = at;
  p = appendStringAttribute(count, p, 513, g_listing.host, used, room);
  p = appendStringAttribute(count, p, 514, "Maker", used, room);
  p = appendStringAttribute(count, p, 515, "SER123", used, room);
  p = appendStringAttribute(count, p, 516, "Model-516", used, room);
  p = appendBinaryCharAttribute(count, p, 518, kNode, 8, used, room);
  // With typed false, 527 is left out while the rest of the list stays the same, so a test sees
  // what the missing type alone changes.
  if (g_listing.typed) p = appendInt32Attribute(count, p, 527, g_listing.family, used, room);
  p = appendBinaryCharAttribute(count, p, 535, kFabric, 8, used, room);
  p = appendStringAttribute(count, p, 553, "1", used, room);
  p = appendInt32Attribute(count, p, 555, 0x42, used, room);
  p = appendInt32Attribute(count, p, 556, g_listing.kind, used, room);
  // Bit 16 is set on purpose: 0x10005 must come out as 5, which shows that only the low 16 bits
  // are kept.
  p = appendInt32Attribute(count, p, 559, 0x10005, used, room);
  p = appendInt32Attribute(count, p, 560, 3, used, room);
  p = appendBinaryCharAttribute(count, p, 571, kMac, 8, used, room);
  // 35 characters for a field of 32: the trailing XYZ must be dropped.
  p = appendStringAttribute(count, p, 586, "0123456789abcdef0123456789abcdefXYZ", used, room);
  p = appendInt32Attribute(count, p, 774, 2, used, room);
  p = appendInt32Attribute(count, p, 782, 6, used, room);
  p = appendInt32Attribute(count, p, 802, 5, used, room);
  // Checked once after the last append, so a list that does not fit is reported ahead of the
  // status a test chose.
  if (p == nullptr) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  // The list is complete by now even when this is an error. The test of the stopped adapter needs
  // that, as it expects a described record together with a failing status.
  return g_listing.status;
}

class Summary : public LocalAdapterInfo {
 protected:
  // The order matters: the base fills ops_ with the library's own table, then one entry is
  // replaced, and the table is registered before the library starts. g_listing is global and
  // outlives a test, so it is reset here, or one test's kind or host name would reach the next.
  void SetUp() override {
    LocalAdapterInfo::SetUp();
    g_listing = Listing{};
    ops_.discoveryAttributes = FakeDiscovery;
    UseOperations();
    Start(api_test::Adapters(1));
  }
  /* Board 0 described by version 3. */
  RM_LOCAL_HBA_INFO_V3 V3(uint32_t expected = 0) {
    // The descriptor starts as zeros, so it names board 0 and any field the call leaves alone
    // reads 0. The record is left unset, so the values a test compares must come from the call,
    // also when it fails.
    RM_LOCAL_HBA_DESC desc{};
    RM_LOCAL_HBA_INFO_V3 info;
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions returning
    // void.
    EXPECT_EQ(RM_GetLocalHBAInfoV3(&desc, &info), expected);
    desc_ = desc;
    return info;
  }
  RM_LOCAL_HBA_DESC desc_{};
};

// The list holds the same attributes for each kind, so differences between the records come from
// the kind alone. Kind 1, for example, gives flags 0x006, the MAC bytes as node name and no fabric
// name, while kind 2 gives 0x012 and keeps both Fibre Channel names.
TEST_F(Summary, VersionThreeFlagsFollowTheFunctionKind) {
  struct Case {
    uint32_t kind;
    uint32_t flags;
    bool fibreChannel;
  } cases[] = {
      {0, 0x000, true},  {1, 0x006, false}, {2, 0x012, true},
      {3, 0x00A, false}, {4, 0x080, true},  {6, 0x40A, false},
  };
  for (const Case& c : cases) {
    g_listing.kind = c.kind;
    const RM_LOCAL_HBA_INFO_V3 info = V3();
    const RM_LOCAL_HBA_INFO& v1 = info.v2.v1;
    EXPECT_EQ(info.flags, c.flags) << "kind " << c.kind;
    // The family from 527 with the top bit set: 0x80000000 | 0xF100.
    EXPECT_EQ(v1.hbaType, 0x8000F100u) << "kind " << c.kind;
    EXPECT_EQ(info.pciFunctionNumber, 3u);
    EXPECT_EQ(info.attribute559, 5u) << "low 16 bits";
    EXPECT_EQ(desc_.portState, 2u);
    if (c.fibreChannel) {
      EXPECT_EQ(0, std::memcmp(v1.nodeWWN, kNode, 8)) << "kind " << c.kind;
      EXPECT_EQ(0, std::memcmp(v1.fabricName, kFabric, 8));
      EXPECT_STREQ(info.v2.portNumberText, "1");
      EXPECT_EQ(desc_.discoveredPorts, 6u);
    } else {
      EXPECT_EQ(0, std::memcmp(v1.nodeWWN, kMac, 8)) << "kind " << c.kind;
      const uint8_t zero[8] = {};
      // The list does carry a fabric name in 535; for these kinds it must not be copied.
      EXPECT_EQ(0, std::memcmp(v1.fabricName, zero, 8)) << "no fabric name";
      EXPECT_EQ(desc_.discoveredPorts, 0u);
    }
    // 802 is listed as 5 for each kind but reaches the descriptor only with the converged flag;
    // otherwise the 0 from V3's cleared descriptor remains.
    EXPECT_EQ(desc_.physPortState, (c.flags & RM_LOCAL_HBA_FLAG_CONVERGED) != 0 ? 5u : 0u) << "kind " << c.kind;
  }
  // The loop left kind at 6. Kind 0 adds no flags of its own (0x000 in the table), so the whole
  // word must equal the family flag.
  g_listing.kind = 0;
  g_listing.family = 0xFED5;
  EXPECT_EQ(V3().flags, RM_LOCAL_HBA_FLAG_FAMILY_FE05);
}

TEST_F(Summary, EachVersionWritesItsOwnSizeOnly) {
  struct Case {
    // One signature for the four calls; lambdas without captures convert to it, and each casts the
    // buffer to its own record type.
    uint32_t (*call)(RM_LOCAL_HBA_DESC*, void*);
    size_t bytes;
  } cases[] = {
      {[](RM_LOCAL_HBA_DESC* d, void* i) { return RM_GetLocalHBAInfo(d, static_cast<RM_LOCAL_HBA_INFO*>(i)); }, 172},
      {[](RM_LOCAL_HBA_DESC* d, void* i) { return RM_GetLocalHBAInfoV2(d, static_cast<RM_LOCAL_HBA_INFO_V2*>(i)); }, 240},
      {[](RM_LOCAL_HBA_DESC* d, void* i) { return RM_GetLocalHBAInfoV3(d, static_cast<RM_LOCAL_HBA_INFO_V3*>(i)); }, 248},
      {[](RM_LOCAL_HBA_DESC* d, void* i) { return RM_GetLocalHBAInfoV4(d, static_cast<RM_LOCAL_HBA_INFO_V4*>(i)); }, 284},
  };
  for (const Case& c : cases) {
    uint8_t record[400];
    // A pattern on both sides of the record's end shows its exact size: for version 1, byte 171
    // must have changed and byte 172 must still be 0xAB.
    std::memset(record, 0xAB, sizeof record);
    RM_LOCAL_HBA_DESC desc{};
    ASSERT_EQ(c.call(&desc, record), 0u) << c.bytes;
    EXPECT_EQ(record[c.bytes], 0xAB) << c.bytes;
    EXPECT_NE(record[c.bytes - 1], 0xAB) << c.bytes;
  }
  RM_LOCAL_HBA_DESC desc{};
  RM_LOCAL_HBA_INFO_V4 v4;
  ASSERT_EQ(RM_GetLocalHBAInfoV4(&desc, &v4), 0u);
  EXPECT_EQ(v4.pciBusNumber, 0x42u);
  // Built with an explicit length, since the 32 characters fill the field and a string compare
  // would read on past it.
  EXPECT_EQ(std::string(v4.portNames, 32), "0123456789abcdef0123456789abcdef") << "not terminated at 32";
  EXPECT_EQ(v4.v3.flags & RM_LOCAL_HBA_FLAG_PORT_NAMES, RM_LOCAL_HBA_FLAG_PORT_NAMES);
  EXPECT_STREQ(v4.v3.v2.serialNumber, "SER123");
  EXPECT_STREQ(v4.v3.v2.v1.modelDescription, "Model-516");
  EXPECT_STREQ(v4.v3.v2.v1.manufacturer, "Maker");
}

TEST_F(Summary, HostNamesAreCutOrReplacedAndAMissingTypeGivesError) {
  g_listing.host = "";
  EXPECT_STREQ(V3().v2.v1.hostName, "UNKNOWN HOST");
  g_listing.host = "a-host-name-of-forty-characters-long-xyz";
  // The 40 characters are cut to the first 31, "a-host-name-of-forty-characters", followed by a
  // terminator.
  EXPECT_EQ(std::string(V3().v2.v1.hostName), std::string(g_listing.host).substr(0, 31));
  g_listing.typed = false;
  // 560 is still listed as 3, yet the function number reads 0xFFFF: without a type the call fails
  // and the record shows its defaults.
  const RM_LOCAL_HBA_INFO_V3 info = V3(RM_STATUS_ERROR);
  EXPECT_EQ(info.v2.v1.hbaType, 0u);
  EXPECT_EQ(info.pciFunctionNumber, 0xFFFFu);
}

// Only the stopped status is turned into success, with 0xEE in the descriptor as the sign of it.
// Another builder error is returned unchanged.
TEST_F(Summary, AnAdapterThatStoppedIsMarkedAndStillDescribed) {
  g_listing.status = RM_STATUS_ERROR_ADAPTER_STOPPED;
  RM_LOCAL_HBA_DESC desc{};
  RM_LOCAL_HBA_INFO info;
  ASSERT_EQ(RM_GetLocalHBAInfo(&desc, &info), 0u);
  EXPECT_EQ(desc.stoppedMarker, 0xEE);
  EXPECT_EQ(info.hbaType, 0x8000F100u);
  g_listing.status = RM_STATUS_ERROR_NOT_SUPPORTED;
  EXPECT_EQ(RM_GetLocalHBAInfo(&desc, &info), RM_STATUS_ERROR_NOT_SUPPORTED);
  // One board was started, so 7 does not exist. The builder's status is still NOT_SUPPORTED, so
  // the different answer comes from the board number.
  desc.boardNumber = 7;
  EXPECT_EQ(RM_GetLocalHBAInfo(&desc, &info), RM_STATUS_ERROR_NO_LOCAL_HBA);
}

// Runs on the plain fixture with the simulated board's own port name. isLocal is set because a
// descriptor without it is refused for a different reason.
TEST_F(LocalAdapterInfo, AnotherMakersPortIsRefused) {
  Start(api_test::Adapters(1));
  RM_LOCAL_HBA_DESC desc{};
  desc.isLocal = 1;
  RM_LOCAL_HBA_INFO info;
  EXPECT_EQ(RM_GetLocalAdapterInfo(&desc, &info), RM_STATUS_ERROR_NOT_CORVANE_PORT);
}

TEST(AdapterTypeTable, FindsTheDeviceIdInTheLowBitsAndEmptiesTheTextOtherwise) {
  char text[15];
  // The top byte 0xAB does not disturb the lookup of 0xF100. The text keeps its trailing space.
  EXPECT_EQ(RM_GetAdapterType(0xAB00F100u, text), 0u);
  EXPECT_STREQ(text, "CVF-7100 ");
  // The buffer still holds the name found before, so the empty text shows that a failed lookup
  // clears it.
  EXPECT_EQ(RM_GetAdapterType(0xFB00, text), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(RM_GetAdapterType(0xF10B, text), 0u);
  char other[15];
  EXPECT_EQ(RM_GetAdapterType(0x338F, other), 0u);
  // Only a high bit is set, so the low bits are 0, which is no device id in the table.
  EXPECT_EQ(RM_GetAdapterType(0x01000000u, text), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

}  // namespace
