/* The bridge ASIC's parameter record and its setters through their
 * operations and entry points, against the simulated ASIC. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"
#include "config/obrenne_params.h"
#include "mavrik/entry_points.h"
#include "mavrik/obrenne.h"
#include "mavrik/status.h"
#include "obrenne_test_fixture.h"

namespace {

using namespace obrenne_test;

// Reads the 18-word parameter record and sets single parameters, through the board functions and
// the entry points. Results are compared with a record built from the simulated ASIC's state, and
// the traffic with its journal. A port that is down is switched to maintenance before the work and
// back to normal after it, also when a command in between fails; an online port is left as it is.
// Records start out filled with 0xEE, so words that were not written can be told apart.
class ObrenneParamsTest : public ObrenneBoards {
 protected:
  /* The record the simulated ASIC's state gives for `channel`. */
  static ObrenneParams Expected(const asic::AsicState& s, uint32_t channel) {
    // Most configuration words come in pairs, one per channel, so the index is the pair's start
    // plus the channel: the default priority of channel 1 is c[3]. Words 8, 9 and 20 to 22 belong
    // to both channels.
    const auto& c = s.config;
    ObrenneParams p{};
    // Copied as bytes, because the version keeps the order it was received in on either host.
    std::memcpy(&p.FwVersion, s.fw_version.data(), 4);
    p.ResetStatus = s.reset_status, p.MaintStatus = s.maint_status, p.FwType = s.fw_type;
    p.DcxPresent = c[10 + channel], p.LogConfigSize = c[8], p.PanicLogSize = c[9], p.FcoeFormatSupported = c[22];
    p.DefaultPauseType = c[0 + channel], p.DefaultPriority = c[2 + channel], p.DefaultFcoeCos = c[4 + channel];
    p.DefaultUifPortType = c[6 + channel], p.FcoeFormat = c[20], p.PauseType = c[12 + channel];
    p.Priority = c[14 + channel], p.FcoeCos = c[16 + channel], p.UifPortType = c[18 + channel];
    p.FcoeFormatCurrent = c[21];
    return p;
  }
  static bool Same(const ObrenneParams& a, const ObrenneParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  static ObrenneParams Filled(uint8_t byte) {
    ObrenneParams p;
    std::memset(&p, byte, sizeof p);
    return p;
  }
};

