/* The node tree: tags, instances and their order, look-ups, links and the
 * builder over schema tables. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vori/core/debug.h"
#include "vori/core/hm.h"
#include "vori/core/schema.h"

namespace {

constexpr NodeSchema kSubChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Depth", .desc = "depth", .prop = {.value = "1"}},
};
constexpr GroupSchema kSub = {.name = "Sub", .desc = "a static sub-group", .children = kSubChildren};

constexpr NodeSchema kTargetChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Name", .desc = "target name", .prop = {.maxval = 32, .value = "t"}},
    {.kind = SchemaKind::kGroup, .name = "Sub", .desc = "a static sub-group", .group = &kSub},
};
constexpr GroupSchema kTarget = {.name = "Target", .desc = "a target", .max_instance = 8, .children = kTargetChildren};

node* initialize_Target(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  static uint8_t bit_field[vori_bucket_bytes(kTarget, 1)];
  return vori_build_instance(kTarget, bit_field, parent, context, action, params);
}

constexpr GroupSchema kCtrl = {.name = "Ctrl", .desc = "a controller", .max_instance = 16};
constexpr GroupSchema kPort = {.name = "Port", .desc = "a port", .max_instance = 4};

node* initialize_Ctrl(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  static uint8_t bit_field[vori_bucket_bytes(kCtrl, 1)];
  return vori_build_instance(kCtrl, bit_field, parent, context, action, params);
}

node* initialize_Port(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  static uint8_t bit_field[vori_bucket_bytes(kPort, 16)];
  return vori_build_instance(kPort, bit_field, parent, context, action, params);
}

constexpr GroupSchema kMany = {.name = "Many", .desc = "many", .max_instance = 4200};
node* initialize_Many(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  static uint8_t bit_field[vori_bucket_bytes(kMany, 1)];
  return vori_build_instance(kMany, bit_field, parent, context, action, params);
}

int Instance(const node* g) { return g->u.grp->multi_instance->instance; }

class TreeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(init_hm_data(), VORI_STATUS_SUCCESS); }
  void TearDown() override { exit_hm(); }

  /* A plain property added straight under `parent`. */
  node* AddProperty(node* parent, const char* name) {
    auto* n = static_cast<node*>(vori_dcalloc(sizeof(node)));
    n->node_type = VORI_NODE_PROPERTY;
    n->node_name = vori_strdup(name);
    n->node_desc = vori_strdup("p");
    n->parent = parent;
    n->u.prop = static_cast<property*>(vori_dcalloc(sizeof(property)));
    EXPECT_GE(add_node(n, &hierarchy_name_), 0);
    return n;
  }

  std::vector<std::string> ChildNames(node* g) {
    std::vector<std::string> names;
    char cmp[VORI_NAME_SIZE];
    for (node* c = g->u.grp->next_child; c != g; c = c->next_sibling) {
      vori_compare_name(c, cmp);
      names.emplace_back(cmp);
    }
    return names;
  }
};

TEST_F(TreeTest, RootHasTagZeroAndItsPropertiesInOrder) {
  EXPECT_EQ(ROOT.node_tag, 0);
  EXPECT_EQ(get_node(0), &ROOT);
  EXPECT_EQ(ChildNames(&ROOT),
            (std::vector<std::string>{"VORIServiceVersion", "VORIHierarchyVersion", "VORIDebugLevel"}));
}

TEST_F(TreeTest, FreedTagIsGivenOutAgain) {
  node* t = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  const node_tag_t tag = t->node_tag;
  ASSERT_EQ(delete_node(t), VORI_STATUS_SUCCESS);
  EXPECT_EQ(get_node(tag), nullptr);
  node* again = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->node_tag, tag);
}

TEST_F(TreeTest, TableGrowsPast1024Tags) {
  std::vector<node*> added;
  for (int i = 0; i < 1100; ++i) added.push_back(AddProperty(&ROOT, ("P" + std::to_string(i)).c_str()));
  EXPECT_EQ(hierarchy_name_.max_nodes, 2048);
  for (node* n : added) EXPECT_EQ(get_node(n->node_tag), n);
  EXPECT_GE(added.back()->node_tag, 1024);
  EXPECT_EQ(get_node(-1), nullptr);
  EXPECT_EQ(get_node(hierarchy_name_.max_nodes), nullptr);
  EXPECT_EQ(get_node(hierarchy_name_.max_nodes - 1), nullptr); /* a free tag */
}

