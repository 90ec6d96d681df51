/*
 * Demonstration front end. The simulated host is set up first, by the
 * simulator's own means (demo_host.h); then the front end loads libmavrik.so
 * and libvrk.so by name and calls only their exported entry points, found
 * with dlsym. It shows one section per road into the adapters:
 *
 * Fibre Channel: the boards as libvrk enumerates them (driver instance, PCI
 * ids and location, port and node names, link state, the remote ports the
 * link sees); then, with the management library started, each port of its
 * board map (board number, port name, adapter family and model) with its
 * adapter attributes and statistics by name and value, its port attribute
 * list, a port disabled and enabled again, its virtual ports with their
 * targets, VPD keywords and a target's OAS LUNs, each Tessaly port's SAN
 * priorities, lettered priority groups and VM-ID table; the host-side
 * services (dump settings and files, managed hosts); each port's bindings
 * with their targets' LUNs, its FCP targets and the host attributes.
 *
 * Then a short run of each subsystem: a diagnostic job polled to its end
 * and a user dump with its two files; a converged port test, the
 * personality report, channels, profiles and DCBX settings; an iSCSI
 * target logged in and out; a program image written here, verified and
 * downloaded.
 *
 * Converged adapters, through the property model: each adapter's identity,
 * versions and its iSCSI and NIC functions, its serial numbers,
 * personalities, PCI Express link and NC-SI state. Then one out-of-band
 * request from a client to a server in this process, and the summary: one
 * line per subsystem, what ran and its status (the exit status is 1 when
 * any failed). With --attributes each port's adapter attribute and
 * statistics lists are printed too.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo_attributes.h"
#include "demo_converged.h"
#include "demo_converged_model.h"
#include "demo_host.h"
#include "demo_iscsi_targets.h"
#include "demo_library.h"
#include "demo_luns.h"
#include "demo_periphery.h"
#include "demo_port_lists.h"
#include "demo_ports.h"
#include "demo_subsystems.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/entry_points.h"
#include "mavrik/fc_queries.h"
#include "mavrik/library.h"
#include "mavrik/local_adapter_info.h"
#include "mavrik/priority_tagging.h"
#include "mavrik/ct_passthru.h"
#include "mavrik/status.h"
#include "port_operations_demo.h"
#include "vrk/driver_info.h"
#include "vrk/npiv.h"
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

using demo::WwnText;

/* The remote ports the board's own port sees. */
void PrintRemotePorts(int board, const std::uint8_t (&portWwn)[8]) {
  constexpr std::uint32_t kRoom = 64;
  std::vector<std::uint8_t> buffer(sizeof(VRK_NPIV_NODE_LIST) + kRoom * sizeof(VRK_NPIV_NODE));
  auto* nodes = reinterpret_cast<VRK_NPIV_NODE_LIST*>(buffer.data());
  nodes->count = kRoom;
  HBA_WWN name;
  std::memcpy(name.wwn, portWwn, sizeof name.wwn);
  if (DEMO_ENTRY(VRK_GetAllNodeInfoByWWN)(board, &name, nodes) != 0) return;
  for (std::uint32_t i = 0; i < nodes->count && i < kRoom; ++i)
    std::printf("  remote port %s node %s address %06" PRIx32 "\n", WwnText(nodes->node[i].portWwn).c_str(),
                WwnText(nodes->node[i].nodeWwn).c_str(), nodes->node[i].fcId);
}

