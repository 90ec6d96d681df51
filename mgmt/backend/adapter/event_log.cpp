/* The firmware event log: the description formats, reading the log into
 * EventLogEntry instances, and the refresh and clear actions (event_log.h). */
#include "backend/adapter/event_log.h"

#include <array>
#include <cstdio>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

/* The description format of each event code, by code. */
constexpr std::array<const char*, VG_MAX_EVENTS> kEventFormats = {
    "Management firmware load successful",
    "Management firmware out of pre allocated resources",
    "Management firmware out of dynamic memory",
    "Invalid IRB:%x",
    "Invalid CIB:%x",
    "Ioctl with page code:%x timed out, IRB:%x",
    "Session with session_id:%x is in recovery",
    "Ioctl failed: page code:%x, subsystem:%x, IRB:%x, status:%x, addnl status:%x",
    "CRC mismatch stored:%x, calc:%x",
    "Configuration area in flash erased",
    "Multiple spare sector",
    "Missing spare sector",
    "Invalid Sector #:%x",
    "Invalid State #:%x",
    "Invalid Entry",
    "Session count mismatch Error stored:%x, calculated:%x",
    "Config Data Initialized",
    "ISNS initialization error",
    "ISNS resume failed",
    "ISNS terminate failed",
    "Server add failed ip address:%x",
    "Initialization Success",
    "Target redirected to new portal ip Address:%x, port:%x",
    "Initiator Error in Login Response Status Class:%x, Status Detail:%x",
    "Target Error in Login Response Status Class:%x, Status Detail:%x",
    "Check Condition received from target for SCSI CMD opcode:%x",
    "CHAP Negotiation Failed for Target Ip Address:%x, port:%x",
    "ISCSI PDU Format Error for session id:%x",
    "Connection closed unexpectedly for session id:%x",
    "iSCSI Protocol Error, Connection Reset",
    "No reference to this command:%x",
    "Invalid URL in SLP request",
    "SLP Registration failed, error code:%x",
    "SLP DeRegistration failed, error code:%x",
    "SLP FindAttr command failed, error code:%x",
    "SLP FindSrvs command failed, error code:%x",
    "Nucleus failed to create Task",
    "Nucleus failed to create Queue",
    "Send message to queue failed",
    "Receive message from queue failed",
    "Ethernet link is down on Port :%d",
    "Ethernet link is up on Port :%d",
    "No more NET Buffer",
    "DHCP Renew request was NAK'd; But, continue to use current IP",
    "DHCP IP Lease expired; But, continue to use current IP",
    "Port failover to %d success",
    "Port failover to %d failed",
    "Port failover info: 0x%x %d %d %d",
    "VortiSec: XML Loaded: %d bytes",
    "VortiSec: Policy rules loaded",
    "VortiSec: Reconfiguration failed",
    "VortiSec: XML: Could not query EK providers",
    "VortiSec: XML: Unknown IKE algorithm",
    "VortiSec: XML: Unsupported transform option",
    "VortiSec: XML: Unknown transform flag",
    "VortiSec: XML: Could not create tunnel object",
    "VortiSec: XML: Could not allocate tunnel object",
    "VortiSec: XML: Unknown algorithm",
    "VortiSec: XML: Could not set algorithm properties",
    "VortiSec: XML: Could not create policy rule",
    "VortiSec: XML: Invalid IKE group specified",
    "VortiSec: Diffie-Hellman group %u (%u bits)",
    "VortiSec: Lifetime: %u seconds",
    "VortiSec: IKE SA Destroyed",
    "VortiSec: IPSec SA destroyed:",
    "VortiSec: AH inbound [%08x] | outbound [%08x]",
    "VortiSec: ESP inbound [%08x] | outbound [%08x]",
    "VortiSec: Rule selection failure, mask[%04x]",
    "VortiSec: SA selection failure, mask[%04x]",
    "VortiSec: CMI selection failure, mask[%04x]",
    "VortiSec: The maximum number of active Phase-1 SAs reached",
    "VortiSec: The maximum number of active Phase-1 negotiations reached",
    "VortiSec: Maximum QMode negotiations reached, rekey not done",
    "VortiSec: Maximum QMode negotiations reached, incoming rejected",
    "VortiSec: IPSec SA negotiations: %u done, %u successful, %u failed",
    "VortiSec: Rule commit fail",
    "VortiSec: Removing unused rules failed",
    "VortiSec: Overlapping policy block",
    "VortiSec: Too large policy block: size=%u, available size=%u",
    "VortiSec: Could not create service object",
    "VortiSec: Could not allocate service object",
    "VortiSec: Unknown CA flag",
    "VortiSec: Could not store certificate name",
    "VortiSec: Get certificate failed",
    "VortiSec: Get certificate o.k.",
    "VortiSec: Error adding certificate",
    "VortiSec: Error adding CRL",
    "VortiSec: Could not set certificate for tunnel",
    "VortiSec: Could not add aggressive mode secret",
    "VortiSec: Too many active aggressive mode negotiations",
    "VortiSec: Could not store certificate request result",
    "VortiSec: No more authentication keys available",
    "VortiSec: Out of memory while allocating local Phase-1 responder ID",
    "VortiSec: Aborting negotiation",
    "VortiSec: Could not start certificate request operation",
};

