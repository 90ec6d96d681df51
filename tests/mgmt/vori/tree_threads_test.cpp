/*
 * Calls of two threads into one tree, as AddressSanitizer and
 * ThreadSanitizer see them: an action that grows the node table past its
 * size never moves the table beneath a look-up of another thread, look-ups
 * of two threads in one large group find their own nodes, and the writing
 * and replaying of persistence lines never walk a tree that another
 * thread's call rebuilds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "scoped_paths.h"
#include "vori/core/backend.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_api.h"
#include "vori/vori_persist.h"

namespace {

/* Entries that one run of AddEntries builds: two nodes each, so that one
 * run takes the table from its first 1024 tags through several moves. */
constexpr int kEntries = 2500;

constexpr NodeSchema kEntryChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Name", .desc = "name", .prop = {.maxval = 32}},
};
constexpr GroupSchema kEntry = {.name = "Entry", .desc = "an entry", .max_instance = 4096, .children = kEntryChildren};

node* initialize_Entry(node* parent) {
  static uint8_t bit_field[vori_bucket_bytes(kEntry, 2)];
  return vori_build_instance(kEntry, bit_field, parent, nullptr, nullptr, nullptr);
}

VORI_status_t do_AddEntries(node* context, node*, char[][VORI_VALUE_SIZE]) {
  for (int i = 0; i < kEntries; ++i)
    if (initialize_Entry(context) == nullptr) return VORI_STATUS_FAILURE;
  return VORI_STATUS_SUCCESS;
}

const action kAddEntries = {.func = do_AddEntries, .scope = 0, .p = {}, .builds_groups = 1, .secret_params = 0};

constexpr NodeSchema kAdapterChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "SerialNumber", .desc = "serial", .prop = {.maxval = 32}},
    {.kind = SchemaKind::kProperty, .name = "Alias", .desc = "alias", .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 32}},
    {.kind = SchemaKind::kAction, .name = "AddEntries", .desc = "adds entries", .act = &kAddEntries},
};
constexpr GroupSchema kAdapter = {.name = "Vortigen", .desc = "an adapter", .max_instance = 2, .children = kAdapterChildren};

VORI_status_t TwoAdapters() {
  static uint8_t bit_field[vori_bucket_bytes(kAdapter, 1)];
  for (int i = 0; i < 2; ++i) {
    node* v = vori_build_instance(kAdapter, bit_field, &ROOT, nullptr, nullptr, nullptr);
    if (v == nullptr) return VORI_STATUS_FAILURE;
    set_prop_val(v, "SerialNumber", "SN%d", i);
    set_prop_val(v, "Alias", "alias%d", i);
  }
  return VORI_STATUS_SUCCESS;
}

/* The groups hold nothing of the backend's: deleting them frees all. */
void NothingToFree() {}

/* Set: the next call that reaches an adapter finds the hardware changed,
 * and the tree is rebuilt after it. */
std::atomic<bool> hardware_changed{false};

bool TakeHardwareChanged() { return hardware_changed.exchange(false); }

constexpr VoriBackend kBackend = {.init = TwoAdapters, .exit = NothingToFree, .stale = TakeHardwareChanged};

class TreeThreads : public testing::Test {
 protected:
  void SetUp() override {
    vori_register_backend(&kBackend);
    ASSERT_EQ(VORI_init(), VORI_STATUS_SUCCESS);
  }
  void TearDown() override {
    hardware_changed.store(false);
    VORI_exit();
    vori_register_backend(nullptr);
  }
  testing_support::ScopedPaths made_{"/scratch/Corvane"};
};

node_tag_t Tag(node_tag_t parent, const char* name, int type) {
  node_tag_t tag = -1;
  return VORI_get_node_tag(parent, name, &tag, type) == VORI_STATUS_SUCCESS ? tag : -1;
}

