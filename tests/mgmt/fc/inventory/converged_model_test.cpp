/* The board map and the feature list reach the converged model only
 * through the table it registers, and answer as on a host without
 * converged adapters while none is registered. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fc/inventory/board_map.h"
#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"

namespace {

/* Two converged functions, boards 256 and 257, of PCI device 0x0720. */
constexpr uint32_t kFunctions = 2;
// These counters live as long as the process, so a test sets them back before it relies on a
// count.
int builds = 0;
uint8_t lastRebuild = 0xFF;

// The last byte is the low byte of the board number, 0 for board 256 and 1 for 257, so the two
// names differ and can be worked out again for comparison.
HBA_NAME FunctionName(uint32_t board) {
  HBA_NAME name = {};
  name.wwn[0] = 0x10;
  name.wwn[7] = static_cast<uint8_t>(board);
  return name;
}

// Keeps the argument it was given, so a test can tell a rebuild from a plain build.
int Build(uint8_t rebuild) {
  ++builds;
  lastRebuild = rebuild;
  return 0;
}
uint32_t Count(uint32_t* count) {
  *count = kFunctions;
  return 0;
}
// Fails for every name; the boards are found by count and number instead.
uint32_t BoardNumber(HBA_NAME, uint32_t*) { return 1; }
uint32_t PortName(uint32_t board, HBA_NAME* name) {
  // Accepts just the two numbers from kFirstConvergedBoard on, so a request for a board past the
  // count fails as it would for a missing function.
  if (board < kFirstConvergedBoard || board >= kFirstConvergedBoard + kFunctions) return 1;
  *name = FunctionName(board);
  return 0;
}
uint32_t Attribute(HBA_NAME, uint32_t attribute, uint32_t* value) {
  // Attribute 527 is the one the board map needs for the family; answering nothing else would
  // expose a request for another attribute.
  if (attribute != 527) return 1;
  *value = 0x0720;
  return 0;
}
uint32_t FcoePort(HBA_NAME, HBA_NAME*) { return 1; }
// Makes no object, so this table can serve the board map but gives a feature list no model to own.
CCvnCNAMgmt* Make(CCvnFeatureList*, const char*) { return nullptr; }
void Destroy(CCvnCNAMgmt*) {}
bool IsBuilt(const CCvnCNAMgmt*) { return false; }
void NoHold() {}
bool Facts(HBA_NAME, ConvergedAdapterFacts*) { return false; }

bool NoMac(HBA_NAME, HBA_NAME*) { return false; }
bool Unknown(HBA_NAME) { return false; }
uint32_t NoFeature(HBA_NAME, uint32_t, uint32_t*) { return 2; }
uint32_t NoFeatures(HBA_NAME, uint32_t, uint8_t*) { return 2; }
uint32_t NoText(HBA_NAME, uint32_t, char*, uint32_t) { return 2; }
uint32_t NoAttribute64(HBA_NAME, uint32_t, uint64_t*) { return 2; }
uint32_t NoRefresh(HBA_NAME, uint32_t) { return 2; }
uint32_t NoPciIds(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint8_t*, uint8_t*) { return 1; }

// The entries for hold and release share one empty function, as nothing here is locked.
constexpr ConvergedModel kFake = {.build = Build,
                                  .board_count = Count,
                                  .board_number = BoardNumber,
                                  .port_name = PortName,
                                  .attribute_int32 = Attribute,
                                  .fcoe_port_name = FcoePort,
                                  .make = Make,
                                  .destroy = Destroy,
                                  .is_built = IsBuilt,
                                  .hold_shared = NoHold,
                                  .release_shared = NoHold,
                                  .adapter_facts = Facts,
                                  .function_by_current_mac = NoMac,
                                  .knows_function = Unknown,
                                  .feature = NoFeature,
                                  .feature_list = NoFeatures,
                                  .attribute_string = NoText,
                                  .attribute_int64 = NoAttribute64,
                                  .refresh = NoRefresh,
                                  .pci_ids = NoPciIds};

