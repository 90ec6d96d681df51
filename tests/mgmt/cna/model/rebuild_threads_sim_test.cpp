/* Readers of the converged road on several threads while another thread
 * forces rebuilds of the converged model, over the simulated adapters:
 * each answer is the one a quiet model gives, or a stated error. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "cna/model/cna_mgmt.h"
#include "cna_sim.h"
#include "fc/features/feature_list.h"
#include "mavrik/converged.h"
#include "mavrik/dcb.h"
#include "mavrik/entry_points.h"
#include "mavrik/features.h"
#include "mavrik/fc_queries.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"
#include "started_converged.h"

namespace {

constexpr uint32_t kAttributeRoom = 4096;

/* What one converged function answers on a quiet model. */
struct Answers {
  HBA_NAME name{};
  uint32_t attributesStatus = 0;
  std::vector<uint8_t> attributes;
  uint32_t featureStatus = 0;
  uint32_t feature = 0;
  uint32_t enabledStatus = 0;
  uint8_t enabled = 0;
};

// Asks three separate questions, so a rebuild may fall between them: each value has to be judged
// by its own status and not together with the others.
Answers Read(HBA_NAME name) {
  Answers a;
  a.name = name;
  a.attributes.assign(kAttributeRoom, 0);
  uint32_t size = kAttributeRoom;
  a.attributesStatus = LRM_GetHBAAttributes(name, a.attributes.data(), &size);
  // The size goes in as the room and comes back as the bytes used. A failed read leaves an empty
  // vector, so leftovers of the buffer are not compared.
  a.attributes.resize(a.attributesStatus == RM_STATUS_OK ? size : 0);
  a.featureStatus = LRM_GetHBAFeature(name, FEATURE_TAG_IS_MW, &a.feature);
  a.enabledStatus = CVN_CNA_GetPortEnabled(name, &a.enabled);
  return a;
}

/* The property model's service version, through the model access layer. */
bool ServiceVersion(char (&value)[MAL_VALUE_SIZE]) {
  // The tag is looked up anew on each call and used only if that worked; false means that one of
  // the two steps failed, and value is then not to be used.
  uint32_t tag = 0;
  return MAL_get_node_tag(0, "VORIServiceVersion", &tag, MAL_NODE_PROPERTY) == RM_STATUS_OK &&
         MAL_get_property_val(0, tag, value, MAL_VALUE_SIZE) == RM_STATUS_OK;
}

std::vector<Answers> QuietAnswers() {
  std::vector<Answers> all;
  // Stays 0 if the count cannot be read, which gives an empty list that the caller asserts
  // against. Board numbers start at 256, so three boards are 256 to 258.
  uint32_t count = 0;
  CvnGetCNABoardCount(&count);
  for (uint32_t board = 256; board < 256 + count; ++board) {
    HBA_NAME name{};
    if (CvnGetCNAHbaName(board, &name) == RM_STATUS_OK) all.push_back(Read(name));
  }
  return all;
}

TEST(ConvergedRoadUnderRebuilds, ReadersAnswerRightOrStateAnErrorWhileTheModelIsRebuilt) {
  started_converged::RebuildModel();
  const std::vector<Answers> quiet = QuietAnswers();
  ASSERT_FALSE(quiet.empty());
  // The enabled status is not asserted: it may be an error for some functions even on a quiet
  // model, and the reader below allows for that.
  for (const Answers& a : quiet) {
    ASSERT_EQ(a.attributesStatus, RM_STATUS_OK);
    ASSERT_EQ(a.featureStatus, RM_STATUS_OK);
  }
  char version[MAL_VALUE_SIZE] = {};
  ASSERT_TRUE(ServiceVersion(version));
  // From one thread a rebuild changes no answer.
  started_converged::RebuildModel();
  // Without this check a later difference could come from the rebuild itself rather than from
  // reading during one.
  for (const Answers& a : quiet) {
    const Answers again = Read(a.name);
    EXPECT_EQ(again.attributes, a.attributes);
    EXPECT_EQ(again.enabledStatus, a.enabledStatus);
    EXPECT_EQ(again.enabled, a.enabled);
  }

  std::atomic<bool> done{false};
  std::atomic<int> wrongAttributes{0}, wrongFeature{0}, wrongEnabled{0}, wrongVersion{0};
  // Each thread starts at another function and walks round the list, so different functions are
  // read at the same time. The threads only read quiet and version; mismatches go into atomic
  // counters that are checked after the join.
  auto reader = [&](size_t first) {
    for (size_t i = first; !done; ++i) {
      const Answers& want = quiet[i % quiet.size()];
      const Answers got = Read(want.name);
      // An error is an allowed answer during a rebuild, so values are compared only when the call
      // reports success.
      if (got.attributesStatus == RM_STATUS_OK && got.attributes != want.attributes) ++wrongAttributes;
      if (got.featureStatus == RM_STATUS_OK && got.feature != want.feature) ++wrongFeature;
      // Success where the quiet model gave an error also counts as wrong, whatever the value.
      if (got.enabledStatus == RM_STATUS_OK && (want.enabledStatus != RM_STATUS_OK || got.enabled != want.enabled))
        ++wrongEnabled;
      char value[MAL_VALUE_SIZE] = {};
      if (ServiceVersion(value) && std::strcmp(value, version) != 0) ++wrongVersion;
    }
  };
  // The simulator's journal would keep every command the readers send.
  sim::cna::TheSimulator().SetJournaling(false);
  std::vector<std::thread> readers;
  for (size_t t = 0; t < 4; ++t) readers.emplace_back(reader, t);
  // The rebuilds run on this thread while the readers loop. Only after the last one is done set,
  // so the readers are at work throughout.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(CvnInitCNAMgmt(1), 0);
  done = true;
  for (std::thread& t : readers) t.join();
  sim::cna::TheSimulator().SetJournaling(true);
  EXPECT_EQ(wrongAttributes.load(), 0);
  EXPECT_EQ(wrongFeature.load(), 0);
  EXPECT_EQ(wrongEnabled.load(), 0);
  EXPECT_EQ(wrongVersion.load(), 0);
  started_converged::RebuildModel();
}

