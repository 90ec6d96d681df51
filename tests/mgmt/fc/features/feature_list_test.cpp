/* The feature list as start-up builds it on simulated boards: ports,
 * adapters, names, serial groups, the exception table, the feature log and
 * the predicates. */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "adapter_state.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "fc/features/asic_container.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"
#include "fc/mailbox/port_facts.h"
#include "file_text.h"
#include "mavrik/fc_adapter.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

using api_test::Contents;
using api_test::NameOf;

// Builds the feature list from simulated boards and checks the ports, adapters and groups that
// come out, then the log files and the predicates. Most cases describe boards, hand them to
// Start(), which brings the library up, and read the result from gMainFeatureList. Board numbers
// index boards_, whose port names lead to the port objects. Whatever start-up is to read, such as
// rm.conf or a planted link, must be in place before Start() is called.
constexpr char kFeatureLog[] = "/etc/cim/corvane//featuremgmt.log";
constexpr char kCnaLog[] = "/etc/cim/corvane//cnaboardmgmt.log";
constexpr char kRmConf[] = "/etc/cim/corvane/rm.conf";

// Gives the permission bits alone, and 0 when there is no such file, so a check for 0 means the
// file was not created. lstat looks at a link itself and not at its target.
mode_t ModeOf(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

// The subsystem id repeats the device id, and the SLI mode follows from the device: 3 for 0xF100,
// 4 for the others.
sim::fc::Board Port(uint32_t instance, uint16_t device, uint32_t bus, uint32_t function, const std::string& serial) {
  sim::fc::Board b = sim::fc::MakeBoard(instance);
  b.device_id = device;
  b.subsystem_id = device;
  b.sli_mode = device == 0xF100 ? 3 : 4;
  b.pci_bus = bus;
  b.pci_function = function;
  b.serial_number = serial;
  return b;
}

/* Boards from topology lines, as a test topology file would give them. */
std::vector<sim::fc::Board> Topology(const std::string& text) {
  std::string error;
  auto boards = sim::fc::ParseTopology(text, &error);
  // An ASSERT cannot be used in a function that returns a value, so a bad topology is recorded as
  // a failure here and the caller goes on with no boards.
  EXPECT_TRUE(boards.has_value()) << error;
  return boards.value_or(std::vector<sim::fc::Board>{});
}

class FeatureList : public api_test::StartedLibrary {
 protected:
  // The list is the library's global one, so what these cases read is what the public functions
  // use too.
  static CCvnFeatureList& List() { return gMainFeatureList; }
  /* The port object of board `b`; a port the list does not hold fails the
   * test (by an exception gtest reports) instead of handing out null. */
  HbaPort* PortOf(unsigned b) {
    HbaPort* port = List().GetHbaPortObject(NameOf(boards_[b]));
    if (port == nullptr) throw std::runtime_error("no port object for board " + std::to_string(b));
    return port;
  }
};

TEST_F(FeatureList, PortsOfOneBusAndSerialFormOneAdapterNumberedBySortKey) {
  // Boards 0 and 1 share bus 3 with functions 1 and 0, the reverse of their instance order, so
  // numbering by sort key can be told from numbering by board. Board 2 has the same serial on bus
  // 9.
  Start({Port(0, 0xF100, 3, 1, "SIM1000"), Port(1, 0xF100, 3, 0, "SIM1000"), Port(2, 0xF100, 9, 0, "SIM1000")});
  ASSERT_TRUE(List().IsInit());
  // This counts boards, three of them, while HbaAdapters() holds the two adapters they form.
  EXPECT_EQ(List().AdapterCount(), 3u);
  ASSERT_EQ(List().HbaAdapters().size(), 2u) << "the same serial on another bus is another adapter";

  const HbaAdapter& a = *List().HbaAdapters()[0];
  EXPECT_EQ(a.m_Name, "SIM1000");
  EXPECT_EQ(a.m_PciBusNum, 3u);
  EXPECT_EQ(a.m_PortCount, 2u);
  ASSERT_EQ(a.m_Ports.size(), 2u);
  const HbaPort* first = *a.m_Ports.begin();
  EXPECT_EQ(first->m_Board, 1u) << "function 0 sorts first";
  EXPECT_EQ(first->m_PortName, 0u);
  EXPECT_EQ(PortOf(0)->m_PortNumber, 1u);
  EXPECT_EQ(PortOf(0)->m_PortName, 1u);
  EXPECT_EQ(a.m_pFunction0Port, PortOf(1));
  EXPECT_EQ(PortOf(0)->m_pAdapter, &a);
  EXPECT_EQ(List().HbaAdapters()[1]->m_PortCount, 1u);
  EXPECT_TRUE(List().AsicContainers().empty()) << "plain Fibre Channel adapters join no group";

  // What the build read of the port.
  const HbaPort& p = *PortOf(0);
  EXPECT_EQ(p.m_Board, 0u);
  EXPECT_EQ(p.m_DevId, 0xF100);
  EXPECT_EQ(p.m_VendorId, 0x10DF);
  EXPECT_EQ(p.m_SingleFunc, 0) << "the simulated header type is 0x80";
  EXPECT_EQ(p.m_SliMode, 3u);
  EXPECT_EQ(p.m_drvType, 21);
  EXPECT_EQ(p.m_drvInfoVer, 4);
  EXPECT_EQ(p.m_PciBus, 3u);
  EXPECT_EQ(p.m_PciFunc, 1u);
  EXPECT_EQ(p.m_SortKey, 1u);
  EXPECT_EQ(p.m_SerialNum, "SIM1000");
  EXPECT_EQ(p.m_VpdValid, 1);
  EXPECT_EQ(p.m_VpdModel, "FC-2P16");
  EXPECT_EQ(p.m_VpdSerial, "SIM1000");
  EXPECT_EQ(p.m_VpdPort, 1u) << "V4 \"1\"";
  EXPECT_EQ(p.m_PortType, kPortFibreChannel);
  EXPECT_EQ(p.m_PcieLinkSpeed, "N/A") << "no link word is read below the Tessaly classes";

  // Lookups by board number and their misses.
  EXPECT_EQ(List().GetHbaPortObject(2u), PortOf(2));
  // Port numbers start at 0, so a board that is not found is reported as -1.
  EXPECT_EQ(List().GetPortNumber(1), 0);
  EXPECT_EQ(List().GetHbaPortObject(3u), nullptr);
  EXPECT_EQ(List().GetPortNumber(3), -1);
  EXPECT_EQ(List().GetHbaPortObject(HBA_NAME{{0x10, 0, 0, 0x99, 0, 0, 0, 1}}), nullptr);
  EXPECT_EQ(List().SubFeatureLists().size(), 5u);
}

TEST_F(FeatureList, TessalyAdaptersWithoutSerialTakeMwnNamesAPlainOneKeepsNA) {
  // Board 0 is a plain adapter, boards 1 and 2 are two functions on bus 4, and board 3 is alone on
  // bus 5. None has a usable serial number, so the names have to come from elsewhere.
  Start(Topology(
      "board instance=0 device=0xf100 bus=3 function=0 serial=N/A\n"
      "board instance=1 device=0xe200 sli=4 bus=4 function=0 serial=N/A wwpn=10:00:00:90:fa:00:00:10\n"
      "board instance=2 device=0xe200 sli=4 bus=4 function=1 serial=N/A wwpn=10:00:00:90:fa:00:00:11\n"
      "board instance=3 device=0xe200 sli=4 bus=5 function=0 serial=N/A wwpn=10:00:00:90:fa:00:00:20\n"));
  const auto& adapters = List().HbaAdapters();
  ASSERT_EQ(adapters.size(), 3u);
  EXPECT_EQ(adapters[0]->m_Name, "N/A");
  // The name is the port name without its first two bytes: 10:00:00:90:fa:00:00:10 leaves
  // 0090fa000010. Of the two ports on this bus, function 0 supplies it.
  EXPECT_EQ(adapters[1]->m_Name, "MWN-0090fa000010");
  EXPECT_EQ(adapters[2]->m_Name, "MWN-0090fa000020");
  EXPECT_TRUE(List().AsicContainers().empty());
  // Index 0 means the adapter is in no group; members of a group are numbered from 1.
  for (const auto& a : adapters) EXPECT_EQ(a->m_AsicIndex, 0u);

  // Physical port names A and B, the port numbers from the adapter.
  const HbaPort& p1 = *PortOf(1);
  const HbaPort& p2 = *PortOf(2);
  EXPECT_EQ(p1.m_PortType, kPortTessalyFC);
  EXPECT_EQ(p1.m_PortNumber, 0u);
  EXPECT_EQ(p2.m_PortNumber, 1u);
  // The port name is held as a character code: 65 is 'A' and 66 is 'B'.
  EXPECT_EQ(p1.m_PortName, 65u);
  EXPECT_EQ(p1.m_VpdPort, 65u);
  EXPECT_EQ(p2.m_PortName, 66u);
  EXPECT_EQ(p1.m_SliMode, 4u);
  EXPECT_EQ(p1.m_ExtCfgMbox, 1);
  EXPECT_EQ(p1.m_PcieLinkSpeed, "5 GHz");
  EXPECT_EQ(p1.m_PcieLinkWidth, "x8");
  EXPECT_EQ(p1.m_PcieLinkValid, 1);
  EXPECT_EQ(adapters[1]->m_bTessalyFC, 1);
  EXPECT_EQ(adapters[1]->m_bOEMIndicatorRead, 1);
  EXPECT_EQ(adapters[1]->m_AdapterSortKey, 65u);
}

TEST_F(FeatureList, TessalyAdaptersSharingASerialFormOneGroup) {
  // Two buses give two adapters, and the serial they share joins them in one group stored under
  // that serial.
  Start({Port(0, 0xE200, 4, 0, "TS100"), Port(1, 0xE200, 4, 1, "TS100"), Port(2, 0xE200, 5, 0, "TS100")});
  ASSERT_EQ(List().HbaAdapters().size(), 2u);
  ASSERT_EQ(List().AsicContainers().size(), 1u);
  const AsicContainerBase& group = *List().AsicContainers().at("TS100");
  ASSERT_EQ(group.Adapters().size(), 2u);
  EXPECT_EQ(List().HbaAdapters()[0]->m_AsicIndex, 1u);
  EXPECT_EQ(List().HbaAdapters()[1]->m_AsicIndex, 2u);
  // The letters restart on each adapter: two functions on bus 4 give "AB", the single one on bus 5
  // gives "A".
  EXPECT_EQ(List().HbaAdapters()[0]->m_PortNames, "AB");
  EXPECT_EQ(List().HbaAdapters()[1]->m_PortNames, "A");
  EXPECT_EQ(List().HbaAdapters()[0]->m_pAsicContainer, &group);
}

TEST_F(FeatureList, PhysicalPortNamesThatAreDigitsOrUnreadable) {
  std::vector<sim::fc::Board> boards = {Port(0, 0xE200, 4, 0, "TS1"), Port(1, 0xE200, 4, 1, "TS1"),
                                        Port(2, 0xE200, 4, 2, "TS1")};
  // The steps are written out because the port names must be set after SetBoards(), when the board
  // can be found, and before LRM_InitLib(), which builds the list from them. boards_ is filled by
  // hand since PortOf() reads it.
  sim::fc::TheDriver().SetBoards(boards);
  sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::SliConfigState>().port_names = {'0', '\0', 'x', 'y'};
  sim::hbaapi::ClearFaults();
  boards_ = boards;
  ASSERT_EQ(LRM_InitLib(), 0u);
  // The character '0' is stored as its value 0, whereas the letter 'x' below keeps its character
  // code. The zero byte between them holds no name, so port number 1 is used.
  EXPECT_EQ(PortOf(0)->m_PortName, 0u) << "the digit 0";
  EXPECT_EQ(PortOf(1)->m_PortName, 1u) << "unreadable: the port number";
  EXPECT_EQ(PortOf(2)->m_PortName, static_cast<uint32_t>('x'));
}

TEST_F(FeatureList, FcoeFunctionsAreInThePortTablesButInNoAdapter) {
  Start({Port(0, 0xE200, 4, 0, "TS1"), Port(1, 0xE260, 4, 1, "TS1")});
  const HbaPort& fcoe = *PortOf(1);
  EXPECT_EQ(fcoe.m_PortType, kPortTessalyFCoE);
  EXPECT_EQ(fcoe.m_pAdapter, nullptr);
  HBA_NAME expected = NameOf(boards_[1]);
  // The default name should equal the board's port name but for the first byte, so the expected
  // value is made by overwriting that byte.
  expected.wwn[0] = 0x10;
  EXPECT_EQ(0, std::memcmp(fcoe.m_DefaultWWPN.wwn, expected.wwn, 8)) << "region 32, first byte 0x10";
  ASSERT_EQ(List().HbaAdapters().size(), 1u);
  EXPECT_EQ(List().HbaAdapters()[0]->m_PortCount, 1u);
  // Both functions are in the port list, although the adapter above counts just one port.
  EXPECT_EQ(List().GetHbaPortList()->size(), 2u);

  EXPECT_EQ(is_Tessaly_CNA(NameOf(boards_[1])), 1u) << "by its port kind, without a converged model";
  EXPECT_EQ(is_Tessaly_CNA(NameOf(boards_[0])), 0u);
  EXPECT_EQ(is_Wrenfold(NameOf(boards_[1])), 0u);
  EXPECT_EQ(CvnIsSriovSettable(NameOf(boards_[1])), 1u);
}

TEST_F(FeatureList, TwoBoardsWithOneNameAreBothKeptAndTheFirstIsFound) {
  auto boards = api_test::Adapters(2);
  boards[1].port_wwn = boards[0].port_wwn;
  Start(boards);
  EXPECT_EQ(List().GetHbaPortList()->size(), 2u);
  // A lookup by name returns board 0, and the second board can still be reached by its board
  // number.
  EXPECT_EQ(List().GetHbaPortObject(NameOf(boards[0]))->m_Board, 0u);
  ASSERT_NE(List().GetHbaPortObject(1u), nullptr);
  EXPECT_EQ(List().GetHbaPortObject(1u)->m_Board, 1u);
}

TEST_F(FeatureList, WithoutBoardsTheListIsBuiltEmptyWithItsGroupsAndFlags) {
  Start({});
  ASSERT_TRUE(List().IsInit());
  EXPECT_TRUE(List().GetHbaPortList()->empty());
  EXPECT_TRUE(List().HbaAdapters().empty());
  EXPECT_EQ(List().GetHbaPortObject(0u), nullptr);
  EXPECT_EQ(List().GetPortNumber(0), -1);
  const auto& groups = List().SubFeatureLists();
  // An ASSERT, because the lines below index the groups up to 4 and would read past the end of a
  // shorter list.
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].Texts(), std::list<std::string>{"all"});
  EXPECT_EQ(groups[1].Texts().size(), 16u);
  EXPECT_EQ(groups[2].Texts().front(), "0704");
  EXPECT_EQ(groups[3].Texts().size(), 18u);
  EXPECT_TRUE(groups[4].Texts().empty());
  EXPECT_TRUE(List().IsSriovSupportedByOs());
  EXPECT_FALSE(List().IsSecureMgmtEnabled());
  EXPECT_FALSE(List().IsReadOnlyFS());
}

