/* Port lists, attribute setting and port enable of converged functions
 * (through a fake converged model), and attribute setting of Fibre Channel
 * ports. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "converged_fake.h"
#include "fc/ports/port_attributes.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/port_operations.h"
#include "mavrik/status.h"
#include "port_boards.h"
#include "port_list.h"

namespace {

using namespace fc_test;

// Runs the library's list builders and setters against simulated boards, with a fake converged
// model beside them. The fixture starts the library first, then makes the fake with one iSCSI and
// one NIC function and keeps their names; the boards' own ports are reached through Name(). Values
// put into a fake function come back as list records. What the setters pass on is recorded in
// fake->calls, which is where the cases see that a refused value sent nothing.
constexpr uint32_t kTagIscsi = 401, kTag10GBaseT = 426;
constexpr uint16_t kFunctionType = 556;

/* The ids only 10GBASE-T ports carry. */
bool Is10GBaseTId(uint16_t id) {
  // The range test covers each id between its two ends, ends included; the three PHY ids are named
  // singly.
  return (id >= RM_PORT_ATTR_10GBT_AN_COMPLETE && id <= RM_PORT_ATTR_10GBT_PARTNER_AN_ABILITY) ||
         id == RM_PORT_ATTR_PHY_CONFIGURATION_ID || id == RM_PORT_ATTR_PHY_FW_VERSION ||
         id == RM_PORT_ATTR_PHY_LINK_DOWN_REASON;
}

// The fake is optional so that it can be made after the library has started, dropped before
// teardown, and replaced in the middle of a case.
class ConvergedPorts : public PortBoards {
 protected:
  void SetUp() override {
    PortBoards::SetUp();
    fake.emplace();
    FakeFunction& iscsi = fake->Add(1, {{FEATURE_TAG_IS_MW, 1}, {kTagIscsi, 1}});
    // The function type is set on purpose although the port list must not carry it:
    // IscsiFunctionList checks that it stays out.
    iscsi.u32 = {{RM_PORT_ATTR_SUPPORTED_SPEED, 0x10}, {RM_PORT_ATTR_PORT_STATE, 2}, {RM_PORT_ATTR_PHYSICAL_STATE, 2},
                 {RM_PORT_ATTR_ISCSI_BOOT_BIOS, 1}, {RM_PORT_ATTR_FUNCTION_TYPE, 1}};
    iscsi.text = {{RM_PORT_ATTR_PORT_WWN, "\x10\x00\x00\x00\x00\x00\xCA\x01"}, {RM_PORT_ATTR_MAC_ADDRESS, "00-11-22-33-44-55"}};
    // The third and fourth values are the least and most bandwidth in steps of 100 Mbit/sec: 25
    // reads as "2.5 Gbit/sec", and 0 means that no maximum is set.
    iscsi.qos = RM_ISCSI_QOS{1, 2, 25, 0, 0, 0};
    iscsi.speed = {{RM_PORT_ATTR_SPEED_TEXT, "10 Gbit/sec"}};
    FakeFunction& nic = fake->Add(2, {{FEATURE_TAG_IS_MW, 1}, {FEATURE_TAG_IS_MW_NIC, 1}, {kTag10GBaseT, 1}});
    // The temperature word packs three readings, one to a byte from the lowest up: 40, 110 and
    // 105. The VEPA state is 0 to show that a zero value still gets its record.
    nic.u32 = {{RM_PORT_ATTR_PORT_STATE, 2}, {RM_PORT_ATTR_SRIOV_STATE, 1}, {RM_PORT_ATTR_VEPA_STATE, 0},
               {RM_PORT_ATTR_10GBT_TEMPERATURE, 40 | 110 << 8 | 105 << 16}};
    // The value needs more than 32 bits; cut to a 32-bit word it would read 2.
    nic.u64 = {{RM_PORT_ATTR_10GBT_TIME_SINCE_LINK, 0x100000002ull}};
    nic.text = {{RM_PORT_ATTR_IF_NAME, "vmnic4"}, {RM_PORT_ATTR_CONFIGURED_SPEED, "Auto"}};
    nic.speed = {{RM_PORT_ATTR_MIN_BANDWIDTH, "1 Gbit/sec"}, {RM_PORT_ATTR_MAX_BANDWIDTH, "10 Gbit/sec"}};
    nic.port_tag = 77;
    // One page counts up and the other down, so they differ at each index: byte 1 is 1 in the
    // first and 254 in the second.
    for (int i = 0; i < 256; ++i) {
      nic.properties.page_a0[i] = static_cast<uint8_t>(i);
      nic.properties.page_a2[i] = static_cast<uint8_t>(255 - i);
    }
    iscsiName = iscsi.name;
    nicName = nic.name;
  }
  void TearDown() override {
    // The fake goes before the library is torn down, the reverse of the order in SetUp.
    fake.reset();
    PortBoards::TearDown();
  }
  std::optional<ConvergedFake> fake;
  HBA_NAME iscsiName{}, nicName{};
};

