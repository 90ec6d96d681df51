/* The converged model manager built end to end over the converged back end
 * and the simulated adapters, rebuilt through the feature list as the
 * resynchronisation does: the default adapter, and two adapters that share
 * a serial number; the iSCSI services over the default adapter's iSCSI
 * nodes; the ports' tests on the default adapter. */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cna/model/attribute_answers.h"
#include "cna/model/cna_mgmt.h"
#include "cna/iscsi/iscsi_services.h"
#include "cna_sim.h"
#include "default_topology.h"
#include "fake_clock.h"
#include "firmware_codes.h"
#include "iscsi_state.h"
#include "mavrik/iscsi.h"
#include "port/char_devices.h"
#include "cna/model/cna_model.h"
#include "fc/features/feature_list.h"
#include "mavrik/cna_config.h"
#include "mavrik/converged.h"
#include "mavrik/dcb.h"
#include "mavrik/entry_points.h"
#include "mavrik/library.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"
#include "scoped_paths.h"
#include "started_converged.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"
#include "vori/vori_api.h"

namespace {

/* Each case rebuilds the model over its adapters from the ports as the
 * start left them, and the default model is built again afterwards. */
class SimulatedModel : public testing::Test {
 protected:
  void TearDown() override {
    sim::cna::TheSimulator().Reset();
    Build();
  }
  static void Build() { started_converged::RebuildModel(); }
  static const CCvnCNAMgmt& Model() { return *gMainFeatureList.GetCNAMgmt(); }
};

TEST_F(SimulatedModel, TheDefaultAdapter) {
  Build();
  const CCvnCNAMgmt* model_ = &Model();
  ASSERT_TRUE(model_->IsInit());
  ASSERT_EQ(model_->GetCnaCount(), 2u);
  const CnaAdapter& a = *model_->Adapters()[0];
  EXPECT_EQ(a.m_Name, sim::cna::default_adapter::kSerial);
  EXPECT_EQ(a.m_AsicIndex, 0u);
  EXPECT_EQ(a.GetPortList().size(), sim::cna::default_adapter::kPorts);
  EXPECT_EQ(a.NICCount, 2u);
  EXPECT_EQ(a.ISCSIs.size(), 2u);
  EXPECT_EQ(a.Generation, "3");
  // Numbers are dense from 256: logical HBAs first, then the NICs.
  const uint32_t boards = a.ISCSICount + a.NICCount;
  EXPECT_EQ(model_->NextBoardNumber(), 256 + boards + 2) << "the generation-5 adapter's iSCSI function and NIC follow";
  for (uint32_t b = 256; b < 256 + boards; ++b) EXPECT_EQ(model_->CnaBoardNumMap.count(b), 1u) << b;
  EXPECT_EQ(a.NICs[0]->BoardNumber, 256 + a.ISCSICount);
  EXPECT_EQ(a.FCoECount, 0u) << "the simulated driver shows no FCoE board";
}

TEST_F(SimulatedModel, TwoAdaptersSharingASerial) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  sim::cna::Adapter second = adapters[0];
  second.instance = 1;
  second.bus = 7;
  for (auto& f : second.functions) {
    f.bus = 7;
    f.mac[4] ^= 0x10;
  }
  adapters.push_back(second);
  sim.SetAdapters(adapters);
  Build();
  const CCvnCNAMgmt* model_ = &Model();
  ASSERT_EQ(model_->GetCnaCount(), 3u);
  ASSERT_EQ(model_->SerialGroups().size(), 1u);
  const AsicContainerBase& group = *model_->SerialGroups().begin()->second;
  EXPECT_EQ(group.Serial(), sim::cna::default_adapter::kSerial);
  std::vector<uint32_t> numbers;
  for (const AdapterBase* member : group.Adapters()) numbers.push_back(member->m_AsicIndex);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2}));
  for (const AdapterBase* member : group.Adapters()) EXPECT_FALSE(member->m_PortNames.empty());
  EXPECT_EQ(model_->NextBoardNumber() - 256, 2 * (model_->Adapters()[0]->ISCSICount + 2) + 2);
}