TEST_F(TreeTest, InstancesKeepTheirOrderAndRenumberFromTheLowestFree) {
  node* t[3];
  for (node*& g : t) g = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  AddProperty(&ROOT, "After");
  ASSERT_EQ(delete_node(t[0]), VORI_STATUS_SUCCESS);
  ASSERT_EQ(delete_node(t[1]), VORI_STATUS_SUCCESS);
  node* a = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  node* b = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  EXPECT_EQ(Instance(a), 0);
  EXPECT_EQ(Instance(b), 1);
  EXPECT_EQ(ChildNames(&ROOT), (std::vector<std::string>{"VORIServiceVersion", "VORIHierarchyVersion",
                                                         "VORIDebugLevel", "Target0", "Target1", "Target2",
                                                         "After"}));
  std::vector<int> ring;
  node* i = get_first_instance(&ROOT, "Target");
  for (int step = 0; step < 5; ++step, i = i->u.grp->multi_instance->next_instance) ring.push_back(Instance(i));
  EXPECT_EQ(ring, (std::vector<int>{0, 1, 2, -1, 0}));
}

TEST_F(TreeTest, LastInstanceFreesTheRingHead) {
  const int32_t before = vori_counter;
  node* t = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  ASSERT_EQ(delete_node(t), VORI_STATUS_SUCCESS);
  EXPECT_EQ(vori_counter, before);
  EXPECT_EQ(get_first_instance(&ROOT, "Target"), nullptr);
  node* again = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Instance(again), 0);
  EXPECT_EQ(Instance(again->u.grp->multi_instance->next_instance), -1);
}

TEST_F(TreeTest, LookUpByInstanceName) {
  for (int k = 0; k < 4; ++k) initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  node* three = internal_get_node(&ROOT, "target3", VORI_NODE_GROUP);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(Instance(three), 3);
  EXPECT_EQ(internal_get_node(&ROOT, "Target", VORI_NODE_GROUP), nullptr);
  EXPECT_EQ(internal_get_node(&ROOT, "target3", VORI_NODE_PROPERTY), nullptr);
  EXPECT_EQ(internal_get_node(three, "sub", 0)->node_type, VORI_NODE_GROUP);
}

TEST_F(TreeTest, NamesLongerThan34CharactersNeverMatch) {
  const std::string name = "ThisPropertyNameIsLongerThanThirtyFourCharacters";
  AddProperty(&ROOT, name.c_str());
  EXPECT_EQ(internal_get_node(&ROOT, name.c_str(), 0), nullptr);
  EXPECT_NE(internal_get_node(&ROOT, name.substr(0, 34).c_str(), 0), nullptr);
}

TEST_F(TreeTest, LookUpsInALargeGroupFollowItsChildList) {
  for (int k = 0; k < 8; ++k) initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  for (int k = 0; k < 30; ++k) AddProperty(&ROOT, ("P" + std::to_string(k)).c_str());
  node* first_same = AddProperty(&ROOT, "Same");
  node* second_same = AddProperty(&ROOT, "SAME");
  /* The first look-up passes more than 16 children and indexes the group. */
  EXPECT_EQ(internal_get_node(&ROOT, "p29", 0), internal_get_node(&ROOT, "P29", VORI_NODE_PROPERTY));
  EXPECT_EQ(internal_get_node(&ROOT, "same", 0), first_same);
  EXPECT_EQ(internal_get_node(&ROOT, "Target7", VORI_NODE_PROPERTY), nullptr);
  EXPECT_EQ(internal_get_node(&ROOT, "target7", VORI_NODE_GROUP)->u.grp->multi_instance->instance, 7);
  ASSERT_EQ(delete_node(first_same), VORI_STATUS_SUCCESS);
  EXPECT_EQ(internal_get_node(&ROOT, "Same", 0), second_same);
  ASSERT_EQ(delete_node(internal_get_node(&ROOT, "Target3", VORI_NODE_GROUP)), VORI_STATUS_SUCCESS);
  EXPECT_EQ(internal_get_node(&ROOT, "Target3", 0), nullptr);
  node* again = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  EXPECT_EQ(internal_get_node(&ROOT, "TARGET3", VORI_NODE_GROUP), again);
  ASSERT_EQ(delete_node(internal_get_node(&ROOT, "Target7", VORI_NODE_GROUP)), VORI_STATUS_SUCCESS);
  node* seven = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(internal_get_node(&ROOT, "Target7", VORI_NODE_GROUP), seven);
  const std::string longer = "AnotherPropertyNameLongerThanThirtyFourCharacters";
  AddProperty(&ROOT, longer.c_str());
  EXPECT_EQ(internal_get_node(&ROOT, longer.c_str(), 0), nullptr);
  EXPECT_NE(internal_get_node(&ROOT, longer.substr(0, 34).c_str(), 0), nullptr);
  /* The list order the index follows is the tree's own. */
  EXPECT_EQ(ChildNames(&ROOT)[6], "Target3");
  EXPECT_EQ(ChildNames(&ROOT)[10], "Target7");
  EXPECT_EQ(ChildNames(&ROOT)[11], "P0");
}

