/*
 * Checks the pass-through calls for SCSI, FCP, ELS, CT and management commands: the bytes that
 * reach the simulated driver, what is copied back, and the result given for a failure. Most tests
 * make a call against the simulated targets and then read the last journal entry; some install a
 * handler instead, to return lengths that a real target would not. Length arguments are both
 * capacity and result, so they are set again before a call that needs a different capacity. Each
 * function has its own result codes, which the fault table near the end sets side by side.
 */
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "passthru_state.h"
#include "scsi_target.h"
#include "vrk/passthru.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

using Bytes = std::vector<std::uint8_t>;

class PassThruTest : public vrk_test::EnumeratedVrkTest {
 protected:
  void SetUp() override {
    EnumeratedVrkTest::SetUp();
    // Known only after the base SetUp, since the name is taken from board 0's first remote port.
    target_ = vrk_test::NameOf<HBA_NAME>(driver().FindBoard(0)->remote_ports[0].port_wwn);
  }


  HBA_NAME target_{};
};

TEST_F(PassThruTest, ReadBuildsTheReadTenCommandAndReturnsSense) {
  Bytes data(4096, 0xEE);
  std::uint32_t length = 4096;
  std::uint8_t sense[64] = {};
  std::uint32_t senseLength = sizeof sense;
  // Argument 0x0100 selects LUN 1: its low byte goes out first, giving the bytes 00 01. The 4096
  // bytes make 8 blocks of 512, so the CDB asks for 00 08 blocks and FCP_DL holds 0x1000,
  // big-endian.
  ASSERT_EQ(SendScsiRead(0, &target_, 0x0100, 0, 0x01020304, data.data(), &length, sense, &senseLength), 0);

  const auto e = driver().Journal().back();
  EXPECT_EQ(e.callback_id, cb::BRFC_MGMT_HBA_SEND_SCSI);
  EXPECT_EQ(e.header[2], 4096u);
  EXPECT_EQ(e.sizes, (std::vector<std::uint32_t>{48, 172, 262144}));
  // The request holds the target name in bytes 0 to 7, the command in 8 to 39, 128 bytes of sense
  // from 40 and the sense length at 168, which adds up to 172 bytes.
  const Bytes& request = e.sent[0];
  EXPECT_TRUE(std::equal(target_.wwn, target_.wwn + 8, request.begin()));
  const Bytes cmnd(request.begin() + 8, request.begin() + 40);
  const Bytes expected = {0x00, 0x01, 0, 0, 0, 0, 0, 0,                    /* LUN 1 */
                          0, 0, 0, 0x02,                                   /* read data */
                          0x28, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x08, 0x00,
                          0, 0, 0, 0, 0, 0,                                /* rest of the CDB */
                          0x00, 0x00, 0x10, 0x00};                         /* FCP_DL */
  EXPECT_EQ(cmnd, expected);

  /* The LUN has 2048 blocks: the target answers with a check condition. */
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(senseLength, 18u);
  // Fixed-format sense: key 5 is an illegal request and code 0x21 a block address out of range.
  EXPECT_EQ(sense[0], 0x70);
  EXPECT_EQ(sense[2], 0x05);
  EXPECT_EQ(sense[12], 0x21);
}

TEST_F(PassThruTest, WrittenBlocksReadBack) {
  Bytes out(1024);
  // Seven is odd, so the low bytes run through all 256 values before repeating and shifted data
  // would not compare equal.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7);
  std::uint32_t length = 1024;
  std::uint32_t senseLength = 0;
  ASSERT_EQ(SendScsiWrite(0, &target_, 0x0100, 0, 8, out.data(), &length, nullptr, &senseLength), 0);
  const Bytes& request = LastSent(1);
  // The command starts at byte 8 of the request, so 8 + 11 is its byte 11 and the CDB begins at 8
  // + 12.
  EXPECT_EQ(request[8 + 11], 0x01) << "write data";
  EXPECT_EQ(request[8 + 12], 0x2A);
  EXPECT_EQ(request[8 + 20], 2) << "two blocks";
  EXPECT_TRUE(std::equal(out.begin(), out.end(), LastSent(2).begin()));

  Bytes in(1024, 0);
  // The length is rewritten by each call, so the capacity is stated again before the read.
  length = 1024;
  ASSERT_EQ(SendScsiRead(0, &target_, 0x0100, 0, 8, in.data(), &length, nullptr, nullptr), 0);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(in, out);
}