TEST_F(ObrenneParamsTest, UnknownBoardsAndOtherAdaptersSendNothing) {
  ObrenneParams p = Filled(0xEE);
  EXPECT_EQ(CRM_GetObrenneParams(40, &p, 1), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  const HBA_NAME unknown = {{0x20, 0, 0, 0, 0xC9, 0, 0, 0x99}};
  EXPECT_EQ(LRM_GetObrenneParams(unknown, &p), RM_STATUS_ERROR_NOT_CORVANE_PORT) << "board -1";
  EXPECT_EQ(CRM_GetObrenneParams(kPlain, &p, 1), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_SetObrenneParam(kPlain, 1, 1), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_GetObrenneParams(kOnline, nullptr, 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_TRUE(asic::Journal().empty());
  // One record went through all the refused calls, so this covers each of them.
  EXPECT_TRUE(Same(p, Filled(0xEE)));
}

TEST_F(ObrenneParamsTest, RecordOfTheBoardsChannelOnEitherHostOrder) {
  const struct {
    const char* name;
    uint32_t board, channel;
    bool bigEndian;
    std::vector<uint32_t> modes;
  } cases[] = {
      {"online port, channel 0", kOnline, 0, false, {}},
      {"link down, channel 1", kDown, 1, false, {1, 0}},
      {"big-endian host", kDown, 1, true, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing in the loop sets the host order back, so this case has to stay last in the table.
    if (c.bigEndian) BigEndianHost();
    asic::ClearJournal();
    Asic(c.board).fw_version = {3, 'a', 2, 1};
    Asic(c.board).fw_type = asic::kFwGolden;
    ObrenneParams p = Filled(0xEE);
    ASSERT_EQ(LRM_GetObrenneParams(Port(c.board), &p), RM_STATUS_OK);
    EXPECT_EQ(SetModes(), c.modes) << "maintenance unless online, then back";
    ObrenneParams expected = Expected(Asic(c.board), c.channel);
    expected.MaintStatus = c.modes.empty() ? 0 : 1;  // read while in maintenance
    EXPECT_TRUE(Same(p, expected));
    EXPECT_EQ(std::memcmp(&p.FwVersion, "\x03" "a\x02\x01", 4), 0) << "the version's bytes as received";
  }
}

TEST_F(ObrenneParamsTest, FailedReadsLeaveWhatTheyDidNotRead) {
  /* Commands on the down port: set mode, configuration, init, set mode. */
  Asic(kDown).asic_status = {5, 1, 1};
  // The third number of asic_status counts the commands that pass first: 1 lets the set-mode
  // through and fails the configuration read.
  ObrenneParams p = Filled(0xEE);
  EXPECT_EQ(CRM_GetObrenneParams(kDown, &p, 1), RM_STATUS_ERROR);
  EXPECT_TRUE(Same(p, Filled(0xEE))) << "a failed configuration read leaves the record";
  EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0})) << "back to normal after the failure";
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_GET_INIT).empty());

  asic::ClearJournal();
  p = Filled(0xEE);
  // Now 2 commands pass, so the configuration has already been stored when the init read fails.
  Asic(kDown).asic_status = {5, 1, 2};
  EXPECT_EQ(CRM_GetObrenneParams(kDown, &p, 1), RM_STATUS_ERROR);
  // The first 4 words, 16 bytes, come from the init read; the other 14, 56 bytes from DcxPresent
  // on, come from the configuration.
  const ObrenneParams full = Expected(Asic(kDown), 1), untouched = Filled(0xEE);
  EXPECT_EQ(std::memcmp(&p, &untouched, 16), 0) << "words 0-3 untouched";
  EXPECT_EQ(std::memcmp(&p.DcxPresent, &full.DcxPresent, 56), 0) << "words 4-17 filled";
  EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0}));

  /* A failed maintenance switch is returned before any read. */
  asic::ClearJournal();
  Asic(kDown).asic_status = {6, 1};
  EXPECT_EQ(CRM_GetObrenneParams(kDown, &p, 1), RM_STATUS_ERROR);
  // The one command is the refused switch itself: maintenance was not entered, so no switch back
  // follows.
  EXPECT_EQ(asic::Journal().size(), 1u);

  /* Without the maintenance switch nothing but the two reads is sent. */
  asic::ClearJournal();
  EXPECT_EQ(CRM_GetObrenneParams(kDown, &p, 0), RM_STATUS_OK);
  EXPECT_EQ(asic::Journal().size(), 2u);
}

