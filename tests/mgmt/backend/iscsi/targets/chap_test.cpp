/* CHAP settings of the login options groups: the secret rules, the
 * ConfigureCHAP and DeleteCHAP actions with their saved lines, the masked
 * secrets, and the re-creation of a target's failed sessions. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/targets/chap.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/saved/saved_files.h"
#include "vori/core/secret_mask.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;

constexpr const char* kName = "iqn.2001-04.com.example:chap";
constexpr std::uint8_t kAddPersistent = 27, kDeletePersistent = 28, kLogout = 24;
const std::string kHex24 = "0x" + std::string(24, 'a');

class ChapTest : public IscsiTest {
 protected:
  void TearDown() override {
    sim::cna::ClearPersistentLogins(PortZeroIscsi());
    IscsiTest::TearDown();
  }
  void StartWith(const std::function<void(IscsiFunction&)>& fill) {
    IscsiTest::StartWith(fill);
    WriteText(VORI_SAVED_INITIATOR, kDefaultInitiatorLine);
  }
  static node* InitiatorAuth() { return Group(Group(Lhba(), "InitiatorLoginOptions"), "Authentication"); }
  static node* TargetAuth(node* target) { return Group(Group(target, "TargetLoginOptions"), "Authentication"); }
  static VORI_status_t Configure(node* auth, std::initializer_list<const char*> values) {
    return Act(auth, "ConfigureCHAP", values);
  }
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

TEST_F(ChapTest, SecretRules) {
  StartWith([](IscsiFunction&) {});
  const struct {
    const char* method;
    std::string initiator_secret;
    std::string target_secret;
    VORI_status_t status;
    const char* text;
  } kCases[] = {
      {"One-Way CHAP", "", kHex24, VORI_STATUS_SUCCESS, ""},
      {"One-Way CHAP", "", "0X" + std::string(32, 'F'), VORI_STATUS_SUCCESS, ""},
      {"One-Way CHAP", "", "0x" + std::string(23, 'a'), VORI_STATUS_INVALID_SIZE,
       "TargetSecret: Number of characters should be from 24 to 32."},
      {"One-Way CHAP", "", "0x" + std::string(25, 'a'), VORI_STATUS_INVALID_VALUE,
       "Invalid value. Odd number of characters are not allowed."},
      {"One-Way CHAP", "", "0x" + std::string(23, 'a') + "g", VORI_STATUS_INVALID_VALUE,
       "Invalid value. The valid values are 0-9, a-f and A-F."},
      {"One-Way CHAP", "", std::string(11, 's'), VORI_STATUS_INVALID_SIZE,
       "TargetSecret: Number of characters should be from 12 to 16."},
      {"One-Way CHAP", "", std::string(17, 's'), VORI_STATUS_INVALID_SIZE,
       "TargetSecret: Number of characters should be from 12 to 16."},
      {"One-Way CHAP", "", std::string(16, 's'), VORI_STATUS_SUCCESS, ""},
      {"Mutual CHAP", std::string(11, 'i'), std::string(12, 't'), VORI_STATUS_INVALID_SIZE,
       "InitiatorSecret: Number of characters should be from 12 to 16."},
      {"Mutual CHAP", std::string(12, 'x'), std::string(12, 'x'), VORI_STATUS_SAME_CHAP_SECRET, nullptr},
      {"Mutual CHAP", "", std::string(12, 't'), VORI_STATUS_MUTUAL_CHAP, nullptr},
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(Act(InitiatorAuth(), "DeleteCHAP"), VORI_STATUS_SUCCESS);
    const std::string before = ReadText(VORI_SAVED_INITIATOR);
    vori_reset_last_status();
    /* Straight to the action, as the model calls it after its own checks. */
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    std::snprintf(params[0], VORI_VALUE_SIZE, "%s", c.method);
    std::snprintf(params[1], VORI_VALUE_SIZE, "%s", c.initiator_secret.empty() ? "" : "iname");
    std::snprintf(params[2], VORI_VALUE_SIZE, "%s", c.initiator_secret.c_str());
    std::snprintf(params[3], VORI_VALUE_SIZE, "%s", "tname");
    std::snprintf(params[4], VORI_VALUE_SIZE, "%s", c.target_secret.c_str());
    const VORI_status_t st = do_ConfigureCHAP(InitiatorAuth(), nullptr, params);
    EXPECT_EQ(st == VORI_STATUS_SUCCESS, c.status == VORI_STATUS_SUCCESS) << c.target_secret;
    EXPECT_EQ(LastStatusCode(), c.status) << c.target_secret;
    if (c.text != nullptr && c.text[0] != '\0') {
      EXPECT_EQ(LastStatusText(), c.text);
    }
    if (c.status != VORI_STATUS_SUCCESS) {
      EXPECT_EQ(ReadText(VORI_SAVED_INITIATOR), before) << c.target_secret;
      EXPECT_EQ(Cached(InitiatorAuth(), "AuthenticationMethod"), "None");
    } else {
      EXPECT_EQ(Cached(InitiatorAuth(), "TargetSecret"), c.target_secret);
    }
  }
}

