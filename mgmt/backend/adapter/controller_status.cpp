/* Handlers of an adapter's state: on-die temperature, controller status,
 * reset needed, a port's beacon, and the NIC properties described for CIM
 * clients. Each answers by copying the property's stored value. */
#include <strings.h>

#include <cstdint>
#include <cstring>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "backend/command/state_records.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

/* Answers with the stored value. */
VORI_status_t Answer(node* property, char* value) { return handle_internal_property(property, value, VORI_PROP_GET); }

/* Writes `text` into the property itself and answers it. */
VORI_status_t AnswerText(node* property, char* value, const char* text) {
  if (set_prop_val(property->parent, property->node_name, "%s", text) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

/* Refused inside a virtual function: "N/A" where asked, status 256. */
VORI_status_t RefuseOnVf(node* property, bool show_na) {
  if (show_na) set_prop_val(property->parent, property->node_name, "N/A");
  vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  return VORI_STATUS_FAILURE;
}

bool Usable(const node* property) { return property != nullptr && property->parent != nullptr; }

/* The NIC CIM group's adapter and its first NIC function. */
node* FirstNic(node* property) {
  node* vg = property->parent != nullptr ? property->parent->parent : nullptr;
  return vg != nullptr ? get_first_instance(vg, "NICPhysicalHBA") : nullptr;
}

}  // namespace

VORI_status_t handle_vg_temperature(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  node* vg = property->parent;
  node* first = vori_first_function(vg);
  if (first == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t attribs[VORI_ADDITIONAL_ATTRIBUTES_SIZE] = {};
  const VORI_status_t rc = ioctl_get_cnt_additional_attribs(get_port_number(first), attribs, 0, 0,
                                                            get_the_protocol(get_vg_instance(vg)));
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_CNTR_ADDITIONAL_ATTRIBS_FAILED);
    return rc;
  }
  const int t = attribs[VORI_ADDITIONAL_TEMPERATURE];
  const int written = t == 0 ? set_prop_val(vg, property->node_name, "N/A")
                             : set_prop_val(vg, property->node_name, "%d", t);
  return written != 0 ? VORI_STATUS_FAILURE : Answer(property, value);
}

VORI_status_t handle_ControllerStatus(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  if (vm_flag.load() == 1) return RefuseOnVf(property, false);
  node* vg = property->parent;
  if (get_vg_type(vg) == VORI_VG_TYPE_TESSALY) return AnswerText(property, value, "N/A");
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  if (nic == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t props[VORI_COREDUMP_PROPS_SIZE] = {};
  if (ioctl_get_coredump_props(get_port_number(nic), props, 0, get_phba_port_number(nic), VORI_DRIVER_NIC) !=
      VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_COREDUMP_PROPS_FAILED);
    return VORI_STATUS_FAILURE;
  }
  const std::uint8_t state = props[VORI_COREDUMP_CHIP_STATE];
  return AnswerText(property, value, state == 0 ? "Alive" : state == 1 ? "Dead" : "N/A");
}

VORI_status_t handle_RebootRequired(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  if (vm_flag.load() == 1) return RefuseOnVf(property, true);
  node* vg = property->parent->parent;
  node* first = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (first == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t flag[VORI_FLAG_RECORD_SIZE] = {};
  if (ioctl_get_reset_needed(get_port_number(first), flag, 0, 0, get_vg_instance(vg)) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_RESET_FAILED);
    return VORI_STATUS_FAILURE;
  }
  return AnswerText(property, value, flag[0] != 0 ? "Yes" : "No");
}

VORI_status_t handle_BeaconState(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  if (vm_flag.load() == 1) return RefuseOnVf(property, true);
  const std::uint32_t port = get_phba_port_number(property);
  std::uint8_t state[VORI_FLAG_RECORD_SIZE] = {static_cast<std::uint8_t>(port)};
  const VORI_status_t rc = ioctl_get_beacon_state(get_port_number(property), state, 0, port,
                                                  get_port_bitmap(get_vg_instance(property), static_cast<int>(port)));
  const char* text = rc == VORI_STATUS_SUCCESS         ? (state[0] == 1 ? "Enabled" : "Disabled")
                     : rc == VORI_STATUS_NOT_SUPPORTED ? "Not Supported"
                                                       : nullptr;
  if (text == nullptr) {
    vori_set_backend_status(VORI_STATUS_GET_BEACON_FAILED);
    return VORI_STATUS_FAILURE;
  }
  const int written = set_prop_val(property->parent, property->node_name, "%s", text);
  Answer(property, value);
  return written;
}

VORI_status_t handle_ControllerType(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  return AnswerText(property, value, FirstNic(property) != nullptr ? "Ethernet" : "N/A");
}

VORI_status_t handle_ProtocolSupported(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  return AnswerText(property, value, FirstNic(property) != nullptr ? "IEEE P802.3ae" : "N/A");
}

VORI_status_t handle_MaxSupportedController(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  int count = 0;
  for (node* f = FirstNic(property); f != nullptr; f = vori_next_instance(f)) ++count;
  if (set_prop_val(property->parent, property->node_name, "%d", count) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_PortControllerName(node* property, char* value, int /*op*/) {
  if (!Usable(property)) return VORI_STATUS_FAILURE;
  node* nic = FirstNic(property);
  if (nic == nullptr) return AnswerText(property, value, "N/A");
  node* pci = internal_get_node(nic, "PCI", VORI_NODE_GROUP);
  if (pci == nullptr) return VORI_STATUS_FAILURE;
  char bus[VORI_VALUE_SIZE] = {}, device[VORI_VALUE_SIZE] = {};
  if (internal_get_property(pci, "BusNumber", bus) == VORI_STATUS_SUCCESS &&
      internal_get_property(pci, "DeviceNumber", device) == VORI_STATUS_SUCCESS &&
      set_prop_val(property->parent, property->node_name, "Corvane Duocrest at %s:%s", bus, device) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_ProtocolIfType(node* property, char* value, int /*op*/) {
  return Usable(property) ? AnswerText(property, value, "Ethernet CSMA/CD") : VORI_STATUS_FAILURE;
}

VORI_status_t handle_LinkTechnology(node* property, char* value, int /*op*/) {
  return Usable(property) ? AnswerText(property, value, "Ethernet") : VORI_STATUS_FAILURE;
}

VORI_status_t handle_Vortigen_NICPhysicalHBA_CIM_Capabilities(node* property, char* value, int /*op*/) {
  return Usable(property) ? AnswerText(property, value, "LoadBalancing,FailOver,WakeOnLAN") : VORI_STATUS_FAILURE;
}

VORI_status_t handle_EnabledCapabilities(node* property, char* value, int /*op*/) {
  return Usable(property) ? AnswerText(property, value, "LoadBalancing,FailOver,WakeOnLAN") : VORI_STATUS_FAILURE;
}