TEST_F(PassThruTest, DataLongerThanTheBufferGivesSevenAndTheNeededLength) {
  driver().SetHandler(cb::BRFC_MGMT_HBA_SEND_SCSI, [](sim::fc::Call& call) {
    // The driver reports 512 bytes for a 256-byte buffer, along with 18 bytes of sense.
    call.SetWord(3, 512);
    sim::fc::PutU32LE(call.Param(1), 168, 18);
    return 0;
  });
  Bytes data(256, 0x5A);
  std::uint32_t length = 256;
  std::uint8_t sense[32];
  std::memset(sense, 0x5A, sizeof sense);
  std::uint32_t senseLength = sizeof sense;
  std::uint8_t cmnd[32] = {};
  EXPECT_EQ(SendScsiCmd(0, &target_, cmnd, 32, data.data(), &length, sense, &senseLength), 7);
  EXPECT_EQ(length, 512u);
  EXPECT_EQ(data[0], 0x5A) << "nothing copied";
  // The sense would have fitted, yet it is held back together with the data.
  EXPECT_EQ(sense[0], 0x5A);
}

TEST_F(PassThruTest, SenseIsCutAtTheCallersCapacity) {
  driver().SetHandler(cb::BRFC_MGMT_HBA_SEND_SCSI, [](sim::fc::Call& call) {
    auto request = call.Param(1);
    // Each sense byte holds its position counted from 1, so the last byte copied equals the number
    // of bytes copied.
    for (std::size_t i = 0; i < 128; ++i) sim::fc::PutU8(request, 40 + i, static_cast<std::uint8_t>(i + 1));
    sim::fc::PutU32LE(request, 168, 0xFFFF); /* more than the sense field holds */
    return 0;
  });
  std::uint32_t length = 0;
  std::uint8_t cmnd[32] = {};
  // No room, less than the field, and more than the field: the copies are 0, 8 and 128 bytes. The
  // driver's claim of 65535 must not count.
  for (std::uint32_t capacity : {0u, 8u, 200u}) {
    std::uint8_t sense[200] = {};
    std::uint32_t senseLength = capacity;
    ASSERT_EQ(SendScsiCmd(0, &target_, cmnd, 32, nullptr, &length, sense, &senseLength), 0);
    const std::uint32_t want = std::min(capacity, 128u);
    EXPECT_EQ(senseLength, want);
    // The array has 200 bytes and a copy is at most 128, so this index is in range for each
    // capacity.
    EXPECT_EQ(sense[want], 0) << "no byte past the copy";
    if (want > 0) {
      EXPECT_EQ(sense[want - 1], want);
    }
  }
}

