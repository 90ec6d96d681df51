/* The tables the dump entry points decide by: the version gate over its
 * version reader, and the kind of port from its feature tags. */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "diag/dumps/dump_steps.h"
#include "mavrik/features.h"

namespace {

bool MajorTwo(uint32_t, uint8_t* major) {
  *major = 2;
  return true;
}
bool MajorOne(uint32_t, uint8_t* major) {
  *major = 1;
  return true;
}
bool NoDriverInfo(uint32_t, uint8_t*) { return false; }

TEST(DumpVersionGate, ByDriverType) {
  struct Case {
    uint32_t type;
    const char* version;
    DumpInterfaceMajor major;
    bool passes;
  };
  const Case cases[] = {
      {7, "11.2.156.19", NoDriverInfo, true}, {7, "1.0.0", NoDriverInfo, false},
      {8, "1.0.1", NoDriverInfo, true},       {13, "v1,0,0", NoDriverInfo, false},
      {4, "V2", NoDriverInfo, true},
      {1, "1.0.0.5", NoDriverInfo, false},    {1, "1.0.0.6", NoDriverInfo, true},
      {2, "1.0.0.5", NoDriverInfo, false},    {2, "1.0.0.6", NoDriverInfo, true},
      {11, "1.0.0.5", NoDriverInfo, false},   {11, "1.0.0.6", NoDriverInfo, true},
      {12, "1.0.0.5", NoDriverInfo, false},   {12, "1.0.0.6", NoDriverInfo, true},
      {14, "1.0.0.5", NoDriverInfo, false},   {14, "1.0.0.6", NoDriverInfo, true},
      {3, "6.9", NoDriverInfo, false},        {3, "6.10a", NoDriverInfo, true},
      {3, "7", NoDriverInfo, true},
      {6, "0.0", MajorTwo, true},             {6, "9.9", MajorOne, false},
      {9, "0.0", MajorTwo, true},             {9, "9.9", NoDriverInfo, false},
      {0, "99.0.0.0", MajorTwo, false},       {10, "99.0.0.0", MajorTwo, false},
      {15, "99.0.0.0", MajorTwo, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DumpVersionPasses(c.type, c.version, 0, c.major), c.passes) << c.type << " " << c.version;
}

TEST(DumpVersionGate, ReaderSeparatorsAndLowercaseCut) {
  using V = std::array<uint32_t, 4>;
  struct Case {
    uint32_t type;
    const char* text;
    V numbers;
  };
  const Case cases[] = {
      {7, "11.2.156.19", {11, 2, 156, 0}},      {1, "11.2.156.19", {11, 2, 156, 19}},
      {1, "v1,2V3.4", {1, 2, 3, 4}},             {1, "1..2", {1, 2, 0, 0}},
      {7, "", {0, 0, 0, 0}},                     {7, "x.y.z", {0, 0, 0, 0}},
      {7, "99999999999.1", {UINT32_MAX, 1, 0, 0}},
      {3, "6.10a5", {6, 10, 0, 0}},              {3, "6.1B0", {6, 1, 0, 0}},
      {6, "12", {12, 0, 0, 0}},                  {9, "v5.a1", {0, 0, 0, 0}},
      {0, "1.2.3.4", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpReadVersion(c.type, c.text), c.numbers) << c.type << " " << c.text;
}

/* The tags a fake port answers as set. */
std::set<uint32_t> gSet;
bool AskFake(HBA_NAME, uint32_t tag) { return gSet.count(tag) != 0; }

TEST(DumpPortKind, FromTheFeatureTags) {
  struct Case {
    std::set<uint32_t> tags;
    DumpPortKind kind;
  };
  const Case cases[] = {
      {{}, kDumpPortFc},
      {{FEATURE_TAG_IS_MW}, kDumpPortCnaNic},
      {{FEATURE_TAG_IS_MW, FEATURE_TAG_IS_MW_FCoE}, kDumpPortCnaFcoe},
      {{FEATURE_TAG_IS_TESSALY_FC}, kDumpPortTessalyFc},
      {{FEATURE_TAG_IS_TESSALY_CNA}, kDumpPortTessalyCna},
      {{FEATURE_TAG_IS_TESSALY_CNA, FEATURE_TAG_IS_MW, FEATURE_TAG_IS_MW_FCoE}, kDumpPortTessalyCna},
      {{FEATURE_TAG_IS_MW, FEATURE_TAG_IS_TESSALY_FC}, kDumpPortCnaNic},
      {{FEATURE_TAG_IS_MW_FCoE}, kDumpPortFc},
  };
  for (const Case& c : cases) {
    gSet = c.tags;
    EXPECT_EQ(DumpPortKindOf(HBA_NAME{}, AskFake), c.kind) << c.tags.size();
  }
  gSet.clear();
}

}  // namespace
