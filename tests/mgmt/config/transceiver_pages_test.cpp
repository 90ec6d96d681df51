/* Transceiver pages: the decoding and byte order on their own, and the
 * reader and the maintenance dump through a started library against the
 * simulated boards' pages, regions and memory. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "config/maintenance_dump.h"
#include "config/transceiver_pages.h"
#include "config_regions.h"
#include "mailbox.h"
#include "program_lists.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/host.h"
#include "mavrik/status.h"
#include "started_library.h"

namespace {

using Page = std::array<uint8_t, kTransceiverPageBytes>;
constexpr uint32_t kOtherFamily = 0xF100;

void PutU16(Page& p, uint32_t at, uint16_t v) { std::memcpy(p.data() + at, &v, 2); }
void PutBe16(Page& p, uint32_t at, uint16_t v) {
  p[at] = static_cast<uint8_t>(v >> 8);
  p[at + 1] = static_cast<uint8_t>(v);
}
void PutText(Page& p, uint32_t at, const char* text) { std::memcpy(p.data() + at, text, std::strlen(text)); }

/* An SFP page A0 with vendor texts, blank-padded as on the module. */
Page SfpA0() {
  Page p{};
  p[0] = 3, p[1] = 4, p[2] = 7;
  std::fill(p.begin() + 20, p.begin() + 92, ' ');
  PutText(p, 20, "CORVANE");
  p[37] = 0x00, p[38] = 0x11, p[39] = 0x22;
  PutText(p, 40, "CV-SFP16");
  PutText(p, 56, "A1");
  PutText(p, 68, "SN0001");
  PutText(p, 84, "26010100");
  p[92] = 0x40;  // diagnostics implemented
  return p;
}

TransceiverSummary Summary(const std::array<uint8_t, sizeof(TransceiverSummary)>& bytes) {
  TransceiverSummary s;
  std::memcpy(&s, bytes.data(), sizeof s);
  return s;
}

/* Decodes pages already in host order (a host order flag of 1 on an
 * adapter that then changes nothing). */
TransceiverSummary Decode(Page a0, Page a2, uint32_t statusA0 = 0, uint32_t statusA2 = 0) {
  Page outA0{}, outA2{};
  std::array<uint8_t, sizeof(TransceiverSummary)> bytes{};
  EXPECT_EQ(DecodeTransceiverPages(kOtherFamily, 1, statusA0, statusA2, a0.data(), a2.data(), outA0.data(),
                                   outA2.data(), bytes.data()),
            RM_STATUS_OK);
  return Summary(bytes);
}

