/* FCoE settings in region 23 and the discovered-FCF walk. */
#include <algorithm>
#include <cstring>
#include <memory>

#include "fcoe_internal.h"
#include "fcoe_state.h"
#include "region_fixture.h"
#include "vrk/driver_info.h"
#include "vrk/fcoe.h"
#include "vrk/regions.h"

namespace {

using sim::fc::Fault;
using namespace vrk_test;
namespace cb = sim::fc::cb;

// Works on raw images of region 23, the flash region that holds the FCoE parameters, the connect
// list and the persistent link-down record. Tests store an image, call the library, and compare
// the bytes stored afterwards, so a change to a neighbouring record shows as well.
class FcoeTest : public RegionFixture {
 protected:
  void SetUp() override {
    RegionFixture::SetUp();
    // The link-down calls answer 2 without this feature bit, as PersistentLinkDown shows by
    // clearing it again, so every board starts with it set.
    for (int b = 0; b < 4; ++b) Board(b).Area<sim::fc::DriverInfoState>().feature_list |= 0x400;
  }
  static void Put23(int board, const Bytes& image) { Regions(board).regions[23] = image; }
  static Bytes Stored23(int board) { return Stored(board, 23); }
  // Counts the update-mailbox calls still in the journal. A test that expects 0 after an earlier
  // successful write has to clear the journal first.
  static unsigned Writes() {
    return static_cast<unsigned>(SentTo(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX).size());
  }
};

TEST_F(FcoeTest, DefaultRegionGivesTheDefaultParameters) {
  VRK_FIP_PARAMS p;
  // A non-zero fill, so that a field the getter leaves alone can be told from one it sets to 0.
  std::memset(&p, 0xEE, sizeof p);
  ASSERT_EQ(VRK_FCoEGetParams(kSli4Board, &p), 0);
  EXPECT_EQ(p.version, 1);
  EXPECT_EQ(Bytes(p.FCMap, p.FCMap + 3), (Bytes{0x0E, 0xFC, 0x00}));
  EXPECT_EQ(p.VLanValid, 1);
  EXPECT_EQ(p.VLanId, 0);
  EXPECT_EQ(p.reserved[0], 0xEE) << "not touched";

  driver().ClearJournal();
  EXPECT_EQ(VRK_FCoEGetParams(kSli3Board, &p), 2);
  EXPECT_EQ(VRK_FCoESetParams(kSli3Board, &p), 2);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX).empty()) << "SLI-3: the region not read";
  // Each refusal has its own code: 2 for an SLI-3 board, 1 for a board that was not enumerated, 3
  // for a null pointer.
  EXPECT_EQ(VRK_FCoEGetParams(9, &p), 1);
  EXPECT_EQ(VRK_FCoEGetParams(kSli4Board, nullptr), 3);
}

/* Every write rewrites the whole region: a valid image, the default one
 * written and read back among them, comes back unchanged but for the
 * record written. */
