/* The SR-IOV state of NIC functions: the NIC function's own SRIOVState and
 * those of the active and configured profiles' functions. Where the state
 * is kept depends on the adapter generation (the route table below):
 * profile resource descriptors, the version-1 legacy configuration of
 * generation 3 or the common profile configuration of generation 4. */
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/nic/nic_layouts.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profiles.h"
#include "backend/port/nic/sriov_state.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using profile_desc::Descriptor;

namespace {

/* How one generation keeps the state. */
enum class Store : std::uint8_t {
  kNotApplicable, /* reads "N/A" */
  kRefused,       /* a set fails with 247 */
  kDescriptors,   /* profile resource descriptors */
  kCommon,        /* common profile configuration (generation 4) */
  kFile           /* the configured-profile file */
};
struct Route {
  Store nic_get, nic_set, active, configured;
};
Route RouteOf(std::int32_t generation) {
  switch (generation) {
    case VORI_VG_TYPE_VG2:
      return {Store::kNotApplicable, Store::kRefused, Store::kNotApplicable, Store::kNotApplicable};
    case VORI_VG_TYPE_VG3:
      return {Store::kDescriptors, Store::kDescriptors, Store::kNotApplicable, Store::kNotApplicable}; /* legacy fallback */
    case VORI_VG_TYPE_TESSALY:
      return {Store::kCommon, Store::kRefused, Store::kNotApplicable, Store::kNotApplicable};
    default: return {Store::kDescriptors, Store::kDescriptors, Store::kDescriptors, Store::kFile};
  }
}

constexpr VORI_status_t kUnknownCommand = VORI_STATUS_INVALID_OPCODE; /* 213 */
constexpr VORI_status_t kOtherFormat = VORI_STATUS_TRY_PROFILE_V0;    /* 288 */

/* Firmware configuration (156 bytes): function_caps u32 at 120. */
constexpr std::size_t kFwConfigSize = 156, kFunctionCaps = 120;
constexpr std::uint32_t kSriovCapNa = 0x40;

/* PCIe descriptor fields (within the 88 bytes). */
constexpr std::size_t kPcieSriov = 12, kPciePfState = 13, kPciePfType = 14, kPcieVfs = 16;
constexpr std::uint32_t kImmediate = 1u << 30, kNoSave = 1u << 31, kPfShift = 16, kPfMask = 0x3FF;
constexpr std::size_t kOneSetSize = 22624, kSetDescriptors = 8;

/* ISAP descriptor (68 bytes): MC_Type bytes at 52, one per port 0 to 3. */
constexpr std::size_t kIsapSize = 68, kMcType = 52, kMcTypePorts = 4;
constexpr std::size_t kCensusLimit = 256;

/* Version-1 legacy configuration: a PCIe record's pf_num, pf_state,
 * pf_type and sriov_state. */
using LegacyV1 = nic_layout::GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1;
constexpr std::size_t kLegacySize = sizeof(LegacyV1), kLegacyRecords = offsetof(LegacyV1, resources);
constexpr std::size_t kLegacyRecordSize = sizeof(nic_layout::VG_RESOURCES_V1);
constexpr std::size_t kLegacyMaxRecords = nic_layout::kLegacyRecordCount;
constexpr std::size_t kLegacySriov = nic_layout::kPcieRecordSriovState;

/* Common profile configuration: count u32 at 0, descriptors of 72 bytes
 * from 4 (256 fit); type 64 for PCIe, PF number low 10 bits of the u16 at
 * 6, sriov_state 12, pf_state 13, pf_type 14. */
constexpr std::size_t kCommonSize = 18436, kCommonAt = 4, kCommonStride = 72, kCommonMax = 256;
constexpr std::uint8_t kCommonPcie = 64;

const char* StateText(std::uint8_t state) {
  return state == 0 ? "Disabled" : state == 1 ? "Enabled" : nullptr;
}

bool Enabling(const char* value) { return strcasecmp(value, "Enabled") == 0; }

bool ParsePf(const char* text, long* pf) {
  char* end = nullptr;
  errno = 0;
  *pf = std::strtol(text, &end, 0);
  return end != text && *end == '\0' && errno == 0 && *pf >= 0;
}

std::string PfText(unsigned pf) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", pf);
  return text;
}