TEST_F(TreeThreads, LookUpsOnOneAdapterWhileAnActionGrowsTheTableOnAnother) {
  const node_tag_t first = Tag(0, "Vortigen0", VORI_NODE_GROUP);
  const node_tag_t action = Tag(first, "AddEntries", VORI_NODE_ACTION);
  ASSERT_GE(action, 0);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const node_tag_t second = Tag(0, "Vortigen1", VORI_NODE_GROUP);
      const node_tag_t serial = Tag(second, "SerialNumber", VORI_NODE_PROPERTY);
      char value[VORI_VALUE_SIZE] = {};
      if (VORI_get_property_val(second, serial, value, sizeof value) != VORI_STATUS_SUCCESS ||
          std::string(value) != "SN1")
        ++wrong;
    }
  });
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  const VORI_status_t built = VORI_do_action(first, action, params, nullptr);
  stop.store(true);
  reader.join();
  EXPECT_EQ(built, VORI_STATUS_SUCCESS);
  EXPECT_EQ(wrong.load(), 0);
  uint32_t count = 0;
  static node_tag_t children[kEntries + 8];
  ASSERT_EQ(VORI_get_child_tags(first, children, &count, VORI_NODE_GROUP), VORI_STATUS_SUCCESS);
  EXPECT_EQ(count, static_cast<uint32_t>(kEntries));
}

/* The read-write properties' lines of the whole tree. */
std::string Saved() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* fp = open_memstream(&text, &size);
  if (fp == nullptr) return "";
  save_node(&ROOT, fp, VORI_FLAG_READWRITE);
  std::fclose(fp);
  std::string saved(text, size);
  std::free(text);
  return saved;
}

int Restored(std::string lines) {
  FILE* fp = fmemopen(lines.data(), lines.size(), "r");
  if (fp == nullptr) return -1;
  const int status = restore_hm(fp);
  std::fclose(fp);
  return status;
}

TEST_F(TreeThreads, PersistenceLinesWhileAnotherThreadRebuildsTheTree) {
  const std::string lines = Saved();
  ASSERT_NE(lines.find("PROPERTY|ROOT/Vortigen1/Alias|alias1\n"), std::string::npos) << lines;
  std::atomic<bool> stop{false};
  std::atomic<int> rebuilds{0};
  std::thread rebuilder([&] {
    while (!stop.load()) {
      const node_tag_t adapter = Tag(0, "Vortigen0", VORI_NODE_GROUP);
      const node_tag_t serial = Tag(adapter, "SerialNumber", VORI_NODE_PROPERTY);
      char value[VORI_VALUE_SIZE] = {};
      hardware_changed.store(true);
      if (VORI_get_property_val(adapter, serial, value, sizeof value) == VORI_STATUS_SUCCESS) ++rebuilds;
    }
  });
  int other = 0, skipped = 0;
  for (int i = 0; i < 100; ++i) {
    if (Saved() != lines) ++other;
    if (Restored(lines) != VORI_STATUS_SUCCESS) ++skipped;
  }
  stop.store(true);
  rebuilder.join();
  EXPECT_EQ(other, 0) << "saves that walked a tree being rebuilt";
  EXPECT_EQ(skipped, 0) << "replays that missed a node of a tree being rebuilt";
  EXPECT_GT(rebuilds.load(), 0);
}

/* A rebuild that a call made during a save or a replay found due waits
 * for the end of the walk, and then runs. */
TEST_F(TreeThreads, ARebuildFoundDueDuringAWalkRunsAfterIt) {
  const std::string lines = Saved();
  for (const bool save : {true, false}) {
    const uint32_t build = vori_tree_build();
    hardware_changed.store(true);
    if (save)
      EXPECT_EQ(Saved(), lines);
    else
      EXPECT_EQ(Restored(lines), VORI_STATUS_SUCCESS);
    EXPECT_EQ(vori_tree_build(), build + 1) << (save ? "save_node" : "restore_hm");
    EXPECT_FALSE(hardware_changed.load());
  }
}

/* The first look-ups in a large group give it its index by name; two
 * threads that look up at once each find the node they ask for. */
TEST_F(TreeThreads, LookUpsOfTwoThreadsInOneLargeGroup) {
  const node_tag_t first = Tag(0, "Vortigen0", VORI_NODE_GROUP);
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  ASSERT_EQ(VORI_do_action(first, Tag(first, "AddEntries", VORI_NODE_ACTION), params, nullptr), VORI_STATUS_SUCCESS);
  std::atomic<int> wrong{0};
  const auto lookUps = [&](int from) {
    for (int i = from; i < kEntries; i += 2) {
      const std::string name = "Entry" + std::to_string(i);
      char found[VORI_NAME_SIZE] = {};
      const node_tag_t entry = Tag(first, name.c_str(), VORI_NODE_GROUP);
      if (entry < 0 || VORI_get_node_name(entry, found, VORI_NODE_GROUP) != VORI_STATUS_SUCCESS || name != found)
        ++wrong;
    }
  };
  std::thread other(lookUps, 1);
  lookUps(0);
  other.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
