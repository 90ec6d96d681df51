/* The FCoE settings of converged functions and the port switch end to
 * end: the library started over the simulated Fibre Channel boards (the
 * default ones and three FCoE ports added) and the simulated converged
 * adapter, driven through the exported entry points as a front end
 * drives them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "added_fcoe.h"
#include "cna/model/cna_mgmt.h"
#include "cna/port/fcoe_settings.h"
#include "cna_sim.h"
#include "config_regions.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "fcoe_state.h"
#include "fcoe_wire.h"
#include "hba_vendor.h"
#include "iscsi_state.h"
#include "mal_fixture.h"
#include "mavrik/converged.h"
#include "mavrik/dcb.h"
#include "mavrik/entry_points.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "port_lock_child.h"
#include "started_library.h"

/* The converged attributes as the model answers them, but for the port
 * state of the one function a case names. */
extern "C" uint32_t __real_CvnGetCNAAttrInt32(HBA_NAME name, uint32_t id, uint32_t* value);

namespace {

struct ForcedState {
  bool on = false;
  HBA_NAME name{};
  uint32_t value = 0;
} gForcedState;

}  // namespace

extern "C" uint32_t __wrap_CvnGetCNAAttrInt32(HBA_NAME name, uint32_t id, uint32_t* value) {
  if (gForcedState.on && id == 774 && std::memcmp(name.wwn, gForcedState.name.wwn, 8) == 0) {
    *value = gForcedState.value;
    return RM_STATUS_OK;
  }
  return __real_CvnGetCNAAttrInt32(name, id, value);
}

namespace {

using Bytes = std::vector<uint8_t>;
using Name8 = std::array<uint8_t, 8>;

/* The FCoE ports added: an SLI-4 port of the FCoE family with its factory
 * region 23, the same on SLI-3 (the driver-interface library refuses it),
 * and an FCoE function the converged model answers for. */
constexpr uint32_t kFcoe = 6, kFcoeSli3 = 7, kModelFcoe = 8;
constexpr const char* kAddedBoards =
    "board instance=6 device=0xfe05 subsystem=0xfe05 sli=4 fcoe=1\n"
    "board instance=7 device=0xfe05 subsystem=0xfe05 sli=3 fcoe=1\n"
    "board instance=8 device=0x704 sli=4\n";
/* A Fibre Channel port of the default boards. */
constexpr uint32_t kPlainFc = 2;

std::vector<sim::fc::Board> Boards() { return added_fcoe::DefaultBoardsAnd(kAddedBoards); }
[[maybe_unused]] testing::Environment* const kStarted = started_library::Register(Boards);

constexpr uint32_t kDumps = 0x2;
const HBA_NAME kUnknown = {{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0, 0}};
const Name8 kSwitch = {0x20, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55};
const Name8 kFabric = {0x10, 0, 0, 0x00, 0x90, 0xfa, 0x01, 0x02};
const Name8 kNoName = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Name8 kZeroName = {};

HBA_NAME NameOf(uint32_t instance) {
  HBA_NAME n{};
  const auto board = sim::fc::TheDriver().BoardCopy(instance);
  if (board) std::memcpy(n.wwn, board->port_wwn.data(), 8);
  return n;
}

template <size_t N>
Bytes Of(const uint8_t (&bytes)[N]) {
  return Bytes(bytes, bytes + N);
}
Bytes Of(const Name8& name) { return Bytes(name.begin(), name.end()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

/* Each case starts from the FCoE ports' factory region 23 and an empty FCF
 * table, and leaves them so. */
class FcoeSettings : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    gForcedState = {};
    sim::hbaapi::ClearFaults();
    Fresh();
  }
  static void Fresh() {
    for (uint32_t instance : {kFcoe, kFcoeSli3, kModelFcoe}) {
      sim::fc::Board* b = sim::fc::TheDriver().FindBoard(instance);
      ASSERT_NE(b, nullptr);
      sim::fc::Regions(*b).regions.erase(sim::fc::region23::kRegion);
      b->Area<sim::fc::FcoeState>().fcf_table.clear();
      if (auto& factory = b->Area<sim::fc::FcoeState>().factory_region23) factory->connect_list.clear();
    }
    sim::fc::EraseStoredRegions();
  }
  static sim::fc::FcoeState& Fcoe() { return sim::fc::TheDriver().FindBoard(kFcoe)->Area<sim::fc::FcoeState>(); }
  static Bytes Region23() {
    const auto* r = sim::fc::StoredRegion(*sim::fc::TheDriver().FindBoard(kFcoe), sim::fc::region23::kRegion);
    return r == nullptr ? Bytes{} : *r;
  }
  /* Entry 0 of the stored connect list record (after the FCoE parameters
   * record), as flags, VLAN and the two names. */
  static Bytes ConnectEntry0() { return ConnectEntry(0); }
  static Bytes ConnectEntry(size_t i) {
    const Bytes r = Region23();
    const size_t at = 8 + 12 + 4 + 20 * i;
    return r.size() < at + 20 ? Bytes{} : Bytes(r.begin() + at, r.begin() + at + 20);
  }
  /* The FCoE port's region 23 stored as the factory writes it with these
   * connect-list entries. */
  static void StoreConnectList(std::vector<sim::fc::FcfConnectEntry> entries) {
    sim::fc::Board& b = *sim::fc::TheDriver().FindBoard(kFcoe);
    Fcoe().factory_region23->connect_list = std::move(entries);
    const auto image = sim::fc::FactoryRegion23(b);
    ASSERT_TRUE(image.has_value());
    sim::fc::StoreRegion(b, sim::fc::region23::kRegion, *image);
  }
};

TEST_F(FcoeSettings, FipParametersRoundTrip) {
  RM_FCOE_FIP_PARAMS p;
  std::memset(&p, 0xEE, sizeof p);
  ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(NameOf(kFcoe), &p), RM_STATUS_OK);
  EXPECT_EQ(p.version, 1);
  EXPECT_EQ(Of(p.FCMap), (Bytes{0x0E, 0xFC, 0x00})) << "the factory record";
  EXPECT_EQ(p.VLanValid, 1);
  EXPECT_EQ(p.VLanId, 0);
  EXPECT_EQ(Of(p.reserved), (Bytes{0xEE, 0xEE, 0xEE})) << "not touched";

