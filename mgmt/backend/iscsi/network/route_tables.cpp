/* The initiator's route and ARP tables and their actions (route_tables.h). */
#include "backend/iscsi/network/route_tables.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/network/route_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

constexpr const char* kRouteEntry = "RouteTableEntry";
constexpr const char* kArpEntry = "ARPTableEntry";
/* The three texts that name a route, in property order. */
constexpr const char* kRouteProperties[] = {"Destination", "SubnetMask", "Gateway"};
using RouteTexts = std::array<std::string, 3>;

int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

/* "%d.%d.%d.%d" of the first 4 bytes of an address field. */
std::string Dotted(const std::uint8_t* bytes) {
  char text[VORI_IPV6_TEXT_SIZE];
  ipaddr_to_string(bytes, text, VORI_IP_TYPE_V4);
  return text;
}

std::string MacText(const std::uint8_t* m) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

/* The command context of a RouteTable or ARPTable group: the function
 * above it, domain 0, the iSCSIPhysicalHBA's port. */
Context TableContext(node* table) { return {get_port_number(table), 0, get_phba_port_number(table)}; }

/* ---- routes ---- */

bool ReadRoute(node* entry, RouteTexts* texts) {
  char value[VORI_VALUE_SIZE];
  for (std::size_t i = 0; i < texts->size(); ++i) {
    if (!Stored(entry, kRouteProperties[i], value)) return false;
    (*texts)[i] = value;
  }
  return true;
}

bool Contains(const std::vector<RouteTexts>& routes, const RouteTexts& r) {
  for (const RouteTexts& x : routes)
    if (x == r) return true;
  return false;
}

/* A new RouteTableEntry with `texts`; false (nothing left) on failure. */
bool AddRouteInstance(node* table, const RouteTexts& texts) {
  node* entry = initialize_RouteTableEntry(table, nullptr, nullptr, nullptr);
  if (entry == nullptr) return false;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (Put(entry, kRouteProperties[i], texts[i]) != 0) {
      vori_delete_with_handles(entry);
      return false;
    }
  return true;
}

/* Command 11 for the route of the three 4-byte addresses. */
int EditRoute(node* table, std::uint32_t type, const std::uint8_t* destination, const std::uint8_t* mask,
              const std::uint8_t* gateway) {
  EDIT_ROUTE_TABLE_PARAMS p{};
  p.route_entry_type = type;
  std::memcpy(p.route_entry.ip_address_subnet.IPAddress, destination, 4);
  std::memcpy(p.route_entry.ip_address_subnet.SubNetMask, mask, 4);
  std::memcpy(p.route_entry.next_hop.IPAddress, gateway, 4);
  const Context ctx = TableContext(table);
  const VORI_status_t st = ioctl_Save_Route_Table(ctx.vg_port_number, &p, ctx.domain, ctx.phba_port);
  if (st == VORI_STATUS_SUCCESS) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "do_%sRouteTableEntry:the route table edit failed (%d).\n",
         type == VORI_TABLE_ENTRY_ADD ? "Add" : "Delete", static_cast<int>(st));
  return Fail(st == VORI_STATUS_EXCEED_ROUTE_ENTRIES ? VORI_STATUS_EXCEED_ROUTE_ENTRIES
                                                     : VORI_STATUS_CANNOT_SAVE_ROUTE);
}

int RefreshRoutes(node* table) {
  const Context ctx = TableContext(table);
  return get_routeEntry_attribs(ctx.vg_port_number, ctx.domain, ctx.phba_port, table != nullptr ? table->parent : nullptr,
                                nullptr, nullptr, nullptr);
}

/* ---- ARP ---- */

int EditArp(node* table, std::uint32_t type, const std::uint8_t* address, const std::uint8_t* mac) {
  EDIT_ARP_TABLE_PARAMS p{};
  p.arp_entry_type = type;
  std::memcpy(p.arp_entry.ip_address.IPAddress, address, 4);
  std::memcpy(p.arp_entry.mac_address.MACAddress, mac, sizeof p.arp_entry.mac_address.MACAddress);
  const Context ctx = TableContext(table);
  if (ioctl_Save_Arp_Table(ctx.vg_port_number, &p, ctx.domain, ctx.phba_port) == VORI_STATUS_SUCCESS) return 0;
  return Fail(VORI_STATUS_CANNOT_SAVE_ARP);
}

/* The number of ARP entries the firmware reports. Return: false when the
 * table cannot be fetched. */
