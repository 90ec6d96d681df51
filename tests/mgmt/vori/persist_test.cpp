/* Persistence lines: save and restore against the tests' fake backend. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_backend.h"
#include "fake_clock.h"
#include "vori/core/backend.h"
#include "vori/core/persist.h"
#include "vori/core/schema.h"
#include "vori/linux/vorid_lock.h"
#include "vori/vori_persist.h"
#include "vori_last_status.h"

namespace {

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

// Captures what save_node writes by pointing it at a stream in memory. The result is built from
// buf and len together, and buf is released with free because open_memstream allocates it with
// malloc.
std::string Save(node* from, int flags) {
  char* buf = nullptr;
  std::size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  save_node(from, f, flags);
  // Closing flushes the stream and settles buf and len; reading them earlier could give a short or
  // stale text.
  std::fclose(f);
  std::string text(buf, len);
  std::free(buf);
  return text;
}

/* Replays `text`: restore_hm answers 0 when every line was replayed, 1
 * when it skipped one. */
void Restore(const std::string& text, int expected = VORI_STATUS_SUCCESS) {
  // fmemopen reads straight from this buffer, so the copy has to outlive the stream. Some C
  // libraries refuse a size of zero, so an empty text is handed over as a single NUL byte.
  std::string copy = text.empty() ? std::string("\0", 1) : text;
  FILE* f = fmemopen(copy.data(), text.empty() ? 1 : copy.size(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(restore_hm(f), expected);
  std::fclose(f);
}

// Counts the lines that begin with `type`, a prefix match at each line start. The break is needed
// because find answers npos after the last line feed, and npos + 1 wraps to 0, which would start
// the count again from the top.
int CountLines(const std::string& text, const char* type) {
  int n = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, std::strlen(type), type) == 0) ++n;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return n;
}

class PersistTest : public testing::Test {
 protected:
  // The counters are globals that outlive a test, so they are set afresh here, and before
  // VORI_init so that the model is built with two adapters, Vortigen0 and Vortigen1.
  void SetUp() override {
    fake_adapter_count = 2;
    fake_erase_runs = 0;
    ASSERT_EQ(VORI_init(), 0);
  }
  void TearDown() override { VORI_exit(); }

  // Stands for a new process: the groups users made are gone afterwards. Nodes have to be looked
  // up again after it, since pointers taken earlier belong to the old tree.
  void Restart() {
    VORI_exit();
    ASSERT_EQ(VORI_init(), 0);
  }

  node* Node(const char* path, int type = 0) { return internal_get_node_path(path, type); }

  // Runs the action through the public call, as a user would. Every parameter is first marked
  // absent, which is not the same as empty, and then the name goes to place 0 and the address, if
  // given, to place 1. The adapter path must resolve, as its node is used unchecked.
  VORI_status_t AddTarget(const char* adapter, const char* name, const char* address = nullptr) {
    Params p;
    std::memset(p, 0, sizeof p);
    for (auto& one : p) one[0] = static_cast<char>(VORI_PARAM_ABSENT);
    std::snprintf(p[0], VORI_VALUE_SIZE, "%s", name);
    if (address != nullptr) std::snprintf(p[1], VORI_VALUE_SIZE, "%s", address);
    node* a = Node(adapter, VORI_NODE_GROUP);
    return VORI_do_action(a->node_tag, internal_get_node(a, "AddTarget", VORI_NODE_ACTION)->node_tag, p, nullptr);
  }

  VORI_status_t Set(const char* path, const char* value) {
    node* p = Node(path, VORI_NODE_PROPERTY);
    return VORI_set_property_val(p->parent->node_tag, p->node_tag, value, static_cast<int32_t>(std::strlen(value)));
  }

  // A path without a node gives "(none)", so a missing property can be told from one that is
  // present but empty. The comma expression fills v before the string is made from it.
  std::string Value(const char* path) {
    char v[VORI_VALUE_SIZE] = {};
    node* p = Node(path, VORI_NODE_PROPERTY);
    return p == nullptr ? "(none)" : (internal_get_property(p->parent, p->node_name, v), std::string(v));
  }
};

