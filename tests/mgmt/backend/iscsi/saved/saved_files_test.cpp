/* The saved iSCSI files: their lines, field updates, removals, the
 * start-up check, writers in two processes and two threads, and the login
 * options built from them, with persistent logins. */
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/targets/login_options.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/saved/saved_options.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "vori/core/debug.h"
#include "vori/core/secret_mask.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using vori_iscsi::Put;

constexpr const char* kName = "iqn.2001-04.com.example:t1";
// These three fields open the lines of the saved files and tell which function a line belongs to.
// The default initiator line adds twelve more, four of them empty: the CHAP names and secrets.
const std::string kKey = "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0";
const std::string kDefaultInitiator = kKey + ",Yes,Yes,None,None,None,,,,,Prohibited,Prohibited,Prohibited";

// A file that does not exist reads as an empty text, so tests that must tell a missing file from
// an empty one use Exists.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteFile(const char* path, const std::string& text) {
  // The stream is a temporary, closed at the end of the statement, so the text is on file before
  // the next call reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
/* The port-0 iSCSI function the fixture starts with (its PCI name names
 * its persistent logins). */
sim::cna::Function TheFunction() {
  for (auto& f : sim::cna::MakeAdapter(0).functions)
    if (f.kind == sim::cna::Kind::kIscsi && f.port == 0) return f;
  // If no function fits, an empty one is returned, not an error.
  return {};
}
bool Exists(const char* path) { return ::access(path, F_OK) == 0; }
/* Work files of rewrites left in the saved files' directory. */
std::vector<std::string> StrayFiles() {
  std::vector<std::string> out;
  DIR* d = ::opendir("/scratch/Corvane");
  // A directory that cannot be opened counts as having no work files; the null test stands in the
  // loop's condition.
  for (dirent* e; d != nullptr && (e = ::readdir(d)) != nullptr;) {
    const std::string n = e->d_name;
    if (n.find(".%") != std::string::npos) out.push_back(n);
  }
  if (d != nullptr) ::closedir(d);
  return out;
}
/* A configuration line (ISID empty) or a persistent-login line of kName. */
std::string TargetLine(const std::string& ip, const std::string& port, const std::string& isid = "",
                       const std::string& header = "None", const std::string& secret = "",
                       const std::string& persistent = "False") {
  // A line has 22 fields and so 21 commas. The ISID is the seventh: empty in a configuration line,
  // a number in a persistent-login line. The secret is the target's, the last of the four CHAP
  // fields; the final field is the persistent mark.
  return kKey + "," + kName + "," + ip + "," + port + "," + isid + ",iqn.init,Yes,Yes," + header +
         ",None,None,,,," + secret + ",Static,Prohibited,Prohibited,Prohibited," + persistent;
}

// The fixture starts a function with one target and one portal, then takes away the files that the
// start wrote, so a test sees only what it writes itself or what the tested call creates.
class SavedFilesTest : public IscsiTest {
 protected:
  void SetUp() override {
    IscsiTest::SetUp();
    StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, kName, {Portal(5)})); });
    /* Each test begins without the files the start wrote. */
    for (const char* path : {VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR}) std::remove(path);
  }
  void TearDown() override {
    // Work files are removed even after a failure; otherwise the next test that expects none would
    // fail for this one's sake.
    for (const std::string& n : StrayFiles()) ::unlink(("/scratch/Corvane/" + n).c_str());
    IscsiTest::TearDown();
  }
  static node* TheTarget() { return TargetNamed(kName); }
  static node* TargetLogin() { return Group(TheTarget(), "TargetLoginOptions"); }
  static node* InitiatorLogin() { return Group(Lhba(), "InitiatorLoginOptions"); }
  // As a member it is built before SetUp and destroyed after TearDown, so it covers the whole
  // start and stop of the back end.
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

