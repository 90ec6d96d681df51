#include "fc/pending_p21-fcops2.h"

#include <cstring>
#include <vector>

#include "fc/driver_settings.h"
#include "mavrik/status.h"

uint32_t CvnRefreshCNAAttrs(HBA_NAME, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t CvnGetCNAAttrString(HBA_NAME, uint32_t, char*, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t getDriverParamVal(HBA_NAME name, const char* parameter, uint32_t* value) {
  if (parameter == nullptr || value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::vector<DriverParam> table(fc::kMaxDriverParams);
  uint32_t count = 0;
  const uint32_t read = GetCfgParamUnix(-1, name, table.data(), &count);
  if (read != RM_STATUS_OK) return read;
  for (uint32_t i = 0; i < count && i < table.size(); ++i) {
    if (strncmp(table[i].name, parameter, sizeof table[i].name) == 0) {
      *value = table[i].current;
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t getAddlHbaAttributes(const HBA_NAME*, HBA_HANDLE, ADDL_HBA_ATTRIBUTES*, const HBA_ADAPTERATTRIBUTES*) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t getAddlHbaStatistics(const HBA_NAME*, HBA_HANDLE, ADDL_HBA_STATISTICS*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t GetAdapterModelAndDesc(ADAPTER_MODEL_DESC*) { return RM_STATUS_ERROR; }

extern "C" uint32_t _IntDiagAvailable(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