/* The default adapter's port-0 iSCSI function knows two targets and has
 * a session (qualifier 1) to the first; the port-1 function is given a
 * session with qualifier 0 to a target of the same name. The services find
 * the function's tags, the target by its name in another case, its
 * session by TSIH and its flags, and a qualifier that no session to that
 * name uses on either function. */
TEST_F(SimulatedModel, TheDefaultAdaptersIscsiNodes) {
  const std::string storage = "iqn.2001-04.com.example:storage1";
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  for (auto& f : adapters[0].functions) {
    if (f.kind != sim::cna::Kind::kIscsi || f.port != 1) continue;
    sim::cna::IscsiFunction& fw = sim::cna::IscsiOf(f);
    fw.targets.push_back({1, storage, {{1, {{sim::cna::IscsiAddress::V4(192, 168, 11, 20), 3260}}}}});
    sim::cna::IscsiSession session;
    session.handle = 0x102;
    session.tsih = 7;
    session.isid[5] = 0;
    session.target_name = storage;
    sim::cna::IscsiConnection connection;
    connection.handle = 0x202;
    connection.dest = sim::cna::IscsiAddress::V4(192, 168, 11, 20);
    session.connections.push_back(connection);
    fw.sessions.push_back(session);
  }
  sim.SetAdapters(adapters);
  Build();
  const CnaAdapter& a = *Model().Adapters().at(0);
  ASSERT_EQ(a.ISCSIs.size(), 2u);

  uint32_t asic = 0, physical = 0, logical = 0, index = 0;
  ASSERT_EQ(iSCSI_GetTags(a.ISCSIs[0]->HbaName, &asic, &physical, &logical, &index), 0u);
  EXPECT_EQ(asic, a.GetHandle());
  EXPECT_EQ(logical, a.ISCSIs[0]->LogicalHBAs.at(0)->LogicalHbaTag);
  uint32_t target = 0;
  auto record = std::make_unique<MAL_TARGET_PROPERTIES>();
  ASSERT_EQ(iSCSI_getTargetTag(logical, "IQN.2001-04.COM.EXAMPLE:STORAGE1", &target, record.get()), 0u);
  EXPECT_STREQ(record->name, storage.c_str());
  EXPECT_EQ(iSCSI_getTargetTag(logical, "iqn.2001-04.com.example:absent", &target, record.get()), 108u);

  ASSERT_EQ(iSCSI_getTargetTag(logical, storage.c_str(), &target, record.get()), 0u);
  uint8_t open = 0, any = 0, closed = 0;
  EXPECT_EQ(iSCSI_isTargetConnected(target, &open, &any, &closed), 0u);
  EXPECT_EQ(std::vector<int>({open, any, closed}), std::vector<int>({1, 1, 0}));
  RM_ISCSI_SESSION_ID key{};
  key.Kind = RM_ISCSI_SESSION_BY_TSIH;
  key.Value = 1;
  uint32_t sessionTag = 0;
  auto session = std::make_unique<MAL_SESSION_PROPERTIES>();
  ASSERT_EQ(iSCSI_getSessionTag(logical, target, &key, &sessionTag, session.get()), 0u);
  EXPECT_EQ(session->isid_qualifier, 1u);

  uint32_t qualifier = 99;
  ASSERT_EQ(iSCSI_generateISIDQualifier(storage.c_str(), &qualifier), 0u);
  EXPECT_EQ(qualifier, 2u) << "1 on the port-0 function, 0 on the port-1 function";
  ASSERT_EQ(iSCSI_generateISIDQualifier("iqn.2001-04.com.example:archive", &qualifier), 0u);
  EXPECT_EQ(qualifier, 0u) << "a target without sessions";
}

/* Two adapters; once the model is built, the simulator drops adapter 0's
 * port-1 NIC function and a NIC command finds it gone, so the property
 * model rebuilds its tree and numbers its nodes afresh. Until the model is
 * rebuilt, a function's bus and function number are its own or a stated
 * error, never another function's; rebuilt, the others answer their own
 * and the dropped one none. */
