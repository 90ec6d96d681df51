/* The back end's start-up against the simulated adapters, driven through
 * the model as a front end drives it: adapter and function groups, the
 * virtual-function probe, the change checks and the rebuild after a NIC
 * command found the functions changed. */
#include <algorithm>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backend_fixture.h"
#include "backend/drivers/hierarchy_refresh.h"
#include "sandbox.h"
#include "backend/command/mailbox_status.h"
#include "backend/command/node_context.h"
#include "backend/command/startup_steps.h"
#include "vori/core/debug.h"
#include "vori/vori_api.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::Kind;

class StartupTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    vm_flag.store(0);
    vori_reset_last_status();
  }
  void TearDown() override {
    if (started_) VORI_exit();
    BackendTest::TearDown();
  }
  void Start() {
    ASSERT_EQ(VORI_init(), VORI_STATUS_SUCCESS);
    started_ = true;
  }
  static node* Root() { return hm_get_root(vori_current_hierarchy); }
  static std::vector<node*> Instances(node* parent, const char* name) {
    std::vector<node*> out;
    for (node* n = parent != nullptr ? get_first_instance(parent, name) : nullptr; n != nullptr;
         n = vori_next_instance(n))
      out.push_back(n);
    return out;
  }
  static std::string Prop(node* group, const char* name) {
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    return p != nullptr ? p->u.prop->val : "<missing>";
  }
  /* An adapter with only the functions of `kind`. */
  static sim::cna::Adapter Only(sim::cna::Adapter a, Kind kind) {
    std::erase_if(a.functions, [&](const sim::cna::Function& f) { return f.kind != kind; });
    return a;
  }
  static VORI_status_t LastCode() {
    VORI_status_t code = -1;
    vori_get_last_status(&code, nullptr);
    return code;
  }

  bool started_ = false;
};

TEST_F(StartupTest, FunctionsOfOneBusAndSerialShareAnAdapterGroup) {
  Start();
  const std::vector<node*> adapters = Instances(Root(), "Vortigen");
  ASSERT_EQ(adapters.size(), 2u);
  node* vg = adapters[0];
  EXPECT_EQ(Instances(vg, "iSCSIPhysicalHBA").size(), 2u);
  const std::vector<node*> nics = Instances(vg, "NICPhysicalHBA");
  ASSERT_EQ(nics.size(), 2u);
  EXPECT_EQ(Prop(vg, "Manufacturer"), "Corvane");
  EXPECT_EQ(Prop(vg, "SerialNumber"), Sim().Adapters()[0].serial);
  EXPECT_EQ(Prop(vg, "Capabilities"), "TCP offload,Raw Ethernet,RDMA Protocol");
  EXPECT_EQ(Prop(nics[1], "IfName"), "vmnic1");
  EXPECT_EQ(Prop(nics[1], "IsVF"), "False");
  EXPECT_EQ(get_port_number(nics[1]), 2);
  EXPECT_EQ(Prop(Root(), "VORIHierarchyVersion"), "10.6");

  /* One port group per port with a function, sharing its handle. */
  const std::vector<node*> ports = Instances(vg, "PortDiscoveryAndConfiguration");
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(Prop(ports[0], "PortNumber"), "0");
  EXPECT_EQ(Prop(ports[1], "PortNumber"), "1");
  EXPECT_EQ(ports[1]->u.grp->handle, Instances(vg, "iSCSIPhysicalHBA")[1]->u.grp->handle);
}