  RM_FCOE_FIP_PARAMS set{};
  set.version = 9; /* not sent */
  const uint8_t fcMap[3] = {0x0E, 0xFC, 0x2A};
  std::memcpy(set.FCMap, fcMap, 3);
  set.VLanValid = 1;
  set.VLanId = 100;
  ASSERT_EQ(LRM_CNA_FCOE_SetFIPParams(NameOf(kFcoe), &set), RM_STATUS_OK);
  RM_FCOE_FIP_PARAMS read{};
  ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(NameOf(kFcoe), &read), RM_STATUS_OK);
  EXPECT_EQ(read.version, 1);
  EXPECT_EQ(Of(read.FCMap), Of(fcMap));
  EXPECT_EQ(read.VLanId, 100);

  /* A VLAN id of more than 12 bits would be stored as another VLAN: refused,
   * the stored one stays. */
  for (const uint16_t id : {uint16_t{5000}, uint16_t{0x1000}, uint16_t{0xFFFF}}) {
    set.VLanValid = 1;
    set.VLanId = id;
    EXPECT_EQ(LRM_CNA_FCOE_SetFIPParams(NameOf(kFcoe), &set), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << id;
    ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(NameOf(kFcoe), &read), RM_STATUS_OK);
    EXPECT_EQ(read.VLanId, 100) << id;
  }

  /* Hostile values: only VLAN valid 1 keeps a VLAN. */
  struct Case {
    uint8_t valid;
    uint16_t id;
    uint8_t wantValid;
    uint16_t wantId;
  } cases[] = {{2, 100, 0, 0}, {0xFF, 0xFFFF, 0, 0}, {1, 0xFFF, 1, 0xFFF}};
  for (const Case& c : cases) {
    set.VLanValid = c.valid;
    set.VLanId = c.id;
    ASSERT_EQ(LRM_CNA_FCOE_SetFIPParams(NameOf(kFcoe), &set), RM_STATUS_OK);
    ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(NameOf(kFcoe), &read), RM_STATUS_OK);
    EXPECT_EQ(read.VLanValid, c.wantValid) << +c.valid;
    EXPECT_EQ(read.VLanId, c.wantId) << +c.valid;
  }
}

