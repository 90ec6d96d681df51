/* The port attribute list of Fibre Channel ports of a started library:
 * the persistent link-down states, the function type, the FEC state and the
 * forced link speed of SLI-4 ports. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "fc/inventory/board_map.h"
#include "fc/ports/port_attributes.h"
#include "fc_driver.h"
#include "link_info_state.h"
#include "mavrik/port_attributes.h"
#include "mavrik/status.h"
#include "port_boards.h"
#include "port_list.h"
#include "started_library.h"
#include "vrk/fcoe.h"

namespace {

using api_test::NameOf;
using fc_test::BuildList;
using fc_test::List;
using namespace fc_test;

constexpr uint16_t kFunctionType = 556;

class PortAttributes : public fc_test::PortBoards {
 protected:
  // Builds the list anew on each call, so a change to the simulated board shows in the next list
  // without a restart of the library.
  List Ports(unsigned n) const { return BuildList(buildPortAttributes, Name(n)); }
};

TEST_F(PortAttributes, HeldDownStatesReplaceTheHbaApiState) {
  // While the port is held down, the link state byte picks the answer: 7 is held down whatever the
  // link does, 1 is held down but online, 3 is held down with the link down. Other bytes, here 0
  // and 8, leave the HBA API's state, which follows link_up. Without the setting the byte has no
  // say: 7 with the link up is plain online.
  struct Case {
    bool heldDown;
    bool linkUp;
    uint8_t linkState;
    uint32_t state;
  };
  const Case cases[] = {
      {true, true, 7, RM_PORT_STATE_HELD_DOWN},
      {true, false, 7, RM_PORT_STATE_HELD_DOWN},
      {true, true, 1, RM_PORT_STATE_HELD_DOWN_ONLINE},
      {true, false, 3, RM_PORT_STATE_HELD_DOWN_LINKDOWN},
      {true, true, 0, HBA_PORTSTATE_ONLINE},
      {true, false, 8, HBA_PORTSTATE_LINKDOWN},
      {false, true, 7, HBA_PORTSTATE_ONLINE},
      {false, false, 3, HBA_PORTSTATE_LINKDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held down " << c.heldDown << ", link up " << c.linkUp << ", link state "
                                    << int(c.linkState));
    ASSERT_EQ(VRK_SetPersistLinkDown(Board(kHoldable), c.heldDown ? 1 : 0), 0);
    Sim(kHoldable).link_up = c.linkUp;
    Sim(kHoldable).Area<sim::fc::LinkInfoState>().state = c.linkState;
    const List list = Ports(kHoldable);
    ASSERT_EQ(list.status, RM_STATUS_OK);
    EXPECT_EQ(list.U32(RM_PORT_ATTR_PORT_STATE), c.state);
    // Both attributes must carry the replaced state; changing one alone would make the list
    // contradict itself.
    EXPECT_EQ(list.U32(RM_PORT_ATTR_PHYSICAL_STATE), c.state);

    std::vector<uint8_t> area(64);
    uint32_t count = 0;
    ASSERT_EQ(CvnCNAGetPortState(Name(kHoldable), area.data() + 4, &count, area.size()), RM_STATUS_OK);
    ASSERT_EQ(count, 1u) << "a Fibre Channel port's state list has 774 alone";
    uint32_t state = 0;
    // The record starts 4 bytes into the area and its value follows a 4-byte head, so the state
    // lies at offset 8. memcpy avoids a misaligned or aliased read of the byte buffer.
    std::memcpy(&state, area.data() + 4 + 4, 4);
    EXPECT_EQ(state, c.state);
  }
}

TEST_F(PortAttributes, StateIsLeftAloneWhereTheSettingDoesNotApply) {
  for (unsigned n : {kPlain, kNoDisable}) {
    // The two boards differ in where the setting stops: the driver of kPlain refuses it, while
    // kNoDisable accepts and stores it. Link state 7 would turn into "held down" if the setting
    // applied, so an unchanged online state proves that the check came first.
    ASSERT_EQ(VRK_SetPersistLinkDown(Board(n), 1), n == kPlain ? VRK_ERR_NOT_SUPPORTED : 0);
    Sim(n).Area<sim::fc::LinkInfoState>().state = 7;
  }
  uint32_t state = HBA_PORTSTATE_ONLINE;
  EXPECT_EQ(updateFCPortState(Name(kPlain), &state), RM_STATUS_ERROR_NOT_SUPPORTED) << "the driver lacks the setting";
  EXPECT_EQ(state, uint32_t{HBA_PORTSTATE_ONLINE});
  EXPECT_EQ(updateFCPortState(Name(kNoDisable), &state), RM_STATUS_OK) << "no port disable on this adapter";
  EXPECT_EQ(state, uint32_t{HBA_PORTSTATE_ONLINE});
  EXPECT_EQ(Ports(kNoDisable).U32(RM_PORT_ATTR_PORT_STATE), uint32_t{HBA_PORTSTATE_ONLINE});
  // A name no board has is reported as success with the state untouched. The caller therefore
  // keeps the HBA API's state and cannot learn of the failure from this status.
  HBA_NAME unknown = {};
  unknown.wwn[0] = 0x10;
  EXPECT_EQ(updateFCPortState(unknown, &state), RM_STATUS_OK) << "the feature query fails";
  EXPECT_EQ(state, uint32_t{HBA_PORTSTATE_ONLINE});
}

TEST_F(PortAttributes, FibreChannelPortsCarryTheirFunctionTypeTwice) {
  const List plain = Ports(kPlain);
  ASSERT_EQ(plain.status, RM_STATUS_OK);
  // The same id occurs twice with equal values, so a reader gets the same answer whether it takes
  // the first or the last. Readers must not assume that ids are unique in a list.
  const auto types = plain.All(kFunctionType);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0]->value, types[1]->value);
  EXPECT_EQ(plain.U32(RM_PORT_ATTR_FUNCTION_TYPE), types[0]->U32());
  EXPECT_FALSE(plain.Has(RM_PORT_ATTR_FEC_STATE));
  EXPECT_FALSE(plain.Has(RM_PORT_ATTR_CONFIGURED_SPEED));
  EXPECT_EQ(plain.All(RM_PORT_ATTR_SUPPORTED_SPEED).size(), 1u);
  EXPECT_EQ(plain.U32(RM_PORT_ATTR_PORT_STATE), uint32_t{HBA_PORTSTATE_ONLINE});
  // Walks every id between the two constants, none of which belongs in this port's list.
  for (uint16_t id = RM_PORT_ATTR_10GBT_AN_COMPLETE; id <= RM_PORT_ATTR_10GBT_PARTNER_AN_ABILITY; ++id)
    EXPECT_FALSE(plain.Has(id)) << id;
  EXPECT_EQ(plain.records.front().id, kFunctionType);

  const List tessaly = Ports(kTessaly);
  ASSERT_EQ(tessaly.status, RM_STATUS_OK);
  EXPECT_EQ(tessaly.All(kFunctionType).size(), 2u);
  EXPECT_EQ(tessaly.U32(RM_PORT_ATTR_FUNCTION_TYPE), 4u);
  EXPECT_EQ(tessaly.U32(RM_PORT_ATTR_FEC_STATE), 1u) << "bit 0x20 of topology byte 5, set by default";
}

TEST_F(PortAttributes, ForcedLinkSpeedOfTessalyPorts) {
  auto& firmware = Sim(kTessaly).Area<sim::fc::AdapterFirmwareState>();
  struct Case {
    uint16_t code;
    const char* text;  // null: no 849
  };
  // 0xFFFF gives "Auto Detect" although initLinkCodeToSpeedValString refuses that code. Codes 3
  // and 0 have no text, so the record is left out and the build still succeeds.
  const Case cases[] = {{17, "16 Gbit/sec"}, {0xFFFF, "Auto Detect"}, {3, nullptr}, {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    firmware.forced_link_speeds = c.code;
    const List list = Ports(kTessaly);
    ASSERT_EQ(list.status, RM_STATUS_OK);
    EXPECT_EQ(list.All(RM_PORT_ATTR_SUPPORTED_SPEED).size(), 1u);
    if (c.text == nullptr) {
      EXPECT_FALSE(list.Has(RM_PORT_ATTR_CONFIGURED_SPEED));
    } else {
      ASSERT_TRUE(list.Has(RM_PORT_ATTR_CONFIGURED_SPEED));
      EXPECT_EQ(list.First(RM_PORT_ATTR_CONFIGURED_SPEED)->Text(), c.text);
    }
  }
}

// The capability word counts only when the HBA API reports no supported speed. Of the two values
// tried, 0x8000 is passed on and 0x4000 gives 0.
TEST_F(PortAttributes, SupportedSpeedFallsBackToTheCapabilityWord) {
  auto& firmware = Sim(kTessaly).Area<sim::fc::AdapterFirmwareState>();
  firmware.forced_link_speeds = 0xFFFF;
  firmware.link_speed_capability = 0x8000;
  Sim(kTessaly).link_speed_gb = 0;  // the HBA API reports no supported speed
  EXPECT_EQ(Ports(kTessaly).U32(RM_PORT_ATTR_SUPPORTED_SPEED), 0x8000u);

  firmware.link_speed_capability = 0x4000;
  EXPECT_EQ(Ports(kTessaly).U32(RM_PORT_ATTR_SUPPORTED_SPEED), 0u);

  /* A driver with a "link-speed" parameter sets the speed there. */
  firmware.link_speed_capability = 0x8000;
  // The mere presence of this parameter switches off both firmware sources: the capability 0x8000
  // now gives 0, and the forced speed 0xFFFF no longer produces a configured speed.
  Sim(kTessaly).Area<sim::fc::CfgParamState>().params.push_back({"link-speed", 0, 32, 0, 0, 0x1, 3, "speed"});
  const List list = Ports(kTessaly);
  EXPECT_EQ(list.U32(RM_PORT_ATTR_SUPPORTED_SPEED), 0u);
  EXPECT_FALSE(list.Has(RM_PORT_ATTR_CONFIGURED_SPEED));
}

TEST_F(PortAttributes, FailuresOfTheBuild) {
  HBA_NAME unknown = {};
  unknown.wwn[0] = 0x10;
  unknown.wwn[7] = 0x77;
  EXPECT_EQ(Ports(kPlain).status, RM_STATUS_OK);
  // Unlike updateFCPortState, which lets an unknown name pass as success, the whole build fails
  // for one.
  EXPECT_EQ(BuildList(buildPortAttributes, unknown).status, RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND);
  // 40 bytes hold some of the records but not all. The ones already written stay readable beside
  // the error status, so the count has to match them.
  const List small = BuildList(buildPortAttributes, Name(kPlain), 40);
  EXPECT_EQ(small.status, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  EXPECT_FALSE(small.records.empty()) << "what fit stays";
}

}  // namespace
