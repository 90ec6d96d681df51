/* CT pass-through and the fabric object query of a started library, over
 * the simulated fabric of the driver and of the HBA API vendor library. */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fabric_server.h"
#include "fc/fabric/fabric_object.h"
#include "fc_driver.h"
#include "hba_vendor.h"
#include "mavrik/ct_passthru.h"
#include "mavrik/host.h"
#include "mavrik/status.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<uint16_t, uint32_t>>;

/* The fabric object query of kind 6 as it goes on the wire. */
const Bytes kQueryOnWire = {0x03, 0x00, 0x00, 0x00, 0xFA, 0x08, 0x00, 0x00,
                            0x01, 0x03, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00};

class CtPassthru : public api_test::StartedLibrary {
 protected:
  /* Two adapters of one port each. */
  void SetUp() override {
    Start(api_test::Adapters(2, 1));
    // Starting the library may already have sent requests; both records are emptied so that the
    // tests count their own.
    sim::hbaapi::ClearSentCts();
    sim::fc::TheDriver().ClearJournal();
  }
  void TearDown() override {
    // One test switches this global to 1, so it is put back before the library is stopped and the
    // next test starts.
    gHostEndian = 0;
    StartedLibrary::TearDown();
  }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  static sim::fc::Board& Sim(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }
  // The fabric state belongs to one port, so port 1 can accept while port 0 rejects. A port on
  // which Accept was not called rejects the query.
  static sim::fc::FabricObjectState& Fabric(unsigned n) { return Sim(n).Area<sim::fc::FabricObjectState>(); }
  // Takes tag and value pairs and drops any reject reason, so a test that wants a rejection has to
  // set the reason after this call.
  static void Accept(unsigned n, const Entries& entries) {
    Fabric(n).reject_reason.reset();
    Fabric(n).payload = sim::fc::FabricObjectPayload(entries);
  }

  /* The CT requests the driver was sent: instance and the bytes up to the
   * length sent. */
  static std::vector<std::pair<uint32_t, Bytes>> DriverCts() {
    std::vector<std::pair<uint32_t, Bytes>> out;
    for (const auto& e : sim::fc::TheDriver().Journal()) {
      // The journal holds other driver calls too; requests that are not CT are passed over.
      if (e.callback_id != sim::fc::cb::BRFC_MGMT_SEND_CT) continue;
      out.emplace_back(e.header[0], Bytes(e.sent[0].begin(), e.sent[0].begin() + e.header[2]));
    }
    return out;
  }

  /* A fresh fabric object query in host order. */
  struct Query {
    void* request = nullptr;
    void* response = nullptr;
    // CT_Prep leaves the command code out, so it is put into the upper half of word 2 here. With
    // the lower half already there, the word becomes 0x01034000, which goes on the wire as 01 03
    // 40 00.
    Query() {
      EXPECT_EQ(CT_Prep(&request, &response, CT_HEADER_BYTES, 2048, 6), 0u);
      uint32_t word2;
      std::memcpy(&word2, static_cast<uint8_t*>(request) + 8, 4);
      word2 |= 0x0103u << 16;
      std::memcpy(static_cast<uint8_t*>(request) + 8, &word2, 4);
    }
    ~Query() { CT_Cleanup(request, response); }
    // Reads the request buffer as it is now: host order before a call, wire order after it.
    Bytes Header() const {
      const auto* b = static_cast<const uint8_t*>(request);
      return Bytes(b, b + CT_HEADER_BYTES);
    }
    // The response header is back in host order after a call, so the code is the upper half of
    // word 2 read as a plain integer.
    uint16_t ResponseCode() const {
      uint32_t word2;
      std::memcpy(&word2, static_cast<const uint8_t*>(response) + 8, 4);
      return static_cast<uint16_t>(word2 >> 16);
    }
  };
};

TEST_F(CtPassthru, RequestIsPaddedFromACopyAndTurnedOnlyOnALittleEndianHost) {
  /* The caller's buffer holds exactly 18 bytes: reading the padding from it
   * would read past it. */
  for (uint32_t endian : {0u, 1u}) {
    SCOPED_TRACE(endian);
    // 0 stands for a little-endian host, whose header words are turned before sending; with 1 the
    // bytes go out as they lie in memory.
    gHostEndian = endian;
    sim::fc::TheDriver().ClearJournal();
    auto request = std::make_unique<uint8_t[]>(18);
    std::memset(request.get(), 0, 18);
    // On a little-endian machine word 0 lies in memory as 00 00 00 03. Turned, its first byte on
    // the wire is 0x03; left alone it is 0x00. Word 1 shows the same with 0xFC.
    const uint32_t word0 = 0x03000000, word1 = 0xFC020000;
    std::memcpy(request.get(), &word0, 4);
    std::memcpy(request.get() + 4, &word1, 4);
    request[16] = 0xAA;
    request[17] = 0xBB;
    std::array<uint8_t, 2048> response{};
    EXPECT_EQ(IssueCtPassthruV3(Port(0), request.get(), 18, response.data(), response.size()), 0u);
    const auto sent = DriverCts();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& wire = sent[0].second;
    // 18 is rounded up to the next multiple of four.
    ASSERT_EQ(wire.size(), 20u);
    EXPECT_EQ(wire[0], endian == 0 ? 0x03 : 0x00);
    EXPECT_EQ(wire[4], endian == 0 ? 0xFC : 0x00);
    // Bytes after the 16 byte header are not turned in either mode: AA BB keep their order, and
    // the two bytes of padding are zero.
    EXPECT_EQ(Bytes(wire.begin() + 16, wire.end()), (Bytes{0xAA, 0xBB, 0x00, 0x00}));
    EXPECT_EQ(Bytes(request.get(), request.get() + 16), Bytes(wire.begin(), wire.begin() + 16))
        << "the caller's header ends in wire order";
  }
}

