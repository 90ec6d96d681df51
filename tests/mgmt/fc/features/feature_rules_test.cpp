/* The feature tag texts and the feature rules, over port descriptions built
 * by hand. */
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "fc/features/feature_models.h"
#include "fc/features/feature_rules.h"
#include "fc/features/feature_tag_names.h"
#include "feature_golden.h"
#include "mavrik/features.h"

namespace fc_test {
namespace {

using fc::FeaturePort;

TEST(FeatureTagNamesTest, TextsAndGaps) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0, "notfound"},         {1, "reset"},           {9, "pciregs"},        {32, "portdisable"},
      {33, "notfound"},        {34, "notfound"},       {35, "os_support_sriov"}, {36, "secure mgmt"},
      {101, "blade"},          {112, "pyrrin"},        {113, "notfound"},     {200, "tessaly_FC"},
      {203, "notfound"},       {380, "Refresh_Attrs"}, {401, "mw_iSCSI"},     {403, "mw_FCoE"},
      {404, "mw_NIC_or_iSCSI"}, {406, "mw_iSCSI_phy_count"}, {407, "mw_FCoE_count"}, {409, "notfound"},
      {412, "mw_NIC_FCoE_combo"}, {413, "mw_NIC_iSCSI_combo"}, {444, "notfound"}, {452, "smartsan_supported"},
      {453, "notfound"},       {511, "notfound"},      {0xFFFFFFFF, "notfound"},
  };
  // The cases pair the last named tag before a gap with the first one inside it, such as 112 and
  // 113 or 452 and 453. The largest 32-bit value must also give the fallback text and not index
  // past the table.
  for (const auto& [tag, text] : cases) EXPECT_EQ(fc::ConvertTagToString(tag), text) << "tag " << tag;

  // The count covers what the chosen cases cannot: a tag that gains or loses its text anywhere
  // below FEATURE_TAG_COUNT changes the 75.
  unsigned named = 0;
  for (uint32_t tag = 0; tag < FEATURE_TAG_COUNT; ++tag)
    if (std::string(fc::ConvertTagToString(tag)) != fc::kTagNotFound) ++named;
  EXPECT_EQ(named, 75u) << "every row of the tag table has a text";
}

// The sizes count device names and tag=value items alike. The first group holds just the word
// "all" and thus no answer, so in the shipped table the port groups decide.
TEST(ExceptionTableTest, SplitsIntoFiveGroupsTheLastEmpty) {
  const auto groups = SplitModels(models);
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].Texts(), std::list<std::string>{"all"});
  EXPECT_EQ(groups[1].Texts().size(), 16u);
  EXPECT_EQ(groups[1].Texts().front(), "e180");
  EXPECT_EQ(groups[2].Texts().size(), 17u);
  EXPECT_EQ(groups[2].Texts().front(), "0704");
  EXPECT_EQ(groups[3].Texts().size(), 18u);
  EXPECT_EQ(groups[3].Texts().front(), "comstar");
  EXPECT_TRUE(groups[4].Texts().empty());
}

/* The groups of a table of the exception table's grammar. */
std::vector<CSubFeatureList> Groups(std::initializer_list<std::string_view> table) {
  // The views point to string literals, which outlive this vector, so only the vector itself has
  // to last until the split is done.
  const std::vector<std::string_view> texts(table);
  return SplitModels(texts);
}

// The split is done once, on first use, and the groups then live until the process ends, so
// callers may keep the reference.
const std::vector<CSubFeatureList>& ShippedGroups() {
  static const auto groups = SplitModels(models);
  return groups;
}

// A family of 0 means that it is the same as the device id. Port(0x704, 0xFE05) sets them apart,
// because some rules go by the family and others by the device. The subsystem device id starts
// equal to the device id, and tests overwrite it where a rule reads it.
FeaturePort Port(uint16_t devId, uint32_t family = 0) {
  FeaturePort p;
  p.devId = devId;
  p.family = family == 0 ? devId : family;
  p.subDeviceId = devId;
  p.subVendorId = 0x10DF;
  return p;
}

// The port is taken by value, so the caller's description keeps its own driver type.
FeaturePort Comstar(FeaturePort p) {
  p.drvType = fc::kComstarDriverType;
  return p;
}

