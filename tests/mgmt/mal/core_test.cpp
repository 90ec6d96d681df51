/* The model access core: tracing, masking, status mapping and the mutex. */
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "fake_clock.h"
#include "mal_fixture.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/linux/vorid_lock.h"

namespace {

// The log bit that turns call tracing on. Tests pass it alone to see traces, or its complement to
// show that all the other bits together do not produce them.
constexpr uint32_t kTrace = 0x80000;

using Params = char[MAL_PARAM_COUNT][MAL_VALUE_SIZE];

// Marks each slot as not given, which is different from an empty text. The size is taken from the
// type because `p` is a pointer here and `sizeof p` would clear only a few bytes.
void Absent(Params p) {
  std::memset(p, 0, sizeof(Params));
  for (int i = 0; i < MAL_PARAM_COUNT; ++i) p[i][0] = static_cast<char>(MAL_PARAM_ABSENT);
}

TEST(CoreLog, TracesOnlyUnderItsBitInThePartsForm) {
  uint32_t tag = 0;
  {
    // Two successful calls and a failing lookup run with every bit but the trace one. The inner
    // scope ends this capture before the next begins.
    CapturedLog log(~kTrace);
    ASSERT_EQ(MAL_get_node_tag(0, "VORIServiceVersion", &tag, MAL_NODE_PROPERTY), 0u);
    char value[MAL_VALUE_SIZE];
    ASSERT_EQ(MAL_get_property_val(0, tag, value, sizeof value), 0u);
    EXPECT_EQ(MAL_get_node_tag(0, "NoSuchNode", &tag, MAL_NODE_ANY), 114u);
    EXPECT_EQ(log.Text(), "");
  }
  CapturedLog log(kTrace);
  ASSERT_EQ(MAL_get_node_tag(0, "VORIServiceVersion", &tag, MAL_NODE_PROPERTY), 0u);
  // Compares the whole text, so spacing and line ends are part of what is checked; the property
  // type is printed as 2.
  EXPECT_EQ(log.Text(), "\nget_node_tag:     parent=0, name=VORIServiceVersion, type=2: tag=" +
                            std::to_string(tag) + "\n");
}

TEST(CoreLog, ValuesAndParametersNeverAppearInClear) {
  const uint32_t adapter = Adapter();
  const uint32_t secret = NodeTag(adapter, "Secret", MAL_NODE_PROPERTY);
  CapturedLog log(kTrace);
  EXPECT_EQ(MAL_set_property_val(adapter, secret, "TopSecret1", 10), 0u);
  char value[MAL_VALUE_SIZE];
  EXPECT_EQ(MAL_get_property_val(adapter, NodeTag(adapter, "SerialNumber", MAL_NODE_PROPERTY), value, sizeof value),
            0u);
  Params p;
  Absent(p);
  std::strcpy(p[0], "Tname");
  std::strcpy(p[1], "ChapSecret22");
  uint32_t newTags[MAL_NEW_TAGS_SIZE] = {};
  EXPECT_EQ(MAL_do_action(adapter, NodeTag(adapter, "AddSecureTarget", MAL_NODE_ACTION), p, newTags, 0), 0u);
  Absent(p);
  // The name slot is left absent this time and the result is not checked: what counts is that the
  // secret stays out of the log through this entry point too.
  std::strcpy(p[1], "ChapSecret33");
  int32_t code = -1;
  char text[MAL_STATUS_TEXT_SIZE];
  MAL_do_action_with_status(adapter, NodeTag(adapter, "AddSecureTarget", MAL_NODE_ACTION), p, newTags, &code, text);
  const std::string logged = log.Text();
  // The plain name "Tname" and the serial number read back are in the list as well, so masking
  // covers all values and not just those declared secret.
  for (const char* clear : {"TopSecret1", "ChapSecret22", "ChapSecret33", "SN0", "Tname"})
    EXPECT_EQ(logged.find(clear), std::string::npos) << clear;
  EXPECT_NE(logged.find("set_property_val: parent=" + std::to_string(adapter)), std::string::npos);
  EXPECT_NE(logged.find("  params[1]: "), std::string::npos);
  EXPECT_NE(logged.find("  params[2]: "), std::string::npos);  // absent, still a line of its own
}

TEST(CoreStatus, MissingMandatoryParameterAndTheLastStatus) {
  const uint32_t adapter = Adapter();
  const uint32_t add = NodeTag(adapter, "AddTarget", MAL_NODE_ACTION);
  Params p;
  uint32_t newTags[MAL_NEW_TAGS_SIZE] = {};
  Absent(p);
  // The same missing parameter gives 114 with a last argument of 0 and 1 with a last argument of
  // 1; the form that returns a status also gives 1, with code 9 and the reason.
  EXPECT_EQ(MAL_do_action(adapter, add, p, newTags, 0), 114u);
  Absent(p);
  EXPECT_EQ(MAL_do_action(adapter, add, p, newTags, 1), 1u);
  int32_t code = -1;
  char text[MAL_STATUS_TEXT_SIZE] = "x";
  Absent(p);
  EXPECT_EQ(MAL_do_action_with_status(adapter, add, p, newTags, &code, text), 1u);
  EXPECT_EQ(code, 9);
  EXPECT_STREQ(text, "TargetName: Parameter missing.");
  // Code and text still hold the failure from the call before, so 0 and "" show that a success
  // overwrites them.
  Absent(p);
  EXPECT_EQ(MAL_do_action_with_status(adapter, NodeTag(adapter, "Erase", MAL_NODE_ACTION), p, newTags, &code, text),
            0u);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "");
}

