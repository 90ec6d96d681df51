/* Driver parameter, binding and small multipath entry points. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fc/params/driver_params_table.h"
#include "mavrik/driver_param_entries.h"
#include "query_fixture.h"

namespace {

using Bindings = api_test::QueryLibrary;

/* A caller's list with `n` entries of chosen target numbers. */
struct CallerList {
  // The buffer is an 8-byte header followed by the entries, all zeroed. A list of 0 entries still
  // has room for one, so entry[0] stays inside the buffer.
  explicit CallerList(uint32_t n) : bytes(8 + sizeof(FcpBindingEntry) * (n == 0 ? 1 : n), 0) {
    list()->count = n;
    for (uint32_t i = 0; i < n; ++i) {
      FcpBindingEntry& e = list()->entry[i];
      e.Type = 2;
      // The low WWPN and LUN bytes wrap after 255, so in a long list targetID keeps the entries
      // apart: entry 256 repeats those bytes of entry 0 but has target 266 instead of 10.
      e.targetID = 10 + i;
      e.wwpn[0] = 0x21;
      e.wwpn[7] = static_cast<uint8_t>(i);
      e.fcpLun[0] = static_cast<uint8_t>(i);
      std::snprintf(e.LUID, sizeof e.LUID, "luid-%u", i);
    }
  }
  FcpBindingList* list() { return reinterpret_cast<FcpBindingList*>(bytes.data()); }
  std::vector<uint8_t> bytes;
};

/* The running driver refuses entry 1 of every list. */
uint32_t RefusesEntryOne(HBA_NAME, FcpBindingList* list) {
  // The count is checked first because a list of one entry has no entry[1] to mark.
  if (list->count > 1) list->entry[1].nodeState = RM_STATUS_ERROR_SCSI_ID_BOUND;
  return RM_STATUS_ERROR;
}
uint32_t Accepts(HBA_NAME, FcpBindingList*) { return RM_STATUS_OK; }
// When only the immediate part is asked for, this error reaches the caller as it is, while the one
// from NoAdapter is replaced by RM_STATUS_ERROR_SET_PBIND.
uint32_t TargetMode(HBA_NAME, FcpBindingList*) { return RM_STATUS_ERROR_TARGET_MODE_ADAPTER; }
uint32_t NoAdapter(HBA_NAME, FcpBindingList*) { return RM_STATUS_ERROR_INVALID_WWN_FORMAT; }

// The immediate part fails as a whole here, yet the call returns 0 because the persistent part
// stored its bindings. The driver's mark on entry 1 must survive that success, and the marked
// entry is stored like the others.
TEST_F(Bindings, BothPartsSucceedWhenOneDoesAndFailedEntriesKeepTheirStatus) {
  ops_.setBindingsImmediate = RefusesEntryOne;
  UseOperations();
  Start(api_test::Adapters(1));
  CallerList caller(3);
  ASSERT_EQ(LRM_SetPersistentBinding(Port(), RM_BINDING_PERSISTENT | RM_BINDING_IMMEDIATE, caller.list()), 0u);
  EXPECT_EQ(caller.list()->entry[0].nodeState, 0u);
  EXPECT_EQ(caller.list()->entry[1].nodeState, RM_STATUS_ERROR_SCSI_ID_BOUND);
  EXPECT_EQ(caller.list()->entry[2].nodeState, 0u);
  const auto stored = sim::hbaapi::StoredBindings(0);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2].ScsiId.ScsiTargetNumber, 12u);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&stored[2].FcpId.FcpLun)[0], 2u);
  EXPECT_EQ(stored[2].LUID.buffer[0], '\0') << "the LUID is never copied";

  // Now both parts fail, the HBA API by the armed fault and the driver by its own answer, so no
  // success is left to cover the error.
  sim::hbaapi::FailNext(sim::hbaapi::Query::kSetBindings, HBA_STATUS_ERROR);
  EXPECT_EQ(LRM_SetPersistentBinding(Port(), 3, caller.list()), RM_STATUS_ERROR_SET_PBIND);
}