TEST(TransceiverDecoding, ValuesByTheirFactors) {
  Page qsfp{};
  qsfp[0] = kQsfpIdentifier;
  qsfp[128] = kQsfpIdentifier;
  std::fill(qsfp.begin() + 148, qsfp.begin() + 220, 'Q');
  struct Case {
    const char* name;
    bool isQsfp;
    uint32_t at;
    uint16_t field;
    float TransceiverSummary::*value;
    double expected;
  } cases[] = {
      {"temperature 0xFF00", false, 96, 0xFF00, &TransceiverSummary::temperature, -1.0},
      {"temperature 0x1980", false, 96, 0x1980, &TransceiverSummary::temperature, 25.5},
      {"voltage", false, 98, 33000, &TransceiverSummary::supplyVoltage, 3.3},
      {"bias", false, 100, 3000, &TransceiverSummary::txBias, 6.0},
      {"transmit power", false, 102, 5000, &TransceiverSummary::txPower, 0.5},
      {"receive power", false, 104, 4000, &TransceiverSummary::rxPower, 0.4},
      {"QSFP temperature", true, 22, 0xFF00, &TransceiverSummary::temperature, -1.0},
      {"QSFP voltage", true, 26, 33000, &TransceiverSummary::supplyVoltage, 3.3},
      {"QSFP bias", true, 42, 3000, &TransceiverSummary::txBias, 6.0},
      {"QSFP receive power", true, 34, 4000, &TransceiverSummary::rxPower, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page a0 = c.isQsfp ? qsfp : SfpA0(), a2{};
    PutU16(c.isQsfp ? a0 : a2, c.at, c.field);
    const TransceiverSummary s = Decode(a0, a2);
    EXPECT_NEAR(s.*c.value, c.expected, 1e-6);
    EXPECT_EQ(s.isQsfp, c.isQsfp ? 1 : 0);
  }
  for (const auto& [field, nm] : {std::pair<uint16_t, uint16_t>{26000, 1300}, {39, 1}}) {
    Page a0 = qsfp;
    PutU16(a0, 186, field);
    EXPECT_EQ(Decode(a0, Page{}).wavelength, nm) << field;
  }
}

TEST(TransceiverDecoding, TextsCutAtLengthOrNulWithTrailingBlanks) {
  Page a0 = SfpA0();
  std::fill(a0.begin() + 40, a0.begin() + 56, 'P');  // all 16 characters, no NUL
  a0[70] = '\0';                                      // serial "SN" cut at the NUL
  const TransceiverSummary s = Decode(a0, Page{});
  EXPECT_STREQ(s.vendorName, "CORVANE         ");
  EXPECT_STREQ(s.partNumber, "PPPPPPPPPPPPPPPP");
  EXPECT_STREQ(s.revision, "A1  ");
  EXPECT_STREQ(s.serialNumber, "SN");
  EXPECT_STREQ(s.dateCode, "26010100");
  EXPECT_EQ(s.vendorOui[1], 0x11);
  EXPECT_EQ(s.identifier, 3);
  EXPECT_EQ(s.connector, 7);
  EXPECT_EQ(s.diagnostics, 1);
}

TEST(TransceiverDecoding, PlausibilityOfPageA0) {
  struct Case {
    const char* name;
    std::vector<uint32_t> bad;  // offsets given an unprintable byte
    uint8_t byte;
    uint8_t identity;
  } cases[] = {
      {"clean", {}, 0, 1},
      {"name only", {25}, 0x01, 1},
      {"name and serial number", {25, 70}, 0x01, 0},
      {"revision and part number, bytes above 0x7F", {57, 41}, 0xE9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page a0 = SfpA0();
    for (uint32_t at : c.bad) a0[at] = c.byte;
    Page a2{};
    PutText(a2, 128, "FROM-A2");  // A2's probe bytes hold NULs: no text from there
    const TransceiverSummary s = Decode(a0, a2);
    EXPECT_EQ(s.identityValid, c.identity);
    EXPECT_EQ(s.vendorTextValid, c.identity);
    EXPECT_EQ(s.diagnostics, c.identity) << "byte 92 of a rejected page is not read";
  }
}

/* Byte order over adapter family and host order flag: A0 bytes 60, 61 and
 * 186 and A2 bytes 96, 97 of pages whose byte i holds i. */
TEST(TransceiverByteOrder, ByAdapterKindAndHostOrder) {
  struct Case {
    const char* name;
    uint32_t family;
    bool qsfp;
    uint32_t hostEndian;
    std::array<uint8_t, 5> expected;  // a0[60], a0[61], a0[186], a2[96], a2[97]
  } cases[] = {
      {"Bramwick, 0: field swaps", 0xFE05, false, 0, {61, 60, 186, 97, 96}},
      {"Bramwick, 1: nothing", 0xFED5, false, 1, {60, 61, 186, 96, 97}},
      {"converged SFP, 0: field swaps", 0xE220, false, 0, {61, 60, 186, 97, 96}},
      {"converged SFP, 1: words reversed", 0x0704, false, 1, {63, 62, 185, 99, 98}},
      {"converged QSFP, 0: QSFP swaps", 0xE220, true, 0, {60, 61, 187, 96, 97}},
      {"converged QSFP, 1: words reversed", 0xE220, true, 1, {63, 62, 185, 99, 98}},
      {"Tessaly FC, 0: reversed then swapped", 0xE200, false, 0, {62, 63, 185, 98, 99}},
      {"Tessaly FC, 1: words reversed", 0xE200, false, 1, {63, 62, 185, 99, 98}},
      {"others, 0: reversed then swapped", kOtherFamily, false, 0, {62, 63, 185, 98, 99}},
      {"others, 1: nothing", kOtherFamily, true, 1, {60, 61, 186, 96, 97}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page a0, a2;
    for (size_t i = 0; i < a0.size(); ++i) a0[i] = a2[i] = static_cast<uint8_t>(i);
    PutPagesInHostOrder(PageOrderKindOf(c.family, c.qsfp), c.hostEndian, 0, 0, a0.data(), a2.data());
    EXPECT_EQ((std::array<uint8_t, 5>{a0[60], a0[61], a0[186], a2[96], a2[97]}), c.expected);
    Page untouched;
    for (size_t i = 0; i < untouched.size(); ++i) untouched[i] = static_cast<uint8_t>(i);
    PutPagesInHostOrder(PageOrderKindOf(c.family, c.qsfp), c.hostEndian, 1, 1, untouched.data(), untouched.data());
    EXPECT_EQ(untouched[60], 60) << "a page not read is left alone";
  }
}

TEST(TransceiverByteOrder, HelpersFollowTheHostOrderFlag) {
  const uint32_t saved = gHostEndian;
  struct Case {
    uint32_t flag;
    uint8_t normal, bramwick, qsfp;  // a0[60] or, for the QSFP helper, a0[186]
  } cases[] = {{0, 62, 61, 187}, {1, 60, 60, 186}, {2, 62, 60, 187}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    gHostEndian = c.flag;
    Page p[3], a2{};
    for (auto& page : p)
      for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i);
    BFS_ProcessLmsdByteOrder_Normal(0, 0, p[0].data(), a2.data());
    BFS_ProcessLmsdByteOrder_Bramwick(0, 0, p[1].data(), a2.data());
    BFS_ProcessLmsdByteOrder_Qsfp(0, p[2].data());
    EXPECT_EQ(p[0][60], c.normal);
    EXPECT_EQ(p[1][60], c.bramwick);
    EXPECT_EQ(p[2][186], c.qsfp);
  }
  gHostEndian = saved;
}

/* The pages as the dump road delivers them: each word byte-reversed. */
std::vector<uint8_t> AsDelivered(const Page& p) {
  std::vector<uint8_t> v(p.begin(), p.end());
  for (size_t w = 0; w < v.size(); w += 4) std::reverse(v.begin() + w, v.begin() + w + 4);
  return v;
}

/* Two dump-road boards after start-up: an SLI-3 board and a Tessaly FC
 * port (SLI-4). */
class TransceiverReads : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    auto boards = api_test::Adapters(2);
    boards[1].device_id = 0xE200;
    boards[1].sli_mode = 4;
    Start(boards);
    sim::fc::EraseStoredRegions();
  }
  static sim::fc::ConfigRegionState& Regions(uint32_t board) {
    return sim::fc::Regions(*sim::fc::TheDriver().FindBoard(board));
  }
  static void HoldPages(uint32_t board, const Page& a0, const Page& a2) {
    Regions(board).regions[0xA0] = AsDelivered(a0);
    Regions(board).regions[0xA2] = AsDelivered(a2);
  }
  static Page SfpA2() {
    Page a2{};
    PutBe16(a2, 96, 0x1980);
    PutBe16(a2, 98, 33000);
    return a2;
  }
  static uint32_t Read(uint32_t board, Page& a0, Page& a2, std::array<uint8_t, sizeof(TransceiverSummary)>& s) {
    return BFS_ReadLmsd(board, a0.data(), a2.data(), s.data());
  }
};

