/*
 * Checks the NPIV queries on board 2 and that the unsupported NPIV and authentication calls do
 * nothing. SetUp enumerates the boards, then replaces the remote ports and virtual ports of that
 * board with known ones, and the tests compare what the queries return with those values. Driver
 * faults and small list capacities are used to reach the error results. The list queries take the
 * capacity in count, so a test sets it again whenever it needs a different one.
 */
#include <cstring>
#include <functional>

#include "adapter_state.h"
#include "vrk/npiv.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

HBA_WWN Name(const sim::fc::Wwn& w) { return vrk_test::NameOf<HBA_WWN>(w); }

class NpivTest : public VrkTest {
 protected:
  void SetUp() override {
    VrkTest::SetUp();
    ASSERT_EQ(Enumerate(), 4);
    board_ = driver().FindBoard(2);
    // The ports of the default topology go first, so that the node count is exactly the three
    // added below.
    board_->remote_ports.clear();
    // The index is repeated in the last byte of both names, in the FC ID and in the target number.
    // The third node must therefore show FC ID 0x010203, target 3 and a port name ending in 03.
    for (std::uint64_t i = 1; i <= 3; ++i) {
      sim::fc::RemotePort r;
      r.port_wwn = sim::fc::WwnFromU64(0x5000000000000000 + i);
      r.node_wwn = sim::fc::WwnFromU64(0x5100000000000000 + i);
      r.fc_id = 0x010200 + static_cast<std::uint32_t>(i);
      r.target_id = static_cast<std::uint32_t>(i);
      board_->remote_ports.push_back(r);
    }
    auto& npiv = board_->Area<sim::fc::NpivState>();
    npiv.ready_bits = 0x1F;
    npiv.vports = {{sim::fc::WwnFromU64(0x2A00000000000001), sim::fc::WwnFromU64(0x2B00000000000001), 2, "vp1"},
                   {sim::fc::WwnFromU64(0x2A00000000000002), sim::fc::WwnFromU64(0x2B00000000000002), 3, "vp2"}};
    // Removes the requests made by the enumeration; the test of the unsupported calls relies on an
    // empty journal.
    driver().ClearJournal();
  }
  sim::fc::Board* board_ = nullptr;
};

TEST_F(NpivTest, ReadinessAndResources) {
  std::uint32_t bits = 0;
  EXPECT_EQ(VRK_NPIVReadyTest(2, &bits), 0);
  EXPECT_EQ(bits, 0x1Fu);
  VRK_VPORT_RESOURCES r{};
  EXPECT_EQ(VRK_VPGetResource(2, &r), 0);
  EXPECT_EQ(r.word[0], 64u);
  // A driver status and a failed invocation both come out as 1, so a caller cannot tell them apart
  // by the result.
  driver().InjectFault(cb::BRFC_MGMT_NPIV_READY, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_NPIVReadyTest(2, &bits), 1);
  driver().InjectFault(cb::BRFC_MGMT_VPORT_GET_RESRC, Fault::InvocationFails(3));
  EXPECT_EQ(VRK_VPGetResource(2, &r), 1);
}

TEST_F(NpivTest, VirtualPortListAndAttributes) {
  // A 4-byte count followed by room for four entries. The 0xEE fill shows where the query stopped
  // writing.
  std::vector<std::uint8_t> buffer(4 + 4 * sizeof(VRK_VPORT_ENTRY), 0xEE);
  auto* list = reinterpret_cast<VRK_VPORT_LIST*>(buffer.data());
  // On input count is the capacity, also sent to the driver in header word 2; on success it
  // becomes the number of entries, here 2.
  list->count = 4;
  ASSERT_EQ(VRK_VPGetList(2, list), 0);
  EXPECT_EQ(list->count, 2u);
  EXPECT_EQ(list->entry[1].name1[7], 0x02);
  EXPECT_EQ(list->entry[1].word, 3u);
  EXPECT_EQ(list->entry[2].name1[0], 0xEE) << "nothing past the total";
  EXPECT_EQ(driver().Journal().back().header[2], 4u);

  // Two virtual ports do not fit in one entry. This list leaves count as it was, unlike the node
  // list, which reports the count needed.
  list->count = 1;
  EXPECT_EQ(VRK_VPGetList(2, list), 7);
  EXPECT_EQ(list->count, 1u) << "count unchanged";
  driver().InjectFault(cb::BRFC_MGMT_VPORT_GET_LIST, Fault::DriverStatus(0xBAD0003));
  list->count = 4;
  EXPECT_EQ(VRK_VPGetList(2, list), 1);

  VRK_VPORT_ATTRIBUTES attributes{};
  const HBA_WWN known = Name(board_->Area<sim::fc::NpivState>().vports[0].port_wwn);
  ASSERT_EQ(VRK_VPGetAttrib(2, &known, &attributes), 0);
  EXPECT_EQ(attributes.bytes[0], 3) << "the record's version";
  // The port name sits at byte 4 of the returned record but at byte 8 of the request.
  EXPECT_EQ(0, std::memcmp(attributes.bytes + 4, known.wwn, 8));
  const auto e = driver().Journal().back();
  EXPECT_EQ(0, std::memcmp(e.sent[0].data() + 8, known.wwn, 8));
  EXPECT_EQ(e.sent[0][0], 0);
  const HBA_WWN unknown = Name(sim::fc::WwnFromU64(0x2A000000000000FF));
  EXPECT_EQ(VRK_VPGetAttrib(2, &unknown, &attributes), 5);
  // Word 3 set to 4 together with status 0xBAD0003 must give 1, not the 5 of an unknown port name.
  driver().SetHandler(cb::BRFC_MGMT_VPORT_GET_ATTRIB, [](sim::fc::Call& call) {
    call.SetWord(3, 4);
    call.SetStatus(0xBAD0003);
    return 0;
  });
  EXPECT_EQ(VRK_VPGetAttrib(2, &known, &attributes), 1);
}

