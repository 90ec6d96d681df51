/* The CEE and FCoE settings of the bridge ASIC through their frame and
 * entry points, against the simulated ASIC. */
#include <gtest/gtest.h>

#include <functional>

#include "config/cee_fcoe_settings.h"
#include "mavrik/cee_fcoe.h"
#include "mavrik/entry_points.h"
#include "mavrik/status.h"
#include "obrenne_test_fixture.h"

namespace {

using namespace obrenne_test;

class CeeFcoeSettings : public ObrenneBoards {
 protected:
  static RM_ETS_PG_INFO Ets(std::array<uint8_t, 3> bandwidth, std::array<uint8_t, 3> bitmaps, uint32_t version = 3) {
    RM_ETS_PG_INFO r{};
    r.version = version;
    for (int i = 0; i < 3; ++i) r.bandwidth[i] = bandwidth[i], r.priorityBitmap[i] = bitmaps[i];
    return r;
  }
  static std::array<uint8_t, 44> FcfEntry(uint8_t tag) {
    std::array<uint8_t, 44> e{};
    for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(tag + i);
    return e;
  }
};

/* Every operation of the frame, as a front end calls it, on one board. */
struct Operation {
  const char* name;
  std::function<uint32_t(uint32_t)> run;
};

const std::vector<Operation>& Operations() {
  static RM_CEE_ADDL_PARAMS addl;
  static RM_ETS_PG_INFO ets;
  static RM_FCOE_FIP_INFO fip;
  static RM_FCOE_FCF_TABLE fcf;
  static const std::vector<Operation> ops = {
      {"addl", [](uint32_t b) { return CRM_GetAddlParams(b, &(addl = {})); }},
      {"pfc", [](uint32_t b) { return CRM_SetCEEParamPfcFlag(b, 1); }},
      {"ets get", [](uint32_t b) { return CRM_GetEtsPgInfo(b, &(ets = {})); }},
      {"ets set", [](uint32_t b) { return CRM_SetEtsPgInfo(b, &(ets = {})); }},
      {"fip get", [](uint32_t b) { return CRM_GetFcoeFipParams(b, &(fip = {})); }},
      {"fip set", [](uint32_t b) { return CRM_SetFcoeFipParams(b, &(fip = {})); }},
      {"fcf", [](uint32_t b) { return CRM_GetFcfList(b, &(fcf = {})); }},
  };
  return ops;
}

TEST_F(CeeFcoeSettings, WithoutPhaseTwoFirmwareEveryOperationIsRefusedAfterTheModeSwitch) {
  Asic(kDown).fw_version[3] = 0;
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    asic::ClearJournal();
    EXPECT_EQ(op.run(kDown), RM_STATUS_ERROR_HW_NOT_SUPPORTED);
    EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0})) << "into maintenance and back";
    EXPECT_EQ(asic::Journal().size(), 3u) << "the two switches and the firmware query";
    EXPECT_EQ(op.run(kPlain), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED) << "no ASIC on the board";
  }
  RM_CEE_ADDL_PARAMS addl{};
  RM_FCOE_FIP_INFO get{}, set{};
  EXPECT_EQ(CRM_GetAddlParams(kDown, &addl), RM_STATUS_ERROR_HW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_GetFcoeFipParams(kDown, &get), RM_STATUS_ERROR_HW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_SetFcoeFipParams(kDown, &set), RM_STATUS_ERROR_HW_NOT_SUPPORTED);
  EXPECT_EQ(addl.version + get.version + set.version, 3u) << "version 1 left by all three";

  /* A driver that refuses the firmware query: 248 too; an online port is
   * never switched. */
  Asic(kOnline).exchange_fails = {5, 1};
  asic::ClearJournal();
  RM_ETS_PG_INFO ets{};
  EXPECT_EQ(CRM_GetEtsPgInfo(kOnline, &ets), RM_STATUS_ERROR_HW_NOT_SUPPORTED);
  EXPECT_TRUE(SetModes().empty());

  /* The driver of this platform carries no command: the switch fails. */
  RegisterObrenneExchange(nullptr);
  for (const Operation& op : Operations()) EXPECT_EQ(op.run(kDown), RM_STATUS_ERROR) << op.name;
}

