/* The additional attributes (boot versions, PHY, IPL file), function and
 * FRU VPD, the PCI Express link and the flex-function name, over the
 * simulated adapters. */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/adapter/adapter_data.h"
#include "backend/adapter/ipl_names.h"
#include "backend/command/mailbox_status.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::Kind;
using sim::cna::MakeAdapter;

constexpr std::uint8_t kOpVpd = 91;
constexpr std::uint8_t kOpFruEeprom = 3;
constexpr std::uint8_t kOpQfv = 2;

TEST(IplNames, RowByGenerationAndFileNumber) {
  struct Case {
    std::int32_t generation;
    std::uint32_t number;
    int row; /* -1: none */
  } cases[] = {{3, 5, 5},    {3, 1, 1},    {3, 113, 113}, {3, 0, -1},   {3, 114, -1}, {5, 260, 118},
               {5, 256, 114}, {5, 293, 151}, {5, 255, -1}, {5, 294, -1}, {5, 5, -1},   {4, 5, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generation) + "/" + std::to_string(c.number));
    const char* name = vori_ipl_file_name(c.generation, c.number);
    if (c.row < 0) {
      EXPECT_EQ(name, nullptr);
    } else {
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name, vori_ipl_name_row(static_cast<std::size_t>(c.row)));
    }
  }
  for (std::size_t row = 0; row < VORI_IPL_NAME_ROWS; ++row)
    EXPECT_LT(std::strlen(vori_ipl_name_row(row)), VORI_IPL_NAME_SIZE);
  EXPECT_EQ(vori_ipl_name_row(VORI_IPL_NAME_ROWS), nullptr);
}

class AdapterDataTest : public StartedTest {
 protected:
  /* Additional attributes with the IPL number, version and name and the
   * PHY version given. */
  static sim::cna::CommandHandler Additional(std::uint16_t number, std::uint8_t version, std::string name,
                                             std::string phy) {
    std::vector<std::uint8_t> bytes(612, 0);
    PutLe32(bytes.data(), 0, number);
    bytes[2] = version;
    std::copy(phy.begin(), phy.end(), bytes.begin() + 356);
    std::memcpy(bytes.data() + 516, "0BADCAFE", 8);
    std::copy(name.begin(), name.end(), bytes.begin() + 524);
    std::memcpy(bytes.data() + 316, "PXE-7", 5);
    return Answering(612, bytes);
  }
};

TEST_F(AdapterDataTest, IplFileNameAndPhyVersionsByGeneration) {
  const std::string row5 = vori_ipl_name_row(5);
  const std::string row118 = vori_ipl_name_row(118);
  struct Case {
    int generation;
    std::uint16_t number;
    std::string name, phy;
    std::string ipl, phy_version, phy_id;
  } cases[] = {
      {3, 5, "", "1.2", row5 + "1A", "1.2", "0x0BADCAFE"},
      {3, 0, "", "", "N/A", "N/A", "N/A"},
      {3, 114, "", "1.2", "N/A", "1.2", "0x0BADCAFE"},
      {5, 260, "", "", row118 + "1A", "N/A", "N/A"},
      {5, 255, "", "", "N/A", "N/A", "N/A"},
      {5, 294, "", "", "N/A", "N/A", "N/A"},
      {5, 294, "own-ipl-name", "", "own-ipl-name", "N/A", "N/A"},
      {4, 5, "", "1.2", "N/A", "N/A", "N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generation) + "/" + std::to_string(c.number));
    Sim().Reset();
    Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_ADDITIONAL_ATTRIBUTES, 0,
                            Additional(c.number, 0x1A, c.name, c.phy));
    Start({MakeAdapter(0, c.generation, 1)});
    node* vg = Adapter();
    EXPECT_EQ(Got(vg, "IPLFileName"), c.ipl);
    EXPECT_EQ(Got(vg, "PHYFirmwareVersion"), c.phy_version);
    EXPECT_EQ(Got(vg, "PHYConfigurationId"), c.phy_id);
    EXPECT_EQ(Got(vg, "PXEBIOSVersion"), "PXE-7");
  }
}

TEST_F(AdapterDataTest, OnlyGenerationFourRereadsTheAdditionalAttributes) {
  for (int generation : {3, 4}) {
    SCOPED_TRACE(generation);
    Start({MakeAdapter(0, generation, 1)});
    EXPECT_EQ(Got(Adapter(), "UEFIBIOSVersion"), "11.2.156.0");
    EXPECT_EQ(Commands(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_ADDITIONAL_ATTRIBUTES).size(), generation == 4 ? 1u : 0u);
  }
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  std::string value;
  EXPECT_NE(Get(Adapter(), "UEFIBIOSVersion", &value), VORI_STATUS_SUCCESS);
}

