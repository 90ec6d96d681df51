#include "fc/attributes/port_reads.h"

#include <sys/utsname.h>

#include <algorithm>

#include "fc/attributes/port_calls.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

bool FeatureAnswersYes(HBA_NAME name, uint32_t tag) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(name, tag, &answer) == RM_STATUS_OK && answer == 1;
}

bool ConvergedTagRefreshed(HBA_NAME name, uint32_t tag, uint32_t refreshMode) {
  if (!FeatureAnswersYes(name, tag)) return false;
  ThePortCalls().refresh_attrs(name, refreshMode);
  return true;
}

HBA_STATUS ReadPortZeroAttributes(HBA_HANDLE handle, HBA_PORTATTRIBUTES* attributes, PortReadEnd* end) {
  HBA_STATUS status = HBA_GetAdapterPortAttributes(handle, 0, attributes);
  if (status == HBA_STATUS_OK) {
    *end = PortReadEnd::kRead;
    return HBA_STATUS_OK;
  }
  if (status != HBA_STATUS_ERROR_STALE_DATA) {
    *end = PortReadEnd::kFailed;
    return status;
  }
  HBA_RefreshInformation(handle);
  status = HBA_GetAdapterPortAttributes(handle, 0, attributes);
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    const uint8_t* wwn = attributes->PortWWN.wwn;
    if (std::all_of(wwn, wwn + 8, [](uint8_t b) { return b == 0; })) {
      *end = PortReadEnd::kZeroPortName;
      return status;
    }
    status = HBA_STATUS_OK;
  }
  *end = status == HBA_STATUS_OK ? PortReadEnd::kRead : PortReadEnd::kRetryFailed;
  return status;
}

HBA_STATUS ReadAdapterAndPortZero(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* adapter, HBA_PORTATTRIBUTES* port,
                                  AdapterReadEnd* end) {
  HBA_STATUS status = HBA_GetAdapterAttributes(handle, adapter);
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    HBA_RefreshInformation(handle);
    status = HBA_GetAdapterAttributes(handle, adapter);
    if (status != HBA_STATUS_OK) {
      *end = AdapterReadEnd::kAdapterRetryFailed;
      return status;
    }
  } else if (status != HBA_STATUS_OK) {
    *end = AdapterReadEnd::kAdapterFailed;
    return status;
  }
  status = HBA_GetAdapterPortAttributes(handle, 0, port);
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    HBA_RefreshInformation(handle);
    status = HBA_GetAdapterPortAttributes(handle, 0, port);
    if (status != HBA_STATUS_OK && status != HBA_STATUS_ERROR_STALE_DATA) {
      *end = AdapterReadEnd::kPortRetryFailed;
      return status;
    }
  } else if (status != HBA_STATUS_OK) {
    *end = AdapterReadEnd::kPortFailed;
    return status;
  }
  *end = AdapterReadEnd::kRead;
  return HBA_STATUS_OK;
}

HBA_STATUS ReadPortZeroStatistics(HBA_HANDLE handle, HBA_PORTSTATISTICS* statistics, StatisticsReadEnd* end) {
  HBA_STATUS status = HBA_GetPortStatistics(handle, 0, statistics);
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    HBA_RefreshInformation(handle);
    status = HBA_GetPortStatistics(handle, 0, statistics);
    if (status != HBA_STATUS_OK && status != HBA_STATUS_ERROR_STALE_DATA) {
      *end = StatisticsReadEnd::kRetryFailed;
      return status;
    }
  } else if (status != HBA_STATUS_OK) {
    *end = StatisticsReadEnd::kFailed;
    return status;
  }
  *end = StatisticsReadEnd::kRead;
  return HBA_STATUS_OK;
}

std::string HostNameText() {
  utsname host{};
  if (uname(&host) != 0) return "DEFAULT HostName";
  return host.nodename;
}