/* The checks every FIP and FCF operation makes before the driver call. */
TEST_F(FcoeSettings, RefusedPortsAndRecords) {
  RM_FCOE_FIP_PARAMS p{};
  RM_FCOE_FCF_CONNECT_LIST c{};
  RM_FCOE_FCF_LIST l{};
  struct Case {
    const char* what;
    std::function<uint32_t(HBA_NAME, bool)> call; /* the name, a null record */
  } cases[] = {
      {"get FIP", [&](HBA_NAME n, bool null) { return LRM_CNA_FCOE_GetFIPParams(n, null ? nullptr : &p); }},
      {"set FIP", [&](HBA_NAME n, bool null) { return LRM_CNA_FCOE_SetFIPParams(n, null ? nullptr : &p); }},
      {"get list", [&](HBA_NAME n, bool null) { return LRM_CNA_FCOE_GetFCFConnectList(n, null ? nullptr : &c); }},
      {"set list", [&](HBA_NAME n, bool null) { return LRM_CNA_FCOE_SetFCFConnectList(n, null ? nullptr : &c); }},
      {"FCFs", [&](HBA_NAME n, bool null) { return LRM_CNA_FCOE_GetFcfList(n, null ? nullptr : &l); }},
  };
  sim::fc::TheDriver().ClearJournal();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.call(kUnknown, false), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
    EXPECT_EQ(k.call(NameOf(kPlainFc), false), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED) << "no FCoE settings";
    EXPECT_EQ(k.call(NameOf(kFcoe), true), RM_STATUS_ERROR_NULL_BUFFER);
  }
  EXPECT_TRUE(sim::fc::TheDriver().Journal().empty()) << "nothing sent";
  EXPECT_EQ(LRM_CNA_FCOE_GetFIPParams(NameOf(kFcoeSli3), &p), 2u) << "the library's refusal passed on";
}

