/* The initiator's IPv4 settings and their actions (tcpip.h). */
#include "backend/iscsi/network/tcpip.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/network/tcpip_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/core/validate.h"

using namespace vori_iscsi;

namespace {

/* An IPv4 address or mask in the 16 bytes of an address field. */
using Address = std::uint8_t[16];

constexpr const char* kZero = "0.0.0.0";
/* DHCP through stateless addressing: one attempt. */
constexpr std::uint32_t kDhcpFlags = 1;
constexpr std::uint32_t kDhcpRetries = 1;
/* Address record statuses that are only logged. */
constexpr std::uint32_t kRecordStatusLogged[] = {11, 13};

int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

bool IsTrue(const char* text) { return strcasecmp(text, "True") == 0; }

std::string Dotted(const std::uint8_t* b) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

/* A parameter's text; one not given reads as empty. */
std::string Param(const char* p) {
  return p == nullptr || static_cast<unsigned char>(p[0]) == VORI_PARAM_ABSENT ? std::string() : std::string(p);
}

/* A live read of property `name` of `tcpip` (its handler runs). */
bool LiveRead(node* tcpip, const char* name, char* value) {
  return internal_get_property(tcpip, name, value) == VORI_STATUS_SUCCESS;
}

/* The iSCSIPhysicalHBA of a TCPIPConfiguration group. */
node* FunctionOf(node* tcpip) {
  node* network = tcpip != nullptr ? tcpip->parent : nullptr;
  node* phba = network != nullptr ? network->parent : nullptr;
  return IsNamed(phba, "iSCSIPhysicalHBA") ? phba : nullptr;
}

/* The command context of `tcpip` from its function's handle. */
bool FunctionContext(node* tcpip, Context* ctx) {
  const node_handle* h = HandleOf(FunctionOf(tcpip));
  if (h == nullptr) return false;
  *ctx = {h->vg_port_number, get_domain_id(tcpip), get_phba_port_number(tcpip)};
  return true;
}

/* Keeps function `vg_port_number` and interface `iface` as the record of
 * `tcpip`, updating the one it has. Return: false when memory is short. */
bool KeepRecord(node* tcpip, std::int32_t vg_port_number, std::uint32_t iface) {
  if (!IsGroupNode(tcpip)) return false;
  auto* h = static_cast<node_handle*>(tcpip->u.grp->handle);
  if (h == nullptr) {
    h = static_cast<node_handle*>(vori_dcalloc(sizeof(node_handle)));
    if (h == nullptr) return false;
    tcpip->u.grp->handle = h;
  }
  h->vg_port_number = vg_port_number;
  h->interface_handle = static_cast<std::int32_t>(iface);
  return true;
}

/* ---- commands ---- */

/* Command 21 with one IPv4 entry. */
VORI_status_t ModifyIpEntry(const vori_tcpip_interface& f, std::uint32_t action, const std::uint8_t* address,
                            const std::uint8_t* mask, std::uint32_t* record_status) {
  return vori_modify_ip_entry(f, action, VORI_IP_TYPE_V4, address, mask, record_status);
}

/* Command 23 for the IPv4 gateway `address` (its first 4 bytes); an add
 * carries the record's size, a delete none. */
VORI_status_t ModifyGateway(const Context& ctx, std::uint32_t action, const std::uint8_t* address) {
  MODIFY_DEFAULT_ROUTE_PARAMS_IN p{};
  p.action = action;
  if (action == VORI_IP_ACTION_ADD) p.gateway.SizeOfStructure = sizeof p.gateway;
  p.gateway.IPType = VORI_IP_TYPE_V4;
  std::memcpy(p.gateway.IPAddress, address, 4);
  return ioctl_set_default_gateway(ctx.vg_port_number, &p, ctx.domain, ctx.phba_port);
}

/* The firmware's IPv4 gateway into `gateway`. Return: 0; 1 with status 133. */
int ReadGateway(const Context& ctx, Address gateway) {
  GET_DEFAULT_ROUTE_PARAMS p{};
  p.ip_type = VORI_IP_TYPE_V4;
  if (ioctl_get_default_gateway(ctx.vg_port_number, &p, ctx.domain, ctx.phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_GET_GATEWAY);
  std::memset(gateway, 0, sizeof(Address));
  std::memcpy(gateway, p.gateway.IPAddress, 4);
  return 0;
}

/* Removes the gateway `address`. Return: 0; 1 with status 132. */
int RemoveGateway(const Context& ctx, const std::uint8_t* address) {
  if (ModifyGateway(ctx, VORI_IP_ACTION_DELETE, address) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_SET_GATEWAY);
  return 0;
}

/* After a failed add, puts back what was removed for it, so that the
 * interface is not left without one; the add's failure is reported. */
void RestoreGateway(const char* fn, const Context& ctx, const std::uint8_t* old) {
  const VORI_status_t st = ModifyGateway(ctx, VORI_IP_ACTION_ADD, old);
  pdebug(VORI_AREA_BACKEND, st == VORI_STATUS_SUCCESS ? VORI_LOG_WARNING : VORI_LOG_ERROR,
         "%s:the change was refused; putting back the gateway %s %s.\n", fn, Dotted(old).c_str(),
         st == VORI_STATUS_SUCCESS ? "done" : "failed");
}

void RestoreIpEntry(const char* fn, const vori_tcpip_interface& f, const std::uint8_t* address,
                    const std::uint8_t* mask) {
  const VORI_status_t st = ModifyIpEntry(f, VORI_IP_ACTION_ADD, address, mask, nullptr);
  pdebug(VORI_AREA_BACKEND, st == VORI_STATUS_SUCCESS ? VORI_LOG_WARNING : VORI_LOG_ERROR,
         "%s:the change was refused; putting back the address %s/%s %s.\n", fn, Dotted(address).c_str(),
         Dotted(mask).c_str(), st == VORI_STATUS_SUCCESS ? "done" : "failed");
}

/* ---- action steps ---- */

/* The action's interface record and a live DHCPEnabled. Return: 0; 1
 * (no status of its own) when either is missing. */
int Prepare(node* tcpip, vori_tcpip_interface* f, char* dhcp) {
  if (!LiveRead(tcpip, "DHCPEnabled", dhcp)) return 1;
  return vori_tcpip_interface_of(tcpip, f) ? 0 : 1;
}

/* 1 with status 44 when a boot session forbids an address change. */
int BootSessionBlocks(node* tcpip, const vori_tcpip_interface& f) {
  return check_for_boot_session(FunctionOf(tcpip), f.ctx.domain) != 0 ? 1 : 0;
}

/* A cached address and mask as 16-byte fields; `configured` when the
 * address is a host address and the mask non-zero (an entry to delete). */
struct CachedEntry {
  Address address{};
  Address mask{};
  bool configured = false;
};
CachedEntry CachedAddress(node* tcpip) {
  CachedEntry e;
  const std::string address = StoredText(tcpip, "InitiatorIPAddress"), mask = StoredText(tcpip, "InitiatorSubnetMask");
  e.configured = validateIPAddress(address.c_str(), e.address, VORI_IPV4_HOST) == 1 &&
                 validateIPAddress(mask.c_str(), e.mask, VORI_IPV4_NONZERO) == 1;
  return e;
}

/* An address parameter: "0.0.0.0" as zeros, else of kind `kind`. */
bool ParseOrZero(const std::string& text, int kind, Address out) {
  std::memset(out, 0, sizeof(Address));
  return text == kZero || validateIPAddress(text.c_str(), out, kind) == 1;
}

VORI_status_t SetVlan(node* tcpip, std::uint32_t vlan_priority) {
  vori_tcpip_interface f{};
  if (!vori_tcpip_interface_of(tcpip, &f)) return 1;
  VLAN_SET_PARAMS_IN p{static_cast<std::uint32_t>(f.interface_handle), vlan_priority};
  if (ioctl_set_vlan_params(f.ctx.vg_port_number, &p, f.ctx.domain, f.ctx.phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_SET_VLAN);
  return get_if_info_params(f.ctx.vg_port_number, f.interface_handle, tcpip, f.ctx.domain, f.ctx.phba_port);
}

/* The six interface properties from an interface info reply. */
int WriteInterface(node* tcpip, const GET_IF_INFO_PARAMS& info) {
  std::string address = kZero, mask = kZero;
  if (info.ip_address_count != 0) {
    address = Dotted(info.ip_address[0].IPAddress);
    mask = Dotted(info.ip_address[0].SubNetMask);
  }
  const bool vlan = info.vlan_priority != VORI_VLAN_NONE;
  const std::string id = vlan ? std::to_string(info.vlan_priority & VORI_VLAN_ID_MASK) : "";
  const std::string priority =
      vlan ? std::to_string((info.vlan_priority >> VORI_VLAN_PRIORITY_SHIFT) & VORI_VLAN_PRIORITY_MASK) : "";
  const struct {
    const char* name;
    std::string text;
  } kValues[] = {{"InitiatorIPAddress", address},
                 {"InitiatorSubnetMask", mask},
                 {"DHCPEnabled", info.dhcp_state != 0 ? "True" : "False"},
                 {"VLANEnabled", vlan ? "True" : "False"},
                 {"VLANId", id},
                 {"Priority", priority}};
  for (const auto& v : kValues)
    if (Put(tcpip, v.name, v.text) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_if_info_params:%s cannot be written.\n", v.name);
      return 1;
    }
  return 0;
}

}  // namespace

VORI_status_t vori_modify_ip_entry(const vori_tcpip_interface& f, std::uint32_t action, std::uint8_t ip_type,
                                   const std::uint8_t* address, const std::uint8_t* mask,
                                   std::uint32_t* record_status) {
  ISCSI_IP_ADDR_RECORD_PARAMS p{};
  p.record_entry_count = 1;
  p.record.action = action;
  p.record.interface_hndl = static_cast<std::uint32_t>(f.interface_handle);
  p.record.ip_address.SizeOfStructure = sizeof p.record.ip_address;
  p.record.ip_address.IPType = ip_type;
  std::memcpy(p.record.ip_address.IPAddress, address, sizeof p.record.ip_address.IPAddress);
  if (mask != nullptr) std::memcpy(p.record.ip_address.SubNetMask, mask, sizeof p.record.ip_address.SubNetMask);
  const VORI_status_t st = ioctl_modify_ip_entry(f.ctx.vg_port_number, &p, sizeof p, f.ctx.domain, f.ctx.phba_port);
  if (record_status != nullptr) *record_status = p.record.status;
  return st;
}

bool vori_tcpip_interface_of(node* tcpip, vori_tcpip_interface* out) {
  const node_handle* h = HandleOf(tcpip);
  if (h == nullptr || out == nullptr) return false;
  *out = {{h->vg_port_number, get_domain_id(tcpip), get_phba_port_number(tcpip)}, h->interface_handle};
  return true;
}

int get_all_interfaces(std::int32_t vg_port_number, std::uint32_t phba_port, std::uint32_t domainid, node* tcpip) {
  if (tcpip == nullptr) return 1;
  vori_props::Buffer buffer = vori_props::Allocate(sizeof(GET_ALL_IF_ID_PARAMS));
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  auto* ids = reinterpret_cast<GET_ALL_IF_ID_PARAMS*>(buffer.get());
  if (ioctl_get_all_if_id(vg_port_number, ids, sizeof *ids, domainid, phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_INTERFACE_ID);
  /* No interface: the list's first slot names none. */
  if (ids->if_count == 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "get_all_interfaces:function %d reports no interface.\n",
           static_cast<int>(vg_port_number));
    return Fail(VORI_STATUS_GET_INTERFACE_ID);
  }
  const std::uint32_t iface = ids->if_hndl_list[0];
  if (!KeepRecord(tcpip, vg_port_number, iface)) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  return get_if_info_params(vg_port_number, static_cast<std::int32_t>(iface), tcpip, domainid, phba_port);
}

int get_if_info_params(std::int32_t vg_port_number, std::int32_t iface_handle, node* tcpip, std::uint32_t domainid,
                       std::uint32_t phba_port) {
  if (tcpip == nullptr) return 1;
  vori_props::Buffer buffer = vori_props::Allocate(sizeof(GET_IF_INFO_PARAMS));
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  auto* info = reinterpret_cast<GET_IF_INFO_PARAMS*>(buffer.get());
  info->interface_hndl = static_cast<std::uint32_t>(iface_handle);
  const std::uint32_t ip_type = VORI_IP_TYPE_V4;
  std::memcpy(buffer.get() + VORI_IF_INFO_IP_TYPE, &ip_type, sizeof ip_type);
  if (ioctl_get_if_info_params(vg_port_number, info, sizeof *info, domainid, phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_INTERFACE_INFO);
  return WriteInterface(tcpip, *info);
}

int VORI_delete_ip_from_firmware(std::int32_t vg_port_number, std::int32_t interface_handle, node* /*tcpip*/,
                                 std::uint32_t domainid, std::uint32_t phba_port, const std::uint8_t* ipaddress,
                                 const std::uint8_t* subnetmask) {
  if (ipaddress == nullptr || subnetmask == nullptr) return 1;
  const vori_tcpip_interface f{{vg_port_number, domainid, phba_port}, interface_handle};
  if (ModifyIpEntry(f, VORI_IP_ACTION_DELETE, ipaddress, subnetmask, nullptr) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_MODIFY_IP_RECORD);
  return 0;
}

VORI_status_t handle_tcpip_properties(node* property, char* value, int /*type*/) {
  node* tcpip = property != nullptr ? property->parent : nullptr;
  Context ctx{};
  if (!FunctionContext(tcpip, &ctx)) return 1;
  if (get_all_interfaces(ctx.vg_port_number, ctx.phba_port, ctx.domain, tcpip) != 0) return 1;
  return vori_props::Answer(property, value);
}

VORI_status_t handle_DefaultGateway(node* property, char* value, int type) {
  node* tcpip = property != nullptr ? property->parent : nullptr;
  Context ctx{};
  if (!FunctionContext(tcpip, &ctx) || value == nullptr) return 1;
  Address current{};
  if (ReadGateway(ctx, current) != 0) return 1;
  if (type != VORI_PROP_SET) {
    if (Put(tcpip, "DefaultGateway", Dotted(current)) != 0) return 1;
    return vori_props::Answer(property, value);
  }
  char dhcp[VORI_VALUE_SIZE] = {};
  if (!LiveRead(tcpip, "DHCPEnabled", dhcp)) return 1;
  if (IsTrue(dhcp)) return Fail(VORI_STATUS_CANNOT_SET_DEFAULT_GATEWAY);
  Address wanted{};
  if (validateIPAddress(value, wanted, VORI_IPV4_HOST) != 1) return Fail(VORI_STATUS_API_INVALID_VALUE);
  const bool had_one = current[0] != 0;
  if (had_one && RemoveGateway(ctx, current) != 0) return 1;
  if (ModifyGateway(ctx, VORI_IP_ACTION_ADD, wanted) != VORI_STATUS_SUCCESS) {
    if (had_one) RestoreGateway("handle_DefaultGateway", ctx, current);
    return Fail(VORI_STATUS_CANNOT_SET_GATEWAY);
  }
  return 0;
}

VORI_status_t do_ConfigureIPAddress(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_ConfigureIPAddress";
  vori_tcpip_interface f{};
  char dhcp[VORI_VALUE_SIZE] = {};
  if (params == nullptr || Prepare(context, &f, dhcp) != 0) return 1;
  if (IsTrue(dhcp)) return Fail(VORI_STATUS_ENABLED_DHCP);
  if (BootSessionBlocks(context, f) != 0) return 1;
  const std::string address = Param(params[0]), mask = Param(params[1]);
  Address new_address{}, new_mask{};
  if (!ParseOrZero(address, VORI_IPV4_HOST, new_address) || !ParseOrZero(mask, VORI_IPV4_SUBNET_MASK, new_mask))
    return Fail(VORI_STATUS_API_INVALID_VALUE);
  if (address == StoredText(context, "InitiatorIPAddress") && mask == StoredText(context, "InitiatorSubnetMask")) {
    vori_set_backend_status(VORI_STATUS_ALREADY_CONFIGURED_IP);
    return 0;
  }
  const CachedEntry old = CachedAddress(context);
  if (old.configured && VORI_delete_ip_from_firmware(f.ctx.vg_port_number, f.interface_handle, context, f.ctx.domain,
                                                     f.ctx.phba_port, old.address, old.mask) != 0)
    return 1;
  std::uint32_t record_status = 0;
  if (ModifyIpEntry(f, VORI_IP_ACTION_ADD, new_address, new_mask, &record_status) != VORI_STATUS_SUCCESS) {
    if (old.configured) RestoreIpEntry(fn, f, old.address, old.mask);
    return Fail(VORI_STATUS_CANNOT_MODIFY_IP_RECORD);
  }
  if (record_status == VORI_IP_RECORD_DUPLICATE) {
    vori_set_backend_status(VORI_STATUS_IPADDR_DUP_DETECTED);
  } else {
    for (const std::uint32_t logged : kRecordStatusLogged)
      if (record_status == logged)
        pdebug(VORI_AREA_BACKEND, VORI_LOG_WARNING, "%s:the address record answered status %u.\n", fn,
               static_cast<unsigned>(record_status));
  }
  return 0;
}

VORI_status_t do_DHCPEnable(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  const char* fn = "do_DHCPEnable";
  char dhcp[VORI_VALUE_SIZE] = {};
  LiveRead(context, "DHCPEnabled", dhcp);
  if (IsTrue(dhcp)) {
    vori_set_backend_status(VORI_STATUS_ALREADY_CONFIGURED_DHCP);
    return 0;
  }
  vori_tcpip_interface f{};
  if (!vori_tcpip_interface_of(context, &f)) return 1;
  for (const char* name : {"InitiatorIPAddress", "InitiatorSubnetMask", "DefaultGateway"})
    if (internal_get_node(context, name, VORI_NODE_PROPERTY) == nullptr) return 1;
  if (BootSessionBlocks(context, f) != 0) return 1;
  const CachedEntry old = CachedAddress(context);
  if (old.configured && VORI_delete_ip_from_firmware(f.ctx.vg_port_number, f.interface_handle, context, f.ctx.domain,
                                                     f.ctx.phba_port, old.address, old.mask) != 0)
    return 1;
  Address gateway{};
  const bool had_gateway =
      validateIPAddress(StoredText(context, "DefaultGateway").c_str(), gateway, VORI_IPV4_HOST) == 1;
  /* What was removed for DHCP is put back when DHCP does not come on, so
   * that a failed enable leaves the static settings as they were. */
  const auto restore = [&](int rc) {
    if (old.configured) RestoreIpEntry(fn, f, old.address, old.mask);
    if (had_gateway) RestoreGateway(fn, f.ctx, gateway);
    get_if_info_params(f.ctx.vg_port_number, f.interface_handle, context, f.ctx.domain, f.ctx.phba_port);
    return rc;
  };
  if (had_gateway && RemoveGateway(f.ctx, gateway) != 0) {
    if (old.configured) RestoreIpEntry(fn, f, old.address, old.mask);
    return 1;
  }
  CONFIGURE_STATELESS_IP_ADDR_PARAMS_IN p{static_cast<std::uint32_t>(f.interface_handle), VORI_IP_TYPE_V4_DHCP,
                                          kDhcpFlags, kDhcpRetries};
  if (ioctl_config_dhcp(f.ctx.vg_port_number, &p, f.ctx.domain, f.ctx.phba_port) != VORI_STATUS_SUCCESS)
    return restore(1);
  if (!LiveRead(context, "DHCPEnabled", dhcp)) return 1;
  if (!IsTrue(dhcp)) return restore(Fail(VORI_STATUS_CANNOT_ENABLE_DHCP));
  return 0;
}

VORI_status_t do_DHCPDisable(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  vori_tcpip_interface f{};
  if (!vori_tcpip_interface_of(context, &f)) return 1;
  if (BootSessionBlocks(context, f) != 0) return 1;
  RELEASE_STATELESS_IP_ADDR_PARAMS_IN p{static_cast<std::uint32_t>(f.interface_handle), VORI_IP_TYPE_V4_DHCP};
  if (ioctl_release_dhcp(f.ctx.vg_port_number, &p, f.ctx.domain, f.ctx.phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_DISABLE_DHCP);
  const int rc = Put(context, "DHCPEnabled", "False") | Put(context, "InitiatorIPAddress", kZero) |
                 Put(context, "InitiatorSubnetMask", kZero);
  return rc != 0 ? 1 : 0;
}

VORI_status_t do_ConfigureVLAN(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return 1;
  const std::string id = Param(params[0]), priority = Param(params[1]);
  /* Both numbers read as the model's check read them, so that what is
   * sent is what was validated ("0x64" is 100, "010" is 8). */
  std::int32_t vlan_id = 0, prio = 0;
  if (vori_parse_val_integer(id.c_str(), &vlan_id) != VORI_STATUS_SUCCESS ||
      vori_parse_val_integer(priority.empty() ? "0" : priority.c_str(), &prio) != VORI_STATUS_SUCCESS ||
      vlan_id < 0 || prio < 0)
    return Fail(VORI_STATUS_API_INVALID_VALUE);
  return SetVlan(context, (static_cast<std::uint32_t>(prio) << VORI_VLAN_PRIORITY_SHIFT) |
                              static_cast<std::uint32_t>(vlan_id));
}

VORI_status_t do_VLANDisable(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  return SetVlan(context, VORI_VLAN_NONE);
}

VORI_status_t do_DeleteDefaultGateway(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  vori_tcpip_interface f{};
  char dhcp[VORI_VALUE_SIZE] = {}, gateway[VORI_VALUE_SIZE] = {};
  if (Prepare(context, &f, dhcp) != 0) return 1;
  if (IsTrue(dhcp)) return Fail(VORI_STATUS_ENABLED_DHCP);
  if (!LiveRead(context, "DefaultGateway", gateway)) return 1;
  Address address{};
  if (validateIPAddress(gateway, address, VORI_IPV4_HOST) != 1) return 0;
  return RemoveGateway(f.ctx, address);
}

VORI_status_t do_Ping(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  vori_tcpip_interface f{};
  if (params == nullptr || !vori_tcpip_interface_of(context, &f)) return 1;
  char text[VORI_VALUE_SIZE] = {};
  std::snprintf(text, sizeof text, "%s", Param(params[0]).c_str());
  PING_PARAMS p{};
  if (std::strchr(text, ':') != nullptr && std::strlen(text) > 2) {
    /* validateIPv6Address rewrites the text in its full form in place. */
    if (std::strlen(text) >= VORI_IPV6_TEXT_SIZE || validateIPv6Address(text) != VORI_STATUS_SUCCESS)
      return Fail(VORI_STATUS_API_INVALID_VALUE);
    StrToU8IPv6(text, p.ip_address.IPAddress);
    p.ip_address.IPType = VORI_IP_TYPE_V6;
  } else {
    if (validateIPAddress(text, p.ip_address.IPAddress, VORI_IPV4_HOST) != 1)
      return Fail(VORI_STATUS_API_INVALID_VALUE);
    p.ip_address.IPType = VORI_IP_TYPE_V4;
  }
  if (ioctl_ping(f.ctx.vg_port_number, &p, f.ctx.domain, f.ctx.phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_PING_FAILED);
  return 0;
}

namespace {

bool RegisterTcpipHandlers() {
  bool all = vori_register_property_handler("handle_tcpip_properties", handle_tcpip_properties) &&
             vori_register_property_handler("handle_DefaultGateway", handle_DefaultGateway);
  const struct {
    const char* name;
    action_function f;
  } kActions[] = {{"do_ConfigureIPAddress", do_ConfigureIPAddress}, {"do_DHCPEnable", do_DHCPEnable},
                  {"do_DHCPDisable", do_DHCPDisable},               {"do_ConfigureVLAN", do_ConfigureVLAN},
                  {"do_VLANDisable", do_VLANDisable},               {"do_DeleteDefaultGateway", do_DeleteDefaultGateway},
                  {"do_Ping", do_Ping}};
  for (const auto& a : kActions) all &= vori_register_action_handler(a.name, a.f);
  return all;
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterTcpipHandlers();

}  // namespace
