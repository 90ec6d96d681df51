/* The adapter's OEM, personality, diagnostics-support, serial-number,
 * domain and OneView properties, over the simulated adapters. */
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "sandbox.h"
#include "started_fixture.h"
#include "backend/adapter/adapter_properties.h"
#include "backend/adapter/controller_identity.h"
#include "backend/command/mailbox_status.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/vori_backend_status.h"
#include "vori/linux/vorid_lock.h"
#include "vori/vori_clients.h"
#include "fake_clock.h"
#include "scoped_paths.h"

namespace backend_test {
namespace {

using sim::cna::MakeAdapter;

constexpr std::uint8_t kOpLoopbackMode = 20;
constexpr std::uint8_t kOpFeatures = 191;

/* An OEM attributes answer: maker serial bytes at 0, OEM serial bytes at
 * 12, the personality word at 36. */
std::vector<std::uint8_t> OemAnswer(std::vector<std::uint8_t> maker, std::vector<std::uint8_t> oem,
                                    std::uint32_t word = 0) {
  std::vector<std::uint8_t> bytes(44, 0);
  std::copy(maker.begin(), maker.end(), bytes.begin());
  std::copy(oem.begin(), oem.end(), bytes.begin() + 12);
  PutLe32(bytes.data(), 36, word);
  return bytes;
}

class AdapterPropertiesTest : public StartedTest {};

TEST_F(AdapterPropertiesTest, OemSerialNumbersByGeneration) {
  const std::vector<std::uint8_t> ff(24, 0xFF);
  const std::vector<std::uint8_t> maker = {'C', 'V', 0x12, 0x34, 0xab, 0xcd, 1, 2, 3, 4, 5, 6};
  struct Case {
    int generation;
    std::vector<std::uint8_t> maker, oem;
    std::string corvane, oem_serial;
  } cases[] = {
      {4, maker, {'A', 'B', 0, 'C'}, "CV1234abcd", "AB"},
      {4, maker, {'A', 0}, "CV1234abcd", "N/A"},
      {4, {0xFF, 'V', 1}, ff, "N/A", "N/A"},
      {2, {0xFF, 'V', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {'X', 'Y', 'Z'}, "\xFFV0102030405060708090a", "XYZ"},
      {3, maker, {'A', 0}, "CV1234abcd010203040506", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    Sim().Reset();
    Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_OEM_ATTRIBUTES, 0,
                            Answering(44, OemAnswer(c.maker, c.oem, 0x1f)));
    Start({MakeAdapter(0, c.generation, 1)});
    node* oem = Group(Adapter(), "OEM");
    EXPECT_EQ(Cached(oem, "CorvaneSerialNumber"), c.corvane);
    EXPECT_EQ(Cached(oem, "OEMSerialNumber"), c.oem_serial);
    EXPECT_EQ(Cached(oem, "PersonalityManagementWord"), "0x0000001f");
  }
}

TEST_F(AdapterPropertiesTest, OemReadFailureSetsItsStatus) {
  Start({MakeAdapter(0, 3, 1)});
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0).Of(MB_SUBSYSTEM_COMMON,
                                                                             MB_OPCODE_GET_OEM_ATTRIBUTES));
  EXPECT_EQ(VORI_update_oem_props(Adapter()), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OEM_PARAMS);
}

TEST_F(AdapterPropertiesTest, InsideAVirtualFunctionTheWritersShowNotAvailable) {
  Start({MakeAdapter(0, 3, 1)});
  vm_flag.store(1);
  EXPECT_EQ(VORI_update_oem_props(Adapter()), 1);
  EXPECT_EQ(VORI_update_available_personalities(Adapter()), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_EQ(Cached(Group(Adapter(), "OEM"), "OEMSerialNumber"), "N/A");
  EXPECT_EQ(Cached(Group(Adapter(), "Personality"), "AvailablePersonalities"), "N/A");
  EXPECT_TRUE(Mailboxes().empty());
}

TEST_F(AdapterPropertiesTest, AvailablePersonalitiesTakeTheReplyLengthUpTo255) {
  Sim().Reset();
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_AVAILABLE_PERSONALITIES, 0, [](sim::cna::Command& cmd) {
    auto reply = cmd.Payload();
    std::fill(reply.begin(), reply.end(), std::uint8_t{'p'});
    cmd.response_length = 300;
  });
  Start({MakeAdapter(0, 3, 1)});
  EXPECT_EQ(Cached(Group(Adapter(), "Personality"), "AvailablePersonalities"), std::string(255, 'p'));

  Sim().Reset();
  Start({MakeAdapter(0, 2, 1)});
  EXPECT_EQ(Cached(Group(Adapter(), "Personality"), "AvailablePersonalities"), "NIC/iSCSI");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(VORI_update_available_personalities(Adapter()), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_AVAIL_PERSONALITIES_FAILED);
}

/* Fake personality queries: the newer answers `current_answer`, the
 * legacy one writes "FCoE". */
int current_answer = 0;
int legacy_calls = 0;
int FakeCurrent(std::int32_t, std::uint32_t, std::uint32_t, node*, node*) { return current_answer; }
int FakeLegacy(std::int32_t, std::uint32_t, std::uint32_t, node*, node* personality) {
  ++legacy_calls;
  set_prop_val(personality, "CurrentPersonality", "FCoE");
  return 0;
}

TEST_F(AdapterPropertiesTest, CurrentPersonalityFallsBackToTheLegacyQuery) {
  Start({MakeAdapter(0, 3, 1)});
  const VoriPersonalityQueries saved = vori_set_personality_queries({FakeCurrent, FakeLegacy});
  node* personality = Group(Adapter(), "Personality");
  struct Case {
    int answer;
    int result;
    int legacy_calls;
    const char* value;
  } cases[] = {
      {VORI_STATUS_TRY_PROFILE_V0, 0, 1, "FCoE"},
      {VORI_STATUS_INVALID_OPCODE, 0, 1, "FCoE"},
      {140, 0, 0, "iSCSI"},
      {VORI_STATUS_FAILURE, 1, 0, "iSCSI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    set_prop_val(personality, "CurrentPersonality", "iSCSI");
    current_answer = c.answer;
    legacy_calls = 0;
    EXPECT_EQ(VORI_update_current_personality(Adapter()), c.result);
    EXPECT_EQ(legacy_calls, c.legacy_calls);
    EXPECT_EQ(Cached(personality, "CurrentPersonality"), c.value);
  }
  vori_set_personality_queries(saved);
}

TEST_F(AdapterPropertiesTest, LoopbackSupportFromTheLoopbackMode) {
  for (const auto& [mode, expected] : {std::pair{254, "False"}, {0, "True"}, {1, "True"}}) {
    SCOPED_TRACE(mode);
    std::vector<sim::cna::Adapter> adapters = {MakeAdapter(0, 3, 1)};
    adapters[0].loopback_mode = static_cast<std::uint8_t>(mode);
    Start(adapters);
    EXPECT_EQ(Cached(Group(Adapter(), "Diagnostics"), "IsLoopbackSupported"), expected);
  }
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(VORI_update_diagnostics_prop(Adapter()), 1);
  const auto sent = Commands(MB_SUBSYSTEM_LOWLEVEL, kOpLoopbackMode);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Request(sent[0])[0], 0); /* port_num: the first port group's */
}

TEST_F(AdapterPropertiesTest, ClearCountersSupportOnlyOnGenerationFive) {
  Start({MakeAdapter(0, 3, 1)});
  node* port = get_first_instance(Adapter(), "PortDiscoveryAndConfiguration");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Cached(Group(port, "BaseT10G"), "IsClearCountersSupported"), "N/A");
  EXPECT_EQ(VORI_update_is_clear_counter(get_port_number(port), port), 0);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_PHY_10GBASET, MB_OPCODE_PHY_STATS).empty());

  Start({MakeAdapter(0, 5, 1)});
  port = get_first_instance(Adapter(), "PortDiscoveryAndConfiguration");
  EXPECT_EQ(Cached(Group(port, "BaseT10G"), "IsClearCountersSupported"), "True");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(VORI_update_is_clear_counter(get_port_number(port), port), 0);
  EXPECT_EQ(Cached(Group(port, "BaseT10G"), "IsClearCountersSupported"), "False");
  const auto sent = Commands(MB_SUBSYSTEM_PHY_10GBASET, MB_OPCODE_PHY_STATS);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].MailboxHeader()[12], 1); /* header version 1 */
}

