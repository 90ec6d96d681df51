/*
 * Demonstration front end: enters the private root of the simulated
 * platform, enumerates the Fibre Channel boards through libvrk and prints,
 * per board, its driver instance, PCI ids and location, port and node names,
 * link state and the remote ports its link sees. Then starts the management
 * library, lists every port of its board map (board number, port name,
 * adapter family and model), each port's adapter attributes and statistics
 * by name and value, its port attribute list, a port disabled and enabled
 * again, its virtual ports with their targets, VPD keywords and a target's
 * OAS LUNs, each Tessaly port's SAN priorities, lettered priority groups and
 * VM-ID table, and stops the library again. Last it discovers the converged
 * adapters' iSCSI and NIC functions and lists them: PCI name, vmhba or
 * interface name and channel flags; and starts the property model to print
 * each converged adapter's identity, versions and functions.
 * Then the host-side services: dump settings and files, managed hosts; and
 * each port's bindings with their targets' LUNs.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "demo_luns.h"
#include "demo_periphery.h"
#include "demo_port_lists.h"
#include "fc/inventory/adapter_identification.h"
#include "attribute_names.h"
#include "base/attributes.h"
#include "fc/inventory/board_map.h"
#include "fc/attributes/hba_attributes.h"
#include "fc/attributes/port_statistics.h"
#include "mavrik/ct_passthru.h"
#include "mavrik/library.h"
#include "mavrik/priority_tagging.h"
#include "mavrik/status.h"
#include "port_operations_demo.h"
#include "sandbox.h"
#include "vg/vori-backend/backend_core.h"
#include "port/char_devices.h"
#include "vg/vori-backend/linux/driver_channels.h"
#include "vg/vori-backend/node_context.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"
#include "vrk/driver_info.h"
#include "vrk/port_info.h"
#include "vrk/setup.h"

namespace {

const char* LinkStateText(std::uint8_t state) {
  switch (state) {
    case 1: return "down";
    case 2: return "up";
    case 7: return "held down";
    default: return "unknown";
  }
}

std::string WwnText(const std::uint8_t (&w)[8]) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1], w[2], w[3], w[4],
                w[5], w[6], w[7]);
  return text;
}

std::string WwnText(std::uint32_t high, std::uint32_t low) {
  const std::uint64_t v = static_cast<std::uint64_t>(high) << 32 | low;
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x",
                static_cast<unsigned>(v >> 56 & 0xFF), static_cast<unsigned>(v >> 48 & 0xFF),
                static_cast<unsigned>(v >> 40 & 0xFF), static_cast<unsigned>(v >> 32 & 0xFF),
                static_cast<unsigned>(v >> 24 & 0xFF), static_cast<unsigned>(v >> 16 & 0xFF),
                static_cast<unsigned>(v >> 8 & 0xFF), static_cast<unsigned>(v & 0xFF));
  return text;
}

void PrintBoard(int board, const VRK_ADAPTER_INFO& info) {
  std::printf("board %d: instance %" PRIu32 ", PCI %04" PRIx32 ":%04" PRIx32, board, vrk_brdno[board],
              info.pciIds & 0xFFFF, info.pciIds >> 16);
  /* The driver's PCI location record: segment, bus, device, function. */
  std::uint32_t location[12] = {};
  if (VRK_GetPCIIds(board, location) == 0)
    std::printf(" at %04" PRIx32 ":%02" PRIx32 ":%02" PRIx32 ".%" PRIu32, location[0], location[1],
                location[2], location[3]);
  std::printf("\n");

  VRK_DRV_INFO drv{};
  drv.version = 4;
  if (VRK_GetDrvInfo(board, &drv) == 0)
    std::printf("  port %s node %s, SLI-%" PRIu32 "\n", WwnText(drv.portWwn).c_str(),
                WwnText(drv.nodeWwn).c_str(), drv.sliMode);
  else
    std::printf("  driver information unavailable\n");

  VRK_LINK_INFO link{};
  if (VRK_GetLinkInfo(board, &link) == 0)
    std::printf("  link %s, %" PRIu32 " Gb/s, address %06" PRIx32 "\n", LinkStateText(link.a_linkState),
                link.a_linkSpeed, link.a_DID);
  else
    std::printf("  link information unavailable\n");

  static VRK_NODE_INFO nodes[VRK_MAX_NODES];
  const int count = GetNodeInfo(board, nodes);
  for (int i = 0; i < count; ++i)
    std::printf("  remote port %s node %s address %06" PRIx32 "\n",
                WwnText(nodes[i].portWwnHigh, nodes[i].portWwnLow).c_str(),
                WwnText(nodes[i].nodeWwnHigh, nodes[i].nodeWwnLow).c_str(), nodes[i].did);
}

