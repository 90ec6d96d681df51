/* The adapter's diagnostic actions: port beacon, transceiver and PCI
 * configuration dumps (their text becomes the last-status message),
 * loopback modes, the loopback test and the host-to-DDR DMA test. */
#include "backend/diagnostics/diagnostic_actions.h"

#include <strings.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/clock.h"
#include "backend/adapter/adapter_properties.h"
#include "backend/command/controller_attributes.h"
#include "backend/diagnostics/diagnostic_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/linux/backend_linux.h"
#include "backend/drivers/driver_channels.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using vori_props::Group;
using vori_props::Le32;
using vori_props::PutLe32;
using vori_props::Read;

namespace {

constexpr std::int32_t kNoChannel = 4;
constexpr std::uint32_t kPhyLoopbackFreeGeneration = VORI_VG_TYPE_TESSALY;
constexpr std::uint32_t kMacMaxByteCount = 4056;

/* A whole number in C notation (decimal, 0x hexadecimal, leading 0 octal);
 * false for a negative value or trailing characters. */
bool ParseAuto(const char* text, std::uint32_t* value) {
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 0);
  if (end == text || *end != '\0' || errno != 0 || n < 0 || n > UINT32_MAX) return false;
  *value = static_cast<std::uint32_t>(n);
  return true;
}

std::uint8_t Duration(const char* text) {
  return static_cast<std::uint8_t>(text[0] == '\0' ? 0 : std::strtoul(text, nullptr, 10));
}

std::int32_t ChannelOf(node* n, std::uint32_t port) {
  return get_port_bitmap(get_vg_instance(n), static_cast<std::int32_t>(port));
}

/* The loopback mode of a LoopbackType text; VORI_LOOPBACK_NONE for none. */
std::uint8_t ModeOf(const char* type) {
  static constexpr const char* kTypes[] = {"MacLoopBack", "PhyLoopBack", "OnePortLoopBack", "TwoPortLoopBack"};
  for (std::uint8_t m = 0; m < 4; ++m)
    if (strcasecmp(type, kTypes[m]) == 0) return m;
  return VORI_LOOPBACK_NONE;
}

/* Whether the ports fit mode `mode`: equal for MAC, PHY and one-port,
 * different for two-port loopback (else the status is set). */
bool PortsFit(std::uint8_t mode, std::uint32_t src, std::uint32_t dst) {
  if (mode == VORI_LOOPBACK_TWO_PORT && src == dst) {
    vori_set_backend_status(VORI_STATUS_PORT_SAME);
    return false;
  }
  if (mode != VORI_LOOPBACK_TWO_PORT && src != dst) {
    vori_set_backend_status(VORI_STATUS_PORT_NOT_SAME);
    return false;
  }
  return true;
}

/* The port a loopback command goes to, with the ports given. */
struct LoopbackPorts {
  node* vg = nullptr;
  node* port = nullptr; /* the source port's PortDiscoveryAndConfiguration */
  std::uint32_t src = 0;
  std::uint32_t dst = 0;
  std::int32_t vg_port_number = 0;
  std::uint32_t domain = 0;
  std::uint32_t phba_port = 0;
  std::int32_t channel = 0;
};

/* The preconditions every loopback action checks, in order.
 * `exit_texts` picks the destination message of ExitLoopBackMode and the
 * test. Return: 0 with *out filled, else the result to return. */
