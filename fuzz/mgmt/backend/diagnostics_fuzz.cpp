/* The firmware replies of the core-dump and diagnostic actions
 * (mgmt/backend/core_dump.cpp, diagnostic_actions.cpp): the back
 * end starts once over a generation-3 and a generation-4 adapter; each
 * input picks an adapter and one reader, and every command of that reader
 * answers the input's bytes (segment pieces only the first few: the rest
 * answer empty). The whole dump's component walk takes its
 * segment count and each segment's last instance and length from the
 * input. Segment data must be written whole (never past what was asked),
 * dump texts must stay within the last-status text and loop results must
 * never be negative. */
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "backend/diagnostics/core_dump.h"
#include "backend/diagnostics/core_dump_records.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 1100;
constexpr const char* kFile = "/tmp/diagnostics-fuzz.bin";
/* The segment pieces one input answers from its reply. The segment reader
 * follows a short piece with the next one from where its data ended, so a
 * reply that gives a few bytes a piece (an empty reply leaves the
 * request's segment id, 9, as the length) would have one segment of
 * 70,000 bytes asked for thousands of times; past these the pieces answer
 * empty, which ends each segment at once. */
constexpr int kMostPieces = 3;
constexpr std::uint8_t kSubsystemLowLevel = 11;
constexpr std::uint8_t kOpSegment = 24;

/* What the firmware answers for the input of the moment, set before each
 * input is run; the handlers that answer from it are installed once. */
struct Answers {
  std::vector<std::uint8_t> reply;
  int pieces = 0; /* segment pieces answered */
  /* The listing the component walk is shown. */
  std::uint32_t segments = 0, instance = 0, length = 0;
};
Answers g_answers;

node* AdapterGroup(int instance) {
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  for (int i = 0; vg != nullptr && i < instance; ++i) vg = vori_next_instance(vg);
  return vg;
}

VORI_status_t Run(node* context, action_function action, std::initializer_list<const char*> texts) {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  int i = 0;
  for (const char* t : texts) std::snprintf(params[i++], VORI_VALUE_SIZE, "%s", t);
  return context != nullptr ? action(context, nullptr, params) : 0;
}

/* The most the component walk follows: segments a component lists, a
 * segment's last instance and its length. */
constexpr std::uint32_t kMostSegments = 338;
constexpr std::uint32_t kMostInstance = 4095;
constexpr std::uint32_t kMostLength = 0x10000000;

/* A count or size the firmware lists, as the walk is shown it: past the
 * walk's bound as it came, so that the refusal runs; within it cut down
 * below `few`, so that one input stays quick. */
std::uint32_t Listed(std::uint32_t value, std::uint32_t most, std::uint32_t few) {
  return value > most ? value : value % few;
}

/* The whole dump of a chip of no known type, so that no template's
 * segments are read, which lists one component after the template's: its
 * segment count and each segment's last instance and length as the input
 * gives them; the segment pieces answer the reply. */
void WalkComponents(FuzzedDataProvider& in, node* vg) {
  const std::uint32_t segments = Listed(in.ConsumeIntegral<std::uint32_t>(), kMostSegments, 3);
  const std::uint32_t instance = Listed(in.ConsumeIntegral<std::uint32_t>(), kMostInstance, 2);
  const std::uint32_t length = Listed(in.ConsumeIntegral<std::uint32_t>(), kMostLength, 4097);
  g_answers.segments = segments;
  g_answers.instance = instance;
  g_answers.length = length;
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  std::snprintf(params[0], VORI_VALUE_SIZE, "%s", kFile);
  std::snprintf(params[1], VORI_VALUE_SIZE, "%s", "live");
  node* action = internal_get_node(vg, "RetrieveDuocrestCoreDump", VORI_NODE_ACTION);
  ::unlink(kFile);
  if (action != nullptr) VORI_do_action(vg->node_tag, action->node_tag, params, nullptr);
  ::unlink(kFile);
}

