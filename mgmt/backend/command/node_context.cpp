/* The command context of a node (function index, domain, physical port,
 * adapter instance and generation), the protocol bits of adapters and
 * ports, and the tree helpers of the handlers. */
#include "backend/command/node_context.h"

#include <strings.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_header.h"
#include "backend/command/mailbox_status.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* kRoot = "ROOT";
constexpr const char* kAdapter = "Vortigen";
constexpr const char* kIscsiFunction = "iSCSIPhysicalHBA";
constexpr const char* kNicFunction = "NICPhysicalHBA";
constexpr const char* kPortGroup = "PortDiscoveryAndConfiguration";
constexpr const char* kLogicalHba = "LogicalHBA";
constexpr const char* kPortNumber = "PortNumber";

/* The PCI device ids of each adapter generation, first to last id. */
struct DeviceGeneration {
  std::uint16_t first;
  std::uint16_t last;
  std::int32_t generation;
};
constexpr DeviceGeneration kDeviceGenerations[] = {
    {0x0210, 0x0217, VORI_VG_TYPE_VG2},      {0x0700, 0x0703, VORI_VG_TYPE_VG2},
    {0x0220, 0x0227, VORI_VG_TYPE_VG3},      {0x0710, 0x0710, VORI_VG_TYPE_VG3},
    {0x0712, 0x0712, VORI_VG_TYPE_VG3},      {0x0714, 0x0714, VORI_VG_TYPE_VG3},
    {0xE220, 0xE220, VORI_VG_TYPE_TESSALY},  {0xE228, 0xE228, VORI_VG_TYPE_TESSALY},
    {0x0720, 0x0720, VORI_VG_TYPE_WRENFOLD}, {0x0722, 0x0723, VORI_VG_TYPE_WRENFOLD},
    {0x0728, 0x0728, VORI_VG_TYPE_WRENFOLD}, {0x0730, 0x0730, VORI_VG_TYPE_6},
};

/* The controller attributes record (command 32 of the common subsystem):
 * its size and the fields read here. */
constexpr std::uint32_t kAttributesSize = 540;
constexpr std::size_t kMaxDomainsSupported = 446; /* u8 */
constexpr std::size_t kPhyPort = 447;             /* u8 */
constexpr std::size_t kPciBusNumber = 508;        /* u8 */
constexpr std::size_t kPciDeviceNumber = 509;     /* u8 */
constexpr std::size_t kPciFunctionNumber = 510;   /* u8 */
static_assert(kPciFunctionNumber < kAttributesSize);

bool IsGroup(const node* n) { return n != nullptr && n->node_type == VORI_NODE_GROUP && n->u.grp != nullptr; }

bool IsNamed(const node* n, const char* name) {
  return n->node_name != nullptr && strcasecmp(n->node_name, name) == 0;
}

std::int32_t InstanceOf(const node* g) {
  const multi_instance* mi = g->u.grp->multi_instance;
  return mi == nullptr ? 0 : mi->instance;
}

const node_handle* HandleOf(const node* g) { return static_cast<const node_handle*>(g->u.grp->handle); }

/* The first group from `n` up (itself included) that `match` accepts;
 * nullptr when ROOT (or the top of the tree) comes first. */
template <class Match>
node* FirstGroupUp(node* n, Match match) {
  for (node* p = n; p != nullptr && !IsNamed(p, kRoot); p = p->parent) {
    if (IsGroup(p) && match(p)) return p;
    if (p->parent == p) break;
  }
  return nullptr;
}

node* FirstGroupNamedUp(node* n, const char* name) {
  return FirstGroupUp(n, [name](const node* g) { return IsNamed(g, name); });
}

/* The leading decimal number of a text; 0 when it has none. */
std::uint32_t DecimalOf(const char* text) {
  std::uint32_t v = 0;
  const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), v);
  return ec == std::errc() ? v : 0;
}

/* A hexadecimal number that is the whole text ("0x" may lead): digits
 * only, no blank, sign or other character; -1 for anything else. */
long long HexOf(const char* text) {
  std::string_view digits(text);
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  unsigned long long v = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, v, 16);
  if (digits.empty() || ec != std::errc() || ptr != end || v > static_cast<unsigned long long>(LLONG_MAX)) return -1;
  return static_cast<long long>(v);
}

std::int32_t GenerationOfDevice(long long device_id) {
  for (const DeviceGeneration& d : kDeviceGenerations)
    if (device_id >= d.first && device_id <= d.last) return d.generation;
  return VORI_VG_TYPE_UNKNOWN;
}

