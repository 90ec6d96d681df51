/* The profile properties read from the adapter's profile configuration:
 * MaxFunctionsPerPort, IsRoCEEnabled and the AvailableProtocols of a
 * configured function. */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using profile_desc::Descriptor;
using namespace profile_common;

namespace {

/* The NIC driver's channel. */
constexpr std::int32_t kNicDriver = 2;


/* The mission roles' names in bit order, joined by ",". */
std::string RoleNames(std::uint8_t roles) {
  // The table order fixes the order of the names in the text, whatever the bits' values: roles
  // with the NIC and RoCE bits set give "NIC,RoCE", and no known bit gives an empty string.
  static constexpr struct {
    std::uint8_t bit;
    const char* name;
  } kRoles[] = {{kRoleNic, "NIC"}, {kRoleIscsi, "iSCSI"}, {kRoleFcoe, "FCoE"}, {kRoleRoce, "RoCE"}};
  std::string list;
  for (const auto& r : kRoles)
    if ((roles & r.bit) != 0) list += (list.empty() ? "" : ",") + std::string(r.name);
  return list;
}

/* A function number text read with base 0; false for a negative number,
 * trailing characters or none at all. */
bool ParseFunctionNumber(const char* text, long* number) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a leftover value would make
  // a valid number look refused.
  errno = 0;
  *number = std::strtol(text, &end, 0);
  // Base 0 takes "0x1f" as 31, "010" as 8 and "12" as 12; "12x" and "" are refused. *number is
  // written even when the result is false.
  return end != text && *end == '\0' && errno == 0 && *number >= 0;
}

}  // namespace

VORI_status_t handle_MaxFunctionsPerPort(node* property, char* value, int /*op*/) {
  // The property sits two levels below the adapter node, so both parents are checked before the
  // second step up.
  node* vg = property != nullptr && property->parent != nullptr ? property->parent->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVirtualFunction(property, value);
  if (NoProfiles(vg)) return AnswerText(property, value, "N/A");
  // VORI_get_profile hands over a raw buffer; Buffer takes ownership and frees it on return.
  const Buffer cfg(VORI_get_profile(vg, kConfigSaved, 0, 0));
  if (cfg == nullptr) return VORI_STATUS_FAILURE;
  // Stays 0 when the reply holds no port descriptor, and the answer is then "0".
  unsigned most = 0;
  profile_desc::WalkResources(ConfigReply(cfg), [&](const Descriptor& d) {
    if (const auto port = profile_desc::AsPort(d)) most = port->max_pf_count;
    return true;
  });
  return AnswerText(property, value, std::to_string(most));
}

VORI_status_t handle_IsRoCEEnabled(node* property, char* value, int /*op*/) {
  node* nic = property != nullptr ? property->parent : nullptr;
  node* vg = nic != nullptr ? nic->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVirtualFunction(property, value);
  if (NoProfiles(vg)) return AnswerText(property, value, "N/A");
  // "False" is stored before the adapter is asked, so a failed read leaves "False" rather than an
  // older "True". The walk below changes it only on a match.
  Write(nic, property->node_name, "False");
  char number[VORI_VALUE_SIZE] = {};
  if (!Read(Group(nic, "PCI"), "FunctionNumber", number)) return VORI_STATUS_FAILURE;
  // The text is read as hexadecimal with or without a 0x prefix: "10" is function 16.
  const unsigned long function = std::strtoul(number, nullptr, 16);
  // Asks through this NIC's own port, domain and PHBA port with the NIC driver's channel, where
  // VORI_get_profile would go through the adapter's first function. The request word carries just
  // the configuration type; profile id and census mode stay 0.
  const Buffer cfg(vori_read_profile_config(get_port_number(nic), get_domain_id(nic), get_phba_port_number(nic),
                                            kNicDriver, kConfigActive << kConfigTypeShift));
  if (cfg == nullptr) return VORI_STATUS_FAILURE;
  profile_desc::WalkResources(ConfigReply(cfg), [&](const Descriptor& d) {
    const auto rdma = profile_desc::AsRdma(d);
    // True moves on to the next descriptor; the false below ends the walk at the first RDMA
    // descriptor of this function.
    if (!rdma || rdma->pf_number != function) return true;
    Write(nic, property->node_name, "True");
    return false;
  });
  return Answer(property, value);
}

VORI_status_t handle_AvailableProtocols(node* property, char* value, int /*op*/) {
  node* function = property != nullptr ? property->parent : nullptr;
  node* vg = function;
  // Four steps up from the function: its port, the profile tree, ProfileManagement, the adapter.
  // The null test in the loop covers a shorter chain.
  for (int i = 0; i < 4 && vg != nullptr; ++i) vg = vg->parent;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  char text[VORI_VALUE_SIZE] = {};
  long number = 0;
  if (!Stored(function, "FunctionNumber", text) || !ParseFunctionNumber(text, &number)) return VORI_STATUS_FAILURE;
  std::string list;
  {
    // Census mode 1 supplies the mission roles. The enclosing block frees this reply before the
    // second one is allocated.
    const Buffer census(VORI_get_profile(vg, kConfigSaved, 0, 1));
    if (census == nullptr) return VORI_STATUS_FAILURE;
    profile_desc::WalkResources(ConfigReply(census), [&](const Descriptor& d) {
      const auto pcie = profile_desc::AsPcie(d);
      if (!pcie || pcie->pf_number != number) return true;
      list = RoleNames(pcie->mission_roles);
      return false;
    });
  }
  // Stored before the second read, so the plain role list stays in the node even if that read
  // fails.
  Write(function, property->node_name, list);
  const Buffer saved(VORI_get_profile(vg, kConfigSaved, 0, 0));
  if (saved == nullptr) return VORI_STATUS_FAILURE;
  bool switchable = false;
  profile_desc::WalkResources(ConfigReply(saved), [&](const Descriptor& d) {
    const auto pcie = profile_desc::AsPcie(d);
    // Assigned anew for each descriptor, so the walk has to stop at the first true; a later
    // descriptor would set it back to false.
    switchable = pcie && pcie->pf_number == number && pcie->presentation_chg;
    return !switchable;
  });
  // A function whose presentation can change also offers None: "NIC,iSCSI" becomes
  // "NIC,iSCSI,None".
  if (switchable) Write(function, property->node_name, list + ",None");
  return Answer(property, value);
}

namespace {

/* The port back end's handlers, bound over their placeholders at load. */
[[maybe_unused]] const bool kHandlersRegistered =
    vori_register_property_handler("handle_MaxFunctionsPerPort", handle_MaxFunctionsPerPort) &&
    vori_register_property_handler("handle_IsRoCEEnabled", handle_IsRoCEEnabled) &&
    vori_register_property_handler("handle_AvailableProtocols", handle_AvailableProtocols) &&
    vori_register_property_handler("handle_ConfiguredProfile_Port_Function_Protocol",
                                   handle_ConfiguredProfile_Port_Function_Protocol) &&
    vori_register_property_handler("handle_ConfiguredProfile_ProfileId", handle_ConfiguredProfile_ProfileId);

}  // namespace
