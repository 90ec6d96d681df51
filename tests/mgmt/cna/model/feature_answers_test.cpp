/* The converged model's feature answers over the tests' controller
 * backend, as the feature list asks them (_IntGetHBAFeature and its list
 * form) and through the model's table: fixed tags, model counts, the list
 * of 512, and the predicates that read the property model. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cna/model/feature_answers.h"
#include "mavrik/features.h"
#include "process_model.h"
#include "vori/core/hm.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddIscsi;
using asic_backend::AddNic;
using asic_backend::AddPort;
using asic_backend::Store;
using namespace test_groups;

// The binary form of the MAC text that NicMac gives for the same number: NicName(6) names the
// function added as "00-90-fa-00-00-06". The two have to change together, or lookups by name miss
// the functions the tests add.
HBA_NAME NicName(uint8_t last) { return NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, last}); }
std::string NicMac(int last) {
  char text[32];
  std::snprintf(text, sizeof text, "00-90-fa-00-00-%02x", last);
  return text;
}

const HBA_NAME kNic = NicName(1);
const HBA_NAME kIscsi = NameOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
const HBA_NAME kUnknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});

/* The configured profile's ports, each with the "AvailableProtocols" of
 * its function 0. */
constexpr NodeSchema kFunction0Children[] = {Value("AvailableProtocols", "NIC")};
constexpr GroupSchema kFunction0 = {.name = "Function0", .desc = "f0", .children = kFunction0Children};
constexpr NodeSchema kPmPortChildren[] = {Sub(kFunction0)};
constexpr GroupSchema kPmPort = {.name = "Port", .desc = "a profile port", .max_instance = 8,
                                 .children = kPmPortChildren};
// Has no children in the schema: AddProfilePorts builds the ports below it one by one, since the
// cases need different numbers of them.
constexpr GroupSchema kConfigured = {.name = "ConfiguredProfile", .desc = "configured"};
constexpr NodeSchema kManagementChildren[] = {Sub(kConfigured)};
constexpr GroupSchema kManagement = {.name = "ProfileManagement", .desc = "pm", .children = kManagementChildren};
constexpr NodeSchema kWithManagement[] = {Sub(kManagement)};
// Only a holder for the child list, so that vori_build_children can hang ProfileManagement below a
// controller that already exists.
constexpr GroupSchema kControllerExtras = {.name = "", .desc = "", .children = kWithManagement};

/* Adds the configured profile with one port per text. */
void AddProfilePorts(node* controller, const std::vector<const char*>& protocols) {
  // The groups have to be built before the two lookups below can find them. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  vori_build_children(kControllerExtras, controller, hm_find_hierarchy_by_node(controller));
  node* pm = internal_get_node(controller, "ProfileManagement", VORI_NODE_GROUP);
  node* configured = pm == nullptr ? nullptr : internal_get_node(pm, "ConfiguredProfile", VORI_NODE_GROUP);
  ASSERT_NE(configured, nullptr);
  for (const char* p : protocols) {
    node* port = Build<kPmPort>(configured);
    ASSERT_NE(port, nullptr);
    asic_backend::StoreIn(port, "Function0", "AvailableProtocols", p);
  }
}

// Each test first builds its controllers and then questions the resulting model: through the
// predicates on Model(), through the tag table with feature(), or through the C entry points.
class FeatureAnswers : public ProcessModel {
 protected:
  /* One ASIC: port "A" with a NIC and an iSCSI function. */
  void OneAsic() {
    Build([] {
      node* c = AddController("S1");
      AddPort(c, "A", 0);
      AddIscsi(c, "00-11-22-33-44-55", 0, 1);
      AddNic(c, NicMac(1).c_str(), 0);
    });
  }
  // Starts from 0xABAB, so a call that returns 0 without writing an answer fails the comparison
  // instead of passing for an answer of 0.
  static uint32_t Tag(HBA_NAME name, uint32_t tag) {
    uint32_t answer = 0xABAB;
    EXPECT_EQ(TheConvergedModel().feature(name, tag, &answer), 0u) << tag;
    return answer;
  }
};

