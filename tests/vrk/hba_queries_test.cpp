/*
 * Checks the HBA-API style queries by comparing three things: what the caller gets back, what the
 * simulated driver received, and what state the two sides keep between calls. A test changes a
 * simulated board or installs a handler that answers for the driver, makes the call, and then
 * looks at the result and the journal. Refresh tags, statistics baselines and the missed-event
 * count live in library globals, so some tests depend on the order of their calls. Buffers are
 * filled with a known byte first, which shows how far a call wrote.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fabric_server.h"
#include "hba_state.h"
#include "scsi_target.h"
#include "vrk/hba_queries.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

using Bytes = std::vector<std::uint8_t>;

// Runs on boards that are already enumerated. Board and State return references into the simulated
// driver, so a value changed there is what the next query sees, and the Wwn and Name helpers turn
// simulated names into the library's two name types.
class HbaQueryTest : public vrk_test::EnumeratedVrkTest {
 protected:
  static sim::fc::Board& Board(std::uint32_t instance) { return *driver().FindBoard(instance); }
  static sim::fc::HbaState& State(std::uint32_t instance) { return Board(instance).Area<sim::fc::HbaState>(); }

  static HBA_WWN Wwn(const sim::fc::Wwn& w) { return vrk_test::NameOf<HBA_WWN>(w); }
  static HBA_NAME Name(const sim::fc::Wwn& w) { return vrk_test::NameOf<HBA_NAME>(w); }
  /* The FCP command of the last SCSI request. */
  static Bytes LastCommand() {
    const Bytes request = LastSent(1);
    // The 32-byte FCP command starts at byte 8 of the request. In the slice returned, bytes 0-7
    // are the LUN, 8-11 the control bytes, 12-27 the CDB and 28-31 the data length, so CDB byte n
    // is found at 12 + n.
    return Bytes(request.begin() + 8, request.begin() + 40);
  }

  static bool Same(const HBA_WWN& a, const sim::fc::Wwn& b) { return std::memcmp(a.wwn, b.data(), 8) == 0; }

  /* A V2 mapping with room for `n` entries. */
  static std::unique_ptr<std::uint8_t[]> MappingV2(std::uint32_t n, HBA_FCPTARGETMAPPINGV2** out) {
    // One block holds the header and the entries. The caller must keep the returned pointer,
    // because *out points into that block and does not own it.
    auto bytes = std::make_unique<std::uint8_t[]>(sizeof(HBA_FCPTARGETMAPPINGV2) + n * sizeof(HBA_FCPSCSIENTRYV2));
    *out = reinterpret_cast<HBA_FCPTARGETMAPPINGV2*>(bytes.get());
    (*out)->NumberOfEntries = n;
    return bytes;
  }
};

TEST_F(HbaQueryTest, AdapterAttributesComeFieldByField) {
  HBA_ADAPTERATTRIBUTES a;
  std::memset(&a, 0x11, sizeof a);
  ASSERT_EQ(GetAdapterAttributes(2, &a), HBA_STATUS_OK);
  EXPECT_STREQ(a.Manufacturer, "Corvane");
  EXPECT_STREQ(a.SerialNumber, Board(2).serial_number.c_str());
  EXPECT_STREQ(a.Model, "FC-2P32");
  EXPECT_TRUE(Same(a.NodeWWN, Board(2).node_wwn));
  EXPECT_STREQ(a.DriverName, "brfc");
  EXPECT_EQ(a.VendorSpecificID, 0x10DFu);
  EXPECT_EQ(a.NumberOfPorts, 2u);

  // An injected fault serves one call. The buffer is filled again so that a write by the failing
  // call cannot hide behind the earlier result.
  driver().InjectFault(cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES, Fault::DriverStatus(0xBAD0021));
  std::memset(&a, 0x11, sizeof a);
  EXPECT_EQ(GetAdapterAttributes(2, &a), HBA_STATUS_ERROR);
  EXPECT_EQ(a.Model[0], 0x11) << "left alone on failure";
}

TEST_F(HbaQueryTest, PortAttributesConvertTheDriversRecord) {
  HBA_PORTATTRIBUTES a;
  // The fill matters for OSDeviceName: only the driver's 114 bytes are replaced, and bytes 114 to
  // 255 keep 0x22.
  std::memset(&a, 0x22, sizeof a);
  ASSERT_EQ(GetAdapterPortAttributes(1, 0, &a), HBA_STATUS_OK);
  EXPECT_TRUE(Same(a.PortWWN, Board(1).port_wwn));
  EXPECT_TRUE(Same(a.NodeWWN, Board(1).node_wwn));
  EXPECT_EQ(a.PortFcId, Board(1).port_fc_id);
  EXPECT_EQ(a.PortType, static_cast<HBA_PORTTYPE>(HBA_PORTTYPE_NPORT));
  EXPECT_EQ(a.PortState, static_cast<HBA_PORTSTATE>(HBA_PORTSTATE_ONLINE));
  // In the FC-4 types bitmap, byte 2 bit 0 stands for type 8, which is SCSI over Fibre Channel.
  EXPECT_EQ(a.PortActiveFc4Types.bits[2], 0x01);
  EXPECT_STREQ(a.OSDeviceName, "vmhba1");
  EXPECT_EQ(a.OSDeviceName[114], 0x22) << "the driver's name field is 114 bytes";
  EXPECT_EQ(a.OSDeviceName[255], 0x22);
  EXPECT_EQ(a.PortMaxFrameSize, 2048u);
  EXPECT_EQ(a.NumberofDiscoveredPorts, 2u);

  ASSERT_EQ(GetDiscoveredPortAttributes(1, 0, 1, &a), HBA_STATUS_OK);
  EXPECT_TRUE(Same(a.PortWWN, Board(1).remote_ports[1].port_wwn));
  EXPECT_EQ(a.PortFcId, Board(1).remote_ports[1].fc_id);

  const HBA_WWN target = Wwn(Board(1).remote_ports[0].port_wwn);
  ASSERT_EQ(GetPortAttributesByWWN(1, &target, &a), HBA_STATUS_OK);
  EXPECT_TRUE(Same(a.NodeWWN, Board(1).remote_ports[0].node_wwn));
  // The identifier block sent with the request has 28 bytes and carries the port name at bytes 8
  // to 15, the same place SendRNID uses for a port name.
  const Bytes id = LastSent(2);
  ASSERT_EQ(id.size(), 28u);
  EXPECT_TRUE(std::equal(target.wwn, target.wwn + 8, id.begin() + 8));
}

