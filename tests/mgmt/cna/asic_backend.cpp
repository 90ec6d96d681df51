#include "asic_backend.h"

#include <cstdio>

#include "converged_groups.h"
#include "vori/core/schema.h"

namespace asic_backend {

namespace {

using namespace test_groups;

VORI_status_t MaybeBusy(node* n, char* value, int) {
  if (Get().busy) return VORI_STATUS_ADAPTER_BUSY;
  std::snprintf(value, VORI_VALUE_SIZE, "%s", n->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

constexpr NodeSchema kOemChildren[] = {Value("CorvaneSerialNumber", ""), Value("OEMSerialNumber", ""),
                                       Value("PersonalityManagementWord", "0")};
constexpr GroupSchema kOem = {.name = "OEM", .desc = "oem", .children = kOemChildren};
constexpr NodeSchema kDiagnosticsChildren[] = {Value("IsLoopbackSupported", "True")};
constexpr GroupSchema kDiagnostics = {.name = "Diagnostics", .desc = "diag", .children = kDiagnosticsChildren};
constexpr NodeSchema kPersonalityChildren[] = {Value("CurrentPersonality", "NIC"),
                                               Value("ConfiguredPersonality", "NIC"),
                                               Value("AvailablePersonalities", "NIC"), Run("SetPersonality")};
constexpr GroupSchema kPersonality = {.name = "Personality", .desc = "pers", .children = kPersonalityChildren};

constexpr NodeSchema kControllerChildren[] = {
    Value("SerialNumber", ""),
    Value("Description", "Vortigen 3 adapter"),
    Value("ModelNumber", ""),
    Handled("Manufacturer", MaybeBusy, "Corvane"),
    Value("Capabilities", "caps"),
    Value("ActiveFirmwareVersion", "11.2.1"),
    Value("FirmwareVersionOnFlash", "11.2.1"),
    Value("BIOSVersion", "1.0"),
    Value("BootCodeVersion", "2.0"),
    Value("FirmwareStatus", "Ready"),
    Value("ControllerStatus", "Alive"),
    Value("VortigenOnDieTemperature", "40"),
    Value("PCIExpressLinkSpeed", "5.0 GT/s"),
    Value("PCIExpressBusWidth", "x8"),
    Value("PHYConfigurationId", "1"),
    Value("PHYFirmwareVersion", "2"),
    Sub(kOem),
    Sub(kDiagnostics),
    Sub(kPersonality),
    Run("EraseAllConfiguration")};
constexpr GroupSchema kController = {
    .name = "Vortigen", .desc = "a controller", .max_instance = 16, .children = kControllerChildren};

constexpr GroupSchema kPort = {.name = "PortDiscoveryAndConfiguration",
                               .desc = "a port",
                               .max_instance = 8,
                               .children = converged_groups::kPortChildren};
constexpr GroupSchema kNic = {
    .name = "NICPhysicalHBA", .desc = "a NIC", .max_instance = 8, .children = converged_groups::kNicChildren};
constexpr GroupSchema kIscsi = {
    .name = "iSCSIPhysicalHBA", .desc = "an iSCSI function", .max_instance = 8, .children = converged_groups::kIscsiChildren};
constexpr NodeSchema kLogicalChildren[] = {Value("InitiatorName", "iqn.test")};
constexpr GroupSchema kLogical = {.name = "LogicalHBA", .desc = "a logical HBA", .max_instance = 32,
                                  .children = kLogicalChildren};

constexpr NodeSchema kEventEntryChildren[] = {Value("SequenceNumber", "0"), Value("TimeStamp", "0"),
                                              Value("Severity", ""), Value("Description", ""),
                                              Value("ErrorCode", "0")};
constexpr GroupSchema kEventEntry = {.name = "EventLogEntry", .desc = "an entry", .max_instance = 16,
                                     .children = kEventEntryChildren};
constexpr NodeSchema kEventLogChildren[] = {Run("RefreshEventLog"), Run("ClearEventLog")};
constexpr GroupSchema kEventLog = {.name = "EventLog", .desc = "event log", .children = kEventLogChildren};
constexpr NodeSchema kWithEventLog[] = {Sub(kEventLog)};
constexpr GroupSchema kControllerExtras = {.name = "", .desc = "", .children = kWithEventLog};

/* The VPD group a function gets on top of its own children. */
constexpr NodeSchema kVpdChildren[] = {Value("VPDData0", ""), Value("VPDData1", ""), Value("VPDData2", ""),
                                       Value("VPDData3", ""), Value("VPDData4", ""), Value("VPDData5", ""),
                                       Value("VPDData6", ""), Value("VPDData7", ""), Value("VPDData8", "")};
constexpr GroupSchema kVpd = {.name = "VPD", .desc = "vpd", .children = kVpdChildren};
constexpr NodeSchema kWithVpd[] = {Sub(kVpd)};
constexpr GroupSchema kFunctionExtras = {.name = "", .desc = "", .children = kWithVpd};

void AddVpdGroup(node* function) {
  if (function != nullptr) vori_build_children(kFunctionExtras, function, hm_find_hierarchy_by_node(function));
}

VORI_status_t Start() {
  State& s = Get();
  ++s.starts;
  s.controllers = 0;
  if (s.startStatus != VORI_STATUS_SUCCESS) return s.startStatus;
  if (s.topology) s.topology();
  SET_CACHE_PROP_VAL(&ROOT_VORIServiceVersion, "%s", "11.2.154.0");
  SET_CACHE_PROP_VAL(&ROOT_VORIHierarchyVersion, "%s", "10.6");
  return VORI_STATUS_SUCCESS;
}

void Stop() { ++Get().stops; }

/* Lock names of the controllers built (a host without any is no failure). */
int SerialNumbers(int* count, char serials[][VORI_VALUE_SIZE]) {
  if (Get().noSerials) return 1;
  for (int i = 0; i < Get().controllers && *count < VORI_MAX_ADAPTERS; ++i, ++*count)
    std::snprintf(serials[*count], VORI_VALUE_SIZE, "asic%d", i);
  return 0;
}

constexpr VoriBackend kBackend = {.init = Start, .exit = Stop, .enumerate_serial_numbers = SerialNumbers};

}  // namespace

State& Get() {
  static State state;
  return state;
}

void Reset() { Get() = State{}; }

const VoriBackend& Backend() { return kBackend; }

void Store(node* group, const char* name, const std::string& value) { SetStored(group, name, value.c_str()); }

void StoreIn(node* group, const char* sub, const char* name, const std::string& value) {
  node* g = internal_get_node(group, sub, VORI_NODE_GROUP);
  ASSERT_NE(g, nullptr) << sub;
  Store(g, name, value);
}

node* AddController(const char* serial) {
  node* c = Build<kController>(&ROOT);
  if (c == nullptr) return nullptr;
  ++Get().controllers;
  Store(c, "SerialNumber", serial);
  return c;
}

node* AddPort(node* controller, const char* name, int number, const char* fcoeWwpn) {
  node* p = Build<kPort>(controller);
  if (p == nullptr) return nullptr;
  Store(p, "PortName", name);
  Store(p, "PortNumber", std::to_string(number));
  Store(p, "FCoEWWPN", fcoeWwpn);
  Store(p, "InterfaceType", "SFP_PLUS_10GB_TYPE");
  return p;
}

node* AddNic(node* controller, const char* permanentMac, int port, int pciDevice, int pciFunction) {
  node* n = Build<kNic>(controller);
  if (n == nullptr) return nullptr;
  Store(n, "PermanentMACAddress", permanentMac);
  Store(n, "MACAddress", permanentMac);
  Store(n, "PortNumber", std::to_string(port));
  StoreIn(n, "PCI", "DeviceNumber", std::to_string(pciDevice));
  StoreIn(n, "PCI", "FunctionNumber", std::to_string(pciFunction));
  AddVpdGroup(n);
  return n;
}

node* AddIscsi(node* controller, const char* permanentMac, int port, int logical) {
  node* f = Build<kIscsi>(controller);
  if (f == nullptr) return nullptr;
  Store(f, "PortNumber", std::to_string(port));
  node* network = internal_get_node(f, "Network", VORI_NODE_GROUP);
  if (network != nullptr) {
    StoreIn(network, "NICConfiguration", "PermanentMACAddress", permanentMac);
    StoreIn(network, "NICConfiguration", "MACAddress", permanentMac);
  }
  for (int j = 0; j < logical; ++j) Build<kLogical>(f);
  AddVpdGroup(f);
  return f;
}

void AddEventLog(node* controller, int entries) {
  vori_build_children(kControllerExtras, controller, hm_find_hierarchy_by_node(controller));
  node* log = internal_get_node(controller, "EventLog", VORI_NODE_GROUP);
  ASSERT_NE(log, nullptr);
  for (int n = 0; n < entries; ++n) {
    node* e = Build<kEventEntry>(log);
    ASSERT_NE(e, nullptr);
    Store(e, "SequenceNumber", std::to_string(100 + n));
    Store(e, "TimeStamp", std::to_string(200 + n));
    Store(e, "Severity", "S" + std::to_string(n));
    Store(e, "Description", "D" + std::to_string(n));
    Store(e, "ErrorCode", std::to_string(300 + n));
  }
}

void SetVpd(node* function, const std::string& hexBytes) {
  constexpr size_t kPerText = 254;  // whole bytes within a 255-character value
  for (size_t i = 0; i * kPerText < hexBytes.size() && i < 9; ++i)
    StoreIn(function, "VPD", ("VPDData" + std::to_string(i)).c_str(), hexBytes.substr(i * kPerText, kPerText));
}

}  // namespace asic_backend