/* Whether the firmware marks SR-IOV "N/A" (function_caps bit 6); a failed
 * command counts as a clear bit. */
bool CapabilityNa(node* nic) {
  std::uint8_t cfg[kFwConfigSize] = {};
  if (ioctl_get_fw_config(get_port_number(nic), cfg, get_domain_id(nic), get_phba_port_number(nic),
                          VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS)
    return false;
  return (Le32(cfg + kFunctionCaps) & kSriovCapNa) != 0;
}

bool FunctionNumberOf(node* phba, char* text) { return Stored(Group(phba, "PCI"), "FunctionNumber", text); }

/* The legacy record of the NIC function: PCIe, its PF, NIC, enabled. */
std::optional<std::size_t> LegacyRecord(const std::uint8_t* conf, const char* pf_text) {
  const std::size_t count = std::min<std::size_t>(Le32(conf), kLegacyMaxRecords);
  for (std::size_t r = 0; r < count; ++r) {
    const std::uint8_t* rec = conf + kLegacyRecords + r * kLegacyRecordSize;
    if (rec[0] == 0 && strcasecmp(PfText(rec[nic_layout::kPcieRecordPfNum]).c_str(), pf_text) == 0 &&
        rec[nic_layout::kPcieRecordPfType] == 0 && rec[nic_layout::kPcieRecordPfState] == 0)
      return r;
  }
  return std::nullopt;
}

/* The version-1 legacy configuration (1,092 bytes); null with status 16
 * when memory is short, 241 when the get fails. */
Buffer ReadLegacy(node* nic) {
  Buffer conf = Allocate(kLegacySize);
  if (conf == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return nullptr;
  }
  if (ioctl_get_vg_conf_V1(get_port_number(nic), conf.get(), kLegacySize, get_domain_id(nic),
                           get_phba_port_number(nic), VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_SRIOV_STATE);
    return nullptr;
  }
  return conf;
}

/* The census table entry of step 2 of the rewrite: a PF number and the
 * descriptor (census or current) that goes to the adapter. */
struct Entry {
  std::uint16_t pf;
  std::vector<std::uint8_t> descriptor;
};

std::vector<std::uint8_t> Bytes(const Descriptor& d) {
  std::vector<std::uint8_t> b(kResDescriptorSize, 0);
  std::copy_n(d.bytes.begin(), std::min(d.bytes.size(), kResDescriptorSize), b.begin());
  return b;
}

/* The PCIe descriptors of the census list, each replaced by the current
 * list's descriptor of the same PF, in the census order; at most 256, and
 * none when the current list has more than that. Counts the port
 * descriptors of the current list into `*ports`. */
std::optional<std::vector<Entry>> MergedPcieTable(std::span<const std::uint8_t> census,
                                                   std::span<const std::uint8_t> current, unsigned* ports) {
  std::vector<Entry> table;
  bool over = false;
  profile_desc::WalkResources(census, [&](const Descriptor& d) {
    if (d.type != kResPcie) return true;
    if (table.size() == kCensusLimit) {
      over = true;
      return false;
    }
    table.push_back({profile_desc::PfNumber(d).value_or(0), Bytes(d)});
    return true;
  });
  if (over) return std::nullopt;
  std::vector<Descriptor> list;
  profile_desc::WalkResources(current, [&](const Descriptor& d) {
    list.push_back(d);
    return true;
  });
  /* The current list's PCIe descriptors beyond the census's are left out. */
  std::size_t c = 0, cursor = 0;
  for (std::size_t s = 0; s < list.size() && cursor < list.size(); ++s) {
    const Descriptor& d = list[cursor];
    if (d.type == kResPort) {
      ++*ports;
      ++cursor;
    } else if (d.type == kResPcie) {
      if (c == table.size()) {
        ++cursor;
        continue;
      }
      if (profile_desc::PfNumber(d).value_or(0) == table[c].pf) {
        table[c].descriptor = Bytes(d);
        ++c;
        ++cursor;
      } else {
        table[c].descriptor[kPciePfType] = 1;
        table[c].descriptor[kPciePfState] = 0;
        ++c;
      }
    } else {
      ++cursor;
    }
  }
  return table;
}

/* The adapter four levels above a profile Function (Port, the profile,
 * ProfileManagement) and its generation; null for a missing level or an
 * unreadable generation. */
node* ProfileAdapter(node* function, std::int32_t* generation) {
  node* vg = function;
  for (int i = 0; i < 4 && vg != nullptr; ++i) vg = vg->parent;
  if (vg == nullptr) return nullptr;
  *generation = get_vg_type(vg);
  return *generation == VORI_VG_TYPE_FAILED ? nullptr : vg;
}

}  // namespace

