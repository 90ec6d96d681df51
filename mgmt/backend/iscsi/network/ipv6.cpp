/* The initiator's IPv6 settings and their actions (ipv6.h). */
#include "backend/iscsi/network/ipv6.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/network/tcpip.h"
#include "backend/iscsi/network/tcpip_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/core/validate.h"

using namespace vori_iscsi;

namespace {

/* GET_IF_INFO_PARAMS_V1, the interface info of request header version 1:
 * the configuration states and address status where version 0 has the
 * DHCP state. */
struct GET_IF_INFO_PARAMS_V1 {
  // InfoRequest writes the interface handle into these first four bytes, and the reply comes back
  // in the same buffer.
  std::uint32_t interface_hndl;
  std::uint32_t vlan_priority;
  std::uint32_t ip_address_count;
  std::uint16_t config_states;
  std::uint16_t ip_status;
  IP_ADDRESS_SUBNET_FORMAT ip_address[VORI_MAX_IF_ADDRESSES];
};
// handle_IPv6State casts a buffer allocated with sizeof(GET_IF_INFO_PARAMS) to this struct, so the
// two sizes must stay equal or the cast would read past the allocation or misplace the entries.
static_assert(sizeof(GET_IF_INFO_PARAMS_V1) == sizeof(GET_IF_INFO_PARAMS));
// Three 32-bit fields fill bytes 0 to 11, the two 16-bit halves take 12 and 14, and the address
// entries start at 16. A field added or widened above breaks the build here instead of shifting
// the reply silently.
static_assert(offsetof(GET_IF_INFO_PARAMS_V1, config_states) == 12);
static_assert(offsetof(GET_IF_INFO_PARAMS_V1, ip_status) == 14);
static_assert(offsetof(GET_IF_INFO_PARAMS_V1, ip_address) == 16);

/* Bits of config_states, in the order they decide IPv6State. */
constexpr struct {
  // The first entry whose bit is set wins, so the array order is the precedence: states of 0x300
  // have both 0x200 and 0x100 set and read as "DHCP", not "Static".
  std::uint16_t bit;
  const char* state;
} kConfigStates[] = {{0x400, "AutoAssign"}, {0x200, "DHCP"}, {0x100, "Static"}};

constexpr const char* kNotAvailable = "N/A";
// Stands for "no address" in the stored properties. VORI_delete_ipv6_address compares against this
// text to return early, so both uses must keep the same spelling.
constexpr const char* kZeroForm = "0000:0000:0000:0000:0000:0000:0000:0000";
/* Automatic assignment: one attempt. */
constexpr std::uint32_t kAutoFlags = 1;
constexpr std::uint32_t kAutoRetries = 1;

using Address = std::uint8_t[VORI_IPV6_BYTES];

// Sets the detailed status aside for the caller to fetch and returns plain 1, so a failing path is
// one return statement. Callers see only 1; the reason is in the backend status.
int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

// A null or absent parameter becomes an empty string, which Select and ParseIpv6 both refuse. The
// cast to unsigned char matters where plain char is signed: a marker above 127 would otherwise
// never compare equal.
std::string Param(const char* p) {
  return p == nullptr || static_cast<unsigned char>(p[0]) == VORI_PARAM_ABSENT ? std::string() : std::string(p);
}

bool IsZero(const std::uint8_t* a) {
  return std::all_of(a, a + VORI_IPV6_BYTES, [](std::uint8_t b) { return b == 0; });
}

/* An IPv6 text into its full form and 16 bytes. A text longer than the
 * full form cannot be one and is refused rather than cut, since a cut
 * text may name another valid address. */
bool ParseIpv6(const std::string& text, char full[VORI_IPV6_TEXT_SIZE], Address bytes) {
  // Clearing the whole buffer first leaves an empty text when the length test refuses the input,
  // and supplies the terminator that the memcpy below does not copy.
  std::memset(full, 0, VORI_IPV6_TEXT_SIZE);
  if (text.empty() || text.size() > VORI_IPV6_FULL_TEXT) return false;
  std::memcpy(full, text.data(), text.size());
  // The check works on the buffer in place, so it has to come before the conversion, which reads
  // the buffer afterwards. On any refusal `bytes` is left untouched, so callers must test the
  // result before using them.
  if (validateIPv6Address(full) != VORI_STATUS_SUCCESS) return false;
  StrToU8IPv6(full, bytes);
  return true;
}

/* The full text of 16 address bytes; empty for the all-zero address. */
std::string FullText(const std::uint8_t* bytes) {
  char text[VORI_IPV6_TEXT_SIZE] = {};
  U8IPv6ToStr(bytes, text);
  // An empty text marks the all-zero address and is not put through the check. The property
  // handlers turn it into kZeroForm when they show it.
  if (text[0] != '\0') validateIPv6Address(text);
  return text;
}

/* The function of an IPv6Configuration group. */
node* FunctionOf(node* ipv6) {
  // Climbs exactly three levels, from the IPv6 group to TCPIPConfiguration, to the network group,
  // to the function. The name test at the end gives null for a group that hangs elsewhere in the
  // tree, so no other node is taken for a function.
  node* tcpip = ipv6 != nullptr ? ipv6->parent : nullptr;
  node* network = tcpip != nullptr ? tcpip->parent : nullptr;
  node* phba = network != nullptr ? network->parent : nullptr;
  return IsNamed(phba, "iSCSIPhysicalHBA") ? phba : nullptr;
}

/* True on adapters without IPv6 (generations 2 and 3). */
bool WithoutIpv6(node* ipv6) {
  node* phba = FunctionOf(ipv6);
  node* vg = phba != nullptr ? phba->parent : nullptr;
  // False also covers a group with no adapter above it. It therefore does not prove that IPv6
  // exists, and callers still check FunctionContext or InterfaceOf before sending a command.
  if (vg == nullptr) return false;
  const std::int32_t generation = get_vg_type(vg);
  return generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3;
}

/* The command context of `ipv6` from its function's handle. */
bool FunctionContext(node* ipv6, Context* ctx) {
  const node_handle* h = HandleOf(FunctionOf(ipv6));
  if (h == nullptr) return false;
  *ctx = {h->vg_port_number, get_domain_id(ipv6), get_phba_port_number(ipv6)};
  return true;
}

/* The interface record of the TCPIPConfiguration above `ipv6`. */
bool InterfaceOf(node* ipv6, vori_tcpip_interface* f) {
  return ipv6 != nullptr && vori_tcpip_interface_of(ipv6->parent, f);
}

/* ---- commands ---- */

/* The first interface's handle of function ctx. Return: 0; 1 with 98 or 16. */
int FirstInterface(const Context& ctx, std::uint32_t* handle) {
  vori_props::Buffer buffer = vori_props::Allocate(sizeof(GET_ALL_IF_ID_PARAMS));
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  auto* ids = reinterpret_cast<GET_ALL_IF_ID_PARAMS*>(buffer.get());
  // A successful command may still list no interface, so the count is tested before entry 0 is
  // read. `handle` is written only on success.
  if (ioctl_get_all_if_id(ctx.vg_port_number, ids, sizeof *ids, ctx.domain, ctx.phba_port) != VORI_STATUS_SUCCESS ||
      ids->if_count == 0)
    return Fail(VORI_STATUS_GET_INTERFACE_ID);
  *handle = ids->if_hndl_list[0];
  return 0;
}

/* A zeroed interface info request for `handle` and `ip_type`. */
vori_props::Buffer InfoRequest(std::uint32_t handle, std::uint32_t ip_type) {
  // A failed allocation returns the null buffer without setting a status; the callers test for it
  // and report status 16 themselves.
  vori_props::Buffer buffer = vori_props::Allocate(sizeof(GET_IF_INFO_PARAMS));
  if (buffer == nullptr) return buffer;
  // The request fields are written as little-endian bytes at fixed offsets, so the layout sent
  // does not depend on the host's byte order.
  vori_props::PutLe32(buffer.get(), handle);
  vori_props::PutLe32(buffer.get() + VORI_IF_INFO_IP_TYPE, ip_type);
  return buffer;
}

/* The wanted address of an interface info reply: the `nth` (from 0) entry
 * of `ip_type`, at most the entries the reply has room for. */
const IP_ADDRESS_SUBNET_FORMAT* NthEntry(const GET_IF_INFO_PARAMS& info, std::uint8_t ip_type, int nth) {
  // The count comes from the reply, so it is capped at the array size before it serves as a loop
  // bound.
  const std::size_t count = std::min<std::size_t>(info.ip_address_count, VORI_MAX_IF_ADDRESSES);
  // `nth` is decremented only on a type match, because && skips the second test otherwise. With
  // entry types 80, 48, 48 and a request for type 48 with nth 1, entry 0 is skipped, entry 1
  // lowers nth to 0, and entry 2 is returned.
  for (std::size_t i = 0; i < count; ++i)
    if (info.ip_address[i].IPType == ip_type && nth-- == 0) return &info.ip_address[i];
  return nullptr;
}

/* Command 21 with one IPv6 entry of `ip_type`. */
VORI_status_t ModifyEntry(const vori_tcpip_interface& f, std::uint32_t action, std::uint8_t ip_type,
                          const std::uint8_t* address, std::uint32_t* record_status) {
  return vori_modify_ip_entry(f, action, ip_type, address, nullptr, record_status);
}

/* Command 23 for the IPv6 gateway `address`. */
VORI_status_t ModifyGateway(const Context& ctx, std::uint32_t action, const std::uint8_t* address) {
  // Adding and removing share this request and differ only in `action`. A removal must name the
  // address too, which is why VORI_delete_IPv6Gateway reads the current gateway first.
  MODIFY_DEFAULT_ROUTE_PARAMS_IN p{};
  p.action = action;
  p.gateway.SizeOfStructure = sizeof p.gateway;
  p.gateway.IPType = VORI_IP_TYPE_V6;
  std::memcpy(p.gateway.IPAddress, address, VORI_IPV6_BYTES);
  return ioctl_set_default_gateway(ctx.vg_port_number, &p, ctx.domain, ctx.phba_port);
}

/* Command 18 for automatic assignment. Return: 0; 1 with status 123. */
int StopAutoAssign(const vori_tcpip_interface& f) {
  RELEASE_STATELESS_IP_ADDR_PARAMS_IN p{static_cast<std::uint32_t>(f.interface_handle), VORI_IP_TYPE_V6_AUTO};
  if (ioctl_release_dhcp(f.ctx.vg_port_number, &p, f.ctx.domain, f.ctx.phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_DISABLE_DHCP);
  return 0;
}

/* The address a property holds as cached, when it is one to put back. */
bool HeldAddress(node* ipv6, const char* name, Address out) {
  char full[VORI_IPV6_TEXT_SIZE];
  // Callers come here after the removal, when a live read would no longer find the old address.
  // The stored text still holds what the property showed before it. A zero address counts as
  // nothing to put back.
  return ParseIpv6(StoredText(ipv6, name), full, out) && !IsZero(out);
}

/* After a failed change, puts back what was removed for it, so that the
 * interface is not left without one; the change's failure is reported. */
void Restored(const char* fn, const std::string& what, VORI_status_t st) {
  // Only logs: the restoring command has already run as the argument `st`. A successful restore is
  // a warning, a failed one an error, because the interface is then left without the old address.
  // No status is set here, so the one for the failed change stands.
  pdebug(VORI_AREA_BACKEND, st == VORI_STATUS_SUCCESS ? VORI_LOG_WARNING : VORI_LOG_ERROR,
         "%s:the new address was refused; putting back %s %s.\n", fn, what.c_str(),
         st == VORI_STATUS_SUCCESS ? "done" : "failed");
}

/* Common start of the actions: 291 on adapters without IPv6, 1 without a
 * record. */
int Prepare(node* ipv6, vori_tcpip_interface* f) {
  // The generation is tested before the record, so an adapter without IPv6 reports 291 even when
  // the group has no interface record.
  if (WithoutIpv6(ipv6)) return Fail(VORI_STATUS_OPERATION_NOT_SUPPORTED);
  return InterfaceOf(ipv6, f) ? 0 : 1;
}

/* The gateway of `ipv6`'s function into `gateway`. Return: 0; 1 with 133. */
int ReadGateway(const Context& ctx, Address gateway) {
  GET_DEFAULT_ROUTE_PARAMS p{};
  p.ip_type = VORI_IP_TYPE_V6;
  if (ioctl_get_default_gateway(ctx.vg_port_number, &p, ctx.domain, ctx.phba_port) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_GET_GATEWAY);
  std::memcpy(gateway, p.gateway.IPAddress, VORI_IPV6_BYTES);
  return 0;
}

/* A gateway is a link-local or a routable address. */
bool GatewayKind(const std::uint8_t* a) {
  const VoriIpv6Kind kind = vori_ipv6_kind(a);
  return kind == VoriIpv6Kind::kLinkLocal || kind == VoriIpv6Kind::kRoutable;
}

// Validates, removes the old gateway, then adds the new one. The value is checked before anything
// is sent, so a refused text leaves the present gateway in place.
VORI_status_t SetGateway(node* ipv6, const Context& ctx, const char* value) {
  const char* fn = "handle_DefaultIPv6Gateway";
  char full[VORI_IPV6_TEXT_SIZE];
  Address wanted{};
  if (!ParseIpv6(value, full, wanted) || !GatewayKind(wanted)) return Fail(VORI_STATUS_API_INVALID_VALUE);
  // A failed read inside the delete returns 1 without a status, so 132 is set here for both ways
  // it can fail.
  if (VORI_delete_IPv6Gateway(ctx.vg_port_number, ctx.domain, ctx.phba_port, ipv6) != 0)
    return Fail(VORI_STATUS_CANNOT_SET_GATEWAY);
  Address old{};
  // Must be read before the add is tried and after the delete, whose live read has just refreshed
  // the stored text. `had_one` is false when the function had no gateway, and then a failed add
  // has nothing to undo.
  const bool had_one = HeldAddress(ipv6, "DefaultIPv6Gateway", old);
  if (ModifyGateway(ctx, VORI_IP_ACTION_ADD, wanted) != VORI_STATUS_SUCCESS) {
    if (had_one) Restored(fn, FullText(old), ModifyGateway(ctx, VORI_IP_ACTION_ADD, old));
    return Fail(VORI_STATUS_CANNOT_SET_GATEWAY);
  }
  return 0;
}

/* The property and address type an AddressType selects, and the kind of
 * address it takes. */
struct Selected {
  // The node property that shows this address. It is read to find the address to remove and
  // written with the new one.
  const char* property;
  std::uint8_t ip_type;
  VoriIpv6Kind kind;
};
// Codes "1" and "2" share the routable type and kind and differ only in the property, which
// decides which held address is replaced. For example, "2" removes what InitiatorRoutableAddress2
// shows and leaves InitiatorRoutableAddress1 alone. An absent parameter arrives as an empty text
// and matches no code.
bool Select(const std::string& address_type, Selected* out) {
  static constexpr struct {
    const char* code;
    Selected selected;
  } kTypes[] = {{"0", {"InitiatorLinkLocalAddress", VORI_IP_TYPE_V6_LINK_LOCAL, VoriIpv6Kind::kLinkLocal}},
                {"1", {"InitiatorRoutableAddress1", VORI_IP_TYPE_V6_ROUTABLE, VoriIpv6Kind::kRoutable}},
                {"2", {"InitiatorRoutableAddress2", VORI_IP_TYPE_V6_ROUTABLE, VoriIpv6Kind::kRoutable}}};
  for (const auto& t : kTypes)
    if (address_type == t.code) {
      *out = t.selected;
      return true;
    }
  return false;
}

/* Adds `address` as the selected entry; on success the property shows it.
 * Return: 0; 1 with status 123, 122 or 69, or without one for another
 * record status. */
int AddAddress(node* ipv6, const vori_tcpip_interface& f, const Selected& s, const std::uint8_t* address,
               const char* full) {
  const char* fn = "do_ConfigureIPv6Address";
  // Only a routable address conflicts with automatic assignment; a link-local one is added without
  // stopping it. StopAutoAssign has already set its status, so plain 1 is enough.
  if (s.ip_type == VORI_IP_TYPE_V6_ROUTABLE && StopAutoAssign(f) != 0) return 1;
  // The command and the address record answer separately: the command can succeed while the record
  // is refused, for instance as a duplicate. Both have to be checked before the property is
  // changed.
  std::uint32_t record_status = 0;
  if (ModifyEntry(f, VORI_IP_ACTION_ADD, s.ip_type, address, &record_status) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_MODIFY_IP_RECORD);
  if (record_status == VORI_IP_RECORD_DUPLICATE) return Fail(VORI_STATUS_IPADDR_DUP_DETECTED);
  if (record_status != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the address record answered status %u.\n", fn,
           static_cast<unsigned>(record_status));
    return 1;
  }
  return Put(ipv6, s.property, full);
}

}  // namespace

