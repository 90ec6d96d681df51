/* The board map reaches converged functions only through the table the
 * converged model registers, and answers as on a host without converged
 * adapters while none is registered. */
#include <gtest/gtest.h>

#include <cstring>

#include "fc/board_map.h"
#include "fc/converged_model.h"

namespace {

/* Two converged functions, boards 256 and 257, of PCI device 0x0720. */
constexpr uint32_t kFunctions = 2;
// File scope, because the table's callbacks carry no context. The count survives from test to
// test, so a test that checks it resets it first.
int builds = 0;
uint8_t lastRebuild = 0xFF;

// Keeps the low byte of the board number: 256 gives a last byte of 0x00 and 257 gives 0x01, which
// is all that tells the two names apart.
HBA_NAME FunctionName(uint32_t board) {
  HBA_NAME name = {};
  name.wwn[0] = 0x10;
  name.wwn[7] = static_cast<uint8_t>(board);
  return name;
}

int Build(uint8_t rebuild) {
  ++builds;
  lastRebuild = rebuild;
  return 0;
}
uint32_t Count(uint32_t* count) {
  *count = kFunctions;
  return 0;
}
uint32_t BoardNumber(HBA_NAME, uint32_t*) { return 1; }
uint32_t PortName(uint32_t board, HBA_NAME* name) {
  // Accepts 256 and 257 and fails for the rest, so the board map cannot get a name for a board the
  // count does not cover.
  if (board < kFirstConvergedBoard || board >= kFirstConvergedBoard + kFunctions) return 1;
  *name = FunctionName(board);
  return 0;
}
uint32_t Attribute(HBA_NAME, uint32_t attribute, uint32_t* value) {
  // The one attribute this model knows; its value comes back in the test as the AdapterFamily of
  // board 256.
  if (attribute != 527) return 1;
  *value = 0x0720;
  return 0;
}
uint32_t FcoePort(HBA_NAME, HBA_NAME*) { return 1; }
CCvnCNAMgmt* Make(CCvnFeatureList*, const char*) { return nullptr; }
void Destroy(CCvnCNAMgmt*) {}
bool IsBuilt(const CCvnCNAMgmt*) { return false; }
bool Facts(const CCvnCNAMgmt*, HBA_NAME, ConvergedAdapterFacts*) { return false; }

constexpr ConvergedModel kFake = {.build = Build,
                                  .board_count = Count,
                                  .board_number = BoardNumber,
                                  .port_name = PortName,
                                  .attribute_int32 = Attribute,
                                  .fcoe_port_name = FcoePort,
                                  .make = Make,
                                  .destroy = Destroy,
                                  .is_built = IsBuilt,
                                  .adapter_facts = Facts};

class ConvergedModelTable : public testing::Test {
 protected:
  // Without this the fake table would stay registered for tests that run later in the same
  // process.
  void TearDown() override { RegisterConvergedModel(nullptr); }
};

TEST_F(ConvergedModelTable, TheBoardMapAsksTheRegisteredModel) {
  RegisterConvergedModel(&kFake);
  builds = 0;
  // A first argument of 0 leads to one Build call with rebuild 1, and a null count is accepted
  // with it. The call below with 1 fetches the count.
  EXPECT_EQ(SynchWithVori(0, nullptr), 0);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(lastRebuild, 1);
  uint32_t count = 0;
  EXPECT_EQ(SynchWithVori(1, &count), 0);
  EXPECT_EQ(count, kFunctions);
  EXPECT_EQ(GetLocalCorvanePortCount(), kFunctions);

  HBA_NAME name = {};
  ASSERT_EQ(CvnGetWwpn(257, &name), 0u);
  EXPECT_EQ(std::memcmp(name.wwn, FunctionName(257).wwn, 8), 0);
  EXPECT_EQ(AdapterFamily(256), 0x0720u);

  uint32_t boards[4] = {};
  // Goes in as the capacity of boards and comes back as the number of entries filled, here 4 in
  // and 2 out.
  uint32_t room = 4;
  ASSERT_EQ(GetAllLocalHBAInstances(&room, boards), 0u);
  EXPECT_EQ(room, kFunctions);
  EXPECT_EQ(boards[0], 256u);
  EXPECT_EQ(boards[1], 257u);
}

TEST_F(ConvergedModelTable, WithoutAModelNoConvergedBoardIsKnown) {
  RegisterConvergedModel(&kFake);
  // Registering first and then passing null shows that null takes a table away, not merely that
  // none was there.
  RegisterConvergedModel(nullptr);
  EXPECT_EQ(SynchWithVori(0, nullptr), 1);
  // Starts at a value other than 0, so the 0 expected below must have been written by the call.
  uint32_t count = 7;
  EXPECT_EQ(SynchWithVori(1, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(GetLocalCorvanePortCount(), 0u);
  HBA_NAME name = {};
  EXPECT_EQ(CvnGetWwpn(256, &name), 2u);
  EXPECT_EQ(AdapterFamily(256), 0u);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(256), 7);
}

}  // namespace
