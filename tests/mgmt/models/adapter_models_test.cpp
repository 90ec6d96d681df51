/* The adapter model lookup: query records through the exported functions
 * against the six family tables, test tables through the same body, and
 * the rules every row of the family tables keeps. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/board_kind.h"
#include "mavrik/adapter_models.h"
#include "mavrik/status.h"
#include "models/family_table.h"
#include "models/model_query.h"

namespace {

using models::FamilyTable;
using models::ModelTexts;

/* A query as a caller makes it, the texts filled with a mark so that a
 * declining table shows it wrote nothing. */
ADAPTER_MODEL_DESC Query(uint32_t device, uint32_t vendor = 0x10DF, uint32_t subsystemDevice = 0x7777,
                         uint32_t subsystemVendor = 0x10DF, uint32_t dualPort = 0) {
  ADAPTER_MODEL_DESC d = models::AdapterModelQuery(device, vendor, subsystemDevice, subsystemVendor);
  d.dualPort = dualPort;
  for (char* text : {d.model, d.shortDescription, d.longDescription, d.baseModel})
    std::memset(text, 'm', ADAPTER_MODEL_TEXT_BYTES);
  return d;
}

/* The texts a record should carry after the table answered with `texts`. */
struct Answer {
  std::string model, shortDescription, longDescription, baseModel;
};

Answer AnswerOf(const FamilyTable& table, const ModelTexts& texts) {
  return {texts.model, texts.shortDescription, texts.longDescription,
          table.seriesModel != nullptr ? table.seriesModel : texts.baseModel};
}

/* The table's fallback keyed by `device` (kAnyOtherDevice: its generic
 * one), single- or dual-port set. */
Answer FallbackOf(const FamilyTable& table, uint32_t device, bool dual = false) {
  for (const models::Fallback& f : table.fallbacks)
    if (f.deviceId == device) return AnswerOf(table, dual ? *f.answer.dualPort : f.answer.texts);
  ADD_FAILURE() << table.family << " has no fallback for " << device;
  return {};
}

Answer TextsOf(const ADAPTER_MODEL_DESC& d) {
  auto text = [](const char (&field)[ADAPTER_MODEL_TEXT_BYTES]) {
    return std::string(field, strnlen(field, sizeof field));
  };
  return {text(d.model), text(d.shortDescription), text(d.longDescription), text(d.baseModel)};
}

void ExpectTexts(const ADAPTER_MODEL_DESC& d, const Answer& want) {
  const Answer got = TextsOf(d);
  EXPECT_EQ(got.model, want.model);
  EXPECT_EQ(got.shortDescription, want.shortDescription);
  EXPECT_EQ(got.longDescription, want.longDescription);
  EXPECT_EQ(got.baseModel, want.baseModel);
}

using Lookup = uint32_t (*)(ADAPTER_MODEL_DESC*);

struct DeclineCase {
  const char* what;
  std::function<void(ADAPTER_MODEL_DESC&)> change;
  Lookup lookup = GetAdapterModelAndDesc;
};

