/* Configuration regions: the SLI-4 update, region 23 reads and searches,
 * region 22 and region 14. */
#include <algorithm>
#include <cstring>

#include "mailbox.h"
#include "region_fixture.h"
#include "region_images.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/regions.h"

namespace {

using sim::fc::Fault;
using namespace vrk_test;
namespace cb = sim::fc::cb;

class RegionTest : public RegionFixture {
 protected:
  /* The region 23 GetRegion23 hands out. */
  static Bytes Read23(int board, std::uint32_t sli, int* status) {
    std::unique_ptr<std::uint8_t[]> image;
    std::uint32_t length = 0;
    *status = vrk::GetRegion23(board, &image, &length, sli);
    return image ? Bytes(image.get(), image.get() + length) : Bytes{};
  }
  static void GiveDevice(int board, std::uint16_t device) { Board(board).device_id = device; }
};

TEST_F(RegionTest, UpdateSendsTheWholeRegionZeroPadded) {
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::uint32_t result = 0xEEEE;
  ASSERT_EQ(VRK_IssueUpdateCfgMBox(kSli4Board, 0x102, 23, data.data(), 10, &result), 0) << "only the low byte counts";
  EXPECT_EQ(result, 0u);
  const auto sent = SentTo(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sizes, (std::vector<std::uint32_t>{48, 4096, 4}));
  for (unsigned w = 0; w < 12; ++w)
    EXPECT_EQ(sent[0].header[w], w == 0 ? 2u : w == 2 ? 1024u : w == 4 ? 23u : 0u) << "word " << w;
  Bytes expected(4096, 0);
  std::copy(data.begin(), data.end(), expected.begin());
  EXPECT_EQ(sent[0].sent[0], expected);
  EXPECT_EQ(Stored(kSli4Board, 23), Bytes(expected.begin(), expected.begin() + 1024)) << "the driver wrote 1024";

  driver().SetHandler(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX, [](sim::fc::Call& call) {
    sim::fc::PutU32LE(call.Param(2), 0, 0x55);
    return 0;
  });
  EXPECT_EQ(VRK_IssueUpdateCfgMBox(kSli4Board, 2, 22, data.data(), 10, &result), 0);
  EXPECT_EQ(result, 0x55u) << "the output word passed on";
  EXPECT_EQ(VRK_InitR23(kSli4Board), 0x55) << "the region writers report it";
}

// Region 18, the virtual-port name record: known at 20 bytes, and read as
// never written (the firmware's 0xFFF7) until it is.
TEST_F(RegionTest, VirtualPortNameRegionReadsNotInitialisedUntilWritten) {
  EXPECT_EQ(valid_region(18), 20u);
  Bytes out(20, 0xCC);
  std::uint32_t length = 20;
  EXPECT_EQ(VRK_IssueDumpMBox(kSli4Board, 2, 0, 18, 0, out.data(), &length), VRK_REGION_STATUS_FFF7);
  EXPECT_EQ(length, 0u);
  const Bytes record = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 0, 0, 0};
  std::uint32_t result = 0xEEEE;
  ASSERT_EQ(VRK_IssueUpdateCfgMBox(kSli4Board, 2, 18, record.data(), 20, &result), 0);
  length = 20;
  ASSERT_EQ(VRK_IssueDumpMBox(kSli4Board, 2, 0, 18, 0, out.data(), &length), 0);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(out, record);
}