TEST_F(FeatureAnswers, FixedTagsAndCounts) {
  Build([] {
    int last = 1;
    for (const char* serial : {"S1", "S2", "S3"}) {
      node* c = AddController(serial);
      AddPort(c, "A", 0);
      AddNic(c, NicMac(last++).c_str(), 0);
    }
  });
  struct Case {
    uint32_t tag;
    uint32_t answer;
  };
  // Asked for the second of three NICs. Tags 405 and 408 answer 3; with one port and one NIC on
  // each of the three controllers, the case does not tell which of these is counted.
  for (const Case& c : {Case{23, 2}, Case{453, 255}, Case{300, 255}, Case{0, 255}, Case{410, 1}, Case{411, 0},
                        Case{405, 3}, Case{408, 3}, Case{406, 0}, Case{402, 1}, Case{401, 0}, Case{403, 0},
                        Case{400, 1}, Case{438, 1}, Case{9, 1}, Case{2, 0}})
    EXPECT_EQ(Tag(NicName(2), c.tag), c.answer) << c.tag;
  uint32_t answer = 0;
  EXPECT_EQ(_IntGetHBAFeature(NicName(3), 23, &answer), 0u) << "as the feature list asks";
  EXPECT_EQ(answer, 2u);
}

TEST_F(FeatureAnswers, TheListOf512) {
  OneAsic();
  // Filled with 0x77, so an entry that the list form leaves unwritten shows up against the single
  // answers.
  std::vector<uint8_t> list(512, 0x77);
  ASSERT_EQ(_IntGetHBAFeatureList(kNic, 512, list.data()), 0u);
  for (uint32_t tag = 0; tag < 512; ++tag) {
    uint32_t one = 0;
    ASSERT_EQ(TheConvergedModel().feature(kNic, tag, &one), 0u);
    // The list has one byte per tag, the low byte of the single answer: an answer of 0x102 would
    // be listed as 2.
    EXPECT_EQ(list[tag], one == 0 ? 0u : one & 0xFFu) << tag;
  }
  EXPECT_EQ(list[300], 255);
  EXPECT_EQ(list[411], 0);
  EXPECT_EQ(list[23], 2);
  // Larger than the ten tags asked for, so the byte right after them can be checked within the
  // buffer.
  std::vector<uint8_t> cut(20, 0x77);
  ASSERT_EQ(TheConvergedModel().feature_list(kNic, 10, cut.data()), 0u);
  EXPECT_EQ(cut[9], list[9]);
  EXPECT_EQ(cut[10], 0x77) << "no more than asked";
}

TEST_F(FeatureAnswers, KindPredicates) {
  OneAsic();
  const CCvnCNAMgmt& m = Model();
  EXPECT_TRUE(isNIC(m, kNic));
  EXPECT_FALSE(isiSCSI(m, kNic));
  EXPECT_TRUE(isiSCSI(m, kIscsi));
  EXPECT_TRUE(isMarlowen(m, kIscsi));
  EXPECT_FALSE(isMarlowen(m, kUnknown));
  EXPECT_FALSE(isFCoE(m, kUnknown)) << "no Fibre Channel port of that name";
  // kNic is a NIC and not iSCSI, yet it answers true here: the predicate looks beyond the named
  // function, to the iSCSI function of the same ASIC.
  EXPECT_TRUE(is_NIC_iSCSI_Combo(m, kNic));
  EXPECT_FALSE(is_NIC_Only_Combo(m, kNic));
  EXPECT_FALSE(is_NIC_FCoE_Combo(m, kNic));
  EXPECT_FALSE(is_NIC_iSCSI_Combo(m, kUnknown));
}

/* The model has no channel-management group here: the support test
 * answers true, the type tests false. */
