/* The adapter's OEM, personality, diagnostics-support, serial-number,
 * domain and management-mode properties (adapter_properties.h). */
#include "backend/adapter/adapter_properties.h"

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "backend/values/value_helpers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

constexpr const char* kHostConfiguration = "/etc/vmware/esx.conf";
/* Bytes of a host configuration line read at once, its newline included. */
constexpr int kConfigLineSize = 256;

/* ---- personality queries ---- */

int QueryNotImplemented(std::int32_t, std::uint32_t, std::uint32_t, node*, node*) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: not implemented\n", "VORI_get_adapter_current_personality");
  return VORI_STATUS_NOT_IMPLIMENTED;
}

std::atomic<VoriPersonalityQuery> current_query{QueryNotImplemented};
std::atomic<VoriPersonalityQuery> legacy_query{QueryNotImplemented};

/* ---- OEM ---- */

constexpr std::size_t kMakerSerialBytes = 12;
constexpr std::size_t kOemSerialBytes = 24;

/* The maker's serial number: two characters, then `bytes` bytes in
 * hexadecimal. */
std::string MakerSerial(const std::uint8_t* oem, std::size_t bytes) {
  /* A NUL among the two characters ends the text there, as a C string. */
  if (oem[0] == 0) return "";
  if (oem[1] == 0) return std::string(1, static_cast<char>(oem[0]));
  return std::string{static_cast<char>(oem[0]), static_cast<char>(oem[1])} + HexText(oem + 2, bytes);
}

/* Generation 4: the OEM serial up to its first 0 or 0xFF byte. */
std::string OemSerialText(const std::uint8_t* serial) {
  std::size_t n = 0;
  while (n < kOemSerialBytes && serial[n] != 0 && serial[n] != 0xFF) ++n;
  return std::string(reinterpret_cast<const char*>(serial), n);
}

/* The OEM attributes of the adapter through its first function. */
bool ReadOemAttributes(node* vg, node* first, std::uint32_t phba_port, std::uint8_t* oem) {
  if (ioctl_get_oem_params(get_port_number(first), oem, 0, phba_port, get_vg_instance(vg)) == VORI_STATUS_SUCCESS)
    return true;
  vori_set_backend_status(VORI_STATUS_OEM_PARAMS);
  return false;
}

/* The personality names of the bits of `word` joined by "/". */
std::string PersonalityNames(std::uint32_t word) {
  static constexpr struct {
    std::uint32_t bit;
    const char* name;
  } kNames[] = {{0x1, "NIC"}, {0x2, "iSCSI"}, {0x4, "FCoE"}, {0x8, "RDMA"}};
  std::string out;
  for (const auto& n : kNames)
    if ((word & n.bit) != 0) out += (out.empty() ? "" : "/") + std::string(n.name);
  return out;
}

/* Refused inside a virtual function: `name` becomes "N/A", status 256. */
int RefuseInVirtualFunction(node* group, const char* name) {
  Write(group, name, "N/A");
  vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  return VORI_STATUS_FAILURE;
}

/* ---- serial numbers ---- */

node* AdapterAbove(node* n) {
  for (node* p = n; p != nullptr && p->node_tag != 0; p = p->parent) {
    if (p->node_type == VORI_NODE_GROUP && strcasecmp(p->node_name, "Vortigen") == 0) return p;
    if (p->parent == p) break;
  }
  return nullptr;
}

/* The SerialNumber property of adapter group `vg`. Every adapter call asks
 * for it (it names the adapter's lock file), so the one this thread found
 * last is kept, with its tag and the build of the tree it was found in,
 * and used again only while it is that build and the node table still
 * holds that node at that tag under `vg`: a rebuild makes the adapter
 * groups afresh and counts a new build. Only the node is kept; its value
 * is read afresh on every call. */
node* SerialNumberProperty(node* vg) {
  struct Found {
    std::uint32_t build = 0;
    node_tag_t tag = 0;
    const node* vg = nullptr;
    node* property = nullptr;
  };
  thread_local Found last;
  const std::uint32_t build = vori_tree_build();
  if (last.property != nullptr && last.build == build && last.vg == vg && get_node(last.tag) == last.property &&
      last.property->parent == vg)
    return last.property;
  node* p = internal_get_node(vg, "SerialNumber", VORI_NODE_PROPERTY);
  last = p != nullptr ? Found{build, p->node_tag, vg, p} : Found{};
  return p;
}

/* The value of `vg`'s SerialNumber through its handler into `text` (256
 * bytes), as internal_get_property reads it. */
