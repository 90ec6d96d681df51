/* The VORI_* API against the tests' fake backend. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "work_files.h"
#include "fake_backend.h"
#include "fake_clock.h"
#include "sandbox.h"
#include "scoped_paths.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/schema.h"
#include "vori/linux/vorid_lock.h"
#include "vori/vori_api.h"
#include "vori_last_status.h"

namespace {

// Exercises the VORI_* calls as a client would, against the small tree the fake backend builds.
// Tests find nodes by name through Tag, then read, set or run them and judge the outcome by the
// return value and by Last(). FreshSettings restores the log level and covers the scratch paths;
// ApiTest adds a started client and the first adapter's tag, while ApiStart leaves the starting to
// the test and restores the fake's settings. Clients are counted, so a second VORI_init inside a
// test needs its own VORI_exit. The later tests prepare libvori.conf on disk and check how a start
// treats it.
node_tag_t Tag(node_tag_t parent, const char* name, int type = 0) {
  node_tag_t tag = -1;
  EXPECT_EQ(VORI_get_node_tag(parent, name, &tag, type), 0) << name;
  return tag;
}

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

// Marks the parameters as not given: the marker goes in the first byte and zeros in the rest. A
// test calls this first and then copies text over the slots it does want to give.
void Absent(Params p) {
  for (int i = 0; i < VORI_MAX_PARAMS; ++i) {
    std::memset(p[i], 0, VORI_VALUE_SIZE);
    p[i][0] = static_cast<char>(VORI_PARAM_ABSENT);
  }
}

/* The model's settings directory and log level as a fresh host has them,
 * before and after each test. */
class FreshSettings : public testing::Test {
 protected:
  void TearDown() override { vori_debug_level = level_; }
  // Taken when the fixture is constructed, which is before SetUp, so it holds the level from
  // before VORI_init could load another one from the settings file.
  const int32_t level_ = vori_debug_level;
  testing_support::ScopedPaths made_{"/scratch/Corvane", "/scratch/elsewhere", "/scratch/victim"};
};

// Starts one client and looks up the first adapter before a test. googletest still runs TearDown
// after a fatal failure in SetUp, so VORI_exit may be called without a successful start; an exit
// with no client left is harmless, as ClientsShareOneModel shows.
class ApiTest : public FreshSettings {
 protected:
  void SetUp() override {
    ASSERT_EQ(VORI_init(), 0);
    adapter_ = Tag(0, "Vortigen0", VORI_NODE_GROUP);
  }
  void TearDown() override {
    VORI_exit();
    // Overriding hides the base's TearDown, so it is called by hand; otherwise a level changed by
    // one test would carry over into the next.
    FreshSettings::TearDown();
  }

  // The length passed leaves out the terminator, so a 256-character text is announced as 256,
  // which is still an accepted length; 257 is not.
  VORI_status_t Set(const char* name, const char* value) {
    return VORI_set_property_val(adapter_, Tag(adapter_, name), value, static_cast<int32_t>(std::strlen(value)));
  }
  std::string Get(const char* name) {
    char v[VORI_VALUE_SIZE] = {};
    EXPECT_EQ(VORI_get_property_val(adapter_, Tag(adapter_, name), v, sizeof v), 0);
    return v;
  }

  node_tag_t adapter_ = -1;
};

/* The fake backend's host as the tests found it, after each. */
class ApiStart : public FreshSettings {
 protected:
  void TearDown() override {
    fake_adapter_count = adapters_;
    fake_backend_fails = false;
    FreshSettings::TearDown();
  }
  // Read at construction, before the test body can change the count.
  const int adapters_ = fake_adapter_count;
};

