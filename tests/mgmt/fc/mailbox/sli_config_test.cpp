/* The SLI_CONFIG queries of the inventory and the status mapping. */
#include <cstring>
#include <string>

#include "adapter_state.h"
#include "fc/mailbox/sli_config.h"
#include "fc_fixture.h"
#include "mavrik/status.h"
#include "sli_config_attributes_state.h"

namespace fc_test {
namespace {

TEST(SliConfigStatus, OutcomesMapOntoLibraryStatuses) {
  struct Case {
    uint32_t transport, mailbox, response;
    int32_t additional;
    uint32_t status;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},         {0, 0, 3, 0x67, 0},      {0, 0, 3, 0x66, 148},   {2, 0x4001, 1, 0x67, 0},
      {2, 1, 1, 0x67, 28},     {2, 1, 0x7E, 0, 60},     {2, 1, 1, 0xA7, 15},    {2, 1, 2, 0x1E, 251},
      {2, 1, 1, 0x1C, 204},    {2, 1, 3, 5, 248},       {2, 0, 0, 0, 28},       {2, 0x40, 0, 0, 0},
      {2, 0x40, 1, 0x67, 0},   {2, 0x40, 1, 0x10, 28},  {1, 0, 0, 0, 28},       {3, 0, 0, 0, 28},
      {5, 0, 0, 0, 28},        {0, 7, 0, 9, 0},
      // Busy after the one try: the command never ran, whatever the header holds.
      {2, 0xFD, 0, 0, 28},     {2, 0xFD, 1, 0x67, 28},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SC_ProcessSliConfigResponseStatus(c.transport, c.mailbox, c.response, c.additional), c.status)
        << c.transport << "/" << std::hex << c.mailbox << "/" << c.response << "/" << c.additional;
}

class SliConfigTest : public FcTest {
 protected:
  static sim::fc::SliConfigState& State() { return Board0().Area<sim::fc::SliConfigState>(); }
};

TEST_F(SliConfigTest, PortNumberNamesAndOemIndicatorOfAnSli4Port) {
  sim::fc::Board b = sim::fc::MakeBoard(0);
  b.device_id = 0xE200;
  b.sli_mode = 4;
  b.pci_function = 1;
  UseBoards({b});
  EXPECT_EQ(IsIssueMboxV2ExtSupported(0), 1u);
  EXPECT_EQ(SLI_CFG_GetPortNumber(0), 1);
  State().physical_port = 3;
  EXPECT_EQ(SLI_CFG_GetPortNumber(0), 3);
  const auto& sent = Images().back();
  EXPECT_EQ(sent[1], 0x9B);
  EXPECT_EQ(sent[4] & 1, 1) << "embedded";
  EXPECT_EQ(ImageWord(sent, 2), 232u);
  EXPECT_EQ(sent[24], 0x3A);
  EXPECT_EQ(sent[25], 1);
  EXPECT_EQ(ImageWord(sent, 8), 16u) << "request length";

  char names[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(SLI_CFG_GetPortName(0, names), 0u);
  EXPECT_EQ(std::string(names, 4), "ABCD");
  EXPECT_EQ(Images().back()[24 + 12], 1) << "version 1";
  EXPECT_EQ(ImageWord(Images().back(), 10), 1u) << "link type";

  EXPECT_EQ(SLI_CFG_GetOEMIndicator(0), 0u);
  State().oem_indicator = true;
  EXPECT_EQ(SLI_CFG_GetOEMIndicator(0), 1u);
  EXPECT_EQ(ImageWord(Images().back(), 10), 20u) << "feature 20";
}

TEST_F(SliConfigTest, FailedQueriesGiveTheirDefaults) {
  UseBoard(0xE200, 4);
  State().oem_indicator = true;
  State().response_status = {{0x3A, {1, 0}}, {0x4D, {1, 0}}, {0xBF, {1, 0}}};
  EXPECT_EQ(SLI_CFG_GetPortNumber(0), -1);
  char names[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(SLI_CFG_GetPortName(0, names), 148u);
  EXPECT_EQ(std::string(names, 4), std::string(4, '\0'));
  EXPECT_EQ(SLI_CFG_GetOEMIndicator(0), 0u);
  EXPECT_EQ(SLI_CFG_GetPortName(0, nullptr), 4u);

  // A driver without extended SLI_CONFIG mailboxes, and an SLI-3 board.
  Board0().Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  EXPECT_EQ(IsIssueMboxV2ExtSupported(0), 0u);
  EXPECT_EQ(SLI_CFG_GetPortNumber(0), -1);
  EXPECT_EQ(SLI_CFG_GetPortName(0, names), 1u);
  UseBoard(0xF100, 3);
  EXPECT_EQ(IsIssueMboxV2ExtSupported(0), 0u);
  EXPECT_EQ(SLI_CFG_GetPortNumber(0), -1);
  EXPECT_TRUE(Images().empty());
}

TEST_F(SliConfigTest, BusyAfterTheOneTryIsAFailureAndNothingIsRead) {
  UseBoard(0xE200, 4);
  sim::fc::ArmMailboxStatus(Board0(), 0x9B, 0xFD);
  uint8_t state = 0xAA;
  EXPECT_EQ(SC_PerformCommonGetBootConfig(0, &state), static_cast<uint32_t>(RM_STATUS_ERROR_INTERNAL_CALL_FAILED));
  EXPECT_EQ(state, 0xAA) << "the request's own bytes are no reply";
  EXPECT_EQ(SC_PerformCommonGetBootConfig(0, &state), static_cast<uint32_t>(RM_STATUS_OK));
}

TEST_F(SliConfigTest, FirmwareVersionsIntoTwoTexts) {
  UseBoard(0xE200, 4);
  auto& versions = Board0().Area<sim::fc::SliConfigAttributesState>();
  versions.running_firmware = std::string(32, 'r');
  versions.flash_firmware = "2.0";
  char running[32], flash[32];
  std::memset(running, 'x', sizeof running);
  std::memset(flash, 'x', sizeof flash);
  EXPECT_EQ(KZU_SLI_CFG_GetFwVersion(0, running, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(KZU_SLI_CFG_GetFwVersion(0, nullptr, flash), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  ASSERT_EQ(KZU_SLI_CFG_GetFwVersion(0, running, flash), static_cast<uint32_t>(RM_STATUS_OK));
  EXPECT_EQ(std::string(running), std::string(31, 'r')) << "31 characters and a zero";
  EXPECT_EQ(std::string(flash), "2.0");
  EXPECT_EQ(flash[4], 'x') << "nothing past the text's zero";

  Board0().Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  std::memset(running, 'x', sizeof running);
  EXPECT_EQ(KZU_SLI_CFG_GetFwVersion(0, running, flash), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(running[0], 'x');
}

}  // namespace
}  // namespace fc_test