/* One attribute's value as text, by the kind its id names. */
std::string AttributeValue(demo::ValueKind kind, const std::uint8_t* value, std::uint16_t length) {
  char text[64];
  switch (kind) {
    case demo::ValueKind::kText:
      return std::string(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), length));
    case demo::ValueKind::kU32: {
      std::uint32_t v = 0;
      std::memcpy(&v, value, std::min<std::size_t>(sizeof v, length));
      std::snprintf(text, sizeof text, "%" PRIu32 " (0x%" PRIx32 ")", v, v);
      return text;
    }
    case demo::ValueKind::kU64: {
      std::uint64_t v = 0;
      std::memcpy(&v, value, std::min<std::size_t>(sizeof v, length));
      std::snprintf(text, sizeof text, "%" PRIu64, v);
      return text;
    }
    case demo::ValueKind::kName: break;
  }
  std::string hex;
  for (std::uint16_t i = 0; i < length; ++i) {
    std::snprintf(text, sizeof text, i == 0 ? "%02x" : ":%02x", value[i]);
    hex += text;
  }
  return hex;
}

/* Prints an attribute list record by record, each id by its name. */
void PrintAttributeList(const char* title, std::uint32_t status, const std::vector<std::uint8_t>& list,
                        std::uint32_t count) {
  std::printf("  %s: status %" PRIu32 ", %" PRIu32 " attributes\n", title, status, count);
  const std::uint8_t* record = list.data() + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t id = 0, length = 0;
    std::uint8_t* value = nullptr;
    const std::uint8_t* next = getNextAttr(record, &id, &value, &length);
    const demo::AttributeName* known = nullptr;
    for (const auto& row : demo::kAttributeNames)
      if (row.id == id) known = &row;
    std::printf("    %s (%u): %s\n", known != nullptr ? known->name : "unknown", id,
                AttributeValue(known != nullptr ? known->kind : demo::ValueKind::kName, value, length).c_str());
    record = next;
  }
}

/* A port's adapter attributes and statistics. */
void ShowAttributeLists(const HBA_NAME& name) {
  constexpr std::uint16_t kListBytes = 4096;
  std::vector<std::uint8_t> list(kListBytes);
  std::uint32_t count = 0;
  std::uint16_t used = 0;
  std::uint32_t status = buildHbaAttributes(&name, list.data() + 4, &count, &used, kListBytes);
  PrintAttributeList("adapter attributes", status, list, count);
  std::fill(list.begin(), list.end(), 0);
  status = buildPortStatistics(&name, list.data() + 4, &count, &used, kListBytes, kStatisticsWithExtraCounters);
  PrintAttributeList("statistics", status, list, count);
}

/* A status with its text, where it has one. */
std::string StatusText(uint32_t status) {
  char text[512] = {};
  std::string out = std::to_string(status);
  if (status != 0 && RM_StatusString(status, text, sizeof text) == 0) out += std::string(" (") + text + ")";
  return out;
}

/* A Tessaly port's SAN priorities, its lettered priority groups and its
 * VM-ID table. */
void ShowPriorityTagging(int board, HBA_NAME name) {
  uint8_t priority[24] = {};
  const uint32_t san = GetFabricObject(name, priority);
  std::printf("  board %d SAN priorities: %s", board, StatusText(san).c_str());
  for (uint32_t k = 0; san == 0 && k < priority[4] && k < 4; ++k)
    std::printf(" %u", static_cast<unsigned>(priority[16 + 2 * k] << 8 | priority[17 + 2 * k]));
  std::printf("\n");
  static uint8_t ranges[QFPA_LIST_BYTES(26)];
  auto* list = reinterpret_cast<QfpaPriorityList*>(ranges);
  list->count = 26;
  const uint32_t groups = CRM_GetQFPAPriorityList(name, list);
  std::printf("  board %d priority groups: %s\n", board, StatusText(groups).c_str());
  for (uint32_t i = 0; groups == 0 && i < list->count; ++i) {
    const QfpaPriorityEntry* entry = list->entry + i;
    std::printf("    %3u-%3u group %c\n", entry->rangeStart, entry->rangeEnd, entry->groupId);
  }
  static uint8_t vmids[VMID_LIST_BYTES(8)];
  auto* table = reinterpret_cast<VmidMappingList*>(vmids);
  table->count = 8;
  const uint32_t mapped = CRM_GetVMIDMapping(name, table);
  std::printf("  board %d VM-ID table: %s\n", board, StatusText(mapped).c_str());
  for (uint32_t i = 0; mapped == 0 && i < table->count; ++i) {
    const VmidMappingEntry* entry = table->entry + i;
    std::printf("    %.*s priority %u group %c\n", static_cast<int>(sizeof entry->vmId),
                reinterpret_cast<const char*>(entry->vmId), entry->priority,
                entry->groupId != 0 ? entry->groupId : '-');
  }
}

