/* The converged dumps end to end over simulated boards of their own, with
 * nothing between the dumps and the model access layer: the default
 * adapter, two adapters whose NIC functions are devices 0xE220 and 0xE228,
 * one whose NIC functions were never given a factory address, and two
 * whose firmware gives no serial number. The
 * library is started once over them; a case that makes a chip dead, takes
 * its FAT data or injects a firmware answer puts it back. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "converged_dumps_fixture.h"
#include "diag/dumps/converged_dumps.h"
#include "diag/dumps/dump_file_set.h"
#include "fake_clock.h"
#include "fc/periphery/periphery_neighbours.h"
#include "fc_driver.h"
#include "firmware_codes.h"
#include "mavrik/dumps.h"
#include "mavrik/entry_points.h"
#include "started_library.h"

namespace {

using namespace converged_dumps_test;

constexpr uint32_t kDefault = 0, kDevE220 = 1, kDevE228 = 2, kNoFactoryMac = 3;
constexpr uint32_t kSerialLessA = 5, kSerialLessB = 6;

std::vector<sim::cna::Adapter> Boards() {
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  for (sim::cna::Function& f : adapters[kDefault].functions) {
    if (f.kind != sim::cna::Kind::kNic) continue;
    f.factory_mac = f.mac;  // a factory address the host has since changed
    (*f.factory_mac)[5] ^= 0x40;
  }
  adapters.push_back(sim::cna::MakeAdapter(kDevE220, 4));
  sim::cna::Adapter e228 = sim::cna::MakeAdapter(kDevE228, 4);
  e228.device_id = 0xE228;
  for (sim::cna::Function& f : e228.functions) {
    if (f.kind != sim::cna::Kind::kNic) continue;
    f.device_id = 0xE228;  // and in its configuration header
    f.config[2] = 0x28;
    f.config[3] = 0xE2;
  }
  adapters.push_back(e228);
  sim::cna::Adapter zero = sim::cna::MakeAdapter(kNoFactoryMac, 3);
  for (sim::cna::Function& f : zero.functions)
    if (f.kind == sim::cna::Kind::kNic) f.factory_mac = std::array<uint8_t, 6>{};
  adapters.push_back(zero);
  for (uint32_t instance : {kSerialLessA, kSerialLessB}) {
    sim::cna::Adapter serialLess = sim::cna::MakeAdapter(instance, 3, 1);
    serialLess.serial.clear();
    adapters.push_back(serialLess);
  }
  return adapters;
}

[[maybe_unused]] testing::Environment* const kStarted = started_library::Register(sim::fc::DefaultBoards, Boards);

sim::cna::Adapter& Board(uint32_t instance) { return *sim::cna::TheSimulator().FindAdapter(instance); }

/* The first NIC function of a controller as the dumps read it. */
MAL_NIC_PHYS_PROPERTIES FirstNic(uint32_t controller) {
  uint32_t tags[1024] = {};
  uint32_t count = 1024;
  EXPECT_EQ(MAL_EnumerateHbas(controller, kMalNicPhysicalHba, &count, tags), RM_STATUS_OK);
  MAL_NIC_PHYS_PROPERTIES p{};
  EXPECT_GE(count, 1u);
  EXPECT_EQ(MAL_GetNicPhysicalPropertiesForDiscovery(tags[0], &p), RM_STATUS_OK);
  return p;
}

/* The controller tag of a board, found by its first NIC function's bus. */
uint32_t ControllerOf(uint32_t instance) {
  uint32_t tags[1024] = {};
  uint32_t count = 1024;
  EXPECT_EQ(MAL_EnumerateVortigens(&count, tags), RM_STATUS_OK);
  for (uint32_t i = 0; i < count; ++i)
    if (FirstNic(tags[i]).pci.bus == Board(instance).bus) return tags[i];
  ADD_FAILURE() << "no controller of board " << instance;
  return 0;
}

/* The extensions of the dump files whose names carry `base` as a field. */
std::multiset<std::string> FilesNamed(const std::string& base) {
  std::multiset<std::string> extensions;
  const std::string field = "_" + base + "_";
  for (const std::string& name : DumpFiles())
    if (name.find(field) != std::string::npos) extensions.insert(name.substr(name.find('.')));
  return extensions;
}
/* The extensions of the dump files named after a board's serial number. */
std::multiset<std::string> FilesOf(uint32_t instance) {
  return FilesNamed(DumpSerialOrNone(Board(instance).serial.c_str(), true));
}