int VORI_get_IPv6configuration_properties(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                          int ip_type, char* IPv6Address, int flag) {
  if (IPv6Address == nullptr) return 1;
  // Cleared before the first command, so every later failure leaves an empty text.
  // handle_InitiatorRoutableAddress relies on this, as it does not look at the return value.
  std::memset(IPv6Address, 0, VORI_IPV6_TEXT_SIZE);
  const Context ctx{vg_port_number, domainid, phba_port};
  std::uint32_t handle = 0;
  if (FirstInterface(ctx, &handle) != 0) return 1;
  vori_props::Buffer buffer = InfoRequest(handle, static_cast<std::uint32_t>(ip_type));
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (ioctl_get_if_info_params(vg_port_number, buffer.get(), sizeof(GET_IF_INFO_PARAMS), domainid, phba_port) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_INTERFACE_INFO);
  // `flag` counts only for the routable type, so a link-local request always takes the first
  // matching entry.
  const int nth = ip_type == VORI_IP_TYPE_V6_ROUTABLE && flag == 1 ? 1 : 0;
  const auto* entry =
      NthEntry(*reinterpret_cast<const GET_IF_INFO_PARAMS*>(buffer.get()), static_cast<std::uint8_t>(ip_type), nth);
  // Finding no entry is not a failure: the text stays empty and 0 is returned, so callers tell
  // "none" from "read failed" by the return value.
  if (entry != nullptr)
    std::snprintf(IPv6Address, VORI_IPV6_TEXT_SIZE, "%s", FullText(entry->IPAddress).c_str());
  return 0;
}