TEST_F(SimulatedModel, AfterANicFunctionIsDroppedNoFunctionAnswersAnothersValues) {
  enum : uint32_t { kBusNumber = 555, kFunctionNumber = 560 };
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = {sim::cna::MakeAdapter(0), sim::cna::MakeAdapter(1)};
  sim.SetAdapters(adapters);
  Build();
  struct Seen {
    HBA_NAME name;
    uint32_t bus;
    uint32_t function;
  };
  std::vector<Seen> nics;
  for (const CnaAdapter* a : Model().Adapters())
    for (const NIC* n : a->NICs) nics.push_back({n->HbaName, n->BusNumber, n->DeviceAndFunction & 7u});
  ASSERT_EQ(nics.size(), 4u);
  const auto dropped = [&](const Seen& s) { return s.bus == adapters[0].bus && s.function == 1; };
  ASSERT_EQ(std::count_if(nics.begin(), nics.end(), dropped), 1);
  std::erase_if(adapters[0].functions,
                [](const sim::cna::Function& f) { return f.kind == sim::cna::Kind::kNic && f.port == 1; });
  sim.SetAdapters(adapters);

  int others = 0;
  for (int round = 0; round < 2; ++round) {
    for (const Seen& s : nics) {
      (void)CvnRefreshCNAAttrs(s.name, kRefreshFull);
      uint32_t bus = 0, function = 0;
      if (CvnGetCNAAttrInt32(s.name, kBusNumber, &bus) == RM_STATUS_OK && bus != s.bus) ++others;
      if (CvnGetCNAAttrInt32(s.name, kFunctionNumber, &function) == RM_STATUS_OK && function != s.function) ++others;
    }
  }
  EXPECT_EQ(others, 0) << "answers with another function's bus or function number";

  Build();
  for (const Seen& s : nics) {
    uint32_t bus = 0, function = 0;
    const uint32_t status = CvnGetCNAAttrInt32(s.name, kBusNumber, &bus);
    if (dropped(s)) {
      EXPECT_NE(status, RM_STATUS_OK) << "the dropped function";
      continue;
    }
    EXPECT_EQ(status, RM_STATUS_OK);
    EXPECT_EQ(bus, s.bus);
    EXPECT_EQ(CvnGetCNAAttrInt32(s.name, kFunctionNumber, &function), RM_STATUS_OK);
    EXPECT_EQ(function, s.function);
  }
}

}  // namespace

namespace {

/* A record of `slots` event log entries, as a front end passes it. */
std::vector<uint8_t> LogRecord(uint32_t slots) {
  std::vector<uint8_t> record(offsetof(_RM_CNA_EVENT_LOG, Entries) + slots * sizeof(RM_CNA_EVENT_LOG_ENTRY), 0xAB);
  std::memcpy(record.data(), &slots, sizeof slots);
  return record;
}
uint32_t CountOf(const std::vector<uint8_t>& record) {
  uint32_t count = 0;
  std::memcpy(&count, record.data(), sizeof count);
  return count;
}
RM_CNA_EVENT_LOG_ENTRY EntryOf(const std::vector<uint8_t>& record, size_t i) {
  RM_CNA_EVENT_LOG_ENTRY e;
  std::memcpy(&e, record.data() + offsetof(_RM_CNA_EVENT_LOG, Entries) + i * sizeof e, sizeof e);
  return e;
}

/* An adapter's firmware log of three records as a front end reads it:
 * too small a record, the whole log in order, a log whose read fails. */
TEST_F(SimulatedModel, AnAdaptersEventLog) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  adapters[0].phy.event_log = {sim::cna::EventRecord(0, 0, 11, 100), sim::cna::EventRecord(0, 0, 12, 200),
                               sim::cna::EventRecord(0, 0, 13, 300)};
  sim.SetAdapters(adapters);
  Build();
  const CnaAdapter& a = *Model().Adapters().at(0);
  ASSERT_FALSE(a.NICs.empty());
  const HBA_NAME nic = a.NICs[0]->HbaName;

  auto small = LogRecord(2);
  EXPECT_EQ(LRM_CNA_GetEventLog(nic, small.data()), 7u);
  EXPECT_EQ(CountOf(small), 3u);

