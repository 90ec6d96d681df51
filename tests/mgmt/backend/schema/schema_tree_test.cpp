/*
 * The whole schema: the rows resolve, the bucket sizes follow the groups
 * above each builder, and ROOT with one instance of every builder dumps to
 * the reviewed golden file, with the subtree size of every builder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backend/schema/handlers.h"
#include "whole_tree.h"

namespace {

const char* DatatypeName(int datatype) {
  switch (datatype) {
    case VORI_DATATYPE_STRING: return "string";
    case VORI_DATATYPE_INTEGER: return "integer";
    case VORI_DATATYPE_IPADDRESS: return "IP address";
    case VORI_DATATYPE_SUBNETMASK: return "subnet mask";
    case VORI_DATATYPE_LIST: return "list";
    default: return "?";
  }
}

const char* Or(const char* name, const char* fallback) { return name == nullptr ? fallback : name; }

std::string PathOf(const node* n, const std::string& parent) {
  char name[VORI_NAME_SIZE];
  vori_compare_name(n, name);
  return parent.empty() ? name : parent + "/" + name;
}

/* One line per node in child order; an action's parameters follow it. */
void Dump(const node* n, const std::string& parent, std::ostringstream& out) {
  const std::string path = PathOf(n, parent);
  switch (n->node_type) {
    case VORI_NODE_GROUP: {
      const group* g = n->u.grp;
      out << path << " | group";
      if (g->multi_instance != nullptr) out << " [" << g->multi_instance->max_instance << "]";
      out << " | refresh " << Or(vori_group_handler_name(g->group_handler), g->group_handler ? "?" : "none") << "\n";
      for (const node* c = g->next_child; c != n; c = c->next_sibling) Dump(c, path, out);
      break;
    }
    case VORI_NODE_PROPERTY: {
      const property* p = n->u.prop;
      out << path << " | property | " << DatatypeName(p->datatype) << " | "
          << ((p->flag & VORI_FLAG_READONLY) ? "read-only" : "read-write") << " | " << static_cast<int32_t>(p->minval)
          << ".." << static_cast<int32_t>(p->maxval) << " | \"" << p->list << "\" | \"" << p->val << "\" | "
          << Or(vori_property_handler_name(p->func), "?") << (p->secret ? " | secret" : "") << "\n";
      break;
    }
    case VORI_NODE_ACTION: {
      const action* a = n->u.act;
      out << path << " | action | " << Or(vori_action_handler_name(a->func), "?")
          << (a->builds_groups ? " | builds groups" : "") << "\n";
      for (int i = 0; i < a->p.param_count; ++i) {
        const VORI_param& v = a->p.params[i];
        out << path << ":" << v.param_name << " | parameter | " << DatatypeName(v.datatype) << " | "
            << (v.mandatory ? "mandatory" : "optional") << " | " << v.minval << ".." << v.maxval << " | \"" << v.list
            << "\"" << ((a->secret_params & (1u << i)) != 0 ? " | secret" : "") << "\n";
      }
      break;
    }
    default: out << path << " | kind " << n->node_type << "\n"; break;
  }
}

/* Nodes of the subtree of `n` that its own builder made: nested dynamic
 * groups belong to their builders. */
int OwnNodes(const node* n) {
  int count = 1;
  if (n->node_type != VORI_NODE_GROUP) return count;
  for (const node* c = n->u.grp->next_child; c != n; c = c->next_sibling)
    if (!vori_is_dynamic_group(c)) count += OwnNodes(c);
  return count;
}

int AllNodes(const node* n) {
  int count = 1;
  if (n->node_type == VORI_NODE_GROUP)
    for (const node* c = n->u.grp->next_child; c != n; c = c->next_sibling) count += AllNodes(c);
  return count;
}