int VORI_delete_ipv6_address(node* parent, const char* property_name, int ip_type, std::int32_t vg_port_number,
                             std::uint32_t domainid, std::uint32_t phba_port, std::int32_t interface_handle) {
  if (parent == nullptr || property_name == nullptr) return 0;
  char held[VORI_VALUE_SIZE] = {};
  // A live read, so the address removed is the one the interface holds now. It also refreshes the
  // stored text that HeldAddress uses later if the old address must be put back.
  if (internal_get_property(parent, property_name, held) != VORI_STATUS_SUCCESS) return 1;
  if (strcasecmp(held, kZeroForm) == 0) return 0;
  char full[VORI_IPV6_TEXT_SIZE];
  Address address{};
  if (!ParseIpv6(held, full, address)) {
    // A text such as "N/A" names nothing to delete, so the caller may go on: the status is noted
    // but the result is 0.
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid Value.");
    return 0;
  }
  // Catches a zero address whose text differs from kZeroForm and so passed the comparison above.
  if (IsZero(address)) return 0;
  const vori_tcpip_interface f{{vg_port_number, domainid, phba_port}, interface_handle};
  if (ModifyEntry(f, VORI_IP_ACTION_DELETE, static_cast<std::uint8_t>(ip_type), address, nullptr) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_MODIFY_IP_RECORD);
  return 0;
}