TEST_F(CeeFcoeSettings, CommandFailuresStillReturnToNormalMode) {
  Asic(kDown).addl1 = 0x1234;
  Asic(kDown).addl2 = 9;
  RM_CEE_ADDL_PARAMS addl{0, 0, {}, 0xEEEE};
  ASSERT_EQ(CRM_GetAddlParams(kDown, &addl), 0u);
  EXPECT_EQ(addl.param1, 0x34);
  EXPECT_EQ(addl.param2, 9u);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_GET_ADDL_PARAM_2).at(0).Word(2), 12u) << "12 asked, 8 taken";

  /* After set-mode, init and 44, command 45 fails. */
  addl = {0, 0, {}, 0xEEEE};
  Asic(kDown).asic_status = {6, 1, 3};
  asic::ClearJournal();
  EXPECT_EQ(CRM_GetAddlParams(kDown, &addl), RM_STATUS_ERROR);
  EXPECT_EQ(addl.param1, 0x34);
  EXPECT_EQ(addl.param2, 0xEEEEu);
  EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0}));

  /* Command 44 fails: no 45. */
  Asic(kDown).asic_status = {6, 1, 2};
  asic::ClearJournal();
  EXPECT_EQ(CRM_GetAddlParams(kDown, &addl), RM_STATUS_ERROR);
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_GET_ADDL_PARAM_2).empty());
  EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0}));

  /* The maintenance switch fails: nothing else is sent. */
  Asic(kDown).asic_status = {6, 1};
  asic::ClearJournal();
  EXPECT_EQ(CRM_GetAddlParams(kDown, &addl), RM_STATUS_ERROR);
  EXPECT_EQ(asic::Journal().size(), 1u);
}

TEST_F(CeeFcoeSettings, EtsSetChecksTheGroups) {
  struct Case {
    RM_ETS_PG_INFO record;
    uint32_t expected;
  };
  const Case cases[] = {
      {Ets({50, 30, 20}, {0x0F, 0xF0, 0x00}), 0}, {Ets({50, 30, 21}, {0x0F, 0xF0, 0x00}), 4},
      {Ets({50, 30, 20}, {0x01, 0x01, 0x01}), 4}, {Ets({50, 30, 20}, {0x01, 0x01, 0x00}), 0},
      {Ets({50, 30, 20}, {0x0F, 0xF0, 0x00}, 2), 4}, {Ets({200, 200, 112}, {0, 0, 0}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.record.bandwidth[2]} << " " << int{c.record.priorityBitmap[2]});
    asic::ClearJournal();
    EXPECT_EQ(CRM_SetEtsPgInfo(kDown, &c.record), c.expected);
    const auto sent = asic::Sent(OBRENNE_CMD_SET_ETS_PG);
    ASSERT_EQ(sent.size(), c.expected == 0 ? 1u : 0u);
    EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0}));
    if (sent.empty()) continue;
    EXPECT_EQ(sent[0].bytes.size(), 24u);
    EXPECT_EQ(sent[0].Word(1), 3u);
    EXPECT_EQ(sent[0].bytes[8], c.record.priorityBitmap[0]);
    EXPECT_EQ(sent[0].bytes[9], c.record.priorityBitmap[1]);
    EXPECT_EQ(sent[0].bytes[16], 50);
    EXPECT_EQ(sent[0].bytes[18], 20);
  }
}

TEST_F(CeeFcoeSettings, EtsGetFillsTheRecordByTheTable) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    if (bigEndian) BigEndianHost();
    RM_ETS_PG_INFO set = Ets({60, 40, 0}, {0x0F, 0xF0, 0x00});
    set.priorityBitmap[3] = 0x33;
    ASSERT_EQ(CRM_SetEtsPgInfo(kOnline, &set), 0u);
    auto& ets = Asic(kOnline).ets;  // reply bytes from 4
    ets[24 - 4] = 0xAB;             // further group data
    for (int i = 0; i < 8; ++i) ets[52 - 4 + 4 * i + (bigEndian ? 3 : 0)] = static_cast<uint8_t>(i + 1);
    RM_ETS_PG_INFO got{};
    ASSERT_EQ(CRM_GetEtsPgInfo(kOnline, &got), 0u);
    EXPECT_EQ(got.version, 3u);
    EXPECT_EQ(got.bandwidth[0], 60);
    if (!bigEndian) {
      EXPECT_EQ(std::memcmp(got.priorityBitmap, set.priorityBitmap, 8), 0);
    }
    EXPECT_EQ(got.groupData1[0], 0xAB);
    EXPECT_EQ(got.values[7], 8);
    const uint8_t fixed1[8] = {1, 2}, fixed2[8] = {2, 3, 3};
    EXPECT_EQ(std::memcmp(got.fixed1, fixed1, 8), 0);
    EXPECT_EQ(std::memcmp(got.fixed2, fixed2, 8), 0);
  }
}

