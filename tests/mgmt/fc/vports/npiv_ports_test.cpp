/* NPIV virtual ports of ports of a started library: the list, the targets
 * of a virtual port, its attributes, the name generator of region 18 and
 * the readiness check. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "config_regions.h"
#include "fc_driver.h"
#include "mavrik/npiv.h"
#include "mavrik/status.h"
#include "port_operations.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
using port_test::CallsOf;
using port_test::Name;
namespace cb = sim::fc::cb;
using sim::fc::Fault;
using sim::fc::WwnFromU64;
using Bytes = std::vector<uint8_t>;

// Output buffers are filled with this byte before a call, so a byte that still reads 0xEE
// afterwards was not written. Four of them read as one 32-bit word give 0xEEEEEEEE.
constexpr uint8_t kUntouched = 0xEE;

// Board 0 holds the virtual ports used by every test that needs one; board 1 serves only the name
// generator tests, where the SLI mode of the port matters.
class Npiv : public api_test::StartedLibrary {
 protected:
  /* 0: an SLI-3 port; 1: an SLI-4 port. */
  void SetUp() override {
    // The SLI-4 settings go into the board list before Start, because Start brings the library up
    // from that list.
    auto boards = api_test::Adapters(2, 1);
    boards[1].device_id = 0xE200;
    boards[1].sli_mode = 4;
    Start(boards);
    sim::fc::EraseStoredRegions();
    // With no region 18 on either board, the name generator finds no record and has to start one
    // itself.
    for (unsigned n = 0; n < 2; ++n) Sim(n).Area<sim::fc::ConfigRegionState>().regions.erase(18);
    auto& npiv = Sim(0).Area<sim::fc::NpivState>();
    // The numbering starts at 1 while the list index starts at 0: vports[0] has port name
    // 0x2A00000000000001, value 1 and the label "vp1". The expected values in the tests carry that
    // offset of one.
    npiv.vports.clear();
    for (uint64_t i = 1; i <= 5; ++i)
      npiv.vports.push_back({WwnFromU64(0x2A00000000000000 + i), WwnFromU64(0x2B00000000000000 + i),
                             static_cast<uint32_t>(i), "vp" + std::to_string(i)});
  }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  static sim::fc::Board& Sim(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }
  // The index counts from 0 and must be below the five ports made in SetUp, since the list is read
  // without a range check.
  static HBA_NAME Vport(unsigned i) { return Name(Sim(0).Area<sim::fc::NpivState>().vports[i].port_wwn); }
};