TEST_F(StartupTest, PurgingPortGroupsLeavesTheFunctionsTheirHandles) {
  Start();
  node* vg = get_first_instance(Root(), "Vortigen");
  ASSERT_NE(vg, nullptr);
  const std::vector<node*> functions = Instances(vg, "iSCSIPhysicalHBA");
  ASSERT_EQ(functions.size(), 2u);
  ASSERT_EQ(Instances(vg, "PortDiscoveryAndConfiguration").size(), 2u);
  const std::int32_t before = vori_counter.load();
  EXPECT_EQ(purge_nodes_within(vg, "PortDiscoveryAndConfiguration"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Instances(vg, "PortDiscoveryAndConfiguration").empty());
  EXPECT_LT(vori_counter.load(), before);
  /* The port groups borrowed the functions' handles: the functions still
   * name their indexes, and the stop frees each handle once. */
  EXPECT_EQ(get_port_number(functions[0]), 1);
  EXPECT_EQ(get_port_number(functions[1]), 2);
}

TEST_F(StartupTest, NicOnlyAdaptersNeedTheGenerationFourDevice) {
  Sim().SetAdapters({Only(sim::cna::MakeAdapter(0, 3, 2), Kind::kNic), Only(sim::cna::MakeAdapter(1, 4, 2), Kind::kNic)});
  Start();
  const std::vector<node*> adapters = Instances(Root(), "Vortigen");
  ASSERT_EQ(adapters.size(), 1u) << "the generation-3 NIC functions match no adapter and are not shown";
  EXPECT_EQ(Prop(adapters[0], "SerialNumber"), Sim().Adapters()[1].serial);
  EXPECT_EQ(Instances(adapters[0], "NICPhysicalHBA").size(), 2u);
}

TEST_F(StartupTest, NoFunctionLeavesTheStaticTreeAndStatus313) {
  Sim().SetAdapters({});
  ASSERT_EQ(init_hm_data(), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastCode(), VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND);
  EXPECT_EQ(get_first_instance(Root(), "Vortigen"), nullptr);
  exit_hm();
}

TEST_F(StartupTest, ANicCommandFindingAFunctionGoneFailsAndTheTreeIsRebuiltAfter) {
  sim::cna::Adapter a = Only(sim::cna::MakeAdapter(0, 4, 3), Kind::kNic);
  Sim().SetAdapters({a});
  Start();
  node* vg = get_first_instance(Root(), "Vortigen");
  ASSERT_NE(vg, nullptr);
  ASSERT_EQ(Instances(vg, "NICPhysicalHBA").size(), 3u);

  a.functions.pop_back();
  Sim().SetAdapters({a});
  node* flash = internal_get_node(vg, "FirmwareVersionOnFlash", VORI_NODE_PROPERTY);
  ASSERT_NE(flash, nullptr);
  char value[VORI_VALUE_SIZE] = {};
  EXPECT_EQ(VORI_get_property_val(vg->node_tag, flash->node_tag, value, sizeof value), VORI_STATUS_FAILURE);
  vg = get_first_instance(Root(), "Vortigen");
  ASSERT_NE(vg, nullptr);
  EXPECT_EQ(Instances(vg, "NICPhysicalHBA").size(), 2u) << "rebuilt once the call returned";
}

/* A change a check found before the start is in the tree the start builds:
 * the first call on that tree does not rebuild it under its caller. */
TEST_F(StartupTest, AChangeFoundBeforeTheStartLeavesTheNewTreeAlone) {
  Discover();
  sim::cna::Adapter a = sim::cna::DefaultAdapters()[0];
  std::erase_if(a.functions, [](const sim::cna::Function& f) { return f.kind == Kind::kNic && f.function == 1; });
  Sim().SetAdapters({a});
  ASSERT_EQ(refresh_vori_hierarchy(), 1) << "the tree is marked stale";
  Start();
  node* vg = get_first_instance(Root(), "Vortigen");
  ASSERT_NE(vg, nullptr);
  const node_tag_t tag = vg->node_tag;
  node* serial = internal_get_node(vg, "SerialNumber", VORI_NODE_PROPERTY);
  ASSERT_NE(serial, nullptr);
  char value[VORI_VALUE_SIZE] = {};
  EXPECT_EQ(VORI_get_property_val(tag, serial->node_tag, value, sizeof value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(get_node(tag), vg) << "the tree was not rebuilt";
}

TEST_F(StartupTest, FlashVersionRereadsAndRefreshesTheOthersOnGenerationThree) {
  Start();
  node* vg = get_first_instance(Root(), "Vortigen");
  ASSERT_NE(vg, nullptr);
  auto get = [&](const char* name) {
    node* p = internal_get_node(vg, name, VORI_NODE_PROPERTY);
    char value[VORI_VALUE_SIZE] = {};
    EXPECT_EQ(VORI_get_property_val(vg->node_tag, p->node_tag, value, sizeof value), VORI_STATUS_SUCCESS) << name;
    return std::string(value);
  };
  std::strcpy(internal_get_node(vg, "BIOSVersion", VORI_NODE_PROPERTY)->u.prop->val, "stale");
  Sim().ClearJournal();
  EXPECT_EQ(get("BIOSVersion"), "stale");
  EXPECT_TRUE(Mailboxes().empty()) << "a cached version sends nothing";
  EXPECT_EQ(get("FirmwareVersionOnFlash"), "11.2.156.0");
  ASSERT_EQ(Mailboxes().size(), 1u);
  EXPECT_EQ(Mailboxes()[0].MailboxHeader()[0], MB_OPCODE_CONTROLLER_ATTRIBUTES);
  EXPECT_EQ(get("BIOSVersion"), "11.2.156.0") << "refreshed with the version on flash";
}

TEST_F(StartupTest, StateTextsOfTemperatureControllerAndBeacon) {
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_ADDITIONAL_ATTRIBUTES, 0,
                          [](sim::cna::Command& cmd) { cmd.SetActualLength(612); });
  Sim().SetCommandHandler(MB_SUBSYSTEM_LOWLEVEL, MB_OPCODE_COREDUMP_PROPERTIES, 0, [](sim::cna::Command& cmd) {
    sim::fc::PutU8(cmd.Payload(), 2, 2);
    cmd.SetActualLength(20);
  });
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_BEACON_GET, 0,
                          [](sim::cna::Command& cmd) { cmd.Fail(MB_STATUS_NOT_SUPPORTED, MB_ADDL_NONE); });
  Start();
  node* vg = get_first_instance(Root(), "Vortigen");
  ASSERT_NE(vg, nullptr);
  auto get = [](node* group, const char* name, std::string* out) {
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    char value[VORI_VALUE_SIZE] = {};
    const VORI_status_t st = VORI_get_property_val(group->node_tag, p->node_tag, value, sizeof value);
    *out = value;
    return st;
  };
  std::string v;
  EXPECT_EQ(get(vg, "VortigenOnDieTemperature", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(v, "N/A") << "a temperature of 0";
  EXPECT_EQ(get(vg, "ControllerStatus", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(v, "N/A") << "chip state 2";
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(get(port, "BeaconState", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(v, "Not Supported");
  node* cim = internal_get_node(vg, "NICCIM", VORI_NODE_GROUP);
  EXPECT_EQ(get(cim, "PortControllerName", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(v, "Corvane Duocrest at 0x6:0x0");
  EXPECT_EQ(get(cim, "MaxSupportedController", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(v, "2");
}

TEST_F(StartupTest, AProbeRefusedAsFromAVirtualFunctionMarksLaterFunctions) {
  for (const std::uint16_t refusal : {MB_ADDL_NONE, MB_ADDL_INSUFFICIENT_PRIVILEGE}) {
    SCOPED_TRACE(refusal);
    vm_flag.store(0);
    sim::cna::Adapter a = sim::cna::MakeAdapter(0, 3, 2);
    for (auto& f : a.functions)
      if (f.kind == Kind::kNic && f.function == 0) {
        f.vf = true;
        f.vf_refusal = refusal;
      }
    Sim().SetAdapters({a});
    Start();
    EXPECT_EQ(vm_flag.load(), 1);
    const std::vector<node*> nics = Instances(get_first_instance(Root(), "Vortigen"), "NICPhysicalHBA");
    ASSERT_EQ(nics.size(), 2u);
    EXPECT_EQ(Prop(nics[0], "IsVF"), "True");
    EXPECT_EQ(Prop(nics[1], "IsVF"), "True") << "the flag is never cleared";
    VORI_exit();
    started_ = false;
  }
}

TEST_F(StartupTest, ClientAttachChecksOnlyForTheFirstClient) {
  Start();
  Sim().ClearJournal();
  EXPECT_EQ(backend_client_init(2), 0);
  EXPECT_TRUE(Sim().Journal().empty());
  EXPECT_EQ(backend_client_init(1), 0) << "nothing changed";
  EXPECT_FALSE(Sim().Journal().empty());
}

TEST_F(StartupTest, ClientAttachRebuildsAfterAChangeAndGivesUpOnAFlappingFunction) {
  Start();
  sim::cna::Adapter a = Sim().Adapters()[0];
  std::erase_if(a.functions, [](const sim::cna::Function& f) { return f.kind == Kind::kNic && f.function == 1; });
  Sim().SetAdapters({a});
  EXPECT_EQ(backend_client_init(1), 1) << "rebuilt";
  EXPECT_EQ(Instances(get_first_instance(Root(), "Vortigen"), "NICPhysicalHBA").size(), 1u);
  EXPECT_EQ(backend_client_init(1), 0);

  /* Functions whose bus differs at every look: the attach gives up after
   * its rebuilds instead of starting again for ever. */
  int bus = 0x10;
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_CONTROLLER_ATTRIBUTES, 0, [&bus](sim::cna::Command& cmd) {
    constexpr std::size_t kBusNumber = 508;
    sim::fc::PutU8(cmd.Payload(), kBusNumber, static_cast<std::uint8_t>(bus++));
    cmd.SetActualLength(540);
  });
  Sim().ClearJournal();
  EXPECT_EQ(backend_client_init(1), 1);
  const auto sent = Mailboxes();
  const auto attributes = std::count_if(sent.begin(), sent.end(), [](const auto& e) {
    return e.MailboxHeader()[0] == MB_OPCODE_CONTROLLER_ATTRIBUTES;
  });
  EXPECT_LT(attributes, 40) << "bounded";
}

TEST_F(StartupTest, NoControllerAtAllIsStatus18) {
  Start();
  Sim().SetAdapters({});
  vori_reset_last_status();
  EXPECT_EQ(backend_client_init(1), 1);
  EXPECT_EQ(LastCode(), VORI_STATUS_NO_CONTROLLER);
}

/* Steps of the test's own in every slot: each notes its name, and whether
 * the adapter's port groups were there when it ran. */
std::vector<std::string> steps_run;

template <VoriAdapterStep kStep>
void NoteAdapterStep(node* vg) {
  const bool ports = get_first_instance(vg, "PortDiscoveryAndConfiguration") != nullptr;
  steps_run.push_back("adapter " + std::to_string(static_cast<int>(kStep)) + (ports ? " with ports" : ""));
}

template <VoriFunctionStep kStep>
void NoteFunctionStep(node* phba, std::int32_t vg_port_number, std::int32_t) {
  if (vg_port_number == 1 && std::strcmp(phba->node_name, "NICPhysicalHBA") == 0)
    steps_run.push_back("function " + std::to_string(static_cast<int>(kStep)));
}

void NoteDatabaseCheck() {
  struct stat st {};
  const bool saved_still_open = ::stat("/scratch/Corvane/savetgt.txt", &st) == 0 && (st.st_mode & 0777) == 0644;
  steps_run.push_back(std::string("database check") + (saved_still_open ? " before the saved files' modes" : ""));
}
void NoteLogicalHbas() { steps_run.push_back("logical HBAs"); }

template <std::size_t... I>
void RegisterAdapterSteps(std::index_sequence<I...>, bool on) {
  (vori_register_adapter_step(static_cast<VoriAdapterStep>(I),
                              on ? NoteAdapterStep<static_cast<VoriAdapterStep>(I)> : nullptr),
   ...);
}

/* Every slot as it was, so that the back end's own steps are put back. */
struct SavedSlots {
  VoriAdapterStepFn adapter[VORI_ADAPTER_STEP_COUNT];
  VoriFunctionStepFn function[VORI_FUNCTION_STEP_COUNT];
  VoriHostStepFn host[VORI_HOST_STEP_COUNT];

  /* Empties every slot, keeping what it held. */
  void Take() {
    for (int i = 0; i < VORI_ADAPTER_STEP_COUNT; ++i)
      adapter[i] = vori_register_adapter_step(static_cast<VoriAdapterStep>(i), nullptr);
    for (int i = 0; i < VORI_FUNCTION_STEP_COUNT; ++i)
      function[i] = vori_register_function_step(static_cast<VoriFunctionStep>(i), nullptr);
    for (int i = 0; i < VORI_HOST_STEP_COUNT; ++i)
      host[i] = vori_register_host_step(static_cast<VoriHostStep>(i), nullptr);
  }
  void PutBack() const {
    for (int i = 0; i < VORI_ADAPTER_STEP_COUNT; ++i)
      vori_register_adapter_step(static_cast<VoriAdapterStep>(i), adapter[i]);
    for (int i = 0; i < VORI_FUNCTION_STEP_COUNT; ++i)
      vori_register_function_step(static_cast<VoriFunctionStep>(i), function[i]);
    for (int i = 0; i < VORI_HOST_STEP_COUNT; ++i) vori_register_host_step(static_cast<VoriHostStep>(i), host[i]);
  }
};

class StartupStepsTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    saved_.Take();
    steps_run.clear();
    ::mkdir("/scratch", 0755);
    ::mkdir("/scratch/Corvane", 0755);
    sim::sandbox::WriteFile("/scratch/Corvane/savetgt.txt", "saved\n");
    ::chmod("/scratch/Corvane/savetgt.txt", 0644);
  }
  void TearDown() override {
    saved_.PutBack();
    ::unlink("/scratch/Corvane/savetgt.txt");
    StartupTest::TearDown();
  }
  static void Register(bool on) {
    RegisterAdapterSteps(std::make_index_sequence<VORI_ADAPTER_STEP_COUNT>(), on);
    vori_register_function_step(VoriFunctionStep::kVpd, on ? NoteFunctionStep<VoriFunctionStep::kVpd> : nullptr);
    vori_register_function_step(VoriFunctionStep::kFactoryMac,
                                on ? NoteFunctionStep<VoriFunctionStep::kFactoryMac> : nullptr);
    vori_register_host_step(VoriHostStep::kCorruptedDatabaseCheck, on ? NoteDatabaseCheck : nullptr);
    vori_register_host_step(VoriHostStep::kLogicalHbas, on ? NoteLogicalHbas : nullptr);
  }

  SavedSlots saved_{};
};

/* Each part's step keeps its own slot and runs in its place: the event
 * log, profiles and link reconfiguration before the port groups are made,
 * the rest after; the saved-file check before the saved files' modes; the
 * logical HBAs last. */
TEST_F(StartupStepsTest, EachStepRunsInItsPlace) {
  Register(true);
  /* The port-discovery slot runs the back end's own step again once the
   * test's is taken back. */
  vori_register_adapter_step(VoriAdapterStep::kPortDiscovery, nullptr);
  Sim().SetAdapters({sim::cna::MakeAdapter(0, 3, 1)});
  Start();
  const std::vector<std::string> expected = {
      "database check before the saved files' modes",
      "function 0",
      "function 1",
      "adapter 0",
      "adapter 1",
      "adapter 2",
      "adapter 4 with ports",
      "adapter 5 with ports",
      "adapter 6 with ports",
      "adapter 7 with ports",
      "adapter 8 with ports",
      "adapter 9 with ports",
      "logical HBAs",
  };
  EXPECT_EQ(steps_run, expected);
}

}  // namespace
}  // namespace backend_test