TEST_F(FeatureList, LookupsOfTheAdapterHelpersComeFromThePorts) {
  Start({Port(0, 0xF100, 3, 0, "S1"), Port(1, 0xE200, 4, 0, "S2")});
  uint16_t device = 0, vendor = 0, subsystem = 0, subvendor = 0;
  // single starts at 9, a value the call should not give, so the 0 checked below must have been
  // written by it.
  uint8_t revision = 0, single = 9;
  ASSERT_EQ(CvnGetPciIds(1, &device, &vendor, &subsystem, &subvendor, &revision, &single), 0u);
  EXPECT_EQ(device, 0xE200);
  EXPECT_EQ(vendor, 0x10DF);
  EXPECT_EQ(subsystem, 0xE200);
  EXPECT_EQ(subvendor, 0x10DF);
  EXPECT_EQ(single, 0);
  EXPECT_EQ(CvnGetPciIds(256, &device, &vendor, &subsystem, &subvendor, &revision, &single), 1u)
      << "converged boards are not known yet";
  // With boards 0 and 1 present, 2 is the first number out of range.
  EXPECT_EQ(CvnGetPciIds(2, &device, &vendor, &subsystem, &subvendor, &revision, &single), 1u);
  EXPECT_EQ(CvnIsSli4(0), 0u);
  EXPECT_EQ(CvnIsSli4(1), 1u);

  // The converged model is built at start-up and an unforced call keeps
  // it; rebuilding it clears the ports' FCoE marks.
  ASSERT_NE(List().GetCNAMgmt(), nullptr);
  const CCvnCNAMgmt* built = List().GetCNAMgmt();
  const int first = CvnInitCNAMgmt(0);
  EXPECT_EQ(CvnInitCNAMgmt(0), first);
  EXPECT_EQ(List().GetCNAMgmt(), built);
  // The mark is set by hand, so the 0 read after the forced rebuild shows that the rebuild cleared
  // it.
  List().GetHbaPortObject(0u)->m_FcoeMapped = 1;
  CvnInitCNAMgmt(1);
  EXPECT_EQ(List().GetHbaPortObject(0u)->m_FcoeMapped, 0);
}