TEST(SavedLines, DefaultInitiatorLineAndFieldSplitting) {
  std::string line;
  ASSERT_TRUE(vori_saved::JoinFields(vori_saved::DefaultInitiatorRecord(vori_saved::SplitFields(kKey)), &line));
  EXPECT_EQ(line, kDefaultInitiator);
  // A value is refused when it holds a separator of the file format, that is a comma, a carriage
  // return or a line feed, or when the joined line would pass 1,022 characters. The last row has
  // 1,022 characters plus one comma, 1,023 in all.
  const struct {
    std::vector<std::string> fields;
    bool stored;
  } kJoins[] = {
      {{"a", "b,c"}, false},
      {{"a", "b\rc"}, false},
      {{"a", "b\n"}, false},
      {{std::string(1022, 'x')}, true},
      {{std::string(1022, 'x'), ""}, false}, /* 1,022 characters and a comma */
  };
  for (const auto& c : kJoins) EXPECT_EQ(vori_saved::JoinFields(c.fields, &line), c.stored) << c.fields[0].size();

  // The key differs from the text in letter case and must still match. Changing only its third
  // field to LogicalHBA1 makes the call return 1 below.
  char key[3][256] = {"VORTIGEN0", "iscsiphysicalhba0", "LogicalHBA0"};
  // Five fields are asked for, but the text has only four, so the last must keep what it held.
  char fields[5][256] = {"", "", "", "", "kept"};
  char text[] = "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0,x";
  EXPECT_EQ(VORI_get_iscsi_data_from_file(text, key, fields, 5, 3), 0);
  EXPECT_STREQ(fields[3], "x");
  EXPECT_STREQ(fields[4], "kept") << "a field past the line's end is left as it was";
  std::strcpy(key[2], "LogicalHBA1");
  EXPECT_EQ(VORI_get_iscsi_data_from_file(text, key, fields, 5, 3), 1);
}

TEST(SavedLines, FileData) {
  testing_support::ScopedPaths made{"/tmp/data.txt"};
  int size = -1, lines = -1;
  EXPECT_EQ(VORI_get_file_data(nullptr, &size, &lines), nullptr);
  WriteFile("/tmp/data.txt", "");
  std::FILE* f = std::fopen("/tmp/data.txt", "r");
  EXPECT_EQ(VORI_get_file_data(f, &size, &lines), nullptr);
  // The outputs keep their start values when there is nothing to return, so a caller must look at
  // the pointer before using them.
  EXPECT_EQ(size, -1);
  std::fclose(f);
  WriteFile("/tmp/data.txt", "a\nb\nc");
  f = std::fopen("/tmp/data.txt", "r");
  // One character is read first to move the file position. The result must still begin with a, so
  // the function reads from the start of the file and not from where the caller stood.
  std::fgetc(f);
  char* data = VORI_get_file_data(f, &size, &lines);
  std::fclose(f);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data, "a\nb\nc");
  EXPECT_EQ(size, 5);
  // Line feeds are counted, not lines: the c after the last one adds to the size of 5 but not to
  // this number.
  EXPECT_EQ(lines, 2);
  // The buffer belongs to the caller, who frees it with vori_dfree.
  vori_dfree(data);
}

