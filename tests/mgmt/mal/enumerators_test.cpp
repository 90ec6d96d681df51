/* The instance enumerators over groups built for each test. */
#include <string>
#include <vector>

#include "mal_fixture.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace {

// Never set back, so a test must compare with the value it read before its call.
int g_refreshes = 0;
VORI_status_t CountRefresh(node*) {
  ++g_refreshes;
  return VORI_STATUS_SUCCESS;
}

constexpr GroupSchema kTarget = {.name = "Target", .desc = "a target", .max_instance = 8};
constexpr GroupSchema kChannel = {.name = "Channel", .desc = "a channel", .max_instance = 8};
// A single group whose refresh handler only counts. The channels are built below this group and
// not directly below the port.
constexpr GroupSchema kChannelManagement = {
    .name = "ChannelManagement", .desc = "the channels", .refresh = CountRefresh};
constexpr NodeSchema kPortChildren[] = {
    {.kind = SchemaKind::kGroup, .name = "ChannelManagement", .desc = "the channels", .group = &kChannelManagement},
};
constexpr GroupSchema kPort = {.name = "Port", .desc = "a port", .max_instance = 2, .children = kPortChildren};

// Chooses the storage by the address of the schema, so it must be given kTarget, kChannel or kPort
// themselves and not a copy: anything that is not one of the first two gets the port's storage.
// The arrays are static and thus outlive the nodes of each test.
node* Build(const GroupSchema& g, node* parent) {
  static uint8_t targets[vori_bucket_bytes(kTarget, 16)];
  static uint8_t channels[vori_bucket_bytes(kChannel, 32)];
  static uint8_t ports[vori_bucket_bytes(kPort, 16)];
  uint8_t* buckets = &g == &kTarget ? targets : &g == &kChannel ? channels : ports;
  const size_t size = &g == &kTarget ? sizeof targets : &g == &kChannel ? sizeof channels : sizeof ports;
  return vori_build_instance(g, std::span<uint8_t>(buckets, size), parent, nullptr, nullptr, nullptr);
}

uint32_t TagOf(const node* n) { return static_cast<uint32_t>(n->node_tag); }

/* Target0 and Target2 under the first controller (Target1 built and
 * removed), and a port with two channels; all removed after the test. */
class Enumerators : public testing::Test {
 protected:
  void SetUp() override {
    VoriTreeWriter hold;
    adapter_ = get_node(static_cast<node_tag_t>(Adapter()));
    for (int i = 0; i < 3; ++i) targets_.push_back(Build(kTarget, adapter_));
    delete_node(targets_[1]);
    // The deleted node must leave the list, or TearDown would delete it twice. From here on
    // targets_[1] is instance 2 and no longer instance 1.
    targets_.erase(targets_.begin() + 1);
    port_ = Build(kPort, adapter_);
    node* management = internal_get_node(port_, "ChannelManagement", VORI_NODE_GROUP);
    for (int i = 0; i < 2; ++i) channels_.push_back(Build(kChannel, management));
  }
  // The channels are not deleted one by one, since they sit below the port.
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* t : targets_) delete_node(t);
    delete_node(port_);
  }
  node* adapter_ = nullptr;
  node* port_ = nullptr;
  std::vector<node*> targets_, channels_;
};

// `count` goes in as the capacity and comes back as the number found. The gap left by Target1 does
// not end the list: two tags are returned, and the second belongs to instance 2, so an index in
// the list is not an instance number.
TEST_F(Enumerators, ListsTagsOfInstancesThatNeedNotBeContiguous) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  ASSERT_EQ(MAL_EnumerateTargets(TagOf(adapter_), &count, tags.data()), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(tags[0], TagOf(targets_[0]));
  EXPECT_EQ(tags[1], TagOf(targets_[1]));
  uint32_t instance = 99;
  EXPECT_EQ(MAL_TagToInstance(TagOf(adapter_), "Target", TagOf(targets_[1]), &instance), 0u);
  EXPECT_EQ(instance, 2u);
  EXPECT_EQ(MAL_TagToInstance(TagOf(adapter_), "Target", TagOf(port_), &instance), 21u);
}

TEST_F(Enumerators, ChannelsAreRefreshedFirst) {
  // One more than the required capacity, which must be accepted just as the exact size is.
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE + 1);
  uint32_t count = MAL_TAG_LIST_SIZE + 1;
  const int before = g_refreshes;
  ASSERT_EQ(MAL_EnumerateChannels(TagOf(port_), &count, tags.data()), 0u);
  EXPECT_EQ(g_refreshes, before + 1);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(tags[0], TagOf(channels_[0]));
  EXPECT_EQ(tags[1], TagOf(channels_[1]));
}

// An existing parent with no instances is a success with count 0, while a missing management group
// is an error, 114.
TEST_F(Enumerators, ControllersAndAParentWithoutInstances) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  ASSERT_EQ(MAL_EnumerateVortigens(&count, tags.data()), 0u);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(tags[0], TagOf(adapter_));
  // The call before has put the number found, 1, into `count`. It must be set to the full capacity
  // again, because a smaller one is refused.
  count = MAL_TAG_LIST_SIZE;
  EXPECT_EQ(MAL_EnumerateTargetSubGroup(TagOf(targets_[0]), 1, &count, tags.data()), 0u);
  EXPECT_EQ(count, 0u);
  count = MAL_TAG_LIST_SIZE;
  EXPECT_EQ(MAL_EnumerateProfiles(TagOf(adapter_), &count, tags.data()), 114u);  // no ProfileManagement
}

TEST(EnumeratorChecks, CapacityBeforeKind) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  struct Case {
    uint32_t capacity;
    uint32_t kind;
    uint32_t want;
  };
  // With capacity 1023 the answer is 29 even for kind 4; the kind is refused with 21 only once the
  // capacity is 1024. A refused call leaves `count` as it was.
  for (const Case& c : {Case{1023, 0, 29}, Case{1023, 4, 29}, Case{1024, 4, 21}}) {
    uint32_t count = c.capacity;
    EXPECT_EQ(MAL_EnumerateHbas(0, c.kind, &count, tags.data()), c.want) << c.capacity << " " << c.kind;
    EXPECT_EQ(count, c.capacity);
  }
  uint32_t count = 1023;
  EXPECT_EQ(MAL_EnumerateVortigens(&count, tags.data()), 29u);
  EXPECT_EQ(MAL_EnumerateTargets(12345, &count, tags.data()), 29u);  // no such parent: refused all the same
  EXPECT_EQ(count, 1023u);
  count = MAL_TAG_LIST_SIZE;
  EXPECT_EQ(MAL_EnumerateTargetSubGroup(0, 3, &count, tags.data()), 21u);
  EXPECT_EQ(MAL_EnumeratePMPorts(0, nullptr, &count, tags.data()), 4u);
  EXPECT_EQ(MAL_EnumerateTargets(0, nullptr, tags.data()), 4u);
}

}  // namespace