TEST_F(PersistTest, SaveThenRestoreRebuildsTheSameUserMadeGroups) {
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t1"), 0);
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t2", "10.1.2.3"), 0);
  ASSERT_EQ(AddTarget("ROOT/Vortigen1", "t3"), 0);
  /* A value that holds the separator and a line feed cannot start a line. */
  const std::string alias = "a|b\nGROUP|x%";
  ASSERT_EQ(Set("ROOT/Vortigen0/Alias", alias.c_str()), 0);
  ASSERT_EQ(Set("ROOT/Vortigen0/Mode", "Disabled"), 0);
  ASSERT_EQ(Set("ROOT/Vortigen0/Secret", "s3cr3t-value"), 0);
  const std::string saved = Save(&ROOT, 3);
  // Two targets on Vortigen0 and one on Vortigen1 make three. Had the alias been written raw, the
  // text after its line feed would count as a fourth GROUP line.
  EXPECT_EQ(CountLines(saved, "GROUP"), 3);
  EXPECT_EQ(saved.find("s3cr3t"), std::string::npos);
  // The fields are the group's own path, the context the action ran on, the action, and then its
  // parameters. The target t2 is Target1 because it was the second one made on Vortigen0.
  EXPECT_NE(saved.find("GROUP|ROOT/Vortigen0/Target1|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget|t2|10.1.2.3\n"),
            std::string::npos);

  Restart();
  EXPECT_EQ(Node("ROOT/Vortigen0/Target0"), nullptr);
  /* Flags 3 wrote the read-only properties too: those lines are refused,
   * and restore_hm says lines were skipped. */
  Restore(saved, VORI_STATUS_FAILURE);
  // Instance numbers are not forced by the line but come out equal because the actions run again
  // in the order they were saved: t1 becomes Target0 and t2 Target1, while Vortigen1 counts from 0
  // by itself.
  EXPECT_EQ(Value("ROOT/Vortigen0/Target0/Name"), "t1");
  EXPECT_EQ(Value("ROOT/Vortigen0/Target1/Name"), "t2");
  EXPECT_EQ(Value("ROOT/Vortigen1/Target0/Name"), "t3");
  EXPECT_EQ(Value("ROOT/Vortigen0/Alias"), alias);
  EXPECT_EQ(Value("ROOT/Vortigen0/Mode"), "Disabled");
  EXPECT_EQ(Value("ROOT/Vortigen0/Secret"), "");
  VORI_persistency_info info{};
  // Replaying an action records its parameters anew. Without that record the restored group would
  // be missing from the next save.
  ASSERT_EQ(VORI_get_persistence_info(Node("ROOT/Vortigen0/Target1")->node_tag, &info), 0);
  EXPECT_STREQ(info.params[1], "10.1.2.3");
  /* The restored model saves to the same lines. */
  EXPECT_EQ(Save(&ROOT, 3), saved);
}

TEST_F(PersistTest, SymlinkLinesMakeTheLinksAgain) {
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t1"), 0);
  node* adapter = Node("ROOT/Vortigen0");
  ASSERT_NE(create_link(adapter, "Shortcut", Node("ROOT/Vortigen0/Target0"), adapter,
                        internal_get_node(adapter, "AddTarget", VORI_NODE_ACTION), nullptr),
            nullptr);
  const std::string saved = Save(&ROOT, 2);
  EXPECT_NE(saved.find("SYMLINK|Shortcut|ROOT/Vortigen0|ROOT/Vortigen0/Target0\n"), std::string::npos);
  Restart();
  // Flags 2 left out the read-only properties, so no line may be skipped here. Target0 does not
  // exist after the restart and has to be made from its GROUP line before the link can point to
  // it.
  Restore(saved);
  node* link = internal_get_node(Node("ROOT/Vortigen0"), "Shortcut", 0);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->node_type, VORI_NODE_LINK);
  EXPECT_EQ(link->u.symlink->link_node, Node("ROOT/Vortigen0/Target0"));
}