/* A board's chip stopped while it lives. */
class DeadChip {
 public:
  explicit DeadChip(uint32_t instance) : instance_(instance) { Board(instance_).core_dump.dead = true; }
  ~DeadChip() { Board(instance_).core_dump.dead = false; }
  DeadChip(const DeadChip&) = delete;
  DeadChip& operator=(const DeadChip&) = delete;

 private:
  uint32_t instance_;
};

/* FAT data on every board while a case runs: the generation-3 boards'
 * FAT log, the generation-4 boards' dump object in flash. */
constexpr char kFlashDumpObject[] = "/dbg/dump.bin";
const std::vector<uint8_t> kFatBytes(64, 0xFA);

class ConvergedDumpBoards : public testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t i : {kDefault, kNoFactoryMac}) Board(i).firmware_log.fat_log = kFatBytes;
    for (uint32_t i : {kDevE220, kDevE228}) sim::cna::TheSimulator().WriteFlash(i, kFlashDumpObject, kFatBytes);
  }
  void TearDown() override {
    sim::cna::TheSimulator().ClearFaults();
    for (uint32_t i : {kDefault, kNoFactoryMac}) Board(i).firmware_log.fat_log.clear();
    for (uint32_t i : {kDevE220, kDevE228}) sim::cna::TheSimulator().WriteFlash(i, kFlashDumpObject, {});
  }

  /* A dump whose names are taken waits for the next second on this clock. */
  testing_support::ScopedFakeClock clock_;
  ScopedDumpDir dir_;
};

TEST_F(ConvergedDumpBoards, DeadBoardWithoutPermanentMacIsFoundByItsCurrentAddress) {
  const uint32_t controller = ControllerOf(kNoFactoryMac);
  const MAL_NIC_PHYS_PROPERTIES nic = FirstNic(controller);
  const uint8_t zero[6] = {};
  ASSERT_EQ(std::memcmp(nic.permanent_mac, zero, 6), 0) << "the board shows no permanent address";
  ASSERT_NE(std::memcmp(nic.mac, zero, 6), 0);
  HBA_NAME byMac{};
  std::memcpy(byMac.wwn, nic.mac, 6);
  byMac.wwn[6] = byMac.wwn[7] = 0xEE;
  HBA_NAME unknown = byMac;
  unknown.wwn[5] ^= 0x55;

  EXPECT_EQ(LRM_GenerateCoreDump(byMac, "live"), RM_STATUS_ERROR_INVALID_WWN) << "alive: not searched";
  {
    const DeadChip dead(kNoFactoryMac);
    EXPECT_EQ(MAL_isControllerAlive(controller), 0u);
    EXPECT_EQ(LRM_GenerateCoreDump(unknown, "live"), RM_STATUS_ERROR_INVALID_WWN);
    EXPECT_TRUE(DumpFiles().empty());
    /* A generation-3 chip that has stopped: the dump is written and the
     * adapter wants a reboot at once. */
    EXPECT_EQ(LRM_GenerateCoreDump(byMac, "live"), RM_STATUS_ERROR_REBOOT_REQUIRED);
  }
  EXPECT_EQ(FilesOf(kNoFactoryMac), (std::multiset<std::string>{".core"}));
  EXPECT_EQ(DumpFiles().size(), 1u) << "only the dead board was dumped";
}

TEST_F(ConvergedDumpBoards, DeadBoardWithAPermanentMacIsFoundByItOnly) {
  const MAL_NIC_PHYS_PROPERTIES nic = FirstNic(ControllerOf(kDefault));
  ASSERT_NE(std::memcmp(nic.permanent_mac, nic.mac, 6), 0);
  HBA_NAME permanent{}, current{};
  std::memcpy(permanent.wwn, nic.permanent_mac, 6);
  std::memcpy(current.wwn, nic.mac, 6);
  permanent.wwn[6] = permanent.wwn[7] = current.wwn[6] = current.wwn[7] = 0xEE;  // no port's name
  const DeadChip dead(kDefault);
  EXPECT_EQ(LRM_GenerateCoreDump(current, "live"), RM_STATUS_ERROR_INVALID_WWN);
  EXPECT_TRUE(DumpFiles().empty());
  EXPECT_EQ(LRM_GenerateCoreDump(permanent, "live"), RM_STATUS_ERROR_REBOOT_REQUIRED);
  EXPECT_EQ(FilesOf(kDefault), (std::multiset<std::string>{".core"}));
}