TEST(AdapterModels, DeclinedRecordsStayAsTheyWere) {
  const DeclineCase cases[] = {
      {"device id 0", [](ADAPTER_MODEL_DESC& d) { d.deviceId = 0; }},
      {"vendor id 0", [](ADAPTER_MODEL_DESC& d) { d.vendorId = 0; }},
      {"subsystem device id 0", [](ADAPTER_MODEL_DESC& d) { d.subsystemDeviceId = 0; }},
      {"subsystem vendor id 0", [](ADAPTER_MODEL_DESC& d) { d.subsystemVendorId = 0; }},
      {"model capacity 255", [](ADAPTER_MODEL_DESC& d) { d.modelSize = 255; }},
      {"short capacity 255", [](ADAPTER_MODEL_DESC& d) { d.shortDescriptionSize = 255; }},
      {"long capacity 255", [](ADAPTER_MODEL_DESC& d) { d.longDescriptionSize = 255; }},
      {"base capacity 255", [](ADAPTER_MODEL_DESC& d) { d.baseModelSize = 255; }},
      {"capacity 0", [](ADAPTER_MODEL_DESC& d) { d.modelSize = 0; }},
      {"device of no family (0xE100)", [](ADAPTER_MODEL_DESC& d) { d.deviceId = 0xE100; }},
      {"Tessaly iSCSI function", [](ADAPTER_MODEL_DESC& d) { d.deviceId = 0xE240; }},
      {"device id beyond 16 bits", [](ADAPTER_MODEL_DESC& d) { d.deviceId = 0x1F100; }},
      {"Holvick table, Wrenfold device", [](ADAPTER_MODEL_DESC& d) { d.deviceId = 0x720; },
       GetHolvickAdapterModelAndDesc},
      {"Wrenfold table, Holvick device", [](ADAPTER_MODEL_DESC&) {}, GetWrenfoldAdapterModelAndDesc},
  };
  for (const DeclineCase& c : cases) {
    ADAPTER_MODEL_DESC d = Query(0xF100);
    c.change(d);
    const ADAPTER_MODEL_DESC before = d;
    EXPECT_EQ(c.lookup(&d), static_cast<uint32_t>(RM_STATUS_ERROR)) << c.what;
    EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << c.what << ": the record changed";
  }
  EXPECT_EQ(GetAdapterModelAndDesc(nullptr), static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_EQ(GetTessalyAdapterModelAndDesc(nullptr), static_cast<uint32_t>(RM_STATUS_ERROR));
}

struct AnswerCase {
  const char* what;
  ADAPTER_MODEL_DESC query;
  Answer want;
  Lookup lookup = GetAdapterModelAndDesc;
};

TEST(AdapterModels, EveryFamilyDeviceGetsItsFallback) {
  using models::kAnyOtherDevice;
  const AnswerCase cases[] = {
      {"Wrenfold 0x728: generic", Query(0x728), FallbackOf(models::kWrenfoldTable, kAnyOtherDevice)},
      {"Wrenfold 0x720: NIC", Query(0x720), FallbackOf(models::kWrenfoldTable, 0x720)},
      {"Wrenfold 0x722: iSCSI", Query(0x722), FallbackOf(models::kWrenfoldTable, 0x722)},
      {"Wrenfold 0x724: FCoE", Query(0x724), FallbackOf(models::kWrenfoldTable, 0x724)},
      {"Pellix 0x714: FCoE", Query(0x714, 0x19A2), FallbackOf(models::kPellixTable, 0x714)},
      {"Pellix 0x718: generic", Query(0x718, 0x19A2), FallbackOf(models::kPellixTable, kAnyOtherDevice)},
      {"Marlowen 0x702: iSCSI", Query(0x702, 0x19A2), FallbackOf(models::kMarlowenTable, 0x702)},
      {"Marlowen 0x211: generic", Query(0x211, 0x19A2), FallbackOf(models::kMarlowenTable, kAnyOtherDevice)},
      {"0xE300: the TessalyG6 table", Query(0xE300), FallbackOf(models::kTessalyG6Table, kAnyOtherDevice)},
      {"Tessaly table asked for 0xE300 directly", Query(0xE300),
       FallbackOf(models::kTessalyTable, kAnyOtherDevice), GetTessalyAdapterModelAndDesc},
      {"Tessaly 0xE200: Fibre Channel", Query(0xE200), FallbackOf(models::kTessalyTable, 0xE200)},
      {"Tessaly 0xE220: its own", Query(0xE220), FallbackOf(models::kTessalyTable, 0xE220)},
      {"Tessaly 0xE260: generic", Query(0xE260), FallbackOf(models::kTessalyTable, kAnyOtherDevice)},
      {"Holvick single-port", Query(0xF180), FallbackOf(models::kHolvickTable, kAnyOtherDevice)},
      {"Holvick dual-port", Query(0xF180, 0x10DF, 0x7777, 0x10DF, 1),
       FallbackOf(models::kHolvickTable, kAnyOtherDevice, true)},
      {"Holvick dual-port, any non-zero value", Query(0x338F, 0x10DF, 0x7777, 0x10DF, 0x80000000u),
       FallbackOf(models::kHolvickTable, kAnyOtherDevice, true)},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    ADAPTER_MODEL_DESC d = c.query;
    ASSERT_EQ(c.lookup(&d), static_cast<uint32_t>(RM_STATUS_OK));
    ExpectTexts(d, c.want);
  }
  ADAPTER_MODEL_DESC single = Query(0xF100), dual = Query(0xF100, 0x10DF, 0x7777, 0x10DF, 1);
  GetAdapterModelAndDesc(&single);
  GetAdapterModelAndDesc(&dual);
  EXPECT_STRNE(single.longDescription, dual.longDescription) << "the two Holvick sets differ";
}

/* Test tables over the same body, with rows the family tables do not
 * hold yet. */
constexpr ModelTexts kFirst{"FIRST", "first short", "first long", nullptr};
constexpr ModelTexts kSecond{"SECOND", "second short", "second long", nullptr};
constexpr models::ModelEntry kConvergedEntries[] = {
    {0x19A2, 0x712, 0x1137, 0x0042, {kFirst, nullptr}},
    {0x19A2, 0x712, 0x1137, 0x0042, {kSecond, nullptr}},
};
constexpr ModelTexts kNicFallback{"SERIES", "nic", "nic", nullptr};
constexpr ModelTexts kGeneric{"SERIES", "generic", "generic", nullptr};
constexpr models::Fallback kConvergedFallbacks[] = {
    {0x710, {kNicFallback, nullptr}},
    {models::kAnyOtherDevice, {kGeneric, nullptr}},
};
const FamilyTable kConverged{"converged test", 0x19A2, isPellixBoard, "SERIES", kConvergedEntries,
                             kConvergedFallbacks};

TEST(AdapterModelTable, FirstEntryOfAKeyWinsAndVendorMustMatch) {
  ADAPTER_MODEL_DESC d = Query(0x712, 0x19A2, 0x0042, 0x1137);
  ASSERT_EQ(models::AnswerFromTable(kConverged, &d), static_cast<uint32_t>(RM_STATUS_OK));
  ExpectTexts(d, {"FIRST", "first short", "first long", "SERIES"});

  d = Query(0x712, 0x10DF, 0x0042, 0x1137);
  ASSERT_EQ(models::AnswerFromTable(kConverged, &d), static_cast<uint32_t>(RM_STATUS_OK));
  ExpectTexts(d, {"SERIES", "generic", "generic", "SERIES"});

  d = Query(0x712, 0x19A2, 0x0043, 0x1137);
  ASSERT_EQ(models::AnswerFromTable(kConverged, &d), static_cast<uint32_t>(RM_STATUS_OK));
  ExpectTexts(d, {"SERIES", "generic", "generic", "SERIES"});
}

constexpr ModelTexts kF100Single{"F100-S", "F100 single", "F100 single long", "F100"};
constexpr ModelTexts kF100Dual{"F100-D", "F100 dual", "F100 dual long", "F100"};
constexpr ModelTexts kF015Single{"F015-S", "F015 single", "F015 single long", "F015"};
constexpr ModelTexts kF015Dual{"F015-D", "F015 dual", "F015 dual long", "F015"};
constexpr ModelTexts kOem{"OEM", "oem short", "oem long", "OEM"};
constexpr models::ModelEntry kHolvickEntries[] = {
    {0x10DF, 0xF100, 0x10DF, 0xF100, {kF100Single, &kF100Dual}},
    {0x10DF, 0xF015, 0x10DF, 0xF015, {kF015Single, &kF015Dual}},
    {0x10DF, 0xF100, 0x103C, 0x1234, {kOem, nullptr}},
};
const FamilyTable kHolvickLike{"Holvick test", 0x10DF, isHolvickBoard, nullptr, kHolvickEntries,
                               models::kHolvickTable.fallbacks};

TEST(AdapterModelTable, DualPortChoosesOnlyWhereAnEntryHasTwoSets) {
  struct Case {
    uint32_t device, subsystemVendor, subsystemDevice;
    const ModelTexts& single;
    const ModelTexts& dual;
  } const cases[] = {
      {0xF100, 0x10DF, 0xF100, kF100Single, kF100Dual},
      {0xF015, 0x10DF, 0xF015, kF015Single, kF015Dual},
      {0xF100, 0x103C, 0x1234, kOem, kOem},
  };
  for (const Case& c : cases) {
    for (uint32_t dualPort : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.device << "/" << c.subsystemDevice << " dualPort " << dualPort);
      ADAPTER_MODEL_DESC d = Query(c.device, 0x10DF, c.subsystemDevice, c.subsystemVendor, dualPort);
      ASSERT_EQ(models::AnswerFromTable(kHolvickLike, &d), static_cast<uint32_t>(RM_STATUS_OK));
      ExpectTexts(d, AnswerOf(kHolvickLike, dualPort != 0 ? c.dual : c.single));
    }
  }
}

