/* The mailbox command path against the simulated firmware: header, time-out,
 * channel, reply copy and reply status. */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backend_fixture.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"
#include "vori/core/debug.h"
#include "vori/core/hm.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::Fault;
using sim::cna::Route;

/* An opcode of the common subsystem that no built-in handler answers. */
constexpr std::uint8_t kTestOpcode = 250;

VORI_status_t Send(std::int32_t vg, std::int32_t channel, std::uint8_t opcode, std::uint8_t subsystem,
                   std::vector<std::uint8_t>* payload = nullptr, std::uint8_t direction = 1,
                   vori_header_switches switches = {}) {
  const std::uint32_t size = payload != nullptr ? static_cast<std::uint32_t>(payload->size()) : 0;
  return VORI_prepare_mailbox_cmd(vg, opcode, subsystem, size, static_cast<std::uint16_t>(size + 16),
                                  payload != nullptr ? payload->data() : nullptr, direction, 0, 0, channel, switches);
}

std::string LogText() {
  std::ifstream in(VORI_LOG_PATH);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MailboxPathTest : public CommandTest {
 protected:
  /* The test opcode answers with `status` and `additional`, after writing
   * 0xA5 over its payload and setting the needed length `actual`. */
  static void Answer(std::uint8_t status, std::uint16_t additional, std::uint32_t actual = 0) {
    Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, kTestOpcode, 0, [=](sim::cna::Command& cmd) {
      for (auto& b : cmd.Payload()) b = 0xA5;
      cmd.Fail(status, additional);
      cmd.SetActualLength(actual);
    });
  }
};

TEST_F(MailboxPathTest, TimeOutByOpcodeSubsystemAndChannel) {
  const struct {
    std::int32_t channel;
    std::uint8_t opcode, subsystem;
    std::uint32_t timeout;
  } cases[] = {
      {VORI_DRIVER_NIC, MB_OPCODE_LOOPBACK_TEST, MB_SUBSYSTEM_LOWLEVEL, 11},
      {VORI_DRIVER_ISCSI, MB_OPCODE_LOOPBACK_TEST, MB_SUBSYSTEM_LOWLEVEL, 11},
      {VORI_DRIVER_NIC, MB_OPCODE_RELEASE_DHCP, MB_SUBSYSTEM_ISCSI_NETWORK, 20},
      {VORI_DRIVER_ISCSI, MB_OPCODE_RELEASE_DHCP, MB_SUBSYSTEM_ISCSI_NETWORK, 20},
      {VORI_DRIVER_ISCSI, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, 120},
      {VORI_DRIVER_ISCSI, MB_OPCODE_LOGIN_TARGET, MB_SUBSYSTEM_ISCSI_INITIATOR, 120},
      {VORI_DRIVER_NIC, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel << " opcode " << int{c.opcode} << " subsystem "
                                    << int{c.subsystem});
    Sim().ClearJournal();
    std::vector<std::uint8_t> payload(540);
    Send(1, c.channel, c.opcode, c.subsystem, &payload);
    const auto sent = Mailboxes();
    ASSERT_EQ(sent.size(), 1u);
    const auto h = sent[0].MailboxHeader();
    EXPECT_EQ(Le32(h, 4), c.timeout);
    EXPECT_EQ(h[0], c.opcode);
    EXPECT_EQ(h[1], c.subsystem);
    EXPECT_EQ(Le32(h, 8), 540u) << "request length: the payload alone";
  }
}

TEST_F(MailboxPathTest, HeaderVersionBelongsToOneCommand) {
  std::vector<std::uint8_t> payload(540);
  EXPECT_EQ(VORI_prepare_mailbox_cmd(2, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, 540, 556,
                                     payload.data(), 1, 3, 1, VORI_DRIVER_ISCSI, {.version = 1}),
            VORI_STATUS_INVALID_OPCODE)
      << "the firmware knows no version-1 form of the command";
  EXPECT_EQ(Send(2, VORI_DRIVER_ISCSI, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 0);
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].MailboxHeader()[12], 1);
  EXPECT_EQ(sent[0].MailboxHeader()[13], 0);
  EXPECT_EQ(sent[0].MailboxHeader()[2], 1) << "port";
  EXPECT_EQ(sent[0].MailboxHeader()[3], 3) << "domain";
  EXPECT_EQ(sent[1].MailboxHeader()[12], 0) << "the next command carries version 0";
}