bool ReadSerialNumber(node* vg, char* text) {
  node* p = vori_follow_links(SerialNumberProperty(vg));
  return p != nullptr && p->node_type == VORI_NODE_PROPERTY && p->u.prop != nullptr && p->u.prop->func != nullptr &&
         p->u.prop->func(p, text, VORI_PROP_GET) == VORI_STATUS_SUCCESS;
}

/* The serial number of adapter group `vg`, else its bus number text. */
int AdapterSerial(node* vg, char* serial) {
  char text[VORI_VALUE_SIZE] = {};
  if (ReadSerialNumber(vg, text) && text[0] != '\0' && strcasecmp(text, "N/A") != 0) {
    std::memcpy(serial, text, sizeof text);
    serial[VORI_VALUE_SIZE - 1] = '\0';
    return VORI_STATUS_SUCCESS;
  }
  if (VORI_get_pci_bus_number(vg, serial) == 0) return VORI_STATUS_SUCCESS;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get serial number of adapters\n",
         "VORI_get_asic_serial_number");
  return VORI_STATUS_FAILURE;
}

/* ---- domain number ---- */

enum class Segment { kNoFile, kNoLine, kFound };

/* The segment text of the first line of the host configuration that holds
 * `key`, into `segment`. */
Segment SegmentOfKey(const std::string& key, std::string* segment) {
  std::FILE* f = std::fopen(kHostConfiguration, "r");
  if (f == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to open /etc/vmware/esx.conf\n", "handle_DomainNumber");
    return Segment::kNoFile;
  }
  char line[kConfigLineSize];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    if (std::strstr(line, key.c_str()) == nullptr) continue;
    const vori_field address(vori_parse(line, 2, "/"));
    if (address == nullptr) continue;
    const std::string text(address.get());
    *segment = text.substr(0, text.find(':'));
    found = true;
  }
  std::fclose(f);
  return found ? Segment::kFound : Segment::kNoLine;
}

}  // namespace

VoriPersonalityQueries vori_set_personality_queries(VoriPersonalityQueries queries) {
  const VoriPersonalityQueries previous{
      current_query.exchange(queries.current != nullptr ? queries.current : QueryNotImplemented),
      legacy_query.exchange(queries.legacy != nullptr ? queries.legacy : QueryNotImplemented)};
  return previous;
}

int VORI_update_oem_props(node* vg) {
  node* oem_group = Group(vg, "OEM");
  if (oem_group == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) {
    for (const char* name : {"OEMSerialNumber", "PersonalityManagementWord", "CorvaneSerialNumber"})
      Write(oem_group, name, "N/A");
    return VORI_STATUS_FAILURE;
  }
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED || generation == VORI_VG_TYPE_UNKNOWN) return VORI_STATUS_FAILURE;
  node* first = vori_first_function(vg);
  std::uint8_t oem[VORI_OEM_ATTRIBUTES_SIZE] = {};
  if (first == nullptr || !ReadOemAttributes(vg, first, 0, oem)) return VORI_STATUS_FAILURE;
  const std::uint8_t* maker = oem + VORI_OEM_MAKER_SERIAL;
  const std::uint8_t* serial = oem + VORI_OEM_SERIAL;
  std::string maker_text, oem_text;
  if (generation == VORI_VG_TYPE_TESSALY) {
    maker_text = maker[0] != 0 && maker[0] != 0xFF ? MakerSerial(maker, 4) : "N/A";
    oem_text = serial[0] != 0xFF && serial[1] != 0 ? OemSerialText(serial) : "N/A";
  } else {
    maker_text = MakerSerial(maker, kMakerSerialBytes - 2);
    oem_text = FieldText(serial, kOemSerialBytes);
  }
  char word[16];
  std::snprintf(word, sizeof word, "0x%08x", static_cast<unsigned>(Le32(oem + VORI_OEM_PERSONALITY_WORD)));
  const int failed = Write(oem_group, "CorvaneSerialNumber", maker_text) | Write(oem_group, "OEMSerialNumber", oem_text) |
                     Write(oem_group, "PersonalityManagementWord", word);
  return failed != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