TEST_F(TreeTest, DeletingADynamicGroupGivesItsNumberBack) {
  node* t = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  node* depth = internal_get_node(internal_get_node(t, "Sub", 1), "Depth", 2);
  ASSERT_NE(depth, nullptr);
  const node_tag_t depth_tag = depth->node_tag;
  ASSERT_EQ(delete_node(t), VORI_STATUS_SUCCESS);
  EXPECT_EQ(get_node(depth_tag), nullptr);
  EXPECT_EQ(Instance(initialize_Target(&ROOT, nullptr, nullptr, nullptr)), 0);
}

TEST_F(TreeTest, EachParentInstanceHasItsOwnBucket) {
  node* c0 = initialize_Ctrl(&ROOT, nullptr, nullptr, nullptr);
  node* c1 = initialize_Ctrl(&ROOT, nullptr, nullptr, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Instance(initialize_Port(c0, nullptr, nullptr, nullptr)), k);
  EXPECT_EQ(initialize_Port(c0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(Instance(initialize_Port(c1, nullptr, nullptr, nullptr)), 0);
}

TEST_F(TreeTest, LinkTargetIsInUseUntilTheLinkGoes) {
  node* target = AddProperty(&ROOT, "Target");
  node* link = create_link(&ROOT, "ToTarget", target, nullptr, nullptr, nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(target->ref_count, 1);
  EXPECT_EQ(vori_final_kind(link), VORI_NODE_PROPERTY);
  EXPECT_EQ(delete_node(target), VORI_STATUS_IN_USE);
  EXPECT_EQ(get_node(target->node_tag), target);
  EXPECT_EQ(create_link(&ROOT, "ToTarget", target, nullptr, nullptr, nullptr), nullptr); /* the same link twice */
  ASSERT_EQ(delete_node(link), VORI_STATUS_SUCCESS);
  EXPECT_EQ(target->ref_count, 0);
  EXPECT_EQ(delete_node(target), VORI_STATUS_SUCCESS);
}

TEST_F(TreeTest, DeletingASubtreeRemovesTheLinksIntoIt) {
  node* t = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  node* name = internal_get_node(t, "Name", VORI_NODE_PROPERTY);
  node* link = create_link(&ROOT, "ToName", name, nullptr, nullptr, nullptr);
  node* link_to_link = create_link(&ROOT, "ToLink", link, nullptr, nullptr, nullptr);
  node* inner = create_link(t, "Inner", name, nullptr, nullptr, nullptr);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link_to_link, nullptr);
  ASSERT_NE(inner, nullptr);
  const node_tag_t tags[] = {link->node_tag, link_to_link->node_tag, inner->node_tag};
  ASSERT_EQ(delete_node(t), VORI_STATUS_SUCCESS);
  for (node_tag_t tag : tags) EXPECT_EQ(get_node(tag), nullptr);
  EXPECT_EQ(internal_get_node(&ROOT, "ToName", 0), nullptr);
  EXPECT_EQ(internal_get_node(&ROOT, "ToLink", 0), nullptr);
}

TEST_F(TreeTest, ActionMadeGroupsTakeTheNextPriority) {
  static const action kAct = {};
  node act = {};
  act.node_type = VORI_NODE_ACTION;
  act.u.act = &kAct;
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {{"first"}};
  node* discovered = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  node* made = initialize_Target(&ROOT, &ROOT, &act, params);
  node* next = initialize_Target(&ROOT, &ROOT, &act, params);
  EXPECT_EQ(discovered->u.grp->persistency_info.priority, 0u);
  EXPECT_EQ(made->u.grp->persistency_info.priority, 1u);
  EXPECT_EQ(next->u.grp->persistency_info.priority, 2u);
  EXPECT_STREQ(made->u.grp->persistency_info.params[0], "first");
  EXPECT_EQ(made->u.grp->persistency_info.action, &act);
}

TEST_F(TreeTest, NewTagsListHoldsAtMost4097Groups) {
  std::vector<node_tag_t> tags(VORI_NEW_TAGS_SIZE, -1);
  vori_internal_new_tags = tags.data();
  new_tag_index = 0;
  for (int k = 0; k < VORI_NEW_TAGS_SIZE; ++k) ASSERT_NE(initialize_Many(&ROOT, nullptr, nullptr, nullptr), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(initialize_Many(&ROOT, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too many groups added in this action\n");
  vori_internal_new_tags = nullptr;
  EXPECT_EQ(new_tag_index, VORI_NEW_TAGS_SIZE);
  EXPECT_EQ(tags.front(), get_first_instance(&ROOT, "Many")->node_tag);
  EXPECT_NE(tags.back(), -1);
  /* The group that did not fit left nothing behind: its number is free. */
  EXPECT_EQ(Instance(initialize_Many(&ROOT, nullptr, nullptr, nullptr)), VORI_NEW_TAGS_SIZE);
}

TEST_F(TreeTest, SetCachePropValCountsTheWholeText) {
  node* p = AddProperty(&ROOT, "Long");
  const std::string text(300, 'a');
  EXPECT_EQ(SET_CACHE_PROP_VAL(p, "%s", text.c_str()), 300);
  EXPECT_EQ(std::strlen(p->u.prop->val), 255u);
}

TEST_F(TreeTest, DynamicAncestorIsFoundFromBelow) {
  node* t = initialize_Target(&ROOT, nullptr, nullptr, nullptr);
  node* depth = internal_get_node(internal_get_node(t, "Sub", 1), "Depth", 2);
  EXPECT_EQ(get_dynamic_ancester(depth), t);
  EXPECT_EQ(get_dynamic_ancester(t), t);
  EXPECT_EQ(get_dynamic_ancester(&ROOT_VORIDebugLevel), nullptr);
}

struct ListCase {
  const char* list;
  const char* val;
  int flag;
  VORI_status_t del_status;
  const char* after_del;
};

TEST(CommaList, DeleteTakesOneSeparatingComma) {
  const ListCase cases[] = {
      {"a,b,c", "b", 0, 0, "a,c"}, {"a,b,c", "a", 0, 0, "b,c"}, {"a,b,c", "c", 0, 0, "a,b"},
      {"a", "a", 0, 0, ""},         {"ab,b", "a", 0, 1, "ab,b"}, {"A,b", "a", 1, 0, "b"},
      {"A,b", "a", 0, 1, "A,b"},    {"a,b", "a", 2, 1, "a,b"},
  };
  for (const ListCase& c : cases) {
    char list[VORI_VALUE_SIZE];
    std::strcpy(list, c.list);
    EXPECT_EQ(vori_internal_list_del(list, c.val, c.flag), c.del_status) << c.list << " - " << c.val;
    EXPECT_STREQ(list, c.after_del);
  }
}

TEST(CommaList, AddRefusesDuplicatesAndOverflow) {
  char list[VORI_VALUE_SIZE] = "";
  EXPECT_EQ(vori_internal_list_add(list, "Enabled", 1), 0);
  EXPECT_STREQ(list, "Enabled");
  EXPECT_EQ(vori_internal_list_add(list, "ENABLED", 1), 1);
  EXPECT_EQ(vori_internal_list_add(list, "ENABLED", 0), 0);
  EXPECT_STREQ(list, "Enabled,ENABLED");
  const std::string big(240, 'x');
  EXPECT_EQ(vori_internal_list_add(list, big.c_str(), 0), 1);
  EXPECT_EQ(vori_internal_list_add(nullptr, "a", 0), 1);
  char whole[VORI_VALUE_SIZE] = "one,two";
  EXPECT_EQ(vori_internal_list_search(whole, "tw", 0), nullptr);
  EXPECT_EQ(vori_internal_list_search(whole, "two", 0), whole + 4);
}

TEST(BitField, BoundsAndFirstBits) {
  uint8_t* b = alloc_bitfield(10);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(alloc_bitfield(0), nullptr);
  EXPECT_EQ(get_first_one(b, 10), -1);
  EXPECT_EQ(set_bit(b, 10, 9), 0);
  EXPECT_EQ(set_bit(b, 10, 10), -1);
  EXPECT_EQ(is_set(b, 10, 9), 1);
  EXPECT_EQ(is_set(b, 10, -1), -1);
  EXPECT_EQ(b[1], 0x02);
  EXPECT_EQ(get_first_one(b, 10), 9);
  for (int n = 0; n < 10; ++n) set_bit(b, 10, n);
  EXPECT_EQ(get_first_zero(b, 10), -1);
  EXPECT_EQ(clear_bit(b, 10, 3), 0);
  EXPECT_EQ(get_first_zero(b, 10), 3);
  free_bitfield(b);
  /* Whole words are skipped; bits past max never count. */
  uint8_t* big = alloc_bitfield(1030);
  for (int n = 0; n < 1030; ++n) set_bit(big, 1030, n);
  EXPECT_EQ(get_first_zero(big, 1030), -1);
  EXPECT_EQ(clear_bit(big, 1030, 1001), 0);
  EXPECT_EQ(get_first_zero(big, 1030), 1001);
  EXPECT_EQ(get_first_one(big, 1030), 0);
  std::memset(big, 0, 129);
  EXPECT_EQ(get_first_one(big, 1030), -1);
  big[128] = 0x40; /* bit 1030, one past max */
  EXPECT_EQ(get_first_one(big, 1030), -1);
  EXPECT_EQ(set_bit(big, 1030, 1029), 0);
  EXPECT_EQ(get_first_one(big, 1030), 1029);
  free_bitfield(big);
}

}  // namespace
