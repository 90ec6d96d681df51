/* Local adapter information: the summary records of a port (four versions)
 * from its discovery attribute list, and the adapter record from the HBA
 * API. */
#include <sys/utsname.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "api/query_operations.h"
#include "base/shared_services.h"
#include "fc/inventory/board_map.h"
#include "mavrik/attributes.h"
#include "mavrik/local_adapter_info.h"
#include "mavrik/status.h"

namespace {

/* Discovery attribute ids read here. */
namespace attr {
constexpr uint16_t kHostName = 513, kManufacturer = 514, kSerialNumber = 515, kModel = 516, kNodeName = 518;
constexpr uint16_t kAdapterFamily = 527, kFabricName = 535, kVpdModel = 537, kVpdPortNumber = 553;
constexpr uint16_t kTargetMode = 554, kPciBus = 555, kProtocolKind = 556, kSubsystemId = 557, kAttr559 = 559;
constexpr uint16_t kPciFunction = 560, kSubsystemVendor = 561, kMacAddress = 571, kPhyKind = 585;
constexpr uint16_t kPortNames = 586, kPortState = 774, kDiscoveredPorts = 782, kPhysPortState = 802;
}  // namespace attr

/* Protocol kinds of attribute 556. */
constexpr uint32_t kKindIscsi = 1, kKindFcoe = 2, kKindNic = 3, kKindTessalyFc = 4, kKindRoce = 6;
constexpr uint32_t kPhyBaseT = 2;
constexpr uint32_t kOemSubsystemVendor = 0x103C;
constexpr uint32_t kOemSubsystems[] = {0x3391, 0x3392};
constexpr uint32_t kFlaggedFamilies[] = {0xFE05, 0xFED5};

constexpr uint32_t kTypeFilled = 0x80000000u;
constexpr uint32_t kTypeTargetMode = 0x20000000u;
constexpr uint32_t kFamilyMask = 0x00FFFFFFu;
constexpr uint8_t kStoppedMarker = 0xEE;
constexpr char kUnknownHost[] = "UNKNOWN HOST";

/* Room of the discovery list; the buffer holds the count word in front. */
constexpr uint16_t kDiscoveryRoom = 2048;

constexpr size_t kRecordBytes[] = {0, sizeof(RM_LOCAL_HBA_INFO), sizeof(RM_LOCAL_HBA_INFO_V2),
                                   sizeof(RM_LOCAL_HBA_INFO_V3), sizeof(RM_LOCAL_HBA_INFO_V4)};

/* Read access to one attribute list. */
class Attributes {
 public:
  explicit Attributes(const uint8_t* list) : list_(list) {}

  std::optional<std::string_view> Text(uint16_t id) const {
    uint16_t length = 0;
    const auto* value = static_cast<const char*>(RM_GetAttributeValue(list_, id, &length, nullptr));
    if (value == nullptr) return std::nullopt;
    return std::string_view(value, strnlen(value, length));
  }
  /* A non-empty text. */
  std::optional<std::string_view> Filled(uint16_t id) const {
    auto text = Text(id);
    if (text && text->empty()) return std::nullopt;
    return text;
  }
  std::optional<uint32_t> U32(uint16_t id) const {
    uint16_t length = 0;
    const void* value = RM_GetAttributeValue(list_, id, &length, nullptr);
    if (value == nullptr) return std::nullopt;
    uint32_t v = 0;
    std::memcpy(&v, value, length < sizeof v ? length : sizeof v);
    return v;
  }
  /* The first byte of the value. */
  std::optional<uint8_t> FirstByte(uint16_t id) const {
    uint16_t length = 0;
    const void* value = RM_GetAttributeValue(list_, id, &length, nullptr);
    if (value == nullptr || length == 0) return std::nullopt;
    return *static_cast<const uint8_t*>(value);
  }
  /* Copies up to 8 bytes of the value into `name` (the rest zero); false
   * when absent. */
  bool Name(uint16_t id, uint8_t (&name)[8]) const {
    uint16_t length = 0;
    const void* value = RM_GetAttributeValue(list_, id, &length, nullptr);
    if (value == nullptr) return false;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, value, length < sizeof name ? length : sizeof name);
    return true;
  }

 private:
  const uint8_t* list_;
};