TEST_F(FcoeSettings, ConnectListReads) {
  RM_FCOE_FCF_CONNECT_LIST list;
  std::memset(&list, 0x5A, sizeof list);
  ASSERT_EQ(LRM_CNA_FCOE_GetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
  EXPECT_EQ(list.numberOfEntries, 0);
  EXPECT_EQ(list.maxNumOfEntries, 16);
  EXPECT_EQ(Of(list.fabric_name), Of(kNoName));
  EXPECT_EQ(Of(list.switch_name), Of(kNoName));
  EXPECT_EQ(list.flags & RM_FCOE_FCF_FLAG_FABRIC_NAME, 0u);
  EXPECT_EQ(list.vlan_id, 0);

  /* One entry in use: its flags and VLAN as stored, a zero name as none. */
  sim::fc::FcfConnectEntry e;
  e.flags = 0x1B;
  e.vlan_id = 1002;
  std::copy(kFabric.begin(), kFabric.end(), e.fabric_name.begin());
  Fcoe().factory_region23->connect_list = {e};
  sim::fc::Regions(*sim::fc::TheDriver().FindBoard(kFcoe)).regions.erase(sim::fc::region23::kRegion);
  ASSERT_EQ(LRM_CNA_FCOE_GetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
  Fcoe().factory_region23->connect_list.clear();
  EXPECT_EQ(list.numberOfEntries, 1);
  EXPECT_EQ(list.flags, 0x1Bu);
  EXPECT_EQ(list.vlan_id, 1002);
  EXPECT_EQ(Of(list.fabric_name), Of(kFabric));
  EXPECT_EQ(Of(list.switch_name), Of(kNoName));
}

/* The caller's flags after a write, by the name given (switch name 0x10,
 * fabric name 0x08); what travels is the low 16 bits, and the library
 * keeps bits 0x02-0x20 with its in-use bit. */
TEST_F(FcoeSettings, ConnectListWritesMarkTheNames) {
  struct Case {
    Name8 name;
    uint32_t flags, want;
  } cases[] = {
      {kSwitch, 0, 0x16},     {kNoName, 0x10, 0x06},      {kZeroName, 0x10, 0x16},
      {kZeroName, 0, 0x06},   {kSwitch, 0xFFFF0000, 0xFFFF0016},
  };
  for (const bool fabric : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (fabric ? "fabric " : "switch ") << std::hex << c.flags << " "
                                      << static_cast<int>(c.name[0]));
      RM_FCOE_FCF_CONNECT_LIST list{};
      list.version = 1;
      list.numberOfEntries = 1;
      list.vlan_id = 20;
      /* The other name is invalid, so its flag stays as given (clear). */
      std::copy(c.name.begin(), c.name.end(), fabric ? list.fabric_name : list.switch_name);
      const uint32_t flag = fabric ? RM_FCOE_FCF_FLAG_FABRIC_NAME : RM_FCOE_FCF_FLAG_SWITCH_NAME;
      const uint32_t mark = RM_FCOE_FCF_FLAG_SWITCH_NAME;
      list.flags = fabric ? (c.flags & ~mark) | ((c.flags & mark) ? flag : 0) : c.flags;
      const uint32_t want = fabric ? (c.want & ~mark) | ((c.want & mark) ? flag : 0) : c.want;
      ASSERT_EQ(LRM_CNA_FCOE_SetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
      EXPECT_EQ(list.flags, want) << "in the caller's record";
      const Bytes entry = ConnectEntry0();
      ASSERT_EQ(entry.size(), 20u);
      EXPECT_EQ(entry[0] | entry[1] << 8, 0x01 | (want & 0x3E)) << "stored, in use";
      EXPECT_EQ(entry[2] | entry[3] << 8, 20);
    }
  }
}

/* The caller's record holds one entry, the others are the adapter's: a
 * count of more entries than the adapter holds names entries nobody gave;
 * it is refused and nothing is written. */
TEST_F(FcoeSettings, ConnectListWriteOfMoreEntriesThanHeldIsRefused) {
  sim::fc::FcfConnectEntry e;
  e.vlan_id = 7;
  StoreConnectList({e});
  const Bytes region = Region23();
  for (const uint8_t count : {2, 16, 17, 255}) {
    RM_FCOE_FCF_CONNECT_LIST list{};
    list.numberOfEntries = count;
    EXPECT_EQ(LRM_CNA_FCOE_SetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_ERROR_INVALID_ARGUMENT) << +count;
    EXPECT_EQ(list.flags, 0u) << "left as given";
  }
  EXPECT_EQ(Region23(), region) << "nothing written";
  RM_FCOE_FCF_CONNECT_LIST none{};
  EXPECT_EQ(LRM_CNA_FCOE_SetFCFConnectList(NameOf(kFcoe), &none), RM_STATUS_OK) << "no entry";
  EXPECT_EQ(ConnectEntry0(), Bytes(20, 0));
}

sim::fc::FcfConnectEntry EntryOf(uint16_t flags, uint16_t vlan, const Name8& fabric, const Name8& sw) {
  sim::fc::FcfConnectEntry e;
  e.flags = flags;
  e.vlan_id = vlan;
  e.fabric_name = fabric;
  e.switch_name = sw;
  return e;
}

/* The entry as the region stores it. */
Bytes Stored(const sim::fc::FcfConnectEntry& e) {
  Bytes b = {static_cast<uint8_t>(e.flags), static_cast<uint8_t>(e.flags >> 8), static_cast<uint8_t>(e.vlan_id),
             static_cast<uint8_t>(e.vlan_id >> 8)};
  b.insert(b.end(), e.fabric_name.begin(), e.fabric_name.end());
  b.insert(b.end(), e.switch_name.begin(), e.switch_name.end());
  return b;
}

/* A list of several entries reads its first with the count in use, and a
 * write of the first keeps the others; written back as read it leaves the
 * region as it was, an entry past an empty slot and a zero name included. */
TEST_F(FcoeSettings, ConnectListOfSeveralEntriesReadAndWrittenBack) {
  const Name8 kSwitch2 = {0x20, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x66};
  const auto first = EntryOf(0x1F, 1002, kFabric, kSwitch);
  const auto second = EntryOf(0x07, 1003, kZeroName, kSwitch2);
  const auto unused = EntryOf(0x00, 9, kFabric, kFabric);
  for (const bool gap : {false, true}) {
    SCOPED_TRACE(gap ? "entries in slots 0 and 2" : "entries in slots 0 and 1");
    StoreConnectList(gap ? std::vector{first, unused, second} : std::vector{first, second});
    const Bytes region = Region23();
    RM_FCOE_FCF_CONNECT_LIST list{};
    ASSERT_EQ(LRM_CNA_FCOE_GetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
    EXPECT_EQ(list.numberOfEntries, 2);
    EXPECT_EQ(list.flags, 0x1Fu);
    EXPECT_EQ(list.vlan_id, 1002);
    EXPECT_EQ(Of(list.fabric_name), Of(kFabric));
    EXPECT_EQ(Of(list.switch_name), Of(kSwitch));
    ASSERT_EQ(LRM_CNA_FCOE_SetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
    EXPECT_EQ(Region23(), region) << "written back as read";

    list.vlan_id = 1005;
    ASSERT_EQ(LRM_CNA_FCOE_SetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
    auto changed = first;
    changed.vlan_id = 1005;
    EXPECT_EQ(ConnectEntry(0), Stored(changed));
    EXPECT_EQ(ConnectEntry(1), Stored(second)) << "the second entry kept";
    EXPECT_EQ(ConnectEntry(2), Bytes(20, 0));
    RM_FCOE_FCF_CONNECT_LIST again{};
    ASSERT_EQ(LRM_CNA_FCOE_GetFCFConnectList(NameOf(kFcoe), &again), RM_STATUS_OK);
    EXPECT_EQ(again.numberOfEntries, 2);
    EXPECT_EQ(again.vlan_id, 1005);

    /* A count of one is a list of one. */
    list.numberOfEntries = 1;
    ASSERT_EQ(LRM_CNA_FCOE_SetFCFConnectList(NameOf(kFcoe), &list), RM_STATUS_OK);
    EXPECT_EQ(ConnectEntry(0), Stored(changed));
    EXPECT_EQ(ConnectEntry(1), Bytes(20, 0));
  }
}

/* A list of `slots` entries, every byte 0xA5 but the count. */
struct FcfList {
  explicit FcfList(uint32_t slots)
      : bytes(offsetof(RM_FCOE_FCF_LIST, entries) + std::max<size_t>(slots, 1) * sizeof(RM_FCOE_FCF_ENTRY), 0xA5) {
    get()->count = slots;
  }
  RM_FCOE_FCF_LIST* get() { return reinterpret_cast<RM_FCOE_FCF_LIST*>(bytes.data()); }
  RM_FCOE_FCF_LIST* operator->() { return get(); }
  std::vector<uint8_t> bytes;
};

sim::fc::FcfRecord Fcf(uint8_t n) {
  sim::fc::FcfRecord r;
  r.fabric_name.fill(static_cast<uint8_t>(0x10 + n));
  r.switch_name.fill(static_cast<uint8_t>(0x20 + n));
  r.mac = {0x0E, 0xFC, 0, 0, 0, n};
  r.fc_map = {0x0E, 0xFC, n};
  r.available = n != 1;
  r.keep_alive_ms = 8000 + n;
  r.priority = 0x12340000u + n;
  r.descriptor.fill(static_cast<uint8_t>(0x40 + n));
  return r;
}

/* The default host's FCoE adapter, which libvrk enumerates, answers the
 * FIP and FCF operations without any board added. */
TEST_F(FcoeSettings, TheDefaultHostsFcoeAdapterIsReached) {
  const HBA_NAME port = NameOf(sim::fc::kDefaultFcoeInstance);
  RM_FCOE_FIP_PARAMS p{};
  ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(port, &p), RM_STATUS_OK);
  EXPECT_EQ(Of(p.FCMap), (Bytes{0x0E, 0xFC, 0x00}));
  RM_FCOE_FCF_CONNECT_LIST c{};
  EXPECT_EQ(LRM_CNA_FCOE_GetFCFConnectList(port, &c), RM_STATUS_OK);
  FcfList list(1);
  EXPECT_EQ(LRM_CNA_FCOE_GetFcfList(port, list.get()), RM_STATUS_OK);
  EXPECT_EQ(list->count, 0u);
}

TEST_F(FcoeSettings, FcfListCutAtTheCallersSlots) {
  Fcoe().fcf_table = {Fcf(0), Fcf(1), Fcf(2)};
  FcfList list(2);
  ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), list.get()), RM_STATUS_OK);
  EXPECT_EQ(list->count, 3u) << "the FCFs found";
  EXPECT_EQ(list->ActiveFCFs, 2u);
  for (uint8_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(+n);
    const RM_FCOE_FCF_ENTRY& e = list->entries[n];
    const sim::fc::FcfRecord r = Fcf(n);
    EXPECT_EQ(Of(e.fabric_name), Bytes(r.fabric_name.begin(), r.fabric_name.end()));
    EXPECT_EQ(Of(e.switch_name), Bytes(r.switch_name.begin(), r.switch_name.end()));
    EXPECT_EQ(Of(e.Mac), Bytes(r.mac.begin(), r.mac.end()));
    EXPECT_EQ(e.State, n == 1 ? 0 : 1);
    EXPECT_EQ(Of(e.DescriptorData), Bytes(512, static_cast<uint8_t>(0x40 + n)));
    EXPECT_EQ(Of(e.FCMap), (Bytes{0x0E, 0xFC, n}));
    EXPECT_EQ(e.LKA_Period, 8000u + n);
    EXPECT_EQ(e.Priority, n) << "the low 16 bits";
    EXPECT_EQ(e.reserved1, 0xA5) << "not written";
    EXPECT_EQ(Of(e.reserved2), (Bytes{0xA5, 0xA5}));
    EXPECT_EQ(Of(e.reserved3), Bytes(4, 0xA5));
  }

  FcfList none(0);
  ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), none.get()), RM_STATUS_OK);
  EXPECT_EQ(none->count, 3u);
  EXPECT_EQ(none.bytes.at(8), 0xA5) << "no entry copied";
}