TEST_F(NpivTest, RemoteNodesByPortName) {
  std::vector<std::uint8_t> buffer(4 + 4 * sizeof(VRK_NPIV_NODE), 0xEE);
  auto* nodes = reinterpret_cast<VRK_NPIV_NODE_LIST*>(buffer.data());
  const HBA_WWN port = Name(board_->port_wwn);
  // One entry is too few for three nodes: the result is 7 and count becomes 3, so a caller can
  // allocate and ask again.
  nodes->count = 1;
  EXPECT_EQ(VRK_GetAllNodeInfoByWWN(2, &port, nodes), 7);
  EXPECT_EQ(nodes->count, 3u) << "the count needed";

  nodes->count = 4;
  ASSERT_EQ(VRK_GetAllNodeInfoByWWN(2, &port, nodes), 0);
  EXPECT_EQ(nodes->count, 3u);
  const VRK_NPIV_NODE& n = nodes->node[2];
  EXPECT_EQ(n.fcId, 0x010203u);
  EXPECT_EQ(n.scsiId.ScsiTargetNumber, 3u);
  EXPECT_STREQ(n.scsiId.OSDeviceName, "vmhba2");
  EXPECT_EQ(n.portWwn[7], 0x03);
  EXPECT_EQ(n.nodeWwn[0], 0x51);
  EXPECT_EQ(n.reserved, 0xEEEEEEEEu) << "the trailing bytes are not copied";
  EXPECT_EQ(nodes->node[3].fcId, 0xEEEEEEEEu);

  // The name of a virtual port is accepted as well as that of the physical port.
  const HBA_WWN vport = Name(board_->Area<sim::fc::NpivState>().vports[1].port_wwn);
  EXPECT_EQ(VRK_GetAllNodeInfoByWWN(2, &vport, nodes), 0);
  const HBA_WWN unknown = Name(sim::fc::WwnFromU64(0x99));
  EXPECT_EQ(VRK_GetAllNodeInfoByWWN(2, &unknown, nodes), 2) << "0xBAD0020";
  driver().InjectFault(cb::BRFC_MGMT_VPORT_GET_NODE_INFO, Fault::InvocationFails(3));
  EXPECT_EQ(VRK_GetAllNodeInfoByWWN(2, &port, nodes), 1);
}

TEST_F(NpivTest, UnsupportedEntryPointsAnswerTwoAndTouchNothing) {
  // The fill reveals any write by a stub; the same record is passed wherever one is taken and is
  // checked once at the end.
  std::uint8_t record[64];
  std::memset(record, 0x5C, sizeof record);
  const HBA_WWN a = Name(board_->port_wwn);
  HBA_WWN w = a;
  const std::function<int()> stubs[] = {
      [&] { return VRK_VPCreate(2, record); },
      [&] { return VRK_VPDelete(2, record); },
      [&] { return VRK_VPDeleteV2(2, record, 2, 0); },
      [&] { return VRK_GetFcpTargetMappingByWWN(2, &w, record); },
      [&] { return VRK_GetAuthConfig(2, record); },
      [&] { return VRK_SetAuthConfig(2, record, record); },
      [&] { return VRK_DeleteAuthConfig(2, a, a, record); },
      [&] { return VRK_GetAuthPassword(2, record); },
      [&] { return VRK_SetAuthPassword(2, record); },
      [&] { return VRK_InitiateAuthentication(2, a, a); },
      [&] { return VRK_EnableAuthentication(2); },
      [&] { return VRK_DisableAuthentication(2); },
      [&] { return VRK_GetAuthStatus(2, record); },
      [&] { return VRK_GetAuthConfigList(2, a, record); },
      [&] { return VRK_GetAuthConfig(-1, nullptr); },
  };
  // The last entry passes board -1 and a null record and must still answer 2, so the answer does
  // not depend on valid arguments.
  for (const auto& stub : stubs) EXPECT_EQ(stub(), 2);
  for (std::uint8_t b : record) ASSERT_EQ(b, 0x5C);
  EXPECT_TRUE(driver().Journal().empty());
}

}  // namespace