TEST_F(ConvergedDumpBoards, AllControllersSkipDevicesWithoutEfdAndInvalidFat) {
  EXPECT_EQ(FirstNic(ControllerOf(kDevE220)).pci.device_id, 0xE220u);
  EXPECT_EQ(FirstNic(ControllerOf(kDevE228)).pci.device_id, 0xE228u);
  for (uint32_t i : {kDefault, kDevE220, kDevE228, kNoFactoryMac}) {
    auto p = std::make_unique<MAL_VG_PROPERTIES>();
    ASSERT_EQ(MAL_GetVGProperties(ControllerOf(i), p.get()), RM_STATUS_OK);
    EXPECT_EQ(p->fat_data_valid, 1u) << "so that only the device keeps board " << i << " out";
  }
  Board(kNoFactoryMac).firmware_log.fat_log.clear();
  Dump_Marlowens();
  const std::multiset<std::string> both = {".efd", ".fat"};
  EXPECT_EQ(FilesOf(kDefault), both);
  EXPECT_TRUE(FilesOf(kDevE220).empty());
  EXPECT_TRUE(FilesOf(kDevE228).empty());
  EXPECT_TRUE(FilesOf(kNoFactoryMac).empty()) << "FATDataValid false";
  EXPECT_TRUE(Board(kDefault).firmware_log.fat_log.empty()) << "the FAT data read is cleared";
}

