/* Enabling and disabling Fibre Channel ports, and the other operations on
 * one port, against the simulated driver. */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "board_wire.h"
#include "fake_clock.h"
#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "link_info_state.h"
#include "mailbox.h"
#include "mavrik/port_attributes.h"
#include "mavrik/port_operations.h"
#include "mavrik/status.h"
#include "port_boards.h"
#include "vrk/fcoe.h"

namespace {

using api_test::NameOf;
namespace cb = sim::fc::cb;

/* The mailbox command that writes a config region. */
constexpr uint8_t kUpdateConfig = 0x1B;
using namespace fc_test;
// The same board as kPlain, named here for the property these tests rely on: its driver refuses
// the persistent link-down setting.
constexpr unsigned kNoSetting = kPlain;

class PortEnable : public PortBoards {
 protected:
  /* Puts the port in a state: 2 online, 20, 21 or 22 held down. */
  void PutInState(unsigned n, uint32_t state) {
    // Any state other than online is a held-down one; the link and the link state byte then tell
    // the three apart.
    const bool heldDown = state != HBA_PORTSTATE_ONLINE;
    // Works only on a board whose driver accepts the setting, as the assertion requires success
    // even when the value is 0.
    ASSERT_EQ(VRK_SetPersistLinkDown(Board(n), heldDown ? 1 : 0), 0);
    Sim(n).link_up = state != RM_PORT_STATE_HELD_DOWN_LINKDOWN;
    Sim(n).Area<sim::fc::LinkInfoState>().state =
        state == RM_PORT_STATE_HELD_DOWN ? 7 : (state == RM_PORT_STATE_HELD_DOWN_LINKDOWN ? 3 : 1);
    uint8_t read = 0;
    // Reads the state back through the library, so a combination of fields that does not give the
    // wanted state fails here and not in the middle of a test.
    ASSERT_EQ(CRM_GetPhysPortState(Name(n), &read), RM_STATUS_OK);
    ASSERT_EQ(read, state);
    // Forgets what the preparation itself wrote and slept, so that RegionWrites and the clock
    // count the test's own calls. The board-state codes are not cleared here; a test that counts
    // restarts per step clears them itself.
    Sim(n).Area<sim::fc::MailboxState>().images.clear();
    clock->Clear();
  }
  // Asks the driver for the setting itself, not for the port state derived from it. EXPECT is used
  // because gtest's ASSERT macros cannot return from a function with a result.
  bool HeldDown(unsigned n) const {
    uint16_t value = 0;
    EXPECT_EQ(VRK_GetPersistLinkDown(Board(n), &value), 0);
    return value != 0;
  }
  static unsigned RegionWrites(unsigned n) {
    unsigned writes = 0;
    for (const auto& image : Sim(n).Area<sim::fc::MailboxState>().images)
      if (image[sim::fc::mailbox_image::kCommand] == kUpdateConfig) ++writes;
    return writes;
  }
  /* The board-state codes the board saw: a reset takes it offline, then
   * online again. */
  static std::vector<uint32_t>& Codes(unsigned n) { return Sim(n).Area<sim::fc::BoardEnvState>().codes; }
  // One reset leaves an offline code and then an online code. Counting the offline ones alone
  // gives one per reset.
  static size_t Restarts(unsigned n) {
    return static_cast<size_t>(std::count(Codes(n).begin(), Codes(n).end(), sim::fc::set_diag::kOffline));
  }