// The count field works both ways: it goes in as the number of entries the caller has room for and
// comes back as the number the driver has, even when fewer were filled.
TEST_F(Npiv, ListFillsWhatFitsAndGivesTheDriversCount) {
  struct Case {
    uint32_t room;
    uint32_t status;
    uint32_t filled;
  };
  // With room for 2 of the 5 ports, two entries are filled, the count becomes 5 and the status
  // says there is more. With room for 8, all five are filled and the count drops from 8 to 5.
  const Case cases[] = {{2, RM_STATUS_ERROR_MORE_DATA, 2}, {0, RM_STATUS_ERROR_MORE_DATA, 0}, {8, RM_STATUS_OK, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    // The buffer has eight entries whatever room the case announces. An entry written past the
    // announced room therefore lands in the fill bytes, where the check after the loop sees it,
    // and not outside the buffer.
    Bytes buffer(4 + 8 * sizeof(VPortListEntry), kUntouched);
    auto* list = reinterpret_cast<VPortList*>(buffer.data());
    list->count = c.room;
    ASSERT_EQ(VPList(Port(0), list), c.status);
    EXPECT_EQ(list->count, 5u);
    const auto& vports = Sim(0).Area<sim::fc::NpivState>().vports;
    for (uint32_t i = 0; i < c.filled; ++i) {
      EXPECT_EQ(0, std::memcmp(list->entry[i].wwn1, vports[i].port_wwn.data(), 8)) << "entry " << i;
      EXPECT_EQ(0, std::memcmp(list->entry[i].wwn2, vports[i].node_wwn.data(), 8));
      EXPECT_EQ(list->entry[i].value, i + 1);
      EXPECT_EQ(list->entry[i].reserved, 0u);
    }
    EXPECT_EQ(list->entry[c.filled].wwn1[0], kUntouched) << "nothing past what fits";
  }
  // A count too large to size a buffer by: the work buffer is the driver's
  // largest list all the same.
  Bytes buffer(4 + 8 * sizeof(VPortListEntry), kUntouched);
  auto* list = reinterpret_cast<VPortList*>(buffer.data());
  list->count = 0xFFFFFFFF;
  // Five entries are written although the caller announced far more than the eight its buffer
  // holds: what gets filled follows the driver's list.
  ASSERT_EQ(VPList(Port(0), list), 0u);
  EXPECT_EQ(list->count, 5u);
  EXPECT_EQ(list->entry[4].value, 5u);
  EXPECT_EQ(VPList(Port(0), nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_NULL_BUFFER));
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_VPORT_GET_LIST, Fault::DriverStatus(0xBAD0003));
  // Seven words are the count and 24 bytes for the one entry it announces. The count of 1 differs
  // from the driver's 5, so a count stored in spite of the failure would show.
  uint32_t small[7] = {1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(VPList(Port(0), reinterpret_cast<VPortList*>(small)), static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_EQ(small[0], 1u) << "a failure leaves the count";
}

// The driver knows five nodes and the library filters them after the driver has answered. The
// count a caller gets back is thus the filtered one on success and the driver's own when the room
// is too small.
TEST_F(Npiv, TargetsLeaveOutTheFabricAndHiddenNodes) {
  auto& remote = Sim(0).remote_ports;
  remote.clear();
  // 0xFFFFFE and 0xFFFFFC are the well-known Fibre Channel addresses of the fabric port and the
  // name server, so they are no targets. Flag 0x8 hides a node, while flag 0x4 does not, which
  // leaves the first and the last node.
  const struct {
    uint32_t fc_id;
    uint16_t flags;
  } nodes[] = {{0x010101, 0}, {0xFFFFFE, 0}, {0x010102, 0x8}, {0xFFFFFC, 0}, {0x010103, 0x4}};
  for (size_t i = 0; i < std::size(nodes); ++i) {
    sim::fc::RemotePort r;
    r.fc_id = nodes[i].fc_id;
    r.flags = nodes[i].flags;
    // The index ends up in the lowest byte of the port name and in the target id, so a kept entry
    // can be traced to its node: the last one shows 4 in both.
    r.port_wwn = WwnFromU64(0x5000000000000000 + i);
    r.target_id = static_cast<uint32_t>(i);
    remote.push_back(r);
  }
  // The mapping is handled as raw bytes, a head that starts with the count and then entries of
  // fixed size. The helpers below copy words out with memcpy, so they need no alignment and check
  // the published offsets themselves.
  Bytes mapping(RM_VPORT_TARGETS_HEAD + 8 * RM_VPORT_TARGET_BYTES, kUntouched);
  auto count = [&] {
    uint32_t c;
    std::memcpy(&c, mapping.data(), 4);
    return c;
  };
  auto word = [&](size_t entry, size_t at) {
    uint32_t v;
    std::memcpy(&v, mapping.data() + RM_VPORT_TARGETS_HEAD + entry * RM_VPORT_TARGET_BYTES + at, 4);
    return v;
  };
  const uint32_t room = 8;
  std::memcpy(mapping.data(), &room, 4);
  ASSERT_EQ(VPListTargets(Port(0), Vport(1), mapping.data()), 0u);
  EXPECT_EQ(count(), 2u) << "the kept entries";
  EXPECT_EQ(word(0, RM_VPORT_TARGET_FC_ID), 0x010101u);
  EXPECT_EQ(word(1, RM_VPORT_TARGET_FC_ID), 0x010103u);
  EXPECT_EQ(word(1, RM_VPORT_TARGET_TARGET), 4u);
  // This is the last byte of the second kept entry's port name, 0x5000000000000004, which is
  // stored with its highest byte first.
  EXPECT_EQ(mapping[RM_VPORT_TARGETS_HEAD + RM_VPORT_TARGET_BYTES + RM_VPORT_TARGET_PORT_WWN + 7], 4);
  EXPECT_EQ(word(1, 268), 0xEEEEEEEEu) << "the alignment gap is not written";
  EXPECT_EQ(word(2, RM_VPORT_TARGET_FC_ID), 0xEEEEEEEEu);

  // Fewer entries than nodes: libvrk copies none, so none is written.
  std::fill(mapping.begin(), mapping.end(), kUntouched);
  // The two kept entries would fit, but the room is held against the driver's five nodes before
  // any filtering, so the call asks for more.
  const uint32_t two = 2;
  std::memcpy(mapping.data(), &two, 4);
  ASSERT_EQ(VPListTargets(Port(0), Vport(1), mapping.data()), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_EQ(count(), 5u) << "the driver's count";
  EXPECT_EQ(word(0, RM_VPORT_TARGET_FC_ID), 0xEEEEEEEEu);

  const uint32_t huge = 0xFFFFFFFF;
  std::memcpy(mapping.data(), &huge, 4);
  // The buffer has only eight entries; the huge count does no harm here because just the two kept
  // nodes are written.
  ASSERT_EQ(VPListTargets(Port(0), Vport(1), mapping.data()), 0u) << "room for the driver's 512 nodes at most";
  EXPECT_EQ(count(), 2u);

  EXPECT_EQ(VPListTargets(Port(0), Name(WwnFromU64(0x99)), mapping.data()),
            static_cast<uint32_t>(RM_STATUS_ERROR_HBA_NO_VPORTS))
      << "a port the driver refuses";
}

// The version byte goes in as the layout the caller knows and selects how much is copied. It comes
// back as the version of the driver's record, so a caller has to set it again before each call.
TEST_F(Npiv, AttributesFollowTheCallersVersion) {
  VPortAttributes a;
  std::memset(&a, kUntouched, sizeof a);
  a.version = 4;
  // The journal is emptied so that the count of zero below belongs to this call alone: an unknown
  // version is turned down before the driver is asked.
  sim::fc::TheDriver().ClearJournal();
  EXPECT_EQ(VPGetAttributes(Port(0), Vport(0), &a), static_cast<uint32_t>(RM_STATUS_ERROR_BAD_VPORT_VERSION));
  EXPECT_EQ(CallsOf(cb::BRFC_MGMT_VPORT_GET_ATTRIB), 0u);

  struct Case {
    uint8_t version;
    bool v2, v3;
  };
  // Version 2 adds bytes300 and bytes308 to what version 1 gets, and version 3 adds byte286 as
  // well.
  for (const Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    std::memset(&a, kUntouched, sizeof a);
    // The version is set after the fill, which would otherwise leave 0xEE in it.
    a.version = c.version;
    ASSERT_EQ(VPGetAttributes(Port(0), Vport(0), &a), 0u);
    EXPECT_EQ(a.version, 3) << "the driver record's version";
    EXPECT_EQ(0, std::memcmp(a.wwn1, Sim(0).Area<sim::fc::NpivState>().vports[0].port_wwn.data(), 8));
    EXPECT_STREQ(reinterpret_cast<const char*>(a.bytes20), "vp1");
    // The simulated record counts upwards from 0x84 at driver byte 284, so byte 295 reads 0x84 +
    // 11 and byte 296 reads 0x84 + 12. The expected values thereby show which driver byte reached
    // which field, including the shift of four around unused296.
    EXPECT_EQ(a.byte284, 0x84);
    EXPECT_EQ(a.bytes288[7], 0x84 + 11);
    EXPECT_EQ(a.unused276[0], kUntouched);
    EXPECT_EQ(a.byte286, c.v3 ? 0x86 : kUntouched);
    EXPECT_EQ(a.bytes300[0], c.v2 ? 0x84 + 12 : kUntouched) << "driver byte 296";
    EXPECT_EQ(a.bytes308[3], c.v2 ? 0x84 + 23 : kUntouched) << "driver byte 307";
    EXPECT_EQ(a.unused296[0], kUntouched);
  }
  a.version = 3;
  // The caller asks for version 3 and the driver's record is version 1: the answer is the lower
  // one, not an echo of the request.
  Sim(0).Area<sim::fc::NpivState>().vports[0].attributes_version = 1;
  ASSERT_EQ(VPGetAttributes(Port(0), Vport(0), &a), 0u);
  EXPECT_EQ(a.version, 1);
  EXPECT_EQ(VPGetAttributes(Port(0), Name(WwnFromU64(0x77)), &a),
            static_cast<uint32_t>(RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE))
      << "libvrk's unknown-port answer";
}

// The refusal does not depend on the arguments, which are null here. Only an adapter name that
// cannot be found is answered earlier, with the handle error.
TEST_F(Npiv, CreationAndDeletionAreRefused) {
  EXPECT_EQ(VPCreate(Port(0), nullptr, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_HBA_NO_VPORTS));
  EXPECT_EQ(VPAutoGenCreate(Port(0), nullptr, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_HBA_NO_VPORTS));
  EXPECT_EQ(VPDelete(Port(0), Vport(0)), static_cast<uint32_t>(RM_STATUS_ERROR_HBA_NO_VPORTS));
  HBA_NAME unknown = Name(WwnFromU64(0x5A5A5A5A5A5A5A5A));
  EXPECT_EQ(VPDelete(unknown, Vport(0)), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
}

TEST_F(Npiv, NameGeneratorStartsFromTheFactoryNodeName) {
  uint8_t wwpn[8], wwnn[8];
  EXPECT_EQ(VPAutoGenGetNext(Port(0), nullptr, wwnn), static_cast<uint32_t>(RM_STATUS_ERROR_NULL_BUFFER));
  EXPECT_EQ(VPAutoGenGetNext(Port(0), wwpn, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_NULL_BUFFER));
  for (unsigned n : {0u, 1u}) {
    SCOPED_TRACE(n == 0 ? "SLI-3" : "SLI-4");
    // Both expected names come from the board's own port name. The node name has 0x20 in byte 0,
    // and the port name is the same but for byte 1, which holds the index, 1 in a new record.
    sim::fc::Wwn node = Sim(n).port_wwn;
    node[0] = 0x20;
    sim::fc::Wwn port = node;
    port[1] = 1;
    ASSERT_EQ(VPAutoGenGetNext(Port(n), wwpn, wwnn), 0u);
    EXPECT_EQ(0, std::memcmp(wwpn, port.data(), 8));
    EXPECT_EQ(0, std::memcmp(wwnn, node.data(), 8));
    const auto* stored = sim::fc::StoredRegion(Sim(n), 18);
    ASSERT_NE(stored, nullptr) << "the record was written";
    ASSERT_EQ(stored->size(), 20u);
    // Reversing each four-byte half moves byte 0 of a name to byte 3 of the record. Byte 16 below
    // is the low byte of the next index.
    EXPECT_EQ((*stored)[3], node[0]) << "names stored with each half reversed";
    EXPECT_EQ((*stored)[16], 1);
    uint8_t again[8];
    ASSERT_EQ(VPAutoGenGetNext(Port(n), again, wwnn), 0u);
    EXPECT_EQ(0, std::memcmp(again, wwpn, 8)) << "the record is not advanced";
  }
}

// The index has to fit the single name byte that carries it, so 255 is the last one that yields a
// name and 256 is the limit error.
TEST_F(Npiv, NameGeneratorLimitAndUnreadableRegion) {
  Bytes record(20, 0);
  record[16] = 0x00;
  record[17] = 0x01;  // next_index 256
  sim::fc::StoreRegion(Sim(0), 18, record);
  uint8_t wwpn[8], wwnn[8];
  EXPECT_EQ(VPAutoGenGetNext(Port(0), wwpn, wwnn), static_cast<uint32_t>(RM_STATUS_ERROR_AUTOGEN_VPORT_MAX));
  // Bytes 16 and 17 hold the index with the low byte first, so 0xFF and 0 make 255, which turns up
  // as byte 1 of the port name.
  record[17] = 0;
  record[16] = 0xFF;
  sim::fc::StoreRegion(Sim(0), 18, record);
  EXPECT_EQ(VPAutoGenGetNext(Port(0), wwpn, wwnn), 0u);
  EXPECT_EQ(wwpn[1], 0xFF);
  // A region that cannot be read is an error of its own. It must not pass for a missing one, since
  // that would start a new record at index 1 and hand out names already used.
  Sim(1).Area<sim::fc::ConfigRegionState>().read_statuses = {0xFFF6};
  EXPECT_EQ(VPAutoGenGetNext(Port(1), wwpn, wwnn), static_cast<uint32_t>(RM_STATUS_ERROR_AUTOGEN_REGION_READ));
}

// The check list is passed on unchanged and the status is worked out from it: 0x4 and 0x1F contain
// bit 0x4 and give 2, while 0x3 lacks it and gives 0.
TEST_F(Npiv, ReadyStatusFromTheCheckList) {
  struct Case {
    uint32_t bits;
    uint32_t status;
  };
  for (const Case c : {Case{0x4, 2}, Case{0x3, 0}, Case{0x1F, 2}}) {
    SCOPED_TRACE(c.bits);
    Sim(0).Area<sim::fc::NpivState>().ready_bits = c.bits;
    uint32_t checklist = 0, status = 0xFF;
    ASSERT_EQ(VPReadyStatus(Port(0), &checklist, &status), 0u);
    EXPECT_EQ(checklist, c.bits);
    EXPECT_EQ(status, c.status);
  }
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_NPIV_READY, Fault::DriverStatus(0xBAD0003));
  // The check list goes in with bit 0x4 set. A status worked out from this leftover value would be
  // 2, so the expected 0 shows that the failed call does not use it.
  uint32_t checklist = 0x4, status = 0xFF;
  EXPECT_EQ(VPReadyStatus(Port(0), &checklist, &status), static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_EQ(status, 0u) << "no ready bit from a failed check";
  EXPECT_EQ(VPReadyStatus(Port(0), nullptr, &status), static_cast<uint32_t>(RM_STATUS_ERROR_NULL_BUFFER));
}

}  // namespace