std::string ReadFile(const char* path) {
  std::ifstream f(path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(SchemaRows, EveryRowResolvesThroughTheRegistry) {
  EXPECT_TRUE(vori_schema_problems().empty()) << vori_schema_problems().front();
  for (const VoriBuilderRow& b : vori_builders()) EXPECT_NE(vori_schema_group(b.path), nullptr) << b.path;
  for (const VoriHandler& h : vori_handlers()) EXPECT_EQ(vori_find_handler(h.name), &h) << h.name;
}

TEST(SchemaRows, BucketArraysHoldABucketPerInstanceOfTheGroupsAbove) {
  for (const VoriBuilderRow& b : vori_builders()) {
    const std::string path = b.path;
    uint64_t above = 1;
    for (std::size_t at = path.find('/', 5); at != std::string::npos; at = path.find('/', at + 1)) {
      const GroupSchema* g = vori_schema_group(path.substr(0, at));
      if (g != nullptr) above *= g->max_instance > 0 ? g->max_instance : 1;
    }
    EXPECT_EQ(b.buckets, above) << path;
    EXPECT_EQ(b.bucket_bytes, (b.most + 7u) / 8u) << path;
  }
}

TEST(SchemaRows, DescriptorsAreNamedByTheirPath) {
  const action* a = vori_schema_action("ROOT_Vortigen_LinkReconfiguration_SetLinkConfigID_action");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->p.param_count, 1);
  EXPECT_STREQ(a->p.params[0].param_name, "LinkConfigID");
  EXPECT_EQ(a->scope, 0);
  EXPECT_EQ(vori_schema_action("ROOT_Vortigen_SetLinkConfigID_action"), nullptr);
}

TEST(WholeTree, EveryBuilderBuildsUnderItsParents) {
  whole_tree::Tree tree;
  EXPECT_EQ(tree.built.size(), vori_builders().size());
}

/* The golden file was reviewed row by row against the schema tables. Set
 * CVN_WRITE_SCHEMA_DUMP to a path to write the current dump there. */
TEST(WholeTree, DumpMatchesTheReviewedGolden) {
  whole_tree::Tree tree;
  std::ostringstream dump;
  Dump(hm_get_root(""), "", dump);
  if (const char* out = std::getenv("CVN_WRITE_SCHEMA_DUMP")) std::ofstream(out) << dump.str();
  EXPECT_EQ(dump.str(), ReadFile(CVN_SCHEMA_GOLDEN));
}

TEST(WholeTree, SubtreeSizesOfTheBuilders) {
  whole_tree::Tree tree;
  const std::map<std::string, int> expected = {
#include "subtree_sizes.inc"
  };
  std::map<std::string, int> actual;
  for (const auto& [path, g] : tree.built) actual[path] = OwnNodes(g);
  EXPECT_EQ(actual, expected);
  /* ROOT, its three properties and one instance of every builder. */
  EXPECT_EQ(AllNodes(hm_get_root("")), 756);
}

/* A parent for `builder_path` in another bucket than the tree's own: a
 * new instance of the nearest dynamic group above that allows more than
 * one, with the groups down to the parent built in it. nullptr when no
 * group above allows a second instance. */
node* ParentInAnotherBucket(const std::string& builder_path) {
  const std::string parent_path = whole_tree::ParentPath(builder_path);
  std::string top = parent_path;
  while (top != "ROOT" && !(whole_tree::IsDynamic(top) && vori_schema_group(top)->max_instance > 1))
    top = whole_tree::ParentPath(top);
  if (top == "ROOT") return nullptr;
  node* n = whole_tree::BuilderOf(top)->build(whole_tree::Resolve(whole_tree::ParentPath(top)), nullptr, nullptr,
                                               nullptr);
  std::string at = top;
  while (n != nullptr && at != parent_path) {
    const std::size_t next = parent_path.find('/', at.size() + 1);
    const std::string name = parent_path.substr(at.size() + 1, next == std::string::npos ? next : next - at.size() - 1);
    at += "/" + name;
    n = whole_tree::IsDynamic(at) ? whole_tree::BuilderOf(at)->build(n, nullptr, nullptr, nullptr)
                                  : internal_get_node(n, name.c_str(), VORI_NODE_GROUP);
  }
  return n;
}

TEST(InstanceLimits, OneInstancePastTheMostIsRefusedInItsBucketOnly) {
  for (const VoriBuilderRow& b : vori_builders()) {
    whole_tree::Tree tree;
    node* parent = whole_tree::Resolve(whole_tree::ParentPath(b.path));
    ASSERT_NE(parent, nullptr) << b.path;
    node* elsewhere = ParentInAnotherBucket(b.path);
    int built = 1; /* the tree's own instance */
    while (b.build(parent, nullptr, nullptr, nullptr) != nullptr) ++built;
    EXPECT_EQ(built, b.most) << b.path;
    if (elsewhere == nullptr) continue; /* Vortigen: its parent is ROOT */
    node* first = b.build(elsewhere, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr) << b.path;
    EXPECT_EQ(first->u.grp->multi_instance->instance, 0) << b.path;
  }
}

TEST(InstanceLimits, AFreedNumberIsTakenAgainFirst) {
  whole_tree::Tree tree;
  const VoriBuilderRow* lun = whole_tree::BuilderOf("ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/Target/LUN");
  node* target = whole_tree::Resolve("ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/Target");
  for (int k = 1; k < 4; ++k) ASSERT_NE(lun->build(target, nullptr, nullptr, nullptr), nullptr);
  ASSERT_EQ(delete_node(internal_get_node(target, "LUN3", VORI_NODE_GROUP)), VORI_STATUS_SUCCESS);
  node* again = lun->build(target, nullptr, nullptr, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->u.grp->multi_instance->instance, 3);
}

}  // namespace
