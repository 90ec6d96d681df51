/* The lookup of adapter model texts: one body over every family table, and
 * the dispatch across the six in their fixed order. */
#include "mavrik/adapter_models.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "mavrik/status.h"
#include "models/family_table.h"
#include "models/model_query.h"

namespace models {
namespace {

bool HasRoom(const ADAPTER_MODEL_DESC& d) {
  return std::min({d.modelSize, d.shortDescriptionSize, d.longDescriptionSize, d.baseModelSize}) >=
         ADAPTER_MODEL_TEXT_BYTES;
}

bool HasIds(const ADAPTER_MODEL_DESC& d) {
  return d.deviceId != 0 && d.vendorId != 0 && d.subsystemDeviceId != 0 && d.subsystemVendorId != 0;
}

bool Matches(const ModelEntry& e, const ADAPTER_MODEL_DESC& d) {
  return e.vendorId == d.vendorId && e.deviceId == d.deviceId && e.subsystemVendorId == d.subsystemVendorId &&
         e.subsystemDeviceId == d.subsystemDeviceId;
}

/* The entry with the record's four ids, the first in table order, else
 * the fallback of its device id; null when the table has neither. */
const TextChoice* FindAnswer(const FamilyTable& table, const ADAPTER_MODEL_DESC& d) {
  const auto entry = std::find_if(table.entries.begin(), table.entries.end(),
                                  [&](const ModelEntry& e) { return Matches(e, d); });
  if (entry != table.entries.end()) return &entry->answer;
  const auto fallback = std::find_if(table.fallbacks.begin(), table.fallbacks.end(), [&](const Fallback& f) {
    return f.deviceId == d.deviceId || f.deviceId == kAnyOtherDevice;
  });
  return fallback != table.fallbacks.end() ? &fallback->answer : nullptr;
}

/* A "%s" copy bounded by the capacity minus one, the terminator included,
 * and by the field: at most capacity - 2 characters and a NUL. */
void WriteText(char (&field)[ADAPTER_MODEL_TEXT_BYTES], uint32_t capacity, const char* text) {
  const std::size_t bound = std::min<std::size_t>(capacity - 1u, sizeof field);
  std::snprintf(field, bound, "%s", text != nullptr ? text : "");
}

}  // namespace

uint32_t AnswerFromTable(const FamilyTable& table, ADAPTER_MODEL_DESC* desc) {
  if (desc == nullptr || !HasRoom(*desc) || !HasIds(*desc) || table.isMember(desc->deviceId) == 0)
    return RM_STATUS_ERROR;
  const TextChoice* answer = FindAnswer(table, *desc);
  if (answer == nullptr) return RM_STATUS_ERROR;
  const ModelTexts& texts = desc->dualPort != 0 && answer->dualPort != nullptr ? *answer->dualPort : answer->texts;
  WriteText(desc->model, desc->modelSize, texts.model);
  WriteText(desc->shortDescription, desc->shortDescriptionSize, texts.shortDescription);
  WriteText(desc->longDescription, desc->longDescriptionSize, texts.longDescription);
  WriteText(desc->baseModel, desc->baseModelSize, table.seriesModel != nullptr ? table.seriesModel : texts.baseModel);
  return RM_STATUS_OK;
}

ADAPTER_MODEL_DESC AdapterModelQuery(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemDeviceId,
                                     uint32_t subsystemVendorId) {
  ADAPTER_MODEL_DESC desc{};
  desc.deviceId = deviceId;
  desc.vendorId = vendorId;
  desc.subsystemDeviceId = subsystemDeviceId;
  desc.subsystemVendorId = subsystemVendorId;
  desc.modelSize = desc.shortDescriptionSize = desc.longDescriptionSize = desc.baseModelSize =
      ADAPTER_MODEL_TEXT_BYTES;
  return desc;
}

}  // namespace models

extern "C" {

uint32_t GetWrenfoldAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  return models::AnswerFromTable(models::kWrenfoldTable, desc);
}
uint32_t GetPellixAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  return models::AnswerFromTable(models::kPellixTable, desc);
}
uint32_t GetMarlowenAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  return models::AnswerFromTable(models::kMarlowenTable, desc);
}
uint32_t GetTessalyG6AdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  return models::AnswerFromTable(models::kTessalyG6Table, desc);
}
uint32_t GetTessalyAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  return models::AnswerFromTable(models::kTessalyTable, desc);
}
uint32_t GetHolvickAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  return models::AnswerFromTable(models::kHolvickTable, desc);
}

uint32_t GetAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  // TessalyG6 before Tessaly: device 0xE300 belongs to both families.
  constexpr uint32_t (*kInOrder[])(ADAPTER_MODEL_DESC*) = {
      GetWrenfoldAdapterModelAndDesc,  GetPellixAdapterModelAndDesc,  GetMarlowenAdapterModelAndDesc,
      GetTessalyG6AdapterModelAndDesc, GetTessalyAdapterModelAndDesc, GetHolvickAdapterModelAndDesc};
  for (auto* table : kInOrder)
    if (table(desc) == RM_STATUS_OK) return RM_STATUS_OK;
  return RM_STATUS_ERROR;
}

}  // extern "C"