int VORI_delete_IPv6Gateway(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* ipv6config) {
  if (ipv6config == nullptr) return 1;
  char held[VORI_VALUE_SIZE] = {};
  if (internal_get_property(ipv6config, "DefaultIPv6Gateway", held) != VORI_STATUS_SUCCESS) return 1;
  char full[VORI_IPV6_TEXT_SIZE];
  Address address{};
  // The order matters: `address` holds parsed bytes only once ParseIpv6 has succeeded. Unlike the
  // address delete, a text that does not parse sets no status here.
  if (!ParseIpv6(held, full, address) || IsZero(address)) return 0;
  if (ModifyGateway({vg_port_number, domainid, phba_port}, VORI_IP_ACTION_DELETE, address) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_CANNOT_SET_GATEWAY);
  return 0;
}

VORI_status_t handle_IPv6State(node* property, char* value, int /*type*/) {
  node* ipv6 = property != nullptr ? property->parent : nullptr;
  if (ipv6 == nullptr || value == nullptr) return 1;
  if (WithoutIpv6(ipv6)) return vori_props::AnswerText(property, value, kNotAvailable);
  Context ctx{};
  if (!FunctionContext(ipv6, &ctx)) return 1;
  std::uint32_t handle = 0;
  if (FirstInterface(ctx, &handle) != 0) return 1;
  vori_props::Buffer buffer = InfoRequest(handle, VORI_IP_TYPE_V6);
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  const VORI_status_t st = ioctl_get_if_info_params_v1(ctx.vg_port_number, buffer.get(), sizeof(GET_IF_INFO_PARAMS),
                                                       ctx.domain, ctx.phba_port);
  // Firmware that refuses the version 1 request cannot report the states. That is answered as
  // "N/A" with success, while any other error is a failure with status 99.
  if (st == VORI_STATUS_INVALID_REQUEST) return vori_props::AnswerText(property, value, kNotAvailable);
  if (st != VORI_STATUS_SUCCESS) return Fail(VORI_STATUS_GET_INTERFACE_INFO);
  const auto* info = reinterpret_cast<const GET_IF_INFO_PARAMS_V1*>(buffer.get());
  for (const auto& s : kConfigStates)
    if ((info->config_states & s.bit) != 0) return vori_props::AnswerText(property, value, s.state);
  // No known bit is set, so the value the property already holds is answered unchanged.
  return vori_props::Answer(property, value);
}

