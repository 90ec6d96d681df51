#include "fc/params/driver_params_table.h"

#include <algorithm>

#include "fc/inventory/board_map.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

DriverParam gDriverParamsBuf1[fc::kMaxDriverParams];

namespace {

/* Driver types whose parameters this reader knows. */
constexpr uint32_t kParamDriverTypes[] = {4, 5, fc::kDriverTypeDefault, fc::kDriverTypeNewer,
                                          fc::kDriverTypeNewerOnOlderHost};

bool HasParams(uint32_t type) {
  return std::find(std::begin(kParamDriverTypes), std::end(kParamDriverTypes), type) != std::end(kParamDriverTypes);
}

}  // namespace

std::unique_lock<std::recursive_mutex> LockDriverParamTable() {
  static std::recursive_mutex tableLock;
  return std::unique_lock(tableLock);
}

uint32_t CheckDriverParams(HBA_NAME name) {
  uint32_t answer = 0;
  if (_IntGetHBAFeature(name, FEATURE_TAG_DRVPARAMS, &answer) == RM_STATUS_OK && answer == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  uint32_t type = 0;
  const uint32_t status = GetPortDriverType(name, &type);
  if (status != RM_STATUS_OK) return status;
  return HasParams(type) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t FillDriverParamTable(HBA_NAME name, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto lock = LockDriverParamTable();
  uint32_t read = 0;
  if (GetCfgParamUnix(-1, name, gDriverParamsBuf1, &read) != RM_STATUS_OK) return RM_STATUS_ERROR;
  const uint32_t room = *count;
  *count = read;
  return read > room ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

uint32_t GetDriverParams(HBA_NAME name, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t status = CheckDriverParams(name);
  return status != RM_STATUS_OK ? status : FillDriverParamTable(name, count);
}
