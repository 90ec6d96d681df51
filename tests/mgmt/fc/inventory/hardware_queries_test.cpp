/* Temperature, topology, PCI Express copy, link word and FRU VPD against the
 * simulated boards. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "fc/inventory/board_map.h"
#include "fc/inventory/hardware_queries.h"
#include "fc_fixture.h"
#include "mavrik/pcie_config.h"

namespace fc_test {
namespace {

using sim::fc::Fault;
namespace cb = sim::fc::cb;

/* The driver's refusal status: libvrk answers 3 for it. */
constexpr uint32_t kDriverRefused = 0xBAD005A;

class HardwareQueryTest : public FcTest {
 protected:
  /* The board map as start-up leaves it for board 0: the adapter family
   * is all the queries read of it. */
  static void MapBoard0(uint32_t family) {
    // Clears the whole entry first, so that no field of an earlier board can influence a query.
    std::memset(&_gBoardNumberMap[0], 0, sizeof _gBoardNumberMap[0]);
    _gBoardNumberMap[0].adapter_family = family;
    _gBoardMapCount = 1;
  }
  // Looked up anew at each call, so it follows the board that UseBoard has put in place.
  static sim::fc::AdapterFirmwareState& Firmware() { return Board0().Area<sim::fc::AdapterFirmwareState>(); }
  SavedBoardMapHead savedMap_;
};

// Both roads must give the same word from the same block, though their requests differ.
TEST_F(HardwareQueryTest, TemperatureIsPackedFromTheBlockOnBothRoads) {
  struct Case {
    const char* name;
    uint16_t device;
    uint32_t sli;
    uint8_t typeByte;       // byte 4 as sent
    uint32_t wordsAsked;    // word 4 as sent
  };
  const Case cases[] = {
      {"SLI-3, older road", 0xF100, 3, 0x14, 5},
      {"SLI-4 with extended mailboxes", 0xE200, 4, 0x04, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseBoard(c.device, c.sli);
    MapBoard0(c.device);
    Firmware().temperature = {45, 90, 80, 50, 40};
    uint32_t word = 1;
    EXPECT_EQ(GetBoardTemp(0, &word), 0u);
    // The low byte is the first value, 45 (0x2D), then 90 (0x5A) and 80 (0x50); the last two
    // values of the block, 50 and 40, are not part of the word.
    EXPECT_EQ(word, 0x505A2Du);
    ASSERT_EQ(Images().size(), 1u);
    const auto& image = Images()[0];
    EXPECT_EQ(image[1], 0x17);
    EXPECT_EQ(image[4], c.typeByte);
    // Bytes 8 and 9 hold a 16-bit number, low byte first.
    EXPECT_EQ(image[8] | image[9] << 8, 0x1040);
    EXPECT_EQ(ImageWord(image, 4), c.wordsAsked);
  }
}

// A critical outcome returns 231 with the word all ones in its low 24 bits. Any other completion
// status returns 0 with a zero word, so a caller can learn of that failure only from gErrorData.
TEST_F(HardwareQueryTest, TemperatureFailuresAreCriticalOnlyForResult3AndOverTemperature) {
  struct Case {
    const char* name;
    uint16_t armedStatus;   // 0: a driver refusal instead
    uint32_t status, word;
    MailboxErrorData error;
  };
  const Case cases[] = {
      {"over temperature", 0xFA, 231, 0xFFFFFF, {0x17, 0xFA}},
      {"driver refusal (result 3)", 0, 231, 0xFFFFFF, {0x17, 0xFC}},
      {"other completion status", 0xFE, 0, 0, {0x17, 0xFE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseBoard(0xF100);
    MapBoard0(0xF100);
    // gErrorData is global; clearing it makes sure that the values checked below come from this
    // call.
    gErrorData = {0, 0};
    if (c.armedStatus != 0)
      sim::fc::ArmMailboxStatus(Board0(), 0x17, c.armedStatus, 3);
    else
      driver().InjectFault(cb::BRFC_MGMT_MBOX, Fault::DriverStatus(kDriverRefused));
    // Starts at 7, a value no case expects, so that a word left unwritten is noticed.
    uint32_t word = 7;
    EXPECT_EQ(GetBoardTemp(0, &word), c.status);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(gErrorData.mbxCommand, c.error.mbxCommand);
    EXPECT_EQ(gErrorData.mbxStatus, c.error.mbxStatus);
  }
}

TEST_F(HardwareQueryTest, BoardWithoutSensorReadsZeroWithoutAMailbox) {
  UseBoard(0xF300);  // a Lumbrae board
  MapBoard0(0xF300);
  uint32_t word = 7;
  EXPECT_EQ(GetBoardTemp(0, &word), 0u);
  EXPECT_EQ(word, 0u);
  // The family in the board map is enough to decide this, and no command is sent.
  EXPECT_TRUE(Images().empty());
  EXPECT_EQ(GetBoardTemp(0, nullptr), 1u);
}

TEST_F(HardwareQueryTest, TopologyBlockOfAnSli4BoardAndItsFailures) {
  UseBoard(0xE200, 4);
  uint8_t block[24] = {};
  ASSERT_EQ(ReadTopology(0, block), 0u);
  EXPECT_EQ(0, std::memcmp(block, Firmware().topology.data(), sizeof block));
  EXPECT_EQ(Images().back()[1], 0x95);

  // The failing status ends up in gErrorData together with the command, while the caller sees only
  // 1.
  sim::fc::ArmMailboxStatus(Board0(), 0x95, 0xFE);
  EXPECT_EQ(ReadTopology(0, block), 1u);
  EXPECT_EQ(gErrorData.mbxCommand, 0x95);
  EXPECT_EQ(gErrorData.mbxStatus, 0xFE);

  UseBoard(0xF100, 3);
  EXPECT_EQ(ReadTopology(0, block), 1u) << "SLI-3 board";
  // The SLI-3 board is turned away before a mailbox command is issued.
  EXPECT_TRUE(Images().empty());
}

/* A configuration space of `length` bytes whose capability pointer is
 * `pointer`. */
std::vector<uint8_t> Space(uint32_t length, uint8_t pointer) {
  std::vector<uint8_t> c(length);
  // Every header byte gets its own value, 0xC0 to 0xFF, so a shifted copy would show. The length
  // must be at least 64; what follows the header stays zero.
  for (uint32_t i = 0; i < 64; ++i) c[i] = static_cast<uint8_t>(0xC0 + i);
  c[0x34] = pointer;
  return c;
}

TEST_F(HardwareQueryTest, PcieCopyArgumentsAndHeaderOnlyLengths) {
  UseBoard(0xF100);
  MapBoard0(0xF100);
  PcieConfigRecord record;
  // 0 and 62 are shorter than the header, 66 is not a multiple of four and 4100 is above the 4096
  // bytes of a configuration space.
  for (uint32_t length : {0u, 62u, 66u, 4100u}) {
    auto c = Space(4096, 0x40);
    EXPECT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), c.data(), length), 4u) << length;
  }
  auto c = Space(128, 0x40);
  // The fill tells bytes the copy cleared from bytes it left alone: byte 127 is the last it may
  // touch.
  std::memset(&record, 0xEE, sizeof record);
  EXPECT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), c.data(), 128), 0u);
  EXPECT_EQ(0, std::memcmp(record.header, c.data(), 64));
  EXPECT_EQ(record.powerManagement[0], 0) << "cleared up to the length";
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&record)[128], 0xEE) << "nothing past the length";

  // Both pointers lie inside the 64-byte header, where no capability can start.
  for (uint8_t pointer : {0x00, 0x3C}) {
    auto s = Space(256, pointer);
    EXPECT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), s.data(), 256), 1u) << int(pointer);
  }
}

