/* The converged model's lookups and entry points over the tests' controller
 * backend, built through CvnInitCNAMgmt as a front end builds it: entity
 * and port tags, names and board numbers, the answers without a model, the
 * forwarding members, the adapter's event log and a rebuild while other
 * threads look up. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "asic_backend.h"
#include "process_model.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/converged.h"
#include "scoped_paths.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddEventLog;
using asic_backend::AddIscsi;
using asic_backend::AddNic;
using asic_backend::AddPort;
using asic_backend::Store;
using test_groups::Journal;

HBA_NAME Name(std::initializer_list<uint8_t> bytes) { return NameOf(bytes); }
bool Same(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, 8) == 0; }

const HBA_NAME kNic = Name({0x00, 0x90, 0xfa, 0x00, 0x00, 0x01});
const HBA_NAME kNicAdministered = Name({0x02, 0x00, 0x00, 0x00, 0x00, 0x09});
const HBA_NAME kIscsi = Name({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
const HBA_NAME kIscsiLogical1 = Name({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01});
const HBA_NAME kUnknown = Name({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});

/* One ASIC: port 0 with an iSCSI function of `logical` logical HBAs and a
 * NIC addressed by an administered MAC, port 1 with a second NIC; the
 * controller's event log holds three entries. */
void OneAsic(int logical) {
  node* c = AddController("S1");
  AddPort(c, "A", 0);
  AddPort(c, "B", 1);
  AddIscsi(c, "00-11-22-33-44-55", 0, logical);
  node* nic = AddNic(c, "00-90-fa-00-00-01", 0);
  Store(nic, "MACAddress", "02-00-00-00-00-09");
  AddNic(c, "00-90-fa-00-00-02", 1, 2, 2);
  AddEventLog(c, 3);
}

class EntryPoints : public ProcessModel {
 protected:
  /* An FCoE function of the first adapter (the adapter owns it). */
  static HBA_NAME AddFcoe() {
    const HBA_NAME wwpn = Name({0x10, 0, 0, 0, 0, 0, 0, 0x77});
    auto* fcoe = new FCoE(wwpn, nullptr);
    fcoe->Adapter = &Asic();
    Asic().FCoEs.push_back(fcoe);
    Model().CnaHbaNameMap[NameAsKey(wwpn)] = fcoe;
    return wwpn;
  }
};