TEST_F(PassThruTest, FcpCommandCarriesFlagsAndReturnsTheFcpResponse) {
  std::uint8_t cmnd[32] = {};
  // Byte 11 with value 2 marks a read. The length of 96 is stated twice, in the CDB at byte 16 and
  // in the last byte of FCP_DL at 31.
  cmnd[11] = 2;
  cmnd[12] = 0x12; /* INQUIRY, 96 bytes */
  cmnd[16] = 96;
  cmnd[31] = 96;
  Bytes data(96, 0);
  std::uint32_t length = 96;
  std::uint8_t response[160];
  std::memset(response, 0xCC, sizeof response);
  std::uint32_t responseLength = 100;
  EXPECT_EQ(SendFcpCmdEx(1, &target_, cmnd, 32, data.data(), &length, response, &responseLength, 0x55), 1)
      << "board 1 does not see board 0's targets";
  // The same command succeeds once it names a target that board 1 sees.
  target_ = vrk_test::NameOf<HBA_NAME>(driver().FindBoard(1)->remote_ports[0].port_wwn);
  ASSERT_EQ(SendFcpCmdEx(1, &target_, cmnd, 32, data.data(), &length, response, &responseLength, 0x55), 0);
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.header[7], 0x55u);
  EXPECT_EQ(sim::fc::GetU32LE(e.sent[0], 56), 100u) << "the response capacity is sent";
  // The target returns 36 bytes of the 96 allowed, and length is lowered to that. The vendor name
  // of INQUIRY data begins at byte 8.
  EXPECT_EQ(length, 36u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data()) + 8, 7), "SIMVEND");
  EXPECT_EQ(responseLength, 24u);
  EXPECT_EQ(response[11], 0) << "GOOD";
  EXPECT_EQ(response[24], 0xCC) << "nothing past the response";
}

TEST_F(PassThruTest, ElsEchoComesBackAccepted) {
  std::uint8_t destination[16] = {};
  // The destination is 16 bytes with the port name in the second half.
  std::memcpy(destination + 8, target_.wwn, 8);
  // 0x10 is the ELS ECHO command; its accept starts with 0x02 and repeats the payload, so byte 103
  // comes back as 103.
  std::uint8_t request[104] = {0x10};
  for (int i = 4; i < 104; ++i) request[i] = static_cast<std::uint8_t>(i);
  std::uint8_t reply[104] = {};
  std::uint32_t replyLength = sizeof reply;
  ASSERT_EQ(VRK_SendELSCmd(0, destination, request, sizeof request, reply, &replyLength), 0);
  EXPECT_EQ(replyLength, 104u);
  EXPECT_EQ(reply[0], 0x02);
  EXPECT_EQ(reply[103], 103);
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.header[2], 104u);
  // Word 2 carries the real request length, word 3 the size of the full 1024-byte reply buffer,
  // whatever the caller's own capacity is.
  EXPECT_EQ(e.header[3], 1024u);
  EXPECT_EQ(e.sizes, (std::vector<std::uint32_t>{48, 16, 1024, 1024}));

  replyLength = 50;
  EXPECT_EQ(VRK_SendELSCmd(0, destination, request, sizeof request, reply, &replyLength), 7);
  EXPECT_EQ(replyLength, 104u) << "the length needed";

  std::memset(destination + 8, 0x77, 8);
  replyLength = sizeof reply;
  EXPECT_EQ(VRK_SendELSCmd(0, destination, request, sizeof request, reply, &replyLength), 3)
      << "the driver refuses an unknown port with 0xBAD000A";
  driver().ClearJournal();
  // One byte more than the 1024-byte buffer. The result is 3, as for the driver's refusal above,
  // so the empty journal is what proves that nothing was sent.
  Bytes big(1025, 0x10);
  EXPECT_EQ(VRK_SendELSCmd(0, destination, big.data(), 1025, reply, &replyLength), 3);
  EXPECT_TRUE(driver().Journal().empty());
}

