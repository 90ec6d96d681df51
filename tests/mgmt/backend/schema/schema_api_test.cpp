/*
 * The whole schema through the VORI_* API, as a front end reaches it: the
 * schema's bounds refuse bad values before any handler runs, handlers the
 * backend does not have yet answer "not implemented", and secrets are
 * never shown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vori/core/backend.h"
#include "vori/vori_api.h"
#include "vori_last_status.h"
#include "whole_tree.h"

namespace {

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

// Turns schema paths into the tag pairs that the API takes, the parent's and the node's own, and
// calls the public entry points with them. Each test gets its own fixture and so its own tree_. A
// refused call returns a general status, and the exact code and text are then read through Last().
class SchemaApiTest : public testing::Test {
 protected:
  /* Sets property `path` (a schema path) to `value`. */
  VORI_status_t Set(const char* path, const char* value) {
    node* p = whole_tree::Resolve(path);
    EXPECT_NE(p, nullptr) << path;
    if (p == nullptr) return -1;
    return VORI_set_property_val(p->parent->node_tag, p->node_tag, value, static_cast<int32_t>(std::strlen(value)));
  }
  // The buffer starts zeroed and is copied out whatever the status, so a read that stores nothing
  // replaces the caller's old text with an empty one.
  VORI_status_t Get(const char* path, std::string* value) {
    node* p = whole_tree::Resolve(path);
    EXPECT_NE(p, nullptr) << path;
    if (p == nullptr) return -1;
    char v[VORI_VALUE_SIZE] = {};
    const VORI_status_t st = VORI_get_property_val(p->parent->node_tag, p->node_tag, v, sizeof v);
    *value = v;
    return st;
  }
  /* Runs action `path` on its group with the given texts; the others are
   * marked absent. */
  VORI_status_t Do(const char* path, std::initializer_list<const char*> given) {
    node* a = whole_tree::Resolve(path);
    EXPECT_NE(a, nullptr) << path;
    if (a == nullptr) return -1;
    Params params;
    std::memset(params, 0, sizeof params);
    int i = 0;
    // Each parameter is marked absent in its first byte before the given texts go in. A nullptr in
    // `given` keeps its mark, and so do the places after the last text, which lets a test leave
    // out a parameter in the middle. `given` may hold at most VORI_MAX_PARAMS entries.
    for (; i < VORI_MAX_PARAMS; ++i) params[i][0] = static_cast<char>(VORI_PARAM_ABSENT);
    i = 0;
    for (const char* g : given) {
      if (g != nullptr) std::snprintf(params[i], VORI_VALUE_SIZE, "%s", g);
      ++i;
    }
    return VORI_do_action(a->parent->node_tag, a->node_tag, params, nullptr);
  }

  whole_tree::Tree tree_;
};

// Most rows sit just past a limit: "abc" has 3 characters where 4 are needed, 4096 follows a
// maximum of 4095, and 3601 one of 3600. Others use a word outside the allowed set or an address
// that does not parse. The read-only row shows that a property is refused for its access alone.
TEST_F(SchemaApiTest, BoundsOfTheTablesRefuseBeforeAnyHandler) {
  struct Case {
    const char* path;
    const char* value;
    VORI_status_t code;
    const char* text;
  } cases[] = {
      {"ROOT/Vortigen/OneView", "Enabled", VORI_STATUS_READONLY, "Read only property"},
      {"ROOT/Vortigen/AdvancedMode", "On", VORI_STATUS_INVALID_VALUE, "Invalid value."},
      {"ROOT/Vortigen/QFVName", "abc", VORI_STATUS_INVALID_SIZE, "Number of characters should be from 4 to 32."},
      {"ROOT/Vortigen/PortDiscoveryAndConfiguration/TXThrottle", "123", VORI_STATUS_INVALID_SIZE,
       "Number of characters should be from 1 to 2."},
      {"ROOT/Vortigen/NCSI/NCSIDynamicConfiguration/MgmtVLANId", "4096", VORI_STATUS_VALUE_OUT_OF_RANGE,
       "Value out of range. Valid range is from 0 to 4095."},
      {"ROOT/Vortigen/ExtFATData/ExtFATModule/ExtFATMode/TraceLevel", "2", VORI_STATUS_INVALID_VALUE, "Invalid value."},
      {"ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/Target/ETO", "3601", VORI_STATUS_VALUE_OUT_OF_RANGE,
       "Value out of range. Valid range is from 0 to 3600."},
      {"ROOT/Vortigen/PortDiscoveryAndConfiguration/DCBX/DCBXPortVars/DCBXMode", "IEEE", VORI_STATUS_INVALID_VALUE,
       "Invalid value."},
      {"ROOT/Vortigen/iSCSIPhysicalHBA/Network/TCPIPConfiguration/DefaultGateway", "not.an.address",
       VORI_STATUS_INVALID_VALUE, "Invalid value."},
  };
  // The call itself reports only VORI_STATUS_FAILURE for each row; the reason is in the last
  // status, so all three are compared.
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.path, c.value), VORI_STATUS_FAILURE) << c.path;
    EXPECT_EQ(Last().code, c.code) << c.path;
    EXPECT_EQ(Last().text, c.text) << c.path;
  }
}

