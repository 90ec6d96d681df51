#include "fc/params/driver_param_records.h"

#include <cstring>

#include "fc/inventory/board_map.h"
#include "fc/params/driver_params_table.h"
#include "mavrik/status.h"

namespace {

/* One record's fields; the name NUL-padded to the full record's width. */
template <class Source>
void CopyFields(DriverParam* to, const Source& from) {
  static_assert(sizeof from.name <= sizeof to->name);
  std::memset(to->name, 0, sizeof to->name);
  std::memcpy(to->name, from.name, sizeof from.name);
  to->low = from.low;
  to->high = from.high;
  to->def = from.def;
  to->current = from.current;
  std::memcpy(to->rest, from.rest, sizeof to->rest);
}

}  // namespace

void CopyDriverParams(DriverParam* destination, const DriverParam* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) CopyFields(&destination[i], source[i]);
}

void ConvertDriverParamsToGeneralFormat(DriverParam* destination, const DriverParamShort* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) CopyFields(&destination[i], source[i]);
}

uint32_t GetDriverParamsGlobal(HBA_NAME port, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  uint32_t type = 0;
  const uint32_t status = GetPortDriverType(port, &type);
  if (status != RM_STATUS_OK) return status;
  if (type != fc::kDriverTypeDefault && type != fc::kDriverTypeNewer && type != fc::kDriverTypeNewerOnOlderHost)
    return RM_STATUS_ERROR;
  /* The driver of this host keeps one table for all its adapters: its
   * values are the global ones. */
  uint32_t read = 0;
  const uint32_t got = GetCfgParamUnix(-1, port, gDriverParamsBuf1, &read);
  if (got == RM_STATUS_ERROR_INVALID_HANDLE || got == RM_STATUS_ERROR_INVALID_WWN_FORMAT) return got;
  if (got != RM_STATUS_OK) return RM_STATUS_ERROR;
  *count = read;
  return RM_STATUS_OK;
}