TEST(AdapterModelTable, TextsAreCutToTheCapacityLessTwo) {
  static const std::string kLong(300, 'L');
  const ModelTexts texts{kLong.c_str(), kLong.c_str(), kLong.c_str(), kLong.c_str()};
  const models::ModelEntry entries[] = {{0x10DF, 0xF100, 0x10DF, 0xF100, {texts, nullptr}}};
  const FamilyTable table{"long texts", 0x10DF, isHolvickBoard, nullptr, entries, models::kHolvickTable.fallbacks};
  struct Case {
    uint32_t capacity;
    size_t length;
  } const cases[] = {{256, 254}, {257, 255}, {300, 255}, {0xFFFFFFFFu, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    ADAPTER_MODEL_DESC d = Query(0xF100, 0x10DF, 0xF100, 0x10DF);
    d.modelSize = d.shortDescriptionSize = d.longDescriptionSize = d.baseModelSize = c.capacity;
    ASSERT_EQ(models::AnswerFromTable(table, &d), static_cast<uint32_t>(RM_STATUS_OK));
    for (const char* text : {d.model, d.shortDescription, d.longDescription, d.baseModel}) {
      EXPECT_EQ(strnlen(text, ADAPTER_MODEL_TEXT_BYTES), c.length);
      EXPECT_EQ(std::string(text, c.length), kLong.substr(0, c.length));
    }
  }
}

/* What every row of the family tables keeps, so that rows added later are
 * checked as they drop in. */
TEST(AdapterModelTable, FamilyTablesKeepTheirForms) {
  auto checkTexts = [](const FamilyTable& t, const ModelTexts& x) {
    for (const char* text : {x.model, x.shortDescription, x.longDescription}) {
      ASSERT_NE(text, nullptr);
      EXPECT_LE(std::strlen(text), 84u) << text;
    }
    EXPECT_LE(std::strlen(x.model), 16u) << x.model;
    EXPECT_EQ(x.baseModel == nullptr, t.seriesModel != nullptr) << "a base model where the table has none";
  };
  for (const FamilyTable* t : {&models::kWrenfoldTable, &models::kPellixTable, &models::kMarlowenTable,
                               &models::kTessalyG6Table, &models::kTessalyTable, &models::kHolvickTable}) {
    SCOPED_TRACE(t->family);
    for (const models::ModelEntry& e : t->entries) {
      EXPECT_EQ(e.vendorId, t->vendorId);
      EXPECT_TRUE(t->isMember(e.deviceId)) << e.deviceId;
      EXPECT_TRUE(e.subsystemVendorId != 0 && e.subsystemDeviceId != 0);
      checkTexts(*t, e.answer.texts);
      if (e.answer.dualPort == nullptr) continue;
      EXPECT_EQ(t, &models::kHolvickTable);
      EXPECT_TRUE((e.deviceId == 0xF100 || e.deviceId == 0xF015) && e.subsystemVendorId == 0x10DF &&
                  e.subsystemDeviceId == e.deviceId);
      checkTexts(*t, *e.answer.dualPort);
    }
    ASSERT_FALSE(t->fallbacks.empty());
    EXPECT_EQ(t->fallbacks.back().deviceId, models::kAnyOtherDevice) << "every device of the family answers";
    for (const models::Fallback& f : t->fallbacks) {
      checkTexts(*t, f.answer.texts);
      if (f.answer.dualPort != nullptr) checkTexts(*t, *f.answer.dualPort);
      EXPECT_TRUE(f.answer.dualPort == nullptr || t == &models::kHolvickTable) << "only Holvick reads dualPort";
      if (t->seriesModel == nullptr) continue;
      EXPECT_STREQ(f.answer.texts.model, t->seriesModel) << "a converged fallback's model is the series model";
      EXPECT_STREQ(f.answer.texts.shortDescription, f.answer.texts.longDescription);
    }
  }
}

}  // namespace
