/* The diagnostic entry points through the library's engine: the feature
 * gates, the synchronous reads and their refusals, the loop map and the
 * D_Port finish's handle check. */
#include <cstring>
#include <map>
#include <vector>

#include "adapter_firmware.h"
#include "base/feature_query.h"
#include "diag/fc/fc_tests.h"
#include "diag_tests_state.h"
#include "engine_fixture.h"
#include "fc/adapter/program_texts.h"
#include "link_info_state.h"
#include "mavrik/features.h"
#include "port_lock_child.h"
#include "program_lists.h"
#include "sli_config_commands_state.h"

namespace diag_engine {
namespace {

/* Feature answers a case sets per tag for every port; other tags (and
 * unknown ports) as the library answers. */
std::map<uint32_t, uint32_t>& Forced() {
  // One map serves the query hook and the cases. It lives until the process exits, so SetUp and
  // TearDown both empty it to keep one case's answers out of the next.
  static std::map<uint32_t, uint32_t> answers;
  return answers;
}
// The library is asked first and its failure is returned untouched, so a forced answer reaches the
// caller for a port the library knows and not for an unknown one. The target mode case relies on
// this: COMSTAR is forced to 1, yet Unknown() is not reported as a target mode port.
uint32_t ForcedFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  const uint32_t status = _IntGetHBAFeature(port, tag, answer);
  if (status != RM_STATUS_OK) return status;
  // A tag with no entry keeps the library's answer, while an entry holding 0 overrides it. Setting
  // a tag to 0 and removing it are therefore different things.
  if (auto it = Forced().find(tag); it != Forced().end()) *answer = it->second;
  return status;
}
constexpr FeatureQuery kForcedQuery = {ForcedFeature};
constexpr FeatureQuery kLibraryQuery = {_IntGetHBAFeature};

class EntryPoints : public Engine {
 protected:
  /* The library's engine ends its workers on a thread of its own that may
   * still be pausing after the case, or as the process exits: a clock that
   * is never destroyed outlives it. */
  port::Clock& CaseClock() override {
    // The pointer is static, so every case in the process gets the same clock object, and whatever
    // state it holds carries over from case to case.
    static QuickClock* const lasting = new QuickClock;
    return *lasting;
  }
  // The base engine is set up first. gMainDiagnostic is a global, so it is replaced by a fresh
  // object to keep jobs and handles of an earlier case from being found in this one.
  void SetUp() override {
    Engine::SetUp();
    gMainDiagnostic = CCvnDiagnostics();
    Forced().clear();
    RegisterFeatureQuery(&kForcedQuery);
  }
  // The library's own query goes back in before the base engine is torn down, so teardown already
  // runs on the library's answers and nothing forced remains for tests outside this fixture.
  void TearDown() override {
    RegisterFeatureQuery(&kLibraryQuery);
    Forced().clear();
    gMainDiagnostic = CCvnDiagnostics();
    Engine::TearDown();
  }
  /* Sets the tags every gated entry point asks, so a case clears only the
   * ones it means. */
  static void OfferAll() {
    for (uint32_t tag : {8u, 9u, 10u, 11u, 12u, 14u, 15u, 16u, 17u, 24u, 25u, 29u, 427u, 428u}) Forced()[tag] = 1;
    // These tags work the other way round from the ones above, where 1 grants something. COMSTAR
    // at 1 turns the calls away as target mode, and IS_TESSALY_FC at 1 makes the loop map
    // unsupported, so an unhindered port needs them at 0.
    Forced()[FEATURE_TAG_COMSTAR] = 0;
    Forced()[FEATURE_TAG_IS_TESSALY_FC] = 0;
    Forced()[FEATURE_TAG_IS_MW_NIC_OR_iSCSI] = 0;
  }
};

// A name whose bytes are all 0xEE belongs to no simulated port, which makes lookups and feature
// queries on it fail.
HBA_NAME Unknown() {
  HBA_NAME name{};
  std::memset(name.wwn, 0xEE, sizeof name.wwn);
  return name;
}

/* Every gated entry point, with buffers of its own. */
struct Call {
  const char* what;
  // False marks the calls that go on past a port in target mode. Those are refused through their
  // own tags instead, 427 and 428.
  bool asksTargetMode;
  std::function<uint32_t(HBA_NAME)> run;
};
// The buffers are static because the returned lambdas run after this function has returned, and
// statics can be used without a capture. The calls share them, so a value left in handle or state
// belongs to whichever call wrote it last. The PCI reads ask for 256 bytes, well inside the 512
// held here.
std::vector<Call> GatedCalls() {
  static uint8_t pci[512];
  static RM_WAKEUP_PARAMS wakeup;
  static RM_FLASHLOADLIST_PARAMS loadList;
  static _RM_LOOPMAP loopMap;
  static uint32_t state, handle;
  return {
      {"classic PCI", true, [](HBA_NAME p) { return _IntDiagReadPCIRegisters(p, 0, pci, 256); }},
      {"PCI V2", true, [](HBA_NAME p) { return _IntDiagReadPCIRegistersV2(p, 0, pci, 256); }},
      {"wakeup", true, [](HBA_NAME p) { return _IntDiagGetWakeupParams(p, &wakeup); }},
      {"load list", true, [](HBA_NAME p) { return _IntDiagGetLoadListParams(p, &loadList); }},
      {"loop map", true, [](HBA_NAME p) { return _IntDiagGetLoopMap(p, &loopMap); }},
      {"beacon", true, [](HBA_NAME p) { return _IntDiagBeacon(p, RM_BEACON_ON); }},
      {"beacon state", true, [](HBA_NAME p) { return _IntDiagBeaconState(p, &state); }},
      {"POST", true, [](HBA_NAME p) { return _IntDiagRunPOST(p, &handle); }},
      {"loopback V3", true, [](HBA_NAME p) { return _IntDiagLoopBackTestV3(p, 1, 1, 0, &handle, 0, nullptr); }},
      {"loopback V2", true, [](HBA_NAME p) { return _IntDiagLoopBackTestV2(p, 1, 1, 0, &handle, 0, nullptr); }},
      {"loopback", true, [](HBA_NAME p) { return _IntDiagLoopBackTest(p, 0, 1, 0, &handle); }},
      {"PCI loopback", true, [](HBA_NAME p) { return _IntDiagPciLoopBackTest(p, 1, 0, &handle); }},
      {"PCI loopback V2", true, [](HBA_NAME p) { return _IntDiagPciLoopBackTestV2(p, 1, 0, &handle, 0, nullptr); }},
      {"echo", true, [](HBA_NAME p) { return _IntDiagEchoTest(p, p, 1, 0, &handle); }},
      {"echo V2", true, [](HBA_NAME p) { return _IntDiagEchoTestV2(p, p, 1, 0, &handle, 0, nullptr); }},
      {"MDIO", false, [](HBA_NAME p) { return _IntDiagRunMDIOSelfTest(p, &handle); }},
      {"TDR", false, [](HBA_NAME p) { return _IntDiagRunTDRTest(p, &handle, 0); }},
  };
}

TEST_F(EntryPoints, TargetModeRefusesFirstAndAFailingQueryPasses) {
  OfferAll();
  // OfferAll leaves the other tags granted, so the refusal below can come from target mode alone.
  Forced()[FEATURE_TAG_COMSTAR] = 1;
  for (const Call& c : GatedCalls()) {
    if (c.asksTargetMode) {
      sim::fc::TheDriver().ClearJournal();
      EXPECT_EQ(c.run(Port(0)), uint32_t{RM_STATUS_ERROR_TARGET_MODE_ADAPTER}) << c.what;
    }
    // The query of an unknown port fails: every gate lets it through.
    EXPECT_EQ(c.run(Unknown()), uint32_t{RM_STATUS_ERROR_NOT_CORVANE_PORT}) << c.what;
  }
  // MDIO and TDR do not ask target mode; their own tag clear refuses them.
  Forced()[427] = Forced()[428] = 0;
  // COMSTAR is still 1 here. Getting the unsupported status rather than the target mode one shows
  // that these two calls really do not look at that tag.
  for (const Call& c : GatedCalls())
    if (!c.asksTargetMode) {
      EXPECT_EQ(c.run(Port(0)), uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED}) << c.what;
    }
}