TEST_F(ChapTest, OneWayIgnoresInitiatorValuesAndMasksSecrets) {
  StartWith([](IscsiFunction&) {});
  node* auth = InitiatorAuth();
  ASSERT_EQ(Configure(auth, {"One-Way CHAP", "iname", "isecret-123456", "tname", "tsecret-123456"}),
            VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ONE_WAY_CHAP);
  EXPECT_EQ(Cached(auth, "InitiatorCHAPName"), "");
  EXPECT_EQ(Cached(auth, "InitiatorSecret"), "");
  EXPECT_EQ(Cached(auth, "CHAPParam"), "Prohibited");
  EXPECT_EQ(Got(auth, "TargetSecret"), VORI_SECRET_MASK);
  EXPECT_EQ(Got(auth, "InitiatorSecret"), "");
  const std::string line = ReadText(VORI_SAVED_INITIATOR);
  EXPECT_NE(line.find(",One-Way CHAP,,,tname,tsecret-123456,Prohibited,"), std::string::npos) << line;
  EXPECT_EQ(line.find("isecret"), std::string::npos);

  ASSERT_EQ(Act(auth, "DeleteCHAP"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Got(auth, "TargetSecret"), "");
  EXPECT_EQ(Got(auth, "AuthenticationMethod"), "None");
}

TEST_F(ChapTest, FailedRewriteChangesNeitherLineNorTree) {
  StartWith([](IscsiFunction&) {});
  node* auth = InitiatorAuth();
  ASSERT_EQ(Configure(auth, {"One-Way CHAP", "", "", "tname", "tsecret-123456"}), VORI_STATUS_SUCCESS);
  /* An empty line: the file cannot be rewritten. */
  const std::string broken = ReadText(VORI_SAVED_INITIATOR) + "\n";
  WriteText(VORI_SAVED_INITIATOR, broken);
  EXPECT_EQ(Configure(auth, {"Mutual CHAP", "iname", "isecret-123456", "other", "other-secret-1"}),
            VORI_STATUS_FAILURE);
  EXPECT_EQ(ReadText(VORI_SAVED_INITIATOR), broken);
  EXPECT_EQ(Cached(auth, "AuthenticationMethod"), "One-Way CHAP");
  EXPECT_EQ(Cached(auth, "TargetCHAPName"), "tname");
  EXPECT_EQ(Cached(auth, "InitiatorSecret"), "");
  EXPECT_EQ(Act(auth, "DeleteCHAP"), VORI_STATUS_FAILURE);
  EXPECT_EQ(Cached(auth, "TargetSecret"), "tsecret-123456");
}

TEST_F(ChapTest, DeleteChapRewritesOnlyItsPortalsLine) {
  StartWith([](IscsiFunction&) {});
  node* discovery = Group(Lhba(), "Discovery");
  ASSERT_EQ(Act(discovery, "AddSendTargetPortal", {"10.0.0.7", "3260"}), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Act(discovery, "AddSendTargetPortal", {"10.0.0.8", "3260"}), VORI_STATUS_SUCCESS);
  const auto portals = Instances(discovery, "SendTargetPortal");
  ASSERT_EQ(portals.size(), 2u);
  auto auth = [](node* stp) { return Group(Group(stp, "SendTargetPortalLoginOptions"), "Authentication"); };
  for (node* p : portals)
    ASSERT_EQ(Configure(auth(p), {"One-Way CHAP", "", "", "tname", "tsecret-123456", "Required"}), VORI_STATUS_SUCCESS);
  const std::string before = ReadText(VORI_SAVED_SEND_TARGETS);
  ASSERT_EQ(Act(auth(portals[0]), "DeleteCHAP"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Got(auth(portals[0]), "AuthenticationMethod"), "None");
  const std::string after = ReadText(VORI_SAVED_SEND_TARGETS);
  EXPECT_NE(after.find(before.substr(before.find('\n') + 1)), std::string::npos) << after;
  EXPECT_NE(after.find("10.0.0.7,3260,"), std::string::npos);
  EXPECT_EQ(after.substr(0, after.find('\n')).find("tsecret"), std::string::npos) << after;
}

TEST_F(ChapTest, OnlyFailedSessionsAreRecreated) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, kName, {Portal(5), Portal(6)}));
    fw.sessions.push_back(Session(0x41, kName, 5));
    IscsiSession failed = Session(0x42, kName, 6);
    failed.status = 0x100;
    fw.sessions.push_back(failed);
  });
  node* target = TargetNamed(kName);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(Instances(target, "Session").size(), 2u);
  node* open = Instances(target, "Session")[0];
  /* The target's saved line, which its CHAP settings rewrite. */
  ASSERT_EQ(VORI_add_target_into_file(Lhba(), target, kName, "10.0.0.5", "3260", nullptr, "True"), 0);
  Sim().ClearJournal();
  ASSERT_EQ(Configure(TargetAuth(target), {"One-Way CHAP", "", "", "tname", "tsecret-123456"}), VORI_STATUS_SUCCESS)
      << LastStatusText();
  const auto deleted = Commands(kInitiator, kDeletePersistent);
  const auto added = Commands(kInitiator, kAddPersistent);
  ASSERT_EQ(deleted.size(), 1u);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(Request(deleted[0])[231], 6); /* the failed session's portal */
  const auto r = Request(added[0]);
  EXPECT_EQ(r[231], 6);
  EXPECT_EQ(r[524], 0x42); /* its qualifier */
  EXPECT_EQ(r[528 + 40], 1); /* with CHAP */
  EXPECT_TRUE(Commands(kInitiator, kLogout).empty());
  EXPECT_EQ(Instances(target, "Session")[0], open);
  EXPECT_EQ(Fw().sessions[0].status, 1u);
}