/* The 32-bit host: 7,780,738 slots of 552 bytes and the header wrap to 88
 * bytes. The driver is offered what its 16-bit count can name, so a
 * caller whose list holds the FCFs found gets them. */
TEST_F(FcoeSettings, AHugeSlotCountOffersTheDriverAtMost65535) {
  EXPECT_EQ(FcfListSlots(7780738), 65535u);
  EXPECT_EQ(FcfListSlots(65535), 65535u);
  EXPECT_EQ(FcfListSlots(3), 3u);
  EXPECT_EQ(FcfListBytes(65535), 8u + 65535u * 552u);
  EXPECT_EQ(FcfListBytes(0), 8u);

  Fcoe().fcf_table = {Fcf(0), Fcf(2)};
  FcfList list(4);
  list->count = 7780738;
  CapturedLog log(kDumps);
  ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), list.get()), RM_STATUS_OK);
  EXPECT_EQ(list->count, 2u);
  EXPECT_EQ(list->entries[1].LKA_Period, 8002u);
  const std::string text = log.Text();
  EXPECT_NE(text.find("***Before GetVRK FCF List***\nStatus=0\nNo Of Entries = 65535\n"), std::string::npos);
}

TEST_F(FcoeSettings, FcfListFailuresAndALinkDown) {
  FcfList list(2);
  EXPECT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoeSli3), list.get()), RM_STATUS_ERROR_LIBVRK);
  EXPECT_EQ(list->count, 2u) << "the driver's count";

  /* A function whose port state reads as down (6) or disabled (22). */
  for (const uint32_t state : {6u, 22u}) {
    gForcedState = {true, NameOf(kFcoe), state};
    FcfList l(2);
    EXPECT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), l.get()), RM_STATUS_ERROR_LINK_DOWN) << state;
    EXPECT_EQ(l->count, 2u);
  }
  gForcedState = {true, NameOf(kFcoe), 2};
  FcfList up(2);
  EXPECT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), up.get()), RM_STATUS_OK);
  EXPECT_EQ(up->count, 0u);
}