TEST_F(PassThruTest, CtGoesOnlyToWellKnownAddresses) {
  Bytes request(16, 0);
  request[0] = 1;
  request[4] = 0xFC;
  request[5] = 0x02;
  request[8] = 0x01;
  request[9] = 0x71; /* GID_FT */
  Bytes reply(256, 0);
  // 0x00FFFC lies below the well-known range and 0x1FFFFFC does not fit in 24 bits; both are
  // refused unsent.
  EXPECT_EQ(GetCTInfo(0, 0x00FFFC, request.data(), 16, reply.data(), 256), -4);
  EXPECT_EQ(GetCTInfo(0, 0x1FFFFFC, request.data(), 16, reply.data(), 256), -4);
  EXPECT_TRUE(driver().Journal().empty());
  // One byte over the 245760-byte buffer gives -3, not the -4 of a bad address.
  EXPECT_EQ(GetCTInfo(0, 0xFFFFFC, request.data(), 245761, reply.data(), 256), -3);
  EXPECT_TRUE(driver().Journal().empty());

  // A positive result is the reply length: a 16-byte CT header and two 4-byte port entries make
  // 24. The high bit of an entry's first byte marks the last one, here at byte 20.
  ASSERT_EQ(GetCTInfo(0, 0xFFFFFC, request.data(), 16, reply.data(), 256), 24);
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.header[2], 16u);
  EXPECT_EQ(e.header[3], 256u);
  EXPECT_EQ(e.header[4], 0xFFFFFCu);
  EXPECT_EQ(reply[8], 0x80);
  EXPECT_EQ(reply[9], 0x02) << "accepted";
  EXPECT_EQ(reply[20], 0x80) << "last entry";

  /* The count is the driver's; the copy stops at the capacity. */
  std::fill(reply.begin(), reply.end(), 0xAB);
  // 20 bytes hold the header and the first entry only, yet the result is 24, so a caller must
  // compare it with its own capacity before reading.
  EXPECT_EQ(GetCTInfo(0, 0xFFFFFC, request.data(), 16, reply.data(), 20), 24)
      << "the driver answers whole into its own buffer and tells the length";
  EXPECT_EQ(reply[16], 0x00) << "the first entry, not the last";
  EXPECT_EQ(reply[20], 0xAB) << "cut at the capacity";
  std::fill(reply.begin(), reply.end(), 0xAB);
  driver().SetHandler(cb::BRFC_MGMT_SEND_CT, [](sim::fc::Call& call) {
    sim::fc::PutU8(call.Param(2), 0, 1);
    sim::fc::PutU8(call.Param(2), 4, 2);
    call.SetWord(3, 300000);
    return 0;
  });
  EXPECT_EQ(GetCTInfo(0, 0xFFFFFA, request.data(), 16, reply.data(), 4), 300000);
  EXPECT_EQ(reply[0], 1);
  EXPECT_EQ(reply[4], 0xAB) << "cut at the capacity";
}

TEST_F(PassThruTest, ManagementCommandAndResponseReachTheBoard) {
  const std::uint8_t address[8] = {0x20, 0, 0, 0, 0, 0, 0, 9};
  const Bytes request = {1, 2, 3, 4, 5};
  Bytes reply(16, 0);
  std::uint32_t replyLength = 16;
  ASSERT_EQ(SendMgmtCommand(2, address, request.data(), 5, reply.data(), &replyLength, 0x77), 0);
  EXPECT_EQ(replyLength, 5u);
  EXPECT_TRUE(std::equal(request.begin(), request.end(), reply.begin()));
  // Kept as a reference, so the checks after SendMgmtResponse see what that call stored.
  auto& exchange = driver().FindBoard(2)->Area<sim::fc::ManagementExchange>();
  EXPECT_EQ(exchange.last_value, 0x77u);
  EXPECT_EQ(exchange.last_address[7], 9);
  auto e = driver().Journal().back();
  EXPECT_EQ(e.header[2], 5u);
  EXPECT_EQ(e.header[3], 245760u);
  EXPECT_EQ(e.sizes, (std::vector<std::uint32_t>{48, 8, 245760, 245760}));

  // Three bytes cannot take the five-byte reply: the result is 255 and the length needed is
  // reported.
  replyLength = 3;
  EXPECT_EQ(SendMgmtCommand(2, address, request.data(), 5, reply.data(), &replyLength, 0), 255);
  EXPECT_EQ(replyLength, 5u);

  // This call sends its full buffer whatever the length given, so the five bytes are compared on
  // their own and the size separately.
  ASSERT_EQ(SendMgmtResponse(2, request.data(), 5, 0x31), 0);
  EXPECT_EQ(Bytes(exchange.last_response.begin(), exchange.last_response.begin() + 5), request);
  EXPECT_EQ(exchange.last_response.size(), 245760u) << "the whole buffer is sent";
  e = driver().Journal().back();
  EXPECT_EQ(e.header[2], 245760u);
  EXPECT_EQ(e.header[4], 0x31u);
}

