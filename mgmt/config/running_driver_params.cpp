#include "config/running_driver_params.h"

#include <string>
#include <vector>

#include "base/log.h"
#include "base/shared_services.h"
#include "config/driver_param_lists.h"
#include "config/driver_param_text.h"
#include "config/driver_params.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "mavrik/log.h"
#include "mavrik/status.h"

namespace {

/* The table of one board (-1: of the port) as the driver reports it. */
struct DriverTable {
  std::vector<DriverParam> records = std::vector<DriverParam>(fc::kMaxDriverParams);
  uint32_t count = 0;

  uint32_t Read(int board, HBA_NAME port) { return GetCfgParamUnix(board, port, records.data(), &count); }
  int Find(const char* text) const { return config::FindParam(records.data(), count, config::ParamName(text)); }
};

uint32_t ListOfPort(config::ParamList list, HBA_NAME port, uint32_t* count) {
  DriverTable table;
  const uint32_t status = table.Read(-1, port);
  *count = table.count;
  if (status != RM_STATUS_OK) return status;
  *count = config::StoreParamList(list, table.records.data(), table.count);
  return RM_STATUS_OK;
}

/* An all-adapters change names a parameter the given port lists. */
uint32_t CheckVisibleOnPort(HBA_NAME port, const char* text) {
  DriverTable table;
  if (table.Read(-1, port) != RM_STATUS_OK) return RM_STATUS_OK;
  const int at = table.Find(text);
  if (at < 0 || (table.records[at].exp & DP_EXP_VISIBLE) == 0) return RM_STATUS_ERROR_DRVPARAM_BAD_NAME;
  return RM_STATUS_OK;
}

/* The change on one board (-1: on the port), against its own table. */
uint32_t ChangeOnBoard(int board, HBA_NAME port, const char* text) {
  DriverTable table;
  if (const uint32_t status = table.Read(board, port); status != RM_STATUS_OK) return status;
  const std::optional<uint32_t> value = config::ParamValue(text);
  if (!value) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  const int at = table.Find(text);
  if (at < 0) return RM_STATUS_ERROR_DRVPARAM_BAD_NAME;
  const DriverParam& record = table.records[at];
  if (*value < record.low || *value > record.high) return RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE;
  if (!config::ChangesWhileRunning(record.dyn)) return RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC;
  return SetCfgParamUnix(board, port, static_cast<uint32_t>(at), *value);
}

}  // namespace

uint32_t GetDriverParamsLinux(HBA_NAME port, uint32_t* count) {
  return ListOfPort(config::ParamList::kAdapter, port, count);
}

uint32_t GetDriverParamsGlobalVMware(HBA_NAME port, uint32_t* count) {
  return ListOfPort(config::ParamList::kGlobal, port, count);
}

uint32_t SetDriverParamLinux(HBA_NAME port, const char* text, uint32_t flags, uint32_t type) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool allAdapters = (flags & DP_SET_ALL_ADAPTERS) != 0;
  if (type == kDriverTypeModprobe && (flags & DP_SET_PERMANENT) != 0 && !allAdapters)
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (allAdapters) {
    if (const uint32_t status = CheckVisibleOnPort(port, text); status != RM_STATUS_OK) return status;
  }
  /* No file takes the change on this road: a parameter the running driver
   * cannot change is reported as not changed, and a permanent change is
   * never reported as made, also when the running driver took the value. */
  const uint32_t status = SdpLinuxDynamic(port, text, flags);
  if (status == RM_STATUS_OK && (flags & DP_SET_PERMANENT) != 0) return RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC;
  return status;
}

uint32_t SdpLinuxDynamic(HBA_NAME port, const char* text, uint32_t flags) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if ((flags & DP_SET_ALL_ADAPTERS) == 0) {
    /* One port: its own table, whatever other boards hold. */
    if (IsCorvaneHBA(port) == 0) return RM_STATUS_OK;
    return ChangeOnBoard(-1, port, text);
  }
  return ChangeOnEveryBoard("SdpLinuxDynamic", [&](int board) { return ChangeOnBoard(board, port, text); });
}

uint32_t ChangeOnEveryBoard(const char* caller, const std::function<uint32_t(int board)>& change) {
  const int adapters = GetNumberOfHbaAdapters();
  for (int board = 0; board < adapters; ++board) {
    HBA_NAME name{};
    if (TheDriverParamServices().portName(static_cast<uint32_t>(board), &name) != RM_STATUS_OK) {
      LogMessage(LogFp, ("ERROR: " + std::string(caller) + ": CvnGetWwpn() failed").c_str());
      continue;
    }
    if (IsCorvaneHBA(name) == 0) continue;
    if (const uint32_t status = change(board); status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

extern "C" uint32_t SdpVMwarePermGlobal() { return RM_STATUS_ERROR_NOT_SUPPORTED; }
extern "C" uint32_t SdpVMwarePermSpecific() { return RM_STATUS_ERROR_NOT_SUPPORTED; }
