/*
 * Walks the controllers and their iSCSI functions through the model access layer and prints what
 * each call returns, then reads one property and runs one action by path. Tags from the controller
 * enumeration feed both the controller record and the function enumeration, whose tags feed the
 * TCP/IP queries. The layer must be started before ShowControllersAndPaths runs. Call statuses are
 * mostly printed rather than acted on, so one failing query does not stop the rest.
 */
#include "demo_controller_paths.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "demo_library.h"
#include "mavrik/model_access.h"

namespace {

constexpr uint32_t kIscsiKind = 2;

std::vector<uint32_t> Controllers() {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  // Starts as the list's capacity and is read back as the number of tags found; on failure it
  // becomes zero, so the caller's loop has nothing to visit.
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (DEMO_ENTRY(MAL_EnumerateVortigens)(&count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

std::vector<uint32_t> IscsiFunctions(uint32_t controller) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  // The kind restricts the enumeration to the iSCSI functions of this one controller, which is why
  // ShowTcpIp can take each returned tag as it is.
  if (DEMO_ENTRY(MAL_EnumerateHbas)(controller, kIscsiKind, &count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

void ShowController(uint32_t tag) {
  // make_unique zeroes the record, so text fields the call leaves untouched print as empty
  // strings.
  auto p = std::make_unique<MAL_VG_PROPERTIES>();
  const uint32_t st = DEMO_ENTRY(MAL_GetVGProperties)(tag, p.get());
  std::printf("  controller %u: MAL_GetVGProperties %u; %s %s serial %s, firmware %s (flash %s), BIOS %s, "
              "status %s/%s, alive %u, %d C, PCIe %s %s, NC-SI %s, FAT data %u\n",
              static_cast<unsigned>(tag), static_cast<unsigned>(st), p->manufacturer, p->model_number,
              p->serial_number, p->active_firmware_version, p->firmware_version_on_flash, p->bios_version,
              p->firmware_status, p->controller_status,
              static_cast<unsigned>(DEMO_ENTRY(MAL_isControllerAlive)(tag)), p->on_die_temperature,
              p->pcie_link_speed, p->pcie_bus_width, p->ncsi_version, static_cast<unsigned>(p->fat_data_valid));
}

void ShowTcpIp(uint32_t function) {
  MAL_TCPIP_CONFIG c{};
  // Fetched in its own statement, because the arguments of the printf below are evaluated in no
  // fixed order and read the fields this call fills.
  const uint32_t st = DEMO_ENTRY(MAL_GetTcpIpConfig)(function, &c);
  std::printf("    iSCSI function %u TCP/IP: MAL_GetTcpIpConfig %u; %u.%u.%u.%u/%u.%u.%u.%u gw %u.%u.%u.%u, DHCP %u, "
              "VLAN %u id %d, IPv6 %u\n",
              static_cast<unsigned>(function), static_cast<unsigned>(st), c.initiator_ip[0], c.initiator_ip[1],
              c.initiator_ip[2], c.initiator_ip[3], c.subnet_mask[0], c.subnet_mask[1], c.subnet_mask[2],
              c.subnet_mask[3], c.default_gateway[0], c.default_gateway[1], c.default_gateway[2],
              c.default_gateway[3], static_cast<unsigned>(c.dhcp_enabled), static_cast<unsigned>(c.vlan_enabled),
              c.vlan_id, static_cast<unsigned>(c.ipv6_enabled));
  MAL_NIC_CONFIG_PROPERTIES n{};
  std::printf("      NIC: MAL_GetiSCSINicConfigProperties %u; link %s, speed %s, MTU %d\n",
              static_cast<unsigned>(DEMO_ENTRY(MAL_GetiSCSINicConfigProperties)(function, &n)),
              n.logical_link_status, n.port_speed, n.max_mtu);
  // Gives the call a full table to write into, although just the status and the count are printed.
  std::vector<MAL_ARP_TABLE_ENTRY> arp(MAL_TABLE_ENTRIES);
  uint32_t count = 0;
  const uint32_t arpStatus = DEMO_ENTRY(MAL_GetArpTable)(function, &count, arp.data());
  std::printf("      ARP table: MAL_GetArpTable %u, %u entries\n", static_cast<unsigned>(arpStatus),
              static_cast<unsigned>(count));
  std::vector<MAL_ROUTE_TABLE_ENTRY> routes(MAL_TABLE_ENTRIES);
  // Cleared because the variable is shared: a route query that fails without setting it would
  // otherwise show the ARP table's count. The same holds for the iSNS query below.
  count = 0;
  const uint32_t routeStatus = DEMO_ENTRY(MAL_GetRouteTable)(function, &count, routes.data());
  std::printf("      route table: MAL_GetRouteTable %u, %u entries\n", static_cast<unsigned>(routeStatus),
              static_cast<unsigned>(count));
  MAL_ISNS_PROPERTIES isns{};
  count = 0;
  const uint32_t isnsStatus = DEMO_ENTRY(MAL_GetiSNSProperties)(function, &count, &isns);
  std::printf("      iSNS: MAL_GetiSNSProperties %u, enabled %u, %u servers\n", static_cast<unsigned>(isnsStatus),
              static_cast<unsigned>(isns.enabled), static_cast<unsigned>(count));
}

void ShowPaths() {
  // Both paths name Vortigen0 outright, so they do not depend on which controllers the enumeration
  // found.
  const char* mtu = "/Vortigen0/NICPhysicalHBA0/MTUSize";
  char value[MAL_VALUE_SIZE] = {};
  // length goes in as the size of the value buffer. model receives a second status, printed beside
  // the call's own return value so that the two can be told apart.
  uint32_t length = sizeof value, model = 0;
  const uint32_t st = DEMO_ENTRY(MAL_GetPropValFromPath)(mtu, value, &length, &model);
  std::printf("  MAL_GetPropValFromPath %s: %u (model status %u) \"%s\"\n", mtu, static_cast<unsigned>(st),
              static_cast<unsigned>(model), value);
  // This path is written with backslashes, the one above with forward slashes. Unlike that read,
  // this call runs an action, so it is more than a query.
  const char* refresh = "\\Vortigen0\\EventLog\\RefreshEventLog";
  const uint32_t ran = DEMO_ENTRY(MAL_DoActionFromPath)(refresh, 0, nullptr, &model);
  std::printf("  MAL_DoActionFromPath %s: %u (model status %u)\n", refresh, static_cast<unsigned>(ran),
              static_cast<unsigned>(model));
}

}  // namespace

void ShowControllersAndPaths() {
  for (const uint32_t controller : Controllers()) {
    ShowController(controller);
    for (const uint32_t function : IscsiFunctions(controller)) ShowTcpIp(function);
  }
  // Runs once after the loop, even when no controller was listed.
  ShowPaths();
}