/* The adapter's first iSCSI function, else its first NIC function. */
node* ReferenceFunction(node* vg) {
  node* f = get_first_instance(vg, kIscsiFunction);
  return f != nullptr ? f : get_first_instance(vg, kNicFunction);
}

/* The first instance of `function_kind` under `vg` whose "PortNumber" equals
 * `port`. *failed is set when a PortNumber cannot be read. */
node* FunctionOnPort(node* vg, const char* function_kind, const char* port, bool* failed) {
  for (node* f = get_first_instance(vg, function_kind); f != nullptr; f = vori_next_instance(f)) {
    char value[VORI_VALUE_SIZE] = {};
    if (internal_get_property(f, kPortNumber, value) != VORI_STATUS_SUCCESS) {
      *failed = true;
      return nullptr;
    }
    if (strcasecmp(value, port) == 0) return f;
  }
  return nullptr;
}

/* The handles that the groups of the subtree of `n` own (a borrowed one
 * stays with its owner). */
void CollectHandles(node* n, std::vector<void*>& handles) {
  if (!IsGroup(n)) return;
  if (n->u.grp->handle != nullptr && n->u.grp->handle_borrowed == 0) handles.push_back(n->u.grp->handle);
  for (node* c = n->u.grp->next_child; c != nullptr && c != n; c = c->next_sibling) CollectHandles(c, handles);
}

/* Deletes `g` with its subtree; the handles of its groups are freed once
 * the model has deleted them. The model's status. */
VORI_status_t DeleteWithHandles(node* g) {
  std::vector<void*> handles;
  CollectHandles(g, handles);
  const VORI_status_t st = delete_node(g);
  if (st != VORI_STATUS_SUCCESS) return st;
  for (void* h : handles) vori_dfree(h);
  return VORI_STATUS_SUCCESS;
}

}  // namespace

std::int32_t get_port_number(node* n) {
  const node* f = FirstGroupUp(n, [](const node* g) {
    return HandleOf(g) != nullptr && HandleOf(g)->vg_port_number != 0;
  });
  return f == nullptr ? -1 : HandleOf(f)->vg_port_number;
}

std::int32_t get_vg_instance(node* n) {
  const node* vg = FirstGroupNamedUp(n, kAdapter);
  return vg == nullptr ? 0 : InstanceOf(vg);
}

std::uint32_t get_domain_id(node* n) {
  const node* lhba = FirstGroupNamedUp(n, kLogicalHba);
  return lhba == nullptr ? 0 : static_cast<std::uint32_t>(InstanceOf(lhba));
}

std::uint32_t get_phba_port_number(node* n) {
  node* f = FirstGroupUp(n, [](const node* g) {
    return IsNamed(g, kIscsiFunction) || IsNamed(g, kPortGroup) || IsNamed(g, kNicFunction);
  });
  if (f == nullptr) return 0;
  char value[VORI_VALUE_SIZE] = {};
  if (internal_get_property(f, kPortNumber, value) != VORI_STATUS_SUCCESS) return 0;
  return DecimalOf(value);
}

std::int32_t get_vg_type(node* vg) {
  const char* fn = "get_vg_type";
  node* function = IsGroup(vg) ? ReferenceFunction(vg) : nullptr;
  node* pci = function == nullptr ? nullptr : internal_get_node(function, "PCI", VORI_NODE_GROUP);
  char text[VORI_VALUE_SIZE] = {};
  const long long device_id =
      pci == nullptr || internal_get_property(pci, "DeviceID", text) != VORI_STATUS_SUCCESS ? -1 : HexOf(text);
  if (device_id < 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get the PCI device id of the adapter\n", fn);
    vori_set_backend_status(VORI_STATUS_FAILED_GET_VGTYPE);
    return VORI_VG_TYPE_FAILED;
  }
  return GenerationOfDevice(device_id);
}

int get_lhba_count(std::int32_t iscsi_phba, char* bus, char* device, char* function, char* phba_port) {
  std::array<std::uint8_t, kAttributesSize> attributes{};
  constexpr auto kCommandSize = static_cast<std::uint16_t>(kAttributesSize + VORI_MAILBOX_HEADER_SIZE);
  if (VORI_prepare_mailbox_cmd(iscsi_phba, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, kAttributesSize,
                               kCommandSize, attributes.data(), 1, 0, 0, VORI_DRIVER_ISCSI) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_lhba_count:controller attributes of function %d failed\n",
           iscsi_phba);
    return 1;
  }
  const auto put = [&attributes](char* out, std::size_t at) {
    if (out != nullptr) std::snprintf(out, VORI_VALUE_SIZE, "%u", static_cast<unsigned>(attributes[at]));
  };
  put(bus, kPciBusNumber);
  put(device, kPciDeviceNumber);
  put(function, kPciFunctionNumber);
  put(phba_port, kPhyPort);
  return attributes[kMaxDomainsSupported];
}