TEST_F(ConvergedDumpBoards, CoreDumpStatusesFromTheFirmwareAndTheModel) {
  const uint32_t controller = ControllerOf(kDefault);
  struct Case {
    const char* why;
    const char* kind;
    bool dead;
    bool refuseComponents;
    uint32_t status;
    bool written;
  };
  const Case cases[] = {
      {"a live dump", "live", false, false, RM_STATUS_OK, true},
      {"a kind the action does not take (6)", "bogus", false, false, RM_STATUS_ERROR_INVALID_ARGUMENT, false},
      {"a dead dump asked for (239)", "Dead", false, false, RM_STATUS_ERROR_REBOOT_REQUIRED, true},
      {"a stopped chip (239)", "", true, false, RM_STATUS_ERROR_REBOOT_REQUIRED, true},
      {"component properties refused (266)", "live", false, true, RM_STATUS_ERROR_MAL_OR_VORI, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    sim::cna::TheSimulator().ClearFaults();
    if (c.refuseComponents)
      sim::cna::TheSimulator().InjectFault(
          sim::cna::Fault::CommandStatus(kDefault, sim::cna::MB_STATUS_ILLEGAL_FIELD, 0, 1000)
              .Of(sim::cna::MB_SUBSYSTEM_LOWLEVEL, 22));
    std::unique_ptr<DeadChip> dead = c.dead ? std::make_unique<DeadChip>(kDefault) : nullptr;
    for (const std::string& name : DumpFiles()) fs::remove(std::string(kDumpDir) + "/" + name);
    EXPECT_EQ(Dump_RetrieveCoreDump(controller, c.kind), c.status);
    const std::multiset<std::string> expected =
        c.written ? std::multiset<std::string>{".core"} : std::multiset<std::string>{};
    EXPECT_EQ(FilesOf(kDefault), expected) << "moved to .core whatever the result; never left as .part";
  }
}

TEST_F(ConvergedDumpBoards, PortCoreDumpOfADeadChip) {
  const HBA_NAME port = gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName;
  const DeadChip dead(kDefault);
  EXPECT_EQ(Dump_GenerateCoreDump(port, "Test"), RM_STATUS_ERROR_REBOOT_REQUIRED);
  EXPECT_EQ(FilesOf(kDefault), (std::multiset<std::string>{".core"}));
}

/* Two dumps of one kind of a port within one second: the second takes the
 * next second's names, and both are kept. */
TEST_F(ConvergedDumpBoards, TwoDumpsOfAPortWithinOneSecondAreBothKept) {
  const HBA_NAME port = gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName;
  for (const std::string& name : DumpFiles()) fs::remove(std::string(kDumpDir) + "/" + name);
  for (int dump = 0; dump < 2; ++dump) {
    Board(kDefault).firmware_log.fat_log = kFatBytes;
    EXPECT_EQ(LRM_RetrieveFATDump2(port), RM_STATUS_OK);
  }
  for (int dump = 0; dump < 2; ++dump) EXPECT_EQ(CRM_GenerateEfdDump(port, 0, 0), RM_STATUS_OK);
  for (int dump = 0; dump < 2; ++dump) EXPECT_EQ(LRM_GenerateCoreDump(port, "live"), RM_STATUS_OK);
  const std::multiset<std::string> twice = {".core", ".core", ".efd", ".efd", ".fat", ".fat", ".txt", ".txt"};
  EXPECT_EQ(FilesOf(kDefault), twice);
}

/* A serial-less controller as its dumps name it: its tag, its first NIC
 * port, that function's permanent address and the base its files carry. */
struct SerialLess {
  uint32_t controller = 0;
  HBA_NAME port{};
  HBA_NAME mac{};  // the address alone, no port's name
  std::string base;
};
SerialLess SerialLessController(uint32_t instance) {
  SerialLess c;
  c.controller = ControllerOf(instance);
  auto p = std::make_unique<MAL_VG_PROPERTIES>();
  EXPECT_EQ(MAL_GetVGProperties(c.controller, p.get()), RM_STATUS_OK);
  EXPECT_EQ(DumpSerialOrNone(p->serial_number, true), kNoSerialNumber) << p->serial_number;
  const MAL_NIC_PHYS_PROPERTIES nic = FirstNic(c.controller);
  for (const CnaAdapter* a : gMainFeatureList.GetCNAMgmt()->Adapters())
    if (a->GetHandle() == c.controller) c.port = a->NICs.at(0)->HbaName;
  std::memcpy(c.mac.wwn, nic.permanent_mac, 6);
  c.mac.wwn[6] = c.mac.wwn[7] = 0xEE;
  char hex[13];
  for (int i = 0; i < 6; ++i) std::snprintf(hex + 2 * i, 3, "%02x", nic.permanent_mac[i]);
  c.base = std::string(kNoSerialNumber) + "-" + hex + "0000";
  return c;
}

/* The preference file taken away again. */
struct ScopedRetention {
  explicit ScopedRetention(int count) { EXPECT_EQ(CRM_SetDumpRetentionCount(count), RM_STATUS_OK); }
  ~ScopedRetention() {
    std::error_code ec;
    fs::remove(paths::kPreferencesFile, ec);
  }
};

void WipeDumpDir() {
  for (const std::string& name : DumpFiles()) fs::remove(std::string(kDumpDir) + "/" + name);
}

/* Two controllers without a serial number: every road names their files
 * apart, and deleting or purging the files of one leaves the other's. */
TEST_F(ConvergedDumpBoards, SerialLessControllersKeepTheirDumpsApart) {
  const SerialLess a = SerialLessController(kSerialLessA), b = SerialLessController(kSerialLessB);
  ASSERT_NE(a.base, b.base);
  const auto fatData = [] {
    for (uint32_t i : {kSerialLessA, kSerialLessB}) Board(i).firmware_log.fat_log = kFatBytes;
  };

  // The roads by controller: every controller's FAT and EFD, a dead one's core.
  fatData();
  EXPECT_EQ(LRM_RetrieveFATDump(), RM_STATUS_OK);
  {
    const DeadChip dead(kSerialLessA);
    EXPECT_EQ(LRM_GenerateCoreDump(a.mac, "live"), RM_STATUS_ERROR_REBOOT_REQUIRED);
  }
  EXPECT_EQ(FilesNamed(a.base), (std::multiset<std::string>{".core", ".efd", ".fat"}));
  EXPECT_EQ(FilesNamed(b.base), (std::multiset<std::string>{".efd", ".fat"}));
  WipeDumpDir();

  // The roads by port.
  fatData();
  for (const SerialLess* c : {&a, &b}) {
    EXPECT_EQ(LRM_RetrieveFATDump2(c->port), RM_STATUS_OK);
    EXPECT_EQ(CRM_GenerateEfdDump(c->port, 0, 0), RM_STATUS_OK);
    EXPECT_EQ(LRM_GenerateCoreDump(c->port, "live"), RM_STATUS_OK);
  }
  const std::multiset<std::string> each = {".core", ".efd", ".fat", ".txt"};
  EXPECT_EQ(FilesNamed(a.base), each);
  EXPECT_EQ(FilesNamed(b.base), each);
  EXPECT_TRUE(FilesNamed(kNoSerialNumber).empty());

  EXPECT_EQ(CRM_DeleteDumpFiles(a.port), RM_STATUS_OK);
  EXPECT_TRUE(FilesNamed(a.base).empty());
  EXPECT_EQ(FilesNamed(b.base), each) << "the other controller's files stay";

  // A retention purge before B's core dump keeps A's.
  EXPECT_EQ(LRM_GenerateCoreDump(a.port, "live"), RM_STATUS_OK);
  const ScopedRetention one(1);
  EXPECT_EQ(LRM_GenerateCoreDump(b.port, "live"), RM_STATUS_OK);
  EXPECT_EQ(FilesNamed(a.base), (std::multiset<std::string>{".core"}));
  EXPECT_EQ(FilesNamed(b.base), each);
}

}  // namespace
