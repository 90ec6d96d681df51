/* The back end's start, stop, enumeration and change checks
 * (backend_core.h). */
#include "backend/startup/backend_core.h"

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "backend/adapter/adapter_properties.h"
#include "backend/adapter/controller_identity.h"
#include "backend/drivers/hierarchy_refresh.h"
#include "backend/command/ioctl_builders.h"
#include "backend/linux/backend_linux.h"
#include "backend/drivers/driver_channels.h"
#include "backend/command/node_context.h"
#include "backend/adapter/phy_10gbaset.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "backend/command/state_records.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* kAdapter = "Vortigen";
constexpr const char* kIscsiFunction = "iSCSIPhysicalHBA";
constexpr const char* kNicFunction = "NICPhysicalHBA";
constexpr const char* kPendingProfiles = "/scratch/Corvane/config_prof.txt";
constexpr int kHierarchyMajor = 10;
constexpr int kHierarchyMinor = 6;
/* The service version: the library's version and its build. */
constexpr int kServiceVersion[4] = {11, 2, 156, 0};
/* Rebuilds a client's attach makes while functions keep changing. */
constexpr int kMaxRebuilds = 3;
/* PCI vendors of the family; their NIC functions need an adapter of their
 * own only on generation-4 hardware (device 0xE220). */
constexpr std::uint16_t kVendorCorvane = 0x19A2;
constexpr std::uint16_t kVendorOther = 0x10DF;
constexpr std::uint16_t kDeviceTessaly = 0xE220;

/* Configuration bytes the generation-3 probe reads. */
constexpr std::uint32_t kProbeConfigBytes = 64;

node* Root() { return hm_get_root(vori_current_hierarchy); }

/* Every instance of `name` under `parent`, in instance order. */
template <typename Visit>
void ForEachInstance(node* parent, const char* name, Visit visit) {
  for (node* n = parent != nullptr ? get_first_instance(parent, name) : nullptr; n != nullptr;
       n = vori_next_instance(n))
    visit(n);
}

int InstanceOf(const node* group) { return group->u.grp->multi_instance->instance; }

std::string_view Text(const char* s) { return s; }

bool ReadProperty(node* group, const char* name, char* value) {
  return group != nullptr && internal_get_property(group, name, value) == VORI_STATUS_SUCCESS;
}

/* The tree torn down and built again; false when the build failed. */
bool RebuildTree() {
  exit_hm();
  return init_hm() == VORI_STATUS_SUCCESS;
}

/* What the enumerations know of a function for matching it to an adapter. */
struct FunctionIdentity {
  char bus[VORI_VALUE_SIZE] = {};
  char device[VORI_VALUE_SIZE] = {};
  char serial[VORI_VALUE_SIZE] = {};
};

/* An adapter's reference function's bus, device and the adapter's serial. */
bool AdapterIdentity(node* vg, node* function, FunctionIdentity* id, bool with_function_number) {
  node* pci = internal_get_node(function, "PCI", VORI_NODE_GROUP);
  if (pci == nullptr) return false;
  char number[VORI_VALUE_SIZE] = {};
  return ReadProperty(pci, "BusNumber", id->bus) && ReadProperty(pci, "DeviceNumber", id->device) &&
         (!with_function_number || ReadProperty(pci, "FunctionNumber", number)) &&
         ReadProperty(vg, "SerialNumber", id->serial);
}

/* Writes the instance of the adapter `vg` that function `f` belongs to. */
int Belongs(const char* fn, node* vg, const FunctionIdentity& f, char* instance) {
  const int n = InstanceOf(vg);
  std::snprintf(instance, VORI_VALUE_SIZE, "%d", n);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:%s:%s belongs to adapter Vortigen%d.\n", fn, f.bus, f.serial, n);
  return VORI_KNOWN_ADAPTER;
}

/* Creates the adapter group of a function found first: protocol bits, the
 * start of the management service and the adapter's identity. */