TEST_F(EntryPoints, TagsOfNicsAndIscsiFunctions) {
  Build([] { OneAsic(2); });
  const CnaAdapter& a = Asic();
  const iSCSI& iscsi = *a.ISCSIs.at(0);
  const NIC& nic = *a.NICs.at(0);
  struct Case {
    const char* what;
    HBA_NAME name;
    uint32_t index;
    bool nullIndex;
    uint32_t status;
    uint32_t indexAfter;
    uint32_t logicalTag;  // expected when the status is 0
  };
  const uint32_t kUntouched = 0xEEEE;
  const Case cases[] = {
      {"a NIC's permanent MAC", kNic, 5, false, 0, 5, kUntouched},
      {"own name, index 0", kIscsi, 0, false, 0, 2, iscsi.LogicalHBAs[0]->LogicalHbaTag},
      {"own name, index 2", kIscsi, 2, false, 6, 2, kUntouched},
      {"own name, null index", kIscsi, 0, true, 1, 0, kUntouched},
      {"a logical HBA's name", kIscsiLogical1, 9, false, 0, 9, iscsi.LogicalHBAs[1]->LogicalHbaTag},
      {"unknown", kUnknown, 0, false, 1, 0, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t vt = 0, pt = 0, lt = kUntouched, li = c.index;
    EXPECT_EQ(CvnGetCNATags(c.name, &vt, &pt, &lt, c.nullIndex ? nullptr : &li), c.status);
    if (!c.nullIndex) {
      EXPECT_EQ(li, c.indexAfter);
    }
    EXPECT_EQ(lt, c.logicalTag);
    if (c.status == 0 || c.nullIndex) {
      EXPECT_EQ(vt, a.GetHandle());
      EXPECT_EQ(pt, Same(c.name, kNic) ? nic.PhysicalHbaTag : iscsi.PhysicalHbaTag);
    }
  }
}

TEST_F(EntryPoints, IndexSixteenIsIllegalEvenWithTwentyLogicalHbas) {
  Build([] { OneAsic(20); });
  uint32_t vt = 0, pt = 0, lt = 0, li = 16;
  EXPECT_EQ(CvnGetCNATags(kIscsi, &vt, &pt, &lt, &li), 6u);
  EXPECT_EQ(li, 20u);
}

TEST_F(EntryPoints, AnFcoeWwpnHasNoEntityTags) {
  Build([] { OneAsic(1); });
  const HBA_NAME wwpn = AddFcoe();
  uint32_t vt = 0, pt = 0, lt = 0, li = 0;
  EXPECT_EQ(CvnGetCNATags(wwpn, &vt, &pt, &lt, &li), 2u);
  HBA_NAME first{};
  EXPECT_EQ(CvnGetFcoeWwpn(kNic, &first), 0u);
  EXPECT_TRUE(Same(first, wwpn));
}

TEST_F(EntryPoints, NamesAndBoardNumbers) {
  Build([] { OneAsic(2); });
  uint32_t board = 0;
  EXPECT_EQ(CvnGetCNABoardNum(kIscsi, &board), 0u);
  EXPECT_EQ(board, Asic().ISCSIs[0]->LogicalHBAs[0]->BoardNumber);
  EXPECT_EQ(CvnGetCNABoardNum(kNicAdministered, &board), 0u) << "an administered MAC resolves to its NIC";
  EXPECT_EQ(board, Asic().NICs[0]->BoardNumber);
  EXPECT_EQ(CvnGetCNABoardNum(kUnknown, &board), 2u);

  HBA_NAME name{};
  EXPECT_EQ(CvnGetCNAHbaName(256, &name), 0u);
  EXPECT_TRUE(Same(name, kIscsi)) << "board 256 is the first logical HBA";
  EXPECT_EQ(CvnGetCNAHbaName(257, &name), 0u);
  EXPECT_TRUE(Same(name, kIscsiLogical1));
  EXPECT_EQ(CvnGetCNAHbaName(0xFFFFFFFF, &name), 2u);
  EXPECT_EQ(CvnGetCNAHbaName(400, &name), 2u);

  HBA_NAME permanent{};
  EXPECT_EQ(CvnGetPermanentMACFromCurrentMAC(&permanent, kNicAdministered), 0u);
  EXPECT_TRUE(Same(permanent, kNic));

  uint32_t asic = 0, port = 0;
  EXPECT_EQ(CvnGetCNAPortDiscoConfigTagsByBoardNum(0xFFFFFFFF, &asic, &port), 2u);
  EXPECT_EQ(CvnGetCNAPortDiscoConfigTags(kNic, &asic, &port), 0u);
  EXPECT_EQ(asic, Asic().GetHandle());
  EXPECT_EQ(port, Asic().NICs[0]->Port->GetHandle());
}

TEST_F(EntryPoints, AnIscsiFunctionWithoutLogicalHbasHasNoBoardNumber) {
  Build([] { OneAsic(0); });
  uint32_t board = 0;
  EXPECT_EQ(Model().GetBoardNum(kIscsi, &board), 2u);
}

TEST_F(EntryPoints, FunctionsOnAPortAndSerialNumbers) {
  Build([] { OneAsic(1); });
  HBA_NAME names[3] = {};
  uint32_t count = 1;
  EXPECT_EQ(CvnCNAGetFunctionsOnPort(kNic, names, &count), 7u);
  EXPECT_EQ(count, 2u) << "the iSCSI function and the NIC share port 0";
  count = 3;
  EXPECT_EQ(CvnCNAGetFunctionsOnPort(kNic, names, &count), 0u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(CvnCNAGetFunctionsOnPort(kNic, nullptr, &count), 1u);

  Asic().NICs[0]->SerialNumber = "ABCDEFGH";
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(CvnGetVpdSerialNumber(kNic, buffer, 4), 0u);
  EXPECT_EQ(std::string(buffer, 8), "ABCDxxxx") << "four bytes and no zero byte";
  EXPECT_EQ(CvnGetVpdSerialNumber(kUnknown, buffer, 8), 190u);
  EXPECT_EQ(CvnGetVpdSerialNumber(kNic, nullptr, 8), 4u);
}

TEST_F(EntryPoints, WithoutAModel) {
  DropModel();
  uint32_t u = 0, v = 0, w = 0, x = 0;
  HBA_NAME name{};
  RM_PersonalityInfo info{};
  rmvntagconfigInfo vntag{};
  const RM_PHY_SPEED_MODE mode = RM_PHY_SPEED_FORCE;
  struct Case {
    const char* what;
    uint32_t status;
    uint32_t expected;
  };
  const Case cases[] = {
      {"board number", CvnGetCNABoardNum(kNic, &u), 2},
      {"name", CvnGetCNAHbaName(256, &name), 2},
      {"tags", CvnGetCNATags(kNic, &u, &v, &w, &x), 2},
      {"port tags", CvnGetCNAPortDiscoConfigTags(kNic, &u, &v), 2},
      {"functions on port", CvnCNAGetFunctionsOnPort(kNic, &name, &u), 2},
      {"personality", CvnCNAGetAdapterPersonalityInfo(kNic, &info), 251},
      {"change personality", CvnCNAChangeAdapterPersonality(kNic, "NIC"), 251},
      {"get throttle", CvnCNAGetPfcThrottle(kNic, &u), 251},
      {"set throttle", CvnCNASetPfcThrottle(kNic, 1), 251},
      {"VN-tag state", CvnCNASetVNTagState(kNic, 1), 251},
      {"VN-tag record", CvnCNASetVNTagConfigInfo(kNic, &vntag), 251},
      {"PHY speed", CvnCNASetPhyPortSpeed(kNic, "10G", &mode, 0), 251},
      {"erase", CvnCNAEraseConfig(kNic, 101, 0), 251},
      {"debug level", CvnSetVoriDebugLevel(3), 248},
      {"running", CvnIsVoriRunning(), 0},
      {"FCoE WWPN", CvnGetFcoeWwpn(kNic, &name), 1},
      {"event log", CvnGetCNAEventLog(kNic, &u), 2},
      {"serial", CvnGetVpdSerialNumber(kUnknown, reinterpret_cast<char*>(&u), 4), 190},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  u = 7;
  EXPECT_EQ(CvnGetCNABoardCount(&u), 2u);
  EXPECT_EQ(u, 0u);
}

TEST_F(EntryPoints, BoardCountOfAModelThatDidNotStart) {
  asic_backend::Get().startStatus = VORI_STATUS_FAILURE;
  RegisterCnaModel();
  EXPECT_EQ(CvnInitCNAMgmt(1), 1);
  uint32_t count = 7;
  EXPECT_EQ(CvnGetCNABoardCount(&count), 1u);
  EXPECT_EQ(count, 0u);
}

TEST_F(EntryPoints, BoardCountOfARunningModel) {
  Build([] { OneAsic(2); });
  uint32_t count = 0;
  EXPECT_EQ(CvnGetCNABoardCount(&count), 2u);
  EXPECT_EQ(count, 4u) << "two logical HBAs and two NICs";
  EXPECT_EQ(CvnIsVoriRunning(), 1u);
}

TEST_F(EntryPoints, ForwardingMembers) {
  Build([] { OneAsic(1); });
  RM_BEACON_STATE state = RM_BEACON_ON;
  EXPECT_EQ(CvnCNABeaconing(kNic, 2, &state), 2u);
  EXPECT_EQ(CvnCNABeaconing(kNic, 0, nullptr), 1u);
  EXPECT_EQ(CvnCNABeaconing(kNic, 0, &state), 0u);
  EXPECT_EQ(state, RM_BEACON_OFF);
  Store(get_node(static_cast<node_tag_t>(Asic().NICs[0]->Port->GetHandle())), "BeaconState", "Unknown");
  state = RM_BEACON_ON;
  EXPECT_EQ(CvnCNABeaconing(kNic, 1, &state), 251u) << "the port's beacon state does not read";

  uint32_t value = 5;
  ASSERT_NE(Asic().Generation.rfind('2', 0), 0u) << "not a second-generation adapter";
  EXPECT_EQ(CvnCNASetPfcThrottle(kNic, value), 251u);
  EXPECT_EQ(CvnCNAGetPfcThrottle(kNic, &value), 251u);
  EXPECT_EQ(CvnCNASetVNTagState(kNic, 1), 251u);

  EXPECT_EQ(CvnCNAEraseConfig(kNic, 100, 0), 4u);
  EXPECT_EQ(CvnCNAEraseConfig(kUnknown, 101, 0), 251u);
  EXPECT_EQ(CvnCNAEraseConfig(kNic, 103, 0), 247u);
  EXPECT_EQ(Journal::Get().lines.back(), "EraseNICConfiguration()");

  Asic().NICs[0]->DeviceId = 0x0702;
  EXPECT_EQ(CvnIsVG2(kNic), 1u);
  Asic().NICs[0]->DeviceId = 0x0710;
  EXPECT_EQ(CvnIsVG2(kNic), 0u);
  EXPECT_EQ(CvnIsVG2(kUnknown), 0u);
}

TEST_F(EntryPoints, EraseOfAnFcoeFunctionIsNotSupported) {
  Build([] { OneAsic(1); });
  const HBA_NAME wwpn = AddFcoe();
  EXPECT_EQ(CvnCNAEraseConfig(wwpn, 103, 0), 251u);
}

TEST_F(EntryPoints, DebugLevelReachesTheModelAccessLayer) {
  Build([] { OneAsic(1); });
  EXPECT_EQ(CvnSetVoriDebugLevel(3), 0u);
}

/* A caller's event-log record of `slots` entries, filled with 0xAB. */
std::vector<uint8_t> LogRecord(uint32_t slots) {
  std::vector<uint8_t> bytes(4 + slots * sizeof(RM_CNA_EVENT_LOG_ENTRY), 0xAB);
  std::memcpy(bytes.data(), &slots, 4);
  return bytes;
}
uint32_t CountOf(const std::vector<uint8_t>& r) {
  uint32_t n = 0;
  std::memcpy(&n, r.data(), 4);
  return n;
}
const RM_CNA_EVENT_LOG_ENTRY& EntryOf(const std::vector<uint8_t>& r, size_t i) {
  return reinterpret_cast<const RM_CNA_EVENT_LOG_ENTRY*>(r.data() + 4)[i];
}

TEST_F(EntryPoints, EventLogHandOut) {
  Build([] { OneAsic(1); });
  auto small = LogRecord(2);
  EXPECT_EQ(CvnGetCNAEventLog(kNic, small.data()), 7u);
  EXPECT_EQ(CountOf(small), 3u);
  EXPECT_EQ(EntryOf(small, 0).SequenceNumber, 0xABABABABu) << "nothing copied";

  auto exact = LogRecord(3);
  EXPECT_EQ(CvnGetCNAEventLog(kNic, exact.data()), 0u);
  EXPECT_EQ(CountOf(exact), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    const RM_CNA_EVENT_LOG_ENTRY& e = EntryOf(exact, i);
    EXPECT_EQ(e.SequenceNumber, 100 + i);
    EXPECT_EQ(e.TimeStamp, 200 + i);
    EXPECT_EQ(std::string(e.Severity), "S" + std::to_string(i));
    EXPECT_EQ(std::string(e.Description), "D" + std::to_string(i));
    EXPECT_EQ(e.ErrorCode, 300 + i);
  }

  auto large = LogRecord(10);
  EXPECT_EQ(CvnGetCNAEventLog(kNic, large.data()), 0u);
  EXPECT_EQ(CountOf(large), 3u);
  for (size_t i = 3; i < 10; ++i) EXPECT_EQ(EntryOf(large, i).SequenceNumber, 0xABABABABu) << i;
  EXPECT_EQ(Asic().GetEventLogObject()->GetSize(), 0u) << "the list holds entries only during a call";

  Journal::Fail("RefreshEventLog");
  auto none = LogRecord(3);
  EXPECT_EQ(CvnGetCNAEventLog(kNic, none.data()), 0u) << "entry 0 failing: an empty log";
  EXPECT_EQ(CountOf(none), 0u);

  EXPECT_EQ(CvnGetCNAEventLog(kNic, nullptr), 1u);
  EXPECT_EQ(CvnGetCNAEventLog(kUnknown, large.data()), 2u);
  EXPECT_EQ(CvnClearCNAEventLog(kUnknown), 2u);
}

TEST_F(EntryPoints, EventLogClear) {
  Build([] { OneAsic(1); });
  EXPECT_EQ(CvnClearCNAEventLog(kNic), 0u);
  ASSERT_GE(Journal::Get().lines.size(), 2u);
  EXPECT_EQ(Journal::Get().lines.back(), "ClearEventLog()");
}

TEST_F(EntryPoints, TwoThreadsReadOneLog) {
  Build([] { OneAsic(1); });
  std::atomic<int> wrong{0};
  auto read = [&] {
    for (int i = 0; i < 50; ++i) {
      auto r = LogRecord(3);
      if (CvnGetCNAEventLog(kNic, r.data()) != 0 || CountOf(r) != 3 || EntryOf(r, 2).ErrorCode != 302) ++wrong;
    }
  };
  std::thread a(read), b(read);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(EntryPoints, LookupsWhileTheModelIsRebuilt) {
  Build([] { OneAsic(2); });
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  auto lookup = [&] {
    while (!stop.load()) {
      uint32_t vt = 0, pt = 0, lt = 0, li = 0;
      const uint32_t st = CvnGetCNATags(kIscsi, &vt, &pt, &lt, &li);
      if (st != 0 && st != 2) ++wrong;
      HBA_NAME names[4];
      uint32_t count = 4;
      CvnCNAGetFunctionsOnPort(kNic, names, &count);
    }
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) readers.emplace_back(lookup);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CvnInitCNAMgmt(1), 0);
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