TEST_F(PersistTest, LongLinesGrowTheBufferAndAnUnfinishedLastLineIsDropped) {
  // The value is the field after the path, so the 600 characters behind the next separator only
  // lengthen the line. The Mode line has no line feed: it is dropped without counting as skipped,
  // which is why success is still expected.
  Restore("PROPERTY|ROOT/Vortigen0/Alias|grown|" + std::string(600, 'z') + "\nPROPERTY|ROOT/Vortigen0/Mode|Disabled");
  EXPECT_EQ(Value("ROOT/Vortigen0/Alias"), "grown");
  EXPECT_EQ(Value("ROOT/Vortigen0/Mode"), "Enabled");

  std::string text = "1234567\nabc\nlast";
  FILE* f = fmemopen(text.data(), text.size(), "r");
  char line[16];
  // The answer 2 means the buffer is too small, 1 a whole line and 0 no finished line left. Seven
  // characters, the line feed and the terminator need 9 bytes. The next call reads the same line
  // again, so a 2 must leave the stream at the start of that line.
  EXPECT_EQ(vori_get_line(f, line, 8), 2); /* seven characters and the line feed */
  EXPECT_EQ(vori_get_line(f, line, 9), 1);
  EXPECT_STREQ(line, "1234567");
  EXPECT_EQ(vori_get_line(f, line, 9), 1);
  EXPECT_STREQ(line, "abc");
  EXPECT_EQ(vori_get_line(f, line, 9), 0);
  std::fclose(f);
}

TEST_F(PersistTest, AStreamRunsNoOtherActionAndWritesNoReadOnlyOrSecretProperty) {
  ASSERT_EQ(set_prop_val(Node("ROOT/Vortigen0"), "Secret", "%s", "kept-secret"), 0);
  // The failure status tells only that some line was skipped, not which one. The checks below
  // therefore look for the effect each line would have had: a run of Erase, a Target0, or a
  // changed property.
  Restore(
      "GROUP|ROOT/Vortigen0/Any0|ROOT/Vortigen0|ROOT/Vortigen0/Erase\n"
      "GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget|muchtoolong\n"
      "GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget\n"
      "GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget|ok|999.1.1.1\n"
      "GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/NoSuchAction|t\n"
      "PROPERTY|ROOT/Vortigen0/ReadOnly|changed\n"
      "PROPERTY|ROOT/Vortigen0/Secret|stolen\n"
      "PROPERTY|ROOT/Vortigen0/Mode|On\n"
      "GROUP\n||||\n%\nPROPERTY|%7|%zz\nSYMLINK|l|ROOT/Nope|ROOT\nUNKNOWN|a|b|c\n\n",
      VORI_STATUS_FAILURE);
  EXPECT_EQ(fake_erase_runs, 0);
  EXPECT_EQ(Node("ROOT/Vortigen0/Target0"), nullptr);
  EXPECT_EQ(Value("ROOT/Vortigen0/ReadOnly"), "fixed");
  EXPECT_EQ(Value("ROOT/Vortigen0/Secret"), "kept-secret");
  EXPECT_EQ(Value("ROOT/Vortigen0/Mode"), "Enabled");
  /* An empty optional parameter is absent, as when the action first ran. */
  Restore("GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget|ok|\n");
  EXPECT_EQ(Value("ROOT/Vortigen0/Target0/Name"), "ok");
}

TEST_F(PersistTest, AGroupLineWhoseActionNamesNoActionIsRefused) {
  /* "ROOT" names ROOT whatever kind is asked for, and a link leads to a
   * group: neither is read as an action. */
  Restore(
      "GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT|t1\n"
      "SYMLINK|Jump|ROOT/Vortigen0|ROOT/Vortigen1\n"
      "GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/Jump|t1\n",
      VORI_STATUS_FAILURE);
  EXPECT_EQ(Node("ROOT/Vortigen0/Target0"), nullptr);
  // Vortigen1 is checked as well because Jump leads there, so a replay that followed the link
  // could have acted on the other adapter.
  EXPECT_EQ(Node("ROOT/Vortigen1/Target0"), nullptr);
  EXPECT_EQ(fake_erase_runs, 0);
}

