/* The converged model manager over the tests' controller backend: the
 * build and teardown, discovery and board numbers, serial groups, the
 * controller properties under a test clock, personality, VN-tag, erase
 * and the log. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "asic_backend.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "fake_clock.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"
#include "fc/inventory/conversions.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "scoped_paths.h"
#include "vori/core/tree_lock.h"
#include "vori/linux/vorid_lock.h"
#include "vori/vori_backend_status.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddIscsi;
using asic_backend::AddNic;
using asic_backend::AddPort;
using asic_backend::Store;
using asic_backend::StoreIn;
using test_groups::Journal;

// The cases share this one log path. SetUp and TearDown both remove the file, so a case searches
// only text written by its own builds.
constexpr const char* kLogPath = "/tmp/cna_mgmt_test.log";

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Two hexadecimal digits and the terminator, so the byte 0x82 becomes "82".
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

/* Raw VPD: the identifier string, then the read-only keywords. */
std::string RawVpd(const std::vector<std::pair<std::string, std::string>>& keywords) {
  // An entry is the two keyword letters, one length byte and the value: {"SN", "VPD77"} takes 3 +
  // 5 = 8 bytes. The single length byte limits a value to 255 characters.
  std::vector<uint8_t> ro;
  for (const auto& [k, v] : keywords) {
    ro.insert(ro.end(), {static_cast<uint8_t>(k[0]), static_cast<uint8_t>(k[1]), static_cast<uint8_t>(v.size())});
    ro.insert(ro.end(), v.begin(), v.end());
  }
  // The lengths of both blocks are 16 bits, low byte first. The high byte of the keyword block is
  // fixed at 0, so all entries together must stay below 256 bytes.
  std::vector<uint8_t> raw = {0x82, 2, 0, 'I', 'D', 0x90, static_cast<uint8_t>(ro.size()), 0};
  raw.insert(raw.end(), ro.begin(), ro.end());
  // The end tag closes the data, and zeros then fill it to a multiple of four bytes. With the
  // single entry SN=VPD77 that is 5 + 3 + 8 + 1 = 17 bytes, padded to 20.
  raw.push_back(0x78);
  raw.resize((raw.size() + 3) / 4 * 4, 0);
  return Hex(raw);
}