TEST_F(ConvergedPorts, IscsiFunctionList) {
  const List list = BuildList(buildPortAttributes, iscsiName);
  ASSERT_EQ(list.status, RM_STATUS_OK);
  const auto speeds = list.All(RM_PORT_ATTR_SUPPORTED_SPEED);
  // The fake holds one value for this id, and the list repeats it in two records that must agree.
  ASSERT_EQ(speeds.size(), 2u) << "iSCSI functions carry 778 twice";
  EXPECT_EQ(speeds[0]->U32(), 0x10u);
  EXPECT_EQ(speeds[1]->U32(), 0x10u);
  ASSERT_TRUE(list.Has(RM_PORT_ATTR_PORT_WWN));
  EXPECT_EQ(list.First(RM_PORT_ATTR_PORT_WWN)->value.size(), 8u);
  EXPECT_EQ(list.First(RM_PORT_ATTR_MIN_BANDWIDTH)->Text(), "2.5 Gbit/sec");
  EXPECT_EQ(list.First(RM_PORT_ATTR_MAX_BANDWIDTH)->Text(), "10 Gbit/sec") << "no maximum: the port speed";
  EXPECT_EQ(list.U32(RM_PORT_ATTR_ISCSI_BOOT_BIOS), 1u);
  EXPECT_FALSE(list.Has(kFunctionType));
  EXPECT_FALSE(list.Has(RM_PORT_ATTR_CONFIGURED_SPEED)) << "no speed text";
  for (const Record& r : list.records) EXPECT_FALSE(Is10GBaseTId(r.id)) << r.id;
  EXPECT_FALSE(fake->calls.refresh_modes.empty());
  EXPECT_EQ(fake->calls.refresh_modes.front(), 10u);
}

TEST_F(ConvergedPorts, IscsiBandwidthTexts) {
  struct Case {
    uint16_t least, most;
    bool speedKnown;
    const char *min, *max;
  };
  // Below ten steps the text is in Mbit, from ten on in Gbit: 5 gives "500 Mbit/sec" and 10 gives
  // "1 Gbit/sec". A maximum of 0 falls back to the port's speed text, and to "0 Mbit/sec" when the
  // speed is unknown too.
  const Case cases[] = {{25, 0, true, "2.5 Gbit/sec", "10 Gbit/sec"},
                        {25, 0, false, "2.5 Gbit/sec", "0 Mbit/sec"},
                        {5, 3, true, "500 Mbit/sec", "300 Mbit/sec"},
                        {10, 100, true, "1 Gbit/sec", "10 Gbit/sec"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.least << " " << c.most);
    // Each row starts from an empty fake, so function 1 can be added again and no speed text is
    // left over from the row before.
    fake.reset();
    fake.emplace();
    FakeFunction& f = fake->Add(1, {{kTagIscsi, 1}});
    f.qos = RM_ISCSI_QOS{1, 2, c.least, c.most, 0, 0};
    if (c.speedKnown) f.speed = {{RM_PORT_ATTR_SPEED_TEXT, "10 Gbit/sec"}};
    const List list = BuildList(buildPortAttributes, f.name);
    ASSERT_EQ(list.status, RM_STATUS_OK);
    EXPECT_EQ(list.First(RM_PORT_ATTR_MIN_BANDWIDTH)->Text(), c.min);
    EXPECT_EQ(list.First(RM_PORT_ATTR_MAX_BANDWIDTH)->Text(), c.max);
  }
}