TEST_F(FcoeSettings, DumpsOfAnEmptyFcfList) {
  {
    CapturedLog log(0);
    FcfList list(1);
    ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), list.get()), RM_STATUS_OK);
    EXPECT_EQ(log.Text(), "") << "bit 0x2 clear";
  }
  CapturedLog log(kDumps);
  FcfList list(0);
  ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(NameOf(kFcoe), list.get()), RM_STATUS_OK);
  const std::vector<std::string> want = {"",           "",           "***Before GetVRK FCF List***",
                                         "Status=0",   "No Of Entries = 0", "Version = 1",
                                         "ActiveFCFs=0", "",          "***After Get VRK FCF List***",
                                         "Status=0",   "No Of Entries = 0", "Version = 1",
                                         "ActiveFCFs=0"};
  EXPECT_EQ(Lines(log.Text()), want);
}

TEST_F(FcoeSettings, DriverCallsAreTimedUnderTheirBit) {
  CapturedLog log(0x200000);
  RM_FCOE_FIP_PARAMS p{};
  ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(NameOf(kFcoe), &p), RM_STATUS_OK);
  ASSERT_EQ(LRM_CNA_FCOE_SetFIPParams(NameOf(kFcoe), &p), RM_STATUS_OK);
  const std::string text = log.Text();
  const HBA_NAME name = NameOf(kFcoe);
  const std::string board = "board = " + std::to_string(CvnGetBoardNumber(&name));
  EXPECT_NE(text.find(board + ", VRK_FCoEGetParams completed in "), std::string::npos) << text;
  EXPECT_NE(text.find(board + ", VRK_FCoESetParams completed in "), std::string::npos) << text;
}