TEST_F(FcoeTest, ReadModifyWriteKeepsTheRestOfTheRegion) {
  // Records start at byte 8. The link-down record takes 12 bytes and the connect list 324, so the
  // parameters stand at 8 + 12 + 324 = 344. The default image has the two short records the other
  // way round, with the parameters at 8.
  Bytes custom = Region23({LinkDown({0xFF, 0, 0, 0}, {1, 0, 1, 0}),
                           ConnectList({ConnectEntry(0x0B, 20, 0x11, 0x22), ConnectEntry(0x03, 30, 0x33, 0x44)}),
                           FcoeParams(1, {0x0E, 0xFD, 0x07}, 300), End()});
  // The end marker stands at 356, so these bytes belong to no record. A setter that rebuilt the
  // region from its records would lose them.
  std::fill(custom.begin() + 400, custom.end(), 0x6B); /* bytes after the end marker */
  VRK_FIP_PARAMS p{};
  const std::uint8_t fc_map[3] = {0x0E, 0xFC, 0x2A};
  std::memcpy(p.FCMap, fc_map, 3);
  p.VLanValid = 1;
  p.VLanId = 0x1064; /* 12 bits kept */
  const Bytes written_params = FcoeParams(1, {0x0E, 0xFC, 0x2A}, 0x064);

  // The record stands at a different offset in each image, so a setter with a fixed offset would
  // fail one of the two passes.
  for (const bool through_init : {true, false}) {
    SCOPED_TRACE(through_init ? "the default image" : "a custom image");
    if (through_init)
      ASSERT_EQ(VRK_InitR23(kSli4Board), 0);
    else
      Put23(kSli4Board, custom);
    // Taken before the setter runs, because the stored region is what the setter changes.
    const Bytes before = through_init ? Stored23(kSli4Board) : custom;
    const long at = through_init ? 8 : 344; /* where the FCoE parameters record stands */
    ASSERT_EQ(VRK_FCoESetParams(kSli4Board, &p), 0);
    Bytes expected = before;
    std::copy(written_params.begin(), written_params.end(), expected.begin() + at);
    EXPECT_EQ(Stored23(kSli4Board), expected);

    VRK_FIP_PARAMS read{};
    ASSERT_EQ(VRK_FCoEGetParams(kSli4Board, &read), 0);
    EXPECT_EQ(read.VLanId, 0x064);
    EXPECT_EQ(read.FCMap[2], 0x2A);
  }

  /* The link-down setter on an older board: both dump-mailbox roads. */
  Put23(kSli3Board, custom);
  ASSERT_EQ(VRK_SetPersistLinkDown(kSli3Board, 1), 0);
  Bytes expected = custom;
  // From byte 8: four bytes of record header, four of the first slot, then the third byte of the
  // second slot, which is byte 18. The first slot starts with 0xFF and does not apply, so the
  // second one is changed. Link enable 0 means link down.
  expected[8 + 10] = 0; /* second slot's link-enable byte */
  EXPECT_EQ(Stored23(kSli3Board), expected);
  std::uint16_t down = 7;
  ASSERT_EQ(VRK_GetPersistLinkDown(kSli3Board, &down), 0);
  EXPECT_EQ(down, 1);
}

TEST_F(FcoeTest, ParameterWritesKeepOnlyAValidVlan) {
  VRK_FIP_PARAMS p{};
  // Only 1 counts as valid. With 2, the VLAN id 100 given below is dropped and 0 is stored.
  p.VLanValid = 2;
  p.VLanId = 100;
  ASSERT_EQ(VRK_FCoESetParams(kSli4Board, &p), 0);
  const Bytes region = Stored23(kSli4Board);
  EXPECT_EQ(Bytes(region.begin() + 8, region.begin() + 20), FcoeParams(0, {0, 0, 0}, 0))
      << "VLAN invalid and 0, version 1";

  // The usual record has 8 bytes after its header, which is 2 words; this one has 12. Getter and
  // setter both refuse the odd length with 7 and do not use the record.
  Put23(kSli4Board, Region23({Record(0xA0, 1, 1, Bytes(12, 0)), End()}));
  // The successful write above is in the journal and would spoil the count of 0 writes at the end.
  driver().ClearJournal();
  EXPECT_EQ(VRK_FCoESetParams(kSli4Board, &p), 7) << "a record of 3 words";
  EXPECT_EQ(VRK_FCoEGetParams(kSli4Board, &p), 7);
  // The setter does not add a missing record. Note the different codes for the same condition: 3
  // from the setter, 1 from the getter.
  Put23(kSli4Board, Region23({LinkDown({1, 0, 1, 0}, {0xFF, 0, 0, 0}), End()}));
  EXPECT_EQ(VRK_FCoESetParams(kSli4Board, &p), 3) << "no record to write";
  EXPECT_EQ(VRK_FCoEGetParams(kSli4Board, &p), 1) << "no record to read";
  EXPECT_EQ(Writes(), 0u);
}

TEST_F(FcoeTest, ConnectListWrites) {
  // A 4-byte header with the entries behind it. The buffer really has room for 17, so the refusal
  // comes from the limit of 16 and not from the memory.
  auto storage = std::make_unique<std::uint8_t[]>(4 + 17 * sizeof(VRK_FCF_CONNECT_ENTRY));
  auto* list = reinterpret_cast<VRK_FCF_CONNECT_LIST*>(storage.get());
  list->numberOfEntries = 17;
  EXPECT_EQ(VRK_FCoESetFCFConnectList(kSli4Board, list), 7);
  // Filled in even when the list is refused, so the caller learns the limit.
  EXPECT_EQ(list->maxNumOfEntries, 16);
  EXPECT_EQ(Writes(), 0u) << "17 entries: nothing written";

  list->numberOfEntries = 2;
  for (unsigned i = 0; i < 2; ++i) {
    // Only the low six bits are stored: 0xFF becomes 0x3F in the expected entries.
    list->entries[i].flags = 0xFF;
    list->entries[i].vlan_id = static_cast<std::uint16_t>(100 + i);
    std::memset(list->entries[i].fabric_name, 0x10 + static_cast<int>(i), 8);
    std::memset(list->entries[i].switch_name, 0x20 + static_cast<int>(i), 8);
  }
  ASSERT_EQ(VRK_FCoESetFCFConnectList(kSli4Board, list), 0);
  const Bytes region = Stored23(kSli4Board);
  // The whole record is compared, 4 header bytes and 16 entries of 20 bytes, so the 14 unused
  // entries are checked along with the two written.
  EXPECT_EQ(Bytes(region.begin() + 20, region.begin() + 344),
            ConnectList({ConnectEntry(0x3F, 100, 0x10, 0x20), ConnectEntry(0x3F, 101, 0x11, 0x21)}));
}