// Flag 1 asks for the persistent part and 2 for the immediate one; 0 does nothing and succeeds.
// With both, one success is enough: flags 3 with a failing store still gives 0. Target mode is the
// exception: flags 3 then returns that error although two bindings were stored.
TEST_F(Bindings, TheFlagsChooseThePartsAndTheirResult) {
  struct Case {
    uint32_t flags;
    uint32_t (*immediate)(HBA_NAME, FcpBindingList*);
    bool persistentFails;
    uint32_t expected;
    size_t stored; /* bindings the HBA API holds afterwards */
  } cases[] = {
      {0, RefusesEntryOne, false, 0, 0},
      {1, RefusesEntryOne, false, 0, 2},
      {1, Accepts, true, RM_STATUS_ERROR_SET_PBIND, 0},
      {2, TargetMode, false, RM_STATUS_ERROR_TARGET_MODE_ADAPTER, 0},
      {2, NoAdapter, false, RM_STATUS_ERROR_SET_PBIND, 0},
      {2, Accepts, false, 0, 0},
      {3, Accepts, true, 0, 0},
      {3, TargetMode, false, RM_STATUS_ERROR_TARGET_MODE_ADAPTER, 2},
      {0x10, RefusesEntryOne, false, 0, 2}, /* higher bits ask for both */
  };
  Start(api_test::Adapters(1));
  for (const Case& c : cases) {
    // Each row counts only its own bindings, so those of the row before are cleared.
    sim::hbaapi::ClearStoredBindings();
    ops_.setBindingsImmediate = c.immediate;
    UseOperations();
    if (c.persistentFails) sim::hbaapi::FailNext(sim::hbaapi::Query::kSetBindings, HBA_STATUS_ERROR);
    CallerList caller(2);
    EXPECT_EQ(LRM_SetPersistentBinding(Port(), c.flags, caller.list()), c.expected) << "flags " << c.flags;
    EXPECT_EQ(sim::hbaapi::StoredBindings(0).size(), c.stored) << "flags " << c.flags;
    // A fault that a row did not use up must not reach the next row.
    sim::hbaapi::ClearFaults();
  }
}