TEST_F(ConvergedPorts, NicFunctionListWith10GBaseTReadings) {
  const List list = BuildList(buildPortAttributes, nicName);
  ASSERT_EQ(list.status, RM_STATUS_OK);
  EXPECT_EQ(list.First(RM_PORT_ATTR_IF_NAME)->Text(), "vmnic4");
  EXPECT_EQ(list.U32(RM_PORT_ATTR_SRIOV_STATE), 1u);
  EXPECT_EQ(list.U32(RM_PORT_ATTR_VEPA_STATE), 0u);
  // The VEPA state closes the list of a NIC function.
  EXPECT_EQ(list.records.back().id, RM_PORT_ATTR_VEPA_STATE);
  EXPECT_EQ(list.First(RM_PORT_ATTR_CONFIGURED_SPEED)->Text(), "Auto");
  EXPECT_EQ(list.First(RM_PORT_ATTR_MAX_BANDWIDTH)->Text(), "10 Gbit/sec");
  EXPECT_EQ(list.U32(RM_PORT_ATTR_10GBT_TEMPERATURE), 40u | 110u << 8 | 105u << 16);
  ASSERT_TRUE(list.Has(RM_PORT_ATTR_10GBT_TIME_SINCE_LINK));
  uint64_t since = 0;
  // The value is kept as plain bytes, so it is copied out and not read through a cast pointer.
  std::memcpy(&since, list.First(RM_PORT_ATTR_10GBT_TIME_SINCE_LINK)->value.data(), 8);
  EXPECT_EQ(since, 0x100000002ull);
  EXPECT_FALSE(list.Has(RM_PORT_ATTR_ISCSI_BOOT_BIOS));
  EXPECT_FALSE(list.Has(RM_PORT_ATTR_DAC_CABLE_LENGTH)) << "851 only when the model supplies it";
}

TEST_F(ConvergedPorts, FcoeFunctionListJoinsHbaApiAndConvergedValues) {
  // The fake function takes the FCoE board's own name, so one name leads to both an HBA API port
  // and a converged function, and the builder has to join the two sources.
  FakeFunction& fcoe = fake->Add(Name(kFcoe), {{FEATURE_TAG_IS_MW, 1}, {FEATURE_TAG_IS_MW_FCoE, 1}});
  fcoe.u32 = {{RM_PORT_ATTR_PORT_STATE, 2}, {RM_PORT_ATTR_PHYSICAL_STATE, 22}};
  fcoe.speed = {{RM_PORT_ATTR_SPEED_TEXT, "10 Gbit/sec"}};
  fcoe.pfc_throttle = 3;
  const List list = BuildList(buildPortAttributes, Name(kFcoe));
  ASSERT_EQ(list.status, RM_STATUS_OK);
  EXPECT_EQ(list.U32(RM_PORT_ATTR_FUNCTION_TYPE), 2u);
  EXPECT_EQ(list.U32(RM_PORT_ATTR_PHYSICAL_STATE), 22u) << "the converged model's state";
  // Both sources can supply a port state, but only one record may come of it. The supported speed
  // is single here as well, unlike on iSCSI functions.
  EXPECT_EQ(list.All(RM_PORT_ATTR_PORT_STATE).size(), 1u);
  EXPECT_FALSE(list.Has(RM_PORT_ATTR_SPEED)) << "the HBA API speed goes into the speed text";
  EXPECT_EQ(list.First(RM_PORT_ATTR_SPEED_TEXT)->Text(), "10 Gbit/sec");
  EXPECT_EQ(list.U32(RM_PORT_ATTR_PFC_THROTTLE), 3u);
  EXPECT_EQ(list.All(RM_PORT_ATTR_SUPPORTED_SPEED).size(), 1u);
}