TEST_F(CtPassthru, FabricObjectQueryGoesOutAsKindSixWithItsCommandCode) {
  std::array<uint8_t, 24> record{};
  // No Accept was called, so the port rejects; the request is recorded all the same and can be
  // compared.
  EXPECT_EQ(GetFabricObject(Port(0), record.data()), static_cast<uint32_t>(RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED));
  const auto sent = DriverCts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, kQueryOnWire);
}

TEST_F(CtPassthru, ShortBuffersAreRefusedAndNothingIsSent) {
  std::array<uint8_t, 2048> request{}, response{};
  const HBA_NAME port = Port(0);
  struct Case {
    uint32_t requestLength, responseLength;
  };
  // Padded to a multiple of four, 13 would become a full 16 byte header, so the length must be
  // judged as given. The second case has a response one byte short of a header.
  for (const Case c : {Case{13, 2048}, Case{16, 15}}) {
    EXPECT_EQ(IssueCtPassthruV3(port, request.data(), c.requestLength, response.data(), c.responseLength), 4u);
    EXPECT_EQ(IssueCtPassthruV2(port, request.data(), c.requestLength, response.data(), c.responseLength), 4u);
    EXPECT_EQ(IssueCtPassthruV3Low(port, request.data(), c.requestLength, response.data(), c.responseLength, 0, 0),
              4u);
  }
  EXPECT_EQ(IssueCtPassthruV3(port, nullptr, 16, response.data(), 16), 4u);
  // Version three sends through the driver and version two through the vendor library, so both
  // records must be empty.
  EXPECT_TRUE(DriverCts().empty());
  EXPECT_TRUE(sim::hbaapi::SentCts().empty());
  void* req = nullptr;
  void* rsp = nullptr;
  EXPECT_EQ(CT_Prep(&req, &rsp, 8, 2048, 6), 4u);
  // A refused CT_Prep hands out no buffer, so there is nothing to clean up.
  EXPECT_EQ(req, nullptr);
}

