/*
 * The family tables behind the adapter model lookup (mavrik/adapter_models.h):
 * one table per ASIC family, each its entries keyed by the four PCI ids,
 * then its fallback texts chosen without the subsystem ids, and one body
 * that answers a query record from any of them.
 */
#ifndef MGMT_MODELS_FAMILY_TABLE_H
#define MGMT_MODELS_FAMILY_TABLE_H

#include <cstdint>
#include <span>

#include "mavrik/adapter_models.h"

namespace models {

/* The texts of one answer. baseModel is null in the converged tables,
 * whose base model is the family's series model for every answer. */
struct ModelTexts {
  const char* model;
  const char* shortDescription;
  const char* longDescription;
  const char* baseModel;
};

/* The texts an entry or fallback answers with; `dualPort`, when not null,
 * is the set for a record whose dualPort is non-zero. */
struct TextChoice {
  ModelTexts texts;
  const ModelTexts* dualPort;
};

/* One entry, keyed by the full tuple of ids. */
struct ModelEntry {
  uint16_t vendorId;
  uint16_t deviceId;
  uint16_t subsystemVendorId;
  uint16_t subsystemDeviceId;
  TextChoice answer;
};

/* A fallback: the texts of one device id, or of every device of the
 * family that no earlier fallback names (kAnyOtherDevice). */
inline constexpr uint32_t kAnyOtherDevice = 0;
struct Fallback {
  uint32_t deviceId;
  TextChoice answer;
};

struct FamilyTable {
  const char* family;
  uint16_t vendorId;             // the vendor id every entry carries
  int (*isMember)(uint32_t dev); // the family predicate on the device id
  const char* seriesModel;       // converged tables: the base model of every answer; else null
  std::span<const ModelEntry> entries;
  std::span<const Fallback> fallbacks;  // the last one is kAnyOtherDevice
};

/* A fallback of a converged table: the series model as the model, and one
 * text as both descriptions. */
constexpr Fallback ConvergedFallback(uint32_t deviceId, const char* seriesModel, const char* description) {
  return Fallback{deviceId, {{seriesModel, description, description, nullptr}, nullptr}};
}

extern const FamilyTable kWrenfoldTable;
extern const FamilyTable kPellixTable;
extern const FamilyTable kMarlowenTable;
extern const FamilyTable kTessalyG6Table;
extern const FamilyTable kTessalyTable;
extern const FamilyTable kHolvickTable;

/* Answers the record from the table: the checks on capacities, ids and
 * family, the series model, the first entry with the record's four ids,
 * else the fallback of its device id. RM_STATUS_OK, or RM_STATUS_ERROR
 * with nothing written. */
uint32_t AnswerFromTable(const FamilyTable& table, ADAPTER_MODEL_DESC* desc);

}  // namespace models

#endif
