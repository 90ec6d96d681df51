/*
 * Leads a request for a parameter list or a change to the operation that fits the port's driver
 * type. The entry points test their pointer, pack the arguments into an Ask and call Run, which
 * has CheckPort vet the port and find the type, then searches kDispatch for a row with that
 * request and type. The driver-type query goes through a replaceable service table, the one piece
 * of state held here.
 */
#include "config/driver_params.h"

#include <algorithm>
#include <span>

#include "base/registered_table.h"
#include "config/linux_driver_files.h"
#include "config/running_driver_params.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_params_table.h"
#include "fc/params/driver_settings.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr DriverParamServices kLibraryServices = {.driverType = GetDriverType, .portName = CvnGetWwpn};

// constinit has the table set up at compile time, so the library's own services are in place
// before any start-up code runs.
constinit RegisteredTable<DriverParamServices> registered(kLibraryServices);

enum class Request { kAdapterList, kGlobalList, kChange };

/* What one entry point was asked. */
struct Ask {
  // Only the port is set for every request: the lists leave text null and flags 0, a change leaves
  // count null. An operation must read just the fields of its own request.
  HBA_NAME port;
  uint32_t* count;
  const char* text;
  uint32_t flags;
};

using Operation = uint32_t (*)(const Ask& ask, uint32_t type);

/* Driver types: Linux with its configuration file (4), Linux with modprobe
 * options (5), and the three kinds of this host's driver (7, 8, 13). */
constexpr uint32_t kLinuxFile[] = {4};
constexpr uint32_t kLinuxModprobe[] = {kDriverTypeModprobe};
constexpr uint32_t kThisHost[] = {fc::kDriverTypeDefault, fc::kDriverTypeNewer, fc::kDriverTypeNewerOnOlderHost};
constexpr uint32_t kLinuxAndThisHost[] = {4, kDriverTypeModprobe, fc::kDriverTypeDefault, fc::kDriverTypeNewer,
                                          fc::kDriverTypeNewerOnOlderHost};

struct Row {
  Request request;
  std::span<const uint32_t> types;
  Operation operation;
};

/* The operation of each request by driver type; a type without a row
 * answers RM_STATUS_ERROR. */
constexpr Row kDispatch[] = {
    {Request::kAdapterList, kLinuxAndThisHost, [](const Ask& a, uint32_t) { return GetDriverParamsLinux(a.port, a.count); }},
    {Request::kGlobalList, kLinuxFile, [](const Ask& a, uint32_t) { return GetDriverParamsGlobalLinuxV1(a.port, a.count); }},
    {Request::kGlobalList, kLinuxModprobe,
     [](const Ask& a, uint32_t) { return GetDriverParamsGlobalLinuxV2(a.port, a.count); }},
    {Request::kGlobalList, kThisHost, [](const Ask& a, uint32_t) { return GetDriverParamsGlobalVMware(a.port, a.count); }},
    {Request::kChange, kLinuxAndThisHost,
     [](const Ask& a, uint32_t type) { return SetDriverParamLinux(a.port, a.text, a.flags, type); }},
};

/* The checks every entry point makes, in order: the feature (a failed query
 * goes on), the port's HBA API adapter, its driver type. */
uint32_t CheckPort(HBA_NAME port, uint32_t* type) {
  uint32_t answer = 0;
  // Only a successful answer of 0 turns the port away.
  if (_IntGetHBAFeature(port, FEATURE_TAG_DRVPARAMS, &answer) == RM_STATUS_OK && answer == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const uint32_t status = TheDriverParamServices().driverType(port, handle, type);
  // The adapter must stay open during the driver-type query, which takes its handle, and is closed
  // whether or not that query succeeded.
  CloseLocalAdapter(handle);
  return status;
}

uint32_t Run(Request request, const Ask& ask) {
  uint32_t type = 0;
  if (const uint32_t status = CheckPort(ask.port, &type); status != RM_STATUS_OK) return status;
  for (const Row& row : kDispatch) {
    // The first row that fits is used. For a global list, type 4 leads to
    // GetDriverParamsGlobalLinuxV1 and type 8 to GetDriverParamsGlobalVMware; a new driver type
    // needs its number in a row's type list.
    if (row.request == request && std::ranges::find(row.types, type) != row.types.end())
      return row.operation(ask, type);
  }
  return RM_STATUS_ERROR;
}

}  // namespace

uint32_t GetDriverParams(HBA_NAME port, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Run(Request::kAdapterList, {port, count, nullptr, 0});
}

uint32_t GetDriverParamsGlobal(HBA_NAME port, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Run(Request::kGlobalList, {port, count, nullptr, 0});
}

uint32_t SetDriverParam(HBA_NAME port, const char* text, uint32_t flags) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Run(Request::kChange, {port, nullptr, text, flags});
}

void RegisterDriverParamOperations() {
  // Static because its address is what gets registered, so the table must outlive this call.
  static constexpr DriverParamLists kLists = {.adapter = GetDriverParams};
  RegisterDriverParamLists(&kLists);
}

void RegisterDriverParamServices(const DriverParamServices* services) { registered.Register(services); }

const DriverParamServices& TheDriverParamServices() { return registered.Get(); }