int VORI_get_SRIOVState(std::int32_t generation, node* nic, std::int32_t vg_port_number, std::uint32_t domain,
                        std::uint32_t phba_port, node* vg, const char* pf_text, int config_type, node* target) {
  if (nic == nullptr || vg == nullptr || pf_text == nullptr || target == nullptr) return 1;
  if (generation == VORI_VG_TYPE_TESSALY) return kOtherFormat;
  long pf = 0;
  if (!ParsePf(pf_text, &pf)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:pf_number is invalid\n", "VORI_get_SRIOVState");
    return 1;
  }
  const Buffer cfg = Allocate(kConfigReplySize);
  if (cfg == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  PutLe32(cfg.get(), (static_cast<std::uint32_t>(config_type) & kConfigTypeMask) << kConfigTypeShift);
  const VORI_status_t rc =
      ioctl_get_profile_config(vg_port_number, cfg.get(), kConfigReplySize, domain, phba_port, VORI_DRIVER_NIC);
  if (rc == kUnknownCommand) return kUnknownCommand;
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_PROFILE_CONFIG_FAILED);
    return 1;
  }
  profile_desc::WalkResources(profile_common::ConfigReply(cfg), [&](const Descriptor& d) {
    const auto p = profile_desc::AsPcie(d);
    if (!p || p->pf_number != pf) return true;
    if (!p->sriov_state_chg)
      Write(target, "SRIOVState", "N/A");
    else if (const char* text = StateText(p->sriov_state))
      Write(target, "SRIOVState", text);
    return true;
  });
  return 0;
}

int VORI_conf_sriov_state(node* vg, long pf, const char* value) {
  node* configured = Group(Group(vg, "ProfileManagement"), "ConfiguredProfile");
  if (configured == nullptr || value == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_conf_sriov_state: no ConfiguredProfile\n");
    return 1;
  }
  node* port = get_first_instance(configured, "Port");
  if (port == nullptr) return 1;
  int result = 1;
  for (; port != nullptr; port = vori_next_instance(port)) {
    node* function = get_first_instance(port, "Function");
    if (function == nullptr) return 1;
    for (; function != nullptr; function = vori_next_instance(function)) {
      char text[VORI_VALUE_SIZE] = {};
      const bool read = Stored(function, "FunctionNumber", text);
      result = read ? 0 : 1;
      long number = 0;
      if (read && ParsePf(text, &number) && number == pf) {
        Write(function, "SRIOVState", value);
        return result;
      }
    }
  }
  return result;
}