/* Copies a text bounded by the field: terminated only when shorter. */
template <size_t N>
void CopyBounded(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

/* Copies a text that always ends in a NUL in the field's last byte. */
template <size_t N>
void CopyTerminated(char (&field)[N], std::string_view text) {
  CopyBounded(field, text.substr(0, N - 1));
}

template <class List>
bool Contains(const List& list, uint32_t v) {
  for (uint32_t x : list)
    if (x == v) return true;
  return false;
}

/* The port's discovery list into `buffer`, the count stored whatever the
 * builder answered: an adapter that stopped keeps what was appended. */
uint32_t ReadDiscoveryList(HBA_NAME port, uint8_t* buffer) {
  uint32_t count = 0;
  uint16_t used = 0;
  const uint32_t status =
      api::Operations().discoveryAttributes(&port, buffer + sizeof count, &count, &used, kDiscoveryRoom);
  std::memcpy(buffer, &count, sizeof count);
  return status;
}

uint32_t FlagsOfKind(uint32_t kind) {
  switch (kind) {
    case kKindIscsi: return RM_LOCAL_HBA_FLAG_CONVERGED | RM_LOCAL_HBA_FLAG_ISCSI;
    case kKindFcoe: return RM_LOCAL_HBA_FLAG_CONVERGED | RM_LOCAL_HBA_FLAG_FCOE;
    case kKindNic: return RM_LOCAL_HBA_FLAG_CONVERGED | RM_LOCAL_HBA_FLAG_NIC;
    case kKindTessalyFc: return RM_LOCAL_HBA_FLAG_TESSALY_FC;
    case kKindRoce: return RM_LOCAL_HBA_FLAG_CONVERGED | RM_LOCAL_HBA_FLAG_NIC | RM_LOCAL_HBA_FLAG_ROCE;
    default: return 0;
  }
}

/* The summary record of `version` (1 to 4) into `out`. */
uint32_t rm_intGetLocalHBAInfo(RM_LOCAL_HBA_DESC* desc, void* out, int version) {
  if (desc == nullptr || out == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  RM_LOCAL_HBA_INFO_V4 r{};
  RM_LOCAL_HBA_INFO& v1 = r.v3.v2.v1;
  RM_LOCAL_HBA_INFO_V2& v2 = r.v3.v2;
  RM_LOCAL_HBA_INFO_V3& v3 = r.v3;
  if (version >= 3) v3.pciFunctionNumber = 0xFFFF;
  if (version == 4) r.pciBusNumber = 0xFFFF;
  const size_t bytes = kRecordBytes[version];
  std::memcpy(out, &r, bytes);
  desc->discoveredPorts = 0;
  desc->reserved = 0;

  const int32_t board = version <= 2 ? CvnHbaApiBrdNumToBrdNum(desc->boardNumber)
                                     : static_cast<int32_t>(desc->boardNumber);
  HBA_NAME port{};
  if (board < 0 || CvnGetWwpn(static_cast<uint32_t>(board), &port) != RM_STATUS_OK)
    return RM_STATUS_ERROR_NO_LOCAL_HBA;

  uint8_t buffer[sizeof(uint32_t) + kDiscoveryRoom] = {};
  const uint32_t listed = ReadDiscoveryList(port, buffer);
  if (listed == RM_STATUS_ERROR_ADAPTER_STOPPED) {
    desc->portState = 0;
    desc->physPortState = 0;
    desc->unused = 0;
    desc->stoppedMarker = kStoppedMarker;
  } else if (listed != RM_STATUS_OK) {
    return listed;
  }
  const Attributes a(buffer);

  std::memcpy(v1.portWWN, port.wwn, sizeof v1.portWWN);
  CopyTerminated(v1.hostName, a.Filled(attr::kHostName).value_or(kUnknownHost));
  CopyTerminated(v1.manufacturer, a.Text(attr::kManufacturer).value_or(""));

  const std::optional<uint32_t> family = a.U32(attr::kAdapterFamily);
  const bool typed = family.has_value();
  bool fibreChannel = true;
  if (typed) {
    v1.hbaType = *family | kTypeFilled;
    if (version >= 3) {
      if (Contains(kFlaggedFamilies, *family & kFamilyMask)) v3.flags |= RM_LOCAL_HBA_FLAG_FAMILY_FE05;
      if (a.U32(attr::kSubsystemVendor) == kOemSubsystemVendor &&
          Contains(kOemSubsystems, a.U32(attr::kSubsystemId).value_or(0)))
        v3.flags |= RM_LOCAL_HBA_FLAG_OEM_SUBSYSTEM;
    }
    if (version >= 2) CopyBounded(v2.serialNumber, a.Text(attr::kSerialNumber).value_or(""));
    if (version >= 3) {
      const uint32_t kind = a.U32(attr::kProtocolKind).value_or(0);
      v3.flags |= FlagsOfKind(kind);
      fibreChannel = kind != kKindIscsi && kind != kKindNic && kind != kKindRoce;
      if (a.U32(attr::kPhyKind) == kPhyBaseT) v3.flags |= RM_LOCAL_HBA_FLAG_BASE_T;
    }
  }

  if (auto state = a.FirstByte(attr::kPortState)) desc->portState = *state;
  if (version >= 3 && (v3.flags & RM_LOCAL_HBA_FLAG_CONVERGED) != 0)
    if (auto state = a.FirstByte(attr::kPhysPortState)) desc->physPortState = *state;

  if (fibreChannel) {
    if (typed) {
      a.Name(attr::kFabricName, v1.fabricName);
      a.Name(attr::kNodeName, v1.nodeWWN);
      if (auto model = a.Filled(attr::kVpdModel).value_or(a.Filled(attr::kModel).value_or(""));
          !model.empty()) {
        CopyBounded(v1.modelDescription, model);
      } else {
        char text[16] = {};
        RM_GetAdapterType(v1.hbaType, text);
        CopyBounded(v1.modelDescription, text);
      }
      if (version >= 2) CopyBounded(v2.portNumberText, a.Text(attr::kVpdPortNumber).value_or(""));
      if (a.U32(attr::kTargetMode).value_or(0) != 0) v1.hbaType |= kTypeTargetMode;
      if (version >= 3) {
        if (auto f = a.U32(attr::kPciFunction)) v3.pciFunctionNumber = static_cast<uint16_t>(*f);
        if (auto x = a.U32(attr::kAttr559)) v3.attribute559 = static_cast<uint16_t>(*x);
      }
    }
    if (auto n = a.U32(attr::kDiscoveredPorts)) desc->discoveredPorts = *n;
  } else {
    if (auto model = a.Text(attr::kModel)) CopyBounded(v1.modelDescription, *model);
    if (auto x = a.U32(attr::kAttr559)) v3.attribute559 = static_cast<uint16_t>(*x);
    if (auto f = a.U32(attr::kPciFunction)) v3.pciFunctionNumber = static_cast<uint16_t>(*f);
    if (!a.Name(attr::kMacAddress, v1.nodeWWN)) std::memset(v1.nodeWWN, 0, sizeof v1.nodeWWN);
  }

  if (typed && version == 4) {
    if (auto bus = a.U32(attr::kPciBus)) r.pciBusNumber = static_cast<uint16_t>(*bus);
    if (auto names = a.Text(attr::kPortNames)) {
      CopyBounded(r.portNames, *names);
      v3.flags |= RM_LOCAL_HBA_FLAG_PORT_NAMES;
    }
  }
  std::memcpy(out, &r, bytes);
  return typed ? RM_STATUS_OK : RM_STATUS_ERROR;
}

/* The adapter type word of the port: its family in the low 24 bits, read
 * while an HBA API handle of the port is held. */
uint32_t sethbatype(HBA_NAME, uint32_t* hbaType, const HBA_NAME* portAddress) {
  api::PortHandle handle(*portAddress);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const int32_t board = CvnGetBoardNumber(portAddress);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  *hbaType = AdapterFamily(static_cast<uint32_t>(board)) & kFamilyMask;
  return RM_STATUS_OK;
}

/* Closes an adapter opened by board number when it goes. */
class OpenedAdapter {
 public:
  explicit OpenedAdapter(HBA_HANDLE handle) : handle_(handle) {}
  ~OpenedAdapter() { CloseLocalAdapter(handle_); }
  OpenedAdapter(const OpenedAdapter&) = delete;
  OpenedAdapter& operator=(const OpenedAdapter&) = delete;
  HBA_HANDLE get() const { return handle_; }

 private:
  HBA_HANDLE handle_;
};

}  // namespace

extern "C" {

int RM_GetNumberOfLocalAdapters(void) { return GetNumberOfHbaAdapters(); }

uint32_t RM_GetAllLocalHBAInstances(uint32_t* boards, uint32_t* count) {
  return GetAllLocalHBAInstances(count, boards);
}

uint32_t RM_IsLocalHBA(HBA_NAME port, uint32_t* isLocal) {
  if (isLocal != nullptr) *isLocal = CvnGetBoardNumber(&port) >= 0 ? 1 : 0;
  return RM_STATUS_OK;
}

uint32_t RM_GetLocalHBAInfo(RM_LOCAL_HBA_DESC* desc, RM_LOCAL_HBA_INFO* info) {
  return rm_intGetLocalHBAInfo(desc, info, 1);
}
uint32_t RM_GetLocalHBAInfoV2(RM_LOCAL_HBA_DESC* desc, RM_LOCAL_HBA_INFO_V2* info) {
  return rm_intGetLocalHBAInfo(desc, info, 2);
}
uint32_t RM_GetLocalHBAInfoV3(RM_LOCAL_HBA_DESC* desc, RM_LOCAL_HBA_INFO_V3* info) {
  return rm_intGetLocalHBAInfo(desc, info, 3);
}
uint32_t RM_GetLocalHBAInfoV4(RM_LOCAL_HBA_DESC* desc, RM_LOCAL_HBA_INFO_V4* info) {
  return rm_intGetLocalHBAInfo(desc, info, 4);
}

uint32_t RM_GetLocalAdapterInfo(RM_LOCAL_HBA_DESC* desc, RM_LOCAL_HBA_INFO* info) {
  if (desc == nullptr || info == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (desc->isLocal == 0) return RM_STATUS_ERROR_NO_LOCAL_HBA;
  HBA_HANDLE raw = 0;
  const uint32_t opened = OpenLocalAdapter(desc->boardNumber, &raw);
  if (opened != RM_STATUS_OK) return opened;
  const OpenedAdapter adapter(raw);

  HBA_ADAPTERATTRIBUTES adapterAttributes{};
  /* After a refresh the second answer is taken whatever it says. */
  bool refreshed = false;
  const HBA_STATUS read = AskRefreshingOnStale(
      adapter.get(), [&] { return HBA_GetAdapterAttributes(adapter.get(), &adapterAttributes); }, &refreshed);
  if (read != HBA_STATUS_OK && !refreshed) return read;
  HBA_PORTATTRIBUTES portAttributes{};
  AskRefreshingOnStale(adapter.get(),
                       [&] { return HBA_GetAdapterPortAttributes(adapter.get(), 0, &portAttributes); });
  if (IsCorvanePort(portAttributes.PortWWN.wwn) == 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;

  desc->reserved2 = 0;
  desc->discoveredPorts = portAttributes.NumberofDiscoveredPorts;
  std::memset(info, 0, sizeof *info);
  HBA_NAME port;
  std::memcpy(port.wwn, portAttributes.PortWWN.wwn, sizeof port.wwn);
  std::memcpy(info->portWWN, port.wwn, sizeof info->portWWN);
  std::memcpy(info->nodeWWN, portAttributes.NodeWWN.wwn, sizeof info->nodeWWN);
  std::memcpy(info->fabricName, portAttributes.FabricName.wwn, sizeof info->fabricName);
  sethbatype(port, &info->hbaType, &port);

  struct utsname host {};
  if (uname(&host) == 0) {
    CopyTerminated(info->hostName, host.nodename);
    info->hbaType |= kTypeFilled;
  } else {
    CopyTerminated(info->hostName, kUnknownHost);
  }
  CopyTerminated(info->manufacturer,
                 std::string_view(adapterAttributes.Manufacturer,
                                  strnlen(adapterAttributes.Manufacturer, sizeof adapterAttributes.Manufacturer)));

  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  VRK_VPD vpd{};
  vpd.version = 1;
  if (CVNVRKGetVPD(board, &vpd) == 0 && vpd.modelName[0] != '\0') {
    CopyTerminated(info->modelDescription,
                   std::string_view(vpd.modelName, strnlen(vpd.modelName, sizeof vpd.modelName)));
  } else {
    char text[16] = {};
    RM_GetAdapterType(info->hbaType, text);
    CopyBounded(info->modelDescription, text);
  }
  return RM_STATUS_OK;
}

uint32_t RM_GetAllDiscoveredPortsInfo(uint32_t, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *count = 0;
  return RM_STATUS_OK;
}

}  // extern "C"
