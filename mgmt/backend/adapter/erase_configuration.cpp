/* The configuration erases, EraseAllConfiguration and the factory
 * defaults (erase_configuration.h). */
#include "backend/adapter/erase_configuration.h"

#include <cstdlib>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/flash_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

/* Sends the erase of `op_type` to the function, domain and port of `n`. */
VORI_status_t Erase(node* n, std::uint32_t op_type, std::int32_t driver_type) {
  FLASHROM_PARAMS erase{};
  erase.op_code = VORI_FLASHROM_ERASE;
  erase.op_type = op_type;
  return ioctl_erase_ROM(get_port_number(n), &erase, get_domain_id(n), get_phba_port_number(n), driver_type);
}

bool RefusedInVirtualFunction() {
  if (!InVirtualFunction()) return false;
  vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  return true;
}

/* The first failure of a run of erases, with the last status it set. */
class FirstFailure {
 public:
  void Note(VORI_status_t rc) {
    if (rc == VORI_STATUS_SUCCESS || failed_) return;
    failed_ = true;
    rc_ = rc;
    vori_get_last_status(&status_, text_);
  }
  /* The first failure's result, its last status put back; else 0. */
  VORI_status_t Result() const {
    if (!failed_) return VORI_STATUS_SUCCESS;
    vori_set_last_status(status_, text_);
    return rc_;
  }

 private:
  bool failed_ = false;
  VORI_status_t rc_ = VORI_STATUS_SUCCESS;
  VORI_status_t status_ = VORI_STATUS_SUCCESS;
  char text_[VORI_LAST_STATUS_SIZE] = {};
};

std::int32_t InstanceOf(const node* g) {
  const multi_instance* mi = g->u.grp != nullptr ? g->u.grp->multi_instance : nullptr;
  return mi == nullptr ? 0 : mi->instance;
}

/* Runs `erase` on every instance of `group` under `vg`, logging each
 * failure with `what`. */
template <typename Fn>
void EraseEach(node* vg, const char* group, const char* what, FirstFailure* first, Fn erase) {
  for (node* n = get_first_instance(vg, group); n != nullptr; n = vori_next_instance(n)) {
    const VORI_status_t rc = erase(n);
    if (rc == VORI_STATUS_SUCCESS) continue;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Erasing %s Configuration Failed for %s%d.\n",
           "do_EraseAllConfiguration", what, group, InstanceOf(n));
    first->Note(rc);
  }
}

/* The empty parameters of an action run by another. */
struct EmptyParams {
  char values[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
};

}  // namespace

VORI_status_t vori_erase_iscsi_function(node* iscsi_phba, node* action) {
  /* The iSCSI back end registers the function's erase above this area:
   * run whatever the schema's row binds. */
  const VoriHandler* erase = vori_find_handler("do_EraseConfiguration");
  if (erase == nullptr || erase->act == nullptr) return VORI_STATUS_FAILURE;
  EmptyParams params;
  return erase->act(iscsi_phba, action, params.values);
}

VORI_status_t do_ErasePortandDiscoveryConfiguration(node* context, node* /*action*/,
                                                    char /*params*/[][VORI_VALUE_SIZE]) {
  if (RefusedInVirtualFunction()) return VORI_STATUS_FAILURE;
  if (context == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t driver_type =
      get_port_bitmap(get_vg_instance(context), static_cast<std::int32_t>(get_phba_port_number(context)));
  const VORI_status_t rc = Erase(context, ENUM_MGMT_FLASHROM_OPTYPE_CFG_DCBX, driver_type);
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_PORTDISC_ERASE_FAILED);
    return rc;
  }
  vori_set_backend_status(VORI_STATUS_ERASED_REBOOT);
  return VORI_STATUS_SUCCESS;
}

int VORI_EraseNICConfiguration(node* nic_phba) {
  if (nic_phba == nullptr) return VORI_STATUS_FAILURE;
  const VORI_status_t rc = Erase(nic_phba, ENUM_MGMT_FLASHROM_OPTYPE_CFG_NIC, VORI_DRIVER_NIC);
  if (rc == VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_ERASED_REBOOT);
  } else if (rc == VORI_STATUS_REBOOT_REQUIRED) {
    vori_set_backend_status(VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);
  } else {
    vori_set_backend_status(VORI_STATUS_NIC_ERASE_FAILED);
  }
  return rc;
}

VORI_status_t do_EraseNICConfiguration(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  if (RefusedInVirtualFunction()) return VORI_STATUS_FAILURE;
  const int rc = VORI_EraseNICConfiguration(context);
  return rc == VORI_STATUS_REBOOT_REQUIRED ? VORI_STATUS_SUCCESS : rc;
}

VORI_status_t do_EraseAllConfiguration(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  if (RefusedInVirtualFunction() || context == nullptr) return VORI_STATUS_FAILURE;
  /* Every erase runs; the first failure is the result (a later success
   * must not hide it). */
  FirstFailure first;
  EraseEach(context, "iSCSIPhysicalHBA", "iSCSI", &first, [](node* phba) {
    return vori_erase_iscsi_function(phba, internal_get_node(phba, "EraseConfiguration", VORI_NODE_ACTION));
  });
  EraseEach(context, "PortDiscoveryAndConfiguration", "Port", &first, [](node* port) {
    EmptyParams params;
    return do_ErasePortandDiscoveryConfiguration(
        port, internal_get_node(port, "ErasePortandDiscoveryConfiguration", VORI_NODE_ACTION), params.values);
  });
  EraseEach(context, "NICPhysicalHBA", "NIC", &first, [](node* nic) {
    const int rc = VORI_EraseNICConfiguration(nic);
    return rc == VORI_STATUS_REBOOT_REQUIRED ? VORI_STATUS_SUCCESS : rc;
  });
  node* function = vori_first_function(context);
  if (get_vg_type(context) == VORI_VG_TYPE_WRENFOLD && function != nullptr) {
    std::uint8_t profile[VORI_FACTORY_PROFILE_SIZE] = {};
    const VORI_status_t rc = ioctl_set_factory_profile_config(get_port_number(function), profile, get_domain_id(function),
                                                              get_phba_port_number(function),
                                                              get_the_protocol(get_vg_instance(context)));
    if (rc != VORI_STATUS_SUCCESS && rc != VORI_STATUS_REBOOT_REQUIRED)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Setting factory profile config failed.\n",
             "do_EraseAllConfiguration");
  }
  return first.Result();
}

VORI_status_t do_ResetFactoryDefaults(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(context);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3) {
    vori_set_backend_status(VORI_STATUS_RESET_FACTORY_DEFAULTS_NOT_SUPPORTED);
    return VORI_STATUS_FAILURE;
  }
  node* function = vori_first_function(context);
  if (function == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t profile[VORI_FACTORY_PROFILE_SIZE] = {};
  if (params[0][0] == '\0') {
    profile[VORI_FACTORY_PROFILE_OPERATION] = 1;
  } else {
    profile[VORI_FACTORY_PROFILE_ID] = static_cast<std::uint8_t>(std::strtoul(params[0], nullptr, 10));
  }
  const VORI_status_t rc =
      ioctl_set_factory_profile_config_v1(get_port_number(function), profile, get_domain_id(function),
                                          get_phba_port_number(function), get_the_protocol(get_vg_instance(context)));
  if (rc == VORI_STATUS_REBOOT_REQUIRED) {
    vori_set_backend_status(VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);
    return VORI_STATUS_SUCCESS;
  }
  vori_set_backend_status(VORI_STATUS_RESET_FACTORY_DEFAULTS_FAILED);
  return VORI_STATUS_FAILURE;
}