TEST_F(TransceiverReads, PartialReadsOnTheDumpRoad) {
  Page a2WithText = SfpA2();
  std::fill(a2WithText.begin() + 128, a2WithText.begin() + 189, ' ');
  PutText(a2WithText, 128, "A2VENDOR");
  Page a2Unprintable = a2WithText;
  a2Unprintable[140] = 0x01;
  struct Case {
    const char* name;
    uint32_t board;
    Page a2;
    std::vector<uint32_t> unreadable;
    bool shortA0;
    uint8_t identity, diagnostics, text;
    const char* vendor;
  } cases[] = {
      {"both read", 0, SfpA2(), {}, false, 1, 1, 1, "CORVANE         "},
      {"A2 unreadable", 0, SfpA2(), {0xA2}, false, 1, 0, 1, "CORVANE         "},
      {"A0 unreadable: text from A2", 0, a2WithText, {0xA0}, false, 0, 0, 1, "A2VENDOR        "},
      {"A0 unreadable, A2 text unprintable", 0, a2Unprintable, {0xA0}, false, 0, 0, 0, ""},
      {"SLI-4, A0 of 255 bytes", 1, a2WithText, {}, true, 0, 0, 1, "A2VENDOR        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldPages(c.board, SfpA0(), c.a2);
    Regions(c.board).unreadable = {c.unreadable.begin(), c.unreadable.end()};
    if (c.shortA0) Regions(c.board).regions[0xA0].resize(255);
    Page a0{}, a2{};
    std::array<uint8_t, sizeof(TransceiverSummary)> bytes{};
    ASSERT_EQ(Read(c.board, a0, a2, bytes), RM_STATUS_OK);
    const TransceiverSummary s = Summary(bytes);
    EXPECT_EQ(s.identityValid, c.identity);
    EXPECT_EQ(s.diagnostics, c.diagnostics);
    EXPECT_EQ(s.vendorTextValid, c.text);
    EXPECT_STREQ(s.vendorName, c.vendor);
    if (c.identity != 0) {
      EXPECT_EQ(a0, SfpA0()) << "A0 in wire order";
      EXPECT_EQ(s.identifier, 3);
    } else {
      EXPECT_EQ(a0, Page{}) << "A0 not copied";
    }
    if (c.diagnostics != 0) {
      EXPECT_NEAR(s.temperature, 25.5, 1e-6);
      EXPECT_NEAR(s.supplyVoltage, 3.3, 1e-6);
    }
  }
}

/* A QSFP is told by byte 0 of its page A0 on the dump road too, where
 * the page arrives with each word byte-reversed; an SFP whose byte 3
 * happens to hold 13 stays an SFP. */
TEST_F(TransceiverReads, QsfpIdentifierOnTheDumpRoad) {
  Page qsfp{};
  qsfp[0] = qsfp[128] = kQsfpIdentifier;
  std::fill(qsfp.begin() + 148, qsfp.begin() + 220, ' ');
  PutText(qsfp, 148, "CORVANE");
  Page sfp = SfpA0();
  sfp[3] = kQsfpIdentifier;
  for (uint32_t board : {0u, 1u}) {
    SCOPED_TRACE(board);
    for (const auto& [page, isQsfp] : {std::pair{qsfp, 1}, std::pair{sfp, 0}}) {
      HoldPages(board, page, SfpA2());
      Page a0{}, a2{};
      std::array<uint8_t, sizeof(TransceiverSummary)> bytes{};
      ASSERT_EQ(Read(board, a0, a2, bytes), RM_STATUS_OK);
      const TransceiverSummary s = Summary(bytes);
      EXPECT_EQ(s.isQsfp, isQsfp);
      EXPECT_EQ(s.identifier, page[isQsfp ? 128 : 0]);
      EXPECT_EQ(s.identityValid, 1);
    }
  }
}

TEST_F(TransceiverReads, BothPagesUnreadableLeaveTheSummary) {
  Regions(0).unreadable = {0xA0, 0xA2};
  Page a0{}, a2{};
  std::array<uint8_t, sizeof(TransceiverSummary)> bytes;
  bytes.fill(0xAB);
  EXPECT_EQ(Read(0, a0, a2, bytes), RM_STATUS_ERROR);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xAB; }));
  EXPECT_EQ(BFS_ReadLmsd(0, nullptr, a2.data(), bytes.data()), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(TransceiverReads, SffRecordGetsThePages) {
  HoldPages(0, SfpA0(), SfpA2());
  std::vector<uint8_t> record(RM_SFF_DATA_SIZE);
  uint32_t length = RM_SFF_DATA_SIZE;
  ASSERT_EQ(CRM_GetSffData(api_test::NameOf(boards_[0]), record.data(), &length), RM_STATUS_OK);
  const Page a0 = SfpA0();
  EXPECT_TRUE(std::equal(a0.begin(), a0.end(), record.begin() + RM_SFF_PAGE_A0_OFFSET));
  EXPECT_EQ(record[RM_SFF_DECODED_OFFSET], 1) << "identity valid";
  EXPECT_EQ(record[RM_SFF_PAGE_A2_OFFSET + 96], 0x80) << "A2 96 in host order";
}

/* What a call printed to standard output. */
std::string Printed(const std::function<uint32_t()>& call, uint32_t* status) {
  testing::internal::CaptureStdout();
  *status = call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using MaintenanceDump = TransceiverReads;

TEST_F(MaintenanceDump, WordsAreBoundedBeforeTheyAreMultiplied) {
  const struct {
    uint32_t words, asked;
  } cases[] = {{10, 10}, {256, 256}, {300, 256}, {0x40000001, 256}, {0xFFFFFFFF, 256}};
  auto& images = sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::MailboxState>().images;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    images.clear();
    uint32_t status = 0;
    Printed([&] { return CRM_SecretCommand(0, 1, kSecretDumpMemory, 0x1000, c.words); }, &status);
    EXPECT_EQ(status, RM_STATUS_OK);
    ASSERT_FALSE(images.empty());
    uint32_t asked;
    std::memcpy(&asked, images.back().data() + 16, 4);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(MaintenanceDump, MemoryWords) {
  sim::fc::PutMemoryWord(*sim::fc::TheDriver().FindBoard(0), 0x1000, 0x11223344);
  sim::fc::PutMemoryWord(*sim::fc::TheDriver().FindBoard(0), 0x1004, 0x55667788);
  uint32_t status = 1;
  EXPECT_EQ(Printed([] { return BFS_SecretCommandDump(0, kSecretDumpMemory, 0x1000, 2); }, &status),
            "\n\nDump:\nWord Dump\n0000: 11223344 55667788");
  EXPECT_EQ(status, RM_STATUS_OK);
}

TEST_F(MaintenanceDump, AReplyCountBeyondTheMailboxPrints59Words) {
  sim::fc::SetMailboxHandler(*sim::fc::TheDriver().FindBoard(0), 0x17, [](sim::fc::MailboxCall& m) {
    m.SetWord(4, 200);
    for (uint32_t w = 5; w < 32; ++w) m.SetWord(w, w - 5);  // what the reply road carries
    return sim::fc::kMbxSuccess;
  });
  std::string golden = "\n\nDump:\nWord Dump";
  for (uint32_t w = 0; w < 59; ++w) {
    char text[16];
    if (w % 4 == 0) golden += (std::snprintf(text, sizeof text, "\n%04x:", w * 4), text);
    golden += (std::snprintf(text, sizeof text, " %08x", w < 27 ? w : 0), text);
  }
  uint32_t status = 1;
  EXPECT_EQ(Printed([] { return BFS_SecretCommandDump(0, kSecretDumpMemory, 0, 256); }, &status), golden);
  EXPECT_EQ(status, RM_STATUS_OK);
}

TEST_F(MaintenanceDump, RegionsWithAndWithoutTheirNvParameters) {
  Regions(0).regions[5] = {0x41, 0x42, 0x43, 0x44, 0x01, 0x02, 0x03, 0x04};
  Regions(0).regions[0] = std::vector<uint8_t>(20, 0x30);
  Regions(0).unreadable = {7, 32};
  uint32_t status = 1;
  EXPECT_EQ(Printed([] { return BFS_SecretCommandDump(0, kSecretDumpRegion, 5, 2); }, &status),
            "\n\nDump:\nWord Dump\n0000: 44434241 04030201\nByte Dump\n0000: 41 42 43 44 01 02 03 04"
            "                         ABCD....");
  EXPECT_EQ(status, RM_STATUS_OK);
  const std::string nv = Printed([] { return BFS_SecretCommandDump(0, kSecretDumpRegion, 0, 5); }, &status);
  EXPECT_EQ(status, RM_STATUS_OK);
  EXPECT_EQ(nv.rfind("\n\nDump:\n\nDUMP Type 2:\nWord Dump", 0), 0u) << nv;
  const std::string nvTail =
      "\n\nREAD_NV_PARMS:\nWord Dump\n0000: 10000011 22330000 20000011 22330000\n0010: 010203ef"
      "\nByte Dump\n0000: 11 00 00 10 00 00 33 22 11 00 00 20 00 00 33 22\n0010: ef 03 02 01";
  ASSERT_GT(nv.size(), nvTail.size());
  EXPECT_EQ(nv.substr(nv.size() - nvTail.size()), nvTail) << "the simulated board's NV parameters, plain bytes";
  EXPECT_EQ(Printed([] { return BFS_SecretCommandDump(0, kSecretDumpRegion, 7, 5); }, &status), "");
  EXPECT_EQ(status, RM_STATUS_ERROR) << "a region not initialised";
  EXPECT_EQ(Printed([] { return BFS_SecretCommandDump(0, kSecretDumpRegion, 32, 5); }, &status), "")
      << "no NV parameters without their region";
  EXPECT_EQ(status, RM_STATUS_ERROR);
  Regions(0).regions[9] = std::vector<uint8_t>(1200, 0x5A);
  const std::string cut = Printed([] { return BFS_SecretCommandDump(0, kSecretDumpRegion, 9, 300); }, &status);
  EXPECT_EQ(Count(cut, "\n03f0: 5a5a5a5a"), 1u) << "the last of 256 words";
  EXPECT_EQ(Count(cut, "\n0400: 5a5a5a5a"), 0u);
}

TEST_F(MaintenanceDump, EveryRegionHasItsHeading) {
  Regions(0).unreadable = {5, 32};
  Regions(0).regions[6] = {1, 2, 3, 4};
  uint32_t status = 0;
  const std::string out = Printed([] { return CRM_SecretCommand(0, 2, 0, 0, 0); }, &status);
  EXPECT_EQ(status, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED) << "region 32's status";
  EXPECT_EQ(Count(out, "\n\nRegion "), 33u);
  size_t at = 0;
  for (int region = 0; region <= 32; ++region) {
    at = out.find("\n\nRegion " + std::to_string(region), at);
    ASSERT_NE(at, std::string::npos) << region;
  }
  EXPECT_EQ(Count(out, "\n\nRegion 5\n\nRegion 6\nWord Dump\n0000: 04030201\nByte Dump"), 1u) << out;
  EXPECT_EQ(out.substr(out.size() - 11), "\n\nRegion 32") << "unreadable: its heading only";
}

TEST_F(MaintenanceDump, RefusedCommandsAndKindsPrintNothing) {
  const struct {
    int32_t board;
    uint32_t command, kind, status;
  } cases[] = {
      {0, 3, 1, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {0, 0, 1, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {0, 1, 4, RM_STATUS_ERROR_NOT_SUPPORTED},
      {0, 1, 0, RM_STATUS_ERROR_NOT_SUPPORTED},
      {-1, 1, 1, RM_STATUS_ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    uint32_t status = 0;
    EXPECT_EQ(Printed([&] { return CRM_SecretCommand(c.board, c.command, c.kind, 0, 1); }, &status), "");
    EXPECT_EQ(status, c.status) << c.command << " " << c.kind;
  }
}

TEST_F(MaintenanceDump, TransceiverSummaryOfAnSfp) {
  Page a2 = SfpA2();
  PutBe16(a2, 100, 3000);
  PutBe16(a2, 102, 5000);
  PutBe16(a2, 104, 4000);
  Page a0 = SfpA0();
  PutBe16(a0, 60, 850);
  HoldPages(0, a0, a2);
  uint32_t status = 1;
  const std::string out = Printed([] { return BFS_SecretCommandDump(0, kSecretDumpTransceiver, 99, 99); }, &status);
  EXPECT_EQ(status, RM_STATUS_OK);
  EXPECT_EQ(out.rfind("\n\nDump:\nByte Dump\n0000: 03 04 07", 0), 0u);
  EXPECT_EQ(Count(out, "\nByte Dump"), 2u) << "both pages";
  EXPECT_EQ(out.substr(out.find("\n Identifier:")),
            "\n Identifier:    3h\n ExtIdentifier: 4h\n Connector:     7h\n Wavelength:    850 nm"
            "\n Temperature:    25.50 C\n Vcc:             3.30 V\n TxBiasCurrent:   6.00 mA"
            "\n TxPower:         0.50 mW\n RxPower:         0.40 mW"
            "\n VendorName:    CORVANE         \n VendorOui:     00-11-22\n VendorPN:      CV-SFP16        "
            "\n VendorRev:     A1  \n VendorSN:      SN0001          \n DateCode:      26010100");
  Regions(0).unreadable = {0xA0, 0xA2};
  EXPECT_EQ(Printed([] { return BFS_SecretCommandDump(0, kSecretDumpTransceiver, 0, 0); }, &status), "");
  EXPECT_EQ(status, RM_STATUS_ERROR);
}

/* A QSFP on the dump road (its identifier in byte 0 of page A0, as on
 * every road). */
TEST_F(MaintenanceDump, QsfpPrintsNoTransmitPower) {
  Page a0{};
  a0[0] = a0[128] = kQsfpIdentifier;
  std::fill(a0.begin() + 148, a0.begin() + 220, ' ');
  a0[220] = 0x08;
  HoldPages(0, a0, Page{});
  Regions(0).unreadable = {0xA2};
  uint32_t status = 1;
  const std::string out = Printed([] { return BFS_SecretCommandDump(0, kSecretDumpTransceiver, 0, 0); }, &status);
  EXPECT_EQ(status, RM_STATUS_OK);
  EXPECT_EQ(Count(out, "\n Identifier:    dh"), 1u) << out;
  EXPECT_EQ(Count(out, "\n TxPower:         0.00 mW\n RxPower:         0.00 mW"), 1u) << out;
}

}  // namespace