int VORI_set_sli_sriov_state(node* vg, long pf, const char* value, std::int32_t vg_port_number, std::uint32_t domain,
                             std::uint32_t phba_port, std::int32_t selector) {
  node* configured = Group(Group(vg, "ProfileManagement"), "ConfiguredProfile");
  char profile_id[VORI_VALUE_SIZE] = {};
  if (configured == nullptr || value == nullptr || !Read(configured, "ProfileId", profile_id)) return 1;
  const Buffer census(VORI_get_profile(vg, kConfigSaved, 0, 1));
  if (census == nullptr) return 1;
  const Buffer current(VORI_get_profile(vg, kConfigSaved, 0, 0));
  if (current == nullptr) return 1;
  unsigned ports = 0;
  const auto table = MergedPcieTable(profile_common::ConfigReply(census), profile_common::ConfigReply(current), &ports);
  if (!table) {
    vori_set_backend_status(VORI_STATUS_SAVE_PROFILE_FAILED);
    return 1;
  }
  const std::size_t k = table->size();
  const std::size_t size = kSetDescriptors + kResDescriptorSize * k + kIsapSize;
  const Buffer set = Allocate(size);
  if (set == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return 1;
  }
  PutLe32(set.get(), (static_cast<std::uint32_t>(std::strtoul(profile_id, nullptr, 10)) & kProfileIdMask) | kIsapFlag);
  PutLe32(set.get() + 4, static_cast<std::uint32_t>(k + 1));
  for (std::size_t i = 0; i < k; ++i) {
    std::uint8_t* d = set.get() + kSetDescriptors + kResDescriptorSize * i;
    std::copy((*table)[i].descriptor.begin(), (*table)[i].descriptor.end(), d);
    d[0] = kResPcie;
    d[1] = static_cast<std::uint8_t>(kResDescriptorSize);
    PutLe32(d, Le32(d) & ~(kImmediate | kNoSave));
    if (((Le32(d + 4) >> kPfShift) & kPfMask) != static_cast<std::uint32_t>(pf)) continue;
    const bool enable = Enabling(value);
    if (!enable && strcasecmp(value, "Disabled") != 0) continue;
    d[kPcieSriov] = enable ? 1 : 0;
    PutLe16(d + kPcieVfs, enable ? 255 : 0);
  }
  std::uint8_t* isap = set.get() + kSetDescriptors + kResDescriptorSize * k;
  isap[0] = kResIsap;
  isap[1] = static_cast<std::uint8_t>(kIsapSize);
  for (std::size_t j = 0; j < std::min<std::size_t>(ports, kMcTypePorts); ++j) isap[kMcType + j] = 1;
  if (ioctl_set_profile_config(vg_port_number, set.get(), static_cast<std::uint32_t>(size), domain, phba_port,
                               selector) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SAVE_PROFILE_FAILED);
    return 1;
  }
  VORI_conf_sriov_state(vg, pf, value);
  return 0;
}

int VORI_set_SRIOVState(std::int32_t generation, node* nic, std::int32_t vg_port_number, std::uint32_t domain,
                        std::uint32_t phba_port, const char* value, node* vg) {
  if (nic == nullptr || value == nullptr || vg == nullptr) return 0;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY) return kOtherFormat;
  char current[VORI_VALUE_SIZE] = {};
  if (!Read(nic, "SRIOVState", current)) return 1;
  if (strcasecmp(current, "N/A") == 0) {
    vori_set_backend_status(VORI_STATUS_SRIOV_NOT_SUPPORTED);
    return 1;
  }
  /* The stored configuration already holds the state: rewriting it would
   * change the VF counts and ask for a reboot for nothing. */
  if (strcasecmp(current, value) == 0) return 0;
  char text[VORI_VALUE_SIZE] = {};
  long pf = 0;
  if (!FunctionNumberOf(nic, text) || !ParsePf(text, &pf)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_set_SRIOVState: pf num is invalid\n");
    return 1;
  }
  if (generation == VORI_VG_TYPE_VG3) {
    const Buffer set = Allocate(kOneSetSize);
    if (set == nullptr) {
      vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
      return 1;
    }
    PutLe32(set.get() + 4, 1);
    std::uint8_t* d = set.get() + kSetDescriptors;
    d[0] = kResPcie;
    d[1] = static_cast<std::uint8_t>(kResDescriptorSize);
    d[kPciePfType] = 1;
    d[kPciePfState] = 255;
    PutLe32(d + 4, (static_cast<std::uint32_t>(pf) & kPfMask) << kPfShift);
    d[kPcieSriov] = strcasecmp(value, "Disabled") == 0 ? 0 : 1;
    const VORI_status_t rc =
        ioctl_set_profile_config(vg_port_number, set.get(), kOneSetSize, domain, phba_port, VORI_DRIVER_NIC);
    if (rc == kUnknownCommand) return kUnknownCommand;
    if (rc != VORI_STATUS_SUCCESS) {
      vori_set_backend_status(VORI_STATUS_SET_PROFILE_CONFIG_FAILED);
      return 1;
    }
  } else if (VORI_set_sli_sriov_state(vg, pf, value, vg_port_number, domain, phba_port, VORI_DRIVER_NIC) != 0) {
    return 1;
  }
  vori_set_backend_status(VORI_STATUS_SRIOV_CHANGED_REBOOT);
  return 0;
}