TEST_F(FeatureList, TheRmConfSwitchCreatesAnOwnerOnlyFeatureLog) {
  sim::sandbox::WriteFile(kRmConf, "DBG_MODE=0\nLOG_MODE=0x00008000\n");
  sim::sandbox::WriteFile(kFeatureLog, "an older run\n");
  // The old log starts out readable by others; finding 0600 afterwards shows that its earlier mode
  // was not kept.
  ASSERT_EQ(::chmod(kFeatureLog, 0644), 0);
  Start(api_test::Adapters(2));
  ASSERT_NE(List().FeatureLog(), nullptr);
  EXPECT_EQ(ModeOf(kFeatureLog), 0600u);
  const std::string log = Contents(kFeatureLog);
  // rfind with position 0 can match at the start alone, so this checks that the log begins with
  // its banner.
  EXPECT_EQ(log.rfind(std::string(51, '~') + "\n HBA Feature Management \n Run date: ", 0), 0u) << log;
  EXPECT_EQ(log.find("an older run"), std::string::npos);
  EXPECT_NE(log.find("[InitFeatureList]VRK_InitDiagEnv returned: 2"), std::string::npos);
  EXPECT_NE(log.find("Board           : 1\n"), std::string::npos);
  EXPECT_NE(log.find("SLI mode        : 3\n"), std::string::npos);

  // The converged model's log opens whatever rm.conf says.
  EXPECT_EQ(ModeOf(kCnaLog), 0600u);
  EXPECT_NE(Contents(kCnaLog).find(" CNA Board Management \n"), std::string::npos);
}