  auto whole = LogRecord(4);
  ASSERT_EQ(LRM_CNA_GetEventLog(nic, whole.data()), 0u);
  ASSERT_EQ(CountOf(whole), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(EntryOf(whole, i).SequenceNumber, 11 + i) << i;
    EXPECT_EQ(EntryOf(whole, i).TimeStamp, 100 * (i + 1)) << i;
    EXPECT_NE(EntryOf(whole, i).Description[0], '\0') << i;
  }
  EXPECT_EQ(EntryOf(whole, 3).SequenceNumber, 0xABABABABu) << "a slot past the log is left alone";

  constexpr uint8_t kIscsiNetwork = 2, kReadEventLog = 63;
  sim.InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kIscsiNetwork, kReadEventLog));
  auto failed = LogRecord(4);
  EXPECT_EQ(LRM_CNA_GetEventLog(nic, failed.data()), 0u) << "a log that cannot be read hands out no entry";
  EXPECT_EQ(CountOf(failed), 0u);
  EXPECT_EQ(LRM_CNA_GetEventLog(nic, nullptr), 1u);
}

/* The model's trace level set through the library's trace selector. */
TEST_F(SimulatedModel, ModelTraceLevelThroughTheTraceSelector) {
  Build();
  ASSERT_EQ(LRM_SetDebugTraces('j', 3), 0u);
  uint32_t tag = 0;
  ASSERT_EQ(MAL_get_node_tag(0, "VORIDebugLevel", &tag, MAL_NODE_PROPERTY), 0u);
  char value[MAL_VALUE_SIZE] = {};
  ASSERT_EQ(MAL_get_property_val(0, tag, value, sizeof value), 0u);
  EXPECT_STREQ(value, "3");
  EXPECT_EQ(LRM_SetDebugTraces('j', 7), 4u) << "above the highest level";
  EXPECT_EQ(LRM_SetDebugTraces('k', 3), 4u) << "another selector";
  ASSERT_EQ(LRM_SetDebugTraces('j', 0), 0u);
}

}  // namespace

namespace {

/* The ports' tests on the default adapter, through the model's entry
 * points as the diagnostic jobs call them; the simulated firmware answers
 * with the errors a case arms. */
class SimulatedPortTests : public SimulatedModel {
 protected:
  void SetUp() override {
    Build();
    name_ = Model().Adapters().at(0)->NICs.at(0)->HbaName;
  }
  static sim::cna::Adapter& Adapter() { return *sim::cna::TheSimulator().FindAdapter(0); }
  uint32_t Loopback(uint32_t kind, uint32_t cycles, rm_diag_results* r, uint32_t stop = 0) {
    char pattern[9] = "A5";
    return CvnCNALoopback(name_, kind, cycles, stop, 0, pattern, r);
  }