/* The port attributes of an FCoE function the model holds. */
class FcoePortAttributes : public FcoeSettings {
 protected:
  void SetUp() override {
    FcoeSettings::SetUp();
    port_ = added_fcoe::AddFcoe(kModelFcoe);
  }
  void TearDown() override {
    CvnInitCNAMgmt(1);
    FcoeSettings::TearDown();
  }
  HBA_NAME Port() const { return port_; }

 private:
  HBA_NAME port_{};
};

TEST_F(FcoePortAttributes, StaleAnswersAreReadOnceMore) {
  const auto board = sim::fc::TheDriver().BoardCopy(kModelFcoe);
  ASSERT_TRUE(board.has_value());
  HBA_PORTATTRIBUTES a;
  std::memset(&a, 0x77, sizeof a);
  ASSERT_EQ(CVN_CNA_FCOE_GetPortAttributes(Port(), &a), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(a.PortWWN.wwn, board->port_wwn.data(), 8), 0);

  /* Stale twice with the record filled: a success. */
  sim::hbaapi::ClearFaults();
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortAttributes, 2);
  std::memset(&a, 0x77, sizeof a);
  EXPECT_EQ(CVN_CNA_FCOE_GetPortAttributes(Port(), &a), RM_STATUS_OK);
  EXPECT_EQ(sim::hbaapi::RefreshCount(), 1u);
  EXPECT_EQ(std::memcmp(a.PortWWN.wwn, board->port_wwn.data(), 8), 0);

  /* Stale twice with no port name: 8. Other failures are passed on. */
  struct Case {
    uint32_t first, second, want;
  } cases[] = {
      {HBA_STATUS_ERROR_STALE_DATA, HBA_STATUS_ERROR_STALE_DATA, RM_STATUS_ERROR_STALE_DATA},
      {HBA_STATUS_ERROR_STALE_DATA, HBA_STATUS_ERROR, HBA_STATUS_ERROR},
      {HBA_STATUS_ERROR_BUSY, HBA_STATUS_OK, HBA_STATUS_ERROR_BUSY},
  };
  const int open = sim::hbaapi::OpenAdapterCount();
  for (const Case& c : cases) {
    sim::hbaapi::ClearFaults();
    sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, c.first);
    if (c.second != HBA_STATUS_OK) sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, c.second);
    std::memset(&a, 0x77, sizeof a);
    EXPECT_EQ(CVN_CNA_FCOE_GetPortAttributes(Port(), &a), c.want) << c.first << " " << c.second;
    EXPECT_EQ(a.PortWWN.wwn[0], 0) << "zeroed first";
    EXPECT_EQ(sim::hbaapi::OpenAdapterCount(), open) << "handle closed";
  }
  EXPECT_EQ(CVN_CNA_FCOE_GetPortAttributes(Port(), nullptr), RM_STATUS_ERROR_NULL_BUFFER);
}