TEST_F(HbaQueryTest, PortQueriesAnswerIllegalIndexWwnAndStaleData) {
  HBA_PORTATTRIBUTES a{};
  EXPECT_EQ(GetPortAttributesByIndex(0, 0, 0, &a), HBA_STATUS_OK);
  EXPECT_EQ(GetPortAttributesByIndex(0, 0, 1, &a), HBA_STATUS_ERROR_ILLEGAL_INDEX);
  // The board has two remote ports, indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(GetDiscoveredPortAttributes(0, 0, 2, &a), HBA_STATUS_ERROR_ILLEGAL_INDEX);
  const HBA_WWN unknown = {{0x50, 1, 2, 3, 4, 5, 6, 7}};
  EXPECT_EQ(GetPortAttributesByWWN(0, &unknown, &a), HBA_STATUS_ERROR_ILLEGAL_WWN);

  /* The fabric changes: queries with the old stamp are stale until a refresh. */
  State(0).refresh_stamp = 7;
  EXPECT_EQ(GetPortAttributesByIndex(0, 0, 0, &a), HBA_STATUS_ERROR_STALE_DATA);
  EXPECT_EQ(GetDiscoveredPortAttributes(0, 0, 0, &a), HBA_STATUS_ERROR_STALE_DATA);
  ASSERT_EQ(RefreshInformation(0), HBA_STATUS_OK);
  EXPECT_EQ(vrk_refresh_timer[0], 7);
  driver().ClearJournal();
  EXPECT_EQ(GetPortAttributesByIndex(0, 0, 0, &a), HBA_STATUS_OK);
  const auto e = driver().Journal().back();
  EXPECT_EQ(e.header[1], 0u);
  EXPECT_EQ(e.header[4], 7u) << "the stamp travels in word 4";
}

TEST_F(HbaQueryTest, StatisticsAfterAResetStartFromZero) {
  auto& counters = State(0).statistics;
  // Each counter holds 1000 plus its position, so a counter read from the wrong place shows:
  // TxFrames is at 1 and gives 1001, InvalidCRCCount is at 14 and gives 1014.
  for (std::size_t i = 0; i < counters.size(); ++i) counters[i] = 1000 + i;
  counters[sim::fc::kLipCount] = ~0ull; /* not kept by the driver */
  HBA_PORTSTATISTICS s;
  ASSERT_EQ(GetPortStatistics(0, 0, &s), HBA_STATUS_OK);
  EXPECT_EQ(s.TxFrames, 1001);
  EXPECT_EQ(s.InvalidCRCCount, 1014);

  // A reset leaves the driver's counters as they are. It stores them as the board's baseline, and
  // later reads return the difference: after 5 more frames, 1006 - 1001 = 5.
  ASSERT_EQ(ResetStatistics(0), HBA_STATUS_OK);
  EXPECT_EQ(vrk_rststatistics[0].TxFrames, 1001);
  // A counter that reads all ones gets the baseline 0. With its own value as the baseline the
  // difference would be 0, and an unsupported counter would look like one that had counted
  // nothing.
  EXPECT_EQ(vrk_rststatistics[0].LIPCount, 0) << "the baseline of an unsupported counter";
  ASSERT_EQ(GetPortStatistics(0, 0, &s), HBA_STATUS_OK);
  EXPECT_EQ(s.SecondsSinceLastReset, 0);
  EXPECT_EQ(s.TxFrames, 0);
  EXPECT_EQ(s.InvalidCRCCount, 0);
  EXPECT_EQ(s.LIPCount, -1) << "an unsupported counter keeps reading all ones";

  counters[sim::fc::kSecondsSinceLastReset] += 30;
  counters[sim::fc::kTxFrames] += 5;
  ASSERT_EQ(GetPortStatistics(0, 0, &s), HBA_STATUS_OK);
  EXPECT_EQ(s.SecondsSinceLastReset, 30);
  EXPECT_EQ(s.TxFrames, 5);
  ASSERT_EQ(GetPortStatistics(1, 0, &s), HBA_STATUS_OK);
  EXPECT_EQ(s.TxFrames, 0) << "another board has its own baseline";

  /* A counter that wrapped past the baseline still counts forward. */
  counters[sim::fc::kRxWords] = 3;
  // As an unsigned value the baseline is two steps before the wrap. From there to 3 are five
  // steps, and 3 - (-2) = 5 gives the same.
  vrk_rststatistics[0].RxWords = -2;
  ASSERT_EQ(GetPortStatistics(0, 0, &s), HBA_STATUS_OK);
  EXPECT_EQ(s.RxWords, 5);
}