node* CreateAdapter(const char* fn, std::int32_t vg_port_number, std::int32_t driver_type,
                    const MGMT_CONTROLLER_ATTRIBUTES& attribs, int ioctl_status) {
  node* vg = initialize_Vortigen(Root(), nullptr, nullptr, nullptr);
  if (vg == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to initialize adapter node.\n", fn);
    return nullptr;
  }
  const int instance = InstanceOf(vg);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:initialized controller %d\n", fn, instance);
  set_protocol(instance, driver_type == VORI_DRIVER_ISCSI ? VORI_PROTO_ISCSI : VORI_PROTO_NIC);
  ioctl_start_management_service(vg_port_number, nullptr, 0, 0, driver_type);
  VORI_update_cntr_attribs(vg, &attribs, ioctl_status);
  return vg;
}

/* The adapter group a node-info answer names, or none. */
node* FoundAdapter(const char* fn, const char* instance) {
  char name[VORI_NAME_SIZE];
  std::snprintf(name, sizeof name, "%s%s", kAdapter, instance);
  node* vg = internal_get_node(Root(), name, VORI_NODE_GROUP);
  if (vg == nullptr) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Adapter node not found.\n", fn);
  return vg;
}

/* Creates the function group with the handle naming its index, and fills
 * its properties. */
node* CreateFunction(const char* fn, node* vg, std::int32_t vg_port_number, std::int32_t driver_type,
                     const MGMT_CONTROLLER_ATTRIBUTES& attribs, int ioctl_status) {
  node* phba = driver_type == VORI_DRIVER_ISCSI ? initialize_iSCSIPhysicalHBA(vg, nullptr, nullptr, nullptr)
                                                : initialize_NICPhysicalHBA(vg, nullptr, nullptr, nullptr);
  if (phba == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to initialize iscsi phba.\n", fn);
    return nullptr;
  }
  auto* handle = static_cast<node_handle*>(vori_dcalloc(sizeof(node_handle)));
  if (handle == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to allocate memory of nhandle.\n", fn);
    return nullptr;
  }
  handle->vg_port_number = vg_port_number;
  phba->u.grp->handle = handle;
  VORI_update_driver_attribs(vg_port_number, phba, driver_type, &attribs, ioctl_status);
  vori_run_function_steps(phba, vg_port_number, driver_type);
  return phba;
}

/* Generation 4: an adapter whose OEM serial numbers are blank or erased
 * shows no serial number. */
void ChecVORI_OEM_SERIAL(std::int32_t vg_port_number, node* vg) {
  std::uint8_t oem[VORI_OEM_ATTRIBUTES_SIZE] = {};
  if (ioctl_get_oem_params(vg_port_number, oem, 0, 0, get_vg_instance(vg)) != VORI_STATUS_SUCCESS) return;
  const std::uint8_t maker = oem[VORI_OEM_MAKER_SERIAL];
  if (maker == 0 || maker == 0xFF || oem[VORI_OEM_SERIAL] == 0xFF || oem[VORI_OEM_SERIAL + 1] == 0)
    set_prop_val(vg, "SerialNumber", "N/A");
}

/* Frees the handle of `group` and of every instance of `name` under it. */
void FreeHandle(node* group) {
  if (group == nullptr || group->u.grp == nullptr) return;
  vori_dfree(group->u.grp->handle);
  group->u.grp->handle = nullptr;
}

void CloseAllDescriptors() {
  std::lock_guard lock(vori_tables_mutex());
  os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
}

/* Runs action `name` of `group` with `params`; its result is not used. */
void RunAction(node* group, const char* name, const char* handler, char params[][VORI_VALUE_SIZE]) {
  node* act = internal_get_node(group, name, VORI_NODE_ACTION);
  const VoriHandler* h = vori_find_handler(handler);
  if (act == nullptr || h == nullptr || h->act == nullptr) return;
  h->act(group, act, params);
}

bool TakeStale() { return vori_take_hierarchy_stale(); }

constexpr VoriBackend kConvergedBackend = {
    .init = backend_init,
    .exit = backend_exit,
    .stale = TakeStale,
    .asic_serial_number = VORI_get_asic_serial_number,
    .enumerate_serial_numbers = VORI_enumerate_serial_numbers,
};