constexpr std::array<const char*, 4> kSeverities = {"Informational", "Warning", "Error", "Fatal"};

/* One conversion of a format: "%", an optional "0" and width, then x, d
 * or u, applied to `value`. The formats are the table's own; the
 * conversions are done here so that no table text reaches printf. */
std::string Convert(char conversion, bool zero, int width, std::uint32_t value) {
  char out[48];
  if (conversion == 'd')
    std::snprintf(out, sizeof out, zero ? "%0*d" : "%*d", width, static_cast<std::int32_t>(value));
  else if (conversion == 'u')
    std::snprintf(out, sizeof out, zero ? "%0*u" : "%*u", width, value);
  else
    std::snprintf(out, sizeof out, zero ? "%0*x" : "%*x", width, value);
  return out;
}

/* `format` with its conversions taking p1..p5 in turn. */
std::string Format(const char* format, const std::uint32_t (&params)[VORI_EVENT_PARAMS]) {
  std::string out;
  std::size_t next = 0;
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') {
      out.push_back(*c);
      continue;
    }
    const bool zero = c[1] == '0';
    if (zero) ++c;
    int width = 0;
    while (c[1] >= '0' && c[1] <= '9') width = width * 10 + (*++c - '0');
    const char conversion = c[1];
    if (conversion != 'x' && conversion != 'd' && conversion != 'u') {
      out.push_back('%');
      continue;
    }
    ++c;
    out += Convert(conversion, zero, width, next < VORI_EVENT_PARAMS ? params[next] : 0);
    ++next;
  }
  return out;
}

/* The EventLog group of an adapter and the first function that carries
 * its commands. */
struct LogPlace {
  node* event_log = nullptr;
  node* function = nullptr;
};

LogPlace PlaceOf(node* adapter) {
  LogPlace place;
  place.event_log = Group(adapter, "EventLog");
  place.function = adapter != nullptr ? vori_first_function(adapter) : nullptr;
  return place;
}

/* The generation checks the two actions share: false for generation 1
 * (or a missing adapter) and, with status 259, for generation 4. */
bool GenerationAllowsLog(node* adapter) {
  if (adapter == nullptr) return false;
  const std::int32_t generation = get_vg_type(adapter);
  if (generation == VORI_VG_TYPE_FAILED) return false;
  if (generation == VORI_VG_TYPE_TESSALY) {
    vori_set_backend_status(VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
    return false;
  }
  return true;
}

}  // namespace

const char* vori_event_format(std::uint32_t code) { return code < VG_MAX_EVENTS ? kEventFormats[code] : nullptr; }

vori_event_texts vori_event_record_texts(const std::uint8_t* record) {
  const std::uint16_t severity = Le16(record + VORI_EVENT_SEVERITY);
  if (severity >= kSeverities.size()) return {"INVALID SEVERITY LEVEL!", "INVALID Description!!"};
  const char* format = vori_event_format(Le16(record + VORI_EVENT_ERROR_CODE));
  if (format == nullptr) return {kSeverities[severity], FieldText(record + VORI_EVENT_DATA, VORI_EVENT_TEXT_SIZE)};
  std::uint32_t params[VORI_EVENT_PARAMS];
  for (std::size_t i = 0; i < VORI_EVENT_PARAMS; ++i) params[i] = Le32(record + VORI_EVENT_DATA + 4 * i);
  return {kSeverities[severity], Format(format, params)};
}