TEST_F(HardwareQueryTest, PcieCopyWalksTheListAtMost16EntriesAndClass5KeepsBytes64To67) {
  UseBoard(0xF100);
  MapBoard0(0xF100);  // PCI Express class 5
  PcieConfigRecord record;

  // Sixteen entries of an id not kept, then an MSI capability the walk must
  // not reach; the pointer is exactly 0x40, so bytes 64-67 are not kept.
  auto chain = Space(256, 0x40);
  // Each entry is an id followed by the offset of the next. From 0x40 to 0x7C in steps of four
  // there are sixteen, and the last one leads to the MSI entry at 0x80, which would be the
  // seventeenth.
  for (uint8_t at = 0x40; at < 0x80; at += 4) chain[at] = 0x09, chain[at + 1] = static_cast<uint8_t>(at + 4);
  chain[0x80] = 0x05;
  EXPECT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), chain.data(), 256), 0u);
  EXPECT_EQ(record.msi[0], 0);
  EXPECT_EQ(record.deviceSpecific[0], 0);

  // An entry pointing to itself ends the walk too; with the pointer above
  // 0x40 a class-5 board keeps bytes 64-67.
  auto loop = Space(256, 0x48);
  loop[0x40] = 0xAB;
  // The next offset is the entry's own, 0x48. The 0x77 behind it shows that the entry was still
  // kept before the walk ended.
  loop[0x48] = 0x01, loop[0x49] = 0x48, loop[0x4A] = 0x77;
  EXPECT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), loop.data(), 256), 0u);
  EXPECT_EQ(record.powerManagement[2], 0x77);
  EXPECT_EQ(record.deviceSpecific[0], 0xAB);
}