[[maybe_unused]] const bool kRegisteredAtLoad = (vori_register_converged_backend(), true);

/* The port discovery an empty port-discovery slot runs (startup_steps.h). */
void PortDiscoveryStep(node* vg) { VORI_get_port_discovery_config(vg); }
[[maybe_unused]] const bool kPortDiscoveryAtLoad = (vori_register_default_port_discovery(PortDiscoveryStep), true);

}  // namespace

namespace {
std::atomic<VoriPortPropertiesFn> g_port_properties{nullptr};
std::atomic<VoriPortDcbxFn> g_port_dcbx{nullptr};
}  // namespace

int VORI_get_port_discovery_config(node* vg) {
  const char* fn = "VORI_get_port_discovery_config";
  if (vg == nullptr) return 0;
  const std::int32_t instance = get_vg_instance(vg);
  for (int port = 0; port < VORI_MAX_PORTS; ++port) {
    char text[VORI_VALUE_SIZE];
    std::snprintf(text, sizeof text, "%d", port);
    node* phba = get_valid_phba(vg, text);
    if (phba == nullptr || phba->u.grp->handle == nullptr) continue;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:port %d: %s%d, port bits %d\n", fn, port, phba->node_name,
           InstanceOf(phba), static_cast<int>(vori_glob.port_bitmap[instance][port]));
    node* group = initialize_PortDiscoveryAndConfiguration(vg, nullptr, nullptr, nullptr);
    if (group == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_CRITICAL, "%s:Failed to initialize PortDiscoveryAndConfiguration group.\n",
             fn);
      continue;
    }
    set_prop_val(group, "PortNumber", "%s", text);
    /* Shared with the function group, which alone frees it. */
    group->u.grp->handle = phba->u.grp->handle;
    group->u.grp->handle_borrowed = 1;
    VORI_update_is_clear_counter(get_port_number(phba), group);
    if (const VoriPortPropertiesFn fill = g_port_properties.load()) fill(get_port_number(phba), group);
    if (const VoriPortDcbxFn build = g_port_dcbx.load()) build(vg, port, group);
  }
  return 0;
}

VoriPortPropertiesFn vori_register_port_properties(VoriPortPropertiesFn fn) { return g_port_properties.exchange(fn); }
VoriPortDcbxFn vori_register_port_dcbx(VoriPortDcbxFn fn) { return g_port_dcbx.exchange(fn); }

void vori_register_converged_backend() { vori_register_backend(&kConvergedBackend); }

int VORI_get_iscsi_node_info(std::int32_t vg_port_number, char* instance,
                             const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status) {
  const char* fn = "VORI_get_iscsi_node_info";
  node* root = Root();
  if (root == nullptr || instance == nullptr || get_first_instance(root, kAdapter) == nullptr) return VORI_NEW_ADAPTER;
  char domain[36], bus[VORI_VALUE_SIZE], device[VORI_VALUE_SIZE], function[VORI_VALUE_SIZE], serial[33];
  if (VORI_get_pci_bdf(vg_port_number, domain, bus, device, function, serial, VORI_DRIVER_ISCSI, pcntr_attribs,
                       ioctl_status) != 0)
    return VORI_NO_PCI_ADDRESS;
  FunctionIdentity f;
  std::snprintf(f.bus, sizeof f.bus, "%s", bus);
  std::snprintf(f.device, sizeof f.device, "%s", device);
  std::snprintf(f.serial, sizeof f.serial, "%s", serial);
  for (node* vg = get_first_instance(root, kAdapter); vg != nullptr; vg = vori_next_instance(vg)) {
    node* ref = get_first_instance(vg, kIscsiFunction);
    if (ref == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get iSCSI PHBA first instance.\n", fn);
      return VORI_NEW_ADAPTER;
    }
    if (internal_get_node(ref, "PCI", VORI_NODE_GROUP) == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get PCI node.\n", fn);
      return VORI_NEW_ADAPTER;
    }
    FunctionIdentity a;
    if (!AdapterIdentity(vg, ref, &a, true)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get PCI information from iSCSI PHBA group.\n", fn);
      return VORI_NEW_ADAPTER;
    }
    const bool same_bus = strcasecmp(a.bus, f.bus) == 0;
    const bool match = Text(f.serial) != "0" ? same_bus && strcasecmp(a.serial, f.serial) == 0
                                            : same_bus && strcasecmp(a.device, f.device) == 0;
    if (match) return Belongs(fn, vg, f, instance);
  }
  return VORI_NEW_ADAPTER;
}