TEST_F(AdapterPropertiesTest, SerialNumbersKeyTheAdaptersWithTheBusNumberAsFallback) {
  Start({MakeAdapter(0, 3, 1), MakeAdapter(1, 3, 1)});
  char serials[VORI_MAX_ADAPTERS][VORI_VALUE_SIZE] = {};
  int count = 0;
  ASSERT_EQ(VORI_enumerate_serial_numbers(&count, serials), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(serials[0]), Cached(Adapter(0), "SerialNumber"));
  EXPECT_EQ(std::string(serials[1]), Cached(Adapter(1), "SerialNumber"));

  set_prop_val(Adapter(1), "SerialNumber", "N/A");
  const std::string bus = Cached(Group(vori_first_function(Adapter(1)), "PCI"), "BusNumber");
  char serial[VORI_VALUE_SIZE] = {};
  ASSERT_EQ(VORI_get_asic_serial_number(Group(Adapter(1), "OEM"), serial), 0);
  EXPECT_EQ(std::string(serial), bus);
  EXPECT_EQ(bus, "0x7");
  /* The model reaches the same numbers through its back end. */
  std::memset(serial, 0, sizeof serial);
  ASSERT_EQ(vori_asic_serial_number(Adapter(1), serial), 0);
  EXPECT_EQ(std::string(serial), bus);
  EXPECT_EQ(VORI_get_asic_serial_number(Root(), serial), 1);
}