TEST(CoreStatus, AnotherProcessHoldingTheAdapterGivesBusy) {
  const uint32_t adapter = Adapter();
  // The tags are looked up before the child process takes the lock, so the calls below meet it
  // with valid tags.
  const uint32_t mode = NodeTag(adapter, "Mode", MAL_NODE_PROPERTY);
  const uint32_t erase = NodeTag(adapter, "Erase", MAL_NODE_ACTION);
  ChildLockHolder holder([] { return vori_acquire_lock("SN0"); });
  ASSERT_TRUE(holder.held());
  testing_support::ScopedFakeClock clock;
  {
    char value[MAL_VALUE_SIZE];
    EXPECT_EQ(MAL_get_property_val(adapter, mode, value, sizeof value), 64u);
    EXPECT_EQ(MAL_set_property_val(adapter, mode, "Disabled", 8), 64u);
    EXPECT_EQ(MAL_refresh_group(adapter), 64u);
    Params p;
    Absent(p);
    uint32_t newTags[MAL_NEW_TAGS_SIZE] = {};
    EXPECT_EQ(MAL_do_action(adapter, erase, p, newTags, 0), 64u);
    Absent(p);
    // Unlike a missing parameter, a held adapter gives the same 64 whichever last argument is
    // passed.
    EXPECT_EQ(MAL_do_action(adapter, erase, p, newTags, 1), 64u);
  }
}

/* A property whose handler notes any other model call running beside it. */
std::atomic<int> g_inside{0};
std::atomic<int> g_overlaps{0};

// The counter's old value tells whether someone else is inside: the first thread gets 0, and a
// second one entering before it leaves gets 1 and is noted as an overlap. The sleep keeps each
// call inside long enough for that to happen if nothing serialises them.
VORI_status_t Probe(node*, char* value, int op) {
  if (g_inside.fetch_add(1) != 0) ++g_overlaps;
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  if (op == VORI_PROP_GET) std::snprintf(value, MAL_VALUE_SIZE, "probe");
  g_inside.fetch_sub(1);
  return VORI_STATUS_SUCCESS;
}

constexpr NodeSchema kProbeChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Probe", .desc = "probe", .prop = {.maxval = 32, .func = Probe}},
};
constexpr GroupSchema kProbe = {.name = "Probe", .desc = "a probe", .max_instance = 1, .children = kProbeChildren};

/* One instance of the probe group under the root; each test deletes it. */
node* BuildProbeGroup() {
  // Static because it records which instance is in use between calls. The schema allows one, so a
  // test that did not delete its group would leave the next with none.
  static uint8_t bit_field[vori_bucket_bytes(kProbe, 1)];
  VoriTreeWriter hold;
  return vori_build_instance(kProbe, bit_field, &ROOT, nullptr, nullptr, nullptr);
}

TEST(CoreMutex, TwoReadingThreadsNeverOverlapInTheModel) {
  node* const group = BuildProbeGroup();
  ASSERT_NE(group, nullptr);
  const uint32_t tag = static_cast<uint32_t>(group->node_tag);
  const uint32_t probe = NodeTag(tag, "Probe", MAL_NODE_PROPERTY);
  // Both mutex tests use this counter, so each clears it before its threads start.
  g_overlaps = 0;
  auto reader = [&] {
    for (int i = 0; i < 200; ++i) {
      char value[MAL_VALUE_SIZE] = {};
      EXPECT_EQ(MAL_get_property_val(tag, probe, value, sizeof value), 0u);
      EXPECT_STREQ(value, "probe");
    }
  };
  std::thread a(reader), b(reader);
  a.join();
  b.join();
  EXPECT_EQ(g_overlaps.load(), 0);
  // Taken only after both readers have finished, so the group is not deleted under a running call.
  VoriTreeWriter hold;
  delete_node(group);
}

/* A forced rebuild of the converged model stops and starts the layer while
 * other threads are inside model calls: the mutex stays one mutex, and the
 * calls stay one at a time. */
TEST(CoreMutex, StartsAndStopsNeverLetTwoCallsIntoTheModel) {
  node* const group = BuildProbeGroup();
  ASSERT_NE(group, nullptr);
  const uint32_t tag = static_cast<uint32_t>(group->node_tag);
  const uint32_t probe = NodeTag(tag, "Probe", MAL_NODE_PROPERTY);
  g_overlaps = 0;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    // This fixed count sets the length of the test: when it ends, `done` releases both the second
    // reader and the start-stop loop.
    for (int i = 0; i < 300; ++i) {
      char value[MAL_VALUE_SIZE] = {};
      EXPECT_EQ(MAL_get_property_val(tag, probe, value, sizeof value), 0u);
    }
    done = true;
  });
  std::thread another([&] {
    while (!done) {
      char value[MAL_VALUE_SIZE] = {};
      EXPECT_EQ(MAL_get_property_val(tag, probe, value, sizeof value), 0u);
    }
  });
  while (!done) {
    char service[MAL_VALUE_SIZE] = {};
    char hierarchy[MAL_VALUE_SIZE] = {};
    // EXPECT and not ASSERT, because ASSERT would return from the test while two threads are still
    // joinable, and destroying them in that state ends the program.
    EXPECT_EQ(MAL_VORI_Init(service, hierarchy), 0u);
    EXPECT_EQ(MAL_VORI_Exit(), 0u);
  }
  reader.join();
  another.join();
  EXPECT_EQ(g_overlaps.load(), 0);
  // After a stop the mutex still locks and unlocks.
  EXPECT_EQ(MAL_EnterCriticalSection(), 0u);
  EXPECT_EQ(MAL_LeaveCriticalSection(), 0u);
  VoriTreeWriter hold;
  delete_node(group);
}

}  // namespace
