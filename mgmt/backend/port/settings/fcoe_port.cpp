/* The FCoE port name and the FCoE share of a port's link speed
 * (adapter_settings.h). */
#include <strings.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/settings/adapter_settings.h"
#include "backend/port/settings/adapter_settings_layouts.h"
#include "backend/port/channels/channels.h"
#include "backend/port/link/link_layouts.h"
#include "backend/port/link/port_link.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using namespace settings_layout;

namespace {

// Must match what handle_FCoEWWPN prints for eight zero bytes, since handle_FCoELinkSpeed compares
// the texts to tell that there is no FCoE function. A changed separator or width there would break
// this test.
constexpr const char* kNoFcoeWwpn = "00:00:00:00:00:00:00:00";
constexpr const char* kLinkDown = "0 (Link Down)";

/* How a share that is no whole number of the nominal unit is shown. */
enum class Fraction : std::uint8_t {
  kTenthsOfMb,   /* "%.1fMb" */
  kMegabits,     /* "%dMb" of the megabits */
  kMbUpTo1Gb     /* "%dMb" up to 1 Gb/s, "%.1fGb" above */
};

/* One link speed code: its nominal speed in its unit, the unit, and how a
 * fraction of it is shown. A share of a row whose nominal is 100 is always
 * whole. */
struct FcoeSpeedRow {
  unsigned code;
  std::uint64_t nominal; /* in `unit` */
  const char* unit;      /* "Mb" or "Gb" */
  Fraction fraction;
};

// The unit and the fraction rule belong together: kMegabits and kMbUpTo1Gb turn hundredths into
// megabits by a factor of 10, which holds only for rows in Gb. The one Mb row marked kMegabits has
// nominal 100 and never gets that far.
constexpr std::array<FcoeSpeedRow, 8> kFcoeSpeeds = {{
    {1, 10, "Mb", Fraction::kTenthsOfMb},
    {2, 100, "Mb", Fraction::kMegabits},
    {3, 1, "Gb", Fraction::kMegabits},
    {4, 10, "Gb", Fraction::kMbUpTo1Gb},
    {5, 20, "Gb", Fraction::kMbUpTo1Gb},
    {6, 25, "Gb", Fraction::kMbUpTo1Gb},
    {7, 40, "Gb", Fraction::kMbUpTo1Gb},
    {8, 100, "Gb", Fraction::kMbUpTo1Gb},
}};

std::string Printed(const char* format, std::uint64_t v, const char* unit) {
  char text[48];
  std::snprintf(text, sizeof text, format, v, unit);
  return text;
}

// Takes hundredths of the unit and shows one decimal: 250 with "Gb" gives "2.5Gb".
std::string Tenths(std::uint64_t hundredths, const char* unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f%s", static_cast<double>(hundredths) / 100.0, unit);
  return text;
}

// Keeps the two results apart: `status` is recorded for the user, `result` goes back to the
// caller, which may be the command's own code.
VORI_status_t Fail(VORI_status_t status, VORI_status_t result) {
  vori_set_backend_status(status);
  return result;
}

/* The share of the FCoE function of physical port `port` in `config`: its
 * bw_max, 0 without such a descriptor. */
std::uint32_t FcoeShare(std::span<const std::uint8_t> config, unsigned long port) {
  // The first FCoE descriptor with the port's link number ends the walk, so a later one for the
  // same port is not looked at. 0 stands both for no match and for a stored share of 0, and the
  // speed text treats them alike.
  std::uint32_t bw = 0;
  profile_desc::WalkResources(config, [&](const profile_desc::Descriptor& d) {
    if (d.type != kResFcoe) return true;
    const auto f = profile_desc::AsProtocol(d);
    if (!f || f->link_number != port) return true;
    bw = d.U32(offsetof(ResDescFcoe, bw_max));
    return false;
  });
  return bw;
}

/* The channel-management type of the port group `port` of adapter `vg`
 * into `type` (empty where the generation has none). */
bool ChannelType(node* vg, node* port, std::int32_t generation, char* type) {
  // Generation 3 has one type for the whole adapter, while the Wrenfold branch asks per port.
  // Other generations succeed without touching `type`, so the caller has to pass it in empty.
  if (generation == VORI_VG_TYPE_VG3) return Read(Group(vg, "ChannelManagement"), "CurrentManagementType", type);
  if (generation != VORI_VG_TYPE_WRENFOLD) return true;
  char configured[VORI_VALUE_SIZE] = {}, reboot[VORI_VALUE_SIZE] = {};
  return VORI_get_wrf_mc_type(vg, port, type, configured, reboot) == 0;
}

}  // namespace

