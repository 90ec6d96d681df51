#include "fc/params/driver_param_lookup.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/log.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_params_table.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

/* Records asked for by the first read; a list that answers "more data"
 * is read once more with the count it left. */
constexpr uint32_t kFirstReadRecords = 52;
constexpr uint32_t kLogDriverParams = 0x2;

bool AskAgain(uint32_t status) {
  return status == RM_STATUS_ERROR_MORE_DATA || status == RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}

}  // namespace

bool NamedExactly(const DriverParam& record, const char* parameter) {
  return std::string_view(record.name, strnlen(record.name, sizeof record.name)) == parameter;
}

uint32_t WalkAdapterDriverParams(HBA_NAME name, const std::function<bool(const DriverParam&)>& visit) {
  const HBA_HANDLE handle = findHbaByWwn(&name, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  uint32_t type = 0;
  const uint32_t typeStatus = GetDriverType(name, handle, &type);
  CloseLocalAdapter(handle);
  if (typeStatus != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;

  auto lock = LockDriverParamTable();
  uint32_t count = kFirstReadRecords;
  uint32_t status = ReadAdapterDriverParams(name, &count);
  if (AskAgain(status)) status = ReadAdapterDriverParams(name, &count);
  if (status != RM_STATUS_OK) return status;
  const uint32_t records = std::min(count, fc::kMaxDriverParams);
  for (uint32_t i = 0; i < records && visit(gDriverParamsBuf1[i]); ++i) {
  }
  return RM_STATUS_OK;
}

uint32_t getDriverParamVal(HBA_NAME name, const char* parameter, uint32_t* value) {
  if (parameter == nullptr || value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  bool found = false;
  const uint32_t status = WalkAdapterDriverParams(name, [&](const DriverParam& record) {
    if (!NamedExactly(record, parameter)) return true;
    *value = record.cur;
    found = true;
    return false;
  });
  if (status != RM_STATUS_OK || found) return status;
  if ((Options.LOG_MODE & kLogDriverParams) != 0)
    rm_fprintf(LogFp, "getDriverParamVal: driver param %s not found", parameter);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