TEST_F(SchemaApiTest, ActionParametersKeepTheBoundsOfTheTables) {
  EXPECT_EQ(Do("ROOT/Vortigen/ProfileManagement/SetProfileId", {"0"}), VORI_STATUS_FAILURE);
  // For actions the text starts with the name of the parameter at fault, which the property
  // messages do not have.
  EXPECT_EQ(Last().text, "ProfileId: Value out of range. Valid range is from 1 to 256.");
  // Only two texts are given, so LoopbackType keeps its absent mark and is reported as missing,
  // not as an empty value.
  EXPECT_EQ(Do("ROOT/Vortigen/Diagnostics/EnterLoopBackMode", {"0", "0"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(Last().code, VORI_STATUS_MISSING_MANDATORY_PARAM);
  EXPECT_EQ(Last().text, "LoopbackType: Parameter missing.");
  EXPECT_EQ(Do("ROOT/Vortigen/Diagnostics/NetworkLoopBackTest", {"0102030405060708", "1499", "1", "0", "0", "MacLoopBack"}),
            VORI_STATUS_FAILURE);
  EXPECT_EQ(Last().code, VORI_STATUS_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(Do("ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/DeleteTarget", {"256"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(Last().code, VORI_STATUS_VALUE_OUT_OF_RANGE);
}

TEST_F(SchemaApiTest, HandlersNotBuiltYetAnswerNotImplemented) {
  // Starts as "x", so the empty text afterwards shows that the failed read cleared it.
  std::string v = "x";
  EXPECT_EQ(Get("ROOT/Vortigen/Personality/ConfiguredPersonality", &v), VORI_STATUS_NOT_IMPLIMENTED);
  EXPECT_EQ(v, "");
  EXPECT_EQ(Last().text, "handle_ConfiguredPersonality is not implemented.");
  // 3 lies within the range of 1 to 256, so the call gets past the bounds and reaches the missing
  // handler; the 0 of the previous test never got that far.
  EXPECT_EQ(Do("ROOT/Vortigen/ProfileManagement/SetProfileId", {"3"}), VORI_STATUS_NOT_IMPLIMENTED);
  EXPECT_EQ(Last().text, "do_SetProfileId is not implemented.");
  node* nic = whole_tree::Resolve("ROOT/Vortigen/NICPhysicalHBA");
  ASSERT_NE(nic, nullptr);
  EXPECT_EQ(VORI_refresh_group(nic->node_tag), VORI_STATUS_NOT_IMPLIMENTED);
  /* A cached property serves what the builder stored. */
  EXPECT_EQ(Get("ROOT/Vortigen/iSCSIPhysicalHBA/LDTO", &v), VORI_STATUS_SUCCESS);
  EXPECT_EQ(v, "20");
}

TEST_F(SchemaApiTest, SecretsAreNeverShown) {
  /* The secrets that the stored-value handler serves. */
  const struct {
    const char* group;
    const char* name;
  } secrets[] = {
      {"ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/Target/TargetLoginOptions/Authentication", "InitiatorSecret"},
      {"ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/Target/Session/SessionLoginOptions/Authentication",
       "InitiatorSecret"},
      {"ROOT/Vortigen/iSCSIPhysicalHBA/LogicalHBA/Target/Session/SessionLoginOptions/Authentication", "TargetSecret"},
  };
  for (const auto& c : secrets) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.name);
    node* auth = whole_tree::Resolve(c.group);
    ASSERT_NE(auth, nullptr);
    const std::string secret = std::string(c.group) + "/" + c.name;
    std::string v = "x";
    EXPECT_EQ(Get(secret.c_str(), &v), VORI_STATUS_SUCCESS);
    EXPECT_EQ(v, "") << "no secret set";
    // Stored directly in the tree, without the API's set path, so the test depends only on how a
    // stored value is read. The twelve characters come back as eight asterisks, so the mask does
    // not follow the length here.
    ASSERT_EQ(set_prop_val(auth, c.name, "%s", "abcdefghijkl"), 0);
    EXPECT_EQ(Get(secret.c_str(), &v), VORI_STATUS_SUCCESS);
    EXPECT_EQ(v, "********");
    /* Inside the model the handler masks it too; the backend takes the
     * secret from the stored value. */
    char inside[VORI_VALUE_SIZE] = {};
    EXPECT_EQ(internal_get_property(auth, c.name, inside), VORI_STATUS_SUCCESS);
    EXPECT_STREQ(inside, "********");
    // Masking happens on reading only. The stored text must stay intact, because code inside the
    // backend has to use the real value.
    EXPECT_STREQ(internal_get_node(auth, c.name, VORI_NODE_PROPERTY)->u.prop->val, "abcdefghijkl");
  }
  /* Other stored values are answered as they are. */
  node* session = whole_tree::Resolve(secrets[1].group);
  // This name lives in the same Authentication group as two of the masked values, so the masking
  // must go by property and not by group.
  ASSERT_EQ(set_prop_val(session, "TargetCHAPName", "%s", "target-name"), 0);
  char name[VORI_VALUE_SIZE] = {};
  EXPECT_EQ(internal_get_property(session, "TargetCHAPName", name), VORI_STATUS_SUCCESS);
  EXPECT_STREQ(name, "target-name");
}

}  // namespace