TEST_F(AdapterDataTest, FunctionVpdAsHexadecimalSegments) {
  std::vector<std::uint8_t> vpd(1024);
  for (std::size_t i = 0; i < vpd.size(); ++i) vpd[i] = static_cast<std::uint8_t>(i);
  vpd[0] = 0x82;
  vpd[1] = 0x0b;
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, kOpVpd, 0, Answering(1032, vpd));
  Start({MakeAdapter(0, 3, 1)});
  node* group = Group(get_first_instance(Adapter(), "NICPhysicalHBA"), "VPD");
  const std::string first = Cached(group, "VPDData0");
  EXPECT_EQ(first.size(), 254u);
  EXPECT_EQ(first.substr(0, 6), "820b02");
  EXPECT_EQ(Cached(group, "VPDData1").substr(0, 4), "7f80"); /* byte 127 begins segment 1 */
  EXPECT_EQ(Cached(group, "VPDData8"), "f8f9fafbfcfdfeff");
}

TEST_F(AdapterDataTest, VpdRequestNamesTheFunctionByChannelAndGeneration) {
  Sim().Reset();
  Start({MakeAdapter(0, 2, 2)});
  struct Case {
    const char* kind;
    int instance;
    std::uint16_t function_num;
    std::uint8_t type;
  } cases[] = {
      {"NICPhysicalHBA", 1, 3, 0}, /* generation 2, port 1 */
      {"NICPhysicalHBA", 0, 2, 0}, /* generation 2, port 0 */
      {"iSCSIPhysicalHBA", 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + std::to_string(c.instance));
    node* phba = get_first_instance(Adapter(), c.kind);
    for (int i = 0; i < c.instance; ++i) phba = vori_next_instance(phba);
    Sim().ClearJournal();
    const std::int32_t driver = std::strcmp(c.kind, "NICPhysicalHBA") == 0 ? 2 : 1;
    ASSERT_EQ(VORI_update_vpd_data(phba, get_port_number(phba), driver), 0);
    const auto sent = Commands(MB_SUBSYSTEM_COMMON, kOpVpd);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Request(sent[0])[0] | Request(sent[0])[1] << 8, c.function_num);
    EXPECT_EQ(Request(sent[0])[2], c.type);
  }
  /* An iSCSI function numbered 0x1 on generation 3 asks for function 1. */
  Start({MakeAdapter(0, 3, 1)});
  node* iscsi = get_first_instance(Adapter(), "iSCSIPhysicalHBA");
  EXPECT_EQ(Cached(Group(iscsi, "PCI"), "FunctionNumber"), "0x1");
  ASSERT_EQ(VORI_update_vpd_data(iscsi, get_port_number(iscsi), 1), 0);
  const auto sent = Commands(MB_SUBSYSTEM_COMMON, kOpVpd);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Request(sent[0])[0], 1);
  EXPECT_EQ(Request(sent[0])[2], 1);
}

TEST_F(AdapterDataTest, VpdReadStopsAtAFunctionNumberThatIsNoNumber) {
  Start({MakeAdapter(0, 3, 1)});
  node* nic = get_first_instance(Adapter(), "NICPhysicalHBA");
  for (const char* text : {"0x1z", "", "-1"}) {
    SCOPED_TRACE(text);
    set_prop_val(Group(nic, "PCI"), "FunctionNumber", "%s", text);
    EXPECT_EQ(VORI_update_vpd_data(nic, get_port_number(nic), 2), 1);
  }
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpVpd).empty());
  set_prop_val(Group(nic, "PCI"), "FunctionNumber", "0x0");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_NE(VORI_update_vpd_data(nic, get_port_number(nic), 2), 0);
}

TEST_F(AdapterDataTest, GenerationFourFallsBackToTheVersionZeroRead) {
  Start({MakeAdapter(0, 4, 1)});
  node* nic = get_first_instance(Adapter(), "NICPhysicalHBA");
  ASSERT_NE(nic, nullptr);
  set_prop_val(Group(nic, "VPD"), "VPDData0", "old");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0).Of(MB_SUBSYSTEM_COMMON, kOpVpd));
  ASSERT_EQ(VORI_update_vpd_data(nic, get_port_number(nic), 2), 0);
  const auto sent = Commands(MB_SUBSYSTEM_COMMON, kOpVpd);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].MailboxHeader()[12], 1);
  EXPECT_EQ(sent[1].MailboxHeader()[12], 0);
  EXPECT_EQ(Cached(Group(nic, "VPD"), "VPDData0").substr(0, 2), "82");
}

