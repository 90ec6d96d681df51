#include <cstring>
#include <functional>
#include <map>

#include "vrk/driver_info.h"
#include "vrk/log.h"
#include "vrk/port_info.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

/* What the simple wrappers send: callback, header words, buffer sizes. */
TEST_F(VrkTest, SimpleWrappersSendTheirHeaderWordsAndBuffers) {
  ASSERT_EQ(Enumerate(), 4);
  VRK_LINK_INFO link;
  VRK_IO_INFO io;
  static VRK_NODE_INFO nodes[VRK_MAX_NODES];
  VRK_VPD vpd{};
  vpd.version = 1;
  std::uint8_t location[48];
  const vrk_test::SimpleCommand cases[] = {
      {"VRK_GetLinkInfo", [&] { return VRK_GetLinkInfo(3, &link); }, cb::BRFC_MGMT_LINKINFO, {{0, 3}}, {48, 168}},
      {"GetLinkInfo", [&] { return GetLinkInfo(2, &link); }, cb::BRFC_MGMT_LINKINFO, {{0, 2}}, {48, 168}},
      {"GetIOinfo", [&] { return GetIOinfo(1, &io); }, cb::BRFC_MGMT_IOINFO, {{0, 1}}, {48, 96}},
      {"GetNodeInfo", [&] { return GetNodeInfo(1, nodes) == 2 ? 0 : 1; }, cb::BRFC_MGMT_NODEINFO,
       {{0, 1}, {2, 14336}}, {48, 14336}},
      {"GetVPDInfo", [&] { return GetVPDInfo(0, &vpd); }, cb::BRFC_MGMT_GET_VPD, {{0, 0}, {6, 1}}, {48, 616}},
      {"VRK_GetPCIIds", [&] { return VRK_GetPCIIds(2, location); }, cb::BRFC_MGMT_GET_PCI_SBDF, {{0, 2}},
       {48, 48}},
      {"LogMsg", [] { return LogMsg("text"); }, cb::BRFC_MGMT_LOG_MSG, {}, {48, 64}},
  };
  ExpectSimpleCommands(cases, vrk_test::OtherCommands::kNone);
}

TEST_F(VrkTest, PortRecordsHoldTheDriversReply) {
  ASSERT_EQ(Enumerate(), 4);
  VRK_LINK_INFO link;
  ASSERT_EQ(VRK_GetLinkInfo(0, &link), 0);
  EXPECT_EQ(link.a_linkState, sim::fc::kLinkStateUp);
  EXPECT_EQ(link.a_DID, driver().FindBoard(0)->port_fc_id);
  EXPECT_EQ(link.a_linkSpeed, 16u);
  ASSERT_EQ(VRK_GetLinkInfo(3, &link), 0);
  EXPECT_EQ(link.a_linkState, sim::fc::kLinkStateDown);

  VRK_IO_INFO io;
  ASSERT_EQ(GetIOinfo(2, &io), 0);
  EXPECT_EQ(io.counter[23], driver().FindBoard(2)->io_counters[23]);

  VRK_VPD vpd{};
  vpd.version = 1;
  ASSERT_EQ(GetVPDInfo(1, &vpd), 0);
  EXPECT_STREQ(vpd.modelName, "FC-2P16");
  EXPECT_STREQ(vpd.port, "1");
  EXPECT_STREQ(vpd.programType, "FC firmware");

  static VRK_NODE_INFO nodes[VRK_MAX_NODES];
  ASSERT_EQ(GetNodeInfo(0, nodes), 2);
  const sim::fc::RemotePort& r = driver().FindBoard(0)->remote_ports[1];
  EXPECT_EQ(nodes[1].did, r.fc_id);
  EXPECT_EQ(nodes[1].targetId, 1u);
  EXPECT_EQ(static_cast<std::uint64_t>(nodes[1].portWwnHigh) << 32 | nodes[1].portWwnLow,
            0x2100002233440001ull);
  EXPECT_EQ(nodes[1].type, 1);
}

