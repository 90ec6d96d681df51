/* The statistics and host attribute lists of a started library, decoded
 * record by record. */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "adapter_firmware.h"
#include "attribute_boards.h"
#include "attribute_list_reader.h"
#include "converged_fake.h"
#include "fc/attributes/port_statistics.h"
#include "fc_driver.h"
#include "hba_vendor.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "port_counters.h"
#include "started_library.h"
#include "vrk/port_info.h"

namespace {

using namespace attribute_test;

using fc_test::Attribute;
using fc_test::ConvergedFake;
using fc_test::FakeFunction;
using fc_test::IdsOf;

// Builds the port statistics and host attribute lists of a started library and checks the decoded
// ids, sizes and values. A test first loads the simulated HBA API counters, the mailbox counters
// or a fake converged model with recognisable numbers, then builds, so that a value reveals its
// source. The fixed id lists below give the expected order, and converged cases derive theirs from
// them. Faults are armed directly before the build that is to meet them.
constexpr uint16_t kBuffer = 4096;

using Built = fc_test::BuiltList;
using fc_test::BuildAttributeList;

// With the default mode the list continues past the HBA API counters. The limit must not exceed
// the 4096 bytes of the buffer behind it.
Built Statistics(const HBA_NAME& name, uint32_t mode = kStatisticsWithExtraCounters, uint16_t limit = kBuffer) {
  return BuildAttributeList([&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t l) { return buildPortStatistics(&name, r, c, u, l, mode); },
                   limit);
}

// This is the order in the list, not numerical order: 1026 to 1029 follow 1045, and the two KB
// counts 1034 and 1035 come last.
const std::vector<uint16_t> kHbaApiIds = {1025, 1030, 1031, 1032, 1033, 1036, 1037, 1038, 1039, 1040, 1041,
                                          1042, 1043, 1044, 1045, 1026, 1027, 1028, 1029, 1034, 1035};
const std::vector<uint16_t> kExtraIds = {1046, 1047, 1048, 1049, 1056, 1057, 1058, 1059};

class PortStatistics : public api_test::StartedLibrary {
 protected:
  void SetUp() override { Start(AttributeBoards()); }
  void TearDown() override {
    // The fake model is removed while the library is still running, then the base class shuts that
    // down.
    model_.reset();
    StartedLibrary::TearDown();
  }
  static sim::hbaapi::PortCountersState& Counters(unsigned instance) {
    return sim::fc::TheDriver().FindBoard(instance)->Area<sim::hbaapi::PortCountersState>();
  }
  HBA_NAME Port(unsigned n) const { return api_test::NameOf(boards_[n]); }
  std::optional<ConvergedFake> model_;
};

TEST_F(PortStatistics, FibreChannelPortListsHbaApiAndMailboxCounters) {
  auto& c = Counters(0).statistics;
  // A value of 100 plus the index shows which HBA API field a record came from: 1045 must hold 114
  // and therefore reads index 14.
  for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<int64_t>(100 + i);
  // Words are four bytes, so 256 of them make 1024 bytes or 1 KB, while 255 make 1020 and round
  // down to 0.
  c[2] = 256;  // TxWords
  c[4] = 255;  // RxWords
  sim::fc::FcCounters& mailbox = sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::AdapterFirmwareState>().counters;
  // Apart from the first two, the counters are loaded with the id of the record they should end up
  // in, so the loop below can compare value and id. The initialiser follows the field order, where
  // 1028 and 1029 precede 1026 and 1027.
  mailbox = {11, 12, 1028, 1029, 1026, 1027, 1049, 1056, 1057, 1058, 1059};
  const Built b = Statistics(Port(0));
  ASSERT_EQ(b.status, 0u);
  std::vector<uint16_t> ids = kHbaApiIds;
  ids.insert(ids.end(), kExtraIds.begin(), kExtraIds.end());
  EXPECT_EQ(IdsOf(b.list), ids);
  for (const Attribute& a : b.list) EXPECT_EQ(a.value.size(), 8u) << a.id << " is a u64 record";
  // Reads from the first build only. Reading the mailbox counters makes them grow, so a later list
  // would no longer show the loaded numbers.
  auto value = [&](uint16_t id) { return fc_test::Find(b.list, id)->U64(); };
  EXPECT_EQ(value(1025), 100u);
  EXPECT_EQ(value(1030), 101u) << "TxFrames";
  EXPECT_EQ(value(1031), 103u) << "RxFrames";
  EXPECT_EQ(value(1045), 114u);
  EXPECT_EQ(value(1034), 1u) << "256 words are 1 KB";
  EXPECT_EQ(value(1035), 0u) << "255 words are 0 KB";
  // The mailbox counters: READ_STATUS and READ_LNK_STAT records from image byte 4.
  for (uint16_t id : {1026, 1027, 1028, 1029, 1049, 1056, 1057, 1058, 1059}) EXPECT_EQ(value(id), id);
  EXPECT_EQ(value(1047), 11u) << "active XRIs";
  EXPECT_EQ(value(1048), 12u) << "active RPIs";
  const Built again = Statistics(Port(0));
  EXPECT_GT(fc_test::Find(again.list, 1026)->U64(), 1026u) << "the exchange counters grow";
  VRK_LINK_INFO info{};
  ASSERT_EQ(GetLinkInfo(0, &info), 0);
  EXPECT_EQ(value(1046), info.a_linkEventTag);

  EXPECT_EQ(IdsOf(Statistics(Port(0), 0).list), kHbaApiIds) << "other modes end with 1035";
}

TEST_F(PortStatistics, StaleDataIsReadOnceMoreAfterOneRefresh) {
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortStatistics, 1);
  EXPECT_EQ(Statistics(Port(0)).status, 0u);
  EXPECT_EQ(sim::hbaapi::RefreshCount(), 1u);
  // This resets the refresh count as well, so the 1 expected below belongs to the second case
  // alone.
  sim::hbaapi::ClearFaults();
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortStatistics, 2);
  EXPECT_EQ(Statistics(Port(0)).list.size(), kHbaApiIds.size() + kExtraIds.size()) << "a stale second answer is used";
  EXPECT_EQ(sim::hbaapi::RefreshCount(), 1u) << "never a second refresh";
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortStatistics, HBA_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Statistics(Port(0)).status, static_cast<uint32_t>(HBA_STATUS_ERROR_NOT_SUPPORTED));
  // The limit includes the count word: 4 bytes for it, 4 for the record header and 8 for the value
  // make 16, so 12 is too small even for one record.
  EXPECT_EQ(Statistics(Port(0), 1, 12).status, static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE));
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  EXPECT_EQ(Statistics(unknown).status, static_cast<uint32_t>(RM_STATUS_ERROR)) << "the failed classification query";
}

