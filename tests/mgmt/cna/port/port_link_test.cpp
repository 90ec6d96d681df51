/* Forward error correction, the forced link speed, the FRU VPD and the
 * SmartSAN priority of Fibre Channel ports of a started library, on
 * simulated boards: three Tessaly SLI-4 ports of one card (two on its
 * first ASIC, one on its second) and an SLI-3 port of another family.
 * The keyword table and the FEC word are checked directly as well. */
#include "cna/port/port_link.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "callback_ids.h"
#include "fabric_server.h"
#include "fc_driver.h"
#include "mavrik/cna_config.h"
#include "mavrik/status.h"
#include "sli_config_commands_state.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
using Bytes = std::vector<uint8_t>;

// Indexes into the list Boards() returns, also used as the simulated driver's board numbers. The
// order there must match these values.
enum : unsigned { kFirst = 0, kPortTwo = 1, kSecondAsic = 2, kOther = 3 };

std::vector<sim::fc::Board> Boards() {
  std::vector<sim::fc::Board> boards;
  struct Place {
    uint32_t bus, function;
    bool tessaly;
  };
  // The first two share bus 1 and differ in function, which makes them two ports of one ASIC. The
  // third has its own bus but the same serial number, so it is the second ASIC of the same card.
  // The last has another serial number.
  const Place places[] = {{1, 0, true}, {1, 2, true}, {2, 0, true}, {3, 0, false}};
  for (uint32_t n = 0; n < 4; ++n) {
    sim::fc::Board b = sim::fc::MakeBoard(n);
    b.pci_bus = places[n].bus;
    b.pci_function = places[n].function;
    b.serial_number = places[n].tessaly ? "SIMA" : "SIMB";
    // The fourth board keeps the identifiers and SLI mode MakeBoard gave it.
    if (places[n].tessaly) {
      b.device_id = b.subsystem_id = 0xE200;
      b.sli_mode = 4;
    }
    boards.push_back(b);
  }
  return boards;
}

/* A raw FRU image whose byte i names its place and its board. */
std::array<uint8_t, RM_FRU_VPD_RAW_BYTES> Image(uint8_t board) {
  std::array<uint8_t, RM_FRU_VPD_RAW_BYTES> raw{};
  // i * 7 alone repeats every 256 bytes, so i / 256 is added to tell the pages apart: for board 0,
  // byte 14 is 98 and byte 270 is 99. The board part wraps after four boards, so image 9 equals
  // image 1 but still differs from the image of board 3.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + i / 256 + board * 0x40);
  return raw;
}

class PortLink : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(Boards());
    // Every board gets an image of its own, so a read served by the wrong board shows in the
    // bytes.
    for (unsigned n = 0; n < 4; ++n) Data(n).fru_eeprom = Image(static_cast<uint8_t>(n));
    // Drops what starting the library sent, so that later counts hold only the test's own calls.
    sim::fc::TheDriver().ClearJournal();
  }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  // Dereferences the look-up directly, so n has to be one of the boards SetUp started.
  static sim::fc::Board& Sim(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }
  static sim::fc::SliConfigAdapterDataState& Data(unsigned n) {
    return Sim(n).Area<sim::fc::SliConfigAdapterDataState>();
  }
  static uint8_t& TopologyByte5(unsigned n) { return Sim(n).Area<sim::fc::AdapterFirmwareState>().topology[5]; }
  static void Param(unsigned n, const char* name, uint32_t current) {
    Sim(n).Area<sim::fc::CfgParamState>().params.push_back({name, 0, 255, 0, current, 0x1, 1, ""});
  }
  // Counts the CT requests in the driver's journal since it was last cleared; each matching entry
  // adds 1.
  static size_t CtsSent() {
    size_t sent = 0;
    for (const auto& e : sim::fc::TheDriver().Journal()) sent += e.callback_id == sim::fc::cb::BRFC_MGMT_SEND_CT;
    return sent;
  }
  static HBA_NAME Unknown() {
    HBA_NAME n;
    std::memset(n.wwn, 0x5A, sizeof n.wwn);
    return n;
  }
  using Settings = std::vector<std::pair<uint32_t, Bytes>>;
};