TEST_F(SavedFilesTest, NewPortalTakesTheInitiatorOptionsAndADuplicateWritesNothing) {
  // InitialR2T, HeaderDigest and HeaderParam differ from the defaults, so their presence in the
  // new target line proves that they were copied from this one.
  WriteFile(VORI_SAVED_INITIATOR, kKey + ",No,Yes,CRC32C,None,None,,,,,Prohibited,Preferred,Prohibited\n");
  // A null ISID makes a configuration line, whose ISID field is left empty: the two commas after
  // 3260 below.
  ASSERT_EQ(VORI_add_target_into_file(Lhba(), TheTarget(), kName, "10.0.0.5", "3260", nullptr, "False"), 0);
  const std::string once = ReadFile(VORI_SAVED_TARGETS);
  const std::string initiator = Cached(Group(Lhba(), "InitiatoriSCSIName"), "InitiatoriSCSIName");
  EXPECT_EQ(once, kKey + "," + kName + ",10.0.0.5,3260,," + initiator +
                      ",No,Yes,CRC32C,None,None,,,,,Static,Prohibited,Preferred,Prohibited,False\n");
  EXPECT_EQ(Cached(TargetLogin(), "HeaderDigest"), "CRC32C");
  EXPECT_EQ(Cached(TargetLogin(), "InitialR2T"), "No");

  // The tree now differs from the file. If the duplicate took over the initiator's options again,
  // the digest would go back to CRC32C.
  Put(TargetLogin(), "HeaderDigest", "None");
  // The portal decides what is a duplicate: the call succeeds and writes nothing, although the
  // persistent argument is now True.
  EXPECT_EQ(VORI_add_target_into_file(Lhba(), TheTarget(), kName, "10.0.0.5", "3260", nullptr, "True"), 0);
  EXPECT_EQ(ReadFile(VORI_SAVED_TARGETS), once);
  EXPECT_EQ(Cached(TargetLogin(), "HeaderDigest"), "None") << "a duplicate leaves the target's options";

  struct stat st {};
  ASSERT_EQ(::stat(VORI_SAVED_TARGETS, &st), 0);
  // The lines can hold CHAP secrets, so only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SavedFilesTest, HeaderDigestRewritesEveryPortalLineButNoLoginLine) {
  /* The last line has no line feed; a rewrite gives it one. */
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260") + "\n" + TargetLine("10.0.0.5", "3260", "1") + "\n" +
                                    TargetLine("10.0.0.6", "3260"));
  ::chmod(VORI_SAVED_TARGETS, 0644);
  /* The persistent login of the line with ISID 1 has an open session. */
  Fw().sessions.push_back(Session(1, kName, 5));
  // The new session was put into the firmware after the start; this call brings it into the tree
  // before the option is set.
  ASSERT_EQ(AllSessions(TheTarget()), 0);
  ASSERT_EQ(Set(TargetLogin(), "HeaderDigest", "CRC32C"), VORI_STATUS_SUCCESS);
  // The two portal lines get the new digest and True as their last field. The line with ISID 1
  // keeps None and False, since it records a login made with the old options.
  const std::string rewritten = TargetLine("10.0.0.5", "3260", "", "CRC32C", "", "True") + "\n" +
                                TargetLine("10.0.0.5", "3260", "1") + "\n" +
                                TargetLine("10.0.0.6", "3260", "", "CRC32C", "", "True") + "\n";
  EXPECT_EQ(ReadFile(VORI_SAVED_TARGETS), rewritten);
  EXPECT_EQ(Got(TargetLogin(), "HeaderDigest"), "CRC32C");
  struct stat st {};
  ASSERT_EQ(::stat(VORI_SAVED_TARGETS, &st), 0);
  // The file was opened up to 0644 above, so this shows that a rewrite sets the mode itself and
  // does not carry the old one over.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(SavedFilesTest, RemovalSelectsWholeFields) {
  // The lines to keep differ from the removed ones by a single digit or an empty field: ISID 10
  // against 1, port 3260 against 326. A comparison by prefix or by part of the line would take
  // them too.
  const std::string keep = TargetLine("10.0.0.5", "3260", "10") + "\n" + TargetLine("10.0.0.5", "3260") + "\n";
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260", "1") + "\n" + keep +
                                    TargetLine("10.0.0.5", "326") + "\n");
  EXPECT_EQ(VORI_remove_entry_from_file(Lhba(), kName, "10.0.0.5", "3260", 1, VORI_REMOVE_TARGET), 0);
  // VORI_ANY_ISID also selects a line whose ISID field is empty; with a number given, as in the
  // call before, only that ISID goes.
  EXPECT_EQ(VORI_remove_entry_from_file(Lhba(), kName, "10.0.0.5", "326", VORI_ANY_ISID, VORI_REMOVE_TARGET), 0);
  EXPECT_EQ(ReadFile(VORI_SAVED_TARGETS), keep);
  // This kind of removal ignores name, address and port and takes out the lines of the whole
  // function, both kinds alike.
  EXPECT_EQ(VORI_remove_entry_from_file(Lhba(), nullptr, nullptr, nullptr, 0, VORI_REMOVE_FUNCTION), 0);
  EXPECT_EQ(ReadFile(VORI_SAVED_TARGETS), "");
  EXPECT_EQ(VORI_remove_entry_from_file(Lhba(), nullptr, "10.0.0.9", "3260", 0, VORI_REMOVE_STP), 1)
      << "no savestp.txt";
  EXPECT_FALSE(Exists(VORI_SAVED_SEND_TARGETS));
}

/* An append that cannot replace the file says so. */
TEST_F(SavedFilesTest, AnAppendThatCannotWriteFails) {
  WriteFile(VORI_SAVED_INITIATOR, kDefaultInitiator + "\n");
  // A directory stands where the file should be, so a regular file can neither be opened for
  // writing there nor renamed onto it. Both the append and the update must report 1 and clean up
  // their work file.
  ASSERT_EQ(::mkdir(VORI_SAVED_TARGETS, 0700), 0);
  EXPECT_EQ(VORI_add_target_into_file(Lhba(), TheTarget(), kName, "10.0.0.5", "3260", nullptr, "False"), 1);
  EXPECT_EQ(VORI_update_tgt_entry(Lhba(), TheTarget(), "10.0.0.5", "3260", 1, "True"), 1);
  ::rmdir(VORI_SAVED_TARGETS);
  EXPECT_TRUE(StrayFiles().empty());
}