int VORI_update_available_personalities(node* vg) {
  node* personality = Group(vg, "Personality");
  if (personality == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVirtualFunction(personality, "AvailablePersonalities");
  node* first = vori_first_function(vg);
  if (first == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t index = get_port_number(first);
  const std::uint32_t port = get_phba_port_number(first);
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3) {
    const Buffer buffer = Allocate(VORI_PERSONALITIES_BUFFER_SIZE);
    if (buffer == nullptr) {
      vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
      return VORI_STATUS_FAILURE;
    }
    if (ioctl_get_available_personalities(index, buffer.get(), 0, port, get_the_protocol(get_vg_instance(vg))) !=
        VORI_STATUS_SUCCESS) {
      vori_set_backend_status(VORI_STATUS_GET_AVAIL_PERSONALITIES_FAILED);
      return VORI_STATUS_FAILURE;
    }
    std::size_t length = Le32(buffer.get() + VORI_PERSONALITIES_LENGTH);
    if (length > VORI_VALUE_SIZE - 1) length = VORI_VALUE_SIZE - 1;
    const std::string text =
        FieldText(buffer.get() + VORI_PERSONALITIES_TEXT, length);
    return Write(personality, "AvailablePersonalities", text) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  }
  if (generation == VORI_VG_TYPE_TESSALY) {
    std::uint8_t oem[VORI_OEM_ATTRIBUTES_SIZE] = {};
    if (!ReadOemAttributes(vg, first, port, oem)) return VORI_STATUS_FAILURE;
    /* No field of the OEM attributes carries the personality bits. */
    const std::uint32_t personality_bits = 0;
    return Write(personality, "AvailablePersonalities", PersonalityNames(personality_bits)) != 0
               ? VORI_STATUS_FAILURE
               : VORI_STATUS_SUCCESS;
  }
  return VORI_STATUS_SUCCESS;
}

int VORI_update_current_personality(node* vg) {
  node* personality = Group(vg, "Personality");
  if (personality == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return RefuseInVirtualFunction(personality, "CurrentPersonality");
  node* first = vori_first_function(vg);
  if (first == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t index = get_port_number(first);
  const int rc = current_query.load()(index, 0, 0, vg, personality);
  if (rc == VORI_STATUS_INVALID_OPCODE || rc == VORI_STATUS_TRY_PROFILE_V0)
    return legacy_query.load()(index, 0, 0, vg, personality) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  return rc == VORI_STATUS_FAILURE ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

int VORI_update_diagnostics_prop(node* vg) {
  node* diagnostics = Group(vg, "Diagnostics");
  node* port = vg != nullptr ? get_first_instance(vg, "PortDiscoveryAndConfiguration") : nullptr;
  if (diagnostics == nullptr || port == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t port_number = get_phba_port_number(port);
  std::uint8_t mode[VORI_LOOPBACK_MODE_SIZE] = {static_cast<std::uint8_t>(port_number)};
  if (ioctl_get_loopbackmode(get_port_number(port), mode, 0, port_number,
                             get_port_bitmap(get_vg_instance(vg), static_cast<std::int32_t>(port_number))) !=
      VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get the loopback mode of port %u\n",
           "VORI_update_diagnostics_prop", static_cast<unsigned>(port_number));
    return VORI_STATUS_FAILURE;
  }
  Write(diagnostics, "IsLoopbackSupported", mode[0] == VORI_LOOPBACK_NOT_SUPPORTED ? "False" : "True");
  return VORI_STATUS_SUCCESS;
}

int VORI_update_is_clear_counter(std::int32_t vg_port_number, node* port) {
  node* vg = port != nullptr ? port->parent : nullptr;
  node* baset = Group(port, "BaseT10G");
  if (vg == nullptr || baset == nullptr) return VORI_STATUS_FAILURE;
  if (get_vg_type(vg) != VORI_VG_TYPE_WRENFOLD) return Write(baset, "IsClearCountersSupported", "N/A");
  const std::uint32_t port_number = get_phba_port_number(port);
  std::uint8_t stats[VORI_BASET_STATS_V1_SIZE] = {};
  PutLe32(stats + VORI_BASET_PHY_ADDR, port_number);
  const VORI_status_t rc =
      ioctl_get_baseT_stats_v1(vg_port_number, stats, 0, port_number,
                               get_port_bitmap(get_vg_instance(vg), static_cast<std::int32_t>(port_number)));
  return Write(baset, "IsClearCountersSupported", rc == VORI_STATUS_SUCCESS ? "True" : "False");
}

int VORI_get_pci_bus_number(node* vg, char* bus) {
  node* first = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (first == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get NIC/iSCSI nodes.\n", "VORI_get_pci_bus_number");
    return VORI_STATUS_FAILURE;
  }
  char text[VORI_VALUE_SIZE] = {};
  if (bus == nullptr || !Read(Group(first, "PCI"), "BusNumber", text)) return VORI_STATUS_FAILURE;
  std::memcpy(bus, text, sizeof text);
  bus[VORI_VALUE_SIZE - 1] = '\0';
  return VORI_STATUS_SUCCESS;
}

int VORI_get_asic_serial_number(node* n, char* serial) {
  node* vg = AdapterAbove(n);
  if (vg == nullptr || serial == nullptr) return VORI_STATUS_FAILURE;
  return AdapterSerial(vg, serial);
}

int VORI_enumerate_serial_numbers(int* count, char serials[][VORI_VALUE_SIZE]) {
  node* root = hm_get_root(vori_current_hierarchy);
  if (root == nullptr || root->node_tag != 0 || count == nullptr || serials == nullptr) return VORI_STATUS_FAILURE;
  if (get_first_instance(root, "Vortigen") == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: no adapter (count %d)\n", "VORI_enumerate_serial_numbers", *count);
    return VORI_STATUS_FAILURE;
  }
  for (node* vg = get_first_instance(root, "Vortigen"); vg != nullptr; vg = vori_next_instance(vg)) {
    if (*count >= VORI_MAX_ADAPTERS) break;
    if (AdapterSerial(vg, serials[*count]) != 0) return VORI_STATUS_FAILURE;
    ++*count;
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_DomainNumber(node* property, char* value, int /*op*/) {
  node* pci = property != nullptr ? property->parent : nullptr;
  node* function = pci != nullptr ? pci->parent : nullptr;
  node* lhba = function != nullptr ? internal_get_node(function, "LogicalHBA0", VORI_NODE_GROUP) : nullptr;
  if (lhba == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t index = get_port_number(function);
  if (vori_valid_function_index(index) && (vori_glob.iscsi.driver_type[index - 1] & VORI_CHANNEL_CALLBACK) != 0)
    return Answer(property, value);
  char name[VORI_VALUE_SIZE] = {};
  if (!Read(lhba, "IfName", name)) return VORI_STATUS_FAILURE;
  /* The key ends with the closing quote, so that one adapter's name never
   * matches the line of a longer name it begins (vmhba3 and vmhba33). */
  const std::string key = std::string("vmkname = \"") + name + "\"";
  std::string segment;
  switch (SegmentOfKey(key, &segment)) {
    case Segment::kNoFile:
      return VORI_STATUS_FAILURE;
    case Segment::kNoLine:
      return Answer(property, value); /* no line names the adapter: the cached value */
    case Segment::kFound:
      break;
  }
  const unsigned long number = std::strtoul(segment.c_str(), nullptr, 16);
  char text[16];
  std::snprintf(text, sizeof text, "0x%04lx", number);
  return AnswerText(property, value, text);
}

VORI_status_t handle_OneView(node* property, char* value, int /*op*/) {
  node* vg = property != nullptr ? property->parent : nullptr;
  node* nic = vg != nullptr ? get_first_instance(vg, "NICPhysicalHBA") : nullptr;
  if (nic == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t features[VORI_FEATURES_SIZE] = {};
  PutLe32(features + VORI_FEATURES_FEATURE, VORI_FEATURE_ONEVIEW);
  const VORI_status_t rc =
      ioctl_set_features(get_port_number(nic), features, 0, get_phba_port_number(nic), get_vg_instance(vg));
  if (rc == VORI_STATUS_SUCCESS)
    return AnswerText(property, value, (Le32(features + VORI_FEATURES_PARAMS) & 1) != 0 ? "Enabled" : "Disabled");
  if (rc == VORI_STATUS_NOT_SUPPORTED) return AnswerText(property, value, "N/A");
  vori_set_backend_status(VORI_STATUS_SET_FEATURES_FAILED);
  return VORI_STATUS_FAILURE;
}

namespace {

void OemStep(node* vg) { VORI_update_oem_props(vg); }
void PersonalitiesStep(node* vg) {
  VORI_update_available_personalities(vg);
  VORI_update_current_personality(vg);
}
void DiagnosticsStep(node* vg) { VORI_update_diagnostics_prop(vg); }

[[maybe_unused]] const bool kStepsRegistered = [] {
  vori_register_adapter_step(VoriAdapterStep::kOemProperties, OemStep);
  vori_register_adapter_step(VoriAdapterStep::kPersonalities, PersonalitiesStep);
  vori_register_adapter_step(VoriAdapterStep::kDiagnostics, DiagnosticsStep);
  return true;
}();

}  // namespace