VORI_status_t handle_InitiatorLinkLocalAddress(node* property, char* value, int /*type*/) {
  node* ipv6 = property != nullptr ? property->parent : nullptr;
  if (ipv6 == nullptr || value == nullptr) return 1;
  if (WithoutIpv6(ipv6)) return vori_props::AnswerText(property, value, kNotAvailable);
  Context ctx{};
  if (!FunctionContext(ipv6, &ctx)) return 1;
  char address[VORI_IPV6_TEXT_SIZE] = {};
  // The property is stored only after a successful read. If the read fails, the answer below is
  // the earlier value, and the handler still returns 0.
  if (VORI_get_IPv6configuration_properties(ctx.vg_port_number, ctx.domain, ctx.phba_port,
                                            VORI_IP_TYPE_V6_LINK_LOCAL, address, 0) == 0)
    Put(ipv6, property->node_name, address[0] != '\0' ? address : kZeroForm);
  vori_props::Answer(property, value);
  return 0;
}

VORI_status_t handle_InitiatorRoutableAddress(node* property, char* value, int /*type*/) {
  node* ipv6 = property != nullptr ? property->parent : nullptr;
  Context ctx{};
  if (ipv6 == nullptr || value == nullptr || !FunctionContext(ipv6, &ctx)) return 1;
  // The two routable properties share this handler, and the name of the node picks the entry: flag
  // 1 asks for the second routable address, flag 0 for the first.
  const int flag = IsNamed(property, "InitiatorRoutableAddress2") ? 1 : 0;
  char address[VORI_IPV6_TEXT_SIZE] = {};
  VORI_get_IPv6configuration_properties(ctx.vg_port_number, ctx.domain, ctx.phba_port, VORI_IP_TYPE_V6_ROUTABLE,
                                        address, flag);
  Put(ipv6, property->node_name, address[0] != '\0' ? address : kZeroForm);
  vori_props::Answer(property, value);
  return 0;
}