// The tag is an index into the array and must be below FEATURE_TAG_COUNT. The array starts
// uninitialised, so the computation has to write a byte even for tags without an answer; those get
// 255.
uint32_t Answer(const FeaturePort& port, uint32_t tag) {
  std::array<uint8_t, FEATURE_TAG_COUNT> answers;
  fc::ComputeFeatureAnswers(port, ShippedGroups(), answers);
  return answers[tag];
}

TEST(FeatureRulesTest, CommonTagsByHardRulesAndExceptionGroups) {
  // The two FE0D ports differ only in their subsystem device id, which alone turns intloop from 0
  // (FE22) to 1 (FE30).
  FeaturePort fe0d22 = Port(0xFE00, 0xFE0D);
  fe0d22.subDeviceId = 0xFE22;
  FeaturePort fe0d30 = fe0d22;
  fe0d30.subDeviceId = 0xFE30;
  FeaturePort tessalyFc = Port(0xE300);
  // The port type alone makes this a Tessaly Fibre Channel port for the hard rules, which give
  // posttest and wakeups 0, while quicktest stays 1.
  tessalyFc.portType = kPortTessalyFC;
  struct Case {
    const char* what;
    FeaturePort port;
    uint32_t tag, answer;
  } const cases[] = {
      {"ceedownload on FE05", Port(0xFE05), FEATURE_TAG_CEEDOWNLOAD, 1},
      {"ceeconfig on FED5", Port(0xFED5), FEATURE_TAG_CEECONFIG, 1},
      {"ceedownload elsewhere", Port(0xF100), FEATURE_TAG_CEEDOWNLOAD, 0},
      {"intloop FE0D/FE22", fe0d22, FEATURE_TAG_INTLOOP, 0},
      {"intloop FE0D/FE30", fe0d30, FEATURE_TAG_INTLOOP, 1},
      {"portdisable E10A", Port(0xE10A), FEATURE_TAG_PORTDISABLE, 0},
      {"enablebfs E131", Port(0xE131), FEATURE_TAG_ENABLEBFS, 0},
      {"E100 fwdownload", Port(0xE100), FEATURE_TAG_FWDOWNLOAD, 0},
      {"E100 pciregs", Port(0xE100), FEATURE_TAG_PCIREGS, 2},
      {"E100 quicktest", Port(0xE100), FEATURE_TAG_QUICKTEST, 2},
      {"E100 bootfromsan not in its group", Port(0xE100), FEATURE_TAG_BOOTFROMSAN, 1},
      {"704 found in 0704", Port(0x704, 0xFE05), FEATURE_TAG_BOOTFROMSAN, 2},
      {"714 bootfromsan", Port(0x714, 0xFED5), FEATURE_TAG_BOOTFROMSAN, 2},
      {"214 found in 0214", Port(0x214), FEATURE_TAG_PCIREGS, 2},
      {"704 posttest", Port(0x704, 0xFE05), FEATURE_TAG_POSTTEST, 0},
      {"COMSTAR F100 changewwn", Comstar(Port(0xF100)), FEATURE_TAG_CHANGEWWN, 0},
      {"COMSTAR F100 targetmap", Comstar(Port(0xF100)), FEATURE_TAG_TARGETMAP, 1},
      {"COMSTAR F100 wwnmgmtdialog", Comstar(Port(0xF100)), FEATURE_TAG_WWNMGMTDIALOG, 0},
      {"COMSTAR E100: group 2 decides", Comstar(Port(0xE100)), FEATURE_TAG_CHANGEWWN, 1},
      {"plain F100 changewwn", Port(0xF100), FEATURE_TAG_CHANGEWWN, 1},
      {"Tessaly FC posttest by hard rule", tessalyFc, FEATURE_TAG_POSTTEST, 0},
      {"Tessaly FC wakeups by hard rule", tessalyFc, FEATURE_TAG_WAKEUPS, 0},
      {"Tessaly FC quicktest", tessalyFc, FEATURE_TAG_QUICKTEST, 1},
      {"os_support_sriov has no rule", Port(0xF100), FEATURE_TAG_OS_SUPPORT_SRIOV, 1},
      {"tag 0", Port(0xF100), 0, 255},
      {"tag 33", Port(0xF100), 33, 255},
  };
  // Device ids are looked up as four hex digits, so 0x704 matches the item 0704. A named tag that
  // no rule or matching group mentions answers 1, as bootfromsan does on E100. The COMSTAR port on
  // E100 keeps changewwn at 1 because its device group is found before the comstar group, whereas
  // on F100 the comstar group decides and gives 0.
  for (const auto& c : cases) EXPECT_EQ(Answer(c.port, c.tag), c.answer) << c.what;
}