// A row clears one tag and leaves the others granted, so its status tells whether that entry point
// asks for that tag with those arguments. The rows expecting RM_STATUS_OK are the counterparts:
// the tag is missing but the arguments do not need it.
TEST_F(EntryPoints, LoopbackAndRepeatGates) {
  OfferAll();
  uint32_t handle = 0;
  rm_diag_results r{};
  struct Case {
    const char* what;
    uint32_t clearTag;
    std::function<uint32_t()> run;
    uint32_t expected;
  } const cases[] = {
      {"V2 internal 7 needs the internal tag", FEATURE_TAG_INTLOOP,
       [&] { return _IntDiagLoopBackTestV2(Port(0), 7, 1, 0, &handle, 0, nullptr); },
       RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {"PCI loopback V2 asks infinite runs whatever the flag", FEATURE_TAG_INFINITETEST,
       [&] { return _IntDiagPciLoopBackTestV2(Port(0), 1, 0, &handle, 0, nullptr); },
       RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {"loopback V3 asks infinite only when set", FEATURE_TAG_INFINITETEST,
       [&] { return _IntDiagLoopBackTestV3(Port(0), 1, 1, 0, &handle, 0, nullptr); }, RM_STATUS_OK},
      {"a pattern needs the pattern tag", FEATURE_TAG_PATTERNTEST,
       [&] { return _IntDiagEchoTestV2(Port(0), Port(1), 1, 0, &handle, 0, "A5"); },
       RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {"no pattern, no pattern tag", FEATURE_TAG_PATTERNTEST,
       [&] { return _IntDiagEchoTestV2(Port(0), Port(1), 1, 0, &handle, 0, ""); }, RM_STATUS_OK},
  };
  for (const Case& c : cases) {
    // The previous row left its tag at 0, so the full set is offered again before this row clears
    // its own.
    OfferAll();
    Forced()[c.clearTag] = 0;
    EXPECT_EQ(c.run(), c.expected) << c.what;
    if (c.expected == RM_STATUS_OK) {
      // An accepted start only queues the test. Waiting for its results keeps the next row from
      // starting on a port that is still busy.
      EXPECT_TRUE(Eventually([&] { return _IntDiagGetResults(Port(0), handle, &r) == 0; })) << c.what;
    }
  }
  // Internal 7 runs as type 1.
  OfferAll();
  ASSERT_EQ(_IntDiagLoopBackTestV2(Port(0), 7, 1, 0, &handle, 0, nullptr), 0u);
  // The status is ignored on purpose, as the job may still be running. The test type is expected
  // in the record even then, and the wait for the end follows below.
  _IntDiagGetResults(Port(0), handle, &r);
  EXPECT_EQ(r.DiagTest, uint32_t{RM_DIAG_TEST_FC_LOOPBACK});
  EXPECT_TRUE(Eventually([&] { return _IntDiagGetResults(Port(0), handle, &r) == 0; }));
}

// The refusals are taken one after another on ports in different conditions. A condition set up
// for one check is undone before the next use of that port, so the order of the blocks matters.
TEST_F(EntryPoints, SynchronousReadRefusals) {
  OfferAll();
  uint8_t pci[256];
  RM_WAKEUP_PARAMS wakeup{};
  // A job running on the port.
  Gate& gate = NewGate();
  uint32_t handle = 0;
  auto job = std::make_unique<GateJob>(Port(0), gate);
  ASSERT_EQ(gMainDiagnostic.QueueDiagnostic(job.get(), &handle), 0u);
  // Ownership passes to the engine once the job is queued. Releasing after the assertion means
  // that a refused job is still freed here, and an accepted one is not freed twice.
  job.release();
  // The job has to be inside its run before the read is tried. Without this wait the read could
  // come first and succeed.
  ASSERT_TRUE(Eventually([&] { return gate.runs == 1; }));
  EXPECT_EQ(_IntDiagReadPCIRegisters(Port(0), 0, pci, sizeof pci), uint32_t{RM_STATUS_ERROR_RESULTS_NOT_READY});
  gate.open = true;
  // Port 0 is used again further down, so the worker must have finished with it before the case
  // goes on.
  ASSERT_TRUE(Eventually([&] { return !gMainDiagnostic.AdapterDiagnosticLookup(Port(0))->IsRunningDiagnostic(); }));

  // The critical temperature: refused, and the lock is free again.
  Board(2).Area<sim::fc::AdapterFirmwareState>().at_critical_temperature = true;
  // The refusal comes after the port's lock is taken, so this path has to give the lock back. The
  // repeated read below, with the temperature normal again, would not return 0 if it were still
  // held.
  EXPECT_EQ(_IntDiagGetWakeupParams(Port(2), &wakeup), uint32_t{RM_STATUS_ERROR_ADAPTER_STOPPED});
  Board(2).Area<sim::fc::AdapterFirmwareState>().at_critical_temperature = false;
  EXPECT_EQ(_IntDiagGetWakeupParams(Port(2), &wakeup), 0u) << "the lock was released";

  // No diagnostics on the port: 63 for the PCI reads, 251 for the others.
  EXPECT_EQ(_IntDiagReadPCIRegisters(Port(kNoDiagBoard), 0, pci, sizeof pci),
            uint32_t{RM_STATUS_ERROR_DIAG_NOT_AVAILABLE});
  // The same port gives a different status here than for the PCI read above, so callers cannot
  // test for one common code.
  EXPECT_EQ(_IntDiagGetWakeupParams(Port(kNoDiagBoard), &wakeup), uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED});

  // Null records (our choice: 4).
  EXPECT_EQ(_IntDiagGetWakeupParams(Port(0), nullptr), uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(_IntDiagGetLoadListParams(Port(0), nullptr), uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(_IntDiagGetLoopMap(Port(0), nullptr), uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(_IntDiagBeaconState(Port(0), nullptr), uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
}

TEST_F(EntryPoints, ClassicReadWritesNoMoreThanAsked) {
  OfferAll();
  // A reference to the board's own simulated configuration space, so the comparisons below are
  // against the very bytes the read takes its data from.
  const auto& space = sim::fc::PciConfig(Board(0));
  // Exactly 100 bytes: a larger copy overruns this buffer under ASan.
  std::vector<uint8_t> small(100);
  ASSERT_EQ(_IntDiagReadPCIRegisters(Port(0), 0, small.data(), 100), 0u);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), space.begin()));
  // Above the image: the image is read.
  std::vector<uint8_t> large(400, 0xAA);
  // 400 bytes are asked but the image has 256. The call succeeds, the first 256 bytes match the
  // image, and the caller gets no error for the part that was not there.
  ASSERT_EQ(_IntDiagReadPCIRegistersV2(Port(0), 0, large.data(), 400), 0u);
  EXPECT_TRUE(std::equal(large.begin(), large.begin() + 256, space.begin()));
  // The buffer was filled with 0xAA, so this byte still holding it shows that the copy did not run
  // on to the full 400 bytes asked for.
  EXPECT_EQ(large[316], 0xAA);
  // A failing read.
  Board(0).Area<sim::fc::PciState>().readable_bytes = 0;
  // With no readable bytes on the board the read ends in the general error status, not in a
  // success with an unchanged buffer.
  EXPECT_EQ(_IntDiagReadPCIRegisters(Port(0), 0, small.data(), 100), uint32_t{RM_STATUS_ERROR});
}

// These calls go to gMainDiagnostic directly, past the feature gates of the entry points, so the
// statuses are those of the reader itself.
TEST_F(EntryPoints, PciExpressReadArguments) {
  OfferAll();
  // As large as the longest length in the table, so the row with 4100 stays inside the buffer
  // whatever the call does with it.
  std::vector<uint8_t> record(4100);
  struct Case {
    uint32_t offset, length, expected;
  } const cases[] = {{0, 62, RM_STATUS_ERROR_INVALID_ARGUMENT},
                     {0, 66, RM_STATUS_ERROR_INVALID_ARGUMENT},
                     {0, 4100, RM_STATUS_ERROR_INVALID_ARGUMENT},
                     {4, 64, RM_STATUS_ERROR_NOT_SUPPORTED},
                     {0, 64, RM_STATUS_OK}};
  // Length and offset have separate refusals. 62 and 66 at offset 0 are invalid arguments although
  // 64 is accepted, while offset 4 with the good length 64 is reported as not supported.
  for (const Case& c : cases)
    EXPECT_EQ(gMainDiagnostic.DiagReadPCIExpressRegisters(Port(0), c.offset, record.data(), c.length), c.expected)
        << c.offset << "/" << c.length;
  // The reader reports an unknown port with the general error, unlike the entry points, which
  // answer RM_STATUS_ERROR_NOT_CORVANE_PORT for the same name.
  EXPECT_EQ(gMainDiagnostic.DiagReadPCIExpressRegisters(Unknown(), 0, record.data(), 64), uint32_t{RM_STATUS_ERROR});
  // The whole space cannot be read: the first 256 bytes are.
  Board(0).Area<sim::fc::PciState>().readable_bytes = 256;
  // The request succeeds although the board gives up no more than 256 bytes, so a failed read of
  // the whole space must be followed by a smaller one and not be returned to the caller.
  EXPECT_EQ(gMainDiagnostic.DiagReadPCIExpressRegisters(Port(0), 0, record.data(), 64), 0u);
}

TEST_F(EntryPoints, LoopMap) {
  OfferAll();
  Board(0).port_fc_id = 0x0100E8;
  // The first byte, 5, is the number of bytes that follow. The two 0xFF bytes are skipped, which
  // leaves 0x01, 0xE8 and 0xEF, hence a count of 3. The port's id 0x0100E8 ends in 0xE8, so the
  // middle entry is the port itself and the other two are other ports.
  Board(0).Area<sim::fc::LinkInfoState>().alpa_map = {5, 0x01, 0xFF, 0xE8, 0xFF, 0xEF};
  _RM_LOOPMAP map{};
  ASSERT_EQ(_IntDiagGetLoopMap(Port(0), &map), 0u);
  ASSERT_EQ(map.count, 3u);
  const uint8_t kinds[] = {RM_LOOPMAP_OTHER_PORT, RM_LOOPMAP_OWN_PORT, RM_LOOPMAP_OTHER_PORT};
  const uint8_t alpas[] = {0x01, 0xE8, 0xEF};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(map.entries[i].kind, kinds[i]) << i;
    EXPECT_EQ(map.entries[i].alpa, alpas[i]) << i;
  }
  // The count is 0 before the lookup.
  map.count = 9;
  EXPECT_EQ(_IntDiagGetLoopMap(Unknown(), &map), uint32_t{RM_STATUS_ERROR_NOT_CORVANE_PORT});
  // The 9 put in before the call is gone although the call failed, so a caller that ignores the
  // status finds an empty map and no stale entries.
  EXPECT_EQ(map.count, 0u);
  // A Tessaly FC port.
  Forced()[FEATURE_TAG_IS_TESSALY_FC] = 1;
  // The same board delivered a map above, so the refusal comes from the tag and not from the state
  // of the loop.
  EXPECT_EQ(_IntDiagGetLoopMap(Port(0), &map), uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED});
}

/* The lock table built as a management server builds it, which fails at
 * once behind another process's long task (the library's own start
 * builds a front end's, which waits); a front end's again when it goes. */
class ServerLockTable {
 public:
  // The existing table is closed before the new one is created. The argument picks the behaviour:
  // 0 gives the server's table, 1 the front end's.
  ServerLockTable() {
    closeHbaSemaphore();
    createHbaSemaphore(0);
  }
  // Runs when the case leaves the scope, also after a failed assertion, so later cases do not
  // inherit a table that refuses instead of waiting.
  ~ServerLockTable() {
    closeHbaSemaphore();
    createHbaSemaphore(1);
  }
  // Copying is ruled out because the destructor of a copy would rebuild the table while the
  // original still counts on the server's one.
  ServerLockTable(const ServerLockTable&) = delete;
  ServerLockTable& operator=(const ServerLockTable&) = delete;
};

TEST_F(EntryPoints, ReadsBehindAnotherProcessLongTaskAreBusyOnAServer) {
  OfferAll();
  api_test::PortLockChild child(0, true);
  // The child must really hold the lock before a read is tried, or the reads below would succeed
  // and prove nothing.
  ASSERT_TRUE(child.Holding());
  // Locals go in reverse order, so at the end of the case the front end's table is back before the
  // child object is destroyed.
  const ServerLockTable server;
  std::vector<uint8_t> pci(256, 0xEE);
  RM_WAKEUP_PARAMS wakeup{};
  _RM_LOOPMAP map{};
  EXPECT_EQ(_IntDiagReadPCIRegisters(Port(0), 0, pci.data(), 256), uint32_t{RM_STATUS_ERROR_ADAPTER_BUSY});
  // The fill is unchanged, so the read was refused before it copied anything into the caller's
  // buffer.
  EXPECT_EQ(pci, std::vector<uint8_t>(256, 0xEE)) << "nothing read";
  EXPECT_EQ(_IntDiagGetWakeupParams(Port(0), &wakeup), uint32_t{RM_STATUS_ERROR_ADAPTER_BUSY});
  EXPECT_EQ(_IntDiagGetLoopMap(Port(0), &map), uint32_t{RM_STATUS_ERROR_ADAPTER_BUSY});
  ASSERT_TRUE(child.Release());
  // The three busy calls above gave up half way. A read that now succeeds shows that none of them
  // kept a lock of its own.
  EXPECT_EQ(_IntDiagGetWakeupParams(Port(0), &wakeup), 0u) << "every refusal released what it took";
}

TEST_F(EntryPoints, ReadsOfAPortWhosePciClassCannotBeTold) {
  OfferAll();
  // A board number no PCI class is known for.
  CCvnAdapterDiagnostic* adapter = gMainDiagnostic.AdapterDiagnosticLookup(Port(0));
  ASSERT_NE(adapter, nullptr);
  // Port 0 keeps its name but is tied to another board number, so the adapter is still found by
  // name and the trouble starts when the PCI class of that number is asked.
  adapter->SetAdapterAddress(0x80000000u, Port(0));
  std::vector<uint8_t> buffer(316);
  sim::fc::TheDriver().ClearJournal();
  // 316 bytes is above the 256 byte limit, so the class is needed and cannot be had. The classic
  // reader and the V2 reader report that with different statuses.
  EXPECT_EQ(gMainDiagnostic.DiagReadPCIRegisters(Port(0), 0, buffer.data(), 316),
            uint32_t{RM_STATUS_ERROR_INVALID_HANDLE});
  EXPECT_EQ(gMainDiagnostic.DiagReadPCIRegistersV2(Port(0), 0, buffer.data(), 316),
            uint32_t{RM_STATUS_ERROR_NOT_CORVANE_PORT});
  // The class is asked only above 256 bytes.
  EXPECT_EQ(gMainDiagnostic.DiagReadPCIRegisters(Port(0), 0, buffer.data(), 256), uint32_t{RM_STATUS_ERROR});
  // The true board number goes back in, because teardown and anything else that looks up this
  // adapter would otherwise use a board that does not exist.
  adapter->SetAdapterAddress(0, Port(0));
}

TEST_F(EntryPoints, BeaconStateOfBladesAndOfAFailedRead) {
  OfferAll();
  // The key under which the simulated board looks up a failure for the beacon read, used below to
  // make that one command fail.
  constexpr uint8_t kGetBeacon = 0x46;
  struct Case {
    const char* what;
    // blade is the forced answer to the blade tag and not a board or slot number.
    uint32_t board, blade;
    bool readFails;
    uint32_t expected, state;
  } const cases[] = {
      {"not a blade", kSli4Board, 0, false, RM_STATUS_OK, RM_BEACON_ON},
      {"a blade that cannot beacon", kSli4Board, 1, false, RM_STATUS_OK, RM_BEACON_UNKNOWN},
      {"a blade that can beacon", kBeaconingBladeBoard, 1, false, RM_STATUS_OK, RM_BEACON_ON},
      // The state is read all the same; the blade rule does not follow.
      {"a failed read", kSli4Board, 1, true, RM_STATUS_ERROR, RM_BEACON_ON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written for every row, zeros included, so neither the library's own answer nor the value of
    // the row before decides.
    Forced()[FEATURE_TAG_BLADE] = c.blade;
    Board(c.board).Area<sim::fc::DiagTestsState>().beacon = 1;  // on
    auto& failing = Board(c.board).Area<sim::fc::SliConfigState>().mailbox_status;
    // A failure entry stays on the board until it is erased, so a row without one removes what may
    // be there.
    if (c.readFails)
      failing[kGetBeacon] = 1;
    else
      failing.erase(kGetBeacon);
    uint32_t state = 0;
    EXPECT_EQ(_IntDiagBeaconState(Port(c.board), &state), c.expected);
    // The state is compared even where the call failed. On the second row the board is lit but the
    // blade cannot beacon, so the caller is told unknown and not on.
    EXPECT_EQ(state, c.state);
  }
}

TEST_F(EntryPoints, WakeupParametersTellTheExpansionRom) {
  OfferAll();
  RM_WAKEUP_PARAMS wakeup{};
  // Filled with 0xEE so that a field the call leaves alone cannot pass for a 0 or a 1.
  std::memset(&wakeup, 0xEE, sizeof wakeup);
  ASSERT_EQ(_IntDiagGetWakeupParams(Port(0), &wakeup), 0u);
  EXPECT_EQ(wakeup.hasExpansionRom, 1u) << "this family has an expansion ROM";
  fc::WakeupParms read{};
  // The same parameters are read by board number, past the entry point, to have something to
  // compare the record's words with.
  ASSERT_EQ(ReadWakeupParms(0, &read), 0u);
  EXPECT_EQ(std::memcmp(wakeup.words, &read, sizeof wakeup.words), 0);
  // The converged function's family has none.
  ASSERT_EQ(_IntDiagGetWakeupParams(Port(kConvergedBoard), &wakeup), 0u);
  // The record still held 1 from the first port, so the 0 must have been written by this call.
  EXPECT_EQ(wakeup.hasExpansionRom, 0u);
}

/* A flash program's image words: a 12-word header whose word 7 is the load
 * address, then a body whose word 2 points at the description 16 bytes in,
 * the description (big-endian characters, 6 words) and padding. */
std::vector<uint32_t> FlashImage(const std::string& text) {
  // The address word of the description is absolute, so the reader has to subtract this load
  // address to find the place inside the image.
  constexpr uint32_t kLoad = 0x100000;
  std::vector<uint32_t> w(12, 0);
  w[7] = kLoad;
  // The body starts right behind the 12 header words. Its word 2 holds kLoad + 16, and 16 bytes
  // are the 4 words of this insert, so the address points exactly at the characters appended next.
  w.insert(w.end(), {0, 0, kLoad + 16, 0});
  std::vector<uint32_t> chars(6, 0);
  // Four characters go in a word, the first in the highest byte: "Boot" becomes 0x426F6F74. Text
  // beyond 24 characters is dropped and shorter text leaves zero bytes behind it. The inner cast
  // to an unsigned byte keeps a negative char from spreading ones over the word.
  for (size_t i = 0; i < text.size() && i < 24; ++i)
    chars[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (24 - 8 * (i % 4));
  w.insert(w.end(), chars.begin(), chars.end());
  w.resize(w.size() + 4, 0);
  return w;
}

TEST_F(EntryPoints, LoadListOfThreeImages) {
  OfferAll();
  const uint32_t ids[3][2] = {{0x02000101, 0x10}, {0x03110121, 0x10}, {0x0B000401, 0x10}};
  const char* texts[3] = {"Main firmware", "Boot code", "SLI-3 image"};
  std::vector<sim::fc::ListedProgram> programs;
  for (int i = 0; i < 3; ++i) programs.push_back({{ids[i][0], ids[i][1]}, FlashImage(texts[i])});
  // The order of the programs is the order of the load list, which is why entry i can be compared
  // with ids[i] and texts[i] below.
  sim::fc::LayOutPrograms(Board(0), programs, {});
  fc::LoadList list{};
  // The list read straight from the board is the reference for the record that the entry point
  // builds.
  ASSERT_EQ(ReadFlashLoadList(0, &list), 0u);

  RM_FLASHLOADLIST_PARAMS record{};
  std::memset(&record, 0xEE, sizeof record);
  ASSERT_EQ(_IntDiagGetLoadListParams(Port(0), &record), 0u);
  ASSERT_EQ(record.count, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const RM_FLASHLOADLIST_ENTRY& e = record.images[i];
    const fc::ProgramId id{{ids[i][0], ids[i][1]}};
    EXPECT_EQ(std::memcmp(e.words, &list.entries[i], sizeof e.words), 0);
    EXPECT_EQ(std::memcmp(e.programId, &id, sizeof e.programId), 0);
    EXPECT_EQ(std::memcmp(e.further, list.entries[i].description, sizeof e.further), 0);
    // The library's answer is a status, and only 1 means yes. Any other value, an error included,
    // must end up as 0 in the record.
    EXPECT_EQ(e.isWakeupImage, IsWakeupImage(0, &id) == 1 ? 1u : 0u);
    char type[kProgramTextBytes] = {}, revision[kProgramTextBytes] = {};
    GetProgramTypeString(&id, type);
    ShowEncodedRevHelper(&id, revision);
    EXPECT_NE(type[0], '\0');
    // The text may be longer than the field. It is then cut to one character less than the field's
    // size, so that the terminator still fits, and strnlen keeps the comparison inside the field
    // if it were missing.
    EXPECT_EQ(std::string(e.programType, strnlen(e.programType, sizeof e.programType)),
              std::string(type).substr(0, sizeof e.programType - 1));
    EXPECT_EQ(std::string(e.revision, strnlen(e.revision, sizeof e.revision)),
              std::string(revision).substr(0, sizeof e.revision - 1));
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(record.images[2].further), texts[2]) << "the image's description";
  // With a count of 3 the fourth entry is outside the list and must keep the fill. Callers have to
  // go by the count, as the entries behind it are not cleared.
  EXPECT_EQ(record.images[3].words[0], 0xEEEEEEEEu) << "no entry past the images";
}

/* A D_Port job whose block is the case's: its run marks the port's D_Port
 * test in use, as a test the adapter took does. */
class ScriptedDPort : public CCvnDiagBase {
 public:
  // The block is in place before the job is queued, so a case decides in advance in which state
  // the finish will find the test.
  ScriptedDPort(HBA_NAME port, const _RM_DIAG_RESULTS_DPORT& block) : CCvnDiagBase(port, 1, 0, 0, nullptr) {
    m_results.DiagTest = RM_DIAG_TEST_DPORT;
    m_dport = block;
  }
  void Run() override {
    // The mark is set on the worker and nothing here takes it away again. That is left to the
    // finish under test, or to the case itself where the finish must not clear it.
    RunTimed([this] { SetInUse(m_board, kInUseDPort); });
  }
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int Cancel() override { return 0; }
};

class DPortFinish : public EntryPoints {
 protected:
  static constexpr uint32_t kBoard = kSli4Board;  // the D_Port commands are SLI_CONFIG commands
  static constexpr uint8_t kLinkDiagState = 0x22, kDPortMode = 0x27, kDPortResults = 0x28;
  void SetUp() override {
    EntryPoints::SetUp();
    // The map has to be initialised before a job sets its mark, or that first call would wipe the
    // mark later.
    Diag_Init();  // its first call clears the in-use map
  }
  static sim::fc::SliConfigFcoeState& Fcoe() { return Board(kBoard).Area<sim::fc::SliConfigFcoeState>(); }
  static std::vector<uint32_t>& Resets() { return Board(kBoard).Area<sim::fc::BoardEnvState>().resets; }
  /* The adapter fails the results command with this response status. */
  static void AdapterAnswers(std::pair<uint8_t, uint8_t> response) {
    // Two entries are needed: the mailbox status makes the command fail, and the response status
    // says why. The finish tells still running from not supported by the second one.
    auto& sli = Board(kBoard).Area<sim::fc::SliConfigState>();
    sli.response_status[kDPortResults] = response;
    sli.mailbox_status[kDPortResults] = 1;
  }
  // Both entries are removed together, since one left behind would go on failing the command.
  static void AdapterSucceeds() {
    auto& sli = Board(kBoard).Area<sim::fc::SliConfigState>();
    sli.response_status.erase(kDPortResults);
    sli.mailbox_status.erase(kDPortResults);
  }
  /* Runs a scripted D_Port job to its end; its handle. */
  uint32_t Finished(const _RM_DIAG_RESULTS_DPORT& block) {
    uint32_t handle = 0;
    auto job = std::make_unique<ScriptedDPort>(Port(kBoard), block);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a handle.
    EXPECT_EQ(gMainDiagnostic.QueueDiagnostic(job.get(), &handle), 0u);
    job.release();
    // Done, and the worker has let go of the port's locks.
    CCvnAdapterDiagnostic* adapter = gMainDiagnostic.AdapterDiagnosticLookup(Port(kBoard));
    rm_diag_results r{};
    // Results can be ready a moment before the worker is through, so both are waited for.
    // Otherwise the finish could meet a port that is still locked and answer busy.
    EXPECT_TRUE(Eventually([&] {
      return gMainDiagnostic.DiagGetResults(Port(kBoard), handle, &r) == 0 && !adapter->IsRunningDiagnostic();
    }));
    return handle;
  }
  /* The flag bytes of the link diagnostic state commands sent. */
  static std::vector<uint8_t> LinkDiagFlags() {
    std::vector<uint8_t> flags;
    // Requests of other opcodes are passed over and the order of sending is kept, so the returned
    // list tells both how many such commands went out and what they said.
    for (const auto& [opcode, bytes] : Fcoe().requests)
      if (opcode == kLinkDiagState && !bytes.empty()) flags.push_back(bytes[0]);
    return flags;
  }
};

TEST_F(DPortFinish, OutcomesOfTheStartAndOfTheAdapter) {
  // The first two bytes of the adapter's answer decide: 0x7E means that the test still runs, and 2
  // with 0x1E that the command is not supported.
  constexpr std::pair<uint8_t, uint8_t> kSucceeds{0, 0}, kStillRuns{0x7E, 0}, kUnsupported{2, 0x1E};
  struct Case {
    const char* what;
    // These two and overall describe how the start went. A failed start in state 6 hands its
    // overall result on as the status, so 248 comes back as 248, while states 8 and 9 have fixed
    // statuses of their own.
    uint32_t state, failed;
    uint8_t overall;                     // the job's block
    std::pair<uint8_t, uint8_t> answer;  // the adapter's response status
    uint8_t adapterOverall, adapterPhases;
    uint32_t adapterWords;
    uint32_t expected;
    // asked is whether the driver was called at all, reset whether the board was reset, and
    // markCleared whether a new test may start afterwards. The rows that are refused or still
    // starting have all three false.
    bool asked, reset, markCleared;
    uint32_t stateAfter;
  } const cases[] = {
      {"still starting", 7, 0, 0, kSucceeds, 0, 3, 1, RM_STATUS_ERROR_RESULTS_NOT_READY, false, false, false, 7},
      {"refused by the hardware", 6, 1, 248, kSucceeds, 0, 3, 1, 248, false, false, false, 6},
      {"start failed", 8, 1, 0, kSucceeds, 0, 3, 1, RM_STATUS_ERROR_INTERNAL_CALL_FAILED, false, false, false, 8},
      {"already running", 9, 1, 0, kSucceeds, 0, 3, 1, RM_STATUS_ERROR_ADAPTER_BUSY, false, false, false, 9},
      {"a start refusal handed on", 6, 1, RM_STATUS_ERROR_SFP_NOT_SUPPORTED, kSucceeds, 0, 3, 1,
       RM_STATUS_ERROR_SFP_NOT_SUPPORTED, false, false, false, 6},
      {"still running on the adapter", 2, 0, 0, kStillRuns, 0, 3, 1, RM_STATUS_ERROR_RESULTS_NOT_READY, true, false,
       false, 2},
      {"not supported by the adapter", 2, 0, 0, kUnsupported, 0, 3, 1, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, true,
       true, true, 2},
      {"passed", 2, 0, 0, kSucceeds, 0, 3, 1, RM_STATUS_OK, true, true, true, 2},
      {"failed in its steps: no reset", 2, 0, 0, kSucceeds, 5, 3, 1, RM_STATUS_OK, true, false, true, 2},
      {"cancel requested", 4, 0, 0, kSucceeds, 5, 3, 1, RM_STATUS_OK, true, true, true,
       RM_DPORT_STATE_CANCELED_AND_RESET},
      {"a result with no steps and no words", 2, 0, 0, kSucceeds, 5, 0, 0, RM_STATUS_ERROR_VPORT_LINK_DOWN, true,
       true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _RM_DIAG_RESULTS_DPORT block{};
    block.DPortState = c.state;
    block.TestFailed = c.failed;
    block.OverallTestResult = c.overall;
    // The job runs before the adapter's answer is scripted and before the records are emptied, so
    // what is checked below comes from the finish alone.
    const uint32_t handle = Finished(block);
    if (c.answer == kSucceeds)
      AdapterSucceeds();
    else
      AdapterAnswers(c.answer);
    Fcoe().overall_result = c.adapterOverall;
    Fcoe().num_phases = c.adapterPhases;
    // One value serves as latency and distance. With 3 phases and 1 here, an overall result of 5
    // counts as a finished test and returns RM_STATUS_OK. With 0 phases and 0 here the same 5 is
    // reported as link down and the board is reset.
    Fcoe().round_trip_latency = Fcoe().link_distance = c.adapterWords;
    Fcoe().requests.clear();
    Resets().clear();
    sim::fc::TheDriver().ClearJournal();

    _RM_DIAG_RESULTS_DPORT r{};
    EXPECT_EQ(_IntDPortGetResults(Port(kBoard), handle, &r), c.expected);
    EXPECT_EQ(!sim::fc::TheDriver().Journal().empty(), c.asked);
    // The list has to match as a whole, so a second reset would fail the row just as a missing one
    // would.
    EXPECT_EQ(Resets(), c.reset ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    EXPECT_EQ(IsSameTestRunning(kBoard, kInUseDPort), c.markCleared ? 0 : 1);
    EXPECT_EQ(r.DPortState, c.stateAfter);
    if (c.markCleared) {
      // Every finish leaves the link diagnostic state; one the adapter
      // reported on leaves D_Port mode first.
      EXPECT_EQ(LinkDiagFlags(), std::vector<uint8_t>{0x04});
      const bool reported = c.answer == kSucceeds;
      // The comparison works both ways: for an unsupported command the first request must not be
      // the D_Port mode one.
      EXPECT_EQ(!Fcoe().requests.empty() && Fcoe().requests.front().first == kDPortMode, reported);
      if (reported) {
        EXPECT_EQ(r.NumPhases, c.adapterPhases) << "the adapter's record is the caller's";
      }
    }
    // Rows whose finish keeps the mark would leave it for the next row, so it is taken away here
    // in each case.
    ClearInUse(kBoard, kInUseDPort);
  }
  AdapterSucceeds();
}

TEST_F(DPortFinish, AFinishStillRunningCanBeAskedAgainAndThenANewTestStarts) {
  _RM_DIAG_RESULTS_DPORT started{};
  started.DPortState = RM_DPORT_STATE_STARTED;
  const uint32_t handle = Finished(started);
  _RM_DIAG_RESULTS_DPORT r{};
  // A not ready answer must leave the handle and the mark as they are, since the same handle is
  // asked again further down.
  AdapterAnswers({0x7E, 0});
  EXPECT_EQ(_IntDPortGetResults(Port(kBoard), handle, &r), uint32_t{RM_STATUS_ERROR_RESULTS_NOT_READY});

  // While the mark stays, a new D_Port test finds one running.
  uint32_t second = 0;
  // The start itself returns 0, because the in-use mark is looked at when the job runs. The
  // refusal shows up later in the block of the second job.
  ASSERT_EQ(_IntDiagRunDPort(Port(kBoard), &second), 0u);
  _RM_DIAG_RESULTS_DPORT refused{};
  ASSERT_TRUE(Eventually([&] {
    gMainDiagnostic.DPortGetResults(Port(kBoard), second, &refused);
    return refused.DPortState == RM_DPORT_STATE_ALREADY_RUNNING;
  }));

  AdapterSucceeds();
  // The first handle still works after the not ready answer and after the refused second test.
  // This finish clears the mark that lets the third test in.
  EXPECT_EQ(_IntDPortGetResults(Port(kBoard), handle, &r), 0u);
  EXPECT_EQ(IsSameTestRunning(kBoard, kInUseDPort), 0);
  uint32_t third = 0;
  ASSERT_EQ(_IntDiagRunDPort(Port(kBoard), &third), 0u);
  rm_diag_results done{};
  ASSERT_TRUE(Eventually([&] { return _IntDiagGetResults(Port(kBoard), third, &done) == 0; }));
  _RM_DIAG_RESULTS_DPORT next{};
  gMainDiagnostic.DPortGetResults(Port(kBoard), third, &next);
  EXPECT_NE(next.DPortState, uint32_t{RM_DPORT_STATE_ALREADY_RUNNING}) << "the new test got past the in-use mark";
  // The third test may have set the mark again and is not finished here, so the case clears it.
  ClearInUse(kBoard, kInUseDPort);
}

TEST_F(DPortFinish, ALockHeldElsewhereLeavesTheTestAsItIs) {
  _RM_DIAG_RESULTS_DPORT started{};
  started.DPortState = RM_DPORT_STATE_STARTED;
  const uint32_t handle = Finished(started);
  // Taken after the scripted job has run, as that job needs the port's lock itself.
  api_test::PortLockChild child(kBoard, true);
  ASSERT_TRUE(child.Holding());
  {
    // The inner scope puts the front end's table back before the child is told to let go.
    const ServerLockTable server;
    Resets().clear();
    _RM_DIAG_RESULTS_DPORT r{};
    EXPECT_EQ(_IntDPortGetResults(Port(kBoard), handle, &r), uint32_t{RM_STATUS_ERROR_ADAPTER_BUSY});
    // Busy means not done: the mark stays and no reset is sent, so the caller can ask again with
    // the same handle.
    EXPECT_EQ(IsSameTestRunning(kBoard, kInUseDPort), 1);
    EXPECT_TRUE(Resets().empty());
  }
  ASSERT_TRUE(child.Release());
  ClearInUse(kBoard, kInUseDPort);
}

TEST_F(EntryPoints, DPortFinishOfAHandleNamingNoDPortJob) {
  OfferAll();
  _RM_DIAG_RESULTS_DPORT r{};
  uint32_t post = 0;
  ASSERT_EQ(_IntDiagRunPOST(Port(0), &post), 0u);
  rm_diag_results done{};
  ASSERT_TRUE(Eventually([&] { return _IntDiagGetResults(Port(0), post, &done) == 0; }));
  // The POST has used the driver, so its entries are removed before the check that the refused
  // finishes sent nothing.
  sim::fc::TheDriver().ClearJournal();
  // Three ways of being wrong: a real handle of another kind of test, a number one past it that
  // was not handed out here, and 0.
  for (uint32_t handle : {post, post + 1, 0u}) {
    // A value the call must overwrite. It comes back as 0 although the call is refused, so a
    // caller's old block is not mistaken for a result.
    r.DPortState = 99;
    EXPECT_EQ(_IntDPortGetResults(Port(0), handle, &r), uint32_t{RM_STATUS_ERROR_DIAG_INVALID_HANDLE}) << handle;
    EXPECT_EQ(r.DPortState, 0u);
  }
  EXPECT_TRUE(sim::fc::TheDriver().Journal().empty());
}

}  // namespace
}  // namespace diag_engine