VORI_status_t LoopbackPreconditions(node* diagnostics, const char* src_text, const char* dst_text, bool exit_texts,
                                    LoopbackPorts* out) {
  if (vm_flag.load() == 1) return vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  node* vg = diagnostics != nullptr ? diagnostics->parent : nullptr;
  char supported[VORI_VALUE_SIZE] = {};
  if (vg == nullptr || !Read(Group(vg, "Diagnostics"), "IsLoopbackSupported", supported))
    return VORI_STATUS_FAILURE;
  if (std::strstr(supported, "False") != nullptr) return vori_set_backend_status(VORI_STATUS_LOOPBACK_NOT_SUPPORTED);
  if (get_vg_type(vg) == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (!ParseAuto(src_text, &out->src)) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "SourcePortNumber: Invalid Value.");
    return VORI_STATUS_INVALID_VALUE;
  }
  if (!ParseAuto(dst_text, &out->dst)) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "DestinationPortNumber: Invalid Value.");
    return VORI_STATUS_INVALID_VALUE;
  }
  const std::int32_t instance = get_vg_instance(vg);
  if (get_port_bitmap(instance, static_cast<std::int32_t>(out->src)) == kNoChannel) {
    vori_set_last_status(VORI_STATUS_NO_PORT_FOUND, "There is no PhysicalHBA for the given SourcePortNumber.");
    return VORI_STATUS_NO_PORT_FOUND;
  }
  if (get_port_bitmap(instance, static_cast<std::int32_t>(out->dst)) == kNoChannel) {
    vori_set_last_status(VORI_STATUS_NO_PORT_FOUND,
                         exit_texts ? "There is no PhysicalHBA for thie given DestinationPortNumber."
                                    : "There is no PhysicalHBA for the given DestinationPortNumber.");
    return VORI_STATUS_NO_PORT_FOUND;
  }
  for (node* p = get_first_instance(vg, "PortDiscoveryAndConfiguration"); p != nullptr; p = vori_next_instance(p)) {
    if (get_phba_port_number(p) != out->src) continue;
    out->vg = vg;
    out->port = p;
    out->vg_port_number = get_port_number(p);
    out->domain = get_domain_id(p);
    out->phba_port = get_phba_port_number(p);
    out->channel = get_port_bitmap(instance, static_cast<std::int32_t>(out->src));
    return VORI_STATUS_SUCCESS;
  }
  return vori_set_backend_status(VORI_STATUS_NO_PHBA_FOUND);
}

/* The source port's current loopback mode. Return: 0, or the result (a
 * mode the firmware does not know: 1 with its status; else 234). */
VORI_status_t CurrentMode(const LoopbackPorts& p, std::uint8_t* mode) {
  std::uint8_t record[VORI_LOOPBACK_MODE_SIZE] = {static_cast<std::uint8_t>(p.src)};
  const VORI_status_t rc = ioctl_get_loopbackmode(p.vg_port_number, record, p.domain, p.phba_port, p.channel);
  if (rc == VORI_STATUS_SUCCESS) {
    *mode = record[0];
    return VORI_STATUS_SUCCESS;
  }
  if (rc != VORI_STATUS_LOOPBACK_MODE_NOT_SUPPORTED) vori_set_backend_status(VORI_STATUS_GET_LOOPBACK_FAILED);
  return VORI_STATUS_FAILURE;
}

/* PHY loopback needs the controller's support, except on generation 4.
 * Return: 0 when it may go on, else the result (status set). */
VORI_status_t PhyLoopbackAllowed(const LoopbackPorts& p, std::uint8_t mode) {
  if (mode != VORI_LOOPBACK_PHY || get_vg_type(p.vg) == static_cast<std::int32_t>(kPhyLoopbackFreeGeneration))
    return VORI_STATUS_SUCCESS;
  MGMT_CONTROLLER_ATTRIBUTES attribs{};
  const VORI_status_t rc = ioctl_fetch_controller_attribs(p.vg_port_number, &attribs, p.domain, p.phba_port, p.channel);
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_CNTR_ATTRIBS_FAILED);
    return rc;
  }
  if ((attribs.hba_attribs.functionalities_supported & VORI_FUNCTIONALITY_PHY_LOOPBACK) == 0)
    return vori_set_backend_status(VORI_STATUS_PHYLOOPBACK_NOT_SUPPORTED);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t SetMode(const LoopbackPorts& p, std::uint8_t mode, std::uint8_t state) {
  std::uint8_t record[VORI_LOOPBACK_SET_SIZE] = {};
  record[VORI_LOOPBACK_SET_SRC] = static_cast<std::uint8_t>(p.src);
  record[VORI_LOOPBACK_SET_DEST] = static_cast<std::uint8_t>(p.dst);
  record[VORI_LOOPBACK_SET_MODE] = mode;
  record[VORI_LOOPBACK_SET_STATE] = state;
  return ioctl_set_loopbackmode(p.vg_port_number, record, p.domain, p.phba_port, p.channel);
}

