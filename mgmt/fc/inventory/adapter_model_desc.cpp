/* The model rows by PCI vendor and device id; a subsystem id of 0 in a
 * row stands for any. */
#include "fc/inventory/adapter_model_desc.h"

#include <algorithm>
#include <cstdio>

#include "mavrik/status.h"

namespace {

struct ModelRow {
  uint16_t vendorId, deviceId, subsystemId;
  const char* model;
  const char* shortDescription;
  const char* longDescription;
  const char* baseModel;
};

constexpr ModelRow kModels[] = {
    {0x10DF, 0xF100, 0, "CVF-7100", "CVF-7100 8Gb Fibre Channel Adapter",
     "CVF-7100 8Gb PCI Express Fibre Channel Host Bus Adapter", "CVF-7100"},
    {0x10DF, 0xF015, 0, "CVF-7150", "CVF-7150 8Gb Fibre Channel Adapter",
     "CVF-7150 8Gb PCI Express Fibre Channel Host Bus Adapter", "CVF-7150"},
    {0x10DF, 0xE100, 0, "CVF-8100", "CVF-8100 16Gb Fibre Channel Adapter",
     "CVF-8100 16Gb PCI Express Fibre Channel Host Bus Adapter", "CVF-8100"},
    {0x10DF, 0xE200, 0, "CVT-9200", "CVT-9200 32Gb Fibre Channel Adapter",
     "CVT-9200 32Gb PCI Express Fibre Channel Host Bus Adapter", "CVT-9200"},
    {0x10DF, 0x0704, 0, "CVV-3100", "CVV-3100 10Gb FCoE Converged Adapter",
     "CVV-3100 10Gb PCI Express FCoE Converged Network Adapter", "CVV-3100"},
};

void Fill(char* text, uint32_t capacity, const char* value) {
  std::snprintf(text, std::min(capacity, kModelTextBytes), "%s", value);
}

}  // namespace

uint32_t GetAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc) {
  if (desc == nullptr) return RM_STATUS_ERROR;
  for (const ModelRow& row : kModels) {
    if (row.vendorId != desc->vendorId || row.deviceId != desc->deviceId) continue;
    if (row.subsystemId != 0 && row.subsystemId != desc->subsystemId) continue;
    Fill(desc->model, desc->modelSize, row.model);
    Fill(desc->shortDescription, desc->shortDescSize, row.shortDescription);
    Fill(desc->longDescription, desc->longDescSize, row.longDescription);
    Fill(desc->baseModel, desc->baseModelSize, row.baseModel);
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}