VORI_status_t handle_DefaultIPv6Gateway(node* property, char* value, int type) {
  node* ipv6 = property != nullptr ? property->parent : nullptr;
  if (ipv6 == nullptr || value == nullptr) return 1;
  if (WithoutIpv6(ipv6)) {
    // Whatever value is set, the property stores "N/A" and nothing is sent to the adapter.
    if (type == VORI_PROP_SET) return Put(ipv6, property->node_name, kNotAvailable) != 0 ? 1 : 0;
    return vori_props::AnswerText(property, value, kNotAvailable);
  }
  Context ctx{};
  if (!FunctionContext(ipv6, &ctx)) return 1;
  if (type == VORI_PROP_SET) return SetGateway(ipv6, ctx, value);
  Address gateway{};
  if (ReadGateway(ctx, gateway) != 0) return 1;
  const std::string text = FullText(gateway);
  // The zero form also tells VORI_delete_IPv6Gateway, which reads this property, that there is no
  // gateway to remove.
  return vori_props::AnswerText(property, value, text.empty() ? kZeroForm : text);
}

VORI_status_t do_DeleteDefaultIPv6Gateway(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  if (WithoutIpv6(context)) return Fail(VORI_STATUS_OPERATION_NOT_SUPPORTED);
  vori_tcpip_interface f{};
  if (!InterfaceOf(context, &f)) return 1;
  // The context comes from the interface record, while the gateway to remove is read from the
  // DefaultIPv6Gateway property of this group.
  return VORI_delete_IPv6Gateway(f.ctx.vg_port_number, f.ctx.domain, f.ctx.phba_port, context) != 0 ? 1 : 0;
}