std::string vori_fcoe_speed_text(unsigned code, std::uint32_t bw) {
  const FcoeSpeedRow* row = nullptr;
  for (const FcoeSpeedRow& r : kFcoeSpeeds)
    if (r.code == code) row = &r;
  if (row == nullptr) return kLinkDown;
  // A share of 0 means no limit is known, not no speed: code 4 with 0 gives "10Gb".
  if (bw == 0) return Printed("%" PRIu64 "%s", row->nominal, row->unit);
  /* The scaled speed in hundredths of the unit. */
  const std::uint64_t hundredths = row->nominal * bw;
  // Whole results keep the row's own unit. Code 4 with a share of 40 makes 400 hundredths, shown
  // as "4Gb"; with 10 it makes 100, shown as "1Gb".
  if (hundredths % 100 == 0) return Printed("%" PRIu64 "%s", hundredths / 100, row->unit);
  switch (row->fraction) {
    case Fraction::kTenthsOfMb: return Tenths(hundredths, "Mb");
    case Fraction::kMegabits: return Printed("%" PRIu64 "%s", 10 * hundredths, "Mb");
    case Fraction::kMbUpTo1Gb:
      // Below one unit the text changes to megabits: code 4 with a share of 5 makes 50 hundredths,
      // shown as "500Mb". With 25 it makes 250 and falls through to "2.5Gb".
      if (hundredths <= 100) return Printed("%" PRIu64 "%s", 10 * hundredths, "Mb");
      return Tenths(hundredths, "Gb");
  }
  return kLinkDown;
}

VORI_status_t handle_FCoEWWPN(node* property, char* value, int /*type*/) {
  if (property == nullptr || property->parent == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t index = get_port_number(property);
  const std::uint32_t domain = get_domain_id(property);
  const std::uint32_t port = get_phba_port_number(property);
  const std::int32_t selector = get_port_bitmap(get_vg_instance(property), static_cast<std::int32_t>(port));
  const Buffer attributes = Allocate(kAdditionalAttribsSize);
  if (attributes == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY, VORI_STATUS_FAILURE);
  // With another selector no command goes out, and the name is printed from the buffer as it was
  // allocated.
  if (selector == VORI_DRIVER_ISCSI || selector == VORI_DRIVER_NIC) {
    const VORI_status_t rc = ioctl_get_cnt_additional_attribs(index, attributes.get(), domain, port, selector);
    if (rc != VORI_STATUS_SUCCESS) return Fail(VORI_STATUS_CNTR_ADDITIONAL_ATTRIBS_FAILED, rc);
  }
  const std::uint8_t* w = attributes.get() + kFcoeDefaultWwpnAt;
  if (set_prop_val(property->parent, property->node_name, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1],
                   w[2], w[3], w[4], w[5], w[6], w[7]) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_FCoELinkSpeed(node* property, char* value, int /*type*/) {
  node* group = property != nullptr ? property->parent : nullptr;
  node* vg = group != nullptr ? group->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  char wwpn[VORI_VALUE_SIZE] = {};
  // The name decides whether there is a share to show at all, so it is read first; its failure is
  // passed on unchanged.
  const VORI_status_t read = internal_get_property(group, "FCoEWWPN", wwpn);
  if (read != VORI_STATUS_SUCCESS) return read;
  if (strcasecmp(wwpn, kNoFcoeWwpn) == 0) return AnswerText(property, value, "N/A");

  const std::uint32_t port = get_phba_port_number(property);
  const std::int32_t selector = get_port_bitmap(get_vg_instance(property), static_cast<std::int32_t>(port));
  link_layout::LinkStatusV1 link{};
  const VORI_status_t rc =
      ioctl_get_link_status_v1(get_port_number(property), &link, get_domain_id(property), port, selector);
  if (rc != VORI_STATUS_SUCCESS) return Fail(VORI_STATUS_NIC_CONFIG_FAILED, rc);
  // A link that is down is answered here, before the channel type and the configuration are read,
  // as neither could change the text.
  if (link.physical_port_speed == 0) return AnswerText(property, value, kLinkDown);
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY)
    return AnswerText(property, value, vori_link_speed_text(link.physical_port_speed));

  char type[VORI_VALUE_SIZE] = {}, number[VORI_VALUE_SIZE] = {};
  if (!ChannelType(vg, group, generation, type) || !Read(group, "PortNumber", number)) return VORI_STATUS_FAILURE;
  // With these two types the share in force is in the active configuration; every other type, the
  // empty one included, reads the saved one.
  const bool partitioned = strcasecmp(type, "vNIC1") == 0 || strcasecmp(type, "UFP") == 0;
  const Buffer config(VORI_get_profile(vg, static_cast<int>(partitioned ? kConfigActive : kConfigSaved), 0, 0));
  // The answer's own result is dropped on purpose: the get fails either way, with the status
  // VORI_get_profile left.
  if (config == nullptr) {
    Answer(property, value);
    return VORI_STATUS_FAILURE;
  }
  // PortNumber is decimal text and is compared as a number with the descriptor's link number.
  const std::uint32_t bw = FcoeShare(profile_common::ConfigReply(config), std::strtoul(number, nullptr, 10));
  if (Write(group, property->node_name, vori_fcoe_speed_text(link.physical_port_speed, bw)) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

namespace {

// Evaluated at load for its effect alone; the second handler is entered only if the first
// registration returned true.
[[maybe_unused]] const bool kRegistered =
    vori_register_property_handler("handle_FCoEWWPN", handle_FCoEWWPN) &&
    vori_register_property_handler("handle_FCoELinkSpeed", handle_FCoELinkSpeed);

}  // namespace