TEST_F(RegionTest, UpdateRefusalsSendNothing) {
  ConfigureLog("0x4");
  ASSERT_EQ(Enumerate(), 4);
  const Bytes data(1025, 7);
  std::uint32_t result = 0;
  const struct {
    const char* what;
    int board;
    std::uint32_t type, region, length;
    const void* data;
    std::uint32_t* result;
    int expected;
  } cases[] = {
      {"type 1", kSli4Board, 1, 23, 10, data.data(), &result, 2},
      {"type 4", kSli4Board, 4, 23, 10, data.data(), &result, 2},
      {"SLI-3 board", kSli3Board, 2, 23, 10, data.data(), &result, 2},
      {"board outside", 9, 2, 23, 10, data.data(), &result, 1},
      {"region 3", kSli4Board, 2, 3, 10, data.data(), &result, 3},
      {"region 24", kSli4Board, 2, 24, 10, data.data(), &result, 3},
      {"1025 bytes", kSli4Board, 2, 23, 1025, data.data(), &result, 7},
      {"null data", kSli4Board, 2, 23, 10, nullptr, &result, 3},
      {"null result", kSli4Board, 2, 23, 10, data.data(), nullptr, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver().ClearJournal();
    EXPECT_EQ(VRK_IssueUpdateCfgMBox(c.board, c.type, c.region, c.data, c.length, c.result), c.expected);
    EXPECT_TRUE(SentTo(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX).empty());
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("valid_region:"), std::string::npos);
  EXPECT_NE(log.find("ERROR: Invalid region 3\n\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR: Invalid region 24\n\n"), std::string::npos);

  driver().InjectFault(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX, Fault::DriverStatus(0xBAD0004));
  EXPECT_EQ(VRK_IssueUpdateCfgMBox(kSli4Board, 2, 23, data.data(), 10, &result), 1);
  driver().InjectFault(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX, Fault::InvocationFails(0x1004));
  EXPECT_EQ(VRK_InitR23(kSli4Board), 1) << "a failed write is not reported as 0";
}

TEST_F(RegionTest, MissingRegion23ReadsAsTheDefaultImage) {
  const Bytes defaults = DefaultRegion23();
  ASSERT_EQ(Bytes(defaults.begin() + 344, defaults.begin() + 348), (Bytes{0xA2, 0x02, 0x30, 0x00}));
  const struct {
    const char* what;
    int board;
    std::uint32_t sli;
    std::uint32_t status;
  } cases[] = {
      {"SLI-4 0xFFFD", kSli4Board, 4, 0xFFFD}, {"SLI-4 0xFFF7", kSli4Board, 4, 0xFFF7},
      {"SLI-4 0xFFF6", kSli4Board, 4, 0xFFF6}, {"SLI-3 0xFFFD", kSli3Board, 3, 0xFFFD},
      {"SLI-3 0xFFF6", kSli3Board, 3, 0xFFF6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Regions(c.board).read_statuses = {c.status};
    int status = -1;
    EXPECT_EQ(Read23(c.board, c.sli, &status), defaults);
    EXPECT_EQ(status, 0);
  }
  int status = -1;
  EXPECT_EQ(Read23(kSli4Board, 4, &status), defaults) << "a region never written";
  Regions(kSli3Board).read_statuses = {0x0042};
  EXPECT_TRUE(Read23(kSli3Board, 3, &status).empty());
  EXPECT_EQ(status, 1) << "another read status";
  driver().InjectFault(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, Fault::InvocationFails(0x1004));
  EXPECT_TRUE(Read23(kSli4Board, 4, &status).empty());
  EXPECT_EQ(status, 1);
}

TEST_F(RegionTest, ReadImagesAreKeptOnlyWhenTheirRecordsWalk) {
  const Bytes params = FcoeParams(1, {0x0E, 0xFD, 0x01}, 100);
  const Bytes link = LinkDown({1, 0, 0, 0}, {0xFF, 0, 0, 0});
  Bytes unknown_third = Region23({params, ConnectList({}), Record(0x55, 0, 0, {0, 0, 0, 0}), End()});
  Bytes tail = Region23({params, End()});
  std::fill(tail.begin() + 24, tail.end(), 0x5A); /* bytes after the end marker */
  Bytes bad_version = Region23({params, End()});
  bad_version[4] = 2;
  Bytes short_read = DefaultRegion23();
  short_read.resize(1000);
  const struct {
    const char* what;
    Bytes image;
    bool kept;
  } cases[] = {
      {"the default image", DefaultRegion23(), true},
      {"four records in another order", Region23({link, ConnectList({ConnectEntry(3, 5, 0x11, 0x22)}), params, End()}),
       true},
      {"two records and the end", Region23({params, link, End()}), true},
      {"the end marker ends the walk", tail, true},
      {"a VLAN word that is no record header", Region23({FcoeParams(1, {0x0E, 0xFC, 0}, 0x55), End()}), true},
      {"third record of type 0x55", unknown_third, false},
      {"four records and no end marker", Region23({params, ConnectList({}), link, params}), true},
      {"a record running past the image", Region23({params, Record(0xA1, 0, 0, Bytes(1008, 0))}), false},
      {"the image ends before four records", Region23({params, Record(0xA1, 0, 0, Bytes(1000, 0))}), false},
      {"version 2", bad_version, false},
      {"short read", short_read, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vrk::Region23Usable(c.image), c.kept);
    Regions(kSli4Board).regions[23] = c.image;
    int status = -1;
    const Bytes read = Read23(kSli4Board, 4, &status);
    EXPECT_EQ(status, 0);
    if (c.kept) {
      EXPECT_EQ(read, c.image);
    } else {
      /* The defaults over bytes 0-358; the rest as read. */
      Bytes expected = DefaultRegion23();
      std::copy(c.image.begin() + 359, c.image.end(), expected.begin() + 359);
      EXPECT_EQ(read, expected);
    }
  }
}

TEST_F(RegionTest, SearchWalksRecordsInsideTheBuffer) {
  Bytes defaults = DefaultRegion23();
  Bytes bad_signature = defaults;
  bad_signature[3] = '4';
  Bytes bad_version = defaults;
  bad_version[4] = 0;
  /* An 0xA1 record whose 320-byte body would run past a 200-byte buffer. */
  Bytes truncated = Region23({FcoeParams(1, {0, 0, 0}, 0), ConnectList({})}, 200);
  Bytes no_end = Region23({FcoeParams(1, {0, 0, 0}, 0)}, 20);
  struct {
    const char* what;
    Bytes image;
    std::uint32_t length;
    std::uint8_t type;
    long found_at; /* -1 none */
    std::uint8_t error;
  } cases[] = {
      {"A2 in the default image", defaults, 1024, 0xA2, 344, 0},
      {"A0 in the default image", defaults, 1024, 0xA0, 8, 0},
      {"A3 meets the end", defaults, 1024, 0xA3, -1, 253},
      {"signature", bad_signature, 1024, 0xA0, -1, 255},
      {"version", bad_version, 1024, 0xA0, -1, 254},
      {"8 bytes", defaults, 8, 0xA0, -1, 252},
      {"3 bytes", defaults, 3, 0xA0, -1, 252},
      {"a body past the buffer", truncated, 200, 0xA1, -1, 252},
      {"a walk past the buffer", no_end, 20, 0xA2, -1, 252},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t error = 0x77;
    const std::uint8_t* found = vrk::searchRegion23(c.image.data(), c.length, c.type, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(found == nullptr ? -1 : found - c.image.data(), c.found_at);
  }
}

TEST_F(RegionTest, DefaultImageLeavesTheBytesAfterIt) {
  Bytes buffer(1024, 0xEE);
  vrk::initRegion23(buffer.data());
  Bytes expected = DefaultRegion23();
  std::fill(expected.begin() + 359, expected.end(), 0xEE);
  EXPECT_EQ(buffer, expected);
}

TEST_F(RegionTest, Region22ReadsAtMost31Entries) {
  Bytes image(512);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
  std::memcpy(image.data(), "RG22", 4);
  Regions(kSli3Board).regions[22] = image;
  VRK_REGION22_ENTRY entries[32];
  std::memset(entries, 0xCC, sizeof entries);
  std::uint32_t count = 0;
  ASSERT_EQ(VRK_GetRegion22(kSli3Board, entries, &count), 0);
  EXPECT_EQ(count, 31u);
  EXPECT_EQ(std::memcmp(entries, image.data() + 8, 31 * 16), 0);
  EXPECT_EQ(entries[31].bytes[0], 0xCC) << "no byte past the 31 entries";

  image[3] = '3';
  Regions(kSli3Board).regions[22] = image;
  EXPECT_EQ(VRK_GetRegion22(kSli3Board, entries, &count), 0xFFFE);
  Regions(kSli3Board).read_statuses = {0xFFF7};
  EXPECT_EQ(VRK_GetRegion22(kSli3Board, entries, &count), 5);
  EXPECT_EQ(VRK_GetRegion22(kSli3Board, nullptr, &count), 3);
  driver().InjectFault(cb::BRFC_MGMT_GET_BRFCVRK_INFO, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_GetRegion22(kSli3Board, entries, &count), 0xBAD0003) << "the type query's status";
}

TEST_F(RegionTest, Region22WritesKeepWhatTheEntriesDoNotCover) {
  Bytes image(512, 0x33);
  std::memcpy(image.data(), "RG22", 4);
  Regions(kSli3Board).regions[22] = image;
  VRK_REGION22_ENTRY entries[32];
  for (unsigned i = 0; i < 32; ++i) std::memset(entries[i].bytes, static_cast<int>(i + 1), 16);

  driver().ClearJournal();
  EXPECT_EQ(VRK_SetRegion22(kSli3Board, entries, 32), 7) << "32 entries do not fit";
  EXPECT_TRUE(driver().Journal().empty());
  ASSERT_EQ(VRK_SetRegion22(kSli3Board, entries, 31), 0);
  Bytes expected = image;
  std::memcpy(expected.data() + 8, entries, 31 * 16);
  EXPECT_EQ(Stored(kSli3Board, 22), expected) << "bytes 504-511 as read";
  ASSERT_EQ(VRK_SetRegion22(kSli3Board, entries, 0), 0);
  EXPECT_EQ(Stored(kSli3Board, 22), expected);

  /* The update mailbox of the older boards: the image in the extension
   * block, its length in the command. */
  const auto& images = Board(kSli3Board).Area<sim::fc::MailboxState>().images;
  const Bytes& last = images.back();
  EXPECT_EQ(last[1], 0x1B);
  EXPECT_EQ(last[4], 0x32);
  EXPECT_EQ(last[8] | last[9] << 8, 22);
  EXPECT_EQ(last[10] | last[11] << 8, 512);
  EXPECT_EQ(sim::fc::GetU32LE(last, 16), 512u);
}

TEST_F(RegionTest, Region22IsRebuiltWhenMissingOrOutOfForm) {
  VRK_REGION22_ENTRY entry;
  std::memset(entry.bytes, 0x44, sizeof entry.bytes);
  Bytes expected(512, 0);
  std::memcpy(expected.data(), "RG22\x01", 5);
  std::memset(expected.data() + 8, 0x44, 16);
  const struct {
    const char* what;
    std::deque<std::uint32_t> statuses;
    Bytes region;
    int result;
    unsigned writes;
  } cases[] = {
      {"0xFFFD", {0xFFFD}, {}, 0, 2},
      {"0xFFF7", {0xFFF7}, {}, 0, 2},
      {"0xFFF6", {0xFFF6}, {}, 0, 2},
      {"0xFFFC", {0xFFFC}, {}, 0, 2},
      {"0xFFFE", {0xFFFE}, {}, 0, 2},
      {"another signature", {}, Bytes(512, 0x11), 0, 2},
      {"another status", {0x0042}, {}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Regions(kSli3Board).regions[22] = c.region;
    Regions(kSli3Board).read_statuses = c.statuses;
    const std::size_t before = Board(kSli3Board).Area<sim::fc::MailboxState>().images.size();
    EXPECT_EQ(VRK_SetRegion22(kSli3Board, &entry, 1), c.result);
    const auto& images = Board(kSli3Board).Area<sim::fc::MailboxState>().images;
    const auto writes = std::count_if(images.begin() + static_cast<long>(before), images.end(),
                                      [](const Bytes& m) { return m[1] == 0x1B; });
    EXPECT_EQ(static_cast<unsigned>(writes), c.writes);
    if (c.result == 0) {
      EXPECT_EQ(Stored(kSli3Board, 22), expected);
    }
  }
}

TEST_F(RegionTest, Sli4DevicesTakeRegions22And14ByTheUpdateCallback) {
  GiveDevice(kSli4Board, 0x0704);
  ASSERT_EQ(VRK_InitR22(kSli4Board), 0);
  Bytes empty(512, 0);
  std::memcpy(empty.data(), "RG22\x01", 5);
  EXPECT_EQ(Stored(kSli4Board, 22), empty);
  auto sent = SentTo(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[2], 512u);
  EXPECT_EQ(sent[0].header[4], 22u);

  VRK_REGION22_ENTRY entries[2];
  std::memset(entries, 0x21, sizeof entries);
  std::uint32_t count = 0;
  ASSERT_EQ(VRK_SetRegion22(kSli4Board, entries, 2), 0);
  VRK_REGION22_ENTRY read[VRK_REGION22_MAX_ENTRIES];
  ASSERT_EQ(VRK_GetRegion22(kSli4Board, read, &count), 0);
  EXPECT_EQ(std::memcmp(read, entries, sizeof entries), 0);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_MBOX).size(), 0u) << "no mailbox on these boards";
  Regions(kSli4Board).regions[22] = Bytes{'R', 'G', '2', '2', 1};
  EXPECT_EQ(VRK_GetRegion22(kSli4Board, read, &count), 0xFFFE) << "a read shorter than the region";

  Bytes region14(1000);
  for (std::size_t i = 0; i < region14.size(); ++i) region14[i] = static_cast<std::uint8_t>(i * 3);
  driver().ClearJournal();
  ASSERT_EQ(VRK_SetRegion14(kSli4Board, region14.data()), 0);
  sent = SentTo(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[2], 1000u);
  EXPECT_EQ(sent[0].header[4], 14u);
  EXPECT_EQ(Stored(kSli4Board, 14), region14);

  GiveDevice(kSli4Board, 0xE200);
  driver().ClearJournal();
  EXPECT_EQ(VRK_SetRegion14(kSli4Board, region14.data()), 2);
  EXPECT_EQ(VRK_SetRegion14(kSli4Board, nullptr), 3);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX).empty());
}

TEST_F(RegionTest, DefaultRegion23IsWrittenByEitherRoad) {
  ASSERT_EQ(VRK_InitR23(kSli4Board), 0);
  EXPECT_EQ(Stored(kSli4Board, 23), DefaultRegion23());
  ASSERT_EQ(VRK_InitR23(kSli3Board), 0);
  EXPECT_EQ(Stored(kSli3Board, 23), DefaultRegion23());
  EXPECT_EQ(VRK_InitR23(9), 1);
}

}  // namespace