TEST_F(ConvergedPorts, PortStateListOfConvergedFunctions) {
  std::vector<uint8_t> area(64);
  uint32_t count = 0;
  // The records begin four bytes into the area, as in BuildList, while the limit passed is the
  // size of the whole area.
  EXPECT_EQ(CvnCNAGetPortState(iscsiName, area.data() + 4, &count, area.size()), RM_STATUS_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(CvnCNAGetPortState(nicName, area.data() + 4, &count, area.size()), RM_STATUS_OK)
      << "no 802: one record, still a success";
  // The count is set afresh by each call: it was 2 after the iSCSI function and is 1 now.
  EXPECT_EQ(count, 1u);
  // With a limit of 12 only eight bytes remain behind the first four, too few for two records.
  EXPECT_EQ(CvnCNAGetPortState(iscsiName, area.data() + 4, &count, 12), RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
}

TEST_F(ConvergedPorts, SettingAttributes) {
  const uint32_t seven = 7, word256 = 256;
  // The array is longer than the greatest length passed, 257, so the length check can be tried
  // without pointing past the end. The bytes after "auto" are zero.
  const char text[258] = "auto";
  struct Case {
    HBA_NAME name;
    uint16_t id;
    const void* value;
    uint32_t length;
    uint32_t status;
  };
  // The status tells the reasons apart. A bad length, a null value, an unknown speed or an id that
  // cannot be set is an invalid argument; a well-formed value for something the port lacks is
  // reported as unsupported hardware.
  const Case refused[] = {
      {Name(kTessaly), RM_PORT_ATTR_CONFIGURED_SPEED, text, 0, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {Name(kTessaly), RM_PORT_ATTR_CONFIGURED_SPEED, text, 257, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {Name(kTessaly), RM_PORT_ATTR_CONFIGURED_SPEED, nullptr, 4, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {Name(kTessaly), RM_PORT_ATTR_CONFIGURED_SPEED, "3", 1, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {nicName, RM_PORT_ATTR_PFC_THROTTLE, &seven, 4, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {nicName, RM_PORT_ATTR_SRIOV_STATE, &seven, 2, RM_STATUS_ERROR_INVALID_ARGUMENT},
      {Name(kPlain), RM_PORT_ATTR_FEC_STATE, &seven, 4, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {nicName, RM_PORT_ATTR_PORT_STATE, &seven, 4, RM_STATUS_ERROR_INVALID_ARGUMENT},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LocalSetAdapterAttribute(c.name, c.id, c.value, c.length), c.status);
  }
  // These checks come before the first accepted call, as the same records fill up below.
  EXPECT_TRUE(fake->calls.forced_speeds.empty()) << "nothing sent";
  EXPECT_TRUE(fake->calls.pfc_throttle.empty());
  EXPECT_TRUE(fake->calls.sriov.empty());
  EXPECT_TRUE(fake->calls.fec.empty());

  EXPECT_EQ(LocalSetAdapterAttribute(Name(kTessaly), RM_PORT_ATTR_CONFIGURED_SPEED, text, 256), RM_STATUS_OK);
  EXPECT_EQ(LocalSetAdapterAttribute(Name(kTessaly), RM_PORT_ATTR_CONFIGURED_SPEED, "16", 2), RM_STATUS_OK);
  // Length 256 is the longest accepted. The text is translated and not passed on as a number:
  // "auto" is sent as 0xFFFF and "16" as 17.
  EXPECT_EQ(fake->calls.forced_speeds, (std::vector<uint16_t>{0xFFFF, 17}));
  EXPECT_EQ(LocalSetAdapterAttribute(nicName, RM_PORT_ATTR_SRIOV_STATE, &seven, 4), RM_STATUS_OK);
  // The word 7 reaches the model as 1, whereas id 584 below passes its 7 on unchanged.
  EXPECT_EQ(fake->calls.sriov, (std::vector<uint8_t>{1}));
  EXPECT_EQ(LocalSetAdapterAttribute(Name(kTessaly), RM_PORT_ATTR_FEC_STATE, &word256, 4), RM_STATUS_OK);
  // 256 is 0x100, whose low byte is 0, so a nonzero word still sends 0.
  EXPECT_EQ(fake->calls.fec, (std::vector<uint8_t>{0})) << "only the low byte";
  EXPECT_EQ(LocalSetAdapterAttribute(nicName, 584, &seven, 4), RM_STATUS_OK);
  EXPECT_EQ(fake->calls.vntag, (std::vector<uint32_t>{7}));
}

TEST_F(ConvergedPorts, EnablingConvergedPortsGoesToTheModel) {
  uint8_t result = 0x55;
  EXPECT_EQ(CRM_SetPortEnabled(nicName, 0, &result), RM_STATUS_ERROR_NOT_SUPPORTED) << "no port disable";
  FakeFunction& port =
      fake->Add(3, {{FEATURE_TAG_IS_MW, 1}, {FEATURE_TAG_IS_MW_NIC, 1}, {FEATURE_TAG_PORTDISABLE, 1}});
  // Disabling a port that is already held down succeeds but reports that nothing changed and never
  // reaches the model. Enabling from the same state makes exactly one call.
  port.u32[RM_PORT_ATTR_PHYSICAL_STATE] = RM_PORT_STATE_HELD_DOWN;  // disabled
  EXPECT_EQ(CRM_SetPortEnabled(port.name, 0, &result), RM_STATUS_OK);
  EXPECT_EQ(result, RM_PORT_ENABLE_NOTHING_CHANGED);
  EXPECT_TRUE(fake->calls.enables.empty());
  EXPECT_EQ(CRM_SetPortEnabled(port.name, 1, &result), RM_STATUS_OK);
  EXPECT_EQ(result, RM_PORT_ENABLE_ENABLED);
  EXPECT_EQ(fake->calls.enables, (std::vector<uint8_t>{1}));
  uint8_t boots = 0;
  EXPECT_EQ(CRM_isBootEnabled(port.name, &boots), RM_STATUS_ERROR_NOT_SUPPORTED);
}

TEST_F(ConvergedPorts, TransceiverPagesAndCounterClear) {
  EXPECT_EQ(CRM_Clear10GBaseTCounters(nicName), RM_STATUS_OK);
  // The model is told the function's port tag, the 77 set in SetUp, and not its name.
  EXPECT_EQ(fake->calls.cleared_tags, (std::vector<uint32_t>{77}));
  uint8_t a0[256] = {}, a2[256] = {};
  /* The board's port name comes from the board map: a Fibre Channel port
   * the fake does not know. */
  EXPECT_EQ(CRM_GetMarlowenSfpData(static_cast<uint32_t>(Board(kPlain)), a0, a2), RM_STATUS_ERROR_NOT_SUPPORTED);
  // Byte 1 of the NIC's page is 1, so a zero shows that its page was not handed out for this port.
  EXPECT_EQ(a0[1], 0);
}

TEST_F(ConvergedPorts, FecStateOfTessalyPorts) {
  // This setting belongs to the fake as a whole and not to one function, so the missing record of
  // the plain port comes from the kind of port, not from the model's answer.
  fake->fec_enabled = 1;
  EXPECT_EQ(BuildList(buildPortAttributes, Name(kTessaly)).U32(RM_PORT_ATTR_FEC_STATE), 1u);
  EXPECT_FALSE(BuildList(buildPortAttributes, Name(kPlain)).Has(RM_PORT_ATTR_FEC_STATE));
}

}  // namespace