int VORI_get_nic_node_info(std::int32_t vg_port_number, char* instance,
                           const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status) {
  const char* fn = "VORI_get_nic_node_info";
  if (pcntr_attribs == nullptr) return VORI_KNOWN_ADAPTER;
  node* root = Root();
  if (root == nullptr || instance == nullptr || get_first_instance(root, kAdapter) == nullptr) return VORI_NEW_ADAPTER;
  char domain[36], function[VORI_VALUE_SIZE], serial[33];
  FunctionIdentity f;
  if (VORI_get_pci_bdf(vg_port_number, domain, f.bus, f.device, function, serial, VORI_DRIVER_NIC, pcntr_attribs,
                       ioctl_status) != 0) {
    std::strcpy(f.bus, "0");
    std::strcpy(f.device, "0");
    serial[0] = '\0';
  }
  std::snprintf(f.serial, sizeof f.serial, "%s", serial);
  for (node* vg = get_first_instance(root, kAdapter); vg != nullptr; vg = vori_next_instance(vg)) {
    node* ref = vori_first_function(vg);
    if (ref == nullptr || internal_get_node(ref, "PCI", VORI_NODE_GROUP) == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get PCI node.\n", fn);
      return VORI_NEW_ADAPTER;
    }
    FunctionIdentity a;
    if (!AdapterIdentity(vg, ref, &a, false)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get PCI information from NIC PHBA group.\n", fn);
      return VORI_NEW_ADAPTER;
    }
    const bool same_bus = strcasecmp(a.bus, f.bus) == 0;
    const bool by_serial = Text(f.serial) != "0" && Text(f.serial) != "" && Text(a.serial) != "N/A";
    const bool match = by_serial ? same_bus && strcasecmp(a.serial, f.serial) == 0
                                 : same_bus && strcasecmp(a.device, f.device) == 0;
    if (match) return Belongs(fn, vg, f, instance);
  }
  return VORI_NEW_ADAPTER;
}

int VORI_enumerate_iscsi_functions() {
  const char* fn = "VORI_enumerate_iscsi_functions";
  for (std::int32_t i = 1; i <= vori_glob.iscsi.valid_hba; ++i) {
    MGMT_CONTROLLER_ATTRIBUTES attribs{};
    if (VORI_get_cntr_attribs(i, 0, 0, VORI_DRIVER_ISCSI, &attribs) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:VORI_get_cntr_attribs failed for i = %d.\n", fn, i);
      continue;
    }
    char instance[VORI_VALUE_SIZE] = {};
    const int found = VORI_get_iscsi_node_info(i, instance, &attribs, 0);
    if (found == VORI_NO_PCI_ADDRESS) continue;
    node* vg = found == VORI_KNOWN_ADAPTER ? FoundAdapter(fn, instance) : CreateAdapter(fn, i, VORI_DRIVER_ISCSI, attribs, 0);
    if (vg != nullptr) CreateFunction(fn, vg, i, VORI_DRIVER_ISCSI, attribs, 0);
  }
  return 0;
}