TEST_F(FcoePortAttributes, ABusyLockClosesTheHandle) {
  const HBA_NAME name = Port();
  const int32_t board = CvnGetBoardNumber(&name);
  ASSERT_GE(board, 0);
  const int open = sim::hbaapi::OpenAdapterCount();
  /* On the side that fails at once (a client waits), behind another
   * process's long task. */
  struct ServerSide {
    ServerSide() {
      closeHbaSemaphore();
      createHbaSemaphore(0);
    }
    ~ServerSide() {
      closeHbaSemaphore();
      createHbaSemaphore(1);
    }
  } side;
  api_test::PortLockChild holder(static_cast<uint32_t>(board), true);
  ASSERT_TRUE(holder.Holding());
  CapturedLog log(0x1000);
  HBA_PORTATTRIBUTES a{};
  EXPECT_EQ(CVN_CNA_FCOE_GetPortAttributes(Port(), &a), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(sim::hbaapi::OpenAdapterCount(), open);
  EXPECT_NE(log.Text().find("CVN_CNA_FCOE_GetPortAttributes: ERROR: could not acquire semaphore: handle="),
            std::string::npos)
      << log.Text();
  EXPECT_TRUE(holder.Release());
  EXPECT_EQ(CVN_CNA_FCOE_GetPortAttributes(Port(), &a), RM_STATUS_OK) << "free again";
}

TEST_F(FcoePortAttributes, PortsThatAreNoFcoeFunctionReadZero) {
  HBA_PORTATTRIBUTES a;
  std::memset(&a, 0x77, sizeof a);
  EXPECT_EQ(CVN_CNA_FCOE_GetPortAttributes(NameOf(kPlainFc), &a), RM_STATUS_OK);
  const HBA_PORTATTRIBUTES zero{};
  EXPECT_EQ(std::memcmp(&a, &zero, sizeof a), 0);
}

/* The physical port switch over the simulated converged adapter: each
 * case shapes the port-0 iSCSI function and rebuilds the model. */
class PortSwitch : public testing::Test {
 protected:
  void TearDown() override {
    sim::cna::TheSimulator().Reset();
    Rebuild();
  }
  static void Rebuild() {
    size_t i = 0;
    for (HbaPort* p : *gMainFeatureList.GetHbaPortList()) *p = started_library::StartedPorts().at(i++);
    CvnInitCNAMgmt(1);
  }
  static void Build(bool bootSession) {
    std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
    for (auto& f : adapters[0].functions)
      if (f.kind == sim::cna::Kind::kIscsi && f.port == 0 && bootSession)
        sim::cna::IscsiOf(f).sessions.at(0).flags |= 0x100;
    sim::cna::TheSimulator().SetAdapters(adapters);
    Rebuild();
  }
  static HBA_NAME Iscsi() { return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->ISCSIs.at(0)->HbaName; }
  static uint8_t Enabled() {
    uint8_t on = 0x55;
    EXPECT_EQ(CVN_CNA_GetPortEnabled(Iscsi(), &on), RM_STATUS_OK);
    return on;
  }
};

TEST_F(PortSwitch, ABootingFunctionKeepsThePortEnabled) {
  Build(true);
  ASSERT_EQ(Enabled(), 1);
  EXPECT_EQ(CVN_CNA_SetPortEnabled(Iscsi(), 0), RM_STATUS_ERROR_PORT_BOOTS_FROM_SAN);
  EXPECT_EQ(Enabled(), 1) << "nothing written";
  EXPECT_EQ(CVN_CNA_SetPortEnabled(Iscsi(), 1), RM_STATUS_OK) << "enabling asks no function";
  EXPECT_EQ(Enabled(), 1);
}

TEST_F(PortSwitch, DisablesAndEnables) {
  Build(false);
  ASSERT_EQ(CVN_CNA_SetPortEnabled(Iscsi(), 0), RM_STATUS_OK);
  EXPECT_EQ(Enabled(), 0);
  ASSERT_EQ(CVN_CNA_SetPortEnabled(Iscsi(), 1), RM_STATUS_OK);
  EXPECT_EQ(Enabled(), 1);
}

TEST_F(PortSwitch, PortsThatAreNotConverged) {
  uint8_t on = 0x55;
  EXPECT_EQ(CVN_CNA_GetPortEnabled(NameOf(kPlainFc), &on), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(on, 0x55);
  EXPECT_EQ(CVN_CNA_SetPortEnabled(NameOf(kPlainFc), 0), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CVN_CNA_GetPortEnabled(NameOf(kPlainFc), nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  uint8_t boot = 7;
  EXPECT_EQ(CVN_CNA_FCOE_isBootEnabled(NameOf(kFcoe), &boot), RM_STATUS_OK);
  EXPECT_EQ(boot, 0);
  EXPECT_EQ(CVN_CNA_FCOE_isBootEnabled(NameOf(kFcoe), nullptr), RM_STATUS_OK);
}

}  // namespace