TEST_F(MailboxPathTest, PfNumberWritesTenBitsAndKeepsTheRest) {
  const struct {
    std::int32_t pf;
    std::uint8_t byte14, byte15;
  } cases[] = {{3, 0x03, 0xFC}, {0x2FF, 0xFF, 0xFE}, {0, 0xAA, 0xFF}, {-1, 0xAA, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pf);
    Sim().ClearJournal();
    std::uint8_t buffer[16] = {};
    buffer[14] = 0xAA;
    buffer[15] = 0xFF;
    ASSERT_EQ(VORI_IssueIOCTL(-1, MB_OPCODE_START_MANAGEMENT_SERVICE, MB_SUBSYSTEM_COMMON, 0, buffer, 0, 0,
                              VORI_DRIVER_ISCSI, 1, {.pf_number = c.pf}),
              0);
    const auto sent = Mailboxes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].MailboxHeader()[14], c.byte14);
    EXPECT_EQ(sent[0].MailboxHeader()[15], c.byte15);
  }
}

TEST_F(MailboxPathTest, FailedCommandStillReturnsTheReplyBytes) {
  Answer(MB_STATUS_FAILED, MB_ADDL_NONE);
  std::vector<std::uint8_t> payload(8, 0x11);
  EXPECT_EQ(Send(1, VORI_DRIVER_NIC, kTestOpcode, MB_SUBSYSTEM_COMMON, &payload, 1), VORI_STATUS_INTERNAL_ERROR);
  EXPECT_EQ(payload, std::vector<std::uint8_t>(8, 0xA5));
  payload.assign(8, 0x11);
  EXPECT_EQ(Send(1, VORI_DRIVER_NIC, kTestOpcode, MB_SUBSYSTEM_COMMON, &payload, 0), VORI_STATUS_INTERNAL_ERROR);
  EXPECT_EQ(payload, std::vector<std::uint8_t>(8, 0x11)) << "direction 0 copies nothing back";

  /* No payload: the header and payload-size zero bytes go out. */
  Sim().ClearJournal();
  EXPECT_EQ(VORI_prepare_mailbox_cmd(1, kTestOpcode, MB_SUBSYSTEM_COMMON, 12, 28, nullptr, 2, 0, 0,
                                     VORI_DRIVER_ISCSI),
            VORI_STATUS_INTERNAL_ERROR);
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Le32(sent[0].MailboxHeader(), 8), 12u);
  EXPECT_EQ(std::vector<std::uint8_t>(sent[0].sent.begin() + 16, sent[0].sent.begin() + 28),
            std::vector<std::uint8_t>(12, 0));
}

TEST_F(MailboxPathTest, SizeQueryAnsweredTooSmallGivesTheNeededLength) {
  std::vector<std::uint8_t> payload(12);
  std::uint16_t needed = 0;
  const auto query = [&] {
    return VORI_get_mailbox_cmd_size(1, kTestOpcode, MB_SUBSYSTEM_COMMON, 12, 28, payload.data(), &needed, 0, 0,
                                     VORI_DRIVER_ISCSI);
  };
  Answer(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE, 0xABCD0210);
  EXPECT_EQ(query(), VORI_STATUS_INSUFFICIENT_BUFFER) << "more than a command can carry";
  EXPECT_EQ(needed, 0) << "and no length stored";
  Answer(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE, 0x0210);
  EXPECT_EQ(query(), VORI_STATUS_SUCCESS);
  EXPECT_EQ(needed, 0x0210);
  EXPECT_EQ(payload[0], 0xA5) << "the reply is copied back";
  Answer(MB_STATUS_SUCCESS, MB_ADDL_NONE, 65519);
  EXPECT_EQ(query(), VORI_STATUS_SUCCESS);
  EXPECT_EQ(needed, 65519);
  Answer(MB_STATUS_FAILED, MB_ADDL_NONE, 0x0210);
  EXPECT_EQ(query(), VORI_STATUS_INTERNAL_ERROR);
}