int VORI_get_legacy_sriov_state(std::int32_t generation, node* nic, std::int32_t vg_port_number,
                                std::uint32_t domain, std::uint32_t phba_port, node* vg) {
  if (nic == nullptr || vg == nullptr) return 1;
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!FunctionNumberOf(nic, pf_text)) return 1;
  const char* state = nullptr;
  if (generation == VORI_VG_TYPE_VG3) {
    const Buffer conf = ReadLegacy(nic);
    if (conf == nullptr) return 1;
    if (const auto r = LegacyRecord(conf.get(), pf_text)) {
      const std::uint8_t s = conf[kLegacyRecords + *r * kLegacyRecordSize + kLegacySriov];
      state = s == 255 ? "N/A" : StateText(s);
      if (state == nullptr) return 0;
    }
  } else if (generation == VORI_VG_TYPE_TESSALY) {
    const Buffer conf = Allocate(kCommonSize);
    if (conf == nullptr) {
      vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
      return 1;
    }
    conf[1] = static_cast<std::uint8_t>(kConfigActive);
    if (ioctl_get_common_profile_config(vg_port_number, conf.get(), kCommonSize, domain, phba_port,
                                        get_vg_instance(vg)) != VORI_STATUS_SUCCESS) {
      vori_set_backend_status(VORI_STATUS_GET_VG_CONF_FAILED);
      return 1;
    }
    const std::uint32_t count = Le32(conf.get());
    if (count > kCommonMax) return Write(nic, "SRIOVState", "N/A") == 0 ? 0 : 1;
    for (std::uint32_t i = 0; i < count && state == nullptr; ++i) {
      const std::uint8_t* d = conf.get() + kCommonAt + kCommonStride * i;
      if (d[0] != kCommonPcie || strcasecmp(PfText(Le16(d + 6) & kPfMask).c_str(), pf_text) != 0 ||
          d[kPciePfType] != 1 || d[kPciePfState] != 1)
        continue;
      state = d[kPcieSriov] == 1 ? "Enabled" : d[kPcieSriov] == 0 ? "Disabled" : "N/A";
    }
  }
  if (state == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "SRIOV State is not supported for given pf.\n");
    state = "N/A";
  }
  return Write(nic, "SRIOVState", state) == 0 ? 0 : 1;
}

int VORI_set_legacy_sriov_state(std::int32_t generation, node* nic, std::int32_t /*vg_port_number*/,
                                std::uint32_t /*domain*/, std::uint32_t /*phba_port*/, const char* value, node* vg) {
  if (nic == nullptr || value == nullptr || vg == nullptr) return 1;
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!FunctionNumberOf(nic, pf_text)) return 1;
  if (generation == VORI_VG_TYPE_TESSALY) {
    vori_set_backend_status(VORI_STATUS_SRIOV_NOT_SUPPORTED);
    return 1;
  }
  if (generation == VORI_VG_TYPE_VG3) {
    const Buffer conf = ReadLegacy(nic);
    if (conf == nullptr) return 1;
    if (const auto r = LegacyRecord(conf.get(), pf_text)) {
      conf[kLegacyRecords + *r * kLegacyRecordSize + kLegacySriov] = strcasecmp(value, "Disabled") == 0 ? 0 : 1;
      const VORI_status_t rc = ioctl_set_vg_conf_V1(get_port_number(nic), conf.get(), kLegacySize, get_domain_id(nic),
                                                    get_phba_port_number(nic), VORI_DRIVER_NIC);
      if (rc != VORI_STATUS_SUCCESS) {
        vori_set_backend_status(rc == VORI_STATUS_QMC_ENABLED ? VORI_STATUS_QMC_ENABLED : VORI_STATUS_SET_SRIOV_STATE);
        return 1;
      }
    }
  }
  vori_set_backend_status(VORI_STATUS_SRIOV_CHANGED_REBOOT);
  return 0;
}