/* Starts the management library and prints its board map. */
int ShowBoardMap() {
  const uint32_t started = LRM_InitLib();
  std::printf("\nLRM_InitLib: %" PRIu32 "\n", started);
  if (started != 0) return 1;
  const int count = CvnGetCorvaneBoardCount();
  std::printf("board map: %d Fibre Channel port%s\n", count, count == 1 ? "" : "s");
  for (int b = 0; b < count; ++b) {
    HBA_NAME name = {};
    CvnGetWwpn(static_cast<uint32_t>(b), &name);
    const uint32_t family = AdapterFamily(static_cast<uint32_t>(b));
    char model[16] = {};
    GetAdapterType(family, model);
    std::printf("board %d: port %s, family 0x%04" PRIx32 ", model %s\n", b, WwnText(name.wwn).c_str(), family,
                model[0] != '\0' ? model : "(unknown)");
    ShowAttributeLists(name);
  }
  ShowPortLists(count);
  ShowPortOperations(count);
  std::printf("priority tagging of the Tessaly ports:\n");
  for (int b = 0; b < count; ++b) {
    HBA_NAME name = {};
    if (isTessalyFC(static_cast<uint32_t>(b)) && CvnGetWwpn(static_cast<uint32_t>(b), &name) == 0)
      ShowPriorityTagging(b, name);
  }
  std::printf("LRM_ExitLib: %" PRIu32 "\n", LRM_ExitLib());
  return 0;
}

/* Discovers the converged adapters' functions and lists them. */
void ShowConvergedFunctions() {
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  const int iscsi = os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  const int nic = os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
  std::printf("\nconverged functions: %d iSCSI, %d NIC\n", iscsi, nic);
  for (int i = 0; i < iscsi; ++i)
    std::printf("iSCSI %d: %s %s, flags %d\n", i + 1, vori_glob.iscsi.pci_dev_name[i], vori_glob.iscsi.vmhba[i],
                vori_glob.iscsi.driver_type[i]);
  for (int i = 0; i < nic; ++i)
    std::printf("NIC %d: %s %s, flags %d\n", i + 1, vori_glob.nic.pci_dev_name[i], vori_glob.nic.ifnames[i],
                vori_glob.nic.driver_type[i]);
  os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
}

/* A property of `group` as a front end reads it. */
std::string Value(node* group, const char* name) {
  node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
  char v[VORI_VALUE_SIZE] = {};
  if (p == nullptr || VORI_get_property_val(group->node_tag, p->node_tag, v, sizeof v) != 0) return "?";
  return v;
}

/* Starts the property model and prints each converged adapter's identity,
 * versions and functions. */
void ShowConvergedAdapters() {
  vori_register_converged_backend();
  std::printf("\nVORI_init: %d\n", static_cast<int>(VORI_init()));
  node* root = hm_get_root(vori_current_hierarchy);
  for (node* vg = root != nullptr ? get_first_instance(root, "Vortigen") : nullptr; vg != nullptr;
       vg = vori_next_instance(vg)) {
    std::printf("adapter Vortigen%d: %s %s, serial %s\n", static_cast<int>(get_vg_instance(vg)), Value(vg, "Manufacturer").c_str(),
                Value(vg, "ModelNumber").c_str(), Value(vg, "SerialNumber").c_str());
    std::printf("  firmware %s (flash %s), BIOS %s, boot code %s\n", Value(vg, "ActiveFirmwareVersion").c_str(),
                Value(vg, "FirmwareVersionOnFlash").c_str(), Value(vg, "BIOSVersion").c_str(),
                Value(vg, "BootCodeVersion").c_str());
    for (const char* kind : {"iSCSIPhysicalHBA", "NICPhysicalHBA"})
      for (node* f = get_first_instance(vg, kind); f != nullptr; f = vori_next_instance(f)) {
        node* pci = internal_get_node(f, "PCI", VORI_NODE_GROUP);
        std::printf("  %s: port %s, bus %s function %s, device %s%s%s\n", kind, Value(f, "PortNumber").c_str(),
                    Value(pci, "BusNumber").c_str(), Value(pci, "FunctionNumber").c_str(),
                    Value(pci, "DeviceID").c_str(), kind[0] == 'N' ? ", " : "",
                    kind[0] == 'N' ? Value(f, "IfName").c_str() : "");
      }
  }
  VORI_exit();
}

}  // namespace

int main() {
  const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entry.ok()) {
    std::fprintf(stderr, "cvn_demo: cannot enter the sandbox: %s\n", entry.error.c_str());
    return 1;
  }
  char version[31];
  VRK_GetLibVer(version);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  const int boards = InitDiagEnv(records);
  std::printf("libvrk %s: %d Fibre Channel board%s\n", version, boards, boards == 1 ? "" : "s");
  for (int b = 0; b < boards; ++b) PrintBoard(b, records[b]);
  const int status = ShowBoardMap();
  ShowConvergedFunctions();
  ShowConvergedAdapters();
  const int hosts = ShowDumpsAndHosts();
  const int luns = ShowLunsAndBindings();
  return hosts != 0 || luns != 0 ? 1 : status;
}