VORI_status_t do_AutoAssignEnable(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  vori_tcpip_interface f{};
  if (Prepare(context, &f) != 0) return 1;
  if (VORI_delete_IPv6Gateway(f.ctx.vg_port_number, f.ctx.domain, f.ctx.phba_port, context) != 0)
    return Fail(VORI_STATUS_CANNOT_SET_GATEWAY);
  // The second address goes first because the properties read by position. Were the first deleted
  // before it, the second would become the only routable entry, InitiatorRoutableAddress2 would
  // read as none, and that address would stay. The results are not checked, so a failed removal
  // does not stop the start of automatic assignment; a gateway failure above does.
  for (const char* name : {"InitiatorRoutableAddress2", "InitiatorRoutableAddress1"})
    VORI_delete_ipv6_address(context, name, VORI_IP_TYPE_V6_ROUTABLE, f.ctx.vg_port_number, f.ctx.domain,
                             f.ctx.phba_port, f.interface_handle);
  CONFIGURE_STATELESS_IP_ADDR_PARAMS_IN p{static_cast<std::uint32_t>(f.interface_handle), VORI_IP_TYPE_V6_AUTO,
                                          kAutoFlags, kAutoRetries};
  // A failed command is reduced to 1, and no backend status is set here.
  return ioctl_config_dhcp(f.ctx.vg_port_number, &p, f.ctx.domain, f.ctx.phba_port) != VORI_STATUS_SUCCESS ? 1 : 0;
}