/* An adapter call takes the lock file named after the serial number the
 * tree holds at the time of the call: after a rebuild that found the serial
 * changed, the new one; after a change of the stored serial, that one. A
 * lock this process holds on a name makes a call that takes it wait, then
 * answer busy. */
TEST_F(AdapterPropertiesTest, AdapterCallsTakeTheLockFileOfTheSerialTheTreeHoldsNow) {
  const testing_support::ScopedPaths made{"/tmp/VORI_ASIC_SNBEFORE.txt", "/tmp/VORI_ASIC_SNAFTER.txt",
                                          "/tmp/VORI_ASIC_SNSTORED.txt"};
  sim::cna::Adapter a = MakeAdapter(0);
  a.serial = "SNBEFORE";
  Start({a});
  const std::string busy = "<status " + std::to_string(VORI_STATUS_ADAPTER_BUSY) + ">";
  EXPECT_EQ(Got(Adapter(), "SerialNumber"), "SNBEFORE");

  a.serial = "SNAFTER";
  Sim().SetAdapters({a});
  ASSERT_EQ(backend_client_init(1), 1) << "rebuilt";
  ASSERT_EQ(vori_acquire_lock("SNBEFORE"), 0);
  EXPECT_EQ(Got(Adapter(), "SerialNumber"), "SNAFTER") << "the old name is not taken";
  EXPECT_EQ(vori_release_lock("SNBEFORE"), 0);
  ASSERT_EQ(vori_acquire_lock("SNAFTER"), 0);
  {
    const testing_support::ScopedFakeClock clock;
    EXPECT_EQ(Got(Adapter(), "SerialNumber"), busy) << "the new name is taken";
  }
  EXPECT_EQ(vori_release_lock("SNAFTER"), 0);

  set_prop_val(Adapter(), "SerialNumber", "SNSTORED");
  ASSERT_EQ(vori_acquire_lock("SNSTORED"), 0);
  {
    const testing_support::ScopedFakeClock clock;
    EXPECT_EQ(Got(Adapter(), "SerialNumber"), busy) << "the stored serial is read afresh";
  }
  EXPECT_EQ(vori_release_lock("SNSTORED"), 0);
  EXPECT_EQ(Got(Adapter(), "SerialNumber"), "SNSTORED");
}