TEST_F(FeatureList, OnlyTheExactSwitchTurnsTheFeatureLogOn) {
  // The first value equals 0x00008000 as a number but is written shorter, and the second has the
  // same bit set beside another. Neither may open the log, so neither equal value nor a set bit is
  // enough.
  for (const char* line : {"LOG_MODE=0x8000\n", "LOG_MODE=0x00018000\n"}) {
    SCOPED_TRACE(line);
    sim::sandbox::WriteFile(kRmConf, line);
    // A local list gives each line a fresh build, apart from the global one.
    CCvnFeatureList list;
    list.InitFeatureList();
    EXPECT_EQ(list.FeatureLog(), nullptr);
  }
  // rm.conf still holds the second line here, so the global list is tried with it as well; mode 0
  // means no log file exists.
  Start({});
  EXPECT_EQ(ModeOf(kFeatureLog), 0u);
}

TEST_F(FeatureList, ALinkPlantedForTheFeatureLogIsNotFollowed) {
  sim::sandbox::WriteFile(kRmConf, "LOG_MODE=0x00008000\n");
  sim::sandbox::WriteFile("/tmp/target", "kept\n");
  // The link sits at the log's own path before start-up. Opening through it would replace the text
  // of /tmp/target, which is why that text is compared afterwards.
  ASSERT_EQ(::symlink("/tmp/target", kFeatureLog), 0);
  Start(api_test::Adapters(1));
  EXPECT_EQ(List().FeatureLog(), nullptr);
  EXPECT_EQ(Contents("/tmp/target"), "kept\n");
  EXPECT_TRUE(List().IsInit()) << "the list is built without its log";
}