TEST_F(PortStatistics, ConvergedFunctions) {
  struct Case {
    const char* name;
    HBA_NAME port;
    uint32_t kind;
    bool tenGBaseT;
    std::vector<uint16_t> ids;
  };
  const HBA_NAME iscsi{{0x10, 0, 0, 0x90, 0xFA, 0x70, 0x04, 0x01}}, nic{{0x10, 0, 0, 0x90, 0xFA, 0x70, 0x04, 0x02}};
  std::vector<uint16_t> fcoe;
  // The FCoE list is the Fibre Channel one without 1038, followed by the extra ids and the PHY
  // counters 1060 to 1064.
  for (uint16_t id : kHbaApiIds)
    if (id != 1038) fcoe.push_back(id);
  fcoe.insert(fcoe.end(), kExtraIds.begin(), kExtraIds.end());
  fcoe.insert(fcoe.end(), {1060, 1061, 1062, 1063, 1064});
  const Case cases[] = {
      {"iSCSI without the PHY: an empty list", iscsi, FEATURE_TAG_IS_MW_iSCSI, false, {}},
      {"NIC with the PHY: its counters", nic, FEATURE_TAG_IS_MW_NIC, true, {1060, 1061, 1062, 1063, 1064}},
      {"10GBASE-T FCoE: no error frames", Port(kFcoe), FEATURE_TAG_IS_MW_FCoE, true, fcoe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_.emplace();
    // The kind, the statistics support and the 10GBASE-T mark 426 are separate tags; the last
    // decides whether the PHY counters are listed.
    FakeFunction& f = model_->Add(c.port, {{c.kind, 1}, {FEATURE_TAG_STATISTICS, 1}, {426, c.tenGBaseT ? 1 : 0}});
    // The zeros in 1061 and 1064 are deliberate input: a counter of 0 is still a record.
    f.u32 = {{1060, 60}, {1061, 0}, {1062, 62}, {1064, 0}};
    // The value needs more than 32 bits, so a truncated copy would show up as 0x63.
    f.u64 = {{1063, 0x100000063ull}};
    const Built b = Statistics(c.port);
    ASSERT_EQ(b.status, 0u);
    EXPECT_EQ(IdsOf(b.list), c.ids);
    ASSERT_FALSE(model_->calls.refresh_modes.empty());
    EXPECT_EQ(model_->calls.refresh_modes.back(), 10u);
    if (c.tenGBaseT) {
      EXPECT_EQ(fc_test::Find(b.list, 1063)->U64(), 0x100000063ull);
    }
    model_.reset();
  }
  model_.emplace();
  // Without statistics support the build fails with a status of its own, in contrast to the iSCSI
  // case above, which succeeds with an empty list.
  model_->Add(iscsi, {{FEATURE_TAG_STATISTICS, 0}});
  EXPECT_EQ(Statistics(iscsi).status, static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
}

TEST_F(PortStatistics, HostAttributes) {
  const HBA_NAME name = Port(0);
  auto build = [&](uint16_t limit) {
    return BuildAttributeList([&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t l) { return buildServerAttributes(&name, r, c, u, l); },
                     limit);
  };
  const Built b = build(kBuffer);
  ASSERT_EQ(b.status, 0u);
  EXPECT_EQ(IdsOf(b.list), (std::vector<uint16_t>{257, 258, 259, 260, 262, 264, 265, 266}));
  // Returns a copy of the record, and the id must be present, as the result of Find is
  // dereferenced directly.
  auto find = [&](uint16_t id) { return *fc_test::Find(b.list, id); };
  EXPECT_EQ(find(258).Text(), find(259).Text());
  EXPECT_EQ(find(260).Text(), "11.2.134.0");
  EXPECT_EQ(find(262).U32(), 0x40000u);
  EXPECT_EQ(find(265).value, std::vector<uint8_t>{2});
  EXPECT_NE(find(266).offset % 4, 0u) << "the unpadded 5-byte record 265 leaves 266 unaligned";
  EXPECT_EQ(find(266).U32(), kBoardCount) << "every port of the host";
  const Attribute& r265 = find(265);
  // The limit ends right behind the header of 265. Its single value byte no longer fits, so this
  // also shows that the record needs exactly 5 bytes.
  EXPECT_EQ(build(static_cast<uint16_t>(r265.offset + 4)).status,
            static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE))
      << "room for 257 to 264 but not for 265";
}

}  // namespace