TEST(FeatureRulesTest, IdentityTags) {
  FeaturePort withOas = Port(0xF100);
  // With both bits set, OAS is answered 1 and smartsan still 0, so neither bit may switch smartsan
  // on.
  withOas.drvFeatureList = 0x2000 | 0x4000;
  FeaturePort ibm = Port(0xF100);
  ibm.isIbm = true;
  FeaturePort ibmE100 = Port(0xE100);
  // The IBM flag is not enough by itself: the family must fit too, so this E100 port answers 0
  // where the F100 port answers 1.
  ibmE100.isIbm = true;
  FeaturePort tessalyFc = Port(0xE300);
  tessalyFc.portType = kPortTessalyFC;
  FeaturePort bladeByModel = Port(0xFE00, 0xFE0D);
  // The prefix of the VPD model decides on this device. The copy below changes only the model
  // text, from CVB to CVF, and is no blade.
  bladeByModel.vpdModel = "CVB-6100";
  FeaturePort otherModel = bladeByModel;
  otherModel.vpdModel = "CVF-6100D";
  FeaturePort fd0dBlade = Port(0xFD00, 0xFD0D);
  // Here the family and the subsystem device id together make the port a blade, with no model text
  // set.
  fd0dBlade.subDeviceId = 0xFD23;
  FeaturePort oemBlade = Port(0xFE12);
  // This blade needs its own subsystem vendor as well, so the default vendor given by Port is
  // replaced.
  oemBlade.subVendorId = 0x1137;
  oemBlade.subDeviceId = 0x004B;
  FeaturePort chipBlade = Port(0xF100);
  // A single chip flag answers two tags: the general blade tag and holvickblade.
  chipBlade.chip.holvickBlade = true;
  FeaturePort g6 = Port(0xF400);
  g6.chip.tessalyG6 = true;
  struct Case {
    const char* what;
    FeaturePort port;
    uint32_t tag, answer;
  } const cases[] = {
      {"comstar on driver type 22", Comstar(Port(0xF100)), FEATURE_TAG_COMSTAR, 1},
      {"comstar on driver type 21", Port(0xF100), FEATURE_TAG_COMSTAR, 0},
      {"tessaly_CNA never by the rules", Port(0xF100), FEATURE_TAG_IS_TESSALY_CNA, 0},
      {"oas follows 0x2000", withOas, FEATURE_TAG_OAS_SUPPORTED, 1},
      {"no oas bit", Port(0xF100), FEATURE_TAG_OAS_SUPPORTED, 0},
      {"smartsan never on FC", withOas, FEATURE_TAG_SMARTSAN_SUPPORTED, 0},
      {"fcoe FE05", Port(0xFE05), FEATURE_TAG_FCOE, 1},
      {"bramwick FED5", Port(0xFED5), FEATURE_TAG_IS_BRAMWICK, 1},
      {"temperature F100", Port(0xF100), FEATURE_TAG_TEMPERATURE, 1},
      {"temperature E131", Port(0xE131), FEATURE_TAG_TEMPERATURE, 1},
      {"temperature E200", Port(0xE200), FEATURE_TAG_TEMPERATURE, 0},
      {"ibm F100", ibm, FEATURE_TAG_IBM_PSERIES, 1},
      {"ibm on another family", ibmE100, FEATURE_TAG_IBM_PSERIES, 0},
      {"holvickenterprise FC40", Port(0xFC40), FEATURE_TAG_IS_HOLVICK_ENTERPRISE, 1},
      {"tessaly_FC by port type", tessalyFc, FEATURE_TAG_IS_TESSALY_FC, 1},
      {"fec_enable by port type", tessalyFc, FEATURE_TAG_FEC_ENABLE, 1},
      {"tessaly_G6 by chip", g6, FEATURE_TAG_IS_TESSALY_G6, 1},
      {"blade by model prefix", bladeByModel, FEATURE_TAG_BLADE, 1},
      {"no blade by another model", otherModel, FEATURE_TAG_BLADE, 0},
      {"blade FD0D/FD23", fd0dBlade, FEATURE_TAG_BLADE, 1},
      {"blade FE12 OEM", oemBlade, FEATURE_TAG_BLADE, 1},
      {"blade by chip", chipBlade, FEATURE_TAG_BLADE, 1},
      {"holvickblade by chip", chipBlade, FEATURE_TAG_IS_HOLVICK_BLADE, 1},
      {"no blade", Port(0xF100), FEATURE_TAG_BLADE, 0},
      {"Refresh_Attrs", Port(0xF100), FEATURE_TAG_REFRESH_ATTRS, 0},
      {"tag without text", Port(0xF100), 444, 255},
      {"tag 511", Port(0xF100), 511, 255},
  };
  // Unlike the exceptions of the table, these tags describe what the port is, so a port that does
  // not match gets 0 rather than the usual 1.
  for (const auto& c : cases) EXPECT_EQ(Answer(c.port, c.tag), c.answer) << c.what;
}

