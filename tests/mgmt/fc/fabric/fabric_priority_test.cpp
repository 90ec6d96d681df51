/* The fabric priority list and the VM-ID table of a started library, on
 * simulated Tessaly ports whose driver keeps the ranges and the table. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "fc/fabric/fabric_priority.h"
#include "fake_clock.h"
#include "fc_driver.h"
#include "file_text.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/priority_tagging.h"
#include "mavrik/status.h"
#include "priority_tagging_state.h"
#include "started_library.h"
#include "vrk/vrk_status.h"

namespace {

using api_test::NameOf;
namespace tagging = sim::fc::tagging;

/* The driver parameter as the fake lookup answers it. */
uint32_t g_param_status = 0;
// 0 means tagging is switched off, and the library then refuses with
// RM_STATUS_ERROR_VM_TAGGING_OFF.
uint32_t g_param_value = 1;
// Stands in for the lookup of driver parameters. A different parameter name is refused, so the
// tests also show which one is asked for. The value is written even when g_param_status is a
// failure, so the caller has to look at the status.
uint32_t FakeLookup(HBA_NAME, const char* name, uint32_t* value) {
  if (std::strcmp(name, "vm-priority-tagging") != 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *value = g_param_value;
  return g_param_status;
}

/* A caller's list buffer of exactly `capacity` entries, its bytes `fill`. */
template <class List>
struct ListBuffer {
  std::vector<uint8_t> bytes;
  // Four header bytes and the entries, with nothing to spare, so a write past the capacity leaves
  // the allocation: three entries of 12 bytes make 40 bytes in all.
  ListBuffer(uint8_t capacity, size_t entryBytes, uint8_t fill = 0) : bytes(4 + entryBytes * capacity, fill) {
    // Cleared whatever the fill, so the version 1 the tests expect must come from the library.
    bytes[0] = 0;
    bytes[1] = capacity;
  }
  // Points into the vector, so it is valid while this object lives.
  List* get() { return reinterpret_cast<List*>(bytes.data()); }
};
// Entries are 12 bytes here and follow the 4 byte header, so entry 3 starts at byte 40. The index
// is not checked against the capacity.
struct PriorityList : ListBuffer<QfpaPriorityList> {
  explicit PriorityList(uint8_t capacity, uint8_t fill = 0) : ListBuffer(capacity, 12, fill) {}
  QfpaPriorityEntry& operator[](size_t i) { return *reinterpret_cast<QfpaPriorityEntry*>(&bytes[4 + 12 * i]); }
};
// The same layout with entries of 296 bytes, so a table of two takes 596 bytes.
struct VmidList : ListBuffer<VmidMappingList> {
  explicit VmidList(uint8_t capacity, uint8_t fill = 0) : ListBuffer(capacity, 296, fill) {}
  VmidMappingEntry& operator[](size_t i) { return *reinterpret_cast<VmidMappingEntry*>(&bytes[4 + 296 * i]); }
};

class FabricPriority : public api_test::StartedLibrary {
 protected:
  /* Two Tessaly ports and one of another family. */
  void SetUp() override {
    auto boards = api_test::Adapters(3, 1);
    // Set before Start, so the library finds the family when it discovers the ports. Port 2 keeps
    // its own id and serves as the unsupported one.
    for (unsigned n : {0u, 1u}) boards[n].device_id = boards[n].subsystem_id = 0xE200;
    Start(boards);
    // The former lookup is kept and put back in TearDown, because the setting belongs to the
    // process and not to this fixture.
    previous_ = fabric_priority::SetDriverParamLookup(FakeLookup);
    g_param_status = 0;
    g_param_value = 1;
    sim::fc::TheDriver().ClearJournal();
  }
  void TearDown() override {
    fabric_priority::SetDriverParamLookup(previous_);
    // Several tests turn logging on through this global; resetting it keeps the next test from
    // logging.
    Options.LOG_MODE = 0;
    StartedLibrary::TearDown();
  }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  static sim::fc::PriorityTaggingState& State(unsigned n) {
    return sim::fc::TheDriver().FindBoard(n)->Area<sim::fc::PriorityTaggingState>();
  }
  // Returns copies, so the result stays usable after the journal is cleared.
  static std::vector<sim::fc::JournalEntry> SentTo(uint64_t callback) {
    std::vector<sim::fc::JournalEntry> out;
    for (const auto& e : sim::fc::TheDriver().Journal())
      if (e.callback_id == callback) out.push_back(e);
    return out;
  }
  static void Ranges(unsigned n, std::vector<sim::fc::PriorityRange> ranges) { State(n).ranges = std::move(ranges); }

  fabric_priority::DriverParamLookup previous_ = nullptr;
};

TEST_F(FabricPriority, RangesOfAGroupGetTheNextLetter) {
  // The third argument marks a range as a group of its own. Marked ranges take A, B, C in list
  // order and unmarked ones get the character 0 without using up a letter, which gives A0BC0.
  Ranges(0, {sim::fc::MakeRange(0, 9, 1, 0x31), sim::fc::MakeRange(10, 19, 0), sim::fc::MakeRange(20, 29, 1),
             sim::fc::MakeRange(30, 39, 1), sim::fc::MakeRange(40, 49, 0)});
  PriorityList list(5);
  ASSERT_EQ(CRM_GetQFPAPriorityList(Port(0), list.get()), 0u);
  EXPECT_EQ(list.get()->version, 1);
  EXPECT_EQ(list.get()->count, 5);
  std::string letters;
  for (size_t i = 0; i < 5; ++i) letters += static_cast<char>(list[i].groupId);
  EXPECT_EQ(letters, "A0BC0");
  EXPECT_EQ(list[0].rangeStart, 0);
  EXPECT_EQ(list[0].rangeEnd, 9);
  EXPECT_EQ(list[0].groupFlag, 1);
  EXPECT_EQ(list[0].driverByte, 0x31);
  EXPECT_EQ(list[3].rangeStart, 30);
}

TEST_F(FabricPriority, PastTwentySixGroupsTheLetterIsLeftAndAWarningLogged) {
  std::vector<sim::fc::PriorityRange> ranges;
  // Two ranges more than there are letters, all of them marked as groups.
  for (uint8_t i = 0; i < 28; ++i) ranges.push_back(sim::fc::MakeRange(i, i, 1));
  Ranges(0, ranges);
  // Must be set before the call, because the warnings are looked for in the log.
  Options.LOG_MODE = 0x2;
  PriorityList list(28, 0xEE);
  ASSERT_EQ(CRM_GetQFPAPriorityList(Port(0), list.get()), 0u);
  for (size_t i = 0; i < 26; ++i) EXPECT_EQ(list[i].groupId, 'A' + i);
  // The entry keeps the caller's fill. Counting on past Z would have stored the character after
  // it, and the call as a whole still succeeds.
  EXPECT_EQ(list[26].groupId, 0xEE);
  EXPECT_EQ(list[27].groupId, 0xEE);
  const std::string log = api_test::Contents("/tmp/rm.log");
  for (const char* entry : {"Entry 26 has no groupId", "Entry 27 has no groupId"})
    EXPECT_NE(log.find(std::string("WARNING: CRM_GetQFPAPriorityList, There are more than 26 entries. ") + entry),
              std::string::npos);
}

TEST_F(FabricPriority, ASmallCapacityGetsMoreDataWithTheCountNeeded) {
  Ranges(0, std::vector<sim::fc::PriorityRange>(7, sim::fc::MakeRange(1, 2, 1)));
  // The answer reports 7, the number needed, and not the 3 that fit, so a caller can allocate that
  // many and ask again, as the next call does.
  PriorityList small(3);
  EXPECT_EQ(CRM_GetQFPAPriorityList(Port(0), small.get()), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_EQ(small.get()->count, 7);
  PriorityList enough(7);
  EXPECT_EQ(CRM_GetQFPAPriorityList(Port(0), enough.get()), 0u);
  EXPECT_EQ(enough.get()->count, 7);

  /* A driver answering success with more entries than asked for: no
   * more than the capacity is converted (the buffer holds exactly three). */
  auto base = sim::fc::TheDriver().HandlerOf(tagging::kGetQfpaList);
  ASSERT_TRUE(base);
  // Raises the requested count before passing the call on, so the simulated driver believes there
  // is room for 255 entries and answers with all seven. The library has to compare the answer with
  // the caller's capacity of 3 itself.
  sim::fc::TheDriver().SetHandler(tagging::kGetQfpaList, [h = base->first](sim::fc::Call& call) {
    call.Param(1)[tagging::kQfpaCount] = 255;
    return h(call);
  });
  PriorityList three(3);
  EXPECT_EQ(CRM_GetQFPAPriorityList(Port(0), three.get()), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_EQ(three.get()->count, 7);

  // Claims nine entries, fills none and reports success; the table below has room for two.
  sim::fc::TheDriver().SetHandler(tagging::kGetVmidMap, [](sim::fc::Call& call) {
    call.Param(1)[tagging::kVmidCount] = 9;
    return 0;
  });
  VmidList table(2);
  EXPECT_EQ(CRM_GetVMIDMapping(Port(0), table.get()), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_EQ(table.get()->count, 9);
}

TEST_F(FabricPriority, TimingLogsTheReadsOwnIntervalInMicroseconds) {
  testing_support::ScopedFakeClock clock;
  Ranges(0, {sim::fc::MakeRange(0, 9, 1)});
  auto base = sim::fc::TheDriver().HandlerOf(tagging::kGetQfpaList);
  ASSERT_TRUE(base);
  // The clock moves while the read is under way, by 1,500,000 microseconds, so the log must show
  // exactly 1.500000 seconds however fast the test runs.
  sim::fc::TheDriver().SetHandler(tagging::kGetQfpaList, [h = base->first, &clock](sim::fc::Call& call) {
    clock->Advance(std::chrono::microseconds(1500000));
    return h(call);
  });
  Options.LOG_MODE = 0x200000;
  PriorityList list(5);
  ASSERT_EQ(CRM_GetQFPAPriorityList(Port(0), list.get()), 0u);
  EXPECT_NE(api_test::Contents("/tmp/rm.log").find("completed in 1.500000 seconds"), std::string::npos);
}

TEST_F(FabricPriority, VmidEntriesTakeTheLetterOfTheFirstRangeHoldingTheirPriority) {
  State(0).vmids = {sim::fc::MakeVmid("vm-one", 12, 4)};
  struct Case {
    std::vector<sim::fc::PriorityRange> ranges;
    uint8_t letter;
  };
  // Priority 12 lies in 10 to 19, the second group, hence B. In the second case it falls into the
  // gap between 9 and 20, so no letter is assigned and the fill 0xEE stays.
  const Case cases[] = {
      {{sim::fc::MakeRange(0, 9, 1), sim::fc::MakeRange(10, 19, 1)}, 'B'},
      {{sim::fc::MakeRange(0, 9, 1), sim::fc::MakeRange(20, 29, 1)}, 0xEE},
  };
  for (const Case& c : cases) {
    Ranges(0, c.ranges);
    VmidList table(1, 0xEE);
    ASSERT_EQ(CRM_GetVMIDMapping(Port(0), table.get()), 0u);
    EXPECT_EQ(table.get()->count, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(table[0].vmId), "vm-one");
    EXPECT_EQ(table[0].priority, 12);
    EXPECT_EQ(table[0].priority2, 4);
    EXPECT_EQ(table[0].groupId, c.letter);
  }

  /* Seven ranges: the list is read a second time with the count the first
   * read reported; the last range's letter is found. */
  std::vector<sim::fc::PriorityRange> seven;
  // Builds the ranges 0-1, 2-3 and so on up to 12-13. Priority 12 is held by the seventh, whose
  // letter is G, so stopping after the first five would miss it.
  for (uint8_t i = 0; i < 7; ++i) seven.push_back(sim::fc::MakeRange(static_cast<uint8_t>(2 * i), 2 * i + 1, 1));
  Ranges(0, seven);
  sim::fc::TheDriver().ClearJournal();
  VmidList table(1);
  ASSERT_EQ(CRM_GetVMIDMapping(Port(0), table.get()), 0u);
  EXPECT_EQ(table[0].groupId, 'G');
  const auto reads = SentTo(tagging::kGetQfpaList);
  ASSERT_EQ(reads.size(), 2u);
  // The first read asks for five entries and the second for the seven reported. An entry takes 6
  // bytes in the driver's request, against 12 in the caller's list, so the lengths are 34 and 46.
  EXPECT_EQ(reads[0].header[2], 4u + 6 * 5);
  EXPECT_EQ(reads[1].header[2], 4u + 6 * 7);
}

TEST_F(FabricPriority, UpdatesStopAtTheFirstFailure) {
  State(0).vmids = {sim::fc::MakeVmid("vm-a", 1), sim::fc::MakeVmid("vm-b", 1), sim::fc::MakeVmid("vm-c", 1)};
  VmidList list(3);
  const char* ids[] = {"vm-a", "vm-b", "vm-c"};
  for (size_t i = 0; i < 3; ++i) {
    // Copies the four characters without a terminator; the buffer was filled with zeros, which end
    // the string.
    std::memcpy(list[i].vmId, ids[i], 4);
    list[i].updateKind = 1;
    // Gives 20, 21 and 22, all different from the stored 1, so an update that went through can be
    // recognised.
    list[i].priority = static_cast<uint8_t>(20 + i);
  }
  list[2].updateKind = 3;
  list[2].priority2 = 8;
  /* The second update fails with driver status 11. */
  auto base = sim::fc::TheDriver().HandlerOf(tagging::kUpdateVmidMap);
  ASSERT_TRUE(base);
  int calls = 0;
  sim::fc::TheDriver().SetHandler(tagging::kUpdateVmidMap, [h = base->first, &calls](sim::fc::Call& call) {
    if (++calls == 2) {
      // The call itself returns 0 and the failure is in its status, so the library has to check
      // both.
      call.SetStatus(11);
      return 0;
    }
    return h(call);
  });
  Options.LOG_MODE = 0x2;
  EXPECT_EQ(CRM_UpdateVMIDMapping(Port(0), list.get()), static_cast<uint32_t>(RM_STATUS_ERROR_VMID_UPDATE_REFUSED));
  EXPECT_EQ(list.get()->version, 1);
  EXPECT_EQ(SentTo(tagging::kUpdateVmidMap).size(), 2u) << "the third is not sent";
  // The update made before the failure stays in force and is not rolled back, while the third
  // entry still has its old priority.
  EXPECT_EQ(State(0).vmids[0][tagging::kVmidPriority], 20);
  EXPECT_EQ(State(0).vmids[2][tagging::kVmidPriority], 1);
  EXPECT_NE(api_test::Contents("/tmp/rm.log")
                .find("CRM_UpdateVMIDMapping, VRK_UpdateVMIDMapping failed, status: 11 board: 0, entry: 1"),
            std::string::npos);

  /* Kind 3 sends zeros as the priority, whatever the caller's bytes. */
  sim::fc::TheDriver().ClearJournal();
  // Moves the counter past 2, so the handler fails no call in the second run.
  calls = 10;
  EXPECT_EQ(CRM_UpdateVMIDMapping(Port(0), list.get()), 0u);
  const auto sent = SentTo(tagging::kUpdateVmidMap);
  ASSERT_EQ(sent.size(), 3u);
  const auto& third = sent[2].sent[0];
  // The caller's entry holds 22 and 8 in these fields. The entry starts 8 bytes into the request,
  // which together with its 296 bytes makes the 304 checked below.
  EXPECT_EQ(third[8 + tagging::kVmidPriority], 0);
  EXPECT_EQ(third[8 + tagging::kVmidPriority2], 0);
  EXPECT_EQ(third[8 + tagging::kVmidUpdateKind], 3);
  EXPECT_EQ(sent[0].sent[0][8 + tagging::kVmidPriority], 20);
  EXPECT_EQ(sent[0].header[2], 304u);
}

TEST_F(FabricPriority, PortChecksComeBeforeAnyRequest) {
  PriorityList list(4);
  VmidList table(1);
  g_param_value = 0;
  EXPECT_EQ(CRM_GetQFPAPriorityList(Port(0), list.get()), static_cast<uint32_t>(RM_STATUS_ERROR_VM_TAGGING_OFF));
  EXPECT_EQ(CRM_UpdateVMIDMapping(Port(0), table.get()), static_cast<uint32_t>(RM_STATUS_ERROR_VM_TAGGING_OFF));
  g_param_value = 1;
  // The parameter value is back to 1, so the failure can only come from the lookup's status, which
  // is passed on unchanged.
  g_param_status = RM_STATUS_ERROR_GET_DRIVER_TYPE;
  EXPECT_EQ(CRM_GetVMIDMapping(Port(0), table.get()), static_cast<uint32_t>(RM_STATUS_ERROR_GET_DRIVER_TYPE));
  g_param_status = 0;
  // The lookup would allow tagging here; the port is refused because of its family.
  EXPECT_EQ(CRM_GetQFPAPriorityList(Port(2), list.get()), static_cast<uint32_t>(RM_STATUS_ERROR_HW_NOT_SUPPORTED));
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, 8);
  EXPECT_EQ(CRM_GetVMIDMapping(unknown, table.get()), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
  EXPECT_EQ(CRM_GetQFPAPriorityList(Port(0), nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // None of the refused calls may have reached the driver, whichever check stopped it.
  for (uint64_t id : {tagging::kGetQfpaList, tagging::kGetVmidMap, tagging::kUpdateVmidMap})
    EXPECT_TRUE(SentTo(id).empty());
}

TEST_F(FabricPriority, DriverStatusesMapPerOperation) {
  using fabric_priority::Operation;
  struct Case {
    uint32_t driver;
    uint32_t list, table, update;
  };
  // Columns are the driver status and the results for list, table and update. Status 11 has a
  // meaning of its own for updates, 733, and is a general error for the two reads; the last row
  // shows a status without a mapping, which gives 1 throughout.
  const Case cases[] = {
      {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 11, 11, 11}, {8, 730, 730, 730}, {9, 731, 731, 731},
      {10, 732, 732, 732}, {11, 1, 1, 733}, {0xBAD0004, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    auto& driver = sim::fc::TheDriver();
    for (uint64_t id : {tagging::kGetQfpaList, tagging::kGetVmidMap, tagging::kUpdateVmidMap})
      driver.InjectFault(id, sim::fc::Fault::DriverStatus(c.driver));
    PriorityList list(4);
    VmidList table(1);
    EXPECT_EQ(CRM_GetQFPAPriorityList(Port(1), list.get()), c.list);
    EXPECT_EQ(CRM_GetVMIDMapping(Port(1), table.get()), c.table);
    EXPECT_EQ(CRM_UpdateVMIDMapping(Port(1), table.get()), c.update);
    // Removes the injected status, so the next row meets its own and not this one.
    driver.ClearFaults();
  }
  /* More entries than one update carries is no answer an update expects. */
  EXPECT_EQ(fabric_priority::MapDriverStatus(VRK_ERR_TOO_SMALL, Operation::kVmidUpdate), 1u);
  EXPECT_EQ(fabric_priority::MapDriverStatus(VRK_ERR_TOO_SMALL, Operation::kVmidTable), 7u);
}

}  // namespace
