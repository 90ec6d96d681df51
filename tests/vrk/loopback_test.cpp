#include <cstring>
#include <functional>

#include "adapter_state.h"
#include "vrk/loopback.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

class LoopbackTest : public vrk_test::EnumeratedVrkTest {
 protected:
  static sim::fc::LoopbackState& Loop(std::uint32_t instance) {
    return driver().FindBoard(instance)->Area<sim::fc::LoopbackState>();
  }
};

TEST_F(LoopbackTest, ParameterTableAndChanges) {
  static std::uint8_t table[VRK_CFG_TABLE_BYTES];
  std::memset(table, 0xEE, sizeof table);
  ASSERT_EQ(GetCfgParam(0, table), 5);
  const auto* p = reinterpret_cast<const VRK_CFG_PARAM*>(table);
  EXPECT_STREQ(p[3].name, "lun_queue_depth");
  EXPECT_EQ(p[3].low, 1u);
  EXPECT_EQ(p[3].high, 254u);
  EXPECT_EQ(p[3].def, 30u);
  EXPECT_EQ(p[3].flags, 0x9);
  EXPECT_EQ(p[3].changeMode, 2);
  EXPECT_STREQ(p[3].help, "Commands queued per LUN");
  EXPECT_EQ(table[5 * VRK_CFG_ENTRY_BYTES], 0) << "the rest of the table cleared";
  EXPECT_EQ(driver().Journal().back().header[2], 8448u);

  EXPECT_EQ(SetCfgParam(0, 3, 64), 0);
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.header[1], 3u);
  EXPECT_EQ(e.header[4], 64u);
  GetCfgParam(0, table);
  EXPECT_EQ(p[3].current, 64u);
  EXPECT_EQ(SetCfgParam(0, 3, 255), 1) << "out of range";
  EXPECT_EQ(SetCfgParam(0, 9, 1), 1) << "no such parameter";

  for (const auto& [bytes, entries] : {std::pair{8448u, 64}, {131u, 0}, {9000u, 64}}) {
    driver().SetHandler(cb::BRFC_MGMT_GETCFG, [bytes = bytes](sim::fc::Call& call) {
      call.SetWord(3, bytes);
      return 0;
    });
    EXPECT_EQ(GetCfgParam(1, table), entries) << bytes;
  }
  driver().InjectFault(cb::BRFC_MGMT_GETCFG, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(GetCfgParam(1, table), 0);
  EXPECT_EQ(GetCfgParam(1, nullptr), 0);
}

TEST_F(LoopbackTest, LoopbackModeTestAndEnd) {
  EXPECT_EQ(VRK_ConfigLoopback(0, 3, 15), 3);
  EXPECT_TRUE(driver().Journal().empty());
  ASSERT_EQ(VRK_ConfigLoopback(0, 2, 15), 0);
  EXPECT_EQ(driver().Journal().back().header[5], 4u);
  EXPECT_EQ(driver().Journal().back().header[7], 15u);
  ASSERT_EQ(VRK_ConfigLoopback(0, 1, 15), 0);
  EXPECT_EQ(Loop(0).mode, 1u);

  std::vector<std::uint8_t> send(VRK_LOOPBACK_MAX), receive(VRK_LOOPBACK_MAX + 1, 0xEE);
  for (std::size_t i = 0; i < send.size(); ++i) send[i] = static_cast<std::uint8_t>(i * 31);
  VRK_LOOPBACK lb{VRK_LOOPBACK_MAX, send.data(), receive.data()};
  ASSERT_EQ(VRK_RunLoopbackTest(0, &lb), 0);
  EXPECT_TRUE(std::equal(send.begin(), send.end(), receive.begin()));
  EXPECT_EQ(receive[VRK_LOOPBACK_MAX], 0xEE);
  EXPECT_EQ(driver().Journal().back().header[2], 65536u);

  driver().ClearJournal();
  /* Bad descriptors and boards are refused without sending, never with the
   * driver's busy answer 3. */
  lb.bufSize = VRK_LOOPBACK_MAX + 1;
  EXPECT_EQ(VRK_RunLoopbackTest(0, &lb), 4);
  EXPECT_EQ(VRK_RunLoopbackTest(0, nullptr), 4);
  VRK_LOOPBACK no_receive{16, send.data(), nullptr};
  EXPECT_EQ(VRK_RunLoopbackTest(0, &no_receive), 4);
  lb.bufSize = 16;
  EXPECT_EQ(VRK_RunLoopbackTest(7, &lb), 1);
  EXPECT_EQ(VRK_RunLoopbackTest(-1, &lb), 1);
  EXPECT_TRUE(driver().Journal().empty());

  ASSERT_EQ(VRK_EndLoopback(0), 0);
  EXPECT_EQ(Loop(0).lips, 1u);
  lb.bufSize = 16;
  EXPECT_EQ(VRK_RunLoopbackTest(0, &lb), 6) << "out of loopback: 0xBAD000A";
  driver().InjectFault(cb::BRFC_MGMT_LOOPBACK_TEST, Fault::DriverStatus(0xBAD0039));
  EXPECT_EQ(VRK_RunLoopbackTest(0, &lb), 3);
  driver().InjectFault(cb::BRFC_MGMT_LOOPBACK_TEST, Fault::InvocationFails(2));
  EXPECT_EQ(VRK_RunLoopbackTest(0, &lb), 1);

  driver().FindBoard(1)->link_up = false;
  EXPECT_EQ(VRK_ConfigLoopback(1, 1, 15), 0) << "a port without link loops";
  EXPECT_EQ(Loop(1).mode, 1u);
  driver().FindBoard(1)->Area<sim::fc::BoardEnvState>().state = sim::fc::kBoardOffline;
  EXPECT_EQ(VRK_ConfigLoopback(1, 1, 15), 2) << "an offline board: 0xBAD0021";
  driver().InjectFault(cb::BRFC_MGMT_LOOPBACK_MODE, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_ConfigLoopback(0, 1, 15), 1);
}

TEST_F(LoopbackTest, EndOfLoopbackDependsOnTheSliMode) {
  ASSERT_EQ(VRK_EndLoopback(2), 0);
  EXPECT_EQ(Loop(2).diag_ends, 1u);
  EXPECT_EQ(Loop(2).lips, 0u);
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.callback_id, cb::BRFC_MGMT_DIAG_MODE_END);
  EXPECT_EQ(e.header[7], 15u);
  driver().InjectFault(cb::BRFC_MGMT_DIAG_MODE_END, Fault::DriverStatus(0xBAD0021));
  EXPECT_EQ(VRK_EndLoopback(2), 2);
  driver().InjectFault(cb::BRFC_MGMT_LIP, Fault::DriverStatus(0xBAD0021));
  EXPECT_EQ(VRK_EndLoopback(1), 1);
  driver().InjectFault(cb::BRFC_MGMT_GET_BRFCVRK_INFO, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_EndLoopback(1), 1);
}

TEST_F(LoopbackTest, EventTestReturnsTheRawOutcome) {
  EXPECT_EQ(EventTest(1, 7, 9), 0);
  EXPECT_EQ(Loop(1).events, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, 9}}));
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.header[6], 7u);
  EXPECT_EQ(e.header[4], 9u);
  driver().InjectFault(cb::BRFC_MGMT_EVENT_TEST, Fault::DriverStatus(0xBAD0014));
  EXPECT_EQ(EventTest(1, 7, 9), 0xBAD0014);
  driver().InjectFault(cb::BRFC_MGMT_EVENT_TEST, Fault::InvocationFails(8));
  EXPECT_EQ(EventTest(1, 7, 9), 8);
}

}  // namespace