TEST_F(PersistTest, ReplayedActionsTakeTheAdapterLock) {
  ASSERT_EQ(vori_acquire_lock("SN0"), 0);
  {
    // The fake clock covers just the blocked replay and is gone before the lock is released and
    // the same line is replayed with success.
    testing_support::ScopedFakeClock clock;
    Restore("GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget|t1\n", VORI_STATUS_FAILURE);
  }
  // restore_hm reports only that a line was skipped; the reason is found in the last status the
  // action left behind.
  EXPECT_EQ(Last().code, VORI_STATUS_ADAPTER_BUSY);
  EXPECT_EQ(Node("ROOT/Vortigen0/Target0"), nullptr);
  ASSERT_EQ(vori_release_lock("SN0"), 0);
  Restore("GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget|t1\n");
  EXPECT_NE(Node("ROOT/Vortigen0/Target0"), nullptr);
}

TEST_F(PersistTest, AGroupWhoseContextIsGoneWritesNoGroupLine) {
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t1"), 0);
  node* v0 = Node("ROOT/Vortigen0");
  node* v1 = Node("ROOT/Vortigen1");
  /* A group made on behalf of an action of the other adapter. */
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t2"), 0);
  // Despite its name, t1 is the node Target1, whose target is called t2. Recording it again
  // replaces its context Vortigen0 with Vortigen1, while the group itself stays below Vortigen0.
  node* t1 = Node("ROOT/Vortigen0/Target1");
  Params p = {"t2"};
  ASSERT_EQ(backend_make_persistent(t1, v1, internal_get_node(v1, "AddTarget", VORI_NODE_ACTION), p), 0);
  // Mode is a property, and only groups can be recorded, so the call is refused with 1.
  EXPECT_EQ(backend_make_persistent(internal_get_node(v0, "Mode", 0), v1, nullptr, nullptr), 1);
  ASSERT_EQ(delete_node(v1), VORI_STATUS_SUCCESS);
  const std::string saved = Save(&ROOT, 2);
  EXPECT_EQ(CountLines(saved, "GROUP"), 1);
  // The search covers the whole text, so Target1 loses its PROPERTY lines too: without a GROUP
  // line to make it, they would have no node to go to on replay.
  EXPECT_EQ(saved.find("Target1"), std::string::npos);
  EXPECT_NE(saved.find("GROUP|ROOT/Vortigen0/Target0|"), std::string::npos);
}

/* What is written is what is read back: a group of an action that builds
 * no group gets no GROUP line (the reader would not run it) but keeps its
 * values, and a value its own check refuses (the unset Address) is not
 * written; so a save with the read-write properties restores whole. */