/* The persistent-login lines of savetgt.txt (an ISID qualifier in field 7). */
std::vector<std::string> PersistentLoginLines() {
  std::vector<std::string> out;
  std::istringstream in(ReadText(VORI_SAVED_TARGETS));
  for (std::string line; std::getline(in, line);) {
    const auto fields = vori_saved::SplitFields(line);
    if (fields.size() > 6 && !fields[6].empty()) out.push_back(line);
  }
  return out;
}

/* A target added without a login holds a persistent login and no session:
 * a change of its CHAP settings or login options remakes that login and
 * its saved line with them, keeping the login's boot flag. */
TEST_F(ChapTest, PersistentLoginsWithoutSessionTakeTheNewOptions) {
  StartWith([](IscsiFunction&) {});
  ASSERT_EQ(Act(Lhba(), "AddTarget", {kName, "10.0.0.5", "3260", "True"}), VORI_STATUS_SUCCESS) << LastStatusText();
  node* target = TargetNamed(kName);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(Instances(target, "Session").empty());
  const auto login = [] {
    const auto logins = sim::cna::PersistentLogins(PortZeroIscsi());
    EXPECT_EQ(logins.size(), 1u);
    return logins.empty() ? sim::cna::IscsiPersistentLogin{} : logins.back();
  };
  const auto text_at = [](const sim::cna::IscsiPersistentLogin& l, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(l.options.data() + at));
  };
  const std::uint16_t qualifier = login().isid_qualifier;

  const struct {
    const char* what;
    std::function<VORI_status_t()> change;
    std::uint8_t auth_method, header_digest;
    const char* chap_name;
    const char* line_part;
  } kSteps[] = {
      {"one-way CHAP", [&] { return Configure(TargetAuth(target), {"One-Way CHAP", "", "", "tname", "tsecret-123456"}); },
       1, 0, "tname", ",One-Way CHAP,,,tname,tsecret-123456,"},
      {"header digest",
       [&] { return Set(Group(target, "TargetLoginOptions"), "HeaderDigest", "CRC32C"); }, 1, 1, "tname",
       ",CRC32C,None,One-Way CHAP,,,tname,tsecret-123456,"},
      {"CHAP deleted", [&] { return Act(TargetAuth(target), "DeleteCHAP"); }, 0, 1, "", ",CRC32C,None,None,,,,,"},
  };
  for (const auto& step : kSteps) {
    ASSERT_EQ(step.change(), VORI_STATUS_SUCCESS) << step.what << ": " << LastStatusText();
    const auto l = login();
    EXPECT_EQ(l.options[40], step.auth_method) << step.what;
    EXPECT_EQ(l.options[21], step.header_digest) << step.what;
    EXPECT_EQ(text_at(l, 320), step.chap_name) << step.what;
    EXPECT_EQ(l.isid_qualifier, qualifier) << step.what;
    EXPECT_EQ(l.session_flags & 0x100u, 0x100u) << step.what; /* still the boot target */
    const auto lines = PersistentLoginLines();
    ASSERT_EQ(lines.size(), 1u) << step.what;
    EXPECT_NE(lines[0].find(step.line_part), std::string::npos) << step.what << ": " << lines[0];
  }
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS).find("tsecret"), std::string::npos);
}