// The pause command carries pause type and priority together, so setting one takes the other from
// the channel's defaults. The down port is channel 1, hence 0x12 and 0x22.
TEST_F(ObrenneParamsTest, EachCodeSendsItsCommand) {
  const struct {
    uint32_t code, command, first, second;
  } cases[] = {
      {1, OBRENNE_CMD_SET_PAUSE, 0x77, 0x22},  // the channel's default priority second
      {2, OBRENNE_CMD_SET_PAUSE, 0x12, 0x77},  // the channel's default pause type first
      {3, OBRENNE_CMD_SET_FCOE_COS, 0x77, 0},
      {4, OBRENNE_CMD_SET_UIF_PORT_TYPE, 0x77, 0},
      {5, OBRENNE_CMD_SET_FCOE_FORMAT, 0x77, 0},
      {6, OBRENNE_CMD_SET_PFC_FLAG, 0x77, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    asic::ClearJournal();
    ASSERT_EQ(LRM_SetObrenneParam(Port(kDown), c.code, 0x77), RM_STATUS_OK);
    const auto sent = asic::Sent(c.command);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word(1), c.first);
    EXPECT_EQ(sent[0].Word(2), c.second);
    EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0})) << "one switch each way";
  }
  // 0 and 7 lie on either side of the valid codes 1 to 6.
  for (uint32_t code : {0u, 7u}) {
    asic::ClearJournal();
    EXPECT_EQ(CRM_SetObrenneParam(kDown, code, 1), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << code;
    EXPECT_TRUE(asic::Journal().empty());
  }
  // The pause setter handles codes 1 and 2; code 3 is valid for the general setter but refused
  // here.
  EXPECT_EQ(CRM_SetObrenneParamPause(kDown, 3, 1), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_TRUE(asic::Journal().empty());
}

TEST_F(ObrenneParamsTest, SettersOnAnOnlinePortAndTheirFailures) {
  ASSERT_EQ(CRM_SetObrenneParam(kOnline, 2, 5), RM_STATUS_OK);
  EXPECT_TRUE(SetModes().empty()) << "an online port is never switched";
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_SET_PAUSE).at(0).Word(1), 0x11u) << "channel 0's default";

  /* The ASIC refuses the value: 1, and normal mode all the same. */
  for (uint32_t code : {1u, 3u}) {
    asic::ClearJournal();
    // Code 1 reads configuration and init before it sets, so 3 commands pass before the refused
    // one. Code 3 sets right after the switch, so 1 passes.
    Asic(kDown).asic_status = {1, 1, code == 1 ? 3u : 1u};
    EXPECT_EQ(CRM_SetObrenneParam(kDown, code, 9), RM_STATUS_ERROR) << code;
    EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0})) << code;
  }
  /* A failed parameter read sends no command 16. */
  asic::ClearJournal();
  // With 1 command let through, the configuration read fails, and with it the defaults that the
  // pause command needs.
  Asic(kDown).asic_status = {1, 1, 1};
  EXPECT_EQ(CRM_SetObrenneParam(kDown, 1, 9), RM_STATUS_ERROR);
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_SET_PAUSE).empty());
  EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0}));
}

// The version word is swapped on both hosts and the others on a little-endian host only. Swapping
// twice restores a word, so one function serves both directions.
TEST_F(ObrenneParamsTest, TransferFormTwiceGivesTheRecordBack) {
  ObrenneParams host{};
  auto* words = reinterpret_cast<uint32_t*>(&host);
  // No word reads the same with its bytes reversed, so a missing or an extra swap shows.
  for (uint32_t i = 0; i < OBRENNE_PARAMS_WORDS; ++i) words[i] = 0x01020300u + i;
  for (uint32_t endian : {0u, 1u}) {
    SCOPED_TRACE(endian);
    gHostEndian = endian;
    ObrenneParams wire{}, back{};
    CRM_XfrObrenneParams(&wire, &host);
    const auto* w = reinterpret_cast<const uint32_t*>(&wire);
    EXPECT_EQ(w[0], __builtin_bswap32(words[0])) << "FwVersion swapped on both";
    EXPECT_EQ(w[5], endian == 0 ? __builtin_bswap32(words[5]) : words[5]);
    CRM_XfrObrenneParams(&back, &wire);
    EXPECT_TRUE(Same(back, host));
    // Source and target are the same record here, so a word must not be read again after it has
    // been overwritten.
    back = host;
    CRM_XfrObrenneParams(&back, &back);
    EXPECT_TRUE(Same(back, wire)) << "in place";
  }
  // A null on either side must simply return; a crash is what would fail the test.
  CRM_XfrObrenneParams(nullptr, &host);
  CRM_XfrObrenneParams(&host, nullptr);
}

}  // namespace

namespace {

// The board index and the channel are both 1 for the down port, and the trace has to name the two
// on separate lines.
TEST_F(ObrenneParamsTest, TracesNameTheChannel) {
  Options.LOG_MODE = kLogObrenneCommands;
  ObrenneParams p{};
  testing::internal::CaptureStdout();
  const uint32_t status = CRM_GetObrenneParams(kDown, &p, 0);
  std::fflush(stdout);
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, RM_STATUS_OK);
  EXPECT_NE(trace.find("\nCalling GetHbaChannelNumber: Board=1\n Port=1"), std::string::npos) << trace;
}

}  // namespace