void Put(std::span<std::uint8_t> p, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/* Every command of a reader answers the input's reply; segment pieces
 * only the first kMostPieces, the rest answer empty. The dump's
 * properties, component and segment listings answer as the component walk
 * is shown them. These are all the firmware commands the readers send
 * (besides the drivers' function enumeration and configuration-space
 * reads, which change nothing), and none of them touches the simulated
 * adapters, so the adapters stay as the back end started over them and
 * need no putting back between inputs. A reader that sends another
 * command must have it answered here too. */
void AnswerFromInput() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  const sim::cna::CommandHandler answer = [](sim::cna::Command& cmd) {
    auto payload = cmd.Payload();
    const std::vector<std::uint8_t>& reply = g_answers.reply;
    if (!reply.empty()) std::memcpy(payload.data(), reply.data(), std::min(payload.size(), reply.size()));
    cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
  };
  const struct {
    std::uint8_t subsystem, opcode;
  } kCommands[] = {{1, 69}, {1, 70}, {1, 73}, {1, 72}, {11, 17}, {11, 18}, {11, 19}, {11, 20}, {1, 32}};
  for (const auto& c : kCommands) sim.SetCommandHandler(c.subsystem, c.opcode, 0, answer);
  sim.SetCommandHandler(kSubsystemLowLevel, kOpSegment, 0, [answer](sim::cna::Command& cmd) {
    answer(cmd);
    if (++g_answers.pieces <= kMostPieces) return;
    auto payload = cmd.Payload();
    if (payload.size() >= VORI_CD_SEG_REPLY_DATA)
      std::fill(payload.begin() + VORI_CD_SEG_REPLY_LENGTH, payload.begin() + VORI_CD_SEG_REPLY_DATA, std::uint8_t{0});
  });
  sim.SetCommandHandler(kSubsystemLowLevel, 21, 0, [](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    std::fill(p.begin(), p.begin() + VORI_CD_PROPS_SIZE, std::uint8_t{0});
    Put(p, VORI_CD_PROPS_MAX_COMPONENTS, 3);
  });
  sim.SetCommandHandler(kSubsystemLowLevel, 22, 0, [](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    Put(p, VORI_CD_COMP_NUM_SEGMENTS, g_answers.segments);
    Put(p, VORI_CD_COMP_STATUS, 0);
  });
  sim.SetCommandHandler(kSubsystemLowLevel, 23, 0, [](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    std::fill(p.begin(), p.begin() + VORI_CD_SEGP_SIZE, std::uint8_t{0});
    Put(p, VORI_CD_SEGP_MAX_INSTANCE, g_answers.instance);
    Put(p, VORI_CD_SEGP_MAX_LENGTH, g_answers.length);
  });
}

void CheckResults(node* diagnostics) {
  for (const char* name : {"TotalTestCycles", "TotalCompleteCycles", "TotalErrorCycles", "SendErrorCount",
                           "ReceiveErrorCount", "TotalCompleteCount"}) {
    char v[VORI_VALUE_SIZE] = {};
    if (internal_get_property(diagnostics, name, v) == VORI_STATUS_SUCCESS && v[0] == '-')
      fuzz_support::Fail("%s is negative: %s", name, v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  fuzz_support::ResetSimulator();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.SetAdapters({sim::cna::MakeAdapter(0, 3, 2), sim::cna::MakeAdapter(1, 4, 2)});
  if (VORI_init() != VORI_STATUS_SUCCESS || AdapterGroup(1) == nullptr) fuzz_support::Fail("no adapters");
  AnswerFromInput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  node* vg = AdapterGroup(in.ConsumeIntegralInRange<int>(0, 1));
  const int reader = in.ConsumeIntegralInRange<int>(0, 7);
  const std::uint32_t length = in.ConsumeIntegralInRange<std::uint32_t>(0, 70000);
  g_answers = Answers{in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, kMaxReply))};

  node* diagnostics = internal_get_node(vg, "Diagnostics", VORI_NODE_GROUP);
  node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration");
  switch (reader) {
    case 0: {
      ::unlink(kFile);
      VoriOutputFile file = VoriOutputFile::Create(kFile);
      VORI_write_each_segment_data(length % 2 == 0 ? 1 : 4, 9, 0, 0, length, 0, nullptr, &file, vg,
                                   static_cast<std::uint8_t>(length % 3 == 0), 0, 1, nullptr);
      struct stat st {};
      if (::stat(kFile, &st) == 0 && st.st_size != 0 &&
          static_cast<std::uint64_t>(st.st_size) > sizeof(CORE_DUMP_HEADER) + length + length / 1000 + 64)
        fuzz_support::Fail("segment of %u bytes wrote %lld", length, static_cast<long long>(st.st_size));
      ::unlink(kFile);
      break;
    }
    case 1:
      Run(vg, do_RetrieveFwCliData, {kFile, "help"});
      ::unlink(kFile);
      break;
    case 2:
      Run(port, do_DumpTransceiverData, {"A0"});
      break;
    case 3: {
      node* nic = get_first_instance(vg, "NICPhysicalHBA");
      Run(internal_get_node(nic, "PCI", VORI_NODE_GROUP), do_DumpNICPCIConfigRegion,
          {std::to_string(length % 253).c_str(), std::to_string(1 + length % 64).c_str()});
      break;
    }
    case 4:
      Run(diagnostics, do_NetworkLoopBackTest, {"A55", "2000", std::to_string(1 + length % 4096).c_str(), "0", "0",
                                                length % 2 ? "MacLoopBack" : "PhyLoopBack"});
      CheckResults(diagnostics);
      break;
    case 5:
      Run(diagnostics, do_HostToDDRDMATest, {"A55", std::to_string(64 + length % 4033).c_str(), "2"});
      CheckResults(diagnostics);
      break;
    case 7:
      WalkComponents(in, vg);
      break;
    default:
      Run(diagnostics, do_EnterLoopBackMode, {"0", "0", "OnePortLoopBack"});
      Run(diagnostics, do_ExitLoopBackMode, {"0", "0"});
      Run(port, do_Beacon, {"1", "1", length % 2 ? "Enabled" : "Disabled"});
      break;
  }
  char text[600] = {}; /* the last-status text's size */
  VORI_status_t code = 0;
  vori_get_last_status(&code, text);
  return 0;
}