int Fill_EventLog_Entries(const std::uint8_t* reply, node* event_log_group) {
  if (reply == nullptr || event_log_group == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t count = Le32(reply + VORI_EVENT_LOG_COUNT);
  const std::size_t records = count < VORI_EVENT_MAX_RECORDS ? count : VORI_EVENT_MAX_RECORDS;
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint8_t* record = reply + VORI_EVENT_LOG_RECORDS + i * VORI_EVENT_RECORD_SIZE;
    node* entry = initialize_EventLogEntry(event_log_group, nullptr, nullptr, nullptr);
    if (entry == nullptr) return VORI_STATUS_FAILURE;
    const vori_event_texts texts = vori_event_record_texts(record);
    Write(entry, "ErrorCode", std::to_string(Le16(record + VORI_EVENT_ERROR_CODE)));
    Write(entry, "SequenceNumber", std::to_string(static_cast<std::int32_t>(Le32(record + VORI_EVENT_SEQ_NUMBER))));
    Write(entry, "TimeStamp", std::to_string(static_cast<std::int32_t>(Le32(record + VORI_EVENT_TIME_STAMP))));
    Write(entry, "Severity", texts.severity);
    Write(entry, "Description", texts.description);
  }
  return VORI_STATUS_SUCCESS;
}

int get_eventlog_entries(std::int32_t /*vg_port_number*/, std::uint32_t domainid, std::uint32_t phba_port,
                         node* adapter) {
  const LogPlace place = PlaceOf(adapter);
  if (place.event_log == nullptr || place.function == nullptr) return VORI_STATUS_FAILURE;
  const VORI_status_t purged = purge_nodes_within(place.event_log, "EventLogEntry");
  if (purged != VORI_STATUS_SUCCESS) return purged;
  Buffer reply = Allocate(VORI_EVENT_LOG_SIZE);
  if (reply == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return VORI_STATUS_FAILURE;
  }
  const VORI_status_t rc = ioctl_get_eventlog_entries(get_port_number(place.function), reply.get(),
                                                      VORI_EVENT_LOG_SIZE, domainid, phba_port,
                                                      get_vg_instance(adapter));
  if (rc != VORI_STATUS_SUCCESS && rc != VORI_STATUS_INSUFFICIENT_BUFFER) {
    vori_set_backend_status(VORI_STATUS_GET_EVENTLOG_FAILED);
    return VORI_STATUS_FAILURE;
  }
  return Fill_EventLog_Entries(reply.get(), place.event_log);
}

int VORI_get_all_eventlog(node* adapter) {
  const std::int32_t generation = adapter != nullptr ? get_vg_type(adapter) : VORI_VG_TYPE_FAILED;
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY) return VORI_STATUS_SUCCESS;
  if (get_eventlog_entries(get_port_number(adapter), 0, 0, adapter) != VORI_STATUS_SUCCESS)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Eventlog failure\n");
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_RefreshEventLog(node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  if (InVirtualFunction()) {
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  node* adapter = context != nullptr ? context->parent : nullptr;
  if (!GenerationAllowsLog(adapter)) return VORI_STATUS_FAILURE;
  return get_eventlog_entries(get_port_number(adapter), get_domain_id(action), get_phba_port_number(action), adapter);
}

VORI_status_t do_ClearEventLog(node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  node* adapter = context != nullptr ? context->parent : nullptr;
  if (!GenerationAllowsLog(adapter)) return VORI_STATUS_FAILURE;
  const LogPlace place = PlaceOf(adapter);
  if (place.function == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t domain = get_domain_id(action);
  const std::uint32_t port = get_phba_port_number(action);
  const VORI_status_t rc = ioctl_clear_event_log(get_port_number(place.function), domain, port, get_vg_instance(adapter));
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_CLEAR_EVENTLOG_FAILED);
    return rc;
  }
  return get_eventlog_entries(get_port_number(adapter), domain, port, adapter);
}

namespace {

void EventLogStep(node* vg) { VORI_get_all_eventlog(vg); }

[[maybe_unused]] const bool kStepRegistered =
    (vori_register_adapter_step(VoriAdapterStep::kEventLog, EventLogStep), true);

}  // namespace
