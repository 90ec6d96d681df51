#include "base/feature_query.h"

#include "base/registered_table.h"
#include "mavrik/status.h"

namespace {

uint32_t NoFeatureList(HBA_NAME, uint32_t, uint32_t* answer) {
  if (answer != nullptr) *answer = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

constexpr FeatureQuery kNoFeatureQuery = {.get = NoFeatureList};

constinit RegisteredTable<FeatureQuery> registered(kNoFeatureQuery);

}  // namespace

void RegisterFeatureQuery(const FeatureQuery* query) { registered.Register(query); }

uint32_t AskHbaFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) { return registered.Get().get(port, tag, answer); }