TEST_F(HbaQueryTest, RnidCarriesTheNameAndReportsALongReply) {
  const HBA_WWN port = Wwn(Board(0).remote_ports[0].port_wwn);
  std::uint8_t reply[64];
  std::memset(reply, 0x33, sizeof reply);
  // The length is the room on the way in and the reply's size on the way out. With room for 32 and
  // a reply of 40 nothing is copied, but the caller learns the size to come back with.
  std::uint32_t length = 32;
  EXPECT_EQ(SendRNID(0, &port, 1, reply, &length), HBA_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(length, 40u);
  EXPECT_EQ(reply[0], 0x33) << "nothing copied";
  auto e = driver().Journal().back();
  // Word 2 carries 64 and not the caller's 32. Word 5 carries the kind of name, 1 for a port name
  // and 0 for a node name.
  EXPECT_EQ(e.header[2], 64u);
  EXPECT_EQ(e.header[5], 1u);
  EXPECT_TRUE(std::equal(port.wwn, port.wwn + 8, e.sent[0].begin() + 8));

  length = 64;
  ASSERT_EQ(SendRNID(0, &port, 1, reply, &length), HBA_STATUS_OK);
  EXPECT_EQ(length, 40u);
  EXPECT_EQ(reply[0], 0xDF);
  EXPECT_EQ(reply[40], 0x33) << "no byte past the reply";

  const HBA_WWN node = Wwn(Board(0).remote_ports[0].node_wwn);
  length = 64;
  ASSERT_EQ(SendRNID(0, &node, 0, reply, &length), HBA_STATUS_OK);
  e = driver().Journal().back();
  // A node name goes to bytes 16 to 23 of the same block, and the port name's place stays zero, so
  // the driver can tell which one was given.
  EXPECT_TRUE(std::equal(node.wwn, node.wwn + 8, e.sent[0].begin() + 16));
  EXPECT_EQ(e.sent[0][8], 0) << "a node name leaves bytes 8-15 zero";
}

TEST_F(HbaQueryTest, RnidManagementDataRoundTrips) {
  HBA_MGMTINFO info{};
  // Read first, so that the write below starts from the driver's own values and changes just the
  // fields under test.
  ASSERT_EQ(GetRNIDMgmtInfo(0, &info), HBA_STATUS_OK);
  EXPECT_TRUE(Same(info.wwn, Board(0).node_wwn));
  info.unittype = 0x0B;
  info.UDPPort = 623;
  info.IPVersion = 1;
  info.IPAddress[0] = 192;
  // Not zero on purpose: the bytes sent at offset 40 must be 0 whatever the caller left in this
  // field.
  info.reserved = 0xABCD;
  info.TopologyDiscoveryFlags = 0x8001;
  ASSERT_EQ(SetRNIDMgmtInfo(0, &info), HBA_STATUS_OK);
  const Bytes sent = LastSent(1);
  EXPECT_EQ(sim::fc::GetU16LE(sent, 22), 623);
  EXPECT_EQ(sim::fc::GetU16LE(sent, 40), 0) << "the reserved field is not sent";
  HBA_MGMTINFO back{};
  ASSERT_EQ(GetRNIDMgmtInfo(0, &back), HBA_STATUS_OK);
  EXPECT_EQ(back.unittype, 0x0Bu);
  EXPECT_EQ(back.TopologyDiscoveryFlags, 0x8001);
  EXPECT_EQ(back.IPAddress[0], 192);
}

TEST_F(HbaQueryTest, EventsAreTakenUpToTheCallersCount) {
  auto& state = State(1);
  state.events = {{HBA_EVENT_LINK_UP, {0x010101}}, {HBA_EVENT_RSCN, {0x020000, 7}}};
  state.events_missed = 3;
  HBA_EVENTINFO events[4];
  std::memset(events, 0x44, sizeof events);
  // The count is room in and events taken out. Two are queued and four fit, so 2 comes back and
  // the third record keeps its fill.
  std::uint32_t count = 4;
  ASSERT_EQ(GetEventBuffer(1, events, &count), HBA_STATUS_OK);
  EXPECT_EQ(count, 2u);
  // The call has no parameter for the events that were lost; it leaves their number in this
  // global.
  EXPECT_EQ(EventMissedCount, 3u);
  EXPECT_EQ(events[0].EventCode, static_cast<HBA_UINT32>(HBA_EVENT_LINK_UP));
  EXPECT_EQ(events[1].Event.RSCN_EventInfo.NPortPage, 7u);
  EXPECT_EQ(events[2].EventCode, 0x44444444u);
  EXPECT_EQ(driver().Journal().back().header[2], 4u);

  // Five events with room for one: the caller gets one, and the other four stay queued in the
  // driver for later calls.
  state.events.assign(5, {HBA_EVENT_LIP_OCCURRED, {}});
  count = 1;
  ASSERT_EQ(GetEventBuffer(1, events, &count), HBA_STATUS_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(state.events.size(), 4u);
}

TEST_F(HbaQueryTest, BindingListTellsTheCountWhenItDoesNotFit) {
  // One word for the count and eight words, 32 bytes, for each of four entries. A vector of words
  // also gives the list the alignment it needs.
  std::vector<std::uint32_t> storage(1 + 8 * 4, 0xEEEEEEEE);
  auto* list = reinterpret_cast<FcpBindList*>(storage.data());
  list->count = 1;
  // Two bindings do not fit into one entry. The status is a plain error, so it is the count that
  // tells the caller a larger list would help.
  EXPECT_EQ(GetFcpBindList(0, list), HBA_STATUS_ERROR);
  EXPECT_EQ(list->count, 2u) << "the driver's number of entries";
  // The size of the driver's buffer, a 4-byte count and 4,096 entries of 32 bytes: 4 + 131,072.
  // The caller's own capacity travels in word 4.
  EXPECT_EQ(driver().Journal().back().header[2], 131076u);
  EXPECT_EQ(driver().Journal().back().header[4], 1u);

  list->count = 4;
  ASSERT_EQ(GetFcpBindList(0, list), HBA_STATUS_OK);
  EXPECT_EQ(list->count, 2u);
  const sim::fc::RemotePort& r = Board(0).remote_ports[1];
  EXPECT_EQ(list->entry[1].bindType, 2u);
  EXPECT_EQ(list->entry[1].did, r.fc_id);
  EXPECT_EQ(std::memcmp(list->entry[1].wwpn, r.port_wwn.data(), 8), 0);
  EXPECT_EQ(list->entry[1].flags, 0x04u);
  EXPECT_EQ(list->entry[2].bindType, 0xEEEEEEEEu) << "nothing past the list";

  std::uint32_t bindings = 9;
  EXPECT_EQ(GetFcpPersistentBinding(0, &bindings), HBA_STATUS_OK);
  EXPECT_EQ(bindings, 0u);
}

/* A driver that answers with more entries than asked, status 0: the
 * caller learns the driver's count and gets the entries that fit. */
TEST_F(HbaQueryTest, BindingListLongerThanTheCapacityGivesTheCountAndWhatFits) {
  // Entry i has 0x10 + i as its first word. Entries are 32 bytes apart behind the 4-byte count, so
  // a wrong step would give other values below.
  driver().SetHandler(cb::BRFC_MGMT_LIST_BIND, [](sim::fc::Call& call) {
    sim::fc::PutU32LE(call.Param(1), 0, 3);
    for (std::size_t i = 0; i < 3; ++i) sim::fc::PutU32LE(call.Param(1), 4 + 32 * i, 0x10 + i);
    return 0;
  });
  std::vector<std::uint32_t> storage(1 + 8 * 3, 0xEEEEEEEE);
  auto* list = reinterpret_cast<FcpBindList*>(storage.data());
  list->count = 2;
  // The status is OK although one entry is missing, so a caller has to compare the returned count
  // with its capacity to notice that the list is cut.
  EXPECT_EQ(GetFcpBindList(0, list), HBA_STATUS_OK);
  EXPECT_EQ(list->count, 3u) << "the driver's count";
  EXPECT_EQ(list->entry[0].bindType, 0x10u);
  EXPECT_EQ(list->entry[1].bindType, 0x11u);
  EXPECT_EQ(list->entry[2].bindType, 0xEEEEEEEEu) << "nothing past the capacity";

  // The first call left 3 in list->count, which is now the capacity, and the third entry fits as
  // well.
  ASSERT_EQ(GetFcpBindList(0, list), HBA_STATUS_OK);
  EXPECT_EQ(list->count, 3u);
  EXPECT_EQ(list->entry[2].bindType, 0x12u);
}

/* Each wire field at a distinct value, so a wrong offset shows. */
TEST_F(HbaQueryTest, TargetMappingEntriesAreConvertedFieldByField) {
  driver().SetHandler(cb::BRFC_MGMT_HBA_FCPTARGETMAPPING, [](sim::fc::Call& call) {
    auto out = call.Param(1);
    sim::fc::PutU32LE(out, 0, 2);
    for (std::size_t i = 0; i < 2; ++i) {
      // A wire entry has 296 bytes: a name of 256, four words, two names of 8 bytes and a LUN of
      // 8. The library's own struct need not have this layout, so each field is converted.
      const std::size_t at = 4 + 296 * i;
      sim::fc::PutText(out, at, 256, "dev" + std::to_string(i));
      sim::fc::PutU32LE(out, at + 256, 0x10 + i);
      sim::fc::PutU32LE(out, at + 260, 0x20 + i);
      sim::fc::PutU32LE(out, at + 264, 0x30 + i);
      sim::fc::PutU32LE(out, at + 268, 0x40 + i);
      for (std::size_t k = 0; k < 8; ++k) {
        sim::fc::PutU8(out, at + 272 + k, static_cast<std::uint8_t>(0x50 + k));
        sim::fc::PutU8(out, at + 280 + k, static_cast<std::uint8_t>(0x60 + k));
      }
      sim::fc::PutU64LE(out, at + 288, 0x0102030405060708ull + i);
    }
    // The count is given twice, in front of the data and in header word 3, as the simulated
    // driver's handlers in the other tests do.
    call.SetWord(3, 2);
    return 0;
  });
  std::vector<std::uint8_t> bytes(sizeof(HBA_FCPTARGETMAPPING) + 3 * sizeof(HBA_FCPSCSIENTRY));
  auto* m = reinterpret_cast<HBA_FCPTARGETMAPPING*>(bytes.data());
  m->NumberOfEntries = 4;
  ASSERT_EQ(GetFcpTargetMapping(0, m), HBA_STATUS_OK);
  ASSERT_EQ(m->NumberOfEntries, 2u);
  EXPECT_EQ(driver().Journal().back().header[2], 4u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const HBA_FCPSCSIENTRY& e = m->entry[i];
    EXPECT_EQ(std::string(e.ScsiId.OSDeviceName), "dev" + std::to_string(i));
    EXPECT_EQ(e.ScsiId.ScsiBusNumber, 0x10 + i);
    EXPECT_EQ(e.ScsiId.ScsiTargetNumber, 0x20 + i);
    EXPECT_EQ(e.ScsiId.ScsiOSLun, 0x30 + i);
    EXPECT_EQ(e.FcpId.FcId, 0x40 + i);
    EXPECT_EQ(e.FcpId.NodeWWN.wwn[7], 0x57);
    EXPECT_EQ(e.FcpId.PortWWN.wwn[0], 0x60);
    EXPECT_EQ(static_cast<std::uint64_t>(e.FcpId.FcpLun), 0x0102030405060708ull + i);
  }
}

TEST_F(HbaQueryTest, TargetMappingOfTheSimulatedTargets) {
  std::vector<std::uint8_t> bytes(sizeof(HBA_FCPTARGETMAPPING) + 3 * sizeof(HBA_FCPSCSIENTRY));
  auto* m = reinterpret_cast<HBA_FCPTARGETMAPPING*>(bytes.data());
  m->NumberOfEntries = 2;
  // Capacity 2 against four mappings. The count becomes 4, and the next call uses it unchanged as
  // its capacity.
  EXPECT_EQ(GetFcpTargetMapping(1, m), HBA_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(m->NumberOfEntries, 4u) << "two ports of two LUNs";
  ASSERT_EQ(GetFcpTargetMapping(1, m), HBA_STATUS_OK);
  // Mappings run port by port and then LUN by LUN, so index 3 is LUN 1 of the second port: 2 * 1 +
  // 1.
  const HBA_FCPSCSIENTRY& e = m->entry[3];
  EXPECT_STREQ(e.ScsiId.OSDeviceName, "vmhba1:C0:T1:L1");
  EXPECT_EQ(e.ScsiId.ScsiOSLun, 1u);
  EXPECT_EQ(e.FcpId.FcId, Board(1).remote_ports[1].fc_id);
  EXPECT_TRUE(Same(e.FcpId.PortWWN, Board(1).remote_ports[1].port_wwn));
  // The LUN as it travels on the wire, with the number in byte 1. The field is compared as bytes,
  // because as an integer it would read differently on hosts of different byte order.
  const std::uint8_t lun1[8] = {0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&e.FcpId.FcpLun, lun1, 8), 0);
}

TEST_F(HbaQueryTest, MappingV2AddsEachLunsDeviceIdentifier) {
  HBA_FCPTARGETMAPPINGV2* m = nullptr;
  auto storage = MappingV2(8, &m);
  // Marks each identifier field, so the check of byte 20 can tell where the copy ended.
  for (std::uint32_t i = 0; i < 8; ++i) std::memset(m->entry[i].LUID.buffer, 0x55, 256);
  const HBA_WWN own = Wwn(Board(0).port_wwn);
  ASSERT_EQ(VRK_GetFcpTargetMappingV2(0, &own, m), HBA_STATUS_OK);
  ASSERT_EQ(m->NumberOfEntries, 4u);
  const sim::fc::Lun& lun = (*sim::fc::Luns(Board(0), Board(0).remote_ports[1].port_wwn))[1];
  const HBA_FCPSCSIENTRYV2& e = m->entry[3];
  EXPECT_EQ(e.ScsiId.ScsiOSLun, 1u);
  // The header of a device identification descriptor: binary code set, type 3 for an NAA name, a
  // reserved byte, and the length 16. With the name itself 4 + 16 = 20 bytes are copied, and byte
  // 20 is the first one left alone.
  const std::uint8_t header[4] = {0x01, 0x03, 0x00, 16};
  EXPECT_EQ(std::memcmp(e.LUID.buffer, header, 4), 0);
  EXPECT_EQ(std::memcmp(e.LUID.buffer + 4, lun.naa.data(), 16), 0);
  EXPECT_EQ(static_cast<std::uint8_t>(e.LUID.buffer[20]), 0x55) << "the rest as the caller had it";

  const HBA_WWN other = Wwn(Board(1).port_wwn);
  driver().ClearJournal();
  EXPECT_EQ(VRK_GetFcpTargetMappingV2(0, &other, m), HBA_STATUS_ERROR_ILLEGAL_WWN);
  // The name of another board's port is refused before the mapping is asked for. Other calls may
  // be in the journal, so the test looks for this one callback and does not expect an empty
  // journal.
  for (const auto& j : driver().Journal()) EXPECT_NE(j.callback_id, cb::BRFC_MGMT_HBA_FCPTARGETMAPPING);

  // One entry too few: the caller gets no partial success but 7 and the count it needs.
  m->NumberOfEntries = 3;
  EXPECT_EQ(VRK_GetFcpTargetMappingV2(0, &own, m), HBA_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(m->NumberOfEntries, 4u);
}

/* A driver count above the 1024 its reply holds: a caller with room for it
 * gets the entries the reply carries, never a 7 it cannot get past. */
TEST_F(HbaQueryTest, MappingV2WithMoreThanTheDriversReplyHolds) {
  driver().SetHandler(cb::BRFC_MGMT_HBA_FCPTARGETMAPPING, [](sim::fc::Call& call) {
    sim::fc::PutU32LE(call.Param(1), 0, 1100);
    call.SetWord(3, 1100);
    return 0;
  });
  // Makes the inquiries for the device identifiers fail, up to 1,100 of them. The mapping still
  // returns OK, so a LUN whose identifier cannot be read does not spoil the list.
  driver().InjectFault(cb::BRFC_MGMT_HBA_SEND_SCSI, Fault::DriverStatus(0xBAD0003, 1100));
  HBA_FCPTARGETMAPPINGV2* m = nullptr;
  auto storage = MappingV2(1100, &m);
  const HBA_WWN own = Wwn(Board(0).port_wwn);
  ASSERT_EQ(VRK_GetFcpTargetMappingV2(0, &own, m), HBA_STATUS_OK);
  EXPECT_EQ(m->NumberOfEntries, 1024u) << "the entries the reply carries";

  // The capacity is compared with the driver's count of 1,100 and not with the 1,024 entries of
  // the reply. 1,099 is therefore too small, although it would hold everything the reply carries.
  m->NumberOfEntries = 1099;
  EXPECT_EQ(VRK_GetFcpTargetMappingV2(0, &own, m), HBA_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(m->NumberOfEntries, 1100u);
}

/* A page 0x83 whose first descriptor claims 255 bytes: the copy stays inside
 * the LUID, the bytes returned and the page buffer. */
TEST_F(HbaQueryTest, LuidCopyIsClampedToTheFieldAndTheBytesReturned) {
  std::uint32_t returned = 0;
  std::uint8_t kind = 0x03;
  // The handler captures returned and kind by reference, so each case of the loop changes the next
  // answer without a new handler.
  driver().SetHandler(cb::BRFC_MGMT_HBA_SEND_SCSI, [&](sim::fc::Call& call) {
    auto data = call.Param(2);
    // Byte i holds 0x80 + i. The page header takes four bytes and the descriptor starts at byte 4,
    // which is why a correct copy begins with 0x84.
    for (std::size_t i = 0; i < 300; ++i) sim::fc::PutU8(data, i, static_cast<std::uint8_t>(0x80 + i));
    // Association and designator type share this byte, with the type in the low four bits. 0x03 is
    // an NAA name for the LUN itself and the one kind copied here; 0x13 and 0x08 leave the field
    // alone.
    sim::fc::PutU8(data, 5, kind);
    // The descriptor's length byte claims more than the page delivers, so the copy has to be
    // limited by the bytes returned: 255 - 4 = 251, and 40 - 4 = 36.
    sim::fc::PutU8(data, 7, 255);
    call.SetWord(3, returned);
    return 0;
  });
  HBA_FCPTARGETMAPPINGV2* m = nullptr;
  auto storage = MappingV2(4, &m);
  const HBA_WWN own = Wwn(Board(0).port_wwn);
  const struct {
    std::uint32_t returned;
    std::uint8_t kind;
    std::size_t copied;
  } cases[] = {
      {255, 0x03, 251},  /* the page bytes returned, less the page header */
      {40, 0x03, 36},
      {0, 0x03, 0},      /* no data: the LUID is left alone */
      {255, 0x13, 0},    /* association 1 */
      {255, 0x08, 0},    /* designator type 8 */
  };
  for (const auto& c : cases) {
    returned = c.returned;
    kind = c.kind;
    m->NumberOfEntries = 4;
    for (std::uint32_t i = 0; i < 4; ++i) std::memset(m->entry[i].LUID.buffer, 0x55, 256);
    ASSERT_EQ(VRK_GetFcpTargetMappingV2(0, &own, m), HBA_STATUS_OK);
    const char* luid = m->entry[0].LUID.buffer;
    SCOPED_TRACE(c.returned);
    if (c.copied > 0) {
      EXPECT_EQ(static_cast<std::uint8_t>(luid[0]), 0x84);
      EXPECT_EQ(static_cast<std::uint8_t>(luid[c.copied - 1]), static_cast<std::uint8_t>(0x84 + c.copied - 1));
    }
    // The first byte after the copy. When nothing is copied this is byte 0, so the check also
    // shows that the field was not touched at all.
    EXPECT_EQ(static_cast<std::uint8_t>(luid[c.copied]), 0x55);
  }
}

TEST_F(HbaQueryTest, ScsiQueriesBuildTheirCommandBlocks) {
  const HBA_NAME target = Name(Board(0).remote_ports[0].port_wwn);
  const HBA_NAME local = Name(Board(0).port_wwn);
  std::uint8_t response[512] = {};
  std::uint8_t sense[64] = {};
  std::uint32_t senseLength = sizeof sense;
  std::uint64_t lun1 = 0;
  // Copies the wire bytes of the LUN into the integer as they are, so they come out in the same
  // order when the command is built.
  std::memcpy(&lun1, sim::fc::FcpLun(1).data(), 8);

  std::uint32_t length = 511;
  ASSERT_EQ(VRK_SendScsiInquiryByWWN(0, &local, &target, lun1, 0, 0x83, response, &length, sense, &senseLength), 0);
  Bytes cmnd = LastCommand();
  EXPECT_EQ(cmnd[1], 1) << "FCP_LUN";
  // The control byte that says data will be read from the target.
  EXPECT_EQ(cmnd[11], 2);
  // The CDB of an INQUIRY, with its one-byte allocation length held at 0xFF. The data length
  // behind the CDB still carries the full 511, which is 0x01FF.
  EXPECT_EQ(Bytes(cmnd.begin() + 12, cmnd.begin() + 17), (Bytes{0x12, 0, 0, 0, 0xFF}));
  EXPECT_EQ(Bytes(cmnd.begin() + 28, cmnd.end()), (Bytes{0x00, 0x00, 0x01, 0xFF}));
  EXPECT_EQ(length, 36u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(response) + 16, 14), "Simulated disk");

  length = 255;
  ASSERT_EQ(SendScsiInquiry(0, &target, lun1, 1, 0x80, response, &length, sense, &senseLength), 0);
  // CDB byte 2, at 12 + 2 in the command.
  EXPECT_EQ(LastCommand()[14], 0x80) << "page code";
  EXPECT_EQ(response[1], 0x80);

  length = 8;
  ASSERT_EQ(SendReadCapacity(0, &target, lun1, response, &length, sense, &senseLength), 0);
  EXPECT_EQ(LastCommand()[12], 0x25);
  // The answer to READ CAPACITY in big-endian order: the last block is 0x7FF, so there are 2,048
  // blocks, of 0x200 = 512 bytes each.
  EXPECT_EQ(Bytes(response, response + 8), (Bytes{0, 0, 0x07, 0xFF, 0, 0, 0x02, 0}));

  length = 8;
  ASSERT_EQ(VRK_SendReadCapacityByWWN(0, &local, &target, 0x01020304, response, &length, sense, &senseLength), 0);
  cmnd = LastCommand();
  std::uint32_t word;
  std::memcpy(&word, cmnd.data(), 4);
  EXPECT_EQ(word, 0x01020304u) << "the LUN word in host order";
  EXPECT_EQ(Bytes(cmnd.begin() + 4, cmnd.begin() + 8), Bytes(4, 0));

  length = 64;
  senseLength = sizeof sense;
  ASSERT_EQ(VRK_SendReportLUNsByWWN(0, &local, &target, response, &length, sense, &senseLength), 0);
  cmnd = LastCommand();
  EXPECT_EQ(Bytes(cmnd.begin(), cmnd.begin() + 8), Bytes(8, 0)) << "LUN 0";
  // REPORT LUNS keeps its allocation length in CDB bytes 6 to 9, big-endian, so the 64 stands at
  // 12 + 9 = 21 in the command.
  EXPECT_EQ(Bytes(cmnd.begin() + 12, cmnd.begin() + 22), (Bytes{0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 64}));
  // A header of 8 bytes and two LUNs of 8 bytes each. The list length inside the reply is 16,
  // because it leaves the header out.
  EXPECT_EQ(length, 24u);
  EXPECT_EQ(Bytes(response, response + 4), (Bytes{0, 0, 0, 16}));
  EXPECT_EQ(response[8 + 8 + 1], 1) << "the second LUN is LUN 1";
  EXPECT_EQ(senseLength, 0u);

  // Room for the header and one LUN. The call still succeeds and returns the 16 bytes that fit.
  length = 16;
  ASSERT_EQ(SendReportLUNs(0, &target, response, &length, sense, &senseLength), 0);
  EXPECT_EQ(length, 16u) << "cut at the allocation length";
}

TEST_F(HbaQueryTest, CtRequestsAreRoutedByTheirGsType) {
  // A CT request with the server type at byte 4, which the loop replaces, and the command code
  // 0x0171 at bytes 8 and 9.
  std::uint8_t request[16] = {1, 0, 0, 0, 0xFC, 0x02, 0, 0, 0x01, 0x71};
  std::uint8_t response[64] = {};
  const struct {
    std::uint8_t gs_type;
    std::uint32_t destination;
  } cases[] = {{0xFA, 0xFFFFFA}, {0xFB, 0xFFFFFB}, {0xFC, 0xFFFFFC}, {0xFD, 0xFFFFFD},
               {0x20, 0xFFFFFC}, {0xF9, 0xFFFFFC}, {0xFE, 0xFFFFFC}};
  // Types 0xFA to 0xFD go to the well-known address that ends in the same byte. Others, among them
  // the neighbours 0xF9 and 0xFE, go to the name server at 0xFFFFFC.
  for (const auto& c : cases) {
    request[4] = c.gs_type;
    std::uint32_t length = sizeof response;
    ASSERT_EQ(SendCTPassThru(0, request, sizeof request, response, &length), HBA_STATUS_OK) << int{c.gs_type};
    EXPECT_EQ(driver().Journal().back().header[4], c.destination) << int{c.gs_type};
    // An accepted request gives the 16-byte CT header and 8 bytes of payload; the other servers
    // answer with a header alone.
    EXPECT_EQ(length, c.destination == 0xFFFFFC ? 24u : 16u) << "the name server accepts GID_FT";
  }
  driver().InjectFault(cb::BRFC_MGMT_SEND_CT, Fault::DriverStatus(0xBAD0021));
  std::uint32_t length = sizeof response;
  EXPECT_EQ(SendCTPassThru(0, request, sizeof request, response, &length), HBA_STATUS_ERROR)
      << "no bytes received";
  // Four bytes end just before the server type at byte 4, so there is nothing to route by and the
  // request is refused.
  EXPECT_EQ(SendCTPassThru(0, request, 4, response, &length), HBA_STATUS_ERROR);
}

/* A reply longer than the caller's buffer: the bytes that fit and the
 * count received, so the caller sees how much it did not get. */
TEST_F(HbaQueryTest, CtReplyLongerThanTheBufferGivesWhatFitsAndTheCount) {
  driver().SetHandler(cb::BRFC_MGMT_SEND_CT, [](sim::fc::Call& call) {
    for (std::size_t i = 0; i < 40; ++i) sim::fc::PutU8(call.Param(2), i, static_cast<std::uint8_t>(i + 1));
    call.SetWord(3, 40);
    return 0;
  });
  const std::uint8_t request[16] = {1, 0, 0, 0, 0xFC, 0x02, 0, 0, 0x01, 0x71};
  std::uint8_t response[40] = {};
  std::uint32_t length = 16;
  // A cut reply counts as success here, unlike in SendRNID. The returned length of 40 against a
  // buffer of 16 is the caller's sign that bytes are missing.
  EXPECT_EQ(SendCTPassThru(0, request, sizeof request, response, &length), HBA_STATUS_OK);
  EXPECT_EQ(length, 40u) << "the bytes received";
  EXPECT_EQ(response[15], 16);
  EXPECT_EQ(response[16], 0) << "nothing past the buffer";

  // The length still holds 40 from the first call and now states the real size of the buffer, so
  // the reply fits whole.
  ASSERT_EQ(SendCTPassThru(0, request, sizeof request, response, &length), HBA_STATUS_OK);
  EXPECT_EQ(response[39], 40);
}

/* The fabric's own answer of 5,000 bytes into 2,048. */
TEST_F(HbaQueryTest, ALargeFabricAnswerFillsTheBufferAndTellsItsSize) {
  auto& fabric = Board(0).Area<sim::fc::FabricObjectState>();
  // Without a reject reason the simulated fabric accepts the request and sends the payload set
  // below.
  fabric.reject_reason.reset();
  fabric.payload.assign(5000, 0x5A);
  const std::uint8_t request[16] = {1, 0, 0, 0, 0xFA, 0x10, 0, 0, 0x01, 0x03};
  // 16 bytes more than the length passed in, so a write past 2,048 lands on the 0xEE fill and not
  // outside the vector.
  std::vector<std::uint8_t> response(2048 + 16, 0xEE);
  std::uint32_t length = 2048;
  ASSERT_EQ(SendCTPassThru(0, request, sizeof request, response.data(), &length), HBA_STATUS_OK);
  EXPECT_EQ(length, 16u + 5000u);
  // Bytes 8 and 9 of the CT header hold the response code; 0x8002 is an accept.
  EXPECT_EQ(Bytes(response.begin() + 8, response.begin() + 10), (Bytes{0x80, 0x02})) << "accepted";
  EXPECT_EQ(response[2047], 0x5A);
  EXPECT_EQ(response[2048], 0xEE) << "nothing past the buffer";
}

/* INQUIRY's allocation length is the one CDB byte 4: at most 255, so a
 * buffer of 256 or 512 does not ask for its length's low byte (0). */
TEST_F(HbaQueryTest, InquiryAsksForAtMost255Bytes) {
  const HBA_NAME target = Name(Board(0).remote_ports[0].port_wwn);
  const HBA_NAME local = Name(Board(0).port_wwn);
  const struct {
    std::uint32_t length;
    std::uint8_t asked;
  } cases[] = {{36, 36}, {255, 0xFF}, {256, 0xFF}, {511, 0xFF}, {512, 0xFF}, {0x10000, 0xFF}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> response(c.length);
    std::uint8_t sense[64] = {};
    // Both lengths are made anew for each case, because the call replaces them with what it
    // received.
    std::uint32_t length = c.length, senseLength = sizeof sense;
    ASSERT_EQ(VRK_SendScsiInquiryByWWN(0, &local, &target, 0, 0, 0, response.data(), &length, sense, &senseLength),
              0)
        << c.length;
    const Bytes cmnd = LastCommand();
    EXPECT_EQ(cmnd[16], c.asked) << c.length;
    EXPECT_EQ(cmnd[15], 0) << c.length;
    // The data length stands big-endian behind the CDB. It is put together here because it must
    // differ from the CDB's own length: for 512 bytes the CDB asks for 255 and this field says
    // 512.
    const std::uint32_t dl = std::uint32_t{cmnd[28]} << 24 | cmnd[29] << 16 | cmnd[30] << 8 | cmnd[31];
    EXPECT_EQ(dl, c.length) << "FCP_DL stays the buffer's length";
    EXPECT_EQ(length, 36u) << c.length;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(response.data()) + 16, 14), "Simulated disk") << c.length;
  }
}

/* Every fault the driver can inject on these callbacks, as the caller sees it. */
TEST_F(HbaQueryTest, InjectedFaultsGiveTheHbaStatus) {
  HBA_ADAPTERATTRIBUTES adapter;
  HBA_PORTATTRIBUTES port;
  HBA_PORTSTATISTICS stats;
  HBA_MGMTINFO info{};
  HBA_EVENTINFO events[4];
  std::uint8_t buffer[64];
  std::vector<std::uint32_t> binds(1 + 8 * 4);
  std::vector<std::uint8_t> mapping(sizeof(HBA_FCPTARGETMAPPING) + 8 * sizeof(HBA_FCPSCSIENTRY));
  const HBA_WWN remote = Wwn(Board(0).remote_ports[0].port_wwn);
  const HBA_NAME target = Name(Board(0).remote_ports[0].port_wwn);
  const std::uint8_t ct[16] = {1, 0, 0, 0, 0xFC};
  // Each row is one library call with the callback it depends on. The calls are wrapped in lambdas
  // so that the loop can repeat them with a different fault each time.
  const struct {
    const char* what;
    std::uint64_t callback;
    std::function<HBA_STATUS()> call;
    // 0 stands for none. The same driver status can mean different things: 0xBAD0003 becomes 6,
    // illegal index, for a discovered port but 5, illegal WWN, for a query by name. The mapping
    // turns 0xBAD005D into 7, more data.
    std::uint32_t special_status; /* a driver status with a result of its own */
    HBA_STATUS special_result;
  } cases[] = {
      {"adapter", cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES, [&] { return GetAdapterAttributes(0, &adapter); }, 0, 1},
      {"port", cb::BRFC_MGMT_HBA_PORTATTRIBUTES, [&] { return GetAdapterPortAttributes(0, 0, &port); }, 0, 1},
      {"index", cb::BRFC_MGMT_HBA_INDEXPORTATTRIBUTES, [&] { return GetPortAttributesByIndex(0, 0, 0, &port); },
       0xBAD005D, 6},
      {"discovered", cb::BRFC_MGMT_HBA_DISCPORTATTRIBUTES,
       [&] { return GetDiscoveredPortAttributes(0, 0, 0, &port); }, 0xBAD0003, 6},
      {"by wwn", cb::BRFC_MGMT_HBA_WWPNPORTATTRIBUTES, [&] { return GetPortAttributesByWWN(0, &remote, &port); },
       0xBAD0003, 5},
      {"statistics", cb::BRFC_MGMT_HBA_PORTSTATISTICS, [&] { return GetPortStatistics(0, 0, &stats); }, 0, 1},
      {"reset", cb::BRFC_MGMT_HBA_PORTSTATISTICS, [&] { return ResetStatistics(0); }, 0, 1},
      {"refresh", cb::BRFC_MGMT_HBA_REFRESHINFO, [&] { return RefreshInformation(0); }, 0, 1},
      {"get mgmt", cb::BRFC_MGMT_HBA_GETMGMTINFO, [&] { return GetRNIDMgmtInfo(0, &info); }, 0, 1},
      {"set mgmt", cb::BRFC_MGMT_HBA_SETMGMTINFO, [&] { return SetRNIDMgmtInfo(0, &info); }, 0, 1},
      {"rnid", cb::BRFC_MGMT_HBA_RNID,
       [&] {
         // Set inside the lambda, since a call may change the length and the row runs up to four
         // times.
         std::uint32_t n = sizeof buffer;
         return SendRNID(0, &remote, 1, buffer, &n);
       },
       0, 1},
      {"events", cb::BRFC_MGMT_HBA_GETEVENT,
       [&] {
         std::uint32_t n = 4;
         return GetEventBuffer(0, events, &n);
       },
       0, 1},
      {"bindings", cb::BRFC_MGMT_LIST_BIND,
       [&] {
         // The first word is the list's count. It is restored to the capacity before each call for
         // the same reason.
         binds[0] = 8;
         return GetFcpBindList(0, reinterpret_cast<FcpBindList*>(binds.data()));
       },
       0, 1},
      {"mapping", cb::BRFC_MGMT_HBA_FCPTARGETMAPPING,
       [&] {
         reinterpret_cast<HBA_FCPTARGETMAPPING*>(mapping.data())->NumberOfEntries = 8;
         return GetFcpTargetMapping(0, reinterpret_cast<HBA_FCPTARGETMAPPING*>(mapping.data()));
       },
       0xBAD005D, 7},
      {"inquiry", cb::BRFC_MGMT_HBA_SEND_SCSI,
       [&] {
         // A null sense buffer goes with a sense length of 0.
         std::uint32_t n = sizeof buffer, s = 0;
         return static_cast<HBA_STATUS>(SendScsiInquiry(0, &target, 0, 0, 0, buffer, &n, nullptr, &s));
       },
       0, 1},
      {"ct", cb::BRFC_MGMT_SEND_CT,
       [&] {
         std::uint32_t n = sizeof buffer;
         return SendCTPassThru(0, ct, sizeof ct, buffer, &n);
       },
       0, 1},
  };
  for (const auto& c : cases) {
    driver().InjectFault(c.callback, Fault::InvocationFails(5));
    EXPECT_EQ(c.call(), HBA_STATUS_ERROR) << c.what << ": invocation";
    driver().InjectFault(c.callback, Fault::DriverStatus(0xBAD0001));
    EXPECT_EQ(c.call(), HBA_STATUS_ERROR) << c.what << ": driver status";
    if (c.special_status != 0) {
      driver().InjectFault(c.callback, Fault::DriverStatus(c.special_status));
      EXPECT_EQ(c.call(), c.special_result) << c.what << ": " << std::hex << c.special_status;
    }
    // Each fault was used up by one call, so this last call must succeed. It also proves that the
    // arguments were good and that the errors above came from the faults alone.
    EXPECT_EQ(c.call(), HBA_STATUS_OK) << c.what << ": no fault";
  }
}

TEST_F(HbaQueryTest, BoardOutsideTheEnumerationIsRefusedUnsent) {
  HBA_ADAPTERATTRIBUTES adapter;
  HBA_PORTATTRIBUTES port;
  HBA_PORTSTATISTICS stats;
  HBA_MGMTINFO info{};
  HBA_EVENTINFO events[1];
  std::uint8_t buffer[64];
  std::uint32_t n = 1;
  const HBA_WWN wwn{};
  const HBA_NAME name{};
  // A list with room for one entry is valid in itself, so the board number is the one reason for
  // the refusal.
  std::uint32_t binds[9] = {1};
  std::vector<std::uint8_t> mapping(sizeof(HBA_FCPTARGETMAPPINGV2));
  // One below the range, the first index past the four boards, and a value well beyond it.
  for (int board : {-1, 4, 32}) {
    SCOPED_TRACE(board);
    EXPECT_EQ(GetAdapterAttributes(board, &adapter), 1u);
    EXPECT_EQ(GetAdapterPortAttributes(board, 0, &port), 1u);
    EXPECT_EQ(GetPortAttributesByIndex(board, 0, 0, &port), 1u);
    EXPECT_EQ(GetDiscoveredPortAttributes(board, 0, 0, &port), 1u);
    EXPECT_EQ(GetPortAttributesByWWN(board, &wwn, &port), 1u);
    EXPECT_EQ(GetPortStatistics(board, 0, &stats), 1u);
    EXPECT_EQ(ResetStatistics(board), 1u);
    EXPECT_EQ(RefreshInformation(board), 1u);
    EXPECT_EQ(GetRNIDMgmtInfo(board, &info), 1u);
    EXPECT_EQ(SetRNIDMgmtInfo(board, &info), 1u);
    EXPECT_EQ(SendRNID(board, &wwn, 1, buffer, &n), 1u);
    EXPECT_EQ(GetEventBuffer(board, events, &n), 1u);
    EXPECT_EQ(GetFcpBindList(board, reinterpret_cast<FcpBindList*>(binds)), 1u);
    EXPECT_EQ(GetFcpTargetMapping(board, reinterpret_cast<HBA_FCPTARGETMAPPING*>(mapping.data())), 1u);
    EXPECT_EQ(VRK_GetFcpTargetMappingV2(board, &wwn, reinterpret_cast<HBA_FCPTARGETMAPPINGV2*>(mapping.data())), 1u);
    // The SCSI calls have result codes of their own: a bad board or a null length gives 3, where
    // the other queries give 1.
    EXPECT_EQ(SendScsiInquiry(board, &name, 0, 0, 0, buffer, &n, nullptr, nullptr), 3);
    EXPECT_EQ(SendReportLUNs(board, &name, buffer, &n, nullptr, nullptr), 3);
    EXPECT_EQ(SendCTPassThru(board, buffer, 16, buffer, &n), 1u);
  }
  EXPECT_EQ(GetAdapterAttributes(0, nullptr), 1u);
  EXPECT_EQ(GetEventBuffer(0, nullptr, &n), 1u);
  EXPECT_EQ(SendRNID(0, &wwn, 1, buffer, nullptr), 1u);
  EXPECT_EQ(GetFcpPersistentBinding(0, nullptr), 1u);
  EXPECT_EQ(SendScsiInquiry(0, &name, 0, 0, 0, buffer, nullptr, nullptr, nullptr), 3);
  // One check for the whole test: none of the calls above, with a bad board or a null pointer, may
  // have reached the driver.
  EXPECT_TRUE(driver().Journal().empty());
}

}  // namespace