TEST_F(VrkTest, VpdFailuresAndTheRecordLeftUnchanged) {
  ASSERT_EQ(Enumerate(), 4);
  const struct {
    Fault fault;
    int expected;
  } cases[] = {
      {Fault::DriverStatus(0xBAD0084), 1},
      {Fault::DriverStatus(0xBAD0021), 3},
      {Fault::InvocationFails(0xBAD0084), 3},
  };
  for (const auto& c : cases) {
    VRK_VPD vpd;
    std::memset(&vpd, 0x33, sizeof vpd);
    driver().InjectFault(cb::BRFC_MGMT_GET_VPD, c.fault);
    EXPECT_EQ(GetVPDInfo(0, &vpd), c.expected) << c.fault.value;
    EXPECT_EQ(vpd.modelName[0], 0x33);
  }
}

TEST_F(VrkTest, LinkAndIoFailuresGiveOne) {
  ASSERT_EQ(Enumerate(), 4);
  VRK_LINK_INFO link;
  VRK_IO_INFO io;
  driver().InjectFault(cb::BRFC_MGMT_LINKINFO, Fault::DriverStatus(0xBAD0021));
  EXPECT_EQ(VRK_GetLinkInfo(0, &link), 1);
  driver().InjectFault(cb::BRFC_MGMT_LINKINFO, Fault::InvocationFails(5));
  EXPECT_EQ(GetLinkInfo(0, &link), 1);
  driver().InjectFault(cb::BRFC_MGMT_IOINFO, Fault::InvocationFails(5));
  EXPECT_EQ(GetIOinfo(0, &io), 1);
  driver().InjectFault(cb::BRFC_MGMT_IOINFO, Fault::DriverStatus(1));
  EXPECT_EQ(GetIOinfo(0, &io), 1);
}

TEST_F(VrkTest, NodeCountFollowsTheBytesTheDriverReports) {
  ASSERT_EQ(Enumerate(), 4);
  std::uint32_t reported = 0;
  driver().SetHandler(cb::BRFC_MGMT_NODEINFO, [&](sim::fc::Call& call) {
    auto table = call.Param(1);
    for (std::size_t at = 0; at + 4 <= table.size(); at += 4) sim::fc::PutU32LE(table, at, 0xA5A5A5A5);
    call.SetWord(3, reported);
    return 0;
  });
  static VRK_NODE_INFO nodes[VRK_MAX_NODES];
  const struct {
    std::uint32_t bytes;
    int entries;
  } cases[] = {{56, 2}, {0, 0}, {27, 0}, {14336, 512}, {0xFFFFFFFF, 512}};
  for (const auto& c : cases) {
    reported = c.bytes;
    std::memset(nodes, 0x11, sizeof nodes);
    EXPECT_EQ(GetNodeInfo(0, nodes), c.entries) << c.bytes;
    EXPECT_EQ(nodes[0].did, c.entries > 0 ? 0xA5A5A5A5u : 0u) << c.bytes;
    if (c.entries < VRK_MAX_NODES) {
      EXPECT_EQ(nodes[c.entries].did, 0u) << "cleared beyond the count";
    }
  }
  driver().InjectFault(cb::BRFC_MGMT_NODEINFO, Fault::DriverStatus(0xBAD0021));
  std::memset(nodes, 0x11, sizeof nodes);
  EXPECT_EQ(GetNodeInfo(0, nodes), 0);
  EXPECT_EQ(nodes[0].did, 0u) << "cleared before the call";
}

TEST_F(VrkTest, PortQueriesRefuseABoardOutsideTheEnumeration) {
  ASSERT_EQ(Enumerate(), 4);
  driver().ClearJournal();
  VRK_LINK_INFO link;
  VRK_IO_INFO io;
  VRK_VPD vpd{};
  static VRK_NODE_INFO nodes[VRK_MAX_NODES];
  for (int board : {-1, 4, 32}) {
    EXPECT_EQ(VRK_GetLinkInfo(board, &link), 3);
    EXPECT_EQ(GetLinkInfo(board, &link), 3);
    EXPECT_EQ(GetIOinfo(board, &io), 3);
    EXPECT_EQ(GetVPDInfo(board, &vpd), 3);
    EXPECT_EQ(GetNodeInfo(board, nodes), 0);
  }
  EXPECT_EQ(VRK_GetLinkInfo(0, nullptr), 3);
  EXPECT_EQ(GetIOinfo(0, nullptr), 3);
  EXPECT_EQ(GetVPDInfo(0, nullptr), 3);
  EXPECT_EQ(GetNodeInfo(0, nullptr), 0);
  EXPECT_TRUE(driver().Journal().empty());
}

}  // namespace
