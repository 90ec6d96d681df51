/* The initiator's name and alias through the model: read from each
 * function, written to every function of the host with the other text
 * kept, put back when a later function fails; the Enabled switch and a
 * target's alias. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "iscsi_state.h"
#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/network/name_params.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using vori_iscsi::Put;

// Both opcodes belong to the kInitiator group. The tests count them in the command journal to tell
// reads of the name record from writes.
constexpr std::uint8_t kFetch = 6, kSave = 7;
// Byte offsets in the name record. The name runs from 4 to 227 and the alias from 228 to the end
// of the 260-byte reply, so the fields hold 224 and 32 bytes, terminator included.
constexpr std::size_t kNameAt = 4, kAliasAt = 228;

// Reads up to the first zero byte with no bound of its own, so the payload must hold a terminated
// text at that offset.
std::string TextAt(std::span<const std::uint8_t> payload, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&payload[at]));
}

class NameParamsTest : public IscsiTest {
 protected:
  void TearDown() override {
    // Names saved by a test are cleared function by function, so that they do not carry over into
    // the next one. The adapters are walked before the base class tears the fixture down.
    for (const auto& a : Sim().Adapters())
      for (const auto& f : a.functions)
        if (f.kind == sim::cna::Kind::kIscsi) sim::cna::ClearInitiatorName(f);
    IscsiTest::TearDown();
  }
  /* `count` adapters of `ports` iSCSI functions each. */
  void StartAdapters(int count, unsigned ports = 2) {
    RemoveSavedFiles();
    std::vector<sim::cna::Adapter> adapters;
    for (int i = 0; i < count; ++i) adapters.push_back(sim::cna::MakeAdapter(static_cast<std::uint32_t>(i), 3, ports));
    Start(adapters);
  }
  /* The InitiatoriSCSIName group of every function, adapter by adapter. */
  static std::vector<node*> NameGroups() {
    // The order matters to callers: with two adapters of one port, element 1 is the function of
    // adapter 1, which is the one the failure test injects its fault on.
    std::vector<node*> out;
    for (node* vg = Adapter(0); vg != nullptr; vg = vori_next_instance(vg))
      for (node* f = get_first_instance(vg, "iSCSIPhysicalHBA"); f != nullptr; f = vori_next_instance(f))
        out.push_back(Group(get_first_instance(f, "LogicalHBA"), "InitiatoriSCSIName"));
    return out;
  }
  /* Saves `name` on the function of `group` behind the model's back. */
  static void SaveOn(node* group, const std::string& name, const std::string& alias = "") {
    // The record goes straight to the ioctl, so the model's cached texts stay as they were until a
    // get fetches again. The ASSERT ends this helper, not the test that called it.
    ISCSI_HBA_NAME_PARAMS r{};
    std::snprintf(r.iscsiname, sizeof r.iscsiname, "%s", name.c_str());
    std::snprintf(r.iscsialias, sizeof r.iscsialias, "%s", alias.c_str());
    ASSERT_EQ(ioctl_save_initiator_name_params(get_port_number(group), &r, 0, get_phba_port_number(group)), 0);
  }
};

TEST_F(NameParamsTest, NameIsStoredAndSentLowerCased) {
  StartAdapters(1, 1);
  node* group = NameGroups()[0];
  ASSERT_EQ(Set(group, "InitiatoriSCSIName", "IQN.2001-04.COM.Example:Host"), VORI_STATUS_SUCCESS);
  const auto saves = Commands(kInitiator, kSave);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(TextAt(Request(saves[0]), kNameAt), "iqn.2001-04.com.example:host");
  EXPECT_EQ(Request(saves[0])[0] & 1, 0) << "bit 0 of flags cleared";
  EXPECT_EQ(Got(group, "InitiatoriSCSIName"), "iqn.2001-04.com.example:host");

  // A blank, an underscore, a comma and an empty text are all refused before a save is sent. For
  // the empty one the status code is left unchecked.
  for (const char* bad : {"iqn.2001-04.com.example:a b", "iqn.2001-04.com.example:a_b", "iqn.a,b", ""}) {
    Sim().ClearJournal();
    EXPECT_NE(Set(group, "InitiatoriSCSIName", bad), VORI_STATUS_SUCCESS) << bad;
    if (bad[0] != '\0') {
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_ISCSI_NAME) << bad;
    }
    EXPECT_TRUE(Commands(kInitiator, kSave).empty()) << bad;
  }
}

TEST_F(NameParamsTest, NameChangeReachesEveryFunctionOfTheHost) {
  StartAdapters(2);
  const auto groups = NameGroups();
  ASSERT_EQ(groups.size(), 4u);
  ASSERT_EQ(Set(groups[0], "InitiatoriSCSIName", "iqn.2001-04.com.example:all"), VORI_STATUS_SUCCESS);
  // Two adapters of two ports give four functions. Each is fetched once, to learn the alias that
  // must be kept, and saved once.
  EXPECT_EQ(Commands(kInitiator, kFetch).size(), 4u);
  EXPECT_EQ(Commands(kInitiator, kSave).size(), 4u);
  for (node* g : groups) EXPECT_EQ(Got(g, "InitiatoriSCSIName"), "iqn.2001-04.com.example:all");
}