constexpr const char* kResultNames[] = {"TotalTestCycles",    "TotalCompleteCycles", "TotalErrorCycles",
                                        "SendErrorCount",     "ReceiveErrorCount",   "DataMiscompareCount",
                                        "TotalCompleteCount"};

int WriteResults(node* diagnostics, const VoriDiagnosticResults& r) {
  const std::uint64_t values[] = {r.total_test_cycles,   r.total_complete_cycles, r.total_error_cycles,
                                  r.send_error_count,    r.receive_error_count,   r.receive_error_count,
                                  r.total_complete_count};
  int rc = 0;
  for (std::size_t i = 0; i < std::size(values); ++i)
    rc |= set_prop_val(diagnostics, kResultNames[i], "%" PRIu64, values[i]);
  return rc;
}

void ZeroResults(node* diagnostics) {
  for (const char* name : kResultNames) set_prop_val(diagnostics, name, "%s", "0");
}

/* Parses a Pattern text, setting the status of a bad one. */
bool ReadPattern(const char* text, std::uint64_t* pattern) {
  const VORI_status_t rc = vori_parse_pattern(text, pattern);
  if (rc == VORI_STATUS_VALUE_OUT_OF_RANGE) vori_set_last_status(rc, "Value out of range.");
  else if (rc != VORI_STATUS_SUCCESS) vori_set_backend_status(rc);
  return rc == VORI_STATUS_SUCCESS;
}

/* Lists `count` bytes of a 256-byte configuration space from `offset` as
 * the last-status message (code 61). */
void ShowPciBytes(const std::uint8_t* space, std::uint32_t offset, std::uint32_t count) {
  const std::uint32_t n = offset >= VORI_PCI_CONFIG_SPACE_SIZE
                              ? 0
                              : std::min<std::uint32_t>(count, VORI_PCI_CONFIG_SPACE_SIZE - offset);
  vori_set_last_status(VORI_STATUS_DUMP_PCI_DATA, vori_format_pci_bytes(space + offset, n).c_str());
}

/* The firmware's read of the configuration space of the function above
 * `pci`, shown from RegisterOffset on. */
VORI_status_t DumpPciByFirmware(node* pci, node* action, std::int32_t channel, std::uint32_t offset,
                                std::uint32_t count) {
  IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS record{};
  record.offset = offset;
  record.data_length = count;
  if (ioctl_read_pci_conf(get_port_number(pci), &record, get_domain_id(action), get_phba_port_number(pci), channel) !=
      VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_CANNOT_READ_PCI_DATA);
  /* Byte 4i+k of the space is bits 8k..8k+7 of little-endian word i: the
   * words' bytes in order. */
  std::uint8_t space[VORI_PCI_CONFIG_SPACE_SIZE];
  static_assert(sizeof record.pci_data == sizeof space);
  std::memcpy(space, record.pci_data, sizeof space);
  ShowPciBytes(space, offset, count);
  return VORI_STATUS_SUCCESS;
}

bool ReadOffsetAndCount(char params[][VORI_VALUE_SIZE], std::uint32_t* offset, std::uint32_t* count) {
  return ParseAuto(params[0], offset) && ParseAuto(params[1], count);
}

}  // namespace