void set_protocol(std::int32_t vg_instance, std::int32_t protocol) {
  if (vg_instance < 0 || vg_instance >= VORI_MAX_ADAPTERS_GLOB) return;
  std::uint8_t bit = 0;
  switch (protocol) {
    case VORI_PROTO_ISCSI: bit = VORI_PROTOCOL_ISCSI; break;
    case VORI_PROTO_NIC: bit = VORI_PROTOCOL_NIC; break;
    case VORI_PROTO_FCOE: bit = VORI_PROTOCOL_OTHER; break;
    default: return;
  }
  vori_glob.protocols_bitmap[vg_instance] = static_cast<char>(vori_glob.protocols_bitmap[vg_instance] | bit);
}

void set_port_bitmap() {
  node* root = hm_get_root(vori_current_hierarchy);
  if (root == nullptr) return;
  for (node* vg = get_first_instance(root, kAdapter); vg != nullptr; vg = vori_next_instance(vg)) {
    const std::int32_t instance = InstanceOf(vg);
    if (instance < 0 || instance >= VORI_MAX_ADAPTERS_GLOB) continue;
    for (int port = 0; port < VORI_MAX_PORTS; ++port) {
      const node* f = get_valid_phba(vg, std::to_string(port).c_str());
      if (f == nullptr) continue;
      const std::uint8_t bit = IsNamed(f, kIscsiFunction) ? VORI_PROTOCOL_ISCSI
                               : IsNamed(f, kNicFunction) ? VORI_PROTOCOL_NIC
                                                          : VORI_PROTOCOL_OTHER;
      char& entry = vori_glob.port_bitmap[instance][port];
      entry = static_cast<char>(entry | bit);
    }
  }
}

std::int32_t get_port_bitmap(std::int32_t vg_instance, std::int32_t port) {
  if (vg_instance < 0 || vg_instance >= VORI_MAX_ADAPTERS_GLOB || port < 0 || port >= VORI_MAX_PORTS)
    return VORI_DRIVER_NONE;
  const auto bits = static_cast<std::uint8_t>(vori_glob.port_bitmap[vg_instance][port]);
  if (bits & VORI_PROTOCOL_ISCSI) return VORI_DRIVER_ISCSI;
  if (bits & VORI_PROTOCOL_NIC) return VORI_DRIVER_NIC;
  return VORI_DRIVER_NONE;
}

node* get_valid_phba(node* vg, const char* phy_port) {
  if (!IsGroup(vg) || phy_port == nullptr) return nullptr;
  bool failed = false;
  node* f = FunctionOnPort(vg, kIscsiFunction, phy_port, &failed);
  if (f == nullptr && !failed) f = FunctionOnPort(vg, kNicFunction, phy_port, &failed);
  return failed ? nullptr : f;
}

node* vori_next_instance(node* instance) {
  if (!IsGroup(instance) || instance->u.grp->multi_instance == nullptr) return nullptr;
  node* next = instance->u.grp->multi_instance->next_instance;
  if (!IsGroup(next) || next->u.grp->multi_instance == nullptr || next->u.grp->multi_instance->instance == -1)
    return nullptr;
  return next;
}

node* get_selected_group_node(node* context, const char* group_name, const char* instancenumber) {
  if (group_name == nullptr || instancenumber == nullptr) return nullptr;
  const std::string name = std::string(group_name) + instancenumber;
  return internal_get_node(context, name.c_str(), VORI_NODE_GROUP);
}

VORI_status_t vori_delete_with_handles(node* g) { return DeleteWithHandles(g); }

VORI_status_t purge_nodes_within(node* parent_node, const char* group_name) {
  node* instance = get_first_instance(parent_node, group_name);
  while (instance != nullptr) {
    node* next = vori_next_instance(instance);
    if (IsNamed(instance, "Session")) {
      /* A connection that a link holds goes with its session below. */
      if (node* connection = get_first_instance(instance, "Connection")) DeleteWithHandles(connection);
    }
    const VORI_status_t st = DeleteWithHandles(instance);
    if (st != VORI_STATUS_SUCCESS) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "purge_nodes_within:%s%d is in use; not deleted\n",
             instance->node_name, InstanceOf(instance));
      return st;
    }
    instance = next;
  }
  return VORI_STATUS_SUCCESS;
}