  HBA_NAME name_{};
  testing_support::ScopedFakeClock clock_;  // the loopback pass's pause
};

TEST_F(SimulatedPortTests, LoopbackBatchesWithTheFirmwaresErrors) {
  struct Case {
    const char* what;
    uint32_t kind;
    std::function<void(sim::cna::DiagnosticState&)> arm;
    uint32_t result, status, xmit, recv, miscompares;
  };
  /* 600 cycles: two batches. The back end counts a changed transfer as a
   * receive error and shows receive errors as miscompares. */
  const Case cases[] = {
      {"clean DMA", 8, [](auto&) {}, 0, 0, 0, 0, 0},
      {"DMA send errors", 8, [](auto& d) { d.dma_send_errors = 3; }, 0, 0, 3, 0, 0},
      {"DMA miscompares", 8, [](auto& d) { d.dma_miscompares = 2; }, 0, 0, 0, 2, 2},
      {"MAC loopback, packets not sent", 9, [](auto& d) { d.loopback_unsent = 4; }, 0, 0, 8, 0, 0},
      {"MAC loopback, packets not received", 9, [](auto& d) { d.loopback_unreceived = 5; }, 0, 0, 0, 10, 10},
      {"MAC loopback, both batches fail", 9, [](auto& d) { d.loopback_failures = 2; }, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Adapter().diagnostics = {};
    c.arm(Adapter().diagnostics);
    rm_diag_results r{};
    EXPECT_EQ(Loopback(c.kind, 600, &r), c.result);
    EXPECT_EQ(r.DiagStatus, c.status);
    EXPECT_EQ(r.XmitErrors, c.xmit);
    EXPECT_EQ(r.RecvErrors, c.recv);
    EXPECT_EQ(r.DataMiscompares, c.miscompares);
    const sim::cna::DiagnosticState& d = Adapter().diagnostics;
    if (c.kind == 8) {
      EXPECT_EQ(d.dma_commands, 600u) << "one transfer a cycle";
    } else {
      EXPECT_EQ(d.loopback_tests, 2u) << "one test a batch";
      EXPECT_EQ(d.loopback_packets, 600u);
      EXPECT_EQ(Adapter().port_loopback.at(0), 255) << "port 0 left loopback";
    }
  }
}

TEST_F(SimulatedPortTests, AFailingBatchWithAndWithoutStopOnErrors) {
  for (const uint32_t stop : {0u, 1u}) {
    SCOPED_TRACE(stop);
    Adapter().diagnostics = {};
    sim::cna::TheSimulator().InjectFault(
        sim::cna::Fault::CommandStatus(0, sim::cna::MB_STATUS_FAILED, 0).Of(sim::cna::MB_SUBSYSTEM_LOWLEVEL, 17));
    rm_diag_results r{};
    EXPECT_EQ(Loopback(RM_DIAG_TEST_HOST_TO_DDR_DMA, 600, &r, stop), stop != 0 ? 1u : 0u);
    EXPECT_EQ(r.DiagStatus, stop != 0 ? 1u : 0u) << "the last batch decides";
    if (stop != 0) {
      EXPECT_EQ(r.CycleErrors, 1u);
      EXPECT_EQ(r.ComplCycles, 0u);
    } else {
      EXPECT_EQ(r.CycleErrors + r.ComplCycles, 600u) << "the first batch failed whole";
    }
  }
}

TEST_F(SimulatedPortTests, TheSelfTestOfThePhy) {
  struct Case {
    uint32_t answer, status;
  };
  for (const Case c : {Case{0, 0}, Case{1, 22}, Case{2, 1}, Case{4, 21}}) {
    Adapter().phy.selftest_result = c.answer;
    rm_diag_results r{};
    EXPECT_EQ(CvnCNAMDIOSelfTest(name_, &r), 0u) << c.answer;
    EXPECT_EQ(r.DiagStatus, c.status) << c.answer;
  }
  sim::cna::TheSimulator().InjectFault(
      sim::cna::Fault::CommandStatus(0, sim::cna::MB_STATUS_FAILED, 0).Of(sim::cna::MB_SUBSYSTEM_PHY_10GBASET, 9));
  rm_diag_results r{};
  EXPECT_EQ(CvnCNAMDIOSelfTest(name_, &r), 114u);
  EXPECT_EQ(r.DiagStatus, 1u);
}

TEST_F(SimulatedPortTests, TheCableTest) {
  Adapter().phy.tdr = {0x0202, 5, 6, 7, 8, 69};  // pairs A and C: 2, B and D: 0
  rm_diag_results r{};
  RM_TDR_RESULTS tdr{};
  EXPECT_EQ(CvnCNATDRTest(name_, &r, &tdr), 0u);
  EXPECT_EQ(r.DiagStatus, 0u);
  EXPECT_EQ(tdr.PairAResult, 2);
  EXPECT_EQ(tdr.PairCResult, 2);
  EXPECT_EQ(tdr.PairALength, 50u) << "the PHY's length in metres times ten";
  EXPECT_EQ(tdr.PairDLength, 80u);
  EXPECT_EQ(r.AddlErrInfo, 0x00020002u);
  EXPECT_EQ(r.CycleErrors, 50u);
  EXPECT_EQ(r.DataMiscompares, 80u);

  sim::cna::TheSimulator().InjectFault(
      sim::cna::Fault::CommandStatus(0, sim::cna::MB_STATUS_FAILED, 0).Of(sim::cna::MB_SUBSYSTEM_PHY_10GBASET, 11));
  EXPECT_EQ(CvnCNATDRTest(name_, &r, &tdr), 114u);
  EXPECT_EQ(r.DiagStatus, 1u);
  const RM_TDR_RESULTS zero{};
  EXPECT_EQ(std::memcmp(&tdr, &zero, sizeof tdr), 0);
}

}  // namespace

namespace {

/* Two management processes on the default adapter: a setting of each kind
 * the simulated firmware keeps (channels and profiles, the port's link,
 * network boot, the iSCSI initiator's network) changed by another process,
 * forked after the library started, is what this one reads. */
class ConvergedProcesses : public testing::Test {
 protected:
  void SetUp() override { started_converged::ResetToDefaultAdapters(); }
  void TearDown() override { started_converged::ResetToDefaultAdapters(); }
  static const CnaAdapter& Adapter() { return *gMainFeatureList.GetCNAMgmt()->Adapters().at(0); }
  static HBA_NAME Nic() { return Adapter().NICs.at(0)->HbaName; }
  static HBA_NAME Iscsi() { return Adapter().ISCSIs.at(0)->HbaName; }
  /* The model's text of the property at `path`; empty when it cannot be read. */
  static std::string ReadPath(const char* path) {
    char value[256] = {};
    uint32_t length = sizeof value, model = 0;
    return MAL_GetPropValFromPath(path, value, &length, &model) == RM_STATUS_OK ? value : "";
  }
  /* `change` in a forked process; its status. */
  static uint32_t InAnotherProcess(const std::function<uint32_t()>& change) {
    const pid_t child = fork();
    if (child < 0) return ~0u;
    if (child == 0) {
      alarm(30); /* a child that hangs fails instead */
      _exit(change() == RM_STATUS_OK ? 0 : 1);
    }
    int status = -1;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ~0u;
    return WEXITSTATUS(status) == 0 ? RM_STATUS_OK : RM_STATUS_ERROR;
  }
};

TEST_F(ConvergedProcesses, ASettingOfEachKindAnotherProcessChangedIsRead) {
  struct Case {
    const char* kind;
    std::function<uint32_t()> change;
    /* Whether this process reads the changed value. */
    std::function<bool()> changed;
  } cases[] = {
      {"channel mode",
       [] {
         RM_CHANNEL_MGMT_CNA_INFO npar{};
         npar.ConfiguredEnabled = 1;
         npar.ConfiguredMode = RM_MC_MODE_NPAR;
         return CRM_SetChannelMgmtCNAInfo(Nic(), &npar);
       },
       [] {
         RM_CHANNEL_MGMT_CNA_INFO modes{};
         return CRM_GetChannelMgmtCNAInfo(Nic(), &modes) == RM_STATUS_OK && modes.ConfiguredEnabled == 1 &&
                modes.ConfiguredMode == RM_MC_MODE_NPAR;
       }},
      {"port state", [] { return CVN_CNA_SetPortEnabled(Iscsi(), 0); },
       [] {
         uint8_t on = 0x55;
         return CVN_CNA_GetPortEnabled(Iscsi(), &on) == RM_STATUS_OK && on == 0;
       }},
      {"network boot", [] { return LRM_SetNetbootParams(Nic(), 0, nullptr); },
       [] { return ReadPath("/Vortigen0/NICPhysicalHBA0/NetworkBootConfiguration/NetworkBootState") == "Disabled"; }},
      {"iSCSI initiator address",
       [] {
         RM_ISCSI_NETWORK_PROPERTIES n{};
         if (const uint32_t st = CRM_Ini_GetNetworkProperties(Iscsi(), &n); st != RM_STATUS_OK) return st;
         n.InitiatorIPAddress.address[3] = 5;
         return CRM_Ini_SetNetworkProperties(Iscsi(), &n);
       },
       [] {
         RM_ISCSI_NETWORK_PROPERTIES n{};
         return CRM_Ini_GetNetworkProperties(Iscsi(), &n) == RM_STATUS_OK && n.InitiatorIPAddress.address[3] == 5;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_FALSE(c.changed()) << "already so before the change";
    ASSERT_EQ(InAnotherProcess(c.change), RM_STATUS_OK);
    EXPECT_TRUE(c.changed());
  }
}

}  // namespace