bool FirmwareArpCount(node* table, std::uint32_t* count) {
  vori_props::Buffer buffer = vori_props::Allocate(sizeof(GET_ARP_TABLE_PARAMS));
  if (buffer == nullptr) return false;
  const Context ctx = TableContext(table);
  if (ioctl_Fetch_ARP_Table(ctx.vg_port_number, buffer.get(), sizeof(GET_ARP_TABLE_PARAMS), ctx.domain,
                            ctx.phba_port) != VORI_STATUS_SUCCESS)
    return false;
  *count = reinterpret_cast<const GET_ARP_TABLE_PARAMS*>(buffer.get())->arp_entry_count;
  return true;
}

int RebuildArp(node* table, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const Context ctx = TableContext(table);
  return get_Arp_Entry_attribs(ctx.vg_port_number, ctx.domain, ctx.phba_port, table != nullptr ? table->parent : nullptr,
                               context, action, params);
}

}  // namespace

int get_routeEntry_attribs(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* tcpip,
                           node* /*context*/, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  const char* fn = "get_routeEntry_attribs";
  vori_props::Buffer buffer = vori_props::Allocate(VORI_ROUTE_TABLE_BUFFER);
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (ioctl_Fetch_Route_Table(vg_port_number, buffer.get(), VORI_ROUTE_TABLE_BUFFER, domainid, phba_port) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_ROUTE_TABLE);
  const auto* reply = reinterpret_cast<const GET_ROUTE_TABLE_PARAMS*>(buffer.get());
  /* More routes than the reply holds: the table cannot be shown whole. */
  if (reply->route_entry_count > VORI_ROUTE_TABLE_MOST) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%u routes reported, the reply holds %u.\n", fn,
           static_cast<unsigned>(reply->route_entry_count), static_cast<unsigned>(VORI_ROUTE_TABLE_MOST));
    return 1;
  }
  node* table = Child(tcpip, "RouteTable");
  if (table == nullptr) return 1;
  std::vector<RouteTexts> firmware;
  for (std::uint32_t i = 0; i < reply->route_entry_count; ++i) {
    const ROUTE_TABLE_ENTRY& e = reply->route_entry[i];
    firmware.push_back({Dotted(e.ip_address_subnet.IPAddress), Dotted(e.ip_address_subnet.SubNetMask),
                        Dotted(e.next_hop.IPAddress)});
  }
  std::vector<RouteTexts> kept;
  std::vector<node*> stale;
  for (node* n = get_first_instance(table, kRouteEntry); n != nullptr; n = vori_next_instance(n)) {
    RouteTexts texts;
    if (!ReadRoute(n, &texts)) return 1;
    if (Contains(firmware, texts))
      kept.push_back(texts);
    else
      stale.push_back(n);
  }
  for (node* n : stale) vori_delete_with_handles(n);
  for (const RouteTexts& r : firmware) {
    if (Contains(kept, r)) continue;
    if (!AddRouteInstance(table, r)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:a route instance cannot be made.\n", fn);
      return 1;
    }
    kept.push_back(r);
  }
  return 0;
}

int get_Arp_Entry_attribs(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* tcpip,
                          node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "get_Arp_Entry_attribs";
  vori_props::Buffer buffer = vori_props::Allocate(sizeof(GET_ARP_TABLE_PARAMS));
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (ioctl_Fetch_ARP_Table(vg_port_number, buffer.get(), sizeof(GET_ARP_TABLE_PARAMS), domainid, phba_port) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_ARP_TABLE);
  const auto* reply = reinterpret_cast<const GET_ARP_TABLE_PARAMS*>(buffer.get());
  if (reply->arp_entry_count > VORI_ARP_TABLE_MOST) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%u ARP entries reported, at most %u are shown.\n", fn,
           static_cast<unsigned>(reply->arp_entry_count), static_cast<unsigned>(VORI_ARP_TABLE_MOST));
    return 1;
  }
  node* table = Child(tcpip, "ARPTable");
  if (table == nullptr || purge_nodes_within(table, kArpEntry) != VORI_STATUS_SUCCESS) return 1;
  for (std::uint32_t i = 0; i < reply->arp_entry_count; ++i) {
    const ARP_TABLE_ENTRY& e = reply->arp_entry[i];
    node* entry = i == 0 ? initialize_ARPTableEntry(table, context, action, params)
                         : initialize_ARPTableEntry(table, nullptr, nullptr, nullptr);
    if (entry == nullptr || Put(entry, "IPAddress", Dotted(e.ip_address.IPAddress)) != 0 ||
        Put(entry, "MACAddress", MacText(e.mac_address.MACAddress)) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ARP instance %u cannot be made.\n", fn, static_cast<unsigned>(i));
      return 1;
    }
  }
  return 0;
}

