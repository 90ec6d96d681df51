/*
 * The network tables of a converged iSCSI function: its iSNS servers and
 * iSNS state, and its ARP and route tables. Both tables follow one
 * pattern (list into the caller's capacity, add, delete by the entry's
 * every address); a delete of an entry that is not there gives 108.
 */
#include <cstdint>
#include <cstring>
#include <memory>

#include "cna/iscsi/iscsi_records.h"
#include "cna/iscsi/iscsi_services.h"
#include "cna/iscsi/iscsi_steps.h"
#include "mal/model_access.h"
#include "mavrik/iscsi.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

namespace {

using iscsi_steps::Failed;

/* The port's iSCSI function (its physical HBA tag). */
uint32_t Function(HBA_NAME port, uint32_t* physical) {
  iscsi_steps::PortTags tags;
  const uint32_t status = tags.Resolve(port);
  *physical = tags.physical;
  return status;
}

/* ---- iSNS ---- */

struct Isns {
  uint32_t count = 0;
  MAL_ISNS_PROPERTIES record{};
};

uint32_t ReadIsns(const char* operation, HBA_NAME port, uint32_t* physical, Isns* isns) {
  if (const uint32_t status = Function(port, physical); status != RM_STATUS_OK) return status;
  if (const uint32_t status = MAL_GetiSNSProperties(*physical, &isns->count, &isns->record); status != RM_STATUS_OK)
    return Failed(operation, "MAL_GetiSNSProperties", status);
  if (isns->count > MAL_ISNS_SERVERS) isns->count = MAL_ISNS_SERVERS;
  return RM_STATUS_OK;
}

bool IsIpv6(const _RM_IP_INFO& ip) { return (ip.flags & RM_IP_FLAG_IPV6) != 0; }

/* The configured server of `key`'s address (the port is not compared), or null. */
const MAL_ISNS_SERVER* FindServer(const Isns& isns, const _RM_IP_INFO& key) {
  for (uint32_t i = 0; i < isns.count; ++i) {
    const MAL_ISNS_SERVER& s = isns.record.servers[i];
    const bool same = IsIpv6(key) ? std::memcmp(s.address.ipv6, key.address, 16) == 0
                                  : std::memcmp(s.address.ipv4, key.address, 4) == 0;
    if (same) return &s;
  }
  return nullptr;
}

void AddressText(const _RM_IP_INFO& ip, char* text, size_t size) {
  if (IsIpv6(ip)) {
    char grouped[MAL_VALUE_SIZE] = {};
    Ipv6AddressToString(ip.address, grouped);
    std::snprintf(text, size, "%s", grouped);
  } else {
    std::snprintf(text, size, "%u.%u.%u.%u", ip.address[0], ip.address[1], ip.address[2], ip.address[3]);
  }
}

/* ---- ARP and route tables ---- */

struct ArpTable {
  using List = RM_ISCSI_ARP_TABLE;
  using Entry = RM_ISCSI_ARP_ENTRY;
  using Model = MAL_ARP_TABLE_ENTRY;
  static constexpr uint32_t kMost = RM_ISCSI_MAX_ARP_ENTRIES;
  static constexpr const char* kRead = "MAL_GetArpTable";
  static constexpr const char* kAdd = "MAL_AddArpTableEntry";
  static constexpr const char* kDelete = "MAL_DeleteArpTableEntry";
  static uint32_t Read(uint32_t f, uint32_t first, uint32_t* n, uint32_t* total, Model* e) {
    return MalGetArpTableFrom(f, first, n, total, e);
  }
  static uint32_t Add(uint32_t f, const Model* e) { return MAL_AddArpTableEntry(f, e); }
  static uint32_t Delete(uint32_t f, uint32_t tag) { return MAL_DeleteArpTableEntry(f, tag); }
  static void FromModel(Entry* to, const Model& from) { iSCSI_CopyFromMal_ARPTableEntry(to, &from); }
  static void ToModel(Model* to, const Entry& from) { iSCSI_CopyToMal_ARPTableEntry(to, &from); }
  static bool Matches(const Model& m, const Entry& e) {
    return std::memcmp(m.ip, e.IPAddress.address, 4) == 0 && std::memcmp(m.mac, e.MACAddress, 6) == 0;
  }
  static void LogMissing(const Entry& e) {
    const uint8_t* a = e.IPAddress.address;
    const uint8_t* m = e.MACAddress;
    iSCSI_WriteDebugLog("ARP table entry does not exist: IP %u.%u.%u.%u MAC %02x-%02x-%02x-%02x-%02x-%02x", a[0], a[1],
                        a[2], a[3], m[0], m[1], m[2], m[3], m[4], m[5]);
  }
};

struct RouteTable {
  using List = RM_ISCSI_ROUTE_TABLE;
  using Entry = RM_ISCSI_ROUTE_ENTRY;
  using Model = MAL_ROUTE_TABLE_ENTRY;
  static constexpr uint32_t kMost = RM_ISCSI_MAX_ROUTE_ENTRIES;
  static constexpr const char* kRead = "MAL_GetRouteTable";
  static constexpr const char* kAdd = "MAL_AddRouteTableEntry";
  static constexpr const char* kDelete = "MAL_DeleteRouteTableEntry";
  static uint32_t Read(uint32_t f, uint32_t first, uint32_t* n, uint32_t* total, Model* e) {
    return MalGetRouteTableFrom(f, first, n, total, e);
  }
  static uint32_t Add(uint32_t f, const Model* e) { return MAL_AddRouteTableEntry(f, e); }
  static uint32_t Delete(uint32_t f, uint32_t tag) { return MAL_DeleteRouteTableEntry(f, tag); }
  static void FromModel(Entry* to, const Model& from) { iSCSI_CopyFromMal_RouteTableEntry(to, &from); }
  static void ToModel(Model* to, const Entry& from) { iSCSI_CopyToMal_RouteTableEntry(to, &from); }
  static bool Matches(const Model& m, const Entry& e) {
    return std::memcmp(m.destination, e.Destination, 4) == 0 && std::memcmp(m.subnet_mask, e.SubnetMask, 4) == 0 &&
           std::memcmp(m.gateway, e.Gateway, 4) == 0;
  }
  static void LogMissing(const Entry& e) {
    const uint8_t* d = e.Destination;
    const uint8_t* s = e.SubnetMask;
    const uint8_t* g = e.Gateway;
    iSCSI_WriteDebugLog("Route table entry does not exist: destination %u.%u.%u.%u mask %u.%u.%u.%u gateway %u.%u.%u.%u",
                        d[0], d[1], d[2], d[3], s[0], s[1], s[2], s[3], g[0], g[1], g[2], g[3]);
  }
};

/* One window of a table: the entries from `first` on (at most
 * MAL_TABLE_ENTRIES), and the number of entries the model holds. */
template <class T>
struct Table {
  uint32_t count = 0;
  uint32_t total = 0;
  typename T::Model entries[MAL_TABLE_ENTRIES] = {};
};

template <class T>
uint32_t ReadTable(const char* operation, uint32_t function, uint32_t first, Table<T>* table) {
  if (const uint32_t status = T::Read(function, first, &table->count, &table->total, table->entries);
      status != RM_STATUS_OK)
    return Failed(operation, T::kRead, status);
  if (table->count > MAL_TABLE_ENTRIES) table->count = MAL_TABLE_ENTRIES;
  return RM_STATUS_OK;
}

/* Every entry of the table, window by window, into the caller's list; the
 * table may hold more than one window (the firmware keeps more routes than
 * the model's record does). A table that shrinks meanwhile ends the list
 * where it ends. */
template <class T>
uint32_t ListTable(const char* operation, HBA_NAME port, typename T::List* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  list->MaxEntries = T::kMost;
  uint32_t function = 0;
  if (const uint32_t status = Function(port, &function); status != RM_STATUS_OK) return status;
  auto table = std::make_unique<Table<T>>();
  if (const uint32_t status = ReadTable(operation, function, 0, table.get()); status != RM_STATUS_OK) return status;
  const uint32_t total = table->total;
  if (list->Count < total) {
    iSCSI_WriteDebugLog("%s(): room for %u entries, %u needed", operation, list->Count, total);
    list->Count = total;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  uint32_t filled = 0;
  while (table->count > 0) {
    for (uint32_t i = 0; i < table->count && filled < total; ++i) T::FromModel(&list->Entries[filled++], table->entries[i]);
    if (filled >= total) break;
    if (const uint32_t status = ReadTable(operation, function, filled, table.get()); status != RM_STATUS_OK)
      return status;
  }
  list->Count = filled;
  return RM_STATUS_OK;
}

template <class T>
uint32_t AddTableEntry(const char* operation, HBA_NAME port, const typename T::Entry* entry) {
  if (entry == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t function = 0;
  if (const uint32_t status = Function(port, &function); status != RM_STATUS_OK) return status;
  typename T::Model model{};
  T::ToModel(&model, *entry);
  if (const uint32_t status = T::Add(function, &model); status != RM_STATUS_OK)
    return Failed(operation, T::kAdd, status);
  return RM_STATUS_OK;
}

template <class T>
uint32_t DeleteTableEntry(const char* operation, HBA_NAME port, const typename T::Entry* entry) {
  if (entry == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t function = 0;
  if (const uint32_t status = Function(port, &function); status != RM_STATUS_OK) return status;
  auto table = std::make_unique<Table<T>>();
  for (uint32_t first = 0;; first += table->count) {
    if (const uint32_t status = ReadTable(operation, function, first, table.get()); status != RM_STATUS_OK)
      return status;
    if (table->count == 0) break;
    for (uint32_t i = 0; i < table->count; ++i) {
      if (!T::Matches(table->entries[i], *entry)) continue;
      if (const uint32_t status = T::Delete(function, table->entries[i].tag); status != RM_STATUS_OK)
        return Failed(operation, T::kDelete, status);
      return RM_STATUS_OK;
    }
  }
  T::LogMissing(*entry);
  return RM_STATUS_ERROR_NO_ENTITY;
}

}  // namespace

extern "C" {

uint32_t CRM_iSCSI_GetiSNSServers(HBA_NAME port, RM_ISCSI_ISNS_LIST* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  list->MaxEntries = RM_ISCSI_MAX_ISNS_SERVERS;
  uint32_t function = 0;
  Isns isns;
  if (const uint32_t status = ReadIsns(__func__, port, &function, &isns); status != RM_STATUS_OK) return status;
  if (list->Count < isns.count) {
    iSCSI_WriteDebugLog("%s(): room for %u servers, %u configured", __func__, list->Count, isns.count);
    list->Count = isns.count;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  list->Count = isns.count;
  for (uint32_t i = 0; i < isns.count; ++i) {
    const MAL_ISNS_SERVER& s = isns.record.servers[i];
    const uint16_t serverPort = static_cast<uint16_t>(s.port_number);
    if ((s.flags & MAL_ADDRESS_IPV6) != 0)
      iSCSI_CopyFromMal_IPv6Address(&list->Entries[i], s.address.ipv6, serverPort);
    else
      iSCSI_CopyFromMal_IPAddress(&list->Entries[i], s.address.ipv4, serverPort);
  }
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_AddiSNSServer(HBA_NAME port, const _RM_IP_INFO* server) {
  if (server == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t function = 0;
  Isns isns;
  if (const uint32_t status = ReadIsns(__func__, port, &function, &isns); status != RM_STATUS_OK) return status;
  if (FindServer(isns, *server) != nullptr) return RM_STATUS_OK;  // configured already: nothing to do
  MAL_ISNS_SERVER entry{};
  if (IsIpv6(*server)) {
    iSCSI_CopyToMal_IPv6Address(entry.address.ipv6, server->address);
    entry.flags = MAL_ADDRESS_IPV6;
  } else {
    iSCSI_CopyToMal_IPAddress(entry.address.ipv4, server->address);
  }
  entry.port_number = server->port;
  if (const uint32_t status = MAL_AddiSNSServer(function, &entry); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_AddiSNSServer", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_RemoveiSNSServer(HBA_NAME port, const _RM_IP_INFO* server) {
  if (server == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t function = 0;
  Isns isns;
  if (const uint32_t status = ReadIsns(__func__, port, &function, &isns); status != RM_STATUS_OK) return status;
  const MAL_ISNS_SERVER* found = FindServer(isns, *server);
  if (found == nullptr) {
    char text[MAL_VALUE_SIZE] = {};
    AddressText(*server, text, sizeof text);
    iSCSI_WriteDebugLog("iSNS server entry does not exist: %s port %u", text, server->port);
    return RM_STATUS_ERROR_NO_ENTITY;
  }
  if (const uint32_t status = MAL_DeleteiSNSServer(function, found->tag); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_DeleteiSNSServer", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetiSNSState(HBA_NAME port, uint8_t enable) {
  uint32_t function = 0;
  if (const uint32_t status = Function(port, &function); status != RM_STATUS_OK) return status;
  if (const uint32_t status = MAL_SetiSNSState(function, enable != 0 ? 1 : 0); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_SetiSNSState", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetiSNSState(HBA_NAME port, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t function = 0;
  Isns isns;
  if (const uint32_t status = ReadIsns(__func__, port, &function, &isns); status != RM_STATUS_OK) return status;
  *enabled = isns.record.enabled != 0 ? 1 : 0;
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_DiscoveriSNSServersViaDHCP(HBA_NAME port) {
  uint32_t function = 0;
  if (const uint32_t status = Function(port, &function); status != RM_STATUS_OK) return status;
  if (const uint32_t status = MAL_DiscoveriSNSServers(function); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_DiscoveriSNSServers", status);
  return RM_STATUS_OK;
}

uint32_t CRM_Ini_GetARPTable(HBA_NAME port, RM_ISCSI_ARP_TABLE* table) {
  return ListTable<ArpTable>(__func__, port, table);
}
uint32_t CRM_Ini_AddARPTableEntry(HBA_NAME port, const RM_ISCSI_ARP_ENTRY* entry) {
  return AddTableEntry<ArpTable>(__func__, port, entry);
}
uint32_t CRM_Ini_DeleteARPTableEntry(HBA_NAME port, const RM_ISCSI_ARP_ENTRY* entry) {
  return DeleteTableEntry<ArpTable>(__func__, port, entry);
}
uint32_t CRM_Ini_GetRouteTable(HBA_NAME port, RM_ISCSI_ROUTE_TABLE* table) {
  return ListTable<RouteTable>(__func__, port, table);
}
uint32_t CRM_Ini_AddRouteTableEntry(HBA_NAME port, const RM_ISCSI_ROUTE_ENTRY* entry) {
  return AddTableEntry<RouteTable>(__func__, port, entry);
}
uint32_t CRM_Ini_DeleteRouteTableEntry(HBA_NAME port, const RM_ISCSI_ROUTE_ENTRY* entry) {
  return DeleteTableEntry<RouteTable>(__func__, port, entry);
}

}  // extern "C"
