/* The discovery list and the second-generation lists of a started
 * library's ports. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_firmware.h"
#include "callback_ids.h"
#include "converged_fake.h"
#include "fc/ports/discovery_attributes.h"
#include "fc/features/feature_list.h"
#include "fc/ports/port_attributes.h"
#include "fc/attributes/port_statistics.h"
#include "mailbox.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/second_generation_lists.h"
#include "mavrik/status.h"
#include "port_boards.h"
#include "port_counters.h"
#include "port_list.h"
#include "vrk/fcoe.h"

namespace {

using namespace fc_test;

// Builds the discovery list and the second-generation adapter, port and statistics lists of
// simulated ports, and checks which records come, in what order and with what values. A case first
// shapes a port through the simulator's state, an injected fault, a library call or a converged
// fake, then lets BuildList run the builder and read the records back. Where order matters the
// list is reduced to its ids and compared with a fixed sequence. The fixture sets the boards anew
// and starts the library for each case.
constexpr uint16_t kHostName = 513, kNodeWwn = 518, kFabricName = 535, kFunctionType = 556, kMac = 571,
                   k10GBaseT = 585, kPortNames = 586, kRunningInVm = 587;

// Keeps order and repeats, so comparing the result also catches a record that moved or came twice.
std::vector<uint16_t> Ids(const List& list) {
  std::vector<uint16_t> ids;
  for (const Record& r : list.records) ids.push_back(r.id);
  return ids;
}

class Discovery : public PortBoards {
 protected:
  List Of(const HBA_NAME& name) { return BuildList(buildDiscoveryAttributes, name); }
};

TEST_F(Discovery, ListsByKindOfPort) {
  // The fake is local to this case, so it is gone before the fixture tears the library down.
  ConvergedFake fake;
  FakeFunction& iscsi = fake.Add(1, {{FEATURE_TAG_IS_MW_iSCSI, 1}});
  iscsi.text = {{RM_PORT_ATTR_MAC_ADDRESS, "00-11-22-33-44-55"}, {kPortNames, "A,B"}};
  iscsi.u32 = {{kFunctionType, 1}};
  // Only the NIC carries tag 426, and it is the one row that expects 2 and not 1 in record 585.
  FakeFunction& nic = fake.Add(2, {{FEATURE_TAG_IS_MW_NIC, 1}, {426, 1}});
  nic.text = {{RM_PORT_ATTR_MAC_ADDRESS, "00:11:22:33:44:55"}};
  nic.u32 = {{RM_PORT_ATTR_SRIOV_STATE, 1}};
  FakeFunction& fcoe = fake.Add(Name(kFcoe), {{FEATURE_TAG_IS_MW_FCoE, 1}});
  fcoe.u32 = {{RM_PORT_ATTR_PORT_STATE, 2}};

  struct Case {
    const char* what;
    HBA_NAME name;
    size_t functionTypes;   // 556 records
    uint32_t functionType;  // the last 556
    bool hbaApi;            // 518, 535 and 782 present
    uint32_t baseT;         // 585
  };
  // A plain Fibre Channel port carries record 556 twice, with the same bytes. The NIC has none,
  // and the fake gives it no function type. The three HBA API records appear just for the two
  // ports that are real boards.
  const Case cases[] = {
      {"plain Fibre Channel", Name(kPlain), 2, 0, true, 1},
      {"FCoE", Name(kFcoe), 1, 2, true, 1},
      {"iSCSI", iscsi.name, 1, 1, false, 1},
      {"NIC", nic.name, 0, 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const List list = Of(c.name);
    ASSERT_EQ(list.status, RM_STATUS_OK);
    ASSERT_FALSE(list.records.empty());
    EXPECT_EQ(list.records.front().id, kHostName);
    const auto types = list.All(kFunctionType);
    ASSERT_EQ(types.size(), c.functionTypes);
    if (!types.empty()) {
      EXPECT_EQ(types.back()->U32(), c.functionType);
    }
    if (types.size() == 2) {
      EXPECT_EQ(types[0]->value, types[1]->value);
    }
    // The cast in the list gives its elements one common type, which a braced range needs.
    for (uint16_t id : {kNodeWwn, kFabricName, uint16_t{RM_PORT_ATTR_DISCOVERED_PORTS}})
      EXPECT_EQ(list.Has(id), c.hbaApi) << id;
    EXPECT_EQ(list.U32(k10GBaseT), c.baseT);
  }
  const List iscsiList = Of(iscsi.name);
  ASSERT_TRUE(iscsiList.Has(kMac));
  // The six bytes of the dashed text are padded with zeros to eight. The NIC's address is written
  // with colons, and that form yields no record at all.
  EXPECT_EQ(iscsiList.First(kMac)->value, (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0}));
  EXPECT_EQ(iscsiList.First(kPortNames)->Text(), "A,B");
  EXPECT_FALSE(Of(nic.name).Has(kMac)) << "not the MAC text form";
  EXPECT_EQ(Of(nic.name).U32(RM_PORT_ATTR_SRIOV_STATE), 1u);
  EXPECT_EQ(fake.calls.refresh_modes.front(), 4u);
}

TEST_F(Discovery, HeldDownStateAndAdapterStoppedAtItsCriticalTemperature) {
  ASSERT_EQ(VRK_SetPersistLinkDown(Board(kHoldable), 1), 0);
  const List held = Of(Name(kHoldable));
  // Both state records are corrected to show that the link is held down. The second-generation
  // port list, built after the same call, keeps the plain online state.
  EXPECT_EQ(held.U32(RM_PORT_ATTR_PORT_STATE), uint32_t{RM_PORT_STATE_HELD_DOWN_ONLINE});
  EXPECT_EQ(held.U32(RM_PORT_ATTR_PHYSICAL_STATE), uint32_t{RM_PORT_STATE_HELD_DOWN_ONLINE});

  sim::fc::ArmMailboxStatus(Sim(kPlain), 0x17, 0xFA, 3);  // the temperature read: over temperature
  const List stopped = Of(Name(kPlain));
  // The error status does not cut the list short: the usual last record is still there, so a
  // caller can read the records in spite of the status.
  EXPECT_EQ(stopped.status, RM_STATUS_ERROR_ADAPTER_STOPPED);
  EXPECT_EQ(stopped.records.back().id, k10GBaseT) << "the complete list";

  // The flag belongs to the global feature list and adds a record at the end, so the list without
  // that record has to be built first.
  gMainFeatureList.SetRunningInVM();
  sim::fc::ArmMailboxStatus(Sim(kPlain), 0x17, 0xFA, 3);
  const List inVm = Of(Name(kPlain));
  EXPECT_EQ(inVm.status, RM_STATUS_ERROR_ADAPTER_STOPPED);
  EXPECT_EQ(inVm.records.back().id, kRunningInVm);
  EXPECT_EQ(inVm.U32(kRunningInVm), 1u);
}

TEST_F(Discovery, Failures) {
  // A name that belongs to no board: first byte 0x10, last byte 0x42, the rest zero.
  HBA_NAME unknown = {};
  unknown.wwn[0] = 0x10;
  unknown.wwn[7] = 0x42;
  EXPECT_EQ(Of(unknown).status, RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND);
  // The name is a good one here; only the limit of 16 bytes makes the call fail.
  EXPECT_EQ(BuildList(buildDiscoveryAttributes, Name(kPlain), 16).status, RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  for (auto build : {buildHbaAttributes2, buildPortAttributes2}) EXPECT_EQ(BuildList(build, unknown).status, 72u);
}

TEST_F(Discovery, SecondGenerationLists) {
  const List adapter = BuildList(buildHbaAttributes2, Name(kPlain));
  ASSERT_EQ(adapter.status, RM_STATUS_OK);
  // Only the head of the adapter list is fixed here; the records behind it depend on the board's
  // VPD, which AdapterListVpdTexts covers.
  const std::vector<uint16_t> adapterIds = {4097, 1, 2, 3, 4, 5, 4098, 6, 4108, 8, 9, 7, 4099, 4100};
  std::vector<uint16_t> ids = Ids(adapter);
  // The length must be checked before the cut, as resize would fill a short list up with zeros and
  // so report ids that were never there.
  ASSERT_GE(ids.size(), adapterIds.size());
  ids.resize(adapterIds.size());
  EXPECT_EQ(ids, adapterIds);
  EXPECT_EQ(adapter.U32(4099), 0x10DFu) << "the low 16 bits of the vendor-specific id";

  ASSERT_EQ(VRK_SetPersistLinkDown(Board(kHoldable), 1), 0);
  const List port = BuildList(buildPortAttributes2, Name(kHoldable));
  ASSERT_EQ(port.status, RM_STATUS_OK);
  // The port list is compared whole, so an added record fails this just as a missing one does.
  EXPECT_EQ(Ids(port), (std::vector<uint16_t>{4097, 4098, 4106, 1, 4104, 4099, 5, 4100, 4101, 4102, 4103, 2, 3, 4,
                                              4105}));
  EXPECT_EQ(port.U32(RM_PORT2_ATTR_PORT_STATE), uint32_t{HBA_PORTSTATE_ONLINE}) << "not corrected";

  HBA_NAME unknown = {};
  unknown.wwn[0] = 0x10;
  unknown.wwn[7] = 0x42;
  uint8_t area[64];
  uint32_t count = 0;
  uint16_t used = 0;
  // Called directly because this builder takes a mode as its last argument, which the form
  // BuildList expects does not have.
  EXPECT_EQ(buildPortStatistics2(&unknown, area + 4, &count, &used, sizeof area, 1),
            RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND);
}

/* The VPD model and program type follow 4115 and come before 4102: the
 * program type only after a model, each cut to its field less one byte. */
