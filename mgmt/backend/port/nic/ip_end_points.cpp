/* The IP protocol end point of a NIC function's interface, from the host
 * queries of this platform. */
#include "backend/port/nic/ip_end_points.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "backend/linux/backend_linux.h"
#include "backend/command/property_answers.h"
#include "vori/core/debug.h"

using namespace vori_props;

namespace {

/* The address kinds of VORI_get_nic_ipaddress. */
constexpr int kIPv4 = 4;
constexpr int kIPv6 = 6;
constexpr const char* kEmptyIPv4 = "0.0.0.0";
constexpr const char* kEmptyIPv6 = "0000:0000:0000:0000";

struct Place {
  node* group = nullptr;
  node* nic = nullptr;
};

bool PlaceOf(node* property, Place* p) {
  if (property == nullptr || property->parent == nullptr || property->parent->parent == nullptr) return false;
  p->group = property->parent;
  p->nic = property->parent->parent;
  return true;
}

using Query = int (*)(node* phba, node* nic_cim);

VORI_status_t Plain(node* property, char* value, Query query) {
  Place p;
  if (value == nullptr || !PlaceOf(property, &p) || query(p.nic, p.group) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

bool Is(const char* text, const char* name) { return strcasecmp(text, name) == 0; }

/* The address of kind `kind` ("" on this platform's empty answer gives
 * `empty`); false when the query fails. */
bool Address(node* nic, int kind, const char* empty, std::string* out) {
  char text[VORI_VALUE_SIZE] = {};
  if (VORI_get_nic_ipaddress(nic, text, kind) != 0) return false;
  *out = text[0] != '\0' ? text : empty;
  return true;
}

VORI_status_t AddressOf(node* property, char* value, const char* wanted, int kind, const char* empty,
                        const char* name) {
  Place p;
  char type[VORI_VALUE_SIZE] = {};
  if (value == nullptr || !PlaceOf(property, &p) || !Read(p.group, "IPProtocolIfType", type)) return VORI_STATUS_FAILURE;
  std::string address = empty;
  if ((Is(type, wanted) || Is(type, "IPv4/v6")) && !Address(p.nic, kind, empty, &address)) return VORI_STATUS_FAILURE;
  if (Write(p.group, name, address) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

}  // namespace

VORI_status_t handle_CIM_IPProtocolIfType(node* property, char* value, int /*op*/) {
  return Plain(property, value, [](node* nic, node* group) { return VORI_get_nic_iftype(nic, group, 0); });
}
VORI_status_t handle_NICPhysicalHBA_CIM_SubnetMask(node* property, char* value, int /*op*/) {
  return Plain(property, value, VORI_get_nic_subnetmask);
}
VORI_status_t handle_CIM_GateWay(node* property, char* value, int /*op*/) {
  return Plain(property, value, VORI_get_nic_gateway);
}
VORI_status_t handle_CIM_IPv6GateWay(node* property, char* value, int /*op*/) {
  return Plain(property, value, VORI_get_nic_ipv6gateway);
}

VORI_status_t handle_CIM_IPv4Address(node* property, char* value, int /*op*/) {
  return AddressOf(property, value, "IPv4", kIPv4, kEmptyIPv4, "IPv4Address");
}
VORI_status_t handle_CIM_IPv6Address(node* property, char* value, int /*op*/) {
  return AddressOf(property, value, "IPv6", kIPv6, kEmptyIPv6, "IPv6Address");
}

VORI_status_t handle_CIM_IPProtocolEndPointName(node* property, char* value, int /*op*/) {
  const char* fn = "handle_CIM_IPProtocolEndPointName";
  Place p;
  char type[VORI_VALUE_SIZE] = {};
  if (value == nullptr || !PlaceOf(property, &p) || !Read(p.group, "IPProtocolIfType", type)) return VORI_STATUS_FAILURE;
  std::string name;
  if (Is(type, "N/A")) {
    name = kEmptyIPv4;
  } else if (Is(type, "IPv4")) {
    if (!Address(p.nic, kIPv4, kEmptyIPv4, &name)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s; Failed to get the IPv4Address\n", fn);
      return VORI_STATUS_FAILURE;
    }
  } else if (Is(type, "IPv6") || Is(type, "IPv4/v6")) {
    if (!Address(p.nic, kIPv6, kEmptyIPv6, &name)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s; Failed to get the IPv6Address\n", fn);
      return VORI_STATUS_FAILURE;
    }
  }
  if (Write(p.group, "IPProtocolEndPointName", name) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_CIM_AddressOrigin(node* property, char* value, int /*op*/) {
  Place p;
  char ifname[VORI_VALUE_SIZE] = {}, mac[VORI_VALUE_SIZE] = {}, ipv4[VORI_VALUE_SIZE] = {};
  if (value == nullptr || !PlaceOf(property, &p) || !Read(p.nic, "IfName", ifname) || !Read(p.nic, "MACAddress", mac) ||
      !Read(p.group, "IPv4Address", ipv4))
    return VORI_STATUS_FAILURE;
  if (VORI_get_address_origin(p.group, ifname, mac, ipv4) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}