/* A rewrite keeps the lines it does not change byte for byte, a NUL too. */
TEST_F(SavedFilesTest, RewriteKeepsOtherLinesWhole) {
  // The length is given because the literal would otherwise end at its NUL. The line is then four
  // bytes long with its line feed, and the comparison below takes exactly those four.
  const std::string odd = std::string("x\0y", 3) + "\n";
  WriteFile(VORI_SAVED_TARGETS, odd + TargetLine("10.0.0.5", "3260") + "\n");
  ASSERT_EQ(Set(TargetLogin(), "DataDigest", "CRC32C"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(ReadFile(VORI_SAVED_TARGETS).substr(0, 4), odd);
}

TEST_F(SavedFilesTest, InitiatorOptionNeedsItsFileAndAStorableValue) {
  // SetUp removed the initiator file, so there is no line to update and the set must fail.
  EXPECT_NE(Set(InitiatorLogin(), "HeaderDigest", "CRC32C"), VORI_STATUS_SUCCESS);
  EXPECT_FALSE(Exists(VORI_SAVED_INITIATOR)) << "a field update never creates its file";

  WriteFile(VORI_SAVED_INITIATOR, kDefaultInitiator + "\n");
  node* auth = Group(InitiatorLogin(), "Authentication");
  // The comma and the line feed would break the line format, and 1,023 characters alone are one
  // more than a line may have. The refusal must come before anything is written.
  for (const std::string& bad : {std::string("a,b"), std::string("a\nb"), std::string(1023, 'n')}) {
    EXPECT_EQ(VORI_set_initiator_loginoptions(Lhba(), InitiatorLogin(), auth, "InitiatorCHAPName", bad.c_str()), 1);
    EXPECT_EQ(ReadFile(VORI_SAVED_INITIATOR), kDefaultInitiator + "\n");
  }
  // An empty line makes the whole file unfit for an update, even though the first line is good;
  // the file stays as it was for the start-up check to judge.
  WriteFile(VORI_SAVED_INITIATOR, kDefaultInitiator + "\n\n");
  EXPECT_EQ(VORI_set_initiator_loginoptions(Lhba(), InitiatorLogin(), auth, "HeaderDigest", "CRC32C"), 1)
      << "an empty line";
  EXPECT_EQ(ReadFile(VORI_SAVED_INITIATOR), kDefaultInitiator + "\n\n");
}

TEST_F(SavedFilesTest, DigestLevelNeedsItsDigest) {
  WriteFile(VORI_SAVED_INITIATOR, kDefaultInitiator + "\n");
  for (const char* level : {"HeaderParam", "DataParam"}) {
    // With both digests at None there is nothing to prefer, so the level is refused with its own
    // status and the file is not touched.
    EXPECT_NE(Set(InitiatorLogin(), level, "Preferred"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_PREFFERED) << level;
  }
  EXPECT_EQ(ReadFile(VORI_SAVED_INITIATOR), kDefaultInitiator + "\n");
  ASSERT_EQ(Set(InitiatorLogin(), "HeaderDigest", "CRC32C"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Set(InitiatorLogin(), "HeaderParam", "Preferred"), VORI_STATUS_SUCCESS);
  // The rule holds the other way too: while HeaderParam is Preferred, the digest cannot go back to
  // None. The level has to be lowered first, so the order of sets matters to a caller.
  EXPECT_NE(Set(InitiatorLogin(), "HeaderDigest", "None"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_NONE);
  EXPECT_EQ(ReadFile(VORI_SAVED_INITIATOR),
            kKey + ",Yes,Yes,CRC32C,None,None,,,,,Prohibited,Preferred,Prohibited\n");
  EXPECT_EQ(Got(InitiatorLogin(), "HeaderParam"), "Preferred");
}

TEST_F(SavedFilesTest, SecretsAreShownMaskedAndNeverLogged) {
  const std::string secret = "0123456789abc";
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260", "", "None", secret) + "\n");
  WriteFile(VORI_SAVED_INITIATOR, kDefaultInitiator + "\n");
  // Level and areas are globals shared with the other tests, so they are kept here and put back
  // once the log is closed.
  const std::int32_t level = vori_debug_level, areas = vori_debug_subsystem;
  testing_support::ScopedPaths log{VORI_LOG_PATH};
  vori_debug_level = VORI_LOG_DEBUG;
  // All bits set turns on the messages of every area, so that a secret printed by any of them
  // would be found.
  vori_debug_subsystem = -1;
  vori_close_log();
  vori_open_log();
  node* auth = Group(TargetLogin(), "Authentication");
  // A read through the property gives the mask, while the stored value stays whole, because a
  // login needs the real secret.
  EXPECT_EQ(Got(auth, "TargetSecret"), VORI_SECRET_MASK);
  EXPECT_EQ(Cached(auth, "TargetSecret"), secret);
  // This set rewrites the line with the secret, and the next call builds login options from it:
  // the two paths on which a secret could slip into the log.
  EXPECT_EQ(Set(TargetLogin(), "DataDigest", "CRC32C"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(make_session_persistent(TheTarget(), "10.0.0.5", "3260", 1, nullptr, "False", "iqn.init", 0), 0);
  vori_close_log();
  vori_debug_level = level;
  vori_debug_subsystem = areas;
  const std::string text = ReadFile(VORI_LOG_PATH);
  // Without this check the searches below would also pass if nothing had been logged.
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find(secret), std::string::npos);
  EXPECT_EQ(text.find(kKey + "," + kName), std::string::npos) << "no line of a saved file";
  // The persistent logins outlast the test, so the one made above is removed.
  sim::cna::ClearPersistentLogins(TheFunction());
}

/* The names in the saved files' directory that begin with `prefix`. */
std::vector<std::string> NamesBeginning(const std::string& prefix) {
  std::vector<std::string> names;
  // The prefix is a full path: the part up to the last slash is the directory to read, the rest
  // the start of the name. The directory is put back in front of the results, so they can be
  // opened directly.
  const std::string dir = prefix.substr(0, prefix.rfind('/') + 1);
  const std::string start = prefix.substr(dir.size());
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name).rfind(start, 0) == 0) names.push_back(dir + e->d_name);
    ::closedir(d);
  }
  return names;
}

/* A file with a bad line is moved aside whole, owner-only, under a name
 * that says it is damaged; the others are checked on their own. */
TEST_F(SavedFilesTest, StartUpCheckMovesAsideAFileWithABadLine) {
  // The rows show how far the check goes. A good target line has 21 commas, so 20 are refused. Of
  // the first field only the start counts, in its exact letter case: Vortigen0xy passes and
  // vortigen0 does not. Address 1 and port 2 pass, as the check does not read them. Cutting 11
  // characters takes off the last field with its comma, so the two initiator rows after it still
  // have 15 fields; an empty first field passes and x does not.
  const struct {
    const char* path;
    std::string text;
    bool kept;
  } kCases[] = {
      {VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260") + "\n", true},
      {VORI_SAVED_TARGETS, kKey + std::string(18, ',') + "\n", false}, /* 20 commas */
      {VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260") + "\n\n", false},
      {VORI_SAVED_TARGETS, "Vortigen0xy" + TargetLine("1", "2").substr(9) + "\n", true},
      {VORI_SAVED_TARGETS, "vortigen0" + TargetLine("1", "2").substr(9) + "\n", false},
      {VORI_SAVED_INITIATOR, kDefaultInitiator + "\n", true},
      {VORI_SAVED_INITIATOR, "," + kDefaultInitiator.substr(0, kDefaultInitiator.size() - 11) + "\n", true},
      {VORI_SAVED_INITIATOR, "x," + kDefaultInitiator.substr(0, kDefaultInitiator.size() - 11) + "\n", false},
      {VORI_SAVED_SEND_TARGETS, kKey + ",10.0.0.9,3260,00-11-22-33-44-55,Yes,Yes,None,None,None,,,,,P,P,P\n", true},
      {VORI_SAVED_SEND_TARGETS, std::string(1100, 'x') + "\n", false},
  };
  // These rows are picked from kCases by number, so a row added or moved there must be followed
  // here.
  const std::pair<const char*, std::string> kGood[] = {{VORI_SAVED_TARGETS, kCases[0].text},
                                                       {VORI_SAVED_SEND_TARGETS, kCases[8].text},
                                                       {VORI_SAVED_INITIATOR, kCases[5].text}};
  for (const auto& c : kCases) {
    // The three files are written anew for each case, the one under test with its own text and the
    // other two with good lines.
    for (const auto& [path, text] : kGood) WriteFile(path, path == c.path ? c.text : text);
    // The answer is 0 for a damaged file too; only the renamed file tells that one was found.
    EXPECT_EQ(VORI_check_for_corrupted_database(), 0);
    EXPECT_EQ(Exists(c.path), c.kept) << c.path << ": " << c.text;
    const std::vector<std::string> aside = NamesBeginning(std::string(c.path) + ".damaged-");
    EXPECT_EQ(aside.size(), c.kept ? 0u : 1u) << c.path;
    if (!c.kept && aside.size() == 1) {
      EXPECT_EQ(ReadFile(aside[0].c_str()), c.text) << "nothing of it is lost";
      struct stat st {};
      // lstat looks at the name itself and would not follow a link, so the mode is that of the
      // moved file.
      ASSERT_EQ(::lstat(aside[0].c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    // Several cases use the same path, so a file left here would be counted again in the next one.
    for (const std::string& name : aside) ::unlink(name.c_str());
    for (const auto& [path, text] : kGood)
      if (path != c.path) {
        EXPECT_EQ(ReadFile(path), text) << "checked on its own: " << path;
      }
    ::unlink(VORI_SAVED_TARGETS);
    ::unlink(VORI_SAVED_SEND_TARGETS);
    ::unlink(VORI_SAVED_INITIATOR);
  }
}

/* Appends and field updates of two processes at once lose no line. */
TEST_F(SavedFilesTest, TwoProcessesLoseNoLine) {
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260") + "\n");
  constexpr int kPerChild = 40;
  // Each child adds 40 login lines and, after each, updates the digest of the one configuration
  // line. Both are a read, a change and a write of the whole file, so without a lock across the
  // three steps one process would write back a copy that lacks the other's newest line.
  EXPECT_TRUE(InChildren(2, [&](int c) {
    int failed = 0;
    for (int i = 0; i < kPerChild; ++i) {
      // The ISIDs run from 100 to 139 in the first child and from 200 to 239 in the second, so no
      // two lines are alike.
      const std::string line = TargetLine("10.0.0.5", "3260", std::to_string(100 * (c + 1) + i));
      failed |= vori_saved::RewriteLines(VORI_SAVED_TARGETS, true, [&](std::vector<std::string>& lines) {
        lines.push_back(line);
        return vori_saved::Edit::kWrite;
      });
      failed |= VORI_set_target_loginoptions(TheTarget(), nullptr, nullptr, "HeaderDigest", c == 0 ? "CRC32C" : "None");
    }
    return failed;
  }));
  const std::string text = ReadFile(VORI_SAVED_TARGETS);
  // One line from the start and 2 times 40 appended make 81. The loop below then finds each ISID
  // between its commas, so a lost line cannot be hidden by a doubled one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 * kPerChild);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kPerChild; ++i)
      EXPECT_NE(text.find("," + std::to_string(100 * (c + 1) + i) + ",iqn.init"), std::string::npos);
}

// A text with 0x or 0X in front is read as hex digits, two to a byte; any other is taken as
// characters. The field has 16 bytes, so 32 digits fit and 34 do not. A bad digit such as z
// refuses the secret and does not turn it into plain characters.
TEST(LoginSecrets, FieldForms) {
  const struct {
    std::string text;
    bool fits;
    std::uint16_t length;
    std::vector<std::uint8_t> head;
  } kCases[] = {
      {"0x" + std::string(24, 'a'), true, 12, {0xaa, 0xaa}},
      {"0X0102", true, 2, {1, 2, 0}},
      {"0x123", true, 1, {0x12, 0}}, /* a trailing odd digit is ignored */
      {"0x" + std::string(32, 'F'), true, 16, {0xff}},
      {"0x" + std::string(34, '1'), false, 0, {}},
      {"0x12zz", false, 0, {}},
      {"abcdefghijklm", true, 13, {'a'}},
      {std::string(16, 's'), true, 16, {'s'}},
      {std::string(17, 's'), false, 0, {}},
      {"", true, 0, {0}},
  };
  for (const auto& c : kCases) {
    std::uint8_t field[16];
    // Filling with 0xEE shows which bytes the call wrote, and the length of 99 shows that a
    // refusal leaves the length alone.
    std::memset(field, 0xEE, sizeof field);
    std::uint16_t length = 99;
    ASSERT_EQ(vori_secret_to_field(c.text, field, &length), c.fits) << c.text;
    if (!c.fits) {
      EXPECT_EQ(length, 99) << c.text;
      continue;
    }
    EXPECT_EQ(length, c.length) << c.text;
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(field[i], c.head[i]) << c.text << " byte " << i;
    // The rest of the field must be zero up to byte 16. Texts starting with a small 0x are left
    // out; 0x123 checks its zero byte through its own head.
    for (std::size_t i = length; i < 16 && c.text.rfind("0x", 0) != 0; ++i) EXPECT_EQ(field[i], 0) << c.text;
  }
}

class LoginOptionsTest : public SavedFilesTest {
 protected:
  void TearDown() override {
    // The logins and the forced answer are reset while the simulated function still stands, that
    // is before the base class tears it down.
    sim::cna::ClearPersistentLogins(TheFunction());
    Fw().persistent_answer = 0;
    SavedFilesTest::TearDown();
  }
};

TEST_F(LoginOptionsTest, ChapTypeFillsOnlyTheChapPart) {
  // InitialR2T No and CRC32C are in the line to show what the CHAP type leaves out: after it the
  // digest is still 0 and the flags are still 0x0F.
  WriteFile(VORI_SAVED_TARGETS, kKey + "," + kName +
                                    ",10.0.0.5,3260,,iqn.init,No,Yes,CRC32C,None,Mutual CHAP,ini,,tgt,0x" +
                                    std::string(24, '1') + ",Static,Prohibited,Prohibited,Prohibited,False\n");
  MGMT_LOGIN_OPTIONS o = *get_default_login_options();
  ASSERT_EQ(get_login_options(TargetLogin(), &o, VORI_LOGINOPT_CHAP), 0);
  EXPECT_EQ(o.conn_login_opts.header_digest, 0);
  EXPECT_EQ(o.sess_login_opts.flags, 0x0F);
  EXPECT_EQ(o.conn_login_opts.auth_method_type, 1);
  EXPECT_EQ(o.conn_login_opts.chap_flags, 1u);
  EXPECT_STREQ(o.conn_login_opts.intr_chap_name, "ini");
  // The 24 hex digits after 0x make 12 bytes of 0x11.
  EXPECT_EQ(o.conn_login_opts.target_secret_length, 12);
  EXPECT_EQ(o.conn_login_opts.target_secret[0], 0x11);
  EXPECT_EQ(o.conn_login_opts.intr_secret_length, 0);

  // The options start from the defaults again, so nothing that the CHAP call filled in can be
  // taken for the result of this one.
  o = *get_default_login_options();
  ASSERT_EQ(get_login_options(TargetLogin(), &o, VORI_LOGINOPT_LOGIN), 0);
  EXPECT_EQ(o.conn_login_opts.header_digest, 1);
  // InitialR2T is bit 0 of the flags: 0x0F without it is 0x0E.
  EXPECT_EQ(o.sess_login_opts.flags, 0x0E) << "InitialR2T No";
  // A type that is none of the known ones is refused.
  EXPECT_EQ(get_login_options(TargetLogin(), &o, 7), 1);
  EXPECT_EQ(get_login_options(Lhba(), &o, VORI_LOGINOPT_LOGIN), 1) << "no Authentication group";
}

TEST_F(LoginOptionsTest, PersistentLoginRequest) {
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260", "", "None", "abcdefghijklm") + "\n");
  const struct {
    const char* ip;
    std::uint8_t type;
    std::uint8_t first;
  } kAddresses[] = {{"192.168.100.200", 1, 192}, {"fe80::1", 16, 0xfe}};
  // The ISID goes up with each login, so the two get 1 and 2, which is what the check against i +
  // 1 expects below.
  std::uint16_t isid = 1;
  for (const auto& a : kAddresses) {
    ASSERT_EQ(make_session_persistent(TheTarget(), a.ip, "3260", isid++, nullptr, "True", "iqn.init", 0), 0) << a.ip;
  }
  const auto logins = sim::cna::PersistentLogins(TheFunction());
  ASSERT_EQ(logins.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(logins[i].ip_type, kAddresses[i].type);
    EXPECT_EQ(logins[i].address[0], kAddresses[i].first);
    EXPECT_EQ(logins[i].extended_timeout, 0xFFFFFFFFu);
    EXPECT_EQ(logins[i].session_flags, 0x140u);
    EXPECT_EQ(logins[i].port, 3260);
    EXPECT_EQ(logins[i].isid_qualifier, i + 1);
    EXPECT_EQ(logins[i].target_name, kName);
    EXPECT_EQ(logins[i].initiator_name, "iqn.init");
  }
  const auto& o = logins[0].options;
  // The secret starts at byte 576 and its two-byte little-endian length is at 598. With 13
  // characters it ends at 588, so bytes 589 to 591 are the unused rest of the 16 and must be zero.
  EXPECT_EQ(o[598] | o[599] << 8, 13) << "target_secret_length";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&o[576]), 13), "abcdefghijklm");
  EXPECT_EQ(o[589] | o[590] | o[591], 0) << "three zero bytes after the secret";
  const std::string saved = ReadFile(VORI_SAVED_TARGETS);
  // A login that the firmware took is also recorded in the file, as a line with its ISID filled
  // in; the last argument but two, True, plays no part in the address fields looked for here.
  EXPECT_NE(saved.find(",192.168.100.200,3260,1,"), std::string::npos);
  EXPECT_NE(saved.find(",fe80::1,3260,2,"), std::string::npos);
  EXPECT_EQ(saved.substr(saved.size() - 5), "True\n");

  // 300 is no byte of an address and 70000 is above the highest port, 65535. Both are refused, and
  // the count of logins stays at two.
  EXPECT_EQ(make_session_persistent(TheTarget(), "10.0.0.300", "3260", 9, nullptr, "False", "iqn.init", 5), 1);
  EXPECT_EQ(make_session_persistent(TheTarget(), "10.0.0.5", "70000", 9, nullptr, "False", "iqn.init", 5), 1);
  EXPECT_EQ(sim::cna::PersistentLogins(TheFunction()).size(), 2u);
}

TEST_F(LoginOptionsTest, RefusedOrUnsendableLogins) {
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260") + "\n");
  // The firmware's refusal is passed on as the last status, and no line is added to the file for a
  // login that does not exist.
  for (const std::uint8_t answer : {std::uint8_t{25}, std::uint8_t{243}}) {
    Fw().persistent_answer = answer;
    EXPECT_EQ(make_session_persistent(TheTarget(), "10.0.0.5", "3260", 1, nullptr, "False", "iqn.init", 5), 1);
    EXPECT_EQ(LastStatusCode(), answer);
  }
  // The answer is set back to success, so the failure below can only come from the secret.
  Fw().persistent_answer = 0;
  EXPECT_EQ(ReadFile(VORI_SAVED_TARGETS), TargetLine("10.0.0.5", "3260") + "\n");
  /* 17 stored characters do not fit the secret's field: nothing is sent. */
  WriteFile(VORI_SAVED_TARGETS, TargetLine("10.0.0.5", "3260", "", "None", std::string(17, 's')) + "\n");
  Sim().ClearJournal();
  EXPECT_EQ(make_session_persistent(TheTarget(), "10.0.0.5", "3260", 1, nullptr, "False", "iqn.init", 5), 1);
  // An empty journal shows that the options are checked before the command is sent, not after the
  // firmware has answered.
  EXPECT_TRUE(Commands(kInitiator, 27).empty());
  EXPECT_TRUE(sim::cna::PersistentLogins(TheFunction()).empty());
}

TEST_F(LoginOptionsTest, QualifierInUse) {
  // The function is started again, this time with an open session whose qualifier can clash with a
  // new login.
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, kName, {Portal(5)}));
    IscsiSession s = Session(3, kName);
    fw.sessions.push_back(s);
  });
  node* session = get_first_instance(TheTarget(), "Session");
  ASSERT_NE(session, nullptr);
  const std::string initiator = Cached(session, "SessionInitiatorName");
  // The property is hex text without a prefix, so the base must be given; read as decimal, a
  // qualifier with letters would come out wrong.
  const unsigned qualifier = std::stoul(Cached(session, "ISIDQualifier"), nullptr, 16);
  EXPECT_EQ(check_for_isid_existence(static_cast<int>(qualifier), kName, initiator.c_str()), 1);
  // Only the low 16 bits of the qualifier count, so adding 0x10000 still finds the session, and
  // the target's name matches in another letter case.
  EXPECT_EQ(check_for_isid_existence(static_cast<int>(qualifier + 0x10000), "IQN.2001-04.COM.EXAMPLE:T1",
                                     initiator.c_str()), 1);
  EXPECT_EQ(check_for_isid_existence(static_cast<int>(qualifier + 1), kName, initiator.c_str()), 0);
  // A qualifier is taken only for the same pair of target and initiator; another initiator name
  // leaves it free.
  EXPECT_EQ(check_for_isid_existence(static_cast<int>(qualifier), kName, "iqn.other"), 0);
  // The login itself makes the same check and refuses with a status of its own.
  EXPECT_EQ(make_session_persistent(TheTarget(), "10.0.0.5", "3260", static_cast<std::uint16_t>(qualifier), nullptr,
                                    "False", initiator.c_str(), 5),
            1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ISID_ALREADY_IN_USE);
}

}  // namespace
}  // namespace iscsi_test
