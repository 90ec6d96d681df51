/* Property model: look-ups by tag, by name among 1024 siblings and by full
 * path in the whole schema, building instances of a group, and building
 * ROOT with one instance of every builder of the schema. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vori/core/hm.h"
#include "vori/core/persist.h"
#include "vori/core/schema.h"
#include "whole_tree.h"

namespace {

constexpr NodeSchema kSubChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Inner0", .desc = "inner", .prop = {.value = "0"}},
    {.kind = SchemaKind::kProperty, .name = "Inner1", .desc = "inner", .prop = {.value = "1"}},
};
constexpr GroupSchema kSub = {.name = "Sub", .desc = "sub-group", .children = kSubChildren};

constexpr NodeSchema kItemChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Name", .desc = "name", .prop = {.maxval = 32, .value = "n"}},
    {.kind = SchemaKind::kProperty, .name = "Address", .desc = "address", .prop = {.datatype = 2}},
    {.kind = SchemaKind::kProperty, .name = "Port", .desc = "port", .prop = {.datatype = 1, .maxval = 65535}},
    {.kind = SchemaKind::kProperty, .name = "State", .desc = "state", .prop = {.datatype = 4, .list = "Up,Down"}},
    {.kind = SchemaKind::kProperty, .name = "Alias", .desc = "alias", .prop = {.maxval = 32}},
    {.kind = SchemaKind::kProperty, .name = "Count", .desc = "count", .prop = {.datatype = 1, .maxval = 99}},
    {.kind = SchemaKind::kGroup, .name = "Sub", .desc = "sub-group", .group = &kSub},
};
constexpr GroupSchema kItem = {.name = "Item", .desc = "an item", .max_instance = 4096, .children = kItemChildren};

node* initialize_Item(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  static uint8_t bit_field[vori_bucket_bytes(kItem, 1)];
  return vori_build_instance(kItem, bit_field, parent, context, action, params);
}

/* A tree whose ROOT holds `n` instances of Item besides its properties. */
struct Tree {
  explicit Tree(int n) {
    init_hm_data();
    for (int i = 0; i < n; ++i) last = initialize_Item(&ROOT, nullptr, nullptr, nullptr);
  }
  ~Tree() { exit_hm(); }
  node* last = nullptr;
};

void BM_VoriLookupByTag(benchmark::State& state) {
  Tree tree(1024);
  const node_tag_t tag = tree.last->node_tag;
  for (auto _ : state) benchmark::DoNotOptimize(get_node(tag));
}
BENCHMARK(BM_VoriLookupByTag);

void BM_VoriLookupByName(benchmark::State& state) {
  Tree tree(1024);
  /* The last of the siblings: the whole child list is scanned. */
  for (auto _ : state) benchmark::DoNotOptimize(internal_get_node(&ROOT, "item1023", VORI_NODE_GROUP));
}
BENCHMARK(BM_VoriLookupByName);

/* Building only: the teardown of each tree is not timed. */
void BM_VoriBuildInstances(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto tree = std::make_unique<Tree>(n);
    benchmark::DoNotOptimize(tree->last);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  /* Each instance is the group and 9 nodes below it. */
  state.SetComplexityN(state.range(0) * 10);
  state.counters["nodes"] = static_cast<double>(n * 10);
}
BENCHMARK(BM_VoriBuildInstances)->RangeMultiplier(2)->Range(128, 4096)->Complexity();

/* The deepest property of the whole schema, by its full path. */
void BM_VoriLookupByPathInTheWholeTree(benchmark::State& state) {
  whole_tree::Tree tree;
  const char* path =
      "ROOT/Vortigen0/iSCSIPhysicalHBA0/LogicalHBA0/Target0/Session0/Connection0/ConnectionNegotiatedLoginOptions/"
      "TCPMSS";
  if (internal_get_node_path(path, VORI_NODE_PROPERTY) == nullptr) state.SkipWithError("path not found");
  for (auto _ : state) benchmark::DoNotOptimize(internal_get_node_path(path, VORI_NODE_PROPERTY));
}
BENCHMARK(BM_VoriLookupByPathInTheWholeTree);

/* ROOT with one instance of every builder of the schema, and its teardown. */
void BM_VoriBuildTheWholeSchema(benchmark::State& state) {
  std::size_t groups = 0;
  for (auto _ : state) {
    whole_tree::Tree tree;
    groups = tree.built.size();
  }
  state.counters["builders"] = static_cast<double>(groups);
}
BENCHMARK(BM_VoriBuildTheWholeSchema);

}  // namespace