int VORI_enumerate_nic_functions() {
  const char* fn = "VORI_enumerate_nic_functions";
  for (std::int32_t i = 1; i <= vori_glob.nic.valid_hba; ++i) {
    VORI_enumerate_nic_domain(i);
    MGMT_CONTROLLER_ATTRIBUTES attribs{};
    const int status = VORI_get_cntr_attribs(i, 0, 0, VORI_DRIVER_NIC, &attribs);
    char instance[VORI_VALUE_SIZE] = {};
    node* vg = nullptr;
    if (VORI_get_nic_node_info(i, instance, &attribs, status) == VORI_KNOWN_ADAPTER) {
      vg = FoundAdapter(fn, instance);
    } else {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:vendor_id = 0x%x device_id = 0x%x\n", fn,
             static_cast<unsigned>(attribs.pci_vendor_id), static_cast<unsigned>(attribs.pci_device_id));
      const bool family = attribs.pci_vendor_id == kVendorCorvane || attribs.pci_vendor_id == kVendorOther;
      if (family && attribs.pci_device_id != kDeviceTessaly) continue;
      vg = CreateAdapter(fn, i, VORI_DRIVER_NIC, attribs, status);
    }
    if (vg == nullptr) continue;
    node* phba = CreateFunction(fn, vg, i, VORI_DRIVER_NIC, attribs, status);
    if (phba == nullptr) continue;
    if (InstanceOf(phba) == 0) {
      const std::int32_t vg_type = get_vg_type(vg);
      pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:vg_type = %d.\n", fn, vg_type);
      if (vg_type == VORI_VG_TYPE_TESSALY) ChecVORI_OEM_SERIAL(i, vg);
    }
    std::uint8_t count = 0;
    VORI_get_nic_logicalhba(phba, i, &count, 1);
    vori_glob.nic.lhba[i - 1].valid_lhba = count;
    VORI_check_for_vm(i, phba, vg);
    set_prop_val(phba, "IsVF", "%s", vm_flag.load() == 1 ? "True" : "False");
  }
  return 0;
}

int VORI_get_nic_logicalhba(node* nic_phba, std::int32_t vg_port_number, std::uint8_t* nic_lhba_count, int flag) {
  VORI_Get_VF_Info(vg_port_number, nic_lhba_count, flag, nic_phba);
  return 0;
}

int VORI_check_for_vm(std::int32_t vg_port_number, node* nic_phba, node* vg) {
  if (nic_phba == nullptr || vg == nullptr) return 1;
  const std::uint32_t domain = get_domain_id(nic_phba);
  const std::uint32_t port = get_phba_port_number(nic_phba);
  const std::int32_t vg_type = get_vg_type(vg);
  VORI_status_t rc = VORI_STATUS_SUCCESS;
  if (vg_type == VORI_VG_TYPE_VG3) {
    IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS params{};
    params.offset = 0;
    params.data_length = kProbeConfigBytes;
    rc = ioctl_read_pci_conf(vg_port_number, &params, 0, 0, VORI_DRIVER_NIC);
  } else if (vg_type == VORI_VG_TYPE_WRENFOLD) {
    std::uint8_t props[VORI_COREDUMP_PROPS_SIZE] = {};
    rc = ioctl_get_coredump_props(vg_port_number, props, domain, port, VORI_DRIVER_NIC);
  } else if (vg_type == VORI_VG_TYPE_TESSALY) {
    /* The firmware configuration: a read the firmware refuses from a VF. */
    std::uint8_t config[VORI_FW_CONFIG_SIZE] = {};
    rc = ioctl_get_fw_config(vg_port_number, config, domain, port, VORI_DRIVER_NIC);
  } else {
    return 0;
  }
  if (rc == VORI_STATUS_SUCCESS) return 0;
  if (rc == VORI_STATUS_INSUFFICIENT_PRIVILEGE || rc == VORI_STATUS_NOT_SUPPORTED_FOR_VF) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:VORI is running on VM\n", "VORI_check_for_vm");
    vm_flag.store(1);
  }
  return vg_type == VORI_VG_TYPE_TESSALY ? 0 : 1;
}