TEST_F(FcoeTest, ConnectListReadsAtMostTheCapacity) {
  // The second entry has flags 0 and counts as not in use. The other three have bit 0 set and are
  // the ones reported.
  Put23(kSli4Board, Region23({FcoeParams(1, {0, 0, 0}, 0),
                              ConnectList({ConnectEntry(0x1FF, 1, 1, 1), ConnectEntry(0, 2, 2, 2),
                                           ConnectEntry(0x03, 3, 3, 3), ConnectEntry(0x01, 4, 4, 4)}),
                              End()}));
  auto storage = std::make_unique<std::uint8_t[]>(4 + 4 * sizeof(VRK_FCF_CONNECT_ENTRY));
  auto* list = reinterpret_cast<VRK_FCF_CONNECT_LIST*>(storage.get());
  std::memset(storage.get(), 0xEE, 4 + 4 * sizeof(VRK_FCF_CONNECT_ENTRY));
  // This field is the caller's capacity on the way in and the number of entries in use on the way
  // out, so it has to be set again before every call.
  list->numberOfEntries = 1;
  EXPECT_EQ(VRK_FCoEGetFCFConnectList(kSli4Board, list), 7);
  EXPECT_EQ(list->numberOfEntries, 3) << "three in use";
  EXPECT_EQ(list->maxNumOfEntries, 16);
  EXPECT_EQ(list->entries[0].flags, 0xFF) << "the low 8 bits";
  EXPECT_EQ(list->entries[0].vlan_id, 1);
  EXPECT_EQ(list->entries[0].reserved, 0xEEEE) << "not touched";
  EXPECT_EQ(list->entries[1].flags, 0xEEEE) << "nothing past the capacity";

  list->numberOfEntries = 4;
  // Entries in use are packed together: the unused VLAN 2 leaves no gap, and VLAN 3 moves up to
  // position 1.
  ASSERT_EQ(VRK_FCoEGetFCFConnectList(kSli4Board, list), 0);
  EXPECT_EQ(list->numberOfEntries, 3);
  EXPECT_EQ(list->entries[1].vlan_id, 3);
  EXPECT_EQ(list->entries[2].vlan_id, 4);
}