TEST_F(ApiStart, ClientsShareOneModel) {
  // The counters are globals that other tests in the program also move, so they are zeroed before
  // being compared with exact numbers.
  fake_backend_starts = fake_backend_stops = 0;
  ASSERT_EQ(VORI_init(), 0);
  ASSERT_EQ(VORI_init(), 0);
  // The second client joins the model already built; the backend is not started again.
  EXPECT_EQ(fake_backend_starts, 1);
  EXPECT_EQ(VORI_exit(), 0);
  node_tag_t tag = -1;
  EXPECT_EQ(VORI_get_node_tag(0, "Vortigen0", &tag, 1), 0);
  EXPECT_EQ(fake_backend_stops, 0);
  EXPECT_EQ(VORI_exit(), 0);
  EXPECT_EQ(fake_backend_stops, 1);
  EXPECT_EQ(VORI_get_node_tag(0, "Vortigen0", &tag, 1), 1);
  // An exit beyond the last client still returns 0 and must not stop the backend a second time.
  EXPECT_EQ(VORI_exit(), 0);
  EXPECT_EQ(fake_backend_stops, 1);
}

TEST_F(ApiStart, HostWithoutAdaptersStillBuildsTheRoot) {
  fake_adapter_count = 0;
  // The fake reports success but records the missing adapter as the backend status. VORI_init
  // returns 1 for that, yet the root stays usable until the VORI_exit below, unlike after a failed
  // build.
  EXPECT_EQ(VORI_init(), 1);
  EXPECT_EQ(Last().code, VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND);
  node_tag_t tag = -1;
  EXPECT_EQ(VORI_get_node_tag(0, "VORIServiceVersion", &tag, VORI_NODE_PROPERTY), 0);
  char v[VORI_VALUE_SIZE];
  EXPECT_EQ(VORI_get_property_val(0, tag, v, sizeof v), 0);
  // The fake returns before it fills in the versions when it has no adapters, so the property
  // shows its initial value.
  EXPECT_STREQ(v, "0");
  EXPECT_EQ(VORI_exit(), 0);
  EXPECT_EQ(VORI_get_node_tag(0, "VORIServiceVersion", &tag, VORI_NODE_PROPERTY), 1);
}

TEST_F(ApiStart, FailedBuildDoesNotCountTheClient) {
  fake_backend_fails = true;
  fake_backend_starts = 0;
  EXPECT_EQ(VORI_init(), 1);
  fake_backend_fails = false;
  EXPECT_EQ(VORI_init(), 0);
  // The fake counts a start before it decides to fail, so the refused start and the good one make
  // 2.
  EXPECT_EQ(fake_backend_starts, 2);
  EXPECT_EQ(VORI_exit(), 0);
  node_tag_t tag = -1;
  // A single exit was enough to take the model down, which shows that the failed start was not
  // counted as a client.
  EXPECT_EQ(VORI_get_node_tag(0, "Vortigen0", &tag, 1), 1);
}

TEST_F(ApiTest, VersionsAndRootOrder) {
  char v[VORI_VALUE_SIZE];
  ASSERT_EQ(VORI_get_property_val(0, Tag(0, "VORIServiceVersion"), v, sizeof v), 0);
  EXPECT_STREQ(v, "11.2.154.0");
  node_tag_t children[16];
  uint32_t count = 0;
  ASSERT_EQ(VORI_get_child_tags(0, children, &count, VORI_NODE_PROPERTY), 0);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(children[0], Tag(0, "VORIServiceVersion"));
  EXPECT_EQ(children[2], Tag(0, "VORIDebugLevel"));
}

TEST_F(ApiTest, SetOfAReadOnlyPropertyIsRefused) {
  // The value given equals the one already held: the refusal rests on the property being
  // read-only, not on a change of value.
  EXPECT_EQ(Set("ReadOnly", "fixed"), 1);
  EXPECT_EQ(Last().code, VORI_STATUS_READONLY);
  EXPECT_EQ(Last().text, "Read only property");
}