VORI_status_t backend_init() {
  const char* fn = "backend_init";
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:Called.\n", fn);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:VORIServiceVersion = %d.%d.%d.%d\n", fn, kServiceVersion[0],
         kServiceVersion[1], kServiceVersion[2], kServiceVersion[3]);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "VORIHierarchyVersion = %d.%d\n", kHierarchyMajor, kHierarchyMinor);
  std::memset(vori_glob.protocols_bitmap, 0, sizeof vori_glob.protocols_bitmap);
  std::memset(vori_glob.port_bitmap, 0, sizeof vori_glob.port_bitmap);
  vori_glob.ioctl_version = 0;
  VORI_config_dir_permssions();
  /* The 10GBASE-T statistics stamps restart with the stopwatch table. */
  vori_clear_baset_stamps();
  {
    std::lock_guard lock(vori_tables_mutex());
    /* The discovery below sees the hardware as it is now: a change an
     * earlier check found (before this tree) needs no rebuild of it. */
    static_cast<void>(vori_take_hierarchy_stale());
    vori_glob.iscsi.valid_hba = os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
    vori_glob.nic.valid_hba = os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:nic_valid_hba = %d\n", fn, vori_glob.nic.valid_hba);
  if (vori_glob.iscsi.valid_hba == 0 && vori_glob.nic.valid_hba == 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Duocrest Adapter Not Found.\n", fn);
    vori_set_backend_status(VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND);
    return VORI_STATUS_SUCCESS;
  }
  VORI_enumerate_iscsi_functions();
  VORI_enumerate_nic_functions();
  set_port_bitmap();
  VORI_delete_file(kPendingProfiles);
  ForEachInstance(Root(), kAdapter, vori_run_adapter_steps);
  set_prop_val(Root(), "VORIServiceVersion", "%d.%d.%d.%d", kServiceVersion[0], kServiceVersion[1],
               kServiceVersion[2], kServiceVersion[3]);
  set_prop_val(Root(), "VORIHierarchyVersion", "%d.%d", kHierarchyMajor, kHierarchyMinor);
  vori_run_host_step(VoriHostStep::kLogicalHbas);
  return VORI_STATUS_SUCCESS;
}

int VORI_free_all_node_handles() {
  ForEachInstance(Root(), kAdapter, [](node* vg) {
    ForEachInstance(vg, kNicFunction, FreeHandle);
    ForEachInstance(vg, kIscsiFunction, [](node* phba) {
      FreeHandle(phba);
      FreeHandle(internal_get_node(internal_get_node(phba, "Network", VORI_NODE_GROUP), "TCPIPConfiguration",
                                   VORI_NODE_GROUP));
      node* lhba = get_first_instance(phba, "LogicalHBA");
      ForEachInstance(lhba, "Target", [](node* target) {
        ForEachInstance(target, "Session", [](node* session) {
          ForEachInstance(session, "Connection", FreeHandle);
          FreeHandle(session);
        });
        ForEachInstance(target, "LUN", FreeHandle);
      });
    });
  });
  return 0;
}

void backend_exit() {
  VORI_free_all_node_handles();
  CloseAllDescriptors();
}

int VORI_backend_client_bdf(std::int32_t driver_type) {
  const char* kind = driver_type == VORI_DRIVER_ISCSI ? kIscsiFunction : kNicFunction;
  for (node* vg = get_first_instance(Root(), kAdapter); vg != nullptr; vg = vori_next_instance(vg)) {
    if (get_first_instance(vg, kind) == nullptr) return 0;
    for (node* f = get_first_instance(vg, kind); f != nullptr; f = vori_next_instance(f)) {
      node* pci = internal_get_node(f, "PCI", VORI_NODE_GROUP);
      char bus_number[VORI_VALUE_SIZE] = {}, function_number[VORI_VALUE_SIZE] = {};
      if (!ReadProperty(pci, "BusNumber", bus_number) || !ReadProperty(pci, "FunctionNumber", function_number))
        return 0;
      MGMT_CONTROLLER_ATTRIBUTES attribs{};
      if (ioctl_fetch_controller_attribs(get_port_number(f), &attribs, 0, get_phba_port_number(f), driver_type) !=
          VORI_STATUS_SUCCESS)
        return 0;
      char bus[VORI_VALUE_SIZE];
      std::snprintf(bus, sizeof bus, "0x%x", static_cast<unsigned>(attribs.pci_bus_number));
      const std::string serial(vori_field_text(attribs.hba_attribs.controller_serial_number));
      char adapter_serial[VORI_VALUE_SIZE] = {};
      ReadProperty(vg, "SerialNumber", adapter_serial);
      if (serial == "0" || Text(adapter_serial) == "N/A") continue;
      if (strcasecmp(bus, bus_number) != 0 || serial != adapter_serial) return 1;
    }
  }
  return 0;
}