/* A model object the feature list owns: made, deleted and asked about by
 * the table alone, never looked into. */
int modelStandIn = 0;
// The address of a plain int serves as the model pointer. It may be compared and passed around but
// must not be dereferenced, since no such object exists behind it.
CCvnCNAMgmt* const kModelObject = reinterpret_cast<CCvnCNAMgmt*>(&modelStandIn);
int made = 0;
int deleted = 0;
const CCvnCNAMgmt* askedModel = nullptr;

CCvnCNAMgmt* MakeObject(CCvnFeatureList*, const char* logPath) {
  ++made;
  // Without a log path there is no object, so a test that gets one also shows that the list passed
  // a path.
  return logPath != nullptr ? kModelObject : nullptr;
}
void DeleteObject(CCvnCNAMgmt* model) {
  if (model == kModelObject) ++deleted;
}
bool ObjectBuilt(const CCvnCNAMgmt* model) { return model == kModelObject; }
/* Every function belongs to a Tessaly and Wrenfold adapter with node tag 7
 * (the entry reads the list's model itself, as the model's own does). */
bool AdapterOf(HBA_NAME, ConvergedAdapterFacts* facts) {
  const CCvnCNAMgmt* model = gMainFeatureList.GetCNAMgmt();
  // Kept even when the check below fails, so a test can see which model was in place.
  askedModel = model;
  if (model != kModelObject) return false;
  *facts = {.model_tag = 7, .tessaly = true, .wrenfold = true};
  return true;
}

// The board entries are those of kFake. What differs is the object side: making, deleting and
// testing a model, and the adapter facts.
constexpr ConvergedModel kWithAdapters = {.build = Build,
                                          .board_count = Count,
                                          .board_number = BoardNumber,
                                          .port_name = PortName,
                                          .attribute_int32 = Attribute,
                                          .fcoe_port_name = FcoePort,
                                          .make = MakeObject,
                                          .destroy = DeleteObject,
                                          .is_built = ObjectBuilt,
                                          .hold_shared = NoHold,
                                          .release_shared = NoHold,
                                          .adapter_facts = AdapterOf,
                                          .function_by_current_mac = NoMac,
                                          .knows_function = Unknown,
                                          .feature = NoFeature,
                                          .feature_list = NoFeatures,
                                  .attribute_string = NoText,
                                  .attribute_int64 = NoAttribute64,
                                  .refresh = NoRefresh,
                                  .pci_ids = NoPciIds};

class ConvergedModelTable : public testing::Test {
 protected:
  // The registered table is global; left in place it would change what the next test sees.
  void TearDown() override { RegisterConvergedModel(nullptr); }
};

TEST_F(ConvergedModelTable, TheBoardMapAsksTheRegisteredModel) {
  RegisterConvergedModel(&kFake);
  builds = 0;
  // A first argument of 0 builds the model, and the model is told to rebuild. An argument of 1
  // only fetches the count, as the second call shows.
  EXPECT_EQ(SynchWithVori(0, nullptr), 0);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(lastRebuild, 1);
  uint32_t count = 0;
  EXPECT_EQ(SynchWithVori(1, &count), 0);
  EXPECT_EQ(count, kFunctions);
  /* The Fibre Channel ports of the board map (an earlier start of this
   * process may have built it) come first. */
  const uint32_t fc = static_cast<uint32_t>(CvnGetCorvaneBoardCount());
  EXPECT_EQ(GetLocalCorvanePortCount(), fc + kFunctions);

  HBA_NAME name = {};
  ASSERT_EQ(CvnGetWwpn(257, &name), 0u);
  EXPECT_EQ(std::memcmp(name.wwn, FunctionName(257).wwn, 8), 0);
  // The family is the value the model gave for attribute 527.
  EXPECT_EQ(AdapterFamily(256), 0x0720u);

  // Leaves room for two more boards than expected. The size goes in as the capacity and comes back
  // as the number written, here the Fibre Channel count plus 2.
  std::vector<uint32_t> boards(fc + 4);
  uint32_t room = static_cast<uint32_t>(boards.size());
  ASSERT_EQ(GetAllLocalHBAInstances(&room, boards.data()), 0u);
  EXPECT_EQ(room, fc + kFunctions);
  EXPECT_EQ(boards[fc], 256u);
  EXPECT_EQ(boards[fc + 1], 257u);
}