/* Attribute ids of a converged function's PCI bus and function number. */
constexpr uint32_t kPciBus = 555;
constexpr uint32_t kPciFunction = 560;

struct Board {
  uint32_t number = 0;
  HBA_NAME name{};
  uint32_t bus = 0;
  uint32_t function = 0;
};

// A board enters the list only if its name, bus and function could all be read, so each entry is a
// complete record to compare with later.
std::vector<Board> BoardsOfTheModel() {
  std::vector<Board> boards;
  uint32_t count = 0;
  CvnGetCNABoardCount(&count);
  for (uint32_t number = 256; number < 256 + count; ++number) {
    Board b;
    b.number = number;
    if (CvnGetCNAHbaName(number, &b.name) != RM_STATUS_OK) continue;
    if (CvnGetCNAAttrInt32(b.name, kPciBus, &b.bus) != RM_STATUS_OK) continue;
    if (CvnGetCNAAttrInt32(b.name, kPciFunction, &b.function) != RM_STATUS_OK) continue;
    boards.push_back(b);
  }
  return boards;
}

TEST(ConvergedRoadUnderRebuilds, ADroppedNicFunctionLeavesNoBoardAnsweringAnotherFunctionsValues) {
  // The simulator is shared by the tests of the process, so its adapters are kept here and put
  // back at the end, followed by a rebuild.
  const std::vector<sim::cna::Adapter> original = sim::cna::TheSimulator().Adapters();
  sim::cna::TheSimulator().SetAdapters({sim::cna::MakeAdapter(0), sim::cna::MakeAdapter(1)});
  started_converged::RebuildModel();
  const std::vector<Board> before = BoardsOfTheModel();
  ASSERT_GT(before.size(), 4u);

  // Adapter 0's NIC function of port 1 goes before the next command.
  sim::cna::Adapter first = sim::cna::TheSimulator().Adapters()[0];
  // The function given here is only a start; the loop below puts in the first NIC function of port
  // 1. The removal is injected after the boards were recorded, so the model still lists the
  // function when the first command goes out.
  sim::cna::Fault gone = sim::cna::Fault::OnCommands(0, sim::cna::Fault::Kind::kFunctionRemoved, 0);
  bool found = false;
  for (const sim::cna::Function& f : first.functions)
    if (f.kind == sim::cna::Kind::kNic && f.port == 1 && !found) {
      gone.function = f;
      found = true;
    }
  ASSERT_TRUE(found);
  sim::cna::TheSimulator().InjectFault(gone);

  // Each board answers its own function's values, or an error.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Board& b : before) {
      HBA_NAME name{};
      // The name is asked again by board number instead of taken from the record. If the numbers
      // had moved up after the removal, the board would now give another function's bus or
      // function number and fail below.
      if (CvnGetCNAHbaName(b.number, &name) != RM_STATUS_OK) continue;
      uint32_t bus = 0, function = 0;
      const uint32_t busStatus = CvnGetCNAAttrInt32(name, kPciBus, &bus);
      const uint32_t functionStatus = CvnGetCNAAttrInt32(name, kPciFunction, &function);
      if (busStatus == RM_STATUS_OK) {
        EXPECT_EQ(bus, b.bus) << "board " << b.number;
      }
      if (functionStatus == RM_STATUS_OK) {
        EXPECT_EQ(function, b.function) << "board " << b.number;
      }
      // The refresh may fail for the removed function, but not with this one status.
      const uint32_t refresh = CvnRefreshCNAAttrs(name, 10);
      EXPECT_NE(refresh, RM_STATUS_ERROR_MAL_OR_VORI) << "board " << b.number;
    }
  }
  sim::cna::TheSimulator().SetAdapters(original);
  started_converged::RebuildModel();
}

}  // namespace