TEST_F(FcoeTest, PersistentLinkDown) {
  // Neither 0 nor 1, so a getter that returns 0 without writing its result would be noticed.
  std::uint16_t down = 7;
  ASSERT_EQ(VRK_GetPersistLinkDown(kSli4Board, &down), 0);
  EXPECT_EQ(down, 0) << "the default region";
  ASSERT_EQ(VRK_SetPersistLinkDown(kSli4Board, 1), 0);
  ASSERT_EQ(VRK_GetPersistLinkDown(kSli4Board, &down), 0);
  EXPECT_EQ(down, 1);
  // In the default image the link-down record starts at 344; 4 header bytes and 2 more lead to the
  // first slot's link-enable byte.
  EXPECT_EQ(Stored23(kSli4Board)[350], 0);
  // 0x10000 cut to 16 bits is 0, so this call turns link-down off again and the getter reads 0.
  ASSERT_EQ(VRK_SetPersistLinkDown(kSli4Board, 0x10000), 0) << "only the low 16 bits count";
  ASSERT_EQ(VRK_GetPersistLinkDown(kSli4Board, &down), 0);
  EXPECT_EQ(down, 0);

  /* The second slot when the first does not apply; the value word set to
   * 0x30 on the way. */
  Bytes image = Region23({Record(0xA2, 0x12, 0x00, {0xFF, 0, 1, 0, 1, 0, 1, 0}), End()});
  Put23(kSli4Board, image);
  // A value of 2 has the same effect as 1: the link-enable byte becomes 0.
  ASSERT_EQ(VRK_SetPersistLinkDown(kSli4Board, 2), 0);
  // Byte 10 is the third byte of the record header, 0x12 before the call. Byte 18 is the
  // link-enable byte of the second slot, as in the custom image above.
  image[10] = 0x30;
  image[18] = 0;
  EXPECT_EQ(Stored23(kSli4Board), image);

  // Both slots start with 0xFF, so there is none to read or change, and the setter must not write
  // the region back.
  Put23(kSli4Board, Region23({Record(0xA2, 0x30, 0x00, {0xFF, 0, 1, 0, 0xFF, 0, 1, 0}), End()}));
  driver().ClearJournal();
  EXPECT_EQ(VRK_GetPersistLinkDown(kSli4Board, &down), 2) << "no slot applies";
  EXPECT_EQ(VRK_SetPersistLinkDown(kSli4Board, 1), 2);
  EXPECT_EQ(Writes(), 0u);

  // Without the feature bit both calls stop before they touch the flash. The result is also 2, so
  // a caller cannot tell this case from the one above by the code.
  Board(kSli4Board).Area<sim::fc::DriverInfoState>().feature_list &= ~0x400u;
  driver().ClearJournal();
  EXPECT_EQ(VRK_GetPersistLinkDown(kSli4Board, &down), 2);
  EXPECT_EQ(VRK_SetPersistLinkDown(kSli4Board, 1), 2);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX).empty()) << "the region not read";
  std::uint8_t supported = 9;
  // An unsupported feature is a normal answer, 0 with the flag cleared; an error is returned only
  // for the board that does not exist.
  EXPECT_EQ(vrk::support_persist_link_disable(kSli4Board, &supported), 0);
  EXPECT_EQ(supported, 0);
  EXPECT_EQ(vrk::support_persist_link_disable(9, &supported), 1);
}

/* Test FCF records: fabric names 0xF0 + i, valid unless said. */
sim::fc::FcfRecord Fcf(std::uint8_t i, bool valid = true) {
  // Each field has its own base plus i, so a byte from the wrong field or record shows: record 2
  // has 0xF2 in its fabric name, 0xE2 in its switch name and 0xD2 in its descriptor.
  sim::fc::FcfRecord r;
  r.fabric_name.fill(static_cast<std::uint8_t>(0xF0 + i));
  r.switch_name.fill(static_cast<std::uint8_t>(0xE0 + i));
  r.mac = {0, 0x10, 0x20, 0x30, 0x40, i};
  r.fc_map = {0x0E, 0xFC, i};
  r.valid = valid;
  // Records with an even number are available. This becomes the State of the entry, so records 0
  // and 2 give 1 and record 3 gives 0.
  r.available = i % 2 == 0;
  r.keep_alive_ms = 1000u * i;
  r.priority = 100u + i;
  r.descriptor.fill(static_cast<std::uint8_t>(0xD0 + i));
  return r;
}

// Adds a caller's list with room for four entries and direct access to the FCF table of the
// simulated SLI-4 board. list_ points into storage_ and is valid only as long as that buffer is.
class FcfListTest : public FcoeTest {
 protected:
  void SetUp() override {
    FcoeTest::SetUp();
    // Eight bytes for the two counts, then the entries. NoOfEntries is capacity in and count out,
    // which is why the tests set it before each call.
    storage_ = std::make_unique<std::uint8_t[]>(8 + 4 * sizeof(VRK_FCF_ENTRY));
    list_ = reinterpret_cast<VRK_FCF_LIST*>(storage_.get());
  }
  std::vector<sim::fc::FcfRecord>& Table() { return Board(kSli4Board).Area<sim::fc::FcoeState>().fcf_table; }
  std::unique_ptr<std::uint8_t[]> storage_;
  VRK_FCF_LIST* list_ = nullptr;
};

