#include "fc/params/driver_params_table.h"

#include "base/registered_table.h"
#include "mavrik/status.h"

DriverParam gDriverParamsBuf1[fc::kMaxDriverParams];

namespace {

uint32_t NoList(HBA_NAME, uint32_t* count) {
  if (count != nullptr) *count = 0;
  return RM_STATUS_ERROR;
}

constexpr DriverParamLists kNoLists = {.adapter = NoList};

constinit RegisteredTable<DriverParamLists> registered(kNoLists);

}  // namespace

std::unique_lock<std::recursive_mutex> LockDriverParamTable() {
  static std::recursive_mutex tableLock;
  return std::unique_lock(tableLock);
}

void RegisterDriverParamLists(const DriverParamLists* lists) { registered.Register(lists); }

uint32_t ReadAdapterDriverParams(HBA_NAME port, uint32_t* count) { return registered.Get().adapter(port, count); }