extern "C" int32_t backend_client_init(int32_t client_count) {
  const char* fn = "backend_client_init";
  if (client_count > 1) return 0;
  /* The check reads the tree and may rebuild it: no other call may be
   * inside it meanwhile. */
  const VoriTreeWriter writer;
  bool rebuilt = false;
  for (int rebuilds = 0;; ++rebuilds) {
    const char* change = nullptr;
    {
      std::lock_guard lock(vori_tables_mutex());
      os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
      if (os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS) != vori_glob.iscsi.valid_hba)
        change = "%s:There is a change in VORI iSCSI hierarchy.\n";
    }
    if (change == nullptr) {
      std::lock_guard lock(vori_tables_mutex());
      os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
      if (os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS) != vori_glob.nic.valid_hba)
        change = "%s:There is a change in VORI NIC hierarchy.\n";
    }
    if (change == nullptr && vori_glob.iscsi.valid_hba > 0) {
      if (VORI_backend_client_bdf(VORI_DRIVER_ISCSI) != 0)
        change = "%s:The iSCSI functions moved.\n";
      else if (!OPEN_ISCSI_DRIVER_LOADED && !VORI_ISCSI_INBOX_DRIVER_LOADED)
        vori_run_host_step(VoriHostStep::kRefreshIscsiTargets);
    }
    if (change == nullptr && vori_glob.nic.valid_hba == 0) {
      if (vori_glob.iscsi.valid_hba > 0) return rebuilt ? 1 : 0;
      vori_set_backend_status(VORI_STATUS_NO_CONTROLLER);
      return 1;
    }
    if (change == nullptr && VORI_backend_client_bdf(VORI_DRIVER_NIC) != 0) change = "%s:The NIC functions moved.\n";
    if (change == nullptr) break;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, change, fn);
    if (rebuilds == kMaxRebuilds) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the functions keep changing; giving up after %d rebuilds\n", fn,
             kMaxRebuilds);
      return 1;
    }
    if (!RebuildTree()) return 1;
    rebuilt = true;
  }
  node* root = Root();
  if (root == nullptr || get_first_instance(root, kAdapter) == nullptr) return 1;
  ForEachInstance(root, kAdapter, [](node* vg) {
    ForEachInstance(vg, kNicFunction, [](node* nic) {
      const std::int32_t index = get_port_number(nic);
      VORI_update_nic_ifname(nic, index);
      VORI_update_nic_port_number(nic, index);
    });
  });
  return rebuilt ? 1 : 0;
}

extern "C" void backend_client_exit(int32_t client_count) {
  if (client_count != 0) return;
  const VoriTreeWriter writer;
  ForEachInstance(Root(), kAdapter, [](node* vg) {
    ForEachInstance(vg, "PortDiscoveryAndConfiguration", [](node* port) {
      char state[VORI_VALUE_SIZE] = {};
      if (!ReadProperty(port, "BeaconState", state) || strcasecmp(state, "Enabled") != 0) return;
      char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
      std::strcpy(params[2], "Disabled");
      RunAction(port, "Beacon", "do_Beacon", params);
    });
    node* diagnostics = internal_get_node(vg, "Diagnostics", VORI_NODE_GROUP);
    if (diagnostics == nullptr) return;
    for (int src = 0; src < VORI_MAX_PORTS; ++src)
      for (int dst = 0; dst < VORI_MAX_PORTS; ++dst) {
        char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
        std::snprintf(params[0], VORI_VALUE_SIZE, "%d", src);
        std::snprintf(params[1], VORI_VALUE_SIZE, "%d", dst);
        RunAction(diagnostics, "ExitLoopBackMode", "do_ExitLoopBackMode", params);
      }
  });
  CloseAllDescriptors();
}