TEST_F(CtPassthru, FabricObjectEntriesFillTheRecord) {
  struct Case {
    const char* name;
    Entries entries;
    std::optional<uint8_t> reject;
    uint32_t status;
    uint32_t count;
    Bytes values; /* bytes 16 on */
  };
  // Tag 2 carries the enable and tag 3 a value, of which the low 16 bits are stored high byte
  // first: 0x00010203 gives 02 03. In the third case 7 is stored and counted, enable 0 sets the
  // count back to 0 and 8 is no longer taken, so the bytes 00 07 remain although the count is 0.
  const Case cases[] = {
      {"enable then two values", {{2, 1}, {3, 0x00000005}, {3, 0x00010203}}, std::nullopt, 0, 2,
       {0x00, 0x05, 0x02, 0x03}},
      {"values before the enable are kept", {{3, 7}, {2, 1}, {3, 8}}, std::nullopt, 0, 2, {0x00, 0x07, 0x00, 0x08}},
      {"enable 0 clears the count", {{3, 7}, {2, 0}, {3, 8}}, std::nullopt, 0, 0, {0x00, 0x07}},
      {"at most four values", {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}, std::nullopt, 0, 4,
       {0, 1, 0, 2, 0, 3, 0, 4}},
      {"other tags skipped", {{1, 9}, {7, 9}, {3, 6}}, std::nullopt, 0, 1, {0x00, 0x06}},
      {"reject reason 11", {}, 11, RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED, 0, {}},
      {"reject reason 9", {}, 9, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Accept(0, c.entries);
    // Has to follow Accept, which clears the reason.
    Fabric(0).reject_reason = c.reject;
    std::array<uint8_t, 24> record;
    // A fill that no case expects shows which bytes were written. The count must be written even
    // on a rejection, or it would read 0xEEEEEEEE and not 0.
    record.fill(0xEE);
    EXPECT_EQ(GetFabricObject(Port(0), record.data()), c.status);
    uint32_t first, count;
    std::memcpy(&first, record.data(), 4);
    std::memcpy(&count, record.data() + 4, 4);
    EXPECT_EQ(first, 0xEEEEEEEEu) << "the first word is the caller's";
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(Bytes(record.begin() + 16, record.begin() + 16 + c.values.size()), c.values);
  }
}

/* A large fabric's answer of 5,000 bytes into the query's 2,048: the
 * values in the bytes that fit are read, not lost to a "more data". */
TEST_F(CtPassthru, AFabricAnswerLargerThanTheBufferIsReadAsFarAsItFits) {
  Entries entries = {{2, 1}, {3, 0x0005}, {3, 0x0203}};
  // The useful entries stand at the front, within the 2,048 bytes; the filler uses tag 7, which is
  // skipped.
  entries.resize(622, {7, 0}); /* 4 + 8 * 622 = 4,980 payload bytes */
  Accept(0, entries);
  Fabric(0).payload.resize(5000 - CT_HEADER_BYTES, 0);
  std::array<uint8_t, 24> record;
  record.fill(0xEE);
  EXPECT_EQ(GetFabricObject(Port(0), record.data()), 0u);
  uint32_t count;
  std::memcpy(&count, record.data() + 4, 4);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(Bytes(record.begin() + 16, record.begin() + 20), (Bytes{0x00, 0x05, 0x02, 0x03}));
}

TEST_F(CtPassthru, AnEntryTooShortToMoveEndsTheWalk) {
  /* A count far above the entries, over the zero fill: the first empty
   * entry ends the walk instead of spinning over it. */
  Fabric(0).reject_reason.reset();
  // The payload is just the entry count, 0xFFFFFFFF, with no entry behind it.
  Fabric(0).payload = {0xFF, 0xFF, 0xFF, 0xFF};
  std::array<uint8_t, 24> record{};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GetFabricObject(Port(0), record.data()), 0u);
  // Stepping through four billion empty entries would take far longer than this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(record[4], 0);

  /* Entry lengths below 4 with each kind of tag, then a value that must
   * not be reached. */
  for (uint32_t head : {0x00010001u, 0x00020002u, 0x00030007u}) {
    SCOPED_TRACE(head);
    Bytes p = {0, 0, 0, 9};
    // Words are appended high byte first, as they go on the wire. 0x00080003 is a proper value
    // entry of 8 bytes; a walk that moved on by 8 from the short one would reach it and count 1.
    for (uint32_t w : {head, 1u, 0x00080003u, 0x55u})
      for (int s = 24; s >= 0; s -= 8) p.push_back(static_cast<uint8_t>(w >> s));
    Fabric(0).payload = p;
    record.fill(0);
    EXPECT_EQ(GetFabricObject(Port(0), record.data()), 0u);
    EXPECT_EQ(record[4], 0);
  }
}

TEST_F(CtPassthru, VersionThreeFindsThePortByEitherNameAndNeedsItOnline) {
  // Port 1 alone accepts, so a count of 1 shows that the node name led to the right port.
  Accept(1, {{3, 5}});
  std::array<uint8_t, 24> record{};
  HBA_NAME node;
  std::memcpy(node.wwn, boards_[1].node_wwn.data(), 8);
  EXPECT_EQ(GetFabricObject(node, record.data()), 0u);
  EXPECT_EQ(record[4], 1);
  auto sent = DriverCts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, boards_[1].instance);

  Sim(0).link_up = false;
  EXPECT_EQ(GetFabricObject(Port(0), record.data()), static_cast<uint32_t>(RM_STATUS_ERROR_LINK_DOWN));
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, 8);
  EXPECT_EQ(GetFabricObject(unknown, record.data()), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_CORVANE_PORT));
  // Still the one request from the query by node name: neither the port with its link down nor the
  // unknown name caused a send.
  EXPECT_EQ(DriverCts().size(), 1u);
}

TEST_F(CtPassthru, VersionTwoTriesOnlineNPortsUntilOneAccepts) {
  // An empty entry list still means accept; port 0 keeps its default rejection.
  Accept(1, {});
  {
    Query q;
    EXPECT_EQ(IssueCtPassthruV2(Port(0), q.request, CT_HEADER_BYTES, q.response, 2048), 0u);
    EXPECT_EQ(q.ResponseCode(), CT_RSP_ACCEPT);
    // The header may be turned once for the whole call. Turning it again for the second port would
    // put it back into host order.
    EXPECT_EQ(q.Header(), kQueryOnWire);
    const auto sent = sim::hbaapi::SentCts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].instance, 0u) << "the first port rejects";
    EXPECT_EQ(sent[1].instance, 1u);
    for (const auto& s : sent) EXPECT_EQ(s.request, kQueryOnWire) << "every attempt sends wire order";
  }
  sim::hbaapi::ClearSentCts();
  // With both links down no port is left to try, so the call fails before anything is sent.
  Sim(0).link_up = false;
  Sim(1).link_up = false;
  Query q;
  EXPECT_EQ(IssueCtPassthruV2(Port(0), q.request, CT_HEADER_BYTES, q.response, 2048),
            static_cast<uint32_t>(RM_STATUS_ERROR_LINK_UNAVAILABLE));
  EXPECT_TRUE(sim::hbaapi::SentCts().empty());
}

}  // namespace