TEST_F(ApiTest, SetChecksTheValueAgainstItsDatatype) {
  // The bounds come from the fake's schema: Mode takes Enabled or Disabled, Alias 1 to 32
  // characters and Count 0 to 32. So 33 is just out of range while 3x is not a number at all,
  // which gives a different status. The list match ignores case, and 0x10 is read as 16, which is
  // in range.
  struct Case {
    const char* name;
    const char* value;
    VORI_status_t result;
    VORI_status_t last;
    const char* text;
  } cases[] = {
      {"Mode", "Maybe", 1, 6, "Invalid value."},
      {"Alias", "", 1, 8, "Number of characters should be from 1 to 32."},
      {"Count", "33", 1, 7, "Value out of range. Valid range is from 0 to 32."},
      {"Count", "3x", 1, 6, "Invalid value."},
      {"Address", "127.0.0.1", 1, 6, "Invalid value."},
      {"Mode", "disabled", 0, 0, ""},
      {"Count", "0x10", 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.name, c.value), c.result) << c.name << "=" << c.value;
    EXPECT_EQ(Last().code, c.last);
    EXPECT_EQ(Last().text, c.text);
  }
  // Accepted values are kept as typed: neither the list's capital letter nor a decimal form
  // replaces the caller's text.
  EXPECT_EQ(Get("Mode"), "disabled");
  EXPECT_EQ(Get("Count"), "0x10");
}

TEST_F(ApiTest, LengthsOutsideTheValueBufferAreRefused) {
  const node_tag_t alias = Tag(adapter_, "Alias");
  // Eight bytes larger than a value, so that a length of 257 is still within real storage and the
  // refusal is due to the limit alone.
  char v[VORI_VALUE_SIZE + 8] = "abc";
  EXPECT_EQ(VORI_set_property_val(adapter_, alias, v, 257), 1);
  EXPECT_EQ(VORI_get_property_val(adapter_, alias, v, 257), 1);
  // A length of 0 would leave no room even for the terminator.
  EXPECT_EQ(VORI_get_property_val(adapter_, alias, v, 0), 1);
  EXPECT_EQ(VORI_get_property_val(adapter_, alias, nullptr, 10), 1);
  EXPECT_EQ(VORI_get_property_val(0, alias, v, 10), 1); /* not its parent */
}

/* A value is checked whole, before anything is cut: 256 characters are more
 * than a value holds and more than Long's 255. */
TEST_F(ApiTest, AValueLongerThanItsBufferIsRefusedNotCut) {
  // 255 characters plus the terminator fill the value buffer exactly, so this is the longest text
  // that can be accepted.
  const std::string longest(VORI_VALUE_SIZE - 1, 'y');
  EXPECT_EQ(Set("Long", longest.c_str()), 0);
  for (const std::size_t n : {std::size_t{VORI_VALUE_SIZE}, std::size_t{VORI_VALUE_SIZE + 100}}) {
    const std::string value(n, 'y');
    // The stated length is a legal 256 while the text has 256 or 356 characters, so the check has
    // to look at the text itself and not at the length argument.
    EXPECT_EQ(VORI_set_property_val(adapter_, Tag(adapter_, "Long"), value.c_str(), VORI_VALUE_SIZE), 1) << n;
    EXPECT_EQ(Last().code, VORI_STATUS_INVALID_SIZE) << n;
    EXPECT_EQ(Last().text, "Number of characters should be from 0 to 255.") << n;
  }
  const std::string digits(VORI_VALUE_SIZE, '1');
  // The digits would also be far out of Count's range; the size status shows that the length is
  // checked before the number.
  EXPECT_EQ(Set("Count", digits.c_str()), 1);
  EXPECT_EQ(Last().code, VORI_STATUS_INVALID_SIZE);
  EXPECT_EQ(Last().text, "Number of characters should be from 0 to 255.") << "the value's room, not Count's range";
}

TEST_F(ApiTest, SetTakesTheValueToItsOwnTerminator) {
  /* The length only bounds the caller's buffer: a shorter one cuts nothing. */
  const node_tag_t alias = Tag(adapter_, "Alias");
  for (const int32_t len : {0, 1, VORI_VALUE_SIZE}) {
    ASSERT_EQ(VORI_set_property_val(adapter_, alias, "abc", len), 0) << len;
    EXPECT_EQ(Get("Alias"), "abc") << len;
    // Puts a different value back, so that the next round cannot pass on the abc left by this one.
    ASSERT_EQ(Set("Alias", "a"), 0);
  }
}