TEST_F(NameParamsTest, AliasKeepsEachFunctionsOwnName) {
  StartAdapters(1);
  const auto groups = NameGroups();
  ASSERT_EQ(groups.size(), 2u);
  // The two functions start with different names, so copying one function's whole record to the
  // other would show up below. The alias is set through the second group but must reach both.
  SaveOn(groups[0], "iqn.2001-04.com.example:zero", "old");
  SaveOn(groups[1], "iqn.2001-04.com.example:one");
  ASSERT_EQ(Set(groups[1], "InitiatorAlias", "rack 4"), VORI_STATUS_SUCCESS);
  const char* names[] = {"iqn.2001-04.com.example:zero", "iqn.2001-04.com.example:one"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Got(groups[i], "InitiatorAlias"), "rack 4");
    EXPECT_EQ(Got(groups[i], "InitiatoriSCSIName"), names[i]);
  }
}

/* A save failing on the second function puts the first one's pair back;
 * a failing fetch reports 110. */
TEST_F(NameParamsTest, FailuresPutTheWrittenFunctionsBack) {
  // One port per adapter makes the second function the sole one on adapter 1, so a fault on that
  // adapter leaves the first function working.
  StartAdapters(2, 1);
  const auto groups = NameGroups();
  ASSERT_EQ(groups.size(), 2u);
  SaveOn(groups[0], "iqn.2001-04.com.example:old", "a0");
  const struct {
    std::uint8_t opcode;
    VORI_status_t status;
  } kCases[] = {{kSave, VORI_STATUS_SET_INTR_NAME_FAILED}, {kFetch, VORI_STATUS_GET_INTR_NAME_FAILED}};
  for (const auto& c : kCases) {
    Sim().InjectFault(sim::cna::Fault::CommandStatus(1, 1, 0).Of(kInitiator, c.opcode));
    EXPECT_NE(Set(groups[0], "InitiatoriSCSIName", "iqn.2001-04.com.example:new"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), c.status);
    // The fault is dropped before the texts are read back, and so that it cannot reach into the
    // next case.
    Sim().ClearFaults();
    EXPECT_EQ(Got(groups[0], "InitiatoriSCSIName"), "iqn.2001-04.com.example:old") << int{c.opcode};
    EXPECT_EQ(Got(groups[0], "InitiatorAlias"), "a0");
  }
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kInitiator, kFetch));
  std::string alias;
  EXPECT_NE(Get(groups[0], "InitiatorAlias", &alias), VORI_STATUS_SUCCESS) << "a get that cannot fetch fails";
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_INTR_NAME_FAILED);
}

/* A fetched text without terminator is cut within its field. */
TEST_F(NameParamsTest, UnterminatedTextsAreCut) {
  StartAdapters(1, 1);
  // The reply leaves the first 4 bytes alone and fills the rest with 'a', so neither text has a
  // zero byte and the name runs straight into the alias.
  Sim().SetCommandHandler(kInitiator, kFetch, 0, [](sim::cna::Command& cmd) {
    auto reply = cmd.Reply(260);
    if (!reply.empty()) std::fill(reply.begin() + 4, reply.end(), std::uint8_t{'a'});
  });
  node* group = NameGroups()[0];
  // Each field loses one byte to the terminator: 228 - 4 - 1 = 223 for the name, 260 - 228 - 1 =
  // 31 for the alias.
  EXPECT_EQ(Got(group, "InitiatoriSCSIName"), std::string(223, 'a'));
  EXPECT_EQ(Got(group, "InitiatorAlias"), std::string(31, 'a'));
}

TEST_F(NameParamsTest, EnabledCannotBeTurnedOff) {
  StartAdapters(1, 1);
  // Enabled is a property of the LogicalHBA, the parent of the name group.
  node* lhba = NameGroups()[0]->parent;
  const struct {
    const char* value;
    bool ok;
  } kCases[] = {{"false", false}, {"FALSE", false}, {"True", true}};
  for (const auto& c : kCases) {
    EXPECT_EQ(Set(lhba, "Enabled", c.value) == VORI_STATUS_SUCCESS, c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_DISABLE) << c.value;
    }
    // Both a refused "false" and an accepted "True" must leave the cached text at "True".
    EXPECT_EQ(Cached(lhba, "Enabled"), "True") << c.value;
  }
}

TEST_F(NameParamsTest, TargetWithoutSessionsShowsAnEmptyAlias) {
  StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, "iqn.a", {Portal(5)})); });
  node* target = TargetNamed("iqn.a");
  ASSERT_NE(target, nullptr);
  // A leftover text is planted in the cache; the get has to replace it with an empty one rather
  // than return it.
  Put(target, "TargetAlias", "stale");
  EXPECT_EQ(Got(target, "TargetAlias"), "");
}

}  // namespace
}  // namespace iscsi_test
