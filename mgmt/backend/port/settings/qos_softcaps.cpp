/* The iSCSI QoS limits and the bandwidth soft caps of NIC and iSCSI
 * functions (adapter_settings.h). */
#include <strings.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/port/settings/adapter_settings.h"
#include "backend/port/link/link_layouts.h"
#include "backend/port/link/port_link.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profile_layouts.h"
#include "backend/port/profiles/profiles.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using namespace link_layout;

namespace {

constexpr const char* kMin = "MinBitsPerSecond";
constexpr const char* kMax = "MaxBitsPerSecond";
/* MaxBytesPerSecond counts units of 1024 of the adapter's byte rate. */
constexpr unsigned kByteRateShift = 10;

/* The port speed in Gb/s of a version-0 link status speed code. */
struct SpeedGb {
  std::uint8_t code;
  std::uint32_t gb;
};
constexpr std::array<SpeedGb, 6> kSpeedsGb = {{{3, 1}, {4, 10}, {5, 20}, {6, 25}, {7, 40}, {8, 100}}};

std::optional<std::uint32_t> GbOf(std::uint8_t code) {
  for (const SpeedGb& s : kSpeedsGb)
    if (s.code == code) return s.gb;
  return std::nullopt;
}

/* The bandwidth fields of the function descriptors a soft cap reads. */
struct CapFields {
  std::uint8_t type;
  std::size_t bw_min, bw_max;
};
constexpr CapFields kCapFields[] = {
    {kResNic, offsetof(ResDescNic, bw_min), offsetof(ResDescNic, bw_max)},
    {kResIscsi, offsetof(ResDescIscsi, bw_min), offsetof(ResDescIscsi, bw_max)},
};

const CapFields* FieldsOf(int pf_type) {
  for (const CapFields& f : kCapFields)
    if (f.type == pf_type) return &f;
  return nullptr;
}

/* A soft cap in steps of 100 Mb/s: the speed in Gb/s times the share in
 * percent is tenths of such steps, computed in 64 bits. */
std::string CapText(std::uint64_t tenths) {
  char text[48];
  if (tenths % 10 == 0)
    std::snprintf(text, sizeof text, "%" PRIu64, tenths / 10);
  else
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(tenths) / 10.0);
  return text;
}

bool IsMin(const char* property) { return strcasecmp(property, kMin) == 0; }

void WriteBoth(node* group, const char* text) {
  Write(group, kMin, text);
  Write(group, kMax, text);
}

/* The FunctionNumber text of `function`'s PCI group into `number`. */
bool FunctionNumber(const char* fn, node* function, char* number) {
  node* pci = Group(function, "PCI");
  if (pci == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get pci node\n", fn);
    return false;
  }
  if (!Read(pci, "FunctionNumber", number)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get function number\n", fn);
    return false;
  }
  return true;
}

/* Where the iSCSI QoS commands of a property go. */
struct QosRoute {
  std::int32_t index;
  std::uint32_t domain;
  std::uint32_t port;
};
QosRoute RouteOf(node* property) {
  return {get_port_number(property), get_domain_id(property), get_phba_port_number(property)};
}

/* Get and set of one iSCSI QoS limit: the set carries `valid` and the
 * text's value scaled by `shift` in the field at `field`. */
VORI_status_t QosLimit(node* property, char* value, int type, std::uint32_t valid, std::size_t field,
                       unsigned shift) {
  node* qos = property != nullptr ? property->parent : nullptr;
  if (qos == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const QosRoute r = RouteOf(property);
  if (type == VORI_PROP_GET) {
    if (get_qos_params(r.index, r.domain, r.port, qos) != 0) return VORI_STATUS_FAILURE;
    return Answer(property, value);
  }
  if (type != VORI_PROP_SET) return VORI_STATUS_SUCCESS;
  std::uint8_t request[sizeof(QosSet)] = {};
  PutLe32(request + offsetof(QosSet, valid_flags), valid);
  PutLe32(request + field, static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) << shift);
  const VORI_status_t rc = ioctl_qos_set(r.index, request, r.domain, r.port, VORI_DRIVER_ISCSI);
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SET_QOS_FAILED);
    return rc;
  }
  /* The adapter has the value; a failed read back still fails the set. */
  return get_qos_params(r.index, r.domain, r.port, qos) == 0 ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

}  // namespace

int get_qos_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* QOS) {
  if (QOS == nullptr) return VORI_STATUS_FAILURE;
  QosGet record{};
  const VORI_status_t rc = ioctl_qos_get(vg_port_number, &record, domainid, phba_port, VORI_DRIVER_ISCSI);
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_QOS_FAILED);
    return rc;
  }
  if (Write(QOS, "MaxBytesPerSecond", std::to_string(record.max_bytes_per_second_iSCSI >> kByteRateShift)) != 0 ||
      Write(QOS, "MaxIosPerSecond", std::to_string(record.max_ios_per_second_iSCSI)) != 0)
    return VORI_STATUS_FAILURE;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_MaxBytesPerSecond(node* property, char* value, int type) {
  return QosLimit(property, value, type, kQosBytesValid, offsetof(QosSet, max_bytes_per_second_iSCSI),
                  kByteRateShift);
}