TEST_F(CeeFcoeSettings, FipSetByVersionAndMode) {
  RM_FCOE_FIP_INFO record{};
  record.version = 2;
  EXPECT_EQ(CRM_SetFcoeFipParams(kOnline, &record), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(asic::Journal().empty()) << "nothing sent";
  EXPECT_EQ(CRM_SetFcoeFipParams(kDown, &record), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(SetModes(), (std::vector<uint32_t>{1, 0})) << "back to normal mode all the same";
  EXPECT_TRUE(asic::Sent(OBRENNE_CMD_SET_FIP_PARAMS).empty());

  for (uint32_t version : {0u, 1u}) {
    asic::ClearJournal();
    record = {};
    record.version = version;
    record.block.mode0.value1 = 0x01020304;
    record.block.mode0.value2 = 0x0506;
    EXPECT_EQ(CRM_SetFcoeFipParams(kOnline, &record), 0u);
    EXPECT_EQ(record.version, 1u);
    const auto sent = asic::Sent(OBRENNE_CMD_SET_FIP_PARAMS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes.size(), 40u);
    EXPECT_EQ(sent[0].Word(3), 0x01020304u);
    EXPECT_EQ(sent[0].Word(4), 0x0506u);
  }

  BigEndianHost();
  asic::ClearJournal();
  record = {};
  record.mode = 1;
  record.block.mode1.value1[0] = 0x11;
  record.block.mode1.word1 = 0x1234;
  record.block.mode1.word2 = 0x0A0B;
  ASSERT_EQ(CRM_SetFcoeFipParams(kOnline, &record), 0u);
  const auto bytes = asic::Sent(OBRENNE_CMD_SET_FIP_PARAMS).at(0).bytes;
  EXPECT_EQ(bytes[12], 0x11);
  EXPECT_EQ(bytes[28], 2);
  EXPECT_EQ(bytes[29], 2);
  EXPECT_EQ(bytes[30], 0xFF);
  EXPECT_EQ(bytes[31], 0xFF);
  EXPECT_EQ(bytes[32], 0x0A) << "converted";

  RM_FCOE_FIP_INFO got{};
  ASSERT_EQ(CRM_GetFcoeFipParams(kOnline, &got), 0u);
  EXPECT_EQ(got.version, 1u);
  EXPECT_EQ(got.mode, 1);
  EXPECT_EQ(got.block.mode1.value1[0], 0x11);
  EXPECT_EQ(got.block.mode1.byte1, 2);
  EXPECT_EQ(got.block.mode1.word1, 0xFFFF);
  EXPECT_EQ(got.block.mode1.word2, 0x0A0B);
}

TEST_F(CeeFcoeSettings, FcfTableByCountAndTotal) {
  auto& channel = Asic(kOnline).channels[0];
  struct Table {
    RM_FCOE_FCF_TABLE head;
    RM_FCOE_FCF_TABLE_ENTRY more[7];
  };
  Table t{};
  EXPECT_EQ(CRM_GetFcfList(kOnline, &t.head), 0u) << "no forwarders";
  EXPECT_EQ(t.head.count, 0u);
  EXPECT_EQ(asic::Sent(OBRENNE_CMD_GET_FCF_LIST).at(0).Word(2), 16u);

  channel.fcfs = {FcfEntry(0x10)};
  t.head.count = 0;
  EXPECT_EQ(CRM_GetFcfList(kOnline, &t.head), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(t.head.count, 1u) << "the number needed";

  channel.fcfs = {FcfEntry(0x10), FcfEntry(0x40), FcfEntry(0x70)};
  channel.word3 = 0x99;
  t = {};
  t.head.count = 4;
  std::memset(&t.more[2], 0xCC, sizeof t.more[2]);
  ASSERT_EQ(CRM_GetFcfList(kOnline, &t.head), 0u);
  EXPECT_EQ(t.head.count, 3u);
  EXPECT_EQ(t.head.value4, 0x99u);
  const RM_FCOE_FCF_TABLE_ENTRY& third = t.more[1];
  EXPECT_EQ(third.mac[0], 0x74);
  EXPECT_EQ(third.value6, 0x7B7A);
  EXPECT_EQ(third.name1[0], 0x7C);
  EXPECT_EQ(third.value38, 0x9B9A);
  EXPECT_EQ(t.more[2].mac[0], 0xCC) << "a fourth entry is not written";

  /* A reply that says it returned more than it carries. */
  channel.returned = 5;
  t = {};
  t.head.count = 3;
  ASSERT_EQ(CRM_GetFcfList(kOnline, &t.head), 0u);
  EXPECT_EQ(t.head.count, 3u) << "the entries copied";

  t.head.count = 0xFFFFFFFF;
  EXPECT_EQ(CRM_GetFcfList(kOnline, &t.head), RM_STATUS_ERROR_STALE_DATA) << "a reply size past 32 bits";
}

TEST_F(CeeFcoeSettings, EntryPointsReachTheOperations) {
  RM_FCOE_FIP_INFO fip{};
  EXPECT_EQ(LRM_SetFcoeFipParams(Port(kOnline), &fip), 0u);
  EXPECT_EQ(fip.version, 1u);
  RM_CEE_ADDL_PARAMS addl{};
  Asic(kOnline).addl2 = 0x42;
  EXPECT_EQ(LRM_CEE_GetAddlParams(Port(kOnline), &addl), 0u);
  EXPECT_EQ(addl.param2, 0x42u);
  EXPECT_EQ(LRM_CEE_GetAddlParams(Port(kOnline), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_GetFcfList(Port(kPlain), &addl), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_SetCEEParamPfcFlag(kOnline, 7), 0u);
  EXPECT_EQ(Asic(kOnline).pfc_flag, 7u);
  uint8_t a0[256], a2[256];
  EXPECT_EQ(CRM_GetBramwickSfpData(kPlain, a0, a2), RM_STATUS_ERROR) << "outside the frame";
}

}  // namespace