TEST_F(FcfListTest, ValidRecordsAreCopiedUpToTheCapacity) {
  Table() = {Fcf(0), Fcf(1, false), Fcf(2), Fcf(3)};
  list_->NoOfEntries = 2;
  list_->ActiveFCFs = 0x77;
  // Three records are valid but only two fit. The caller gets records 0 and 2, the full count of
  // 3, and 7 to say that the list is cut.
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 7);
  EXPECT_EQ(list_->NoOfEntries, 3) << "the invalid record not counted";
  EXPECT_EQ(list_->ActiveFCFs, 2) << "word 5 of the last call";
  const VRK_FCF_ENTRY& e = list_->entries[1];
  EXPECT_EQ(e.fabric_name[0], 0xF2);
  EXPECT_EQ(e.switch_name[7], 0xE2);
  EXPECT_EQ(e.Mac[5], 2);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.DescriptorData[511], 0xD2);
  EXPECT_EQ(Bytes(e.FCMap, e.FCMap + 3), (Bytes{0x0E, 0xFC, 2}));
  EXPECT_EQ(e.LKA_Period, 2000u);
  EXPECT_EQ(e.Priority, 102u);
  EXPECT_EQ(list_->entries[0].State, 1);
  // The walk goes on after the list is full, because the rest still has to be counted. It reads
  // the invalid record too, since each record tells the index of the next: four records, four
  // calls.
  const auto calls = SentTo(cb::BRFC_MGMT_HBA_GET_FCF_LIST);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].header[1], 0xFFFFu) << "the first record";
  EXPECT_EQ(calls[3].header[1], 3u);

  list_->NoOfEntries = 4;
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 0);
  EXPECT_EQ(list_->entries[2].State, 0) << "record 3 is not available";
}

TEST_F(FcfListTest, DriverFailuresEndTheWalkWithWhatWasGathered) {
  Table() = {Fcf(0), Fcf(2)};
  list_->NoOfEntries = 4;
  // The result stays 0 when the driver fails, here on the first record, so a failure looks like a
  // shorter list and not like an error.
  driver().InjectFault(cb::BRFC_MGMT_HBA_GET_FCF_LIST, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 0);
  EXPECT_EQ(list_->NoOfEntries, 0);

  // Record 0 was already copied when the lookup of index 7 fails, so it stays in the list.
  Table()[0].next = 7; /* an index the driver does not know */
  list_->NoOfEntries = 4;
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 0);
  EXPECT_EQ(list_->NoOfEntries, 1);

  Table().clear(); /* the first answer all zero */
  list_->NoOfEntries = 4;
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 0);
  EXPECT_EQ(list_->NoOfEntries, 0);

  // The log is opened during enumeration, so the configuration must be in place before Enumerate
  // runs again.
  ConfigureLog("0x4");
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli3Board, list_), 2);
  EXPECT_NE(LogText().find("ERROR: sliMode 3 not supported\n\n"), std::string::npos);
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, nullptr), 3);
}

TEST_F(FcfListTest, ATableThatLeadsBackStopsTheWalk) {
  Table() = {Fcf(0), Fcf(2)};
  // The last record points back to the first, so the chain has no end of its own. The walk has to
  // remember the indexes it asked for.
  Table()[1].next = 0;
  list_->NoOfEntries = 4;
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 0);
  /* 0xFFFF (the first), 1, then 0: the record met again under its own
   * index is read once more, and 1 comes round a second time. */
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_HBA_GET_FCF_LIST).size(), 3u);
  // Record 0 is counted twice, once as the answer to 0xFFFF and once under its own index, so a
  // table of two gives 3.
  EXPECT_EQ(list_->NoOfEntries, 3);
}

TEST_F(FcfListTest, AnEndlessTableStopsAfter65535Records) {
  unsigned calls = 0;
  // Tens of thousands of calls follow. They are counted in the handler, so the journal is not
  // needed.
  driver().SetJournaling(false);
  driver().SetHandler(cb::BRFC_MGMT_HBA_GET_FCF_LIST, [&calls](sim::fc::Call& call) {
    ++calls;
    sim::fc::PutU8(call.Param(1), 31, 0); /* present, not valid */
    // One byte other than 0 is needed: an answer that is all zero ends the walk, as the cleared
    // table above shows.
    sim::fc::PutU8(call.Param(1), 20, 1);
    call.SetWord(4, 0x10000 + calls); /* never an index met before */
    return 0;
  });
  list_->NoOfEntries = 4;
  EXPECT_EQ(VRK_FCoEGetFCFList(kSli4Board, list_), 0);
  // No index repeats here, so it is the limit on the number of records that ends the walk. None
  // was valid, so the list is empty.
  EXPECT_EQ(calls, 65535u);
  EXPECT_EQ(list_->NoOfEntries, 0);
}

}  // namespace