TEST_F(HardwareQueryTest, PcieCopyOfTheSimulatedSpaceAndItsExtendedCapabilities) {
  UseBoard(0xE200, 4);
  std::vector<uint8_t> space(4096);
  ASSERT_EQ(VRK_ReadPciCfg(0, space.data(), 0, 4096), 0);
  PcieConfigRecord record;
  ASSERT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), space.data(), 4096), 0u);
  EXPECT_EQ(record.powerManagement[0], 0x01);
  EXPECT_EQ(record.msi[0], 0x05);
  EXPECT_EQ(record.msix[0], 0x11);
  EXPECT_EQ(record.pciExpress[0], 0x10);
  EXPECT_EQ(record.vpd[0], 0x03);
  EXPECT_EQ(record.advancedErrors[0], 0x01);
  EXPECT_EQ(record.powerBudgeting[0], 0x04);
  uint32_t link;
  // Copied out bytewise because the record is viewed as raw bytes here. The low half is link
  // control, 0x0040, and the high half link status, 0x0082.
  std::memcpy(&link, reinterpret_cast<uint8_t*>(&record) + 164, sizeof link);
  EXPECT_EQ(link, 0x00820040u);

  // With 256 bytes the extended capabilities are not looked at.
  ASSERT_EQ(CopyToPcieConfig(0, reinterpret_cast<uint8_t*>(&record), space.data(), 256), 0u);
  EXPECT_EQ(record.pciExpress[0], 0x10);
  uint32_t linkWord = 0;
  ASSERT_EQ(ReadPCIELinkStatusCtl(0, &linkWord), 0u);
  EXPECT_EQ(linkWord, 0x00820040u);
  // The fault strikes the fourth configuration read, so a failure late in the walk must fail the
  // whole query as well.
  driver().InjectFault(cb::BRFC_MGMT_READ_PCI, Fault::InvocationFails(4));
  EXPECT_EQ(ReadPCIELinkStatusCtl(0, &linkWord), 1u);
}

TEST_F(HardwareQueryTest, FruVpdReadsThirteenWholePiecesWithinTheCapacity) {
  UseBoard(0xE200, 4);
  // Thirteen pieces of 116 bytes make 1508, the smallest capacity that takes the whole VPD.
  std::vector<uint8_t> expected(13 * 116);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = sim::fc::FruVpdPattern(i);

  std::vector<uint8_t> buffer(1508, 0);
  uint32_t capacity = 1508;
  ASSERT_EQ(GetFRUVPD(0, buffer.data(), &capacity), 0u);
  EXPECT_EQ(buffer, expected);
  ASSERT_EQ(Images().size(), 13u);
  for (size_t piece = 0; piece < 13; ++piece) {
    EXPECT_EQ(Images()[piece][1], 0x35);
    EXPECT_EQ(ImageWord(Images()[piece], 1), 116u);
    // Word 2 is the offset of the piece, from 0 up to 1392 for the last.
    EXPECT_EQ(ImageWord(Images()[piece], 2), 116u * piece);
  }

  std::fill(buffer.begin(), buffer.end(), 0);
  // One byte too few for the last piece. The first twelve, 1392 bytes, are still delivered, so an
  // error does not mean an untouched buffer.
  capacity = 1507;
  EXPECT_EQ(GetFRUVPD(0, buffer.data(), &capacity), 191u);
  // The images of the first read are still recorded, hence 13 and 13.
  EXPECT_EQ(Images().size(), 26u) << "the thirteenth piece is read, then refused";
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 12 * 116, expected.begin()));
  EXPECT_EQ(buffer[12 * 116], 0);

  EXPECT_EQ(GetFRUVPD(0, nullptr, &capacity), 4u);
  EXPECT_EQ(GetFRUVPD(0, buffer.data(), nullptr), 4u);
}

TEST_F(HardwareQueryTest, FruVpdCountAboveAPieceCopiesOnlyThePiece) {
  UseBoard(0xF100);
  sim::fc::SetMailboxHandler(Board0(), 0x35, [](sim::fc::MailboxCall& m) -> uint16_t {
    for (size_t i = 12; i < m.image.size(); ++i) m.image[i] = 0x5A;
    // Claims 200 bytes where a piece has 116. Taken at its word, the last piece would run from
    // 1392 to 1592, past the 1508 allowed but inside the 1600-byte buffer, where the zero check
    // finds it.
    m.SetWord(1, 200);
    return sim::fc::kMbxSuccess;
  });
  std::vector<uint8_t> buffer(1600, 0);
  uint32_t capacity = 1508;
  ASSERT_EQ(GetFRUVPD(0, buffer.data(), &capacity), 0u);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 1508, [](uint8_t b) { return b == 0x5A; }))
      << "each piece follows the last whole";
  EXPECT_TRUE(std::all_of(buffer.begin() + 1508, buffer.end(), [](uint8_t b) { return b == 0; }))
      << "nothing beyond the pieces";
}

// A rejection by the adapter and a refusal by the driver give different results, 251 and 1, so the
// caller can tell them apart.
TEST_F(HardwareQueryTest, FruVpdFailuresStopTheRead) {
  UseBoard(0xF100);
  std::vector<uint8_t> buffer(1508, 0);
  uint32_t capacity = 1508;
  sim::fc::ArmMailboxStatus(Board0(), 0x35, 0xFE);
  EXPECT_EQ(GetFRUVPD(0, buffer.data(), &capacity), 251u) << "the adapter rejected the command";
  driver().InjectFault(cb::BRFC_MGMT_MBOX, Fault::DriverStatus(kDriverRefused));
  EXPECT_EQ(GetFRUVPD(0, buffer.data(), &capacity), 1u);
}

}  // namespace
}  // namespace fc_test