/* Every fault the driver can inject, as each pass-through function reports it. */
TEST_F(PassThruTest, InjectedFaultsGiveEachFunctionsResult) {
  std::uint8_t cmnd[32] = {};
  std::uint8_t buffer[256];
  std::uint8_t destination[16] = {};
  std::memcpy(destination + 8, target_.wwn, 8);
  const std::uint8_t ct[16] = {1, 0, 0, 0, 0xFC};
  // The lengths live inside each lambda because a call overwrites them; this way a repeated call
  // starts with full capacities again.
  const auto scsi = [&] {
    std::uint32_t n = sizeof buffer, s = sizeof buffer;
    return SendScsiCmd(0, &target_, cmnd, 32, buffer, &n, buffer, &s);
  };
  const auto fcp = [&] {
    std::uint32_t n = sizeof buffer, r = 160;
    return VRK_SendFcpCmd(0, &target_, cmnd, 32, buffer, &n, buffer, &r);
  };
  const auto els = [&] {
    std::uint32_t n = sizeof buffer;
    return VRK_SendELSCmd(0, destination, ct, sizeof ct, buffer, &n);
  };
  const auto ctInfo = [&] { return GetCTInfo(0, 0xFFFFFC, ct, sizeof ct, buffer, sizeof buffer); };
  const auto mgmt = [&] {
    std::uint32_t n = sizeof buffer;
    return SendMgmtCommand(0, destination, ct, sizeof ct, buffer, &n, 0);
  };
  const auto rsp = [&] { return SendMgmtResponse(0, ct, sizeof ct, 0); };
  // One driver status can mean different results: 0xBAD005D is 1 for SCSI, 7 for FCP and ELS, -3
  // for CT and 255 for management calls.
  const struct {
    const char* what;
    std::uint64_t callback;
    std::function<int()> call;
    std::vector<std::pair<Fault, int>> faults;
    // Result expected without a fault. It is 0 except for CT, which returns a length.
    int ok = 0;
  } cases[] = {
      {"scsi", cb::BRFC_MGMT_HBA_SEND_SCSI, scsi,
       {{Fault::InvocationFails(5), 1}, {Fault::DriverStatus(0xBAD005D), 1}, {Fault::DriverStatus(1), 1}}},
      {"fcp", cb::BRFC_MGMT_HBA_SEND_FCP, fcp,
       {{Fault::InvocationFails(5), 1}, {Fault::DriverStatus(0xBAD005D), 7}, {Fault::DriverStatus(1), 1}}},
      {"els", cb::BRFC_MGMT_SEND_ELS, els,
       {{Fault::InvocationFails(5), 1},
        {Fault::DriverStatus(0xBAD005D), 7},
        {Fault::DriverStatus(0xBAD000A), 3},
        {Fault::DriverStatus(0xBAD0021), 1}}},
      {"ct", cb::BRFC_MGMT_SEND_CT, ctInfo,
       {{Fault::InvocationFails(5), -4},
        {Fault::DriverStatus(0xBAD0014), -2},
        {Fault::DriverStatus(0xBAD0021), 0},
        {Fault::DriverStatus(0xBAD005A), -1},
        {Fault::DriverStatus(0xBAD005D), -3},
        {Fault::DriverStatus(0xBAD0003), -4}},
       16 /* the name server's reject */},
      {"mgmt command", cb::BRFC_MGMT_HBA_SEND_MGMT_CMD, mgmt,
       {{Fault::InvocationFails(5), 252},
        {Fault::DriverStatus(0xBAD005D), 255},
        {Fault::DriverStatus(0xBAD0021), 254},
        {Fault::DriverStatus(0xBAD005A), 253},
        {Fault::DriverStatus(0xBAD0003), 252}}},
      {"mgmt response", cb::BRFC_MGMT_HBA_SEND_MGMT_RSP, rsp,
       {{Fault::InvocationFails(5), 252},
        {Fault::DriverStatus(0xBAD005A), 253},
        {Fault::DriverStatus(0xBAD005D), 255},
        {Fault::DriverStatus(0xBAD0021), 250},
        {Fault::DriverStatus(0xBAD0003), 252}}},
  };
  for (const auto& c : cases) {
    for (const auto& [fault, expected] : c.faults) {
      driver().InjectFault(c.callback, fault);
      EXPECT_EQ(c.call(), expected) << c.what << " " << std::hex << fault.value;
    }
    // The injected faults are used up by now, so this call shows that a failure leaves nothing
    // behind that spoils the next one.
    EXPECT_EQ(c.call(), c.ok) << c.what << " without a fault";
  }
}