// The word is 0x40, plus the port number in the low bits, plus 0x00010000 for on. Port 2 with on
// gives 0x00010042 and port 62 gives 0x0001007E. Any number outside 0 to 62, such as 63 or -1,
// leaves the port bits zero instead of spilling into the flag at 0x40.
TEST(FecWord, PortNumberOnlyFromZeroToSixtyTwo) {
  struct Case {
    int32_t port;
    bool enable;
    uint32_t word;
  };
  const Case cases[] = {{2, true, 0x00010042},  {0, false, 0x00000040},  {62, true, 0x0001007E},
                        {63, true, 0x00010040}, {-1, false, 0x00000040}, {64, false, 0x00000040}};
  for (const Case& c : cases) EXPECT_EQ(FecParameterWord(c.port, c.enable), c.word) << c.port;
}

TEST_F(PortLink, FecStateIsBitFiveOfTopologyByteFive) {
  // The bit alone, every bit but it, all bits and none: a test of the whole byte against zero
  // would fail on 0xDF.
  for (uint8_t byte : {0x20, 0xDF, 0xFF, 0x00}) {
    TopologyByte5(kFirst) = byte;
    uint8_t enabled = 0xEE;
    ASSERT_EQ(CRM_GetFecEnable(Port(kFirst), &enabled), 0u) << int{byte};
    EXPECT_EQ(enabled, (byte & 0x20) != 0 ? 1 : 0) << int{byte};
  }
  EXPECT_EQ(CRM_GetFecEnable(Port(kFirst), nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(PortLink, FecSetSendsOnlyAChange) {
  // The port already has FEC on, so the two requests for on succeed without sending anything.
  TopologyByte5(kFirst) = 0x20;
  EXPECT_EQ(CRM_SetFecEnable(Port(kFirst), 1), 0u);
  EXPECT_EQ(CRM_SetFecEnable(Port(kFirst), 5), 0u) << "any request other than 0 asks for on";
  EXPECT_TRUE(Data(kFirst).feature_settings.empty());

  EXPECT_EQ(CRM_SetFecEnable(Port(kFirst), 0), 0u);
  uint8_t enabled = 0xEE;
  // Read back through the library: the simulated adapter has applied the setting to its topology
  // byte.
  ASSERT_EQ(CRM_GetFecEnable(Port(kFirst), &enabled), 0u);
  EXPECT_EQ(enabled, 0);
  // Feature 6 with the word 0x00000040, low byte first: off, port number 0.
  EXPECT_EQ(Data(kFirst).feature_settings, (Settings{{6, {0x40, 0x00, 0x00, 0x00}}}));

  TopologyByte5(kPortTwo) = 0x00;
  EXPECT_EQ(CRM_SetFecEnable(Port(kPortTwo), 1), 0u);
  // The port number in the word is 2, which is this port's PCI function and not its board index 1.
  EXPECT_EQ(Data(kPortTwo).feature_settings, (Settings{{6, {0x42, 0x00, 0x01, 0x00}}})) << "0x00010042";
}

TEST_F(PortLink, FecOfAPortWithoutItIsRefused) {
  uint8_t enabled = 0xEE;
  EXPECT_EQ(CRM_GetFecEnable(Port(kOther), &enabled), static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
  EXPECT_EQ(CRM_SetFecEnable(Port(kOther), 1), static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
  // A refused read leaves the caller's byte as it was.
  EXPECT_EQ(enabled, 0xEE);
  EXPECT_TRUE(Data(kOther).feature_settings.empty());
  // A name no port has: the feature query fails and does not refuse; the
  // board look-up does.
  EXPECT_EQ(CRM_GetFecEnable(Unknown(), &enabled), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
  EXPECT_EQ(CRM_SetFecEnable(Unknown(), 1), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
}

TEST_F(PortLink, ForcedSpeedSendsTheCodeZeroExtended) {
  // The top bit of the 16-bit code is set here. Sign extension would fill the upper two bytes with
  // 0xFF; they have to be zero.
  EXPECT_EQ(CRM_SetForcedLinkSpeed(Port(kFirst), 0x8010), 0u);
  EXPECT_EQ(CRM_SetForcedLinkSpeed(Port(kFirst), 0x0004), 0u);
  // Both requests appear in the order they were made, each as a setting of feature 19.
  EXPECT_EQ(Data(kFirst).feature_settings, (Settings{{19, {0x10, 0x80, 0x00, 0x00}}, {19, {0x04, 0x00, 0x00, 0x00}}}));
  EXPECT_EQ(CRM_SetForcedLinkSpeed(Unknown(), 4), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
}

/* The keyword records of `raw` as the converted form lays them out. */
Bytes Records(const uint8_t* raw) {
  Bytes out;
  for (const FruVpdKeyword& k : FruVpdKeywords()) {
    out.insert(out.end(), {static_cast<uint8_t>(k.keyword[0]), static_cast<uint8_t>(k.keyword[1]),
                           static_cast<uint8_t>(k.length)});
    // The serial number is the one value not copied straight: its two 6-byte halves change places,
    // raw bytes 90 to 95 first and then 84 to 89.
    if (std::string(k.keyword) == "SN") {
      out.insert(out.end(), raw + 90, raw + 96);
      out.insert(out.end(), raw + 84, raw + 90);
    } else {
      out.insert(out.end(), raw + k.offset, raw + k.offset + k.length);
    }
  }
  return out;
}

TEST(FruVpdTable, TenKeywordsMakeTwoHundredFiftySixBytes) {
  const auto table = FruVpdKeywords();
  ASSERT_EQ(table.size(), 10u);
  std::string order;
  uint32_t bytes = 0;
  for (const FruVpdKeyword& k : table) {
    order += std::string(k.keyword) + " ";
    // Each record costs two letters and one length byte besides its value. The mask matches that
    // single length byte. Ten headers take 30 bytes, which leaves 226 for the values.
    bytes += 3 + (k.length & 0xFF);
  }
  EXPECT_EQ(order, "PA SN PN MN DM UU CF RI FN FW ");
  EXPECT_EQ(bytes, 256u);
  EXPECT_EQ(table[0].offset, 270u);
  EXPECT_EQ(table[9].offset, 1030u);
  // The end of the furthest value: FW starts at 1030 and has 36 bytes, so 1030 + 36 = 1066.
  EXPECT_EQ(FruVpdRawBytesNeeded(), 1066u);
}

TEST(FruVpdConversion, ShortBuffersAreNeitherReadNorChanged) {
  struct Case {
    uint32_t length;
    uint32_t status;
  };
  // 300 bytes would hold the 256-byte result but not the raw image it is made from, so the limit
  // is the input's size. 1065 and 1066 lie on either side of it.
  const Case cases[] = {{300, RM_STATUS_ERROR_INSUFFICIENT_BUFF},
                        {255, RM_STATUS_ERROR_INSUFFICIENT_BUFF},
                        {1065, RM_STATUS_ERROR_INSUFFICIENT_BUFF},
                        {1066, RM_STATUS_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Exactly the caller's bytes, so that a read past them is seen.
    std::vector<uint8_t> buffer(c.length);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i);
    // The conversion works in place, so the expected records have to be built from a copy of the
    // raw bytes.
    const std::vector<uint8_t> before = buffer;
    uint32_t length = c.length;
    EXPECT_EQ(CRM_ConvertFRUVPD(buffer.data(), &length), c.status);
    if (c.status != RM_STATUS_OK) {
      EXPECT_EQ(buffer, before);
      EXPECT_EQ(length, c.length);
    } else {
      EXPECT_EQ(length, 256u);
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 256), Records(before.data()));
      // Only the first 256 bytes are replaced; the raw image stays behind them.
      EXPECT_EQ(Bytes(buffer.begin() + 256, buffer.end()), Bytes(before.begin() + 256, before.end()));
    }
  }
  // Large enough to pass the length check, so the null buffer itself is what gets refused.
  uint32_t length = 2000;
  uint8_t byte = 0;
  EXPECT_EQ(CRM_ConvertFRUVPD(nullptr, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(CRM_ConvertFRUVPD(&byte, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(PortLink, FruVpdOfEachReaderIsTheKeywordForm) {
  const auto mailboxImage = Image(9);
  // The mailbox reader has its own image, different from the EEPROM image SetUp gave this board,
  // so the result shows which of the two was read.
  Sim(kOther).Area<sim::fc::AdapterFirmwareState>().fru_vpd.assign(mailboxImage.begin(), mailboxImage.begin() + 1508);
  struct Case {
    const char* what;
    unsigned port;
    uint8_t image;      // whose raw image is converted
    uint32_t firmware;  // where "FW" comes from
    bool sliConfig;
  };
  // The second port's expected image is the first port's, as function 0 of its ASIC does the
  // reading. For the second ASIC the FW text lies 36 bytes further on, at 1066 instead of 1030.
  const Case cases[] = {
      {"SLI-4 by SLI-config command", kFirst, kFirst, 1030, true},
      {"through PCI function 0 of the ASIC", kPortTwo, kFirst, 1030, true},
      {"the second ASIC's firmware text", kSecondAsic, kSecondAsic, 1066, true},
      {"SLI-3 by mailbox", kOther, 9, 1030, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the boards, so the reads of the case before are dropped on all four.
    for (unsigned n = 0; n < 4; ++n) Data(n).fru_reads.clear();
    std::vector<uint8_t> buffer(RM_FRU_VPD_RAW_BYTES, 0xEE);
    uint32_t length = static_cast<uint32_t>(buffer.size());
    ASSERT_EQ(CRM_GetFRUVPD(Port(c.port), buffer.data(), &length), 0u);
    EXPECT_EQ(length, 256u);
    auto raw = Image(c.image);
    // Builds the expected raw image by moving the firmware text to where the FW keyword looks for
    // it. With 1030 as the source it copies onto itself, which memmove allows.
    std::memmove(raw.data() + 1030, raw.data() + c.firmware, 36);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 256), Records(raw.data()));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{'P', 'A', 128}));
    const unsigned reader = c.port == kPortTwo ? kFirst : c.port;
    // The image is fetched in pieces of 128 bytes: eleven would end at 1408, and the twelfth
    // brings the rest. The mailbox path leaves this list empty.
    EXPECT_EQ(Data(reader).fru_reads.size(), c.sliConfig ? 12u : 0u);
    EXPECT_TRUE(Data(kPortTwo).fru_reads.empty());
  }
}

TEST_F(PortLink, FruVpdFailures) {
  std::vector<uint8_t> buffer(RM_FRU_VPD_RAW_BYTES, 0xEE);
  uint32_t length = static_cast<uint32_t>(buffer.size());
  // The adapter ends the image after two pieces: too short to convert.
  Data(kFirst).fru_reply_length_at[256] = 0;
  // The caller's buffer is large enough here; it is the 256 bytes received that fall short of the
  // 1066 the conversion needs.
  EXPECT_EQ(CRM_GetFRUVPD(Port(kFirst), buffer.data(), &length),
            static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFF));
  // The simulated faults stay until they are cleared and would otherwise spoil the calls below.
  Data(kFirst).fru_reply_length_at.clear();
  // So does the second ASIC's, in a buffer that ends soon after: its
  // firmware text is not fetched from past the end.
  Data(kSecondAsic).fru_reply_length_at[256] = 0;
  // The second ASIC's firmware text starts at 1066, well past these 300 bytes, so fetching it
  // without a check would run outside the buffer.
  std::vector<uint8_t> small(300, 0xEE);
  length = static_cast<uint32_t>(small.size());
  EXPECT_EQ(CRM_GetFRUVPD(Port(kSecondAsic), small.data(), &length),
            static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFF));

  // The first piece succeeds and the second, at offset 128, fails. The whole read then fails
  // instead of giving a partial image.
  Data(kFirst).fru_mailbox_status_at[128] = 0x0004;
  // The length is both input and output, so it is set again before each call that depends on it.
  length = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(CRM_GetFRUVPD(Port(kFirst), buffer.data(), &length), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  Data(kFirst).fru_mailbox_status_at.clear();

  length = 255;
  EXPECT_NE(CRM_GetFRUVPD(Port(kFirst), buffer.data(), &length), 0u) << "the reader needs the whole image";
  length = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(CRM_GetFRUVPD(Unknown(), buffer.data(), &length), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_CORVANE_PORT));
  EXPECT_EQ(CRM_GetFRUVPD(Port(kFirst), nullptr, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(CRM_GetFRUVPD(Port(kFirst), buffer.data(), nullptr),
            static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(PortLink, SmartSanPriorityFromTheDriverAndTheFabric) {
  auto& fabric = Sim(kFirst).Area<sim::fc::FabricObjectState>();
  // Only the two entries of type 3 are counted, and each gives the low two bytes of its value,
  // high byte first: 0x00000005 becomes 00 05 and 0x00010203 becomes 02 03.
  const std::pair<uint16_t, uint32_t> entries[] = {{2, 1}, {3, 0x00000005}, {3, 0x00010203}};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, uint32_t>> params;
    bool accept;
    uint32_t status;
    uint32_t xlane;
    size_t cts;
  };
  // The enable parameter stands before XLanePriority in the first case and after it in the second,
  // so the result must not depend on the order of the parameters. When it is 0, the priority of 7
  // is not reported and the fabric is not asked.
  const Case cases[] = {
      {"SmartSAN disabled",
       {{"enable-SmartSAN", 0}, {"XLanePriority", 7}},
       true,
       RM_STATUS_ERROR_SMARTSAN_DISABLED,
       0,
       0},
      {"enabled, then the fabric's entries", {{"XLanePriority", 7}, {"enable-SmartSAN", 1}}, true, RM_STATUS_OK, 7, 1},
      {"no enable parameter: the fabric is still asked", {{"XLanePriority", 9}}, true, RM_STATUS_OK, 9, 1},
      {"a switch without SmartSAN", {{"enable-SmartSAN", 1}}, false, RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& params = Sim(kFirst).Area<sim::fc::CfgParamState>().params;
    // Back to the default parameters first, so that those of the case before do not add up.
    params = sim::fc::CfgParamState{}.params;
    for (const auto& [name, value] : c.params) Param(kFirst, name, value);
    if (c.accept) {
      fabric.reject_reason.reset();
      fabric.payload = sim::fc::FabricObjectPayload(entries);
    } else {
      fabric = sim::fc::FabricObjectState{};
    }
    sim::fc::TheDriver().ClearJournal();
    // Raw bytes under the record make it possible to see which of them the call wrote.
    std::array<uint8_t, sizeof(RM_SMARTSAN_PRIORITY)> record;
    record.fill(0xEE);
    auto* priority = reinterpret_cast<RM_SMARTSAN_PRIORITY*>(record.data());
    EXPECT_EQ(CRM_GetSmartSanPriority(Port(kFirst), priority), c.status);
    // Checked on failures too: 0 and not the fill pattern, so the call clears this field even when
    // it reports an error.
    EXPECT_EQ(priority->XLanePriority, c.xlane);
    EXPECT_EQ(CtsSent(), c.cts);
    EXPECT_EQ(Bytes(record.begin() + 8, record.begin() + 16), Bytes(8, 0xEE)) << "bytes 8-15 are not written";
    if (c.status == RM_STATUS_OK) {
      EXPECT_EQ(priority->Count, 2u);
      EXPECT_EQ(Bytes(record.begin() + 16, record.begin() + 20), (Bytes{0x00, 0x05, 0x02, 0x03}));
    }
  }
}

/* Two ports whose XLane priority differs, asked at once: each answer is
 * its own port's, never one another read refilled the shared table with. */
TEST_F(PortLink, ConcurrentReadsEachSeeTheirOwnPort) {
  const unsigned ports[] = {kFirst, kSecondAsic};
  for (unsigned n : ports) {
    Param(n, "enable-SmartSAN", 1);
    // 10 for the first port and 12 for the one on the second ASIC, so an answer taken from the
    // other port is noticed.
    Param(n, "XLanePriority", 10 + n);
  }
  std::vector<std::thread> threads;
  // One counter for each thread, so the threads need no lock between them.
  std::vector<int> wrong(2, 0);
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        // Starts from zero in each round, so a failed read counts as wrong instead of passing with
        // the value of the round before.
        RM_SMARTSAN_PRIORITY priority{};
        CRM_GetSmartSanPriority(Port(ports[t]), &priority);
        wrong[t] += priority.XLanePriority != 10 + ports[t];
      }
    });
  // The counters may be read only after both threads have ended.
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, (std::vector<int>{0, 0}));
}

TEST_F(PortLink, SmartSanRefusals) {
  RM_SMARTSAN_PRIORITY priority{};
  EXPECT_EQ(CRM_GetSmartSanPriority(Port(kOther), &priority), static_cast<uint32_t>(RM_STATUS_ERROR_HW_NOT_SUPPORTED));
  // An unknown name gets a different status here than from the FEC and speed calls, which report
  // an invalid handle.
  EXPECT_EQ(CRM_GetSmartSanPriority(Unknown(), &priority), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_WWN_FORMAT));
  EXPECT_EQ(CRM_GetSmartSanPriority(Port(kFirst), nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // All three refusals come before any request goes out to the fabric.
  EXPECT_EQ(CtsSent(), 0u);
}

}  // namespace