  // Waits made through this clock are recorded and can be read with Slept.
  testing_support::ScopedFakeClock clock;
};

TEST_F(PortEnable, DisablingAHeldDownPortChangesNothing) {
  for (uint32_t state : {20u, 21u, 22u}) {
    SCOPED_TRACE(state);
    PutInState(kHoldable, state);
    uint8_t result = 0x55;
    EXPECT_EQ(CRM_SetPortEnabled(Name(kHoldable), 0, &result), RM_STATUS_OK);
    EXPECT_EQ(result, RM_PORT_ENABLE_NOTHING_CHANGED);
    EXPECT_EQ(RegionWrites(kHoldable), 0u);
    EXPECT_TRUE(HeldDown(kHoldable));
  }
  // The codes are not cleared between the three states, so this covers the whole loop, its
  // preparations included.
  EXPECT_EQ(Restarts(kHoldable), 0u);
}

TEST_F(PortEnable, EnablingResetsTheAdapterOnlyWhenTheLinkIsDownToo) {
  struct Case {
    uint32_t state;
    size_t resets;
  };
  // Only 22, held down with the link down, needs the reset. In 20 and 21 clearing the setting is
  // enough, and the adapter keeps running.
  for (const Case c : {Case{22, 1}, Case{20, 0}, Case{21, 0}}) {
    SCOPED_TRACE(c.state);
    PutInState(kHoldable, c.state);
    // PutInState leaves the codes alone, so without this the restart of an earlier round would be
    // counted again.
    Codes(kHoldable).clear();
    uint8_t result = 0x55;
    EXPECT_EQ(CRM_SetPortEnabled(Name(kHoldable), 1, &result), RM_STATUS_OK);
    EXPECT_EQ(result, RM_PORT_ENABLE_ENABLED);
    EXPECT_FALSE(HeldDown(kHoldable));
    ASSERT_EQ(Restarts(kHoldable), c.resets);
    if (c.resets != 0) {
      EXPECT_EQ(Codes(kHoldable).back(), sim::fc::set_diag::kOnline) << "offline, then online again";
      EXPECT_EQ(clock->Slept(), std::chrono::seconds(1)) << "a pause before the reset";
    }
  }
}

TEST_F(PortEnable, DisablingHoldsTheLinkDownAndEnablingAPortThatIsUpChangesNothing) {
  PutInState(kHoldable, HBA_PORTSTATE_ONLINE);
  uint8_t result = 0x55;
  EXPECT_EQ(CRM_SetPortEnabled(Name(kHoldable), 1, &result), RM_STATUS_OK);
  EXPECT_EQ(result, RM_PORT_ENABLE_NOTHING_CHANGED);
  EXPECT_EQ(RegionWrites(kHoldable), 0u);

  EXPECT_EQ(CRM_SetPortEnabled(Name(kHoldable), 0, &result), RM_STATUS_OK);
  EXPECT_EQ(result, RM_PORT_ENABLE_HELD_DOWN);
  EXPECT_GT(RegionWrites(kHoldable), 0u) << "the setting is written to the adapter";
  EXPECT_TRUE(HeldDown(kHoldable));
  uint8_t state = 0;
  ASSERT_EQ(CRM_GetPhysPortState(Name(kHoldable), &state), RM_STATUS_OK);
  // PutInState left the link state byte at 1. With the setting now on, that byte reads as held
  // down but online.
  EXPECT_EQ(state, RM_PORT_STATE_HELD_DOWN_ONLINE);
}

TEST_F(PortEnable, DriverRefusals) {
  uint8_t result = 0x55;
  EXPECT_EQ(CRM_SetPortEnabled(Name(kNoSetting), 0, &result), RM_STATUS_ERROR_NOT_SUPPORTED)
      << "the driver lacks the persistent link-down setting";
  EXPECT_EQ(result, RM_PORT_ENABLE_NOTHING_CHANGED);
  EXPECT_EQ(RegionWrites(kNoSetting), 0u);

  /* A driver information read that fails is a failure, not a success: the
   * last read of the operation (the one under the lock) fails. */
  auto& driver = sim::fc::TheDriver();
  const auto DriverInfoReads = [&driver] {
    unsigned reads = 0;
    for (const auto& entry : driver.Journal()) reads += entry.callback_id == cb::BRFC_MGMT_GET_BRFCVRK_INFO;
    return reads;
  };
  // This first run only measures how many driver information reads the operation makes. The second
  // run below fails exactly the last of them, so the test keeps working if the number of reads
  // changes.
  driver.ClearJournal();
  ASSERT_EQ(CRM_SetPortEnabled(Name(kNoSetting), 0, &result), RM_STATUS_ERROR_NOT_SUPPORTED);
  const unsigned reads = DriverInfoReads();
  ASSERT_GT(reads, 0u);
  const auto original = driver.HandlerOf(cb::BRFC_MGMT_GET_BRFCVRK_INFO);
  ASSERT_TRUE(original.has_value());
  unsigned seen = 0;
  // The wrapper counts into this test's `seen`: the driver's own handler
  // goes back however the test ends, or the next test of this process
  // would answer through a dead counter.
  struct PutBack {
    // Holds references only. The object is declared after `original` and is therefore destroyed
    // before it, so the handler is still there when it is put back.
    sim::fc::Driver& driver;
    const std::pair<sim::fc::Handler, sim::fc::Scope>& handler;
    ~PutBack() { driver.SetHandler(cb::BRFC_MGMT_GET_BRFCVRK_INFO, handler.first, handler.second); }
  } putBack{driver, *original};
  driver.SetHandler(
      cb::BRFC_MGMT_GET_BRFCVRK_INFO,
      [&seen, reads, handler = original->first](sim::fc::Call& call) {
        // With three reads measured, for example, the first two go to the driver's own handler and
        // the third fails. The call itself returns 0, and the failure is carried by the driver
        // status alone.
        if (++seen == reads) {
          call.SetStatus(0xBAD);
          return 0;
        }
        return handler(call);
      },
      original->second);
  // The same request gave "not supported" in the measuring run. A failed read must not be taken
  // for a missing feature, so the status differs, and the result still says that nothing changed.
  EXPECT_EQ(CRM_SetPortEnabled(Name(kNoSetting), 0, &result), RM_STATUS_ERROR_LIBVRK);
  // Equality means that the operation stopped at the failed read and did not ask again.
  EXPECT_EQ(seen, reads);
  EXPECT_EQ(result, RM_PORT_ENABLE_NOTHING_CHANGED);

  HBA_NAME unknown = {};
  unknown.wwn[0] = 0x10;
  unknown.wwn[7] = 0x99;
  EXPECT_NE(CRM_SetPortEnabled(unknown, 0, &result), RM_STATUS_OK);
  // The result pointer is required, even for a port that could be disabled.
  EXPECT_EQ(CRM_SetPortEnabled(Name(kHoldable), 0, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(PortEnable, BootStateAndPortStatistics) {
  uint8_t boots = 0x55;
  EXPECT_EQ(CRM_isBootEnabled(Name(kHoldable), &boots), RM_STATUS_OK) << "no boot state in the adapter list";
  EXPECT_EQ(boots, 0);

  auto& firmware = Sim(kHoldable).Area<sim::fc::AdapterFirmwareState>();
  // The count is taken before the call and compared by difference, so clears made while the
  // library started do not matter.
  const unsigned clears = firmware.status_clears;
  EXPECT_EQ(CRM_ResetPortStatistics(Name(kHoldable)), RM_STATUS_OK);
  EXPECT_EQ(firmware.status_clears, clears + 1);
  HBA_NAME unknown = {};
  unknown.wwn[0] = 0x10;
  EXPECT_EQ(CRM_ResetPortStatistics(unknown), RM_STATUS_ERROR_INVALID_HANDLE) << "the lock refuses the board";
}

TEST_F(PortEnable, ConvergedOperationsFailWithoutAConvergedModel) {
  EXPECT_EQ(CRM_Clear10GBaseTCounters(Name(kHoldable)), RM_STATUS_ERROR_NOT_SUPPORTED);
  uint8_t a0[256], a2[256];
  a0[0] = a2[0] = 0x55;
  EXPECT_EQ(CRM_GetMarlowenSfpData(static_cast<uint32_t>(Board(kHoldable)), a0, a2), RM_STATUS_ERROR_NOT_SUPPORTED);
  // A board number without a port gives the general error, while a Fibre Channel port's number
  // gives "not supported". Neither touches the caller's buffers, as their first bytes show below.
  EXPECT_EQ(CRM_GetMarlowenSfpData(200, a0, a2), RM_STATUS_ERROR) << "no port of that board number";
  EXPECT_EQ(a0[0], 0x55);
  EXPECT_EQ(a2[0], 0x55);
}

}  // namespace