TEST_F(PassThruTest, BadArgumentsAreRefusedUnsent) {
  std::uint8_t cmnd[32] = {};
  std::uint8_t buffer[64];
  std::uint32_t n = sizeof buffer;
  driver().ClearJournal();
  // A negative number, the first instance past the four boards, and one far above.
  for (int board : {-1, 4, 32}) {
    EXPECT_EQ(SendScsiCmd(board, &target_, cmnd, 32, buffer, &n, nullptr, nullptr), 3);
    EXPECT_EQ(SendFcpCmd(board, &target_, cmnd, 32, buffer, &n, nullptr, nullptr), 3);
    EXPECT_EQ(VRK_SendELSCmd(board, buffer, cmnd, 32, buffer, &n), 3);
    // CT reports a bad board as -4, the management calls as 252 and the others as 3, the same
    // codes they give for null pointers below.
    EXPECT_EQ(GetCTInfo(board, 0xFFFFFC, cmnd, 16, buffer, n), -4);
    EXPECT_EQ(SendMgmtCommand(board, buffer, cmnd, 16, buffer, &n, 0), 252);
    EXPECT_EQ(SendMgmtResponse(board, cmnd, 16, 0), 252);
  }
  EXPECT_EQ(SendScsiCmd(0, nullptr, cmnd, 32, buffer, &n, nullptr, nullptr), 3);
  EXPECT_EQ(SendScsiCmd(0, &target_, nullptr, 32, buffer, &n, nullptr, nullptr), 3);
  EXPECT_EQ(SendScsiCmd(0, &target_, cmnd, 32, buffer, nullptr, nullptr, nullptr), 3);
  // A null data buffer is refused here because n is 64; with length 0 the sense test above passes
  // null and succeeds.
  EXPECT_EQ(SendScsiCmd(0, &target_, cmnd, 32, nullptr, &n, nullptr, nullptr), 3);
  EXPECT_EQ(SendScsiRead(0, &target_, 0, 0, 0, buffer, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(VRK_SendELSCmd(0, buffer, cmnd, 32, buffer, nullptr), 3);
  EXPECT_EQ(GetCTInfo(0, 0xFFFFFC, nullptr, 16, buffer, n), -4);
  EXPECT_EQ(SendMgmtCommand(0, buffer, nullptr, 16, buffer, &n, 0), 252);
  // One byte over the 245760-byte buffer; both management calls answer 252, not the 255 used for a
  // reply that is too long.
  EXPECT_EQ(SendMgmtCommand(0, buffer, cmnd, 245761, buffer, &n, 0), 252);
  EXPECT_EQ(SendMgmtResponse(0, cmnd, 245761, 0), 252);
  EXPECT_TRUE(driver().Journal().empty());
}

}  // namespace