TEST_F(FeatureAnswers, ChannelManagementThatCannotBeRead) {
  OneAsic();
  EXPECT_TRUE(IsMCSupported(Model(), kNic));
  EXPECT_TRUE(IsMCSupported(Model(), kUnknown)) << "no tags: the read of tag 0 fails too";
  EXPECT_FALSE(IsQMCenabled(Model(), kNic));
  EXPECT_FALSE(IsMultiChannelActive(Model(), kNic));
  EXPECT_FALSE(IsMultiChannelConfigured(Model(), kNic));
  EXPECT_FALSE(IsHPFLEXAvailable(Model(), kNic));
  EXPECT_FALSE(IsLinkReconfigAvailable(Model(), kNic));
  EXPECT_EQ(Tag(kNic, 431), 1u) << "generation 3, multi-channel supported";
}

TEST_F(FeatureAnswers, PortRemoveLooksPastTheFirstProfilePort) {
  struct Case {
    std::vector<const char*> protocols;
    bool available;
  };
  // A "None" counts from the second port on and may be one entry of a list. The first case has it
  // on port 1 only and answers false; the second has it in "NIC,None" on port 3 and answers true;
  // a single port with "None" answers false.
  const Case cases[] = {{{"None", "NIC", "iSCSI"}, false}, {{"NIC", "NIC", "NIC,None"}, true}, {{"None"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocols.size());
    Build([&c] {
      node* controller = AddController("S1");
      AddPort(controller, "A", 0);
      AddNic(controller, NicMac(1).c_str(), 0);
      AddProfilePorts(controller, c.protocols);
    });
    EXPECT_EQ(IsPortRemoveAvailable(Model(), kNic), c.available);
    EXPECT_EQ(Tag(kNic, 448), c.available ? 1u : 0u);
  }
}

/* A port of six functions: the first listing has room for four, the
 * second for all six; only the sixth has its link up. */
TEST_F(FeatureAnswers, SiblingsOfSixFunctions) {
  Build([] {
    node* c = AddController("S1");
    node* port = AddPort(c, "A", 0);
    Store(port, "PhysicalLinkStatus", "Down");
    for (int i = 1; i <= 6; ++i) {
      node* nic = AddNic(c, NicMac(i).c_str(), 0, 2, i);
      Store(nic, "LogicalLinkStatus", i == 6 ? "Up" : "Down");
    }
  });
  ASSERT_EQ(Model().GetCnaPort(kNic)->Functions.size(), 6u);
  EXPECT_TRUE(isLinkUpOnAnySiblingPortFuncs(Model(), kNic));
  uint32_t state = 0;
  ASSERT_EQ(CvnGetCNAAttrInt32(kNic, 802, &state), 0u);
  EXPECT_EQ(state, 2u) << "the siblings decide";
  // Changes the stored value below the sixth function without building the model again, so the
  // next answer is right only if the link status is read anew.
  Store(get_node(static_cast<node_tag_t>(Model().GetCnaFunction(NicName(6))->GetHandle())), "LogicalLinkStatus",
        "Down");
  EXPECT_FALSE(isLinkUpOnAnySiblingPortFuncs(Model(), kNic)) << "re-read: now down";
  EXPECT_FALSE(isLinkUpOnAnySiblingPortFuncs(Model(), kUnknown));
}

TEST_F(FeatureAnswers, RefreshAttrsSetsTheForcedRefresh) {
  OneAsic();
  // Shows that the build leaves no forced refresh pending, so the later true comes from asking tag
  // 380, which sets it even for a name the model does not have.
  EXPECT_FALSE(Model().TakeForcedRefresh());
  EXPECT_EQ(Tag(kUnknown, 380), 0u);
  EXPECT_TRUE(Model().TakeForcedRefresh());
}

}  // namespace

namespace {

TEST(FeatureTexts, HpflexTypes) {
  struct Case {
    const char* types;
    bool listed;
  };
  // Case is ignored and a match may stand in a later entry, even after an empty one. In "UFP,
  // HPFLEX" the second entry starts with a blank and does not match.
  for (const Case& c : {Case{"HPFLEX", true}, Case{"None,hpflexqbg", true}, Case{"UFP, HPFLEX", false},
                        Case{"NPAR,UFP", false}, Case{"", false}, Case{"HPFLE", false}, Case{"N/A,,HPFlex", true}})
    EXPECT_EQ(ListsHpflexType(c.types), c.listed) << c.types;
}

}  // namespace