VORI_status_t vori_parse_pattern(const char* text, std::uint64_t* pattern) {
  if (text == nullptr || pattern == nullptr) return VORI_STATUS_INVALID_PATTERN;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  if (*p == '\0') return VORI_STATUS_INVALID_PATTERN;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; *p != '\0'; ++p) {
    const char c = *p;
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return VORI_STATUS_INVALID_PATTERN;
    if (value >> 60 != 0) overflow = true;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  if (overflow) return VORI_STATUS_VALUE_OUT_OF_RANGE;
  *pattern = value;
  return VORI_STATUS_SUCCESS;
}

VoriDiagnosticResults vori_diagnostic_results(std::uint32_t loop_count, std::uint64_t send_errors,
                                              std::uint64_t receive_errors, std::uint64_t total) {
  const std::uint64_t loops = loop_count;
  VoriDiagnosticResults r{};
  r.send_error_count = std::min(send_errors, loops);
  r.receive_error_count = std::min(receive_errors, loops);
  const std::uint64_t failed = std::min(r.send_error_count + r.receive_error_count, loops);
  r.total_test_cycles = total;
  r.total_complete_count = loops - failed;
  if (loops != 0) {
    r.total_complete_cycles = r.total_complete_count * total / loops;
    r.total_error_cycles = failed * total / loops;
  }
  return r;
}

VORI_status_t VORI_check_loop_back_status(std::uint32_t loopback_status) {
  switch (loopback_status) {
    case 0:
      return VORI_STATUS_SUCCESS;
    case 1:
      return vori_set_backend_status(VORI_STATUS_LOOPBACK_TRANSMIT_FAILURE);
    case 2:
      return vori_set_backend_status(VORI_STATUS_LOOPBACK_RECEIVE_FAILURE);
    case 3:
      return vori_set_backend_status(VORI_STATUS_LOOPBACK_DATA_MISMATCH);
    case 4:
      return vori_set_backend_status(VORI_STATUS_LOOPBACK_TIMEOUT);
    case 5:
      return vori_set_backend_status(VORI_STATUS_LINK_DOWN);
    default:
      return vori_set_backend_status(VORI_STATUS_LOOP_BACK_TEST);
  }
}

VORI_status_t do_Beacon(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  char current[VORI_VALUE_SIZE] = {};
  if (!Read(context, "BeaconState", current)) return VORI_STATUS_FAILURE;
  if (strcasecmp(current, "Not Supported") == 0) return vori_set_backend_status(VORI_STATUS_BEACON_NOT_SUPPORTED);
  const bool enable = strcasecmp(params[2], "Enabled") == 0;
  if (!enable && strcasecmp(current, "Disabled") == 0) {
    vori_set_backend_status(VORI_STATUS_BEACON_ALREADY_DISABLED);
    return VORI_STATUS_SUCCESS;
  }
  if (enable && (params[0][0] == '\0' || params[1][0] == '\0'))
    return vori_set_backend_status(VORI_STATUS_MISSING_PARAMETER);
  const std::uint32_t port = get_phba_port_number(context);
  std::uint8_t record[VORI_BEACON_SET_SIZE] = {};
  record[VORI_BEACON_PORT] = static_cast<std::uint8_t>(port);
  record[VORI_BEACON_STATE] = enable ? 1 : 0;
  record[VORI_BEACON_DURATION] = Duration(params[0]);
  record[VORI_BEACON_STATUS_DURATION] = Duration(params[1]);
  const VORI_status_t rc =
      ioctl_set_beacon_state(get_port_number(context), record, get_domain_id(action), port, ChannelOf(context, port));
  if (rc == VORI_STATUS_SUCCESS) return rc;
  vori_set_backend_status(rc == VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE || rc == VORI_STATUS_NOT_SUPPORTED
                              ? rc
                              : VORI_STATUS_SET_BEACON_FAILED);
  return rc;
}