TEST_F(MailboxPathTest, LinkDownIsMappedWithoutALogLine) {
  vori_open_log();
  vori_debug_level = VORI_LOG_ERROR;
  const long start = static_cast<long>(LogText().size());
  Answer(MB_STATUS_FAILED, MB_ADDL_LINK_DOWN);
  EXPECT_EQ(Send(1, VORI_DRIVER_ISCSI, kTestOpcode, MB_SUBSYSTEM_COMMON), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_LINK_DOWN);
  EXPECT_EQ(LogText().substr(start).find("failed with status"), std::string::npos);
  Answer(MB_STATUS_FAILED, MB_ADDL_HOST_UNREACHABLE);
  EXPECT_EQ(Send(1, VORI_DRIVER_ISCSI, kTestOpcode, MB_SUBSYSTEM_COMMON), VORI_STATUS_DEST_HOST_UNREACHABLE);
  EXPECT_NE(LogText().substr(start).find("failed with status 0x1"), std::string::npos);
  vori_debug_level = 0;
  vori_close_log();
}

TEST_F(MailboxPathTest, IscsiDeviceTimeOutAndOtherDeviceFailures) {
  os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  Drivers([](sim::cna::Drivers& d) { d.iscsi_callbacks = false; });
  Discover();
  ASSERT_GE(vori_glob.iscsi.os_handles[0], 0);
  std::vector<std::uint8_t> payload(540);
  EXPECT_EQ(Send(1, VORI_DRIVER_ISCSI, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 0);
  EXPECT_EQ(payload[192], 'C') << "serial number, through the device";

  const auto device_fails = [](int error) {
    Sim().InjectFault(Fault::OnRequest(Route::kIscsiDevice, VG_IOCTL_MAILBOX, Fault::Kind::kIoctlErrno,
                                       static_cast<std::uint32_t>(error)));
  };
  std::uint8_t buffer[16] = {};
  device_fails(EIO);
  EXPECT_EQ(VORI_IssueIOCTL(vori_glob.iscsi.os_handles[0], kTestOpcode, MB_SUBSYSTEM_COMMON, 0, buffer, 0, 0,
                            VORI_DRIVER_ISCSI, 1),
            VORI_STATUS_ARM_TIMEOUT);
  device_fails(EIO);
  EXPECT_EQ(Send(1, VORI_DRIVER_ISCSI, kTestOpcode, MB_SUBSYSTEM_COMMON), VORI_STATUS_FAILURE);

  device_fails(ENOMEM);
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(VORI_IssueIOCTL(vori_glob.iscsi.os_handles[0], kTestOpcode, MB_SUBSYSTEM_COMMON, 0, buffer, 0, 0,
                            VORI_DRIVER_ISCSI, 1),
            VORI_STATUS_SUCCESS)
      << "the reply status decides";
  EXPECT_EQ(buffer[4], VORI_TIMEOUT_ISCSI) << "the status byte still holds the time-out";
  device_fails(ENOMEM);
  EXPECT_EQ(Send(1, VORI_DRIVER_ISCSI, kTestOpcode, MB_SUBSYSTEM_COMMON), VORI_STATUS_FAILURE)
      << "status 120 is unknown";
}

TEST_F(MailboxPathTest, RefusedCommandsSendNothing) {
  std::vector<std::uint8_t> payload(16);
  for (std::int32_t index : {-1, 0, 129})
    for (std::int32_t channel : {std::int32_t{VORI_DRIVER_ISCSI}, std::int32_t{VORI_DRIVER_NIC}}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " channel " << channel);
      EXPECT_EQ(Send(index, channel, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 1);
      std::uint16_t needed = 0;
      EXPECT_EQ(VORI_get_mailbox_cmd_size(index, kTestOpcode, MB_SUBSYSTEM_COMMON, 16, 32, payload.data(), &needed,
                                          0, 0, channel),
                1);
      EXPECT_EQ(VORI_IssueIOCTL(-1, kTestOpcode, MB_SUBSYSTEM_COMMON, 0, payload.data(), 0, 0,
                                static_cast<std::uint32_t>(channel), index),
                1);
    }
  for (std::int32_t channel : {std::int32_t{0}, std::int32_t{VORI_DRIVER_FCOE}, std::int32_t{VORI_DRIVER_NONE}})
    EXPECT_EQ(Send(1, channel, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 1);

  /* A payload that with its header exceeds the buffer or a 16-bit size. */
  std::vector<std::uint8_t> big(65536);
  EXPECT_EQ(VORI_prepare_mailbox_cmd(1, kTestOpcode, MB_SUBSYSTEM_COMMON, 65520, 65535, big.data(), 1, 0, 0,
                                     VORI_DRIVER_ISCSI),
            1);
  EXPECT_EQ(VORI_prepare_mailbox_cmd(1, kTestOpcode, MB_SUBSYSTEM_COMMON, 100, 64, big.data(), 1, 0, 0,
                                     VORI_DRIVER_NIC),
            1);
  EXPECT_EQ(VORI_IssueIOCTL(-1, kTestOpcode, MB_SUBSYSTEM_COMMON, 65521, big.data(), 0, 0, VORI_DRIVER_ISCSI, 1), 1);
  EXPECT_TRUE(Sim().Journal().empty());

  EXPECT_EQ(VORI_prepare_mailbox_cmd(1, kTestOpcode, MB_SUBSYSTEM_COMMON, 65519, 65535, big.data(), 1, 0, 0,
                                     VORI_DRIVER_ISCSI),
            VORI_STATUS_INVALID_OPCODE)
      << "the largest payload goes out";
}

TEST_F(MailboxPathTest, NicCommandWaitsForAnUnchangedFunctionSet) {
  std::vector<std::uint8_t> payload(540);
  EXPECT_EQ(Send(2, VORI_DRIVER_NIC, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 0);
  EXPECT_EQ(payload[510], 1) << "NIC function 2 is PCI function 1";
  ASSERT_EQ(Requests(Route::kNicCallback, CVNNET_CB_ENUMERATE_SBDF_V1).size(), 1u) << "rediscovered first";

  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  adapters[0].functions.push_back(sim::cna::MakeFunction(adapters[0], sim::cna::Kind::kNic, 1, 7));
  Sim().SetAdapters(adapters);
  Sim().ClearJournal();
  EXPECT_EQ(Send(1, VORI_DRIVER_NIC, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 1);
  EXPECT_TRUE(Mailboxes().empty()) << "nothing sent after the function set changed";
}

TEST_F(MailboxPathTest, NicFunctionWithoutCallbacksHasNoChannel) {
  os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  Drivers([](sim::cna::Drivers& d) { d.nic_callbacks = false; });
  Discover();
  ASSERT_EQ(vori_glob.nic.valid_hba, 3);
  Sim().ClearJournal();
  std::vector<std::uint8_t> payload(540);
  EXPECT_EQ(Send(1, VORI_DRIVER_NIC, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, &payload), 1);
  EXPECT_TRUE(Mailboxes().empty());
}

TEST(Protocol, AdapterBitsChooseTheChannel) {
  ClearGlob();
  const struct {
    std::int32_t instance;
    char bits;
    std::int32_t channel;
  } cases[] = {{0, 1 | 2 | 4, VORI_DRIVER_ISCSI}, {1, 2 | 4, VORI_DRIVER_NIC}, {2, 4, VORI_DRIVER_FCOE},
               {3, 0, VORI_DRIVER_NONE},          {15, 2, VORI_DRIVER_NIC},    {16, 0, VORI_DRIVER_NONE},
               {-1, 0, VORI_DRIVER_NONE}};
  for (const auto& c : cases) {
    if (c.instance >= 0 && c.instance < VORI_MAX_ADAPTERS_GLOB) vori_glob.protocols_bitmap[c.instance] = c.bits;
    EXPECT_EQ(get_the_protocol(c.instance), c.channel) << c.instance;
  }
}

}  // namespace
}  // namespace backend_test