TEST_F(ApiTest, GetWritesNoMoreThanTheCallersLength) {
  char v[12];
  std::memset(v, '#', sizeof v);
  // With a length of 8 the get may write seven characters and the terminator; bytes 8 to 11 of the
  // buffer must keep their filler.
  ASSERT_EQ(VORI_get_property_val(adapter_, Tag(adapter_, "Long"), v, 8), 0);
  EXPECT_STREQ(v, "xxxxxxx");
  for (std::size_t i = 8; i < sizeof v; ++i) EXPECT_EQ(v[i], '#');
}

TEST_F(ApiTest, SetLeavesTheCallersIpv6TextAlone) {
  const std::string given = "fe80::1";
  // The caller's buffer is exactly 8 bytes, 7 characters and the terminator. The stored form is 39
  // characters long, so expanding the address in place would run past the end of it.
  std::vector<char> caller(given.begin(), given.end());
  caller.push_back('\0');
  ASSERT_EQ(VORI_set_property_val(adapter_, Tag(adapter_, "Address"), caller.data(),
                                  static_cast<int32_t>(caller.size())),
            0);
  EXPECT_STREQ(caller.data(), "fe80::1");
  EXPECT_EQ(Get("Address"), "FE80:0000:0000:0000:0000:0000:0000:0001");
}

TEST_F(ApiTest, MissingMandatoryParameterIsNamed) {
  Params p;
  Absent(p);
  node_tag_t tags[VORI_NEW_TAGS_SIZE];
  EXPECT_EQ(VORI_do_action(adapter_, Tag(adapter_, "AddTarget", VORI_NODE_ACTION), p, tags), 1);
  EXPECT_EQ(Last().code, VORI_STATUS_MISSING_MANDATORY_PARAM);
  EXPECT_EQ(Last().text, "TargetName: Parameter missing.");
  // The pointer used to report new groups must be clear again after a refused action, so that it
  // does not go on pointing at this test's array once the call is over.
  EXPECT_EQ(vori_internal_new_tags, nullptr);
}

TEST_F(ApiTest, InvalidParameterIsNamedWithItsBounds) {
  Params p;
  Absent(p);
  // 13 characters against a limit of 8. The message starts with the parameter's name because an
  // action can have several.
  std::strcpy(p[0], "much-too-long");
  EXPECT_EQ(VORI_do_action(adapter_, Tag(adapter_, "AddTarget"), p, nullptr), 1);
  EXPECT_EQ(Last().code, VORI_STATUS_INVALID_SIZE);
  EXPECT_EQ(Last().text, "TargetName: Number of characters should be from 1 to 8.");
  // The name is made valid so that the check gets as far as the second parameter, where the
  // all-zero address is refused.
  std::strcpy(p[0], "t1");
  std::strcpy(p[1], "0.0.0.0");
  EXPECT_EQ(VORI_do_action(adapter_, Tag(adapter_, "AddTarget"), p, nullptr), 1);
  EXPECT_EQ(Last().text, "TargetAddress: Invalid value.");
}

