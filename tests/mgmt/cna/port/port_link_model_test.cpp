/* The link configurations, the firmware command line and the FRU VPD of a
 * converged adapter, through the converged model built over the tests'
 * controller backend, as a front end reaches them. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "asic_backend.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/port/operation_tables.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/converged_model.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/cna_config.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "scoped_paths.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddLinkConfig;
using asic_backend::AddNic;
using asic_backend::AddPort;
using test_groups::Journal;

/* The NIC's name: its permanent MAC, zero-padded. */
const HBA_NAME kNic = {{0x00, 0x90, 0xfa, 0x00, 0x00, 0x01, 0x00, 0x00}};
// Ends in two zero bytes like the NIC's name but belongs to no function the tests build, so a
// refusal comes from the look-up and not from the shape of the name.
const HBA_NAME kUnknown = {{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x00, 0x00}};

/* The model's own table, except that its functions answer the converged
 * ASIC tag (400), which the FRU VPD read asks of a board. */
const ConvergedModel* gModel = nullptr;
// Stands in for the table's feature entry. It has to be a plain function without captures, so it
// reaches the wrapped table through gModel, which Build sets before it registers this function.
uint32_t ConvergedAsic(HBA_NAME name, uint32_t tag, uint32_t* answer) {
  const uint32_t status = gModel->feature(name, tag, answer);
  // The wrapped answer comes first and is raised to 1 only if that call succeeded and the name is
  // known. Failures, other tags and unknown names keep what the model said.
  if (status == RM_STATUS_OK && tag == FEATURE_TAG_IS_MW && gModel->knows_function(name)) *answer = 1;
  return status;
}

class PortLinkModel : public BuiltGroups {
 protected:
  void SetUp() override { asic_backend::Install(); }
  // The registered table is a member of this fixture, so it is unregistered before the fixture
  // goes away; otherwise the process would keep a pointer to a destroyed object. The management
  // layer is then initialised again with no model behind it, and the backend goes last.
  void TearDown() override {
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
    RegisterPortCalls(nullptr);
    asic_backend::Uninstall();
  }
  /* One controller, one port with one NIC, and what `more` adds. */
  void Build(std::function<void(node* controller)> more = nullptr) {
    // The backend keeps this function and runs it when it needs the topology, so `more` is
    // captured by value and not by reference to a parameter that ends with Build.
    asic_backend::Get().topology = [more] {
      node* c = AddController("S1");
      AddPort(c, "A", 0);
      AddNic(c, "00-90-fa-00-00-01", 0, 0, 0);
      if (more) more(c);
    };
    RegisterConvergedOperations();
    // gModel points at the model's own table and not at the copy below. If it pointed at table_,
    // ConvergedAsic would call itself without end.
    gModel = &TheConvergedModel();
    table_ = *gModel;
    table_.feature = ConvergedAsic;
    RegisterConvergedModel(&table_);
    // Comes after the registration, so that the initialisation finds the patched table.
    ASSERT_EQ(CvnInitCNAMgmt(1), 0);
  }
  /* Two configurations with ids and one listed with id 0. */
  static void ThreeConfigs(node* c) {
    // The id-0 entry sits in the middle on purpose: code that stopped at the first zero id would
    // lose configuration 9.
    AddLinkConfig(c, 4, "4x10G");
    AddLinkConfig(c, 0, "none");
    AddLinkConfig(c, 9, "2x25G");
  }

  // Registered by address, so it has to outlive each call a test makes into the library.
  ConvergedModel table_{};
  testing_support::ScopedPaths paths_{"/scratch/Corvane"};
};