/* DeleteCHAP of a target clears the CHAP fields of its persistent-login
 * lines too, also of a login with an open session. */
TEST_F(ChapTest, DeleteChapLeavesNoSecretInPersistentLoginLines) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, kName, {Portal(5)}));
    fw.sessions.push_back(Session(1, kName, 5));
  });
  node* target = TargetNamed(kName);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(VORI_add_target_into_file(Lhba(), target, kName, "10.0.0.5", "3260", nullptr, "True"), 0);
  ASSERT_EQ(Configure(TargetAuth(target), {"One-Way CHAP", "", "", "tname", "tsecret-123456"}), VORI_STATUS_SUCCESS);
  ASSERT_EQ(VORI_update_tgt_entry(Lhba(), target, "10.0.0.5", "3260", 1, "True"), 0);
  ASSERT_EQ(PersistentLoginLines().size(), 1u);
  ASSERT_NE(PersistentLoginLines()[0].find("tsecret-123456"), std::string::npos);
  ASSERT_EQ(Act(TargetAuth(target), "DeleteCHAP"), VORI_STATUS_SUCCESS);
  const std::string file = ReadText(VORI_SAVED_TARGETS);
  EXPECT_EQ(file.find("tsecret"), std::string::npos) << file;
  EXPECT_EQ(file.find("tname"), std::string::npos) << file;
  ASSERT_EQ(PersistentLoginLines().size(), 1u);
  EXPECT_NE(PersistentLoginLines()[0].find(",None,,,,,Static,Prohibited,"), std::string::npos)
      << PersistentLoginLines()[0];
}

/* A secret not given keeps the stored one, so a name or the method can
 * change without the secret the caller was only shown masked; without a
 * stored secret the target's is still required. */
TEST_F(ChapTest, ASecretNotGivenKeepsTheStoredOne) {
  StartWith([](IscsiFunction&) {});
  node* auth = InitiatorAuth();
  ASSERT_EQ(Configure(auth, {"One-Way CHAP", "", "", "tname", "tsecret-123456"}), VORI_STATUS_SUCCESS);
  const struct {
    std::initializer_list<const char*> values;
    const char* line_part;
  } kSteps[] = {
      {{"One-Way CHAP", "", "", "renamed", ""}, ",One-Way CHAP,,,renamed,tsecret-123456,"},
      {{"Mutual CHAP", "iname", "isecret-123456", "renamed", ""}, ",Mutual CHAP,iname,isecret-123456,renamed,tsecret-123456,"},
      {{"Mutual CHAP", "iname2", "", "renamed", ""}, ",Mutual CHAP,iname2,isecret-123456,renamed,tsecret-123456,"},
  };
  for (const auto& step : kSteps) {
    ASSERT_EQ(Configure(auth, step.values), VORI_STATUS_SUCCESS) << step.line_part << ": " << LastStatusText();
    const std::string line = ReadText(VORI_SAVED_INITIATOR);
    EXPECT_NE(line.find(step.line_part), std::string::npos) << line;
  }
  EXPECT_EQ(Cached(auth, "TargetSecret"), "tsecret-123456");
  ASSERT_EQ(Act(auth, "DeleteCHAP"), VORI_STATUS_SUCCESS);
  const std::string before = ReadText(VORI_SAVED_INITIATOR);
  EXPECT_EQ(Configure(auth, {"One-Way CHAP", "", "", "tname", ""}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_MISSING_MANDATORY_PARAM);
  EXPECT_EQ(ReadText(VORI_SAVED_INITIATOR), before);
}

}  // namespace
}  // namespace iscsi_test