TEST_F(ConvergedModelTable, WithoutAModelNoConvergedBoardIsKnown) {
  RegisterConvergedModel(&kFake);
  // Registering first and then taking the table away shows that nothing of the earlier model stays
  // behind.
  RegisterConvergedModel(nullptr);
  EXPECT_EQ(SynchWithVori(0, nullptr), 1);
  // Starts at 7 so that the 0 below is known to be written by the call.
  uint32_t count = 7;
  EXPECT_EQ(SynchWithVori(1, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(GetLocalCorvanePortCount(), static_cast<uint32_t>(CvnGetCorvaneBoardCount()));
  HBA_NAME name = {};
  EXPECT_EQ(CvnGetWwpn(256, &name), 2u);
  EXPECT_EQ(AdapterFamily(256), 0u);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(256), 7);
}

TEST_F(ConvergedModelTable, TheFeatureListOwnsTheModelItMakesThroughTheTable) {
  {
    // The list lives in its own block so that its destructor runs before the last count is
    // checked.
    CCvnFeatureList list;
    EXPECT_EQ(list.InitCNAMgmt(0), 1u) << "no model registered";
    EXPECT_EQ(list.GetCNAMgmt(), nullptr);

    RegisterConvergedModel(&kWithAdapters);
    made = deleted = 0;
    EXPECT_EQ(list.InitCNAMgmt(0), 0u);
    EXPECT_EQ(list.GetCNAMgmt(), kModelObject);
    EXPECT_EQ(list.InitCNAMgmt(0), 0u);
    EXPECT_EQ(made, 1) << "an existing model is kept";
    // An argument of 1 asks for a rebuild: a second object is made and one is deleted.
    EXPECT_EQ(list.InitCNAMgmt(1), 0u);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(deleted, 1) << "a rebuild deletes the old model first";

    // The table may change; the object goes back to the table that made it.
    RegisterConvergedModel(nullptr);
  }
  // One deletion came from the rebuild and one from the destructor, although no table was
  // registered by then.
  EXPECT_EQ(deleted, 2);
}

TEST_F(ConvergedModelTable, PredicatesReadTheConvergedAdapterOfTheListsModel) {
  // Any name will do, because the adapter facts do not depend on it.
  const HBA_NAME any{{0x10, 0, 0, 1, 2, 3, 4, 5}};
  EXPECT_EQ(is_Wrenfold(any), 0u);
  EXPECT_EQ(is_Tessaly_CNA(any), 0u);

  RegisterConvergedModel(&kWithAdapters);
  // It has to be the global list, since the predicates and the facts entry read the model from
  // there.
  ASSERT_EQ(gMainFeatureList.InitCNAMgmt(0), 0u);
  EXPECT_EQ(is_Wrenfold(any), 1u);
  EXPECT_EQ(is_Tessaly_CNA(any), 1u);
  EXPECT_EQ(askedModel, kModelObject);
  EXPECT_EQ(CvnIsSriovSettable(any), 1u) << "the property model holds no node 7";

  RegisterConvergedModel(nullptr);
  // Must follow the removal of the table, otherwise the rebuild would make a new object. TearDown
  // does not empty this global list, so the test does it itself.
  gMainFeatureList.InitCNAMgmt(1);  // back to no model object
  EXPECT_EQ(gMainFeatureList.GetCNAMgmt(), nullptr);
  EXPECT_EQ(is_Wrenfold(any), 0u);
}

}  // namespace