VORI_status_t handle_NICPhysicalHBA_SRIOVState(node* property, char* value, int op) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* nic = property->parent;
  node* vg = nic != nullptr ? nic->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  const Route route = RouteOf(generation);
  if (op == VORI_PROP_SET && route.nic_set == Store::kRefused) {
    vori_set_backend_status(VORI_STATUS_SRIOV_NOT_SUPPORTED);
    return VORI_STATUS_FAILURE;
  }
  if (op != VORI_PROP_SET && route.nic_get == Store::kNotApplicable) return AnswerText(property, value, "N/A");
  const std::int32_t index = get_port_number(nic);
  const std::uint32_t domain = get_domain_id(nic), port = get_phba_port_number(nic);
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!FunctionNumberOf(nic, pf_text)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "handle_NICPhysicalHBA_SRIOVState: Failed to get function number\n");
    return VORI_STATUS_FAILURE;
  }
  if (op == VORI_PROP_SET) {
    int rc = VORI_set_SRIOVState(generation, nic, index, domain, port, value, vg);
    if (rc == kUnknownCommand || rc == kOtherFormat)
      rc = VORI_set_legacy_sriov_state(generation, nic, index, domain, port, value, vg);
    return rc == 0 ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
  }
  if (route.nic_get != Store::kCommon && CapabilityNa(nic)) return AnswerText(property, value, "N/A");
  const int rc = VORI_get_SRIOVState(generation, nic, index, domain, port, vg, pf_text, kConfigSaved, nic);
  if (rc == kUnknownCommand || rc == kOtherFormat) {
    /* Generations without a legacy format read "N/A" there. */
    if (VORI_get_legacy_sriov_state(generation, nic, index, domain, port, vg) != 0) return VORI_STATUS_FAILURE;
  } else if (rc != 0) {
    return VORI_STATUS_FAILURE;
  }
  return Answer(property, value);
}

VORI_status_t handle_AProf_SRIOVState(node* property, char* value, int /*op*/) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* function = property->parent;
  std::int32_t generation = 0;
  node* vg = ProfileAdapter(function, &generation);
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  if (RouteOf(generation).active == Store::kNotApplicable) return AnswerText(property, value, "N/A");
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  if (nic == nullptr) return VORI_STATUS_FAILURE;
  if (CapabilityNa(nic)) return AnswerText(property, value, "N/A");
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!Stored(function, "FunctionNumber", pf_text)) return VORI_STATUS_FAILURE;
  if (VORI_get_SRIOVState(generation, nic, get_port_number(nic), get_domain_id(nic), get_phba_port_number(nic), vg,
                          pf_text, kConfigActive, function) != 0)
    return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

VORI_status_t handle_CProf_SRIOVState(node* property, char* value, int op) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  node* function = property->parent;
  std::int32_t generation = 0;
  node* vg = ProfileAdapter(function, &generation);
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  if (RouteOf(generation).configured == Store::kNotApplicable) return AnswerText(property, value, "N/A");
  char pf_text[VORI_VALUE_SIZE] = {};
  if (!Stored(function, "FunctionNumber", pf_text)) return VORI_STATUS_FAILURE;
  if (op == VORI_PROP_SET)
    return vori_set_pending_profile_field(property, vg, pf_text, value, 1, cprof::kSriovState);
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  cprofile_slots slots = {};
  if (VORI_get_config_prof_prop(vg, pf_text, slots, 1) == 0) Write(function, "SRIOVState", slots[cprof::kSriovState]);
  return Answer(property, value);
}

namespace {

[[maybe_unused]] const bool kSriovHandlersRegistered =
    vori_register_property_handler("handle_NICPhysicalHBA_SRIOVState", handle_NICPhysicalHBA_SRIOVState) &&
    vori_register_property_handler("handle_AProf_SRIOVState", handle_AProf_SRIOVState) &&
    vori_register_property_handler("handle_CProf_SRIOVState", handle_CProf_SRIOVState);

}  // namespace