TEST_F(Discovery, AdapterListVpdTexts) {
  struct Case {
    const char* what;
    std::string model, programType;
    bool unreadable;
    std::vector<uint16_t> vpdIds;
    std::string wantModel, wantType;
  };
  // A text that fills its field loses its last character: 80 letters come back as 79, and 256 as
  // 255. An empty program type yields no record, not an empty one.
  const Case cases[] = {
      {"both", "FC-2P16", "FC firmware", false, {4112, 4116}, "FC-2P16", "FC firmware"},
      {"full fields are cut", std::string(80, 'M'), std::string(256, 'P'), false, {4112, 4116},
       std::string(79, 'M'), std::string(255, 'P')},
      {"model only", "FC-2P16", "", false, {4112}, "FC-2P16", ""},
      {"program type without a model", "", "FC firmware", false, {}, "", ""},
      {"VPD unreadable", "FC-2P16", "FC firmware", true, {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The board is changed while the library runs, and no row restarts it, so the texts must be
    // read when the list is built.
    Sim(kPlain).model = c.model;
    Sim(kPlain).program_type = c.programType;
    // Faults are cleared in each row, so the VPD read fails only where the row asks for it.
    sim::fc::TheDriver().ClearFaults();
    if (c.unreadable)
      sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_GET_VPD,
                                       sim::fc::Fault::DriverStatus(1, 100, Sim(kPlain).instance));
    const List list = BuildList(buildHbaAttributes2, Name(kPlain));
    ASSERT_EQ(list.status, RM_STATUS_OK);
    std::vector<uint16_t> ids = Ids(list);
    // The list is cut behind the kernel firmware version. What follows must be the VPD records of
    // the row and then the adapter family, which is there even when the VPD cannot be read. A
    // diagnostic version at the very end is allowed but not required, so it is dropped first.
    const auto last = std::find(ids.begin(), ids.end(), uint16_t{RM_HBA2_ATTR_KERNEL_FW_VERSION});
    ASSERT_NE(last, ids.end());
    std::vector<uint16_t> tail(last + 1, ids.end());
    if (!tail.empty() && tail.back() == RM_HBA2_ATTR_DIAG_VERSION) tail.pop_back();
    std::vector<uint16_t> want = c.vpdIds;
    want.push_back(RM_HBA2_ATTR_ADAPTER_FAMILY);
    EXPECT_EQ(tail, want);
    // The order check above has already settled whether the record belongs here; this test only
    // keeps First from being read through a null pointer.
    if (list.Has(RM_HBA2_ATTR_VPD_MODEL)) {
      EXPECT_EQ(list.First(RM_HBA2_ATTR_VPD_MODEL)->Text(), c.wantModel);
    }
    if (list.Has(RM_HBA2_ATTR_VPD_PROGRAM_TYPE)) {
      EXPECT_EQ(list.First(RM_HBA2_ATTR_VPD_PROGRAM_TYPE)->Text(), c.wantType);
    }
  }
}

/* Mode 0 ends with the kilobyte counters (11); mode 1 adds 22 to 29. Each
 * value is that of the first-generation id of the same meaning. */
TEST_F(Discovery, SecondGenerationStatisticsByMode) {
  auto& counters = Sim(kPlain).Area<sim::hbaapi::PortCountersState>().statistics;
  // No two counters are alike: index 0 holds 4096, index 1 holds 8193 and index 2 holds 12290, so
  // a value placed in the wrong record shows up.
  for (size_t i = 0; i < counters.size(); ++i) counters[i] = static_cast<int64_t>(4096 * (i + 1) + i);
  const HBA_NAME name = Name(kPlain);
  // Binds the mode so that a builder with six arguments fits the five that BuildList passes. It is
  // generic so that the builders of both generations can go through it.
  auto build = [&](auto builder, uint32_t mode) {
    return BuildList([&](const HBA_NAME* n, uint8_t* r, uint32_t* c, uint16_t* u, uint16_t l) {
      return static_cast<uint32_t>(builder(n, r, c, u, l, mode));
    }, name);
  };
  // The ids do not rise throughout: 2 to 5 come after 21, and the kilobyte counters 10 and 11
  // close mode 0. Mode 1 only appends to this sequence.
  const std::vector<uint16_t> modeZero = {1, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 2, 3, 4, 5, 10, 11};
  std::vector<uint16_t> modeOne = modeZero;
  for (uint16_t id = 22; id <= 29; ++id) modeOne.push_back(id);

  const List zero = build(buildPortStatistics2, 0);
  ASSERT_EQ(zero.status, RM_STATUS_OK);
  EXPECT_EQ(Ids(zero), modeZero);
  /* The board's traffic counters grow with each read: both lists read the same ones. */
  auto& mailbox = Sim(kPlain).Area<sim::fc::AdapterFirmwareState>().counters;
  const sim::fc::FcCounters before = mailbox;
  const List one = build(buildPortStatistics2, 1);
  ASSERT_EQ(one.status, RM_STATUS_OK);
  EXPECT_EQ(Ids(one), modeOne);
  // The variable is a reference into the simulated board, so this assignment winds the board
  // itself back to where the mode 1 list started.
  mailbox = before;
  const List first = build(buildPortStatistics, 1);
  ASSERT_EQ(first.status, RM_STATUS_OK);
  for (const Record& r : one.records) {
    // The first-generation ids leave a gap of six after the twenty-fifth: 25 pairs with 1049, but
    // 26 with 1056 and 29 with 1059.
    const uint16_t same = r.id <= 25 ? static_cast<uint16_t>(1024 + r.id) : static_cast<uint16_t>(1030 + r.id);
    ASSERT_TRUE(first.Has(same)) << same;
    EXPECT_EQ(r.U64(), first.First(same)->U64()) << r.id << " against " << same;
  }
}

}  // namespace