VORI_status_t do_AddRouteTableEntry(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return 1;
  std::uint8_t destination[4], mask[4], gateway[4];
  if (validateIPAddress(ParamText(params[0]).c_str(), destination, VORI_IPV4_HOST) != 1 ||
      validateIPAddress(ParamText(params[1]).c_str(), mask, VORI_IPV4_NONZERO) != 1 ||
      validateIPAddress(ParamText(params[2]).c_str(), gateway, VORI_IPV4_HOST) != 1)
    return Fail(VORI_STATUS_API_INVALID_VALUE);
  if (EditRoute(context, VORI_TABLE_ENTRY_ADD, destination, mask, gateway) != 0) return 1;
  return RefreshRoutes(context);
}

VORI_status_t do_DeleteRouteTableEntry(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return 1;
  node* entry = get_selected_group_node(context, kRouteEntry, ParamText(params[0]).c_str());
  if (entry == nullptr) return Fail(VORI_STATUS_INVALID_INSTANCE_NUM);
  RouteTexts texts;
  if (!ReadRoute(entry, &texts)) return 1;
  std::uint8_t bytes[3][4] = {};
  for (std::size_t i = 0; i < texts.size(); ++i) validateIPAddress(texts[i].c_str(), bytes[i], VORI_IPV4_SYNTAX);
  if (EditRoute(context, VORI_TABLE_ENTRY_DELETE, bytes[0], bytes[1], bytes[2]) != 0) return 1;
  return RefreshRoutes(context);
}

VORI_status_t do_RefreshRouteTableEntry(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  return RefreshRoutes(context);
}

VORI_status_t do_AddARPTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return 1;
  std::uint8_t address[4], mac[6];
  if (validateIPAddress(ParamText(params[0]).c_str(), address, VORI_IPV4_HOST) != 1 ||
      validateMACAddress(ParamText(params[1]).c_str(), mac) != 1)
    return Fail(VORI_STATUS_API_INVALID_VALUE);
  if (EditArp(context, VORI_TABLE_ENTRY_ADD, address, mac) != 0) return 1;
  if (RebuildArp(context, context, action, params) == 0) return 0;
  /* The firmware took an entry past the ones its reply (and so the
   * table) can show: it is taken out again, so that the firmware and the
   * table agree and the refusal holds. */
  std::uint32_t count = 0;
  if (!FirmwareArpCount(context, &count) || count <= VORI_ARP_TABLE_MOST) return 1;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "do_AddARPTableEntry:%u ARP entries, at most %u are shown; the new one goes.\n",
         static_cast<unsigned>(count), static_cast<unsigned>(VORI_ARP_TABLE_MOST));
  const int undone = EditArp(context, VORI_TABLE_ENTRY_DELETE, address, mac);
  RebuildArp(context, context, action, params);
  return undone != 0 ? 1 : Fail(VORI_STATUS_CANNOT_SAVE_ARP);
}

VORI_status_t do_DeleteARPTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return 1;
  node* entry = get_selected_group_node(context, kArpEntry, ParamText(params[0]).c_str());
  if (entry == nullptr) return Fail(VORI_STATUS_INVALID_INSTANCE_NUM);
  std::uint8_t address[4] = {}, mac[6] = {};
  validateIPAddress(StoredText(entry, "IPAddress").c_str(), address, VORI_IPV4_SYNTAX);
  validateMACAddress(StoredText(entry, "MACAddress").c_str(), mac);
  if (EditArp(context, VORI_TABLE_ENTRY_DELETE, address, mac) != 0) return 1;
  return RebuildArp(context, context, action, params);
}

VORI_status_t do_RefreshARPTableEntry(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  return RebuildArp(context, nullptr, nullptr, nullptr);
}

namespace {

bool RegisterRouteTableHandlers() {
  const struct {
    const char* name;
    action_function f;
  } kActions[] = {{"do_AddRouteTableEntry", do_AddRouteTableEntry},
                  {"do_DeleteRouteTableEntry", do_DeleteRouteTableEntry},
                  {"do_RefreshRouteTableEntry", do_RefreshRouteTableEntry},
                  {"do_AddARPTableEntry", do_AddARPTableEntry},
                  {"do_DeleteARPTableEntry", do_DeleteARPTableEntry},
                  {"do_RefreshARPTableEntry", do_RefreshARPTableEntry}};
  bool all = true;
  for (const auto& a : kActions) all &= vori_register_action_handler(a.name, a.f);
  return all;
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterRouteTableHandlers();

}  // namespace
