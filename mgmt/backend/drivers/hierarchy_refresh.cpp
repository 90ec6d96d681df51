/* The NIC change check run before NIC commands. */
#include "backend/drivers/hierarchy_refresh.h"

#include "backend/drivers/driver_channels.h"
#include "vori/core/debug.h"

#include <atomic>

namespace {
/* Set by a change check, taken by the model after the call. */
std::atomic<bool> hierarchy_stale{false};
}  // namespace

bool vori_take_hierarchy_stale() { return hierarchy_stale.exchange(false); }

int refresh_vori_hierarchy() {
  std::lock_guard lock(vori_tables_mutex());
  VORI_g_nic& nic = vori_glob.nic;
  os_put_nic_port_instances(nic.os_handles, VORI_MAX_FUNCTIONS);
  const int count = os_get_nic_port_instances(nic.os_handles, VORI_MAX_FUNCTIONS);
  if (count == nic.valid_hba) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:There is a change in VORI NIC hierarchy.\n", "refresh_vori_hierarchy");
  hierarchy_stale.store(true);
  os_put_nic_port_instances(nic.os_handles, VORI_MAX_FUNCTIONS);
  return 1;
}