VORI_status_t handle_MaxIosPerSecond(node* property, char* value, int type) {
  return QosLimit(property, value, type, kQosIosValid, offsetof(QosSet, max_ios_per_second_iSCSI), 0);
}

int VORI_get_bw_softcap(node* parent, node* vg, std::int32_t vg_port_number, std::uint32_t domainid,
                        std::uint32_t phba_port, int pf_type, const char* func, const char* property,
                        std::int32_t driver_type) {
  const CapFields* fields = FieldsOf(pf_type);
  if (parent == nullptr || vg == nullptr || func == nullptr || property == nullptr || fields == nullptr)
    return VORI_STATUS_FAILURE;
  LinkStatusV0 link{};
  if (ioctl_get_NIC_link_params(vg_port_number, &link, domainid, phba_port, driver_type) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_NIC_CONFIG_FAILED);
    return VORI_STATUS_FAILURE;
  }
  const auto gb = GbOf(link.mac_speed);
  if (!gb) {
    WriteBoth(parent, "0");
    return VORI_STATUS_SUCCESS;
  }
  const Buffer config(VORI_get_profile(vg, static_cast<int>(kConfigActive), 0, 0));
  if (config == nullptr) return VORI_STATUS_FAILURE;
  const std::size_t field = IsMin(property) ? fields->bw_min : fields->bw_max;
  profile_desc::WalkResources(profile_common::ConfigReply(config), [&](const profile_desc::Descriptor& d) {
    const auto pf = profile_desc::PfNumber(d);
    if (d.type != pf_type || !pf) return true;
    char number[16];
    std::snprintf(number, sizeof number, "0x%x", static_cast<unsigned>(*pf));
    if (strcasecmp(number, func) != 0) return true;
    Write(parent, property, CapText(static_cast<std::uint64_t>(*gb) * d.U32(field)));
    return false;
  });
  return VORI_STATUS_SUCCESS;
}

int VORI_get_legacy_QOS(std::int32_t vg_port_number, node* phba) {
  node* vg = phba != nullptr ? phba->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY) {
    vori_set_backend_status(VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
    return VORI_STATUS_FAILURE;
  }
  return get_nicphba_params(vg_port_number, phba);
}

VORI_status_t handle_nic_bandwidth_softcap(node* property, char* value, int /*type*/) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* nic = property->parent;
  node* vg = nic != nullptr ? nic->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t index = get_port_number(nic);
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY) {
    if (IsMin(property->node_name)) return AnswerText(property, value, "N/A");
    const int rc = VORI_get_legacy_QOS(index, nic);
    Answer(property, value);
    return rc;
  }
  char number[VORI_VALUE_SIZE] = {};
  if (!FunctionNumber(__func__, nic, number)) return VORI_STATUS_FAILURE;
  if (VORI_get_bw_softcap(nic, vg, index, get_domain_id(nic), get_phba_port_number(nic), kResNic, number,
                          property->node_name, VORI_DRIVER_NIC) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_iscsi_bandwidth_softcap(node* property, char* value, int /*type*/) {
  node* qos = property != nullptr ? property->parent : nullptr;
  node* lhba = qos != nullptr ? qos->parent : nullptr;
  node* iscsi = lhba != nullptr ? lhba->parent : nullptr;
  node* vg = iscsi != nullptr ? iscsi->parent : nullptr;
  if (vg == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY) {
    WriteBoth(qos, "N/A");
    return Answer(property, value);
  }
  char number[VORI_VALUE_SIZE] = {};
  if (!FunctionNumber(__func__, iscsi, number)) return VORI_STATUS_FAILURE;
  if (VORI_get_bw_softcap(qos, vg, get_port_number(iscsi), 0, get_phba_port_number(iscsi), kResIscsi, number,
                          property->node_name, VORI_DRIVER_ISCSI) != 0) {
    WriteBoth(qos, "N/A");
    Answer(property, value);
    return VORI_STATUS_FAILURE;
  }
  return Answer(property, value);
}

namespace {

[[maybe_unused]] const bool kRegistered =
    vori_register_property_handler("handle_MaxBytesPerSecond", handle_MaxBytesPerSecond) &&
    vori_register_property_handler("handle_MaxIosPerSecond", handle_MaxIosPerSecond) &&
    vori_register_property_handler("handle_nic_bandwidth_softcap", handle_nic_bandwidth_softcap) &&
    vori_register_property_handler("handle_iscsi_bandwidth_softcap", handle_iscsi_bandwidth_softcap);

}  // namespace