// A case describes its hardware as a callback, and Build constructs a model over it. The fixture
// owns that model in model_. The controller backend and the journal are global state, so they are
// reset on both sides of a case.
class ModelManager : public BuiltGroups {
 protected:
  void SetUp() override {
    asic_backend::Reset();
    Journal::Reset();
    vori_register_backend(&asic_backend::Backend());
    std::remove(kLogPath);
  }
  void TearDown() override {
    // The model goes first, because its destructor stops the property model through the backend,
    // which must still be registered and must not yet be reset.
    model_.reset();
    vori_register_backend(nullptr);
    asic_backend::Reset();
    Journal::Reset();
    std::remove(kLogPath);
  }
  void Build(std::function<void()> topology) {
    asic_backend::Get().topology = std::move(topology);
    // The new model is constructed before the assignment destroys the old one. A case that builds
    // in a loop therefore calls model_.reset() at the end of each round, so that two models never
    // overlap on the one backend and log.
    model_ = std::make_unique<CCvnCNAMgmt>(nullptr, kLogPath);
  }
  CnaAdapter& Asic(size_t i = 0) { return *model_->Adapters().at(i); }
  /* The controller group of adapter `i`. */
  node* Controller(size_t i = 0) { return get_node(static_cast<node_tag_t>(Asic(i).GetHandle())); }
  // Returns the whole log as it stands now, or an empty string when the file does not exist, so a
  // search in a missing log simply finds nothing.
  static std::string LogText() {
    std::ifstream in(kLogPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Declared before model_, so it is destroyed after it and the paths stay in force for the
  // model's whole life.
  testing_support::ScopedPaths paths_{"/scratch/Corvane"};
  std::unique_ptr<CCvnCNAMgmt> model_;
};

// Finding no controller is a success, not a failed start: the model counts as initialised, the
// maps are empty and the next board number is still the first one, 256. Because the start
// succeeded, destroying the model must stop the property model.
TEST_F(ModelManager, NoAsicIsAnInitialisedEmptyModel) {
  Build([] {});
  EXPECT_TRUE(model_->IsInit());
  EXPECT_TRUE(model_->IsVORIInitialized());
  EXPECT_TRUE(model_->IsVORIRunning());
  EXPECT_EQ(model_->GetCnaCount(), 0u);
  EXPECT_EQ(model_->NextBoardNumber(), 256u);
  EXPECT_TRUE(model_->CnaHbaNameMap.empty() && model_->CnaBoardNumMap.empty() && model_->CnaTempMACMap.empty());
  EXPECT_STREQ(VoriServiceVersion, "11.2.154.0");
  const std::string log = LogText();
  EXPECT_NE(log.find("Is CNA Board map initialized : 1\nCNA port count (iSCSI+NIC)   : 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[InitVortigenMgmt]MAL_EnumerateVortigens OK. Number of Vortigens=  0"), std::string::npos);
  model_.reset();
  EXPECT_EQ(asic_backend::Get().stops, 1) << "the property model is stopped once";
}

TEST_F(ModelManager, AFailedStartLeavesAnUninitialisedModelThatIsNotStopped) {
  // The start-up lock is taken before the build. The start then gives up with status 64 before it
  // reaches the backend, which is why the backend counts no start and the controller in the
  // topology is not discovered.
  auto holder = std::make_unique<ChildLockHolder>(vori_init_acquire_lock);
  ASSERT_TRUE(holder->held());
  {
    testing_support::ScopedFakeClock clock;  // the start-up lock's waits pass at once
    Build([] { AddController("S1"); });
  }
  // The lock is released before the model is destroyed, so the zero stops below come from the
  // model knowing that it never started, not from a lock that is still held.
  holder.reset();
  EXPECT_EQ(asic_backend::Get().starts, 0);
  EXPECT_FALSE(model_->IsInit());
  EXPECT_FALSE(model_->IsVORIInitialized());
  EXPECT_EQ(model_->GetCnaCount(), 0u);
  EXPECT_NE(LogText().find("[InitVortigenMgmt]MAL_VORI_Init failed. Error= 64\n"), std::string::npos) << LogText();
  model_.reset();
  EXPECT_EQ(asic_backend::Get().stops, 0);
}

// Here the start does reach the backend and fails later, so the build itself must undo it with one
// stop. The destructor must not stop again, hence the count is still 1 after the reset.
TEST_F(ModelManager, AStartFailingAfterTheTreeIsBuiltLeavesNoModelRunning) {
  asic_backend::Get().noSerials = true;
  Build([] { AddController("S1"); });
  EXPECT_FALSE(model_->IsInit());
  EXPECT_FALSE(model_->IsVORIInitialized());
  EXPECT_EQ(asic_backend::Get().stops, 1) << "the client the failed start counted is given back";
  model_.reset();
  EXPECT_EQ(asic_backend::Get().stops, 1);
}

TEST_F(ModelManager, OnlyAForcedBuildRetriesAFailedStart) {
  RegisterCnaModel();
  asic_backend::Get().startStatus = VORI_STATUS_FAILURE;
  EXPECT_EQ(CvnInitCNAMgmt(1), 1);
  // The count is taken after the first forced build and compared relatively, because the
  // registration above may already have tried a start of its own.
  const int starts = asic_backend::Get().starts;
  EXPECT_GE(starts, 1);
  EXPECT_EQ(CvnInitCNAMgmt(0), 1);
  EXPECT_EQ(asic_backend::Get().starts, starts) << "unforced: the failed model stays";
  EXPECT_EQ(CvnInitCNAMgmt(1), 1);
  EXPECT_EQ(asic_backend::Get().starts, starts + 1) << "forced: built again";
  // This case works on the registered model, which TearDown's reset of model_ does not touch, so
  // the registration is cleared here while the backend is still registered.
  RegisterConvergedModel(nullptr);
}

// The three logical HBAs of the one iSCSI function take 256 to 258 and the two NICs take 259 and
// 260, which leaves 261 as the next number. The NICs are added with the larger address first, so
// the base address shows that the smallest is chosen, not the first.
TEST_F(ModelManager, BoardNumbersGoToLogicalHbasThenNics) {
  Build([] {
    node* c = AddController("S1");
    AddPort(c, "A", 0);
    AddIscsi(c, "00-11-22-33-44-55", 0, 3);
    AddNic(c, "00-11-22-00-00-02", 0);
    AddNic(c, "00-11-22-00-00-01", 0);
  });
  ASSERT_EQ(model_->GetCnaCount(), 1u);
  CnaAdapter& a = Asic();
  EXPECT_EQ(a.ISCSICount, 3u);
  EXPECT_EQ(a.NICCount, 2u);
  EXPECT_EQ(model_->GetiSCSICount(), 3u);
  EXPECT_EQ(model_->GetNICCount(), 2u);
  EXPECT_EQ(model_->NextBoardNumber(), 261u);
  ASSERT_EQ(a.ISCSIs.size(), 1u);
  const auto& logical = a.ISCSIs[0]->LogicalHBAs;
  ASSERT_EQ(logical.size(), 3u);
  for (uint32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(logical[j]->BoardNumber, 256 + j);
    // Byte 6 of the name carries the logical index. Logical HBA 0 therefore has the same name as
    // its physical function, and both maps lead from each logical entry to that physical function.
    EXPECT_EQ(logical[j]->HbaName.wwn[6], j);
    EXPECT_EQ(model_->CnaBoardNumMap.at(256 + j), a.ISCSIs[0]);
    EXPECT_EQ(model_->CnaHbaNameMap.at(NameAsKey(logical[j]->HbaName)), a.ISCSIs[0]);
  }
  EXPECT_EQ(Convert::toString(&logical[0]->HbaName), Convert::toString(&a.ISCSIs[0]->HbaName));
  ASSERT_EQ(a.NICs.size(), 2u);
  EXPECT_EQ(a.NICs[0]->BoardNumber, 259u);
  EXPECT_EQ(a.NICs[1]->BoardNumber, 260u);
  EXPECT_EQ(a.BaseMacText, "001122000001") << "the smallest NIC address";
  EXPECT_EQ(model_->GetCnaAdapter(a.NICs[1]->HbaName), &a);
  // Every function sits on the one port.
  const CnaPort* port = *a.GetPortList().begin();
  // A port counts iSCSI functions, here 1, while the adapter's ISCSICount above counts logical
  // HBAs, here 3.
  EXPECT_EQ(port->NICCount, 2u);
  EXPECT_EQ(port->ISCSICount, 1u);
  EXPECT_EQ(a.NICs[0]->Port, port);
  EXPECT_EQ(a.NICs[0]->PortLabel, 'A');
  EXPECT_TRUE(a.isLoopbackSupported());
  EXPECT_EQ(a.GetAdapterType(), 1u);
}

// Only the NIC carries the device ID, yet the adapter is marked Tessaly in all three cases. An
// iSCSI function added before the NIC moves the warning threshold from 100 to 105 and leaves the
// critical one at 110. A temperature of "0" gives 0 for both.
TEST_F(ModelManager, ThresholdsTessalyAndGeneration) {
  struct Case {
    const char* name;
    bool iscsi;
    const char* temperature;
    uint32_t critical, warning;
  };
  const Case cases[] = {{"tessaly NIC first", false, "40", 110, 100},
                        {"iSCSI first", true, "40", 110, 105},
                        {"no temperature", false, "0", 0, 0}};
  for (const Case& c : cases) {
    Build([&c] {
      node* ctl = AddController("S1");
      Store(ctl, "VortigenOnDieTemperature", c.temperature);
      AddPort(ctl, "A", 0);
      if (c.iscsi) AddIscsi(ctl, "00-11-22-33-44-55", 0, 1);
      node* nic = AddNic(ctl, "00-11-22-00-00-02", 0);
      StoreIn(nic, "PCI", "DeviceID", "e228");
    });
    const CnaAdapter& a = Asic();
    EXPECT_EQ(CriticalThresholdOf(a.TemperatureWord), c.critical) << c.name;
    EXPECT_EQ(WarningThresholdOf(a.TemperatureWord), c.warning) << c.name;
    EXPECT_TRUE(a.Tessaly) << c.name;
    EXPECT_EQ(a.Generation, "0") << c.name << ": after the description's 3";
    model_.reset();
  }
}

TEST_F(ModelManager, VpdMergeKeepsEqualModelAndAKnownSerial) {
  Build([] {
    node* c = AddController("ABC");
    Store(c, "ModelNumber", "M1");
    node* nic = AddNic(c, "00-11-22-00-00-02", 0);
    // Each keyword takes a different path: V2 equals the controller's model, so nothing is
    // replaced or logged; V1 differs from the description, so it replaces it with a log entry; SN
    // is ignored because the controller already has a serial number.
    asic_backend::SetVpd(nic, RawVpd({{"V2", "M1"}, {"V1", "VPD description"}, {"SN", "ZZ9"}}));
  });
  const CnaAdapter& a = Asic();
  EXPECT_EQ(a.Model, "M1");
  EXPECT_EQ(a.m_Name, "ABC");
  EXPECT_EQ(a.Description, "VPD description");
  const std::string log = LogText();
  EXPECT_EQ(log.find("Replace current model:"), std::string::npos);
  EXPECT_EQ(log.find("serial number"), std::string::npos);
  EXPECT_NE(log.find("[InitNICMgmt]Replace current model desc: Vortigen 3 adapter\n             with VPD model desc:"
                     "        VPD description\n"),
            std::string::npos)
      << log;
}

TEST_F(ModelManager, VpdSerialFillsAnEmptySerialAndAMissingModelGetsTheDefault) {
  Build([] {
    node* c = AddController("");
    // A serial number of "0" counts as empty, so the one from the VPD takes its place, on the
    // adapter and on its NIC.
    Store(c, "SerialNumber", "0");
    node* nic = AddNic(c, "00-11-22-00-00-02", 0);
    asic_backend::SetVpd(nic, RawVpd({{"SN", "VPD77"}}));
  });
  const CnaAdapter& a = Asic();
  EXPECT_EQ(a.m_Name, "VPD77");
  EXPECT_EQ(a.NICs[0]->SerialNumber, "VPD77");
  EXPECT_EQ(a.Model, DefaultModelText("3")) << "no model number: the default of the description's generation";
}

// The sort key is the letter of the port that function 0 sits on: 'B' is 66 and 'A' is 65. Numbers
// within a serial group start at 1 and follow that key, so the adapter discovered second becomes
// number 1.
TEST_F(ModelManager, SerialGroupsAndAsicNumbers) {
  // Function 0 on port 'B' for the first ASIC, on port 'A' for the second.
  Build([] {
    for (const char* label : {"B", "A"}) {
      node* c = AddController("S1");
      AddPort(c, label, 0);
      AddNic(c, "00-11-22-00-00-02", 0, 0, 0);
    }
  });
  ASSERT_EQ(model_->GetCnaCount(), 2u);
  EXPECT_EQ(Asic(0).m_AdapterSortKey, static_cast<uint32_t>('B'));
  EXPECT_EQ(Asic(1).m_AdapterSortKey, 65u);
  EXPECT_EQ(Asic(1).Function0, Asic(1).NICs[0]);
  ASSERT_EQ(model_->SerialGroups().size(), 1u);
  const AsicContainerBase& group = *model_->SerialGroups().at("S1");
  EXPECT_EQ(group.Adapters().size(), 2u);
  EXPECT_EQ(Asic(1).m_AsicIndex, 1u) << "ordered by key";
  EXPECT_EQ(Asic(0).m_AsicIndex, 2u);
  EXPECT_EQ(Asic(0).m_PortNames, "B");
  EXPECT_EQ(Asic(1).m_PortNames, "A");
}

// An adapter whose serial number nobody shares forms no group and keeps number 0, as "Y" does
// beside the two "X". With equal sort keys, the two "X" are numbered in the order of discovery.
TEST_F(ModelManager, SerialsThatPairAndSerialsThatAreMissing) {
  struct Case {
    std::vector<const char*> serials;
    size_t groups;
    std::vector<uint32_t> numbers;
    const char* firstSerial;
  };
  // One ASIC gets no synthetic serial; a missing one with a NIC does.
  const Case cases[] = {{{"N/A"}, 0, {0}, "N/A"},
                        {{"X", "X", "Y"}, 1, {1, 2, 0}, "X"},
                        {{"n/a", "S2"}, 0, {0, 0}, "MWN-90AB0C1D2E"}};
  for (const Case& c : cases) {
    Build([&c] {
      for (const char* s : c.serials) {
        node* ctl = AddController(s);
        node* nic = AddNic(ctl, "00-90-fa-00-00-01", 0);
        // This overwrites the address given to AddNic. The expected MWN-90AB0C1D2E shows that the
        // synthetic serial is made from the MACAddress property.
        Store(nic, "MACAddress", "00-90-ab-0c-1d-2e");
      }
    });
    EXPECT_EQ(model_->SerialGroups().size(), c.groups) << c.serials[0];
    for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(Asic(i).m_AsicIndex, c.numbers[i]) << c.serials[0] << i;
    EXPECT_EQ(Asic(0).m_Name, c.firstSerial);
    model_.reset();
  }
}

// The separators go, the letters become capitals and leading zeros are dropped: 00-00-0a-1b-2c-3d
// becomes A1B2C3D. Zeros further in stay, like the one in 0C of the first example.
TEST(SyntheticSerial, ZerosBeforeTheFirstCharacterAreDropped) {
  EXPECT_EQ(SyntheticSerial("00-90-ab-0c-1d-2e"), "MWN-90AB0C1D2E");
  EXPECT_EQ(SyntheticSerial("00-00-0a-1b-2c-3d"), "MWN-A1B2C3D");
}

// Status texts are matched with their case, so "ready" falls to 2, the code for a text that is not
// recognised. The generation is the character after "Vortigen ", wherever that stands in the
// description. When nothing follows the prefix the character is 0 but still counts as known;
// without the trailing space the prefix is not found.
TEST(AdapterTexts, FirmwareStatusGenerationAndDefaultModel) {
  const std::pair<const char*, uint32_t> firmware[] = {{"Ready", 1},    {"Working", 3}, {"Degraded", 4},
                                                       {"Critical", 5}, {"Failed", 6},  {"ready", 2}};
  for (const auto& [text, code] : firmware) EXPECT_EQ(FirmwareStatusCode(text), code) << text;
  struct Case {
    const char* description;
    char generation;
    bool known;
  };
  const Case cases[] = {{"Vortigen 3 10Gb adapter", '3', true},
                        {"Vortigen ", 0, true},
                        {"Dual Vortigen 3", '3', true},
                        {"Vortigen", 0, false}};
  for (const Case& c : cases) {
    // Set to the opposite of the expected answer, so the check fails if the function does not
    // write the flag.
    bool known = !c.known;
    EXPECT_EQ(GenerationAfterPrefix(c.description, &known), c.generation) << c.description;
    EXPECT_EQ(known, c.known) << c.description;
  }
  for (const char* g : {"2", "3", "4"}) EXPECT_NE(DefaultModelText(g), nullptr);
  EXPECT_EQ(DefaultModelText("0"), nullptr);
}

// Both controllers have the same WWPN on both of their ports, so four ports could match. The first
// adapter asked takes the FCoE port and marks it as mapped, which makes the second adapter pass it
// over. The ports are added as B then A to show that port order decides, not the order of adding.
TEST_F(ModelManager, AnFcoePortIsTakenOnceByTheFirstMatchingPort) {
  constexpr const char* kWwpn = "10:00:00:90:fa:00:00:01";
  Build([&] {
    for (int n = 0; n < 2; ++n) {
      node* c = AddController(n == 0 ? "S1" : "S2");
      AddPort(c, "B", 1, kWwpn);
      AddPort(c, "A", 0, kWwpn);
    }
  });
  HbaPort unnamed, fcoe;
  // This port has no default WWPN. It must be skipped with a warning in the log and must not stop
  // the search from reaching the valid port after it.
  unnamed.m_Board = 4;
  unnamed.m_PortType = kPortVortigenFCoE;
  fcoe.m_Board = 5;
  fcoe.m_SortKey = 1;
  fcoe.m_PortType = kPortVortigenFCoE;
  fcoe.m_DefaultWWPN = Convert::StringToHbaName(kWwpn);
  fcoe.m_HbaName = Convert::StringToHbaName("20:00:00:90:fa:00:00:09");
  fcoe.m_DevId = 0x0714;
  fcoe.m_VpdModel = "FC-MODEL";
  const HbaPortSet ports = {&unnamed, &fcoe};
  Asic(0).MatchFCoEPorts(ports);
  Asic(1).MatchFCoEPorts(ports);
  ASSERT_EQ(Asic(0).FCoEs.size(), 1u);
  const FCoE& f = *Asic(0).FCoEs[0];
  EXPECT_EQ(f.Port->PortName, "A") << "the first port in port order";
  EXPECT_EQ(f.Port->FCoECount, 1u);
  EXPECT_EQ(f.FcBoardNumber, 5);
  // The match is made on the default WWPN, but the name recorded on the port is the HbaPort's own
  // m_HbaName.
  EXPECT_EQ(Convert::toString(&f.Port->FCoEWWPN), "20:00:00:90:fa:00:00:09");
  EXPECT_EQ(Asic(0).Model, "FC-MODEL");
  EXPECT_EQ(fcoe.m_FcoeMapped, 1);
  EXPECT_EQ(fcoe.m_PortName, static_cast<uint32_t>('A'));
  // An FCoE function is entered under its Fibre Channel board number, 5 here, and takes none of
  // the numbers that start at 256.
  EXPECT_EQ(model_->CnaBoardNumMap.at(5), &f);
  EXPECT_TRUE(Asic(1).FCoEs.empty()) << "taken already";
  EXPECT_EQ(Asic(1).FCoECount, 0u);
  EXPECT_NE(LogText().find("[InitFCoEMgmt] Warning: HbaPort DefaultWWPN is invalid\n   HbaPort BoardNum    : 4\n"),
            std::string::npos);
}

// The fake clock is a member, so it is already in place when SetUp builds the model. The build
// reads the properties once, and After counts from that read because time moves only when a case
// advances it.
class Properties : public ModelManager {
 protected:
  void SetUp() override {
    ModelManager::SetUp();
    Build([] { AddController("ABC"); });
    ASSERT_EQ(model_->GetCnaCount(), 1u);
  }
  void After(int ms) { clock_->Advance(std::chrono::milliseconds(ms)); }
  testing_support::ScopedFakeClock clock_;
};

// The second call comes 1000 + 2000 = 3000 ms after the build's read, and an age of exactly three
// seconds is enough to read again. Both calls return 0, so only the firmware version tells whether
// anything was read.
TEST_F(Properties, ReadAtMostOnceInThreeSeconds) {
  Set(Controller(), "ActiveFirmwareVersion", "12.0");
  After(1000);
  EXPECT_EQ(Asic().GetProps(), 0u);
  EXPECT_EQ(Asic().ActiveFirmwareVersion, "11.2.1") << "one second later: nothing read";
  After(2000);
  EXPECT_EQ(Asic().GetProps(), 0u);
  EXPECT_EQ(Asic().ActiveFirmwareVersion, "12.0");
}

TEST_F(Properties, ADeadControllerIsReadNoFurther) {
  Set(Controller(), "ControllerStatus", "DEAD");
  Set(Controller(), "ActiveFirmwareVersion", "12.0");
  After(3000);
  EXPECT_EQ(Asic().GetProps(), 1u);
  // The second call fails too instead of returning 0 from the kept values: a failed read does not
  // start a new three-second interval. That is also why the read after "Alive" succeeds without
  // the clock moving.
  EXPECT_EQ(Asic().GetProps(), 1u);
  EXPECT_EQ(Asic().ActiveFirmwareVersion, "11.2.1");
  Set(Controller(), "ControllerStatus", "Alive");
  EXPECT_EQ(Asic().GetProps(), 0u) << "the last good read is still 3 s old";
  EXPECT_EQ(Asic().ActiveFirmwareVersion, "12.0");
}

TEST_F(Properties, ABusyAdapterKeepsItsValuesAndIsLogged) {
  Set(Controller(), "ActiveFirmwareVersion", "12.0");
  asic_backend::Get().busy = true;
  After(3000);
  EXPECT_EQ(Asic().GetProps(), 64u);
  EXPECT_EQ(Asic().ActiveFirmwareVersion, "11.2.1");
  EXPECT_NE(LogText().find("[GetProps]MAL_GetBEProperties returned status= 64\n .vg tag= " +
                           std::to_string(Asic().GetHandle()) + "\n"),
            std::string::npos);
}

TEST_F(Properties, AWallClockSetBackDoesNotFreezeTheValues) {
  // The wall clock goes back an hour; monotonic time still moves on.
  testing_support::ScopedFakeClock earlier(1767225600 - 3600);
  // The age of the values must come from monotonic time. Measured by the wall clock it would be
  // about minus an hour here, and the old version would stay until that clock had caught up.
  Set(Controller(), "ActiveFirmwareVersion", "12.0");
  earlier->Advance(std::chrono::seconds(3));
  EXPECT_EQ(Asic().GetProps(), 0u);
  EXPECT_EQ(Asic().ActiveFirmwareVersion, "12.0");
}

TEST_F(ModelManager, SerialNumberFallbacks) {
  struct Case {
    const char* serial;
    const char* oem;
    const char* maker;
    const char* expected;
  };
  // The controller's own serial number is tried first, then the OEM one, then the Corvane one.
  // "N/A" counts as missing in capitals or small letters, and when the last one is empty as well
  // the name stays "N/A".
  const Case cases[] = {{"N/A", "n/a", "X1", "X1"}, {"N/A", "n/a", "", "N/A"}, {"n/a", "O7", "X1", "O7"}};
  for (const Case& c : cases) {
    Build([&c] {
      node* ctl = AddController(c.serial);
      StoreIn(ctl, "OEM", "OEMSerialNumber", c.oem);
      StoreIn(ctl, "OEM", "CorvaneSerialNumber", c.maker);
    });
    EXPECT_EQ(Asic().m_Name, c.expected) << c.serial << c.oem << c.maker;
    model_.reset();
  }
}

TEST_F(ModelManager, PropertiesCopiedFromTheController) {
  Build([] {
    node* c = AddController("ABC");
    Store(c, "Description", "Dual Vortigen 3 port adapter");
    Store(c, "VortigenOnDieTemperature", "300");
    Store(c, "FirmwareStatus", "Degraded");
    Store(c, "PCIExpressLinkSpeed", "Not Available");
  });
  const CnaAdapter& a = Asic();
  EXPECT_EQ(a.Generation, "3");
  EXPECT_TRUE(a.GenerationKnown);
  // Only the low eight bits of the temperature are kept: 300 - 256 = 44.
  EXPECT_EQ(TemperatureOf(a.TemperatureWord), 44u);
  EXPECT_EQ(a.FirmwareStatus, 4u);
  EXPECT_EQ(a.Manufacturer, "Corvane");
  // A link speed of "Not Available" clears the known flag, but the bus width is still copied.
  EXPECT_FALSE(a.PCIeInfoKnown);
  EXPECT_EQ(a.PCIeBusWidth, "x8");
}

// Nothing follows the prefix, so there is no character to take over. The generation counts as
// known and keeps the value it had before, "2".
TEST_F(ModelManager, ADescriptionThatIsOnlyThePrefixKeepsTheGeneration) {
  Build([] { Store(AddController("ABC"), "Description", "Vortigen "); });
  EXPECT_TRUE(Asic().GenerationKnown);
  EXPECT_EQ(Asic().Generation, "2");
}

TEST_F(ModelManager, PersonalityReport) {
  Build([] {
    node* c = AddController("ABC");
    StoreIn(c, "Personality", "AvailablePersonalities", "NIC/iSCSI/FCoE");
    StoreIn(c, "Personality", "CurrentPersonality", "iSCSI");
    StoreIn(c, "Personality", "ConfiguredPersonality", "FCoE");
  });
  // The record has a variable length: the slots follow the head directly in memory, so this struct
  // supplies the storage for up to four of them.
  struct Report {
    RM_PersonalityInfo head;
    char slots[4][RM_PERSONALITY_SLOT_SIZE];
  };
  Report r{};
  // NumberOfEntries is the number of slots on the way in and the number of personalities on the
  // way out. With 2 slots for 3 names the call returns 7, sets the count to 3 and leaves the rest
  // alone, so a caller can allocate and ask again.
  r.head.NumberOfEntries = 2;
  r.head.CurrentPersonalityInd = 9;
  std::memset(r.slots, 'x', sizeof r.slots);
  EXPECT_EQ(Asic().GetAdapterPersonalityInfo(&r.head), 7u);
  EXPECT_EQ(r.head.NumberOfEntries, 3u);
  EXPECT_EQ(r.head.CurrentPersonalityInd, 9u);
  EXPECT_EQ(r.slots[0][0], 'x') << "no slot written";
  r.head.NumberOfEntries = 4;
  ASSERT_EQ(Asic().GetAdapterPersonalityInfo(&r.head), 0u);
  EXPECT_EQ(r.head.NumberOfEntries, 3u);
  // The indices count from 0 in the order of the available list: NIC 0, iSCSI 1, FCoE 2.
  EXPECT_EQ(r.head.CurrentPersonalityInd, 1u);
  EXPECT_EQ(r.head.ConfigPersonalityInd, 2u);
  EXPECT_STREQ(r.slots[0], "NIC");
  EXPECT_STREQ(r.slots[2], "FCoE");
  EXPECT_EQ(r.slots[0][RM_PERSONALITY_NAME_SIZE], 'x') << "the other 44 bytes are not written";
  EXPECT_EQ(Asic().GetAdapterPersonalityInfo(nullptr), 4u);
  EXPECT_NE(LogText().find("MAL_GetAdapterPersonalityInfo status: 0x0\n"), std::string::npos);
}

TEST_F(ModelManager, PersonalityChangeVnTagAndErase) {
  Build([] { AddController("ABC"); });
  CnaAdapter& a = Asic();
  // The 25 letters are cut without an error to the first 19, A to S.
  EXPECT_EQ(a.ChangeAdapterPersonality("ABCDEFGHIJKLMNOPQRSTUVWXY"), 0u);
  ASSERT_FALSE(Journal::Get().lines.empty());
  EXPECT_EQ(Journal::Get().lines.back(), "SetPersonality(ABCDEFGHIJKLMNOPQRS)") << "19 characters reach the model";
  Journal::Fail("SetPersonality", VORI_STATUS_PERSONALITY_NOT_SUPPORTED);
  EXPECT_EQ(a.ChangeAdapterPersonality("FCoE"), 320u);
  EXPECT_EQ(a.ChangeAdapterPersonality(nullptr), 4u);
  uint32_t state = 77;
  // The VN-tag calls answer 251 and leave the caller's variable as it was, so a caller must look
  // at the status before using the state.
  EXPECT_EQ(a.GetVNTagState(&state), 251u);
  EXPECT_EQ(state, 77u);
  EXPECT_EQ(a.GetVNTagState(nullptr), 4u);
  EXPECT_EQ(a.SetVNTagState(1), 251u);
  // An erase that went through answers 247, not 0, and the journal shows that the call did reach
  // the model. A failed erase answers 114.
  EXPECT_EQ(a.EraseConfig(), 247u);
  EXPECT_EQ(Journal::Get().lines.back(), "EraseAllConfiguration()");
  Journal::Fail("EraseAllConfiguration");
  EXPECT_EQ(a.EraseConfig(), 114u);
}

// The log mixes both bases, and a stream left in hexadecimal would change later numbers: the count
// of 8 logical HBAs and 2 NICs would read "a" instead of 10, and board 258 would read 102.
TEST_F(ModelManager, NumbersAfterAHexadecimalFieldStayDecimal) {
  Build([] {
    node* c = AddController("ABC");
    AddPort(c, "A", 0);
    AddPort(c, "B", 1);
    AddIscsi(c, "00-11-22-33-44-55", 0, 8);
    AddNic(c, "00-11-22-00-00-02", 0);
    AddNic(c, "00-11-22-00-00-03", 1);
  });
  const std::string log = LogText();
  const std::string handle = HexText(Asic().GetHandle());
  EXPECT_NE(log.find(" VortiTag= 0x" + handle + " , PhysCount= 2\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CNA port count (iSCSI+NIC)   : 10\n"), std::string::npos) << log;
  EXPECT_NE(log.find(".LogicalCount= 0x8\n"), std::string::npos);
  EXPECT_NE(log.find("Physical Port: 1\n   NIC count: 1\n"), std::string::npos);
  // Board 258 is the third logical HBA, but the name beside it ends in 00:00 because the map entry
  // leads to the physical function.
  EXPECT_NE(log.find("first:258 .second: 00:11:22:33:44:55:00:00"), std::string::npos);
}

TEST_F(Properties, ConcurrentRefreshesLogWholeEntries) {
  // While the adapter is busy no read succeeds, so no call is answered from kept values and each
  // one writes an entry. Two threads of 50 calls must give 100 entries.
  asic_backend::Get().busy = true;
  After(3000);
  constexpr int kCalls = 50;
  auto refresh = [this] {
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(Asic().GetProps(), 64u);
  };
  std::thread a(refresh), b(refresh);
  a.join();
  b.join();
  const std::string line =
      "[GetProps]MAL_GetBEProperties returned status= 64\n .vg tag= " + std::to_string(Asic().GetHandle()) + "\n";
  const std::string log = LogText();
  int found = 0;
  // The text searched for spans two lines, so an entry broken up by the other thread's output
  // would not be found and the count would fall short.
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
  EXPECT_EQ(found, 2 * kCalls);
}

}  // namespace