TEST(FeatureRulesTest, TheAllGroupAnswersBeforeThePortGroups) {
  // A table whose "all" group answers a tag for every port, then a group of
  // device F100: the "all" group wins, and its device group answers the rest.
  const auto groups = Groups({"all", "beacon=0", "EOL", "f100", "beacon=1", "pciregs=2", "EOL", "EOF"});
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xF100), FEATURE_TAG_BEACON, groups), 0u);
  // No group names E200, yet the "all" group still gives it 0, where a tag without any rule would
  // answer 1.
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xE200), FEATURE_TAG_BEACON, groups), 0u);
  // The "all" group has no pciregs item, so the search goes on to the f100 group and finds 2
  // there.
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xF100), FEATURE_TAG_PCIREGS, groups), 2u);
  // A value that is no digit reads as 0.
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xF100), FEATURE_TAG_BEACON, Groups({"f100", "beacon=x", "EOF"})), 0u);
  // Once a group names the port, no later group is consulted.
  const auto twice = Groups({"f100", "pciregs=2", "EOL", "f100", "beacon=0", "EOF"});
  // The first f100 group has no beacon item, so the answer falls back to 1; the beacon=0 in the
  // second group is not reached.
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xF100), FEATURE_TAG_BEACON, twice), 1u);
  // Only the first "all" group of more than one item is consulted.
  const auto alls = Groups({"all", "EOL", "all", "pciregs=2", "EOL", "all", "beacon=0", "EOF"});
  // The first "all" group has no items besides its name and is passed over, so the second one
  // supplies the 2.
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xF100), FEATURE_TAG_PCIREGS, alls), 2u);
  // The beacon=0 stands in the third "all" group, which is not read, so beacon keeps its usual
  // answer of 1.
  EXPECT_EQ(fc::CommonFeatureAnswer(Port(0xE200), FEATURE_TAG_BEACON, alls), 1u);
}

/* Whole vectors of three representative ports against their golden files:
 * any change to a rule shows as a diff. */
TEST(FeatureRulesTest, GoldenVectors) {
  // The chip flags are set by hand because Port fills in only the ids. The COMSTAR port goes
  // without them, so its vector differs from that of rules_f100 in the chip flag as well as in the
  // driver type.
  FeaturePort holvick = Port(0xF100);
  holvick.chip.holvickEnterprise = true;
  FeaturePort ferrant = Port(0xE100);
  ferrant.chip.ferrant = true;
  FeaturePort comstar = Comstar(Port(0xF100));
  const auto& groups = ShippedGroups();
  const std::pair<const char*, FeaturePort> ports[] = {
      {"rules_f100", holvick}, {"rules_e100", ferrant}, {"rules_f100_comstar", comstar}};
  for (const auto& [name, port] : ports) {
    std::array<uint8_t, FEATURE_TAG_COUNT> answers;
    // Every port uses the same shipped groups, so a change to the exception table can show up in
    // these files just as a change to a hard rule can.
    fc::ComputeFeatureAnswers(port, groups, answers);
    ExpectGoldenVector(name, answers);
  }
}

}  // namespace
}  // namespace fc_test