class DomainNumberTest : public AdapterPropertiesTest {
 protected:
  /* The first iSCSI function with a LogicalHBA0 named `vmhba`, reached
   * through its device (not through the management callback). */
  node* IscsiPci(const char* vmhba) {
    node* iscsi = get_first_instance(Adapter(), "iSCSIPhysicalHBA");
    node* lhba = initialize_LogicalHBA(iscsi, nullptr, nullptr, nullptr);
    if (lhba == nullptr) return nullptr;
    set_prop_val(lhba, "IfName", "%s", vmhba);
    vori_glob.iscsi.driver_type[get_port_number(iscsi) - 1] &= ~VORI_CHANNEL_CALLBACK;
    return Group(iscsi, "PCI");
  }
  static void AddConfigLines(const std::string& lines) {
    std::ofstream(sim::cna::kEsxConfPath, std::ios::app) << lines;
  }
};

TEST_F(DomainNumberTest, SegmentOfTheLineNamingTheAdapter) {
  Start({MakeAdapter(0, 3, 1)});
  AddConfigLines("/device/000:005:00.0/vmkname = \"vmhba33\"\n/device/001:006:00.2/vmkname = \"vmhba3\"\n");
  node* pci = IscsiPci("vmhba33");
  ASSERT_NE(pci, nullptr);
  EXPECT_EQ(Got(pci, "DomainNumber"), "0x0000");
  /* vmhba3's key is not part of vmhba33's line. */
  set_prop_val(Group(get_first_instance(Adapter(), "iSCSIPhysicalHBA"), "LogicalHBA0"), "IfName", "vmhba3");
  EXPECT_EQ(Got(pci, "DomainNumber"), "0x0001");
  /* No line names it: the stored value stays. */
  set_prop_val(Group(get_first_instance(Adapter(), "iSCSIPhysicalHBA"), "LogicalHBA0"), "IfName", "vmhba9");
  EXPECT_EQ(Got(pci, "DomainNumber"), "0x0001");
}

TEST_F(DomainNumberTest, WithoutTheLogicalHbaOrTheFileTheGetFails) {
  Start({MakeAdapter(0, 3, 1)});
  node* pci = Group(get_first_instance(Adapter(), "iSCSIPhysicalHBA"), "PCI");
  std::string value;
  EXPECT_NE(Get(pci, "DomainNumber", &value), VORI_STATUS_SUCCESS);
  ASSERT_NE(IscsiPci("vmhba33"), nullptr);
  Sim().PublishHostFiles(false);
  ::unlink(sim::cna::kEsxConfPath);
  EXPECT_NE(Get(pci, "DomainNumber", &value), VORI_STATUS_SUCCESS);
  Sim().PublishHostFiles(true);
}

TEST_F(AdapterPropertiesTest, OneViewFromTheFeaturesQuery) {
  std::vector<sim::cna::Adapter> adapters = {MakeAdapter(0, 3, 1)};
  adapters[0].oneview = true;
  Start(adapters);
  EXPECT_EQ(Got(Adapter(), "OneView"), "Enabled");
  const auto sent = Commands(MB_SUBSYSTEM_COMMON, kOpFeatures);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Le32(Request(sent[0]), 0), 20u);

  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_NOT_SUPPORTED, 0));
  EXPECT_EQ(Got(Adapter(), "OneView"), "N/A");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  std::string value;
  EXPECT_NE(Get(Adapter(), "OneView", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_FEATURES_FAILED);
}

TEST_F(AdapterPropertiesTest, OneViewWithoutANicFunctionFailsWithoutStatus) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 1);
  std::erase_if(a.functions, [](const sim::cna::Function& f) { return f.kind == sim::cna::Kind::kNic; });
  Start({a});
  node* property = Property(Adapter(), "OneView");
  char value[VORI_VALUE_SIZE] = {};
  EXPECT_EQ(handle_OneView(property, value, VORI_PROP_GET), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Mailboxes().empty());
}

}  // namespace
}  // namespace backend_test