void PrintBoard(int board, const VRK_BOARD_INFO& info) {
  std::printf("board %d: instance %u, PCI %04" PRIx32 ":%04" PRIx32, board, info.brfcInstance,
              info.pciIds & 0xFFFF, info.pciIds >> 16);
  /* The driver's PCI location record: segment, bus, device, function. */
  std::uint32_t location[12] = {};
  if (DEMO_ENTRY(VRK_GetPCIIds)(board, location) == 0)
    std::printf(" at %04" PRIx32 ":%02" PRIx32 ":%02" PRIx32 ".%" PRIu32, location[0], location[1],
                location[2], location[3]);
  std::printf("\n");

  VRK_DRV_INFO drv{};
  drv.version = 4;
  const bool named = DEMO_ENTRY(VRK_GetDrvInfo)(board, &drv) == 0;
  if (named)
    std::printf("  port %s node %s, SLI-%" PRIu32 "\n", WwnText(drv.portWwn).c_str(), WwnText(drv.nodeWwn).c_str(),
                drv.sliMode);
  else
    std::printf("  driver information unavailable\n");

  VRK_LINK_INFO link{};
  if (DEMO_ENTRY(VRK_GetLinkInfo)(board, &link) == 0)
    std::printf("  link %s, %" PRIu32 " Gb/s, address %06" PRIx32 "\n", LinkStateText(link.a_linkState),
                link.a_linkSpeed, link.a_DID);
  else
    std::printf("  link information unavailable\n");
  if (named) PrintRemotePorts(board, drv.portWwn);
}

/* The boards as libvrk enumerates them. */
void ShowDriverBoards() {
  char version[31] = {};
  DEMO_ENTRY(VRK_GetLibVer)(version);
  static VRK_BOARD_INFO records[32];
  const int boards = DEMO_ENTRY(VRK_InitDiagEnv)(records, 32);
  std::printf("libvrk %s: %d Fibre Channel board%s\n", version, boards, boards == 1 ? "" : "s");
  for (int b = 0; b < boards; ++b) PrintBoard(b, records[b]);
  DEMO_ENTRY(VRK_FreeDiagEnv)();
}

/* A status with its text, where it has one. */
std::string StatusText(uint32_t status) {
  char text[512] = {};
  std::string out = std::to_string(status);
  if (status != 0 && DEMO_ENTRY(RM_StatusString)(status, text, sizeof text) == 0) out += std::string(" (") + text + ")";
  return out;
}

/* A Tessaly port's SAN priorities, its lettered priority groups and its
 * VM-ID table. */
void ShowPriorityTagging(uint32_t board, HBA_NAME name) {
  uint8_t priority[24] = {};
  const uint32_t san = DEMO_ENTRY(GetFabricObject)(name, priority);
  std::printf("  board %" PRIu32 " SAN priorities: %s", board, StatusText(san).c_str());
  for (uint32_t k = 0; san == 0 && k < priority[4] && k < 4; ++k)
    std::printf(" %u", static_cast<unsigned>(priority[16 + 2 * k] << 8 | priority[17 + 2 * k]));
  std::printf("\n");
  static uint8_t ranges[QFPA_LIST_BYTES(26)];
  auto* list = reinterpret_cast<QfpaPriorityList*>(ranges);
  list->count = 26;
  const uint32_t groups = DEMO_ENTRY(LRM_GetQFPAPriorityList)(name, list);
  std::printf("  board %" PRIu32 " priority groups: %s\n", board, StatusText(groups).c_str());
  for (uint32_t i = 0; groups == 0 && i < list->count; ++i) {
    const QfpaPriorityEntry* entry = list->entry + i;
    std::printf("    %3u-%3u group %c\n", entry->rangeStart, entry->rangeEnd, entry->groupId);
  }
  static uint8_t vmids[VMID_LIST_BYTES(8)];
  auto* table = reinterpret_cast<VmidMappingList*>(vmids);
  table->count = 8;
  const uint32_t mapped = DEMO_ENTRY(LRM_GetVMIDMapping)(name, table);
  std::printf("  board %" PRIu32 " VM-ID table: %s\n", board, StatusText(mapped).c_str());
  for (uint32_t i = 0; mapped == 0 && i < table->count; ++i) {
    const VmidMappingEntry* entry = table->entry + i;
    std::printf("    %.*s priority %u group %c\n", static_cast<int>(sizeof entry->vmId),
                reinterpret_cast<const char*>(entry->vmId), entry->priority,
                entry->groupId != 0 ? entry->groupId : '-');
  }
}

