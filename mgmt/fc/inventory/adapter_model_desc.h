/*
 * Model names and descriptions of adapters by their PCI ids, for adapters
 * whose VPD names no model.
 */
#ifndef MGMT_FC_ADAPTER_MODEL_DESC_H
#define MGMT_FC_ADAPTER_MODEL_DESC_H

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kModelTextBytes = 256;

/* 1060 bytes: the ids and the capacities of the four texts go in, the
 * texts come out. */
struct ADAPTER_MODEL_DESC {
  uint32_t deviceId, vendorId, subsystemId, subsystemVendorId;
  uint32_t modelSize, shortDescSize, longDescSize, baseModelSize;
  uint32_t reserved;
  char model[kModelTextBytes];
  char shortDescription[kModelTextBytes];
  char longDescription[kModelTextBytes];
  char baseModel[kModelTextBytes];
};
static_assert(sizeof(ADAPTER_MODEL_DESC) == 1060);
static_assert(offsetof(ADAPTER_MODEL_DESC, model) == 36 && offsetof(ADAPTER_MODEL_DESC, shortDescription) == 292 &&
              offsetof(ADAPTER_MODEL_DESC, longDescription) == 548 && offsetof(ADAPTER_MODEL_DESC, baseModel) == 804);

/* Fills the four texts (each cut at its capacity, at most 256) from the
 * first table row that knows the ids.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) no row knows them, or a
 * null record. */
uint32_t GetAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);

#endif
