/* The model access layer started over the converged back end and the
 * default simulated adapter before the first test of the program and
 * stopped after the last; the built controller group of the fixture. */
#include <cstdio>
#include <memory>

#include "model_tests_fixture.h"
#include "port/char_devices.h"
#include "scoped_paths.h"

using namespace test_groups;

namespace model_tests {

// Runs the diagnostic model tests over a started model access layer and a small controller tree
// whose actions only record what they are given. A global environment starts the layer once; each
// test then gets a cleared g, a simulator with no faults or journal, and a newly built controller
// group. When the code under test triggers an action, its node name and parameters are added to
// g.runs, and a test pass also runs the hook in g and stores the next set of counters. What
// reached the simulated adapter is read back from its journal.
Handlers g;

namespace {

class StartedModel : public testing::Environment {
 public:
  void SetUp() override {
    paths_ = std::make_unique<testing_support::ScopedPaths>(std::initializer_list<std::string>{"/scratch/Corvane"});
    Sim().Reset();
    // The simulated devices are installed before the init call so that the layer starts on them;
    // TearDown takes them away only after the layer has exited.
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    char service[MAL_VALUE_SIZE] = {};
    char hierarchy[MAL_VALUE_SIZE] = {};
    ASSERT_EQ(MAL_VORI_Init(service, hierarchy), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(MAL_VORI_Exit(), 0u);
    vori_set_device_ops(nullptr);
    paths_.reset();
  }

 private:
  std::unique_ptr<testing_support::ScopedPaths> paths_;
};

// The test framework owns and deletes a registered environment, so the new has no matching delete.
// The variable exists to make the registration run during static initialization.
[[maybe_unused]] testing::Environment* const kStarted = testing::AddGlobalTestEnvironment(new StartedModel);

ActionRun Noted(node* action, char params[][VORI_VALUE_SIZE]) {
  ActionRun run{action->node_name};
  // The node name is element 0, so parameter i is found at run[i + 1].
  for (int i = 0; i < MAL_PARAM_COUNT; ++i) run.emplace_back(params[i]);
  g.runs.push_back(run);
  return run;
}

VORI_status_t Note(node*, node* action, char params[][VORI_VALUE_SIZE]) {
  Noted(action, params);
  return VORI_STATUS_SUCCESS;
}

/* A test pass: noted, the case's hook run, its counters stored. */
VORI_status_t TestPass(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  Noted(action, params);
  const int pass = g.passes++;
  if (g.onPass) g.onPass(pass);
  // A failing pass has already been noted, counted and passed to the hook, but it stores no
  // counters, so the nodes keep the values of the pass before.
  if (pass == g.failingPass) return VORI_STATUS_FAILURE;
  // After the last set that set repeats: with one set, passes 0, 1 and 2 all read index 0. A test
  // that runs passes must supply at least one set.
  const auto& values = g.counters[std::min<size_t>(static_cast<size_t>(pass), g.counters.size() - 1)];
  for (size_t i = 0; i < values.size(); ++i) SetStored(context, kCounterNames[i], values[i]);
  return VORI_STATUS_SUCCESS;
}

constexpr action kNote = {.func = Note, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kTestPass = {.func = TestPass, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

constexpr NodeSchema kDiagnosticsChildren[] = {
    Act("HostToDDRDMATest", &kTestPass),    Act("NetworkLoopBackTest", &kTestPass),
    Act("EnterLoopBackMode", &kNote),       Act("ExitLoopBackMode", &kNote),
    Value("TotalCompleteCycles", "0"),      Value("TotalErrorCycles", "0"),
    Value("ReceiveErrorCount", "0"),        Value("SendErrorCount", "0"),
    Value("DataMiscompareCount", "0")};
constexpr GroupSchema kDiagnostics = {.name = "Diagnostics", .desc = "d", .children = kDiagnosticsChildren};
constexpr NodeSchema kControllerChildren[] = {Sub(kDiagnostics)};
constexpr GroupSchema kController = {
    .name = "TestDiagController", .desc = "a controller", .max_instance = 1, .children = kControllerChildren};

}  // namespace

void ModelTests::SetUp() {
  g = Handlers{};
  Sim().ClearFaults();
  Sim().ClearJournal();
  VoriTreeWriter hold;
  built_ = Build<kController>(get_node(static_cast<node_tag_t>(Adapter())));
  ASSERT_NE(built_, nullptr);
}

void ModelTests::TearDown() {
  Sim().ClearFaults();
  Sim().ClearJournal();
  VoriTreeWriter hold;
  // TearDown also runs when the assertion in SetUp failed, and built_ is null then.
  if (built_ != nullptr) delete_node(built_);
  g = Handlers{};
}

uint32_t ModelTests::Port(uint32_t n) {
  uint32_t tag = 0;
  EXPECT_EQ(MalInstanceTag(Controller(), "PortDiscoveryAndConfiguration", n, &tag), 0u);
  return tag;
}

std::vector<std::pair<int, int>> ModelTests::Commands() {
  std::vector<std::pair<int, int>> out;
  for (const auto& e : Sim().Journal())
    if (const auto h = e.MailboxHeader(); !h.empty()) out.emplace_back(h[1], h[0]);
  return out;
}

std::vector<std::vector<uint8_t>> ModelTests::Requests(uint8_t subsystem, uint8_t opcode) {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& e : Sim().Journal()) {
    const auto h = e.MailboxHeader();
    if (h.empty() || h[0] != opcode || h[1] != subsystem) continue;
    // The header points into e.sent, so the pointer difference is its offset there; the payload
    // begins one header size later.
    const size_t at = static_cast<size_t>(h.data() - e.sent.data()) + sim::cna::kMailboxHeaderSize;
    out.emplace_back(e.sent.begin() + static_cast<std::ptrdiff_t>(at), e.sent.end());
  }
  return out;
}

}  // namespace model_tests