TEST(FeaturePredicates, InterfaceTypesAndPlatformAnswers) {
  EXPECT_EQ(MapInterfaceType("CX4_10GB_TYPE"), 1u);
  EXPECT_EQ(MapInterfaceType("BASET_1000_TYPE"), 8u);
  EXPECT_EQ(MapInterfaceType("QSFP_TYPE"), 11u);
  // Names must match whole and in case: lower case and the shortened "QSFP" both give 0, the same
  // answer as for a null pointer.
  EXPECT_EQ(MapInterfaceType("qsfp_type"), 0u);
  EXPECT_EQ(MapInterfaceType("QSFP"), 0u);
  EXPECT_EQ(MapInterfaceType(nullptr), 0u);
  EXPECT_EQ(is_Sriov_SupportedByOs(), 1u);
  EXPECT_EQ(is_SecureMgmt_Enabled(), 0u);
  EXPECT_EQ(Feature_GetVoriVersion(), VoriServiceVersion);
  // No converged model and no list: the defaults.
  const HBA_NAME any{{0x10, 0, 0, 1, 2, 3, 4, 5}};
  EXPECT_EQ(is_Wrenfold(any), 0u);
  EXPECT_EQ(CvnIsSriovSettable(any), 1u);
  EXPECT_EQ(is_Tessaly_CNA(any), 0u);
}

}  // namespace