TEST_F(PortLinkModel, TheConfigurationsWithAnIdAreCopiedInOrder) {
  Build([](node* c) {
    ThreeConfigs(c);
    asic_backend::StoreIn(c, "LinkReconfiguration", "ActiveLinkConfigID", "4");
    asic_backend::StoreIn(c, "LinkReconfiguration", "ConfiguredLinkConfigID", "9");
  });
  RM_PORT_LINK_RECONFIG_INFO info;
  // The fill makes an entry that was not written recognisable: its id reads back as 0xEEEEEEEE.
  std::memset(&info, 0xEE, sizeof info);
  ASSERT_EQ(CRM_GetPortLinkReConfigInfo(kNic, &info), 0u);
  EXPECT_EQ(info.ActiveLinkConfigID, 4u);
  EXPECT_EQ(info.ConfiguredLinkConfigID, 9u);
  ASSERT_EQ(info.Count, 2u) << "entries with a non-zero id";
  EXPECT_EQ(info.Entries[0].linkConfigID, 4u);
  EXPECT_STREQ(info.Entries[0].LinkConfigDescription, "4x10G");
  EXPECT_EQ(info.Entries[1].linkConfigID, 9u) << "the id-0 entry listed between is left out";
  EXPECT_STREQ(info.Entries[1].LinkConfigDescription, "2x25G");
  EXPECT_EQ(info.Entries[2].linkConfigID, 0xEEEEEEEEu) << "only Count entries are written";

  EXPECT_EQ(CRM_GetPortLinkReConfigInfo(kNic, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(CRM_GetPortLinkReConfigInfo(kUnknown, &info), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
}

// No link configuration is added here, so reading, choosing an id and asking for factory defaults
// all get the same status. It differs from the one an unknown name gets, and the empty journal
// shows that no operation was started.
TEST_F(PortLinkModel, AnAdapterWithoutConfigurationsDoesNotSupportIt) {
  Build();
  RM_PORT_LINK_RECONFIG_INFO info{};
  EXPECT_EQ(CRM_GetPortLinkReConfigInfo(kNic, &info), static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
  EXPECT_EQ(CRM_SetPortLinkReConfigInfo(kNic, 4, 0), static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
  EXPECT_EQ(CRM_SetPortLinkReConfigInfo(kNic, 0, 1), static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
  EXPECT_TRUE(Journal::Get().lines.empty());
}

TEST_F(PortLinkModel, AChoiceMustBeAListedNonZeroIdUnlessFactoryDefaults) {
  Build(ThreeConfigs);
  struct Case {
    uint32_t id;
    uint8_t factory;
    uint32_t status;
    std::vector<std::string> runs;
  };
  // With factory 0 the id has to be non-zero and listed, so 7 is refused and 9 runs. With any
  // other factory value the id is not checked but handed on as it is: 77 is not listed, yet it
  // reaches the factory-defaults operation.
  const Case cases[] = {
      {0, 0, RM_STATUS_ERROR_INVALID_ARGUMENT, {}},  // an entry has id 0, still refused
      {0xFFFFFFFF, 0, RM_STATUS_ERROR_INVALID_ARGUMENT, {}},
      {7, 0, RM_STATUS_ERROR_INVALID_ARGUMENT, {}},
      {9, 0, RM_STATUS_OK, {"SetLinkConfigID(9)"}},  // listed after the id-0 entry
      {4, 0, RM_STATUS_OK, {"SetLinkConfigID(4)"}},
      {0, 1, RM_STATUS_OK, {"SetLinkConfigFactoryDefaults(0)"}},
      {77, 2, RM_STATUS_OK, {"SetLinkConfigFactoryDefaults(77)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.factory));
    // The journal grows from call to call, so it is emptied to compare each case with its own
    // operations only.
    Journal::Get().lines.clear();
    EXPECT_EQ(CRM_SetPortLinkReConfigInfo(kNic, c.id, c.factory), c.status);
    EXPECT_EQ(Journal::Get().lines, c.runs);
  }
  // Id 4 was accepted above, so the error now comes from the operation itself and not from the
  // check of the id.
  Journal::Fail("SetLinkConfigID");
  EXPECT_EQ(CRM_SetPortLinkReConfigInfo(kNic, 4, 0), static_cast<uint32_t>(RM_STATUS_ERROR_MAL_OR_VORI));
}

TEST_F(PortLinkModel, FirmwareCommandLineGivesFileThenCommandCutAt255) {
  Build();
  char file[] = "/scratch/cli.out";
  EXPECT_EQ(CRM_RunFwCli(kNic, "", file), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(CRM_RunFwCli(kNic, nullptr, file), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(CRM_RunFwCli(kNic, "show", nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // Each bad argument is refused before the operation is reached.
  EXPECT_TRUE(Journal::Get().lines.empty());
  EXPECT_EQ(CRM_RunFwCli(kUnknown, "show", file), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));

  const std::string longCommand(300, 'c');
  std::string longFile(300, 'f');
  ASSERT_EQ(CRM_RunFwCli(kNic, longCommand.c_str(), longFile.data()), 0u);
  ASSERT_EQ(Journal::Get().lines.size(), 1u);
  // Both 300-character texts arrive with 255 characters. The operation takes the file first,
  // although the caller passes the command first.
  EXPECT_EQ(Journal::Get().lines[0], "RetrieveFwCliData(" + std::string(255, 'f') + "|" + std::string(255, 'c') + ")");
  Journal::Fail("RetrieveFwCliData", 33);
  EXPECT_NE(CRM_RunFwCli(kNic, "show", file), 0u) << "a failed run is no success";
}

TEST_F(PortLinkModel, ConvergedBoardReadsTheVpdThroughTheModel) {
  // Shorter than the caller's buffer, so the test can tell image bytes from the cleared rest. Byte
  // 270 is 270 * 3 + 1 = 811, which is 43 in one byte.
  std::vector<uint8_t> raw(1397);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 3 + 1);
  std::string hex;
  for (uint8_t b : raw) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  // The backend holds the VPD as hex text, two digits for each byte.
  Build([hex](node* c) { asic_backend::SetFruVpd(c, hex); });
  uint32_t board = 0;
  ASSERT_EQ(CvnGetCNABoardNum(kNic, &board), 0u);
  ASSERT_GE(board, 256u);

  std::vector<uint8_t> buffer(RM_FRU_VPD_RAW_BYTES, 0xEE);
  uint32_t length = RM_FRU_VPD_RAW_BYTES;
  ASSERT_EQ(CRM_GetFRUVPD(kNic, buffer.data(), &length), 0u);
  EXPECT_EQ(length, 256u);
  EXPECT_EQ(buffer[0], 'P');
  // A record is two keyword letters, a length byte and the value. The first is PA with 128 bytes,
  // so its value starts at buffer[3] and comes from raw offset 270.
  EXPECT_EQ(buffer[2], 128);
  EXPECT_EQ(buffer[3], raw[270]);
  EXPECT_EQ(buffer[1300], raw[1300]) << "past the records the raw image stays";
  EXPECT_EQ(buffer[1450], 0) << "past the raw image the buffer is cleared";
}

}  // namespace