TEST_F(Bindings, StoredBindingsComeBackOrTellTheRoomNeeded) {
  Start(api_test::Adapters(1));
  CallerList four(4);
  ASSERT_EQ(LRM_SetPersistentBinding(Port(), RM_BINDING_PERSISTENT, four.list()), 0u);
  CallerList one(1);
  // The fill pattern shows whether the call wrote the entry: Type reads 0xEEEEEEEE as long as it
  // did not.
  std::memset(&one.list()->entry[0], 0xEE, sizeof(FcpBindingEntry));
  EXPECT_EQ(LRM_GetPersistentBinding(Port(), RM_BINDING_SOURCE_STORED, one.list()), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(one.list()->count, 4u);
  EXPECT_EQ(one.list()->entry[0].Type, 0xEEEEEEEEu);
  // The count is now 4 while the buffer has room for one entry, so this call must leave the
  // entries alone.
  EXPECT_EQ(LRM_GetPersistentBinding(Port(), 2, one.list()), 0u) << "another source reads nothing";
  EXPECT_EQ(one.list()->entry[0].Type, 0xEEEEEEEEu);

  CallerList back(4);
  // The constructor filled in the very values expected back, so the entries are zeroed; the header
  // stays because it holds the count of 4.
  std::memset(back.bytes.data() + 8, 0, back.bytes.size() - 8);
  ASSERT_EQ(LRM_GetPersistentBinding(Port(), RM_BINDING_SOURCE_STORED, back.list()), 0u);
  EXPECT_EQ(back.list()->entry[3].targetID, 13u);
  EXPECT_EQ(back.list()->entry[3].wwpn[7], 3u);
  EXPECT_EQ(back.list()->entry[3].fcpLun[0], 3u);

  CallerList gone(2);
  ASSERT_EQ(LRM_RemovePersistentBinding(Port(), gone.list()), 0u);
  EXPECT_EQ(gone.list()->entry[1].nodeState, 0u);
  EXPECT_EQ(sim::hbaapi::StoredBindings(0).size(), 2u);
  // A second removal still returns 0; the failure is told per entry in nodeState.
  EXPECT_EQ(LRM_RemovePersistentBinding(Port(), gone.list()), 0u);
  EXPECT_EQ(gone.list()->entry[0].nodeState, static_cast<uint32_t>(HBA_STATUS_ERROR_ILLEGAL_WWN));
  EXPECT_EQ(LRM_RemoveAllPersistentBindings(Port()), 0u);
  EXPECT_TRUE(sim::hbaapi::StoredBindings(0).empty());
  uint32_t capability = 0;
  EXPECT_EQ(LRM_GetBindingCapability(Port(), &capability), 0u);
  EXPECT_NE(capability & HBA_CAN_BIND_TO_WWPN, 0u);
}

TEST_F(Bindings, ListsAreCheckedBeforeAnyWork) {
  Start(api_test::Adapters(1));
  EXPECT_EQ(LRM_SetPersistentBinding(Port(), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(LRM_GetPersistentBinding(Port(), 0, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(LRM_RemovePersistentBinding(Port(), nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(LRM_GetAllNodeInfo(Port(), nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  CallerList huge(0);
  // The count claims more entries than the buffer holds, so the check must come before any entry
  // is read.
  huge.list()->count = RM_MAX_LIST_ENTRIES + 1;
  EXPECT_EQ(LRM_SetPersistentBinding(Port(), 1, huge.list()), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_GetPersistentBinding(Port(), 0, huge.list()), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(LRM_RemovePersistentBinding(Port(), huge.list()), RM_STATUS_ERROR_INVALID_ARGUMENT);
  HBA_NAME unknown{};
  CallerList one(1);
  EXPECT_EQ(LRM_GetPersistentBinding(unknown, 0, one.list()), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  uint32_t support = 0;
  EXPECT_EQ(LRM_GetBindingSupport(Port(), 0, &support), RM_STATUS_ERROR_NOT_SUPPORTED);
}

/* One bound for every binding list: a full list of RM_MAX_LIST_ENTRIES
 * entries is stored, read back and removed; one more is refused by each. */
TEST_F(Bindings, EveryListEntryPointTakesAFullList) {
  Start(api_test::Adapters(1));
  CallerList full(RM_MAX_LIST_ENTRIES);
  ASSERT_EQ(LRM_SetPersistentBinding(Port(), RM_BINDING_PERSISTENT, full.list()), 0u);
  CallerList read(RM_MAX_LIST_ENTRIES);
  EXPECT_EQ(LRM_GetPersistentBinding(Port(), RM_BINDING_SOURCE_STORED, read.list()), 0u);
  EXPECT_EQ(read.list()->count, RM_MAX_LIST_ENTRIES);
  EXPECT_EQ(LRM_RemovePersistentBinding(Port(), full.list()), 0u);
  EXPECT_TRUE(sim::hbaapi::StoredBindings(0).empty());
}

/* A driver with 40 parameters. */
uint32_t FortyParams(HBA_NAME, uint32_t* count) {
  // The answer goes into the global buffer gDriverParamsBuf1, not to the caller;
  // LRM_GetDriverParams hands it on from there.
  for (uint32_t i = 0; i < 40; ++i) {
    std::snprintf(gDriverParamsBuf1[i].name, sizeof gDriverParamsBuf1[i].name, "param_%u", i);
    gDriverParamsBuf1[i].cur = i;
  }
  *count = 40;
  return RM_STATUS_OK;
}

TEST_F(Bindings, DriverParametersAreCopiedOnlyWhenTheyAllFit) {
  ops_.driverParams = FortyParams;
  UseOperations();
  Start(api_test::Adapters(1));
  std::vector<DriverParam> params(40);
  std::memset(params.data(), 0xEE, params.size() * sizeof(DriverParam));
  // The array has room for 40, but the call is told 30. It must copy nothing, not even the first
  // 30, and put the needed 40 into count, which makes the second call fit.
  uint32_t count = 30;
  EXPECT_EQ(LRM_GetDriverParams(Port(), params.data(), &count), RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE);
  EXPECT_EQ(count, 40u);
  EXPECT_EQ(params[0].cur, 0xEEEEEEEEu);
  ASSERT_EQ(LRM_GetDriverParams(Port(), params.data(), &count), 0u);
  EXPECT_STREQ(params[39].name, "param_39");
  EXPECT_EQ(params[39].cur, 39u);
  EXPECT_EQ(LRM_GetDriverParams(Port(), nullptr, &count), RM_STATUS_ERROR_NULL_BUFFER);
}

}  // namespace