TEST_F(ApiTest, ActionRunsWithItsParametersAndReportsNewGroups) {
  Params p;
  Absent(p);
  std::strcpy(p[0], "t1");
  node_tag_t tags[VORI_NEW_TAGS_SIZE];
  const node_tag_t add = Tag(adapter_, "AddTarget");
  ASSERT_EQ(VORI_do_action(adapter_, add, p, tags), 0);
  EXPECT_EQ(fake_last_params[0], "t1");
  // The action's function sees an empty string, not the marker byte that stood for an absent
  // parameter.
  EXPECT_EQ(fake_last_params[1], ""); /* absent optional parameter */
  const node_tag_t target = Tag(adapter_, "Target0", VORI_NODE_GROUP);
  EXPECT_EQ(tags[0], target);
  // A zero follows the last new tag and ends the list; 0 is the root's tag, so it cannot stand for
  // a new group.
  EXPECT_EQ(tags[1], 0);

  node_tag_t made[4];
  // Goes in as the room in the array and comes back as the number of tags written.
  int32_t count = 4;
  ASSERT_EQ(VORI_get_persistent_nodes(made, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(made[0], target);
  VORI_persistency_info info{};
  // A group made by an action remembers the action, its context and its parameters, which is what
  // is needed to make it again. The adapter came from discovery and has no such record, so the
  // same question about it fails.
  ASSERT_EQ(VORI_get_persistence_info(target, &info), 0);
  EXPECT_EQ(info.action, add);
  EXPECT_EQ(info.context, adapter_);
  EXPECT_STREQ(info.params[0], "t1");
  EXPECT_EQ(VORI_get_persistence_info(adapter_, &info), 1); /* made by discovery */

  /* The first run cleared the absent parameter in place: mark it again. */
  EXPECT_EQ(p[1][0], '\0');
  Absent(p);
  std::strcpy(p[0], "t2");
  ASSERT_EQ(VORI_do_action(adapter_, add, p, nullptr), 0);
  // Two targets exist by now but there is room for one, so the call reports a small array and not
  // plain success.
  count = 1;
  EXPECT_EQ(VORI_get_persistent_nodes(made, &count), VORI_STATUS_SMALL_ARRAY);
  EXPECT_EQ(count, 1);
  int32_t instances[1024];
  int32_t n = 0;
  ASSERT_EQ(VORI_get_valid_instances(adapter_, "Target", instances, &n), 0);
  // The second target took the next free instance number, 1, beside the first one's 0.
  EXPECT_EQ(std::vector<int32_t>(instances, instances + n), (std::vector<int32_t>{0, 1}));
}

TEST_F(ApiTest, ActionWithoutFunctionFails) {
  Params p;
  Absent(p);
  // The schema entry exists but holds no function, so the lookup succeeds and running it fails.
  EXPECT_EQ(VORI_do_action(adapter_, Tag(adapter_, "NoFunction"), p, nullptr), 1);
  EXPECT_EQ(VORI_do_action(adapter_, Tag(adapter_, "Mode"), p, nullptr), 1); /* not an action */
}

TEST_F(ApiTest, RefreshReturnsTheHandlersStatus) {
  // An arbitrary status that must come back unchanged: the refresh passes on what the handler
  // returned and does not reduce it to 0 or 1.
  fake_refresh_status = 112;
  EXPECT_EQ(VORI_refresh_group(adapter_), 112);
  // Also puts the global back for the tests that follow.
  fake_refresh_status = 0;
  EXPECT_EQ(VORI_refresh_group(adapter_), 0);
  EXPECT_EQ(VORI_refresh_group(Tag(adapter_, "Mode")), 1);
}

TEST_F(ApiTest, QueriesByNameKindAndFlag) {
  node_tag_t tag = -1;
  EXPECT_EQ(VORI_get_node_tag(adapter_, "AddTarget", &tag, 0), 0);
  // Kind 0 found an action in the line before, so it does not narrow the search. Kind 5 picks
  // read-only properties, as the count of 2 further down shows, so the writable Mode is not found
  // by it.
  EXPECT_EQ(VORI_get_node_tag(adapter_, "Mode", &tag, 5), 1);
  EXPECT_EQ(VORI_get_node_tag(adapter_, "Mode", &tag, 8), 1);
  char name[VORI_NAME_SIZE];
  // Unlike the lookup by name, reading a name back needs the node's actual kind; 0 is refused.
  EXPECT_EQ(VORI_get_node_name(adapter_, name, 0), 1);
  ASSERT_EQ(VORI_get_node_name(adapter_, name, VORI_NODE_GROUP), 0);
  EXPECT_STREQ(name, "Vortigen0");
  node_tag_t parent = -1;
  ASSERT_EQ(VORI_get_parent_tag(adapter_, &parent), 0);
  EXPECT_EQ(parent, 0);
  // The root is its own parent, so a client walking upwards has to stop at tag 0 and not wait for
  // an error.
  ASSERT_EQ(VORI_get_parent_tag(0, &parent), 0);
  EXPECT_EQ(parent, 0);
  node_tag_t ctags[32];
  uint32_t count = 0;
  ASSERT_EQ(VORI_get_child_tags(adapter_, ctags, &count, 5), 0);
  EXPECT_EQ(count, 2u); /* SerialNumber, ReadOnly */
  ASSERT_EQ(VORI_get_child_tags(adapter_, ctags, &count, VORI_NODE_ACTION), 0);
  EXPECT_EQ(count, 4u); /* AddTarget, AddSecureTarget, NoFunction, Erase */
  VORI_node_info info{};
  ASSERT_EQ(VORI_get_node_description(Tag(adapter_, "Count"), &info), 0);
  EXPECT_STREQ(info.node_desc, "count");
  EXPECT_EQ(info.data_type, VORI_DATATYPE_INTEGER);
  EXPECT_EQ(info.maxval, 32);
  VORI_param_info params{};
  ASSERT_EQ(VORI_get_param_info(Tag(adapter_, "AddTarget"), &params), 0);
  EXPECT_EQ(params.param_count, 2);
  EXPECT_STREQ(params.params[1].param_name, "TargetAddress");
  EXPECT_EQ(VORI_get_param_info(adapter_, &params), 1);
  int32_t instances[1024];
  // Starts at 5 so that the 0 checked below must have been written by the call; having no
  // instances is a success with an empty list.
  int32_t n = 5;
  EXPECT_EQ(VORI_get_valid_instances(adapter_, "Target", instances, &n), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(ApiTest, BusyAdapterFailsAfterTheWait) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  // The lock has to be held by another process for the model to find the adapter busy, so a child
  // takes it while the parent makes the call.
  const pid_t holder = fork();
  if (holder == 0) {
    // SN0 is the serial number the fake gives its first adapter, the one adapter_ refers to. The
    // result goes through the pipe so that the parent can stop if the lock was not obtained.
    const char r = static_cast<char>(vori_acquire_lock("SN0"));
    (void)!write(ready[1], &r, 1);
    char x;
    // The child inherited its own copy of the write end. Left open, it would keep the read below
    // from ever seeing end of file when the parent closes its copy.
    close(done[1]);
    (void)!read(done[0], &x, 1);
    // Ends the child without running the exit handlers and buffered output it inherited from the
    // test program.
    _exit(0);
  }
  close(done[0]);
  char r = -1;
  // Blocks until the child has tried the lock, so the set below cannot get there first.
  ASSERT_EQ(read(ready[0], &r, 1), 1);
  ASSERT_EQ(r, 0);
  {
    // The waiting is done on the fake clock: the three seconds are recorded, not spent.
    testing_support::ScopedFakeClock clock;
    EXPECT_EQ(Set("Mode", "Disabled"), VORI_STATUS_ADAPTER_BUSY);
    EXPECT_EQ(clock->Slept(), std::chrono::seconds(3));
  }
  EXPECT_EQ(Last().code, VORI_STATUS_ADAPTER_BUSY);
  EXPECT_EQ(Last().text, "Failed to execute command because adapter is in busy state.");
  // Closing the last write end gives the child its end of file and lets it exit; waiting for it
  // then makes sure the lock is gone before the set is tried again.
  close(done[1]);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(Set("Mode", "Disabled"), 0);
  EXPECT_EQ(Get("Mode"), "Disabled");
}

}  // namespace

namespace {

// Returns at most the first 512 bytes, so a search in a longer file sees just its beginning. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "r")) {
    char buf[512];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    text.assign(buf, n);
    std::fclose(f);
  }
  return text;
}

TEST_F(ApiTest, DebugLevelIsKeptInTheSettingsFile) {
  /* The first start found no settings and wrote the level in force. */
  EXPECT_NE(ReadFile("/scratch/Corvane/libvori.conf").find("\nVORILogLevel 0"), std::string::npos);
  const node_tag_t level = Tag(0, "VORIDebugLevel");
  // Levels run from 0 to 6, so 7 is the first one too high.
  EXPECT_EQ(VORI_set_property_val(0, level, "7", 1), 1);
  EXPECT_EQ(Last().code, VORI_STATUS_INVALID_VALUE);
  ASSERT_EQ(VORI_set_property_val(0, level, "5", 1), 0);
  EXPECT_EQ(vori_debug_level, 5);
  EXPECT_NE(ReadFile("/scratch/Corvane/libvori.conf").find("\nVORILogLevel 5"), std::string::npos);
  char v[VORI_VALUE_SIZE];
  ASSERT_EQ(VORI_get_property_val(0, level, v, sizeof v), 0);
  EXPECT_STREQ(v, "5");
  /* A later start reads the level back and logs at it. */
  vori_debug_level = 0;
  ASSERT_EQ(VORI_init(), 0);
  EXPECT_EQ(vori_debug_level, 5);
  // The fixture's client is still there, so this start is the second one. The line appears because
  // the level was read back from the file as 5 before it was logged; at 0 nothing would be.
  EXPECT_NE(ReadFile("/tmp/vori2d.log").find("INFO:New client #2!\n"), std::string::npos);
  // Releases the client added by this test; the fixture's TearDown releases the other.
  VORI_exit();
}

using ApiSettings = FreshSettings;

// Uses lstat so that a link reports its own mode and not its target's. A path that does not exist
// gives 0.
mode_t ModeOf(const char* path) {
  struct stat st {};
  return lstat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

/* A link planted in place of the settings file is replaced by a file of
 * the model's own; the link's target keeps its mode and contents. */
TEST_F(ApiSettings, ASettingsFileReplacedByALinkLeavesTheTargetAlone) {
  ASSERT_EQ(mkdir("/scratch/Corvane", 0755), 0);
  sim::sandbox::WriteFile("/scratch/victim", "VORILogLevel 6\n");
  // Differs from the 0644 the model gives its settings file, so a mode change that went through
  // the link would show.
  ASSERT_EQ(chmod("/scratch/victim", 0600), 0);
  ASSERT_EQ(symlink("/scratch/victim", "/scratch/Corvane/libvori.conf"), 0);
  vori_debug_level = 0;
  ASSERT_EQ(VORI_init(), 0);
  EXPECT_EQ(vori_debug_level, 0) << "the link is not read";
  EXPECT_EQ(ModeOf("/scratch/victim"), 0600u);
  EXPECT_EQ(ReadFile("/scratch/victim"), "VORILogLevel 6\n");
  // Filled by lstat, so the checks below look at the path itself: a link still in place would not
  // count as a regular file.
  struct stat st {};
  ASSERT_EQ(lstat("/scratch/Corvane/libvori.conf", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_NE(ReadFile("/scratch/Corvane/libvori.conf").find("\nVORILogLevel 0"), std::string::npos);
  VORI_exit();

  /* A link that cannot be replaced (no work file can be made beside it) is
   * neither read nor followed by the mode change. */
  ASSERT_EQ(unlink("/scratch/Corvane/libvori.conf"), 0);
  ASSERT_EQ(symlink("/scratch/victim", "/scratch/Corvane/libvori.conf"), 0);
  {
    // Lives for this block only, so the restriction is lifted before the fixture has to clear the
    // paths away.
    const testing_support::ScopedReadOnlyDirectory blocked("/scratch/Corvane");
    ASSERT_TRUE(blocked.ok());
    // Being unable to write the settings is no reason to refuse the start.
    ASSERT_EQ(VORI_init(), 0);
  }
  EXPECT_EQ(vori_debug_level, 0);
  ASSERT_EQ(lstat("/scratch/Corvane/libvori.conf", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ModeOf("/scratch/victim"), 0600u);
  VORI_exit();
}

/* A settings directory that is a link, or one others may write to, is not
 * used: nothing in it is read, written or re-moded. */
TEST_F(ApiSettings, ASettingsDirectoryOthersControlIsNotUsed) {
  ASSERT_EQ(mkdir("/scratch/elsewhere", 0755), 0);
  sim::sandbox::WriteFile("/scratch/elsewhere/libvori.conf", "VORILogLevel 6\n");
  ASSERT_EQ(chmod("/scratch/elsewhere/libvori.conf", 0600), 0);
  // The order matters: the second round removes the link made by the first and moves the real
  // directory into its place, with the same file and contents inside.
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "a link" : "writable by others");
    if (linked) {
      ASSERT_EQ(symlink("/scratch/elsewhere", "/scratch/Corvane"), 0);
    } else {
      ASSERT_EQ(unlink("/scratch/Corvane"), 0);
      ASSERT_EQ(rename("/scratch/elsewhere", "/scratch/Corvane"), 0);
      // Set with chmod because the mode passed to mkdir is reduced by the umask, which would
      // normally take the write permission of others away.
      ASSERT_EQ(chmod("/scratch/Corvane", 0777), 0);
    }
    const char* file = linked ? "/scratch/elsewhere/libvori.conf" : "/scratch/Corvane/libvori.conf";
    // The file says 6, so a level still at 0 after the start shows that it was not read.
    vori_debug_level = 0;
    ASSERT_EQ(VORI_init(), 0);
    EXPECT_EQ(vori_debug_level, 0);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadFile(file), "VORILogLevel 6\n");
    VORI_exit();
  }
}

/* The settings file's reading rules: a line naming the key anywhere sets
 * the level from its second word; a level out of range rewrites the file
 * with the level in force; the header's "VORILogLevel:" never matches. */
TEST_F(ApiSettings, SettingsLinesFollowTheReadingRules) {
  const char* path = "/scratch/Corvane/libvori.conf";
  const char* header =
      "#VORILogLevel: Control the number of messages logged to the vori2d.log file.\n"
      "#Possible values are 0 - Disabled, 1 - FATAL, 2 - CRITICAL, 3 - ERROR, 4 - WARNING, 5 - INFORMATION, "
      "6 - DEBUG.\n";
  // The result is ignored because the directory may already be there; the file is removed so that
  // the first call has to create it.
  mkdir("/scratch/Corvane", 0755);
  unlink(path);
  vori_debug_level = 0;
  ASSERT_EQ(VORI_update_loglevel(), 0);
  EXPECT_EQ(ReadFile(path), std::string(header) + "VORILogLevel 0") << "made with the level in force";
  EXPECT_EQ(ModeOf(path), 0644u);

  // Traced from level 2: a 4 is taken and the file is left alone; a 9 is out of range, so 2 stays
  // and is written back. The bare key changes nothing, whereas the key with a trailing blank leads
  // to a rewrite. The x gives level 0, which is in range, so the level drops and the file stays.
  const struct {
    const char* line;
    int level;     /* after reading, from level 2 */
    bool rewrites; /* the file is rewritten with level 2 */
  } cases[] = {
      {"VORILogLevel 4", 4, false},
      {"#VORILogLevel 5", 5, false},
      {"  VORILogLevel 6\n", 6, false},
      {"VORILogLevel 9", 2, true},
      {"VORILogLevel", 2, false},
      {"VORILogLevel ", 2, true},
      {"VORILogLevel x", 0, false},
      {"#VORILogLevel: 4", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    sim::sandbox::WriteFile(path, std::string(header) + c.line);
    vori_debug_level = 2;
    ASSERT_EQ(VORI_update_loglevel(), 0);
    EXPECT_EQ(vori_debug_level, c.level);
    const std::string after = ReadFile(path);
    // Compares a truth value with the expected flag, so it fails both when a rewrite is missing
    // and when one was not called for. The rewritten file ends without a newline.
    EXPECT_EQ(after == std::string(header) + "VORILogLevel 2", c.rewrites) << after;
  }
}

}  // namespace