VORI_status_t do_DumpTransceiverData(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t port = get_phba_port_number(context);
  std::uint8_t record[VORI_TRANSCEIVER_SIZE] = {};
  PutLe32(record + VORI_TRANSCEIVER_PAGE,
          strcasecmp(params[0], "A0") == 0 ? VORI_TRANSCEIVER_PAGE_A0 : VORI_TRANSCEIVER_PAGE_A2);
  PutLe32(record + VORI_TRANSCEIVER_PORT, port & VORI_TRANSCEIVER_PORT_MASK);
  const VORI_status_t rc = ioctl_tessaly_read_trans_recv(get_port_number(context), record, get_domain_id(action), port,
                                                         ChannelOf(context, port));
  if (rc != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(rc == VORI_STATUS_NOT_SUPPORTED ? VORI_STATUS_DUMPDATA_NOT_SUPPORTED
                                                                   : VORI_STATUS_DUMP_DATA);
  std::string text;
  for (std::size_t i = 0; i < VORI_TRANSCEIVER_WORDS; ++i) {
    if (i > 0 && i % 16 == 0) text += '\n';
    char word[16];
    std::snprintf(word, sizeof word, "%08" PRIx32 " ", Le32(record + VORI_TRANSCEIVER_DATA + 4 * i));
    text += word;
  }
  vori_set_last_status(VORI_STATUS_DUMP_TRANS_RECV_DATA, text.c_str());
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_DumpiSCSIPCIConfigRegion(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  std::uint32_t offset = 0, count = 0;
  if (context == nullptr || params == nullptr || !ReadOffsetAndCount(params, &offset, &count))
    return VORI_STATUS_FAILURE;
  return DumpPciByFirmware(context, action, VORI_DRIVER_ISCSI, offset, count);
}

VORI_status_t do_DumpNICPCIConfigRegion(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  std::uint32_t offset = 0, count = 0;
  node* function = context != nullptr ? context->parent : nullptr;
  node* vg = function != nullptr ? function->parent : nullptr;
  if (vg == nullptr || params == nullptr || !ReadOffsetAndCount(params, &offset, &count)) return VORI_STATUS_FAILURE;
  const std::int32_t vg_type = get_vg_type(vg);
  if (vg_type == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (vg_type != VORI_VG_TYPE_TESSALY) return DumpPciByFirmware(context, action, VORI_DRIVER_NIC, offset, count);
  char text[600] = {};
  if (VORI_get_tessaly_pci_data(get_port_number(function), offset, count, text) != 0) return VORI_STATUS_FAILURE;
  vori_set_last_status(VORI_STATUS_DUMP_PCI_DATA, text);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_EnterLoopBackMode(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return VORI_STATUS_FAILURE;
  LoopbackPorts p;
  if (const VORI_status_t rc = LoopbackPreconditions(context, params[0], params[1], false, &p); rc != 0) return rc;
  const std::uint8_t mode = ModeOf(params[2]);
  if (mode == VORI_LOOPBACK_NONE) return VORI_STATUS_FAILURE;
  if (!PortsFit(mode, p.src, p.dst)) return VORI_STATUS_FAILURE;
  std::uint8_t current = 0;
  if (CurrentMode(p, &current) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  if (current == mode) return vori_set_backend_status(VORI_STATUS_MODE_ALREADY_SET);
  if (const VORI_status_t rc = PhyLoopbackAllowed(p, mode); rc != 0) return rc;
  const VORI_status_t rc = SetMode(p, mode, 1);
  if (rc == VORI_STATUS_SUCCESS) return rc;
  if (rc != VORI_STATUS_LOOPBACK_MODE_NOT_SUPPORTED && rc != VORI_STATUS_LOOPBACK_MODE_ALREADY_IN_LOOPBACK)
    vori_set_backend_status(VORI_STATUS_ENTER_LOOPBACK_FAILED);
  return VORI_STATUS_FAILURE;
}

VORI_status_t do_ExitLoopBackMode(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return VORI_STATUS_FAILURE;
  LoopbackPorts p;
  if (const VORI_status_t rc = LoopbackPreconditions(context, params[0], params[1], true, &p); rc != 0) return rc;
  std::uint8_t current = 0;
  if (CurrentMode(p, &current) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  if (current == VORI_LOOPBACK_NONE) return vori_set_backend_status(VORI_STATUS_NO_LOOPBACK_SET);
  if (current <= VORI_LOOPBACK_TWO_PORT && !PortsFit(current, p.src, p.dst)) return VORI_STATUS_FAILURE;
  const VORI_status_t rc = SetMode(p, VORI_LOOPBACK_NONE, 0);
  if (rc == VORI_STATUS_SUCCESS) return rc;
  if (rc != VORI_STATUS_LOOPBACK_MODE_NOT_SUPPORTED) vori_set_backend_status(VORI_STATUS_EXIT_LOOPBACK_FAILED);
  return VORI_STATUS_FAILURE;
}

VORI_status_t do_NetworkLoopBackTest(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return VORI_STATUS_FAILURE;
  LoopbackPorts p;
  if (const VORI_status_t rc = LoopbackPreconditions(context, params[3], params[4], true, &p); rc != 0) return rc;
  const std::uint8_t mode = ModeOf(params[5]);
  if (mode == VORI_LOOPBACK_NONE) return VORI_STATUS_FAILURE;
  if (const VORI_status_t rc = PhyLoopbackAllowed(p, mode); rc != 0) return rc;
  std::uint64_t pattern = 0;
  if (!ReadPattern(params[0], &pattern)) return VORI_STATUS_FAILURE;
  if (!PortsFit(mode, p.src, p.dst)) return VORI_STATUS_FAILURE;
  std::uint32_t byte_count = 0, loop_count = 0;
  if (!ParseAuto(params[1], &byte_count) || !ParseAuto(params[2], &loop_count)) return VORI_STATUS_FAILURE;
  if (mode == VORI_LOOPBACK_MAC && byte_count > kMacMaxByteCount)
    return vori_set_backend_status(VORI_STATUS_MAC_MAX_BYTECOUNT);
  std::uint8_t record[VORI_LOOPBACK_TEST_SIZE] = {};
  PutLe32(record + VORI_LOOPBACK_TEST_TYPE, mode);
  PutLe32(record + VORI_LOOPBACK_TEST_PACKETS, loop_count);
  PutLe32(record + VORI_LOOPBACK_TEST_PATTERN, static_cast<std::uint32_t>(pattern));
  PutLe32(record + VORI_LOOPBACK_TEST_PATTERN + 4, static_cast<std::uint32_t>(pattern >> 32));
  PutLe32(record + VORI_LOOPBACK_TEST_SRC, p.src);
  PutLe32(record + VORI_LOOPBACK_TEST_DEST, p.dst);
  PutLe32(record + VORI_LOOPBACK_TEST_PACKET_SIZE, byte_count);
  const VORI_status_t rc = ioctl_loop_back_test(p.vg_port_number, record, p.domain, p.phba_port, p.channel);
  if (rc != VORI_STATUS_SUCCESS) {
    if (rc == VORI_STATUS_LOOPBACK_MODE_NOT_SUPPORTED) return VORI_STATUS_FAILURE;
    vori_set_backend_status(rc == VORI_STATUS_LOOPBACK_MODE_NOT_SET || rc == VORI_STATUS_LOOPBACK_MODE_NO_MODULE
                                ? rc
                                : VORI_STATUS_LOOP_BACK_TEST);
    ZeroResults(context);
    return VORI_STATUS_FAILURE;
  }
  if (VORI_check_loop_back_status(Le32(record + VORI_LOOPBACK_REPLY_STATUS)) != VORI_STATUS_SUCCESS)
    return VORI_STATUS_FAILURE;
  const std::uint64_t loops = loop_count;
  const std::uint64_t sent = std::min<std::uint64_t>(Le32(record + VORI_LOOPBACK_REPLY_TRANSFERRED), loops);
  const std::uint64_t received = std::min<std::uint64_t>(Le32(record + VORI_LOOPBACK_REPLY_RECEIVED), loops);
  std::uint64_t total = Le32(record + VORI_LOOPBACK_REPLY_TICKS);
  if (total == 0) total = 1;
  return WriteResults(context, vori_diagnostic_results(loop_count, loops - sent, loops - received, total));
}

VORI_status_t do_HostToDDRDMATest(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  node* vg = context != nullptr ? context->parent : nullptr;
  if (vg == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t vg_type = get_vg_type(vg);
  if (vg_type == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (vg_type == VORI_VG_TYPE_TESSALY) return vori_set_backend_status(VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
  node* function = get_first_instance(vg, "iSCSIPhysicalHBA");
  if (function == nullptr) function = get_first_instance(vg, "NICPhysicalHBA");
  if (function == nullptr) return VORI_STATUS_FAILURE;
  std::uint64_t pattern = 0;
  if (!ReadPattern(params[0], &pattern)) return VORI_STATUS_FAILURE;
  std::uint32_t byte_count = 0, loop_count = 0;
  if (!ParseAuto(params[1], &byte_count) || !ParseAuto(params[2], &loop_count)) return VORI_STATUS_FAILURE;
  byte_count = std::min<std::uint32_t>(byte_count, VORI_DDR_DMA_BUFFER) & ~7u;
  /* The request, kept so that every loop sends the same bytes and each
   * answer is compared with what was sent. */
  std::vector<std::uint8_t> request(VORI_DDR_DMA_SIZE, 0);
  PutLe32(request.data() + VORI_DDR_DMA_PATTERN, static_cast<std::uint32_t>(pattern));
  PutLe32(request.data() + VORI_DDR_DMA_PATTERN + 4, static_cast<std::uint32_t>(pattern >> 32));
  PutLe32(request.data() + VORI_DDR_DMA_BYTE_COUNT, byte_count);
  for (std::uint32_t i = 0; i < byte_count; ++i)
    request[VORI_DDR_DMA_SEND_BUFFER + i] = static_cast<std::uint8_t>(pattern >> (8 * (i % 8)));
  const std::int32_t vg_port_number = get_port_number(function);
  const std::int32_t chip = get_vg_instance(vg);
  std::vector<std::uint8_t> buffer(VORI_DDR_DMA_SIZE);
  std::uint64_t send_errors = 0, receive_errors = 0;
  const timespec start = port::Monotonic();
  for (std::uint32_t loop = 0; loop < loop_count; ++loop) {
    buffer = request;
    if (ioctl_ddr_dma_test(vg_port_number, buffer.data(), 0, 0, chip) != VORI_STATUS_SUCCESS) {
      ZeroResults(context);
      vori_set_backend_status(VORI_STATUS_DDR_DMA_TEST);
      return VORI_STATUS_FAILURE;
    }
    if (std::memcmp(buffer.data() + VORI_DDR_DMA_RECV_BUFFER, request.data() + VORI_DDR_DMA_SEND_BUFFER,
                    byte_count) != 0)
      ++receive_errors;
    if (Le32(buffer.data() + VORI_DDR_DMA_SEND_ERROR) != 0) ++send_errors;
  }
  const timespec end = port::Monotonic();
  const std::int64_t micros = (static_cast<std::int64_t>(end.tv_sec) - start.tv_sec) * 1000000 +
                              (static_cast<std::int64_t>(end.tv_nsec) - start.tv_nsec) / 1000;
  const std::uint64_t total = micros > 0 ? static_cast<std::uint64_t>(micros) / 1000 : 0;
  return WriteResults(context, vori_diagnostic_results(loop_count, send_errors, receive_errors, total));
}