TEST_F(PersistTest, OnlyLinesTheReaderReplaysAreWritten) {
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t1"), 0);
  node* v0 = Node("ROOT/Vortigen0");
  Params p = {};
  // Replaces the record left by AddTarget, so Target0 now counts as made by Erase, an action that
  // builds no group.
  ASSERT_EQ(backend_make_persistent(Node("ROOT/Vortigen0/Target0"), v0,
                                    internal_get_node(v0, "Erase", VORI_NODE_ACTION), p),
            0);
  ASSERT_EQ(Set("ROOT/Vortigen0/Target0/Name", "kept"), 0);
  const std::string saved = Save(&ROOT, 2);
  EXPECT_EQ(CountLines(saved, "GROUP"), 0) << saved;
  EXPECT_NE(saved.find("PROPERTY|ROOT/Vortigen0/Target0/Name|kept\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("/Address|"), std::string::npos) << saved;
  Restart();
  // No GROUP line was saved, so the group must exist before its PROPERTY line is replayed. It is
  // made with the name t1, so "kept" can come only from the restore.
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t1"), 0); /* as discovery would make it again */
  Restore(saved);
  EXPECT_EQ(Value("ROOT/Vortigen0/Target0/Name"), "kept");
  EXPECT_EQ(fake_erase_runs, 0);
}

TEST_F(PersistTest, EmptyParametersBeforeAGivenOneAreKept) {
  node* v0 = Node("ROOT/Vortigen0");
  ASSERT_EQ(AddTarget("ROOT/Vortigen0", "t1"), 0);
  /* Texts past the action's two parameters are not written. */
  Params p = {"", "10.1.2.3", "past-the-count"};
  node* t = Node("ROOT/Vortigen0/Target0");
  ASSERT_EQ(backend_make_persistent(t, v0, internal_get_node(v0, "AddTarget", VORI_NODE_ACTION), p), 0);
  EXPECT_NE(Save(nullptr, 2).find("GROUP|ROOT/Vortigen0/Target0|ROOT/Vortigen0|ROOT/Vortigen0/AddTarget||10.1.2.3\n"),
            std::string::npos);
}

/* A secret parameter is recorded, written and shown as its mask, and a
 * replayed line never gives it to the action. */
TEST_F(PersistTest, SecretParametersAreMaskedAndNotReplayed) {
  Params p;
  std::memset(p, 0, sizeof p);
  for (auto& one : p) one[0] = static_cast<char>(VORI_PARAM_ABSENT);
  std::snprintf(p[0], VORI_VALUE_SIZE, "t1");
  std::snprintf(p[1], VORI_VALUE_SIZE, "chap-secret-1");
  std::snprintf(p[2], VORI_VALUE_SIZE, "10.1.2.3");
  node* v0 = Node("ROOT/Vortigen0");
  ASSERT_EQ(VORI_do_action(v0->node_tag, internal_get_node(v0, "AddSecureTarget", VORI_NODE_ACTION)->node_tag, p,
                           nullptr),
            0);
  VORI_persistency_info info{};
  ASSERT_EQ(VORI_get_persistence_info(Node("ROOT/Vortigen0/Target0")->node_tag, &info), 0);
  // The mask has eight characters although the secret has thirteen, so it does not give away the
  // length.
  EXPECT_STREQ(info.params[1], "********");
  const std::string saved = Save(&ROOT, 3);
  EXPECT_EQ(saved.find("chap-secret-1"), std::string::npos);
  EXPECT_NE(saved.find("|ROOT/Vortigen0/AddSecureTarget|t1|********|10.1.2.3\n"), std::string::npos) << saved;
  Restart();
  Restore(saved, VORI_STATUS_FAILURE); /* the read-only properties flags 3 wrote */
  ASSERT_NE(Node("ROOT/Vortigen0/Target0"), nullptr);
  EXPECT_EQ(fake_last_params[0], "t1");
  EXPECT_EQ(fake_last_params[1], "") << "the mask is not replayed as the secret";
  // The address stays in place 2: the secret is blanked where it stands rather than removed, so
  // the parameters after it do not shift.
  EXPECT_EQ(fake_last_params[2], "10.1.2.3");
}

TEST_F(PersistTest, FullPathsNameInstancesAndResolveBack) {
  char path[VORI_PATH_SIZE];
  get_full_path(&ROOT, path);
  EXPECT_STREQ(path, "ROOT");
  ASSERT_EQ(AddTarget("ROOT/Vortigen1", "t1"), 0);
  node* name = internal_get_node(internal_get_node(Node("ROOT/Vortigen1"), "Target0", 1), "Name", 2);
  get_full_path(name, path);
  EXPECT_STREQ(path, "ROOT/Vortigen1/Target0/Name");
  EXPECT_EQ(Node(path, VORI_NODE_PROPERTY), name);
  // Names match without regard to case, and the first part stands for the root whatever it says.
  // That is also why "Vortigen1" alone finds nothing below: it sits in the root's place.
  EXPECT_EQ(Node("anything/vortigen1/target0/name", VORI_NODE_PROPERTY), name);
  EXPECT_EQ(Node("ROOT", 0), &ROOT);
  EXPECT_EQ(Node("Vortigen1", 0), nullptr);
  EXPECT_EQ(Node("ROOT/Vortigen1/Target0/Name", VORI_NODE_GROUP), nullptr);
}

TEST(PersistLines, SplitReplacesEverySeparator) {
  char text[] = "a|b||c";
  // Three separators give four parts. Each becomes a terminator in place, so the third part,
  // between the separators at indexes 3 and 4, starts at text + 4 and is empty.
  EXPECT_EQ(vori_split(text, '|'), 4);
  EXPECT_STREQ(text + 4, "");
  EXPECT_EQ(vori_split(nullptr, '|'), 0);
}

}  // namespace