/* The summary record of a board of the board map. */
RM_LOCAL_HBA_INFO_V3 Summary(uint32_t board) {
  RM_LOCAL_HBA_DESC desc{};
  desc.boardNumber = board;
  RM_LOCAL_HBA_INFO_V3 info{};
  if (DEMO_ENTRY(RM_GetLocalHBAInfoV3)(&desc, &info) != 0) info = {};
  return info;
}

/* Each port of the board map: name, family and model; with `attributes`
 * its adapter attributes and statistics too. */
void ShowBoardMap(const demo::Ports& ports, bool attributes) {
  constexpr uint32_t kFirstConvergedBoard = 256;
  const auto fibreChannel = static_cast<size_t>(std::count_if(
      ports.begin(), ports.end(), [](const demo::Port& p) { return p.board < kFirstConvergedBoard; }));
  std::printf("board map: %zu Fibre Channel port%s, %zu converged\n", fibreChannel, fibreChannel == 1 ? "" : "s",
              ports.size() - fibreChannel);
  for (const demo::Port& port : ports) {
    const uint32_t family = Summary(port.board).v2.v1.hbaType & 0xFFFFFF;
    char model[16] = {};
    DEMO_ENTRY(RM_GetAdapterType)(family, model);
    std::printf("board %" PRIu32 ": port %s, family 0x%04" PRIx32 ", model %s\n", port.board,
                WwnText(port.name.wwn).c_str(), family, model[0] != '\0' ? model : "(unknown)");
    if (!attributes) continue;
    demo::PrintList("adapter attributes", demo::QueryList(DEMO_ENTRY(LRM_GetHBAAttributes), port.name));
    demo::PrintList("statistics", demo::QueryList(DEMO_ENTRY(LRM_GetPortStatistics), port.name));
  }
  demo::Note("FC inventory", std::to_string(fibreChannel) + " Fibre Channel and " +
                                 std::to_string(ports.size() - fibreChannel) + " converged ports in the board map",
             fibreChannel > 0 ? 0 : 1);
}

/* The Fibre Channel road: libvrk's boards, then the management library's
 * ports and services. */
int ShowFibreChannel(bool attributes) {
  std::printf("== Fibre Channel ==\n");
  ShowDriverBoards();
  const uint32_t started = DEMO_ENTRY(LRM_InitLib)();
  std::printf("\nLRM_InitLib: %" PRIu32 "\n", started);
  demo::Note("management library", "LRM_InitLib", started);
  if (started != 0) return 1;
  const demo::Ports ports = demo::BoardMapPorts();
  ShowBoardMap(ports, attributes);
  ShowPortLists(ports);
  ShowPortOperations(ports);
  std::printf("priority tagging of the Tessaly ports:\n");
  for (const demo::Port& port : ports)
    if ((Summary(port.board).flags & RM_LOCAL_HBA_FLAG_TESSALY_FC) != 0) ShowPriorityTagging(port.board, port.name);
  ShowConvergedModel();
  ShowIscsiTargets();
  const int services = ShowDumpsAndHosts();
  ShowLunsAndBindings(ports);
  demo::RunFibreChannelDiagnostic(ports);
  demo::RunConvergedPortReads(ports);
  demo::RunFirmwareDownload(ports);
  const uint32_t stopped = DEMO_ENTRY(LRM_ExitLib)();
  std::printf("LRM_ExitLib: %" PRIu32 "\n", stopped);
  demo::Note("management library", "LRM_ExitLib", stopped);
  return services;
}

}  // namespace

/* Options: --attributes also prints each port's adapter attribute and
 * statistics lists. */
int main(int argc, char** argv) {
  bool attributes = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--attributes") == 0) {
      attributes = true;
    } else {
      std::fprintf(stderr, "usage: cvn_demo [--attributes]\n");
      return 2;
    }
  }
  if (!demo::SetUpSimulatedHost() || !demo::LoadLibraries()) return 1;
  const int fc = ShowFibreChannel(attributes);
  const int converged = ShowConvergedAdapters();
  demo::Note("property model", "adapters, functions and model access read", static_cast<uint32_t>(converged));
  demo::RunOutOfBandExchange();
  const int summary = demo::PrintSummary();
  return fc != 0 || converged != 0 || summary != 0 ? 1 : 0;
}