TEST_F(AdapterDataTest, FruVpdSpreadsBothBlocks) {
  Start({MakeAdapter(0, 3, 1)});
  node* fru = Group(Adapter(), "FRUVPD");
  std::string first;
  ASSERT_EQ(Get(fru, "FRUVPDData0", &first), VORI_STATUS_SUCCESS);
  EXPECT_EQ(first.size(), 254u);
  EXPECT_EQ(first.substr(0, 6), "00070e"); /* the simulator's bytes: offset x 7 */
  EXPECT_EQ(Cached(fru, "FRUVPDData7").size(), 254u);
  EXPECT_EQ(Cached(fru, "FRUVPDData8").size(), 16u);
  EXPECT_EQ(Cached(fru, "FRUVPDData9").size(), 254u);
  EXPECT_EQ(Cached(fru, "FRUVPDData10").size(), 255u);
  const auto sent = Commands(MB_SUBSYSTEM_FRU_QFV, kOpFruEeprom);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Le32(Request(sent[0]), 0), 1024u);
  EXPECT_EQ(Le32(Request(sent[0]), 4), 0u);
  EXPECT_EQ(Le32(Request(sent[1]), 0), 256u);
  EXPECT_EQ(Le32(Request(sent[1]), 4), 1024u);

  vm_flag.store(1);
  EXPECT_NE(Get(fru, "FRUVPDData0", &first), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
}

TEST_F(AdapterDataTest, PciExpressLinkOfTheSimulatedFunctions) {
  struct Case {
    int generation;
    std::uint8_t width, speed;  // 0: the simulator's default
    const char* bus_width;
    const char* link_speed;
  } cases[] = {
      {3, 0, 0, "x8", "5.0GT/s"},
      {2, 0, 0, "x8", "2.5GT/s"},
      {3, 4, 1, "x4", "2.5GT/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generation) + "/" + std::to_string(c.width) + "/" + std::to_string(c.speed));
    Sim().Reset();
    sim::cna::Adapter a = MakeAdapter(0, c.generation, 1);
    if (c.width != 0) a.link_width = c.width;
    if (c.speed != 0) a.link_speed = c.speed;
    for (sim::cna::Function& f : a.functions) f = sim::cna::MakeFunction(a, f.kind, f.port, f.function);
    Start({a});
    EXPECT_EQ(Got(Adapter(), "PCIExpressBusWidth"), c.bus_width);
    EXPECT_EQ(Got(Adapter(), "PCIExpressLinkSpeed"), c.link_speed);
  }
}

TEST_F(AdapterDataTest, PciExpressLinkThroughTheNicFunctionNumberedZero) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  std::swap(a.functions[0], a.functions[1]); /* NIC functions 0x1, then 0x0 */
  Start({a});
  /* The adapter without its iSCSI functions. */
  ASSERT_EQ(purge_nodes_within(Adapter(), "iSCSIPhysicalHBA"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Cached(Group(get_first_instance(Adapter(), "NICPhysicalHBA"), "PCI"), "FunctionNumber"), "0x1");
  std::string width;
  ASSERT_EQ(Get(Adapter(), "PCIExpressBusWidth", &width), VORI_STATUS_SUCCESS);
  EXPECT_EQ(width.front(), 'x');
  const auto sent = Commands(MB_SUBSYSTEM_COMMON, MB_OPCODE_READ_PCI_CONFIG);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].function, a.functions[1].PciName());
  EXPECT_NE(Got(Adapter(), "PCIExpressLinkSpeed").find("GT/s"), std::string::npos);
}

TEST_F(AdapterDataTest, FlexFunctionName) {
  Start({MakeAdapter(0, 2, 1)});
  EXPECT_EQ(Got(Adapter(), "QFVName"), "N/A");
  EXPECT_NE(Set(Adapter(), "QFVName", "name1"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_QFV_NOT_SUPPORTED);
  EXPECT_TRUE(Mailboxes().empty());

  for (const auto& [length, shown] : {std::pair{6u, "ABCDEF"}, {40u, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}}) {
    SCOPED_TRACE(length);
    Sim().Reset();
    std::vector<std::uint8_t> reply(36, 0);
    PutLe32(reply.data(), 0, length << 8);
    std::memcpy(reply.data() + 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);
    Sim().SetCommandHandler(MB_SUBSYSTEM_FRU_QFV, kOpQfv, 0, Answering(36, reply));
    Start({MakeAdapter(0, 5, 1)});
    EXPECT_EQ(Got(Adapter(), "QFVName"), shown);
  }

  Sim().Reset();
  Start({MakeAdapter(0, 5, 1)});
  ASSERT_EQ(Set(Adapter(), "QFVName", "newname"), VORI_STATUS_SUCCESS);
  const auto sent = Commands(MB_SUBSYSTEM_FRU_QFV, kOpQfv);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Le32(Request(sent[0]), 0), 1u | 32u << 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Request(sent[0]).data() + 4), 8), std::string("newname\0", 8));
  EXPECT_EQ(Got(Adapter(), "QFVName"), "newname");

  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_NOT_SUPPORTED, 0));
  std::string value;
  EXPECT_NE(Get(Adapter(), "QFVName", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(Adapter(), "QFVName"), "N/A");
  vm_flag.store(1);
  Sim().ClearJournal();
  EXPECT_NE(Set(Adapter(), "QFVName", "vfname"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_TRUE(Mailboxes().empty());
}

}  // namespace
}  // namespace backend_test