VORI_status_t do_AutoAssignDisable(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  vori_tcpip_interface f{};
  if (Prepare(context, &f) != 0) return 1;
  return StopAutoAssign(f);
}

VORI_status_t do_ConfigureIPv6Address(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_ConfigureIPv6Address";
  if (params == nullptr) return 1;
  if (WithoutIpv6(context)) return Fail(VORI_STATUS_OPERATION_NOT_SUPPORTED);
  Selected s{};
  // Type, interface and address are all checked before the delete below, so refused input leaves
  // the held address as it was.
  if (!Select(Param(params[0]), &s)) return Fail(VORI_STATUS_API_INVALID_VALUE);
  vori_tcpip_interface f{};
  if (!InterfaceOf(context, &f)) return 1;
  char full[VORI_IPV6_TEXT_SIZE];
  Address wanted{};
  // An absent address parses as empty and is refused with 17; removing an address takes an
  // explicit zero address.
  if (!ParseIpv6(Param(params[1]), full, wanted)) return Fail(VORI_STATUS_API_INVALID_VALUE);
  /* The zero address deletes; any other is of the kind the field takes. */
  if (!IsZero(wanted) && vori_ipv6_kind(wanted) != s.kind) return Fail(VORI_STATUS_API_INVALID_VALUE);
  // The old address is removed before the new one is added. The delete sets its own status where
  // it has one, so only 1 is passed on.
  if (VORI_delete_ipv6_address(context, s.property, s.ip_type, f.ctx.vg_port_number, f.ctx.domain, f.ctx.phba_port,
                               f.interface_handle) != 0)
    return 1;
  // For the zero address the removal was the whole job.
  if (IsZero(wanted)) return 0;
  Address old{};
  // Saved before AddAddress, which overwrites the stored property with the new text on success.
  const bool had_one = HeldAddress(context, s.property, old);
  if (AddAddress(context, f, s, wanted, full) == 0) return 0;
  // The old address goes back under the same type. The record status is not asked for, since only
  // the command's outcome is logged.
  if (had_one) Restored(fn, FullText(old), ModifyEntry(f, VORI_IP_ACTION_ADD, s.ip_type, old, nullptr));
  return 1;
}

namespace {

bool RegisterIpv6Handlers() {
  const struct {
    const char* name;
    property_function f;
  } kProperties[] = {{"handle_IPv6State", handle_IPv6State},
                     {"handle_InitiatorLinkLocalAddress", handle_InitiatorLinkLocalAddress},
                     {"handle_InitiatorRoutableAddress", handle_InitiatorRoutableAddress},
                     {"handle_DefaultIPv6Gateway", handle_DefaultIPv6Gateway}};
  const struct {
    const char* name;
    action_function f;
  } kActions[] = {{"do_DeleteDefaultIPv6Gateway", do_DeleteDefaultIPv6Gateway},
                  {"do_AutoAssignEnable", do_AutoAssignEnable},
                  {"do_AutoAssignDisable", do_AutoAssignDisable},
                  {"do_ConfigureIPv6Address", do_ConfigureIPv6Address}};
  // &= does not short-circuit, so one refused registration does not keep the remaining handlers
  // from being registered.
  bool all = true;
  for (const auto& p : kProperties) all &= vori_register_property_handler(p.name, p.f);
  for (const auto& a : kActions) all &= vori_register_action_handler(a.name, a.f);
  return all;
}

// Initialising this constant runs the registration when the program or library is loaded, with no
// explicit call. Nothing reads the result, hence maybe_unused.
[[maybe_unused]] const bool kRegisteredAtLoad = RegisterIpv6Handlers();

}  // namespace
