/* The SLI_CONFIG commands of adapter data (VPD, PHY details, feature
 * settings, FRU EEPROM) and the FCoE link-diagnostic and D_Port commands,
 * against a simulated SLI-4 board. */
#include <cstring>
#include <numeric>
#include <vector>

#include "adapter_state.h"
#include "fc/mailbox/sli_config_adapter_data.h"
#include "fc/mailbox/sli_config_fcoe.h"
#include "fc_fixture.h"
#include "mavrik/status.h"
#include "sli_config_commands_state.h"

namespace fc_test {
namespace {

constexpr uint32_t kOk = RM_STATUS_OK;

class SliConfigCommands : public FcTest {
 protected:
  void SetUp() override {
    FcTest::SetUp();
    sim::fc::Board b = sim::fc::MakeBoard(0);
    b.device_id = 0xE200;
    b.sli_mode = 4;
    b.pci_function = 1;
    UseBoards({b});
  }
  static sim::fc::SliConfigAdapterDataState& Data() { return Board0().Area<sim::fc::SliConfigAdapterDataState>(); }
  static sim::fc::SliConfigFcoeState& Fcoe() { return Board0().Area<sim::fc::SliConfigFcoeState>(); }
  static void NoExtendedMailboxes() {
    Board0().Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  }
  /* Mailbox images of SLI_CONFIG commands (not the driver's other calls). */
  static size_t Commands() { return Images().size(); }
};

TEST_F(SliConfigCommands, VpdCopiesWhatTheAdapterGaveAndNeverClaimsMore) {
  std::vector<uint8_t> vpd(1024, 0xEE);
  uint32_t length = 77;
  ASSERT_EQ(SC_GetVPD_V0(0, vpd.data(), 1024, &length), kOk);
  EXPECT_EQ(length, 1024u);
  EXPECT_TRUE(std::equal(vpd.begin(), vpd.end(), Data().vpd.begin()));
  const std::vector<uint8_t> sent = driver().Journal().back().sent.at(0);
  EXPECT_EQ(sent[4] & 1, 0) << "not embedded";
  EXPECT_EQ(sent[4] >> 3, 1) << "one entry";
  EXPECT_EQ(ImageWord(sent, 2), 1040u) << "payload length";
  EXPECT_EQ(ImageWord(sent, 8) & 0xFFFFFF, 1040u) << "the entry's length";
  EXPECT_EQ(sent[256], 0x5B);
  EXPECT_EQ(sent[256 + 16 + 2], 2) << "function type";

  Data().vpd_response_length = 2000;
  Data().vpd_actual_length = 1000;
  EXPECT_EQ(SC_GetVPD_V1(0, 3, vpd.data(), 4096, &length), kOk);
  EXPECT_EQ(length, 1024u) << "no more than was copied";
  EXPECT_EQ(Data().vpd_requests.back(), (std::pair<uint8_t, uint8_t>{1, 3})) << "version 1 and the domain";

  Data().vpd_response_length = 600;
  std::fill(vpd.begin(), vpd.end(), 0xEE);
  length = 77;
  EXPECT_EQ(SC_GetVPD_V0(0, vpd.data(), 1024, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFF));
  EXPECT_EQ(vpd[0], 0xEE);
  EXPECT_EQ(length, 77u);
}

TEST_F(SliConfigCommands, VpdRefusalsAndFailures) {
  std::vector<uint8_t> vpd(1024);
  uint32_t length = 77;
  EXPECT_EQ(SC_GetVPD_V0(0, nullptr, 1024, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SC_GetVPD_V1(0, 0, vpd.data(), 1024, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SC_GetVPD_V0(0, vpd.data(), 1023, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFF));
  EXPECT_EQ(Commands(), 0u) << "no mailbox for a short buffer";

  // The driver call of the non-embedded command fails.
  driver().InjectFault(sim::fc::cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, sim::fc::Fault::InvocationFails(5));
  EXPECT_EQ(SC_GetVPD_V0(0, vpd.data(), 1024, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INTERNAL_CALL_FAILED));
  EXPECT_EQ(length, 0u);

  NoExtendedMailboxes();
  EXPECT_EQ(SC_GetVPD_V1(0, 0, vpd.data(), 1024, &length), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
}

TEST_F(SliConfigCommands, PhyDetailsComeOutInTheirOrder) {
  auto& d = Data();
  d.phy_type = 1, d.interface_type = 2, d.misc_params = 0x30003, d.extended_details = 4, d.future_details = 5,
  d.auto_speeds = 6, d.fixed_speeds = 7;
  uint32_t out[7] = {};
  ASSERT_EQ(SC_GetPhyConfig(0, out), kOk);
  const uint32_t expected[7] = {1, 2, 0x30003, 5, 4, 7, 6};
  EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));
  EXPECT_EQ(Images().back()[24], 0x66);

  Board0().Area<sim::fc::SliConfigState>().response_status[0x66] = {2, 0x1E};
  uint32_t untouched[7] = {9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(SC_GetPhyConfig(0, untouched), static_cast<uint32_t>(RM_STATUS_ERROR_MAILBOX_FAILED));
  EXPECT_EQ(untouched[0], 9u);
  EXPECT_EQ(SC_GetPhyConfig(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(SliConfigCommands, FeatureSettingsTravelWholeOrNotAtAll) {
  const uint8_t fec[4] = {1, 0, 0, 0};
  ASSERT_EQ(SC_CommonSetFeature(0, 6, 4, fec), kOk);
  EXPECT_EQ(ImageWord(Images().back(), 8), 12u) << "request length";
  EXPECT_EQ(ImageWord(Images().back(), 11), 4u) << "parameter length";
  EXPECT_EQ(Data().features.at(6), std::vector<uint8_t>(fec, fec + 4));

  std::vector<uint8_t> params(209);
  std::iota(params.begin(), params.end(), uint8_t{1});
  // Parameter bytes 104-107 stand where libvrk reads an object command's
  // buffer count (mailbox byte 152): zero keeps the command embedded.
  std::fill_n(params.begin() + 104, 4, uint8_t{0});
  ASSERT_EQ(SC_CommonSetFeature(0, 19, 208, params.data()), kOk);
  EXPECT_EQ(Data().features.at(19), std::vector<uint8_t>(params.begin(), params.begin() + 208));
  EXPECT_EQ(Images().back()[255], 208) << "the last byte ends the mailbox";

  driver().ClearJournal();
  EXPECT_EQ(SC_CommonSetFeature(0, 19, 209, params.data()), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_TRUE(driver().Journal().empty());

  EXPECT_EQ(SC_CommonSetFeature(0, 6, 4, nullptr), kOk) << "no bytes to copy";
  EXPECT_EQ(Data().features.at(6), std::vector<uint8_t>(4, 0));
}

TEST_F(SliConfigCommands, FruEepromReadsInPiecesOf128) {
  struct Case {
    uint32_t room;
    uint32_t status, length, reads;
  };
  const Case cases[] = {
      {1000, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE, 1000, 8},
      {1536, RM_STATUS_OK, 1536, 12},
      {4096, RM_STATUS_OK, 1536, 12},
  };
  for (const Case& c : cases) {
    Data().fru_reads.clear();
    std::vector<uint8_t> buffer(c.room, 0xEE);
    uint32_t length = c.room;
    EXPECT_EQ(SC_GetFRUVPD(0, buffer.data(), &length), c.status) << c.room;
    EXPECT_EQ(length, c.length) << c.room;
    EXPECT_EQ(Data().fru_reads.size(), c.reads) << c.room;
    const size_t copied = c.status == kOk ? c.length : 896;
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + copied, Data().fru_eeprom.begin())) << c.room;
    if (copied < buffer.size()) {
      EXPECT_EQ(buffer[copied], 0xEE) << c.room;
    }
  }
  EXPECT_EQ(Images().back()[25], 19) << "vendor subsystem";
  EXPECT_EQ(ImageWord(Images().back(), 10), 128u) << "transfer size";
  EXPECT_EQ(ImageWord(Images().back(), 11), 1408u) << "the last offset";
}

TEST_F(SliConfigCommands, FruReadsThatEndEarly) {
  std::vector<uint8_t> buffer(1536, 0xEE);
  uint32_t length = 1536;

  Data().fru_mailbox_status_at[256] = 1;
  EXPECT_EQ(SC_GetFRUVPD(0, buffer.data(), &length), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(Data().fru_reads.size(), 3u) << "no read after a failed one";
  EXPECT_EQ(length, 1536u);
  Data().fru_mailbox_status_at.clear();

  Data().fru_reply_length_at[256] = 0;
  EXPECT_EQ(SC_GetFRUVPD(0, buffer.data(), &length), kOk);
  EXPECT_EQ(length, 256u) << "an empty reply ends the EEPROM";

  Data().fru_reply_length_at = {{128, 129}};
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  length = 1536;
  EXPECT_EQ(SC_GetFRUVPD(0, buffer.data(), &length), static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_EQ(length, 1536u);
  EXPECT_EQ(buffer[127], Data().fru_eeprom[127]) << "the bytes before stay";
  EXPECT_EQ(buffer[128], 0xEE) << "nothing of the reply that claimed too much";

  Data().fru_reply_length_at.clear();
  Board0().Area<sim::fc::SliConfigState>().response_status[3] = {1, 0};
  EXPECT_EQ(SC_GetFRUVPD(0, buffer.data(), &length), static_cast<uint32_t>(RM_STATUS_ERROR_MAILBOX_FAILED));
  EXPECT_EQ(SC_GetFRUVPD(0, nullptr, &length), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SC_GetFRUVPD(0, buffer.data(), nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(SliConfigCommands, LinkDiagnosticFlagsAndTheLinkByte) {
  const std::pair<uint32_t, uint8_t> flags[] = {{5, 0x05}, {4, 0x04}, {8, 0x08}, {1, 0x00}, {0xF, 0x0D}, {2, 0x00}};
  for (const auto& [flag, bits] : flags) {
    Fcoe().requests.clear();
    ASSERT_EQ(SC_Perform_FcoeSetLinkDiagState(0, flag), kOk);
    ASSERT_EQ(Fcoe().requests.size(), 1u);
    const auto& [opcode, params] = Fcoe().requests[0];
    EXPECT_EQ(opcode, 0x22);
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0], bits) << flag;
    EXPECT_EQ(params[2], 0x41) << "port 1, link type 1";
  }
  const auto& image = Images().back();
  EXPECT_EQ(image[25], 12) << "FCoE subsystem";
  EXPECT_EQ(ImageWord(image, 2), 20u) << "payload length";

  for (const uint32_t stop : {0u, 1u, 7u}) {
    Fcoe().requests.clear();
    ASSERT_EQ(SC_Perform_FcoeSetDPortMode(0, 0, stop), kOk);
    const auto& params = Fcoe().requests.at(0).second;
    ASSERT_EQ(params.size(), 20u);
    EXPECT_EQ(params[0], stop == 0 ? 0x04 : 0x05) << stop;
    EXPECT_EQ(params[4], 0x41);
  }
  EXPECT_EQ(ImageWord(Images().back(), 2), 36u) << "payload length";

  Board0().Area<sim::fc::SliConfigState>().physical_port = 0x47;
  Fcoe().requests.clear();
  ASSERT_EQ(SC_Perform_FcoeSetLinkDiagState(0, 5), kOk);
  EXPECT_EQ(Fcoe().requests.at(0).second[2], 0x47) << "six bits of the port number";

  NoExtendedMailboxes();
  Fcoe().requests.clear();
  ASSERT_EQ(SC_Perform_FcoeSetDPortMode(0, 0, 0), kOk);
  EXPECT_EQ(Fcoe().requests.at(0).second[4], 0x7F) << "no port number: 63";
}

TEST_F(SliConfigCommands, DPortResultsLandAtTheRecordsOffsets) {
  struct Case {
    uint8_t reported;
    uint32_t copied;
  };
  for (const Case c : {Case{3, 3}, Case{20, 16}, Case{0, 0}}) {
    Fcoe().num_phases = c.reported;
    Fcoe().overall_result = 2;
    _RM_DIAG_RESULTS_DPORT record{};
    record.DPortState = 7;
    ASSERT_EQ(SC_Perform_FcoeGetDPortResults(0, reinterpret_cast<uint8_t*>(&record)), kOk);
    EXPECT_EQ(Images().back()[40], 0x41) << "the link byte";
    EXPECT_EQ(record.DPortState, 7u) << "the engine's words stay";
    EXPECT_EQ(record.OverallTestResult, 2);
    EXPECT_EQ(record.NumPhases, c.reported);
    EXPECT_EQ(record.RoundTripLatency, Fcoe().round_trip_latency);
    EXPECT_EQ(record.LinkDistance, Fcoe().link_distance);
    EXPECT_EQ(record.FrameSize, Fcoe().frame_size);
    EXPECT_EQ(record.BuffersRequired, Fcoe().buffers_required);
    for (uint32_t i = 0; i < RM_DPORT_MAX_PHASES; ++i) {
      const uint8_t expected = i < c.copied ? Fcoe().phases[i].phase : 0;
      EXPECT_EQ(record.phases[i].Phase, expected) << int{c.reported} << " phase " << i;
    }
    if (c.copied > 1) {
      EXPECT_EQ(record.phases[1].RemDetErrs, Fcoe().phases[1].remote_errors);
    }
  }

  Board0().Area<sim::fc::SliConfigState>().response_status[0x28] = {1, 0};
  _RM_DIAG_RESULTS_DPORT record;
  std::memset(&record, 0xEE, sizeof record);
  EXPECT_EQ(SC_Perform_FcoeGetDPortResults(0, reinterpret_cast<uint8_t*>(&record)),
            static_cast<uint32_t>(RM_STATUS_ERROR_MAILBOX_FAILED));
  EXPECT_EQ(record.NumPhases, 0xEE) << "nothing copied on failure";
  EXPECT_EQ(record.phases[0].Phase, 0xEE);
  EXPECT_EQ(SC_Perform_FcoeGetDPortResults(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

}  // namespace
}  // namespace fc_test
