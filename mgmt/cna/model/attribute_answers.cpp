/*
 * The attribute answers of converged functions: the refresh scopes and
 * their throttle, the text, 32-bit and 64-bit attributes as tables of
 * rows (id, kinds, source, copy rule, status for other kinds), the port
 * speed texts and the hardware revision, over the model (attribute_answers.h).
 */
#include "cna/model/attribute_answers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cna/model/cna_mgmt.h"
#include "cna/model/feature_answers.h"
#include "cna/model/model_lock.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"
#include "mavrik/converged.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/fcp_priority.h"

namespace {

/* What an answer looks at: the function, its kind, adapter and port. */
struct Answering {
  CCvnCNAMgmt* model;
  HBA_NAME name;
  CnaFunction* f;
  uint32_t kind;
  CnaAdapter* a;
  CnaPort* p;
  uint32_t length;  // the caller's buffer length (texts)
};

/* A text answer: the text (or raw bytes) and its status. */
struct TextAnswer {
  std::string data;
  uint32_t status = RM_STATUS_OK;
};

/* How a text answer reaches the caller's buffer. */
enum class Copy : uint8_t {
  kCut,      // the smaller of the length and the text length plus one
  kBounded,  // at most the length, the rest of the buffer zeroed
  kBytes,    // raw bytes, at most the length
};

using TextSource = TextAnswer (*)(const Answering&);
struct TextRule {
  uint32_t id;
  uint8_t kinds;
  TextSource source;
  Copy copy;
};

/* A 32-bit answer: the status, with the value in `*value` when it is 0. */
using ValueSource = uint32_t (*)(const Answering&, uint32_t* value);
struct ValueRule {
  uint32_t id;
  uint8_t kinds;
  ValueSource source;
  uint32_t otherKinds;  // the status for kinds the row does not serve (0: output untouched)
  bool callsModel;      // the source reads the property model itself (no values hold around it)
};

using Value64Source = uint64_t (*)(const Answering&);
struct Value64Rule {
  uint32_t id;
  Value64Source source;
};

constexpr uint32_t kFirstTextId = 514, kLastTextId = 849;
constexpr uint32_t kFirstInt32Id = 523, kLastInt32Id = 1064;
constexpr uint32_t kMostTextLength = 256;
/* The port speed buffer of GetPortSpeed. */
constexpr uint32_t kPortSpeedBytes = 255;
/* Bandwidth texts need a buffer longer than this. */
constexpr uint32_t kLeastBandwidthBuffer = 20;
constexpr const char* kNotApplicableText = "N/A";
constexpr const char* kNoLimitText = "No Limit";
/* The state of a port whose "PortState" is 0. */
constexpr uint32_t kPortDisabledState = 22;
/* PHY type and interface codes. */
constexpr uint32_t kNotSetLength = 0xFFFFFFFF;
/* Bits of the "10GBaseTDiagStatus" word that ids 824, 825, 826, 840, 841 answer. */
constexpr uint32_t DiagBits(uint32_t word, int shift, uint32_t mask) { return (word >> shift) & mask; }

bool IsNic(uint32_t kind) { return kind == kCnaTypeNIC || kind == kCnaTypeRoCE; }
const NIC& AsNic(const Answering& c) { return *static_cast<const NIC*>(c.f); }
const iSCSI& AsIscsi(const Answering& c) { return *static_cast<const iSCSI*>(c.f); }

TextAnswer Text(std::string s) { return {std::move(s), RM_STATUS_OK}; }

/* Adapter, function and port texts, and the kind-specific ones. */
#define ADAPTER_TEXT(field) [](const Answering& c) { return Text(c.a->field); }
#define FUNCTION_TEXT(field) [](const Answering& c) { return Text(c.f->field); }
#define NIC_TEXT(field) [](const Answering& c) { return Text(AsNic(c).field); }
#define PORT_TEXT(field) [](const Answering& c) { return Text(c.p->field); }

TextAnswer PortList(const Answering& c) {
  if (c.a->m_PortNames.empty()) return {{}, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED};
  return Text(c.a->m_PortNames);
}

/* Bytes 2 to 7 of the Fibre Channel port object's default WWPN, then two
 * zero bytes. */
TextAnswer FcoeWwpnBytes(const Answering& c) {
  CCvnFeatureList* list = c.model->FeatureListOf();
  const HbaPort* fc = list == nullptr ? nullptr : list->GetHbaPortObject(c.name);
  if (fc == nullptr) return {{}, RM_STATUS_ERROR};
  std::string bytes(reinterpret_cast<const char*>(fc->m_DefaultWWPN.wwn) + 2, 6);
  bytes.append(2, '\0');
  return Text(std::move(bytes));
}

TextAnswer NameBytes(const Answering& c) {
  return Text(std::string(reinterpret_cast<const char*>(c.f->HbaName.wwn), sizeof c.f->HbaName.wwn));
}

TextAnswer Bandwidth(const Answering& c, uint32_t value, bool maximum) {
  if (c.kind == kCnaTypeFCoE || c.length <= kLeastBandwidthBuffer) return Text(kNotApplicableText);
  return Text(BandwidthText(value, maximum));
}

/* One row per id: id, kinds, source, copy rule. */
constexpr TextRule kTextRules[] = {
    {514, kKindsAll, ADAPTER_TEXT(Manufacturer), Copy::kCut},
    {515, kKindsAll, ADAPTER_TEXT(m_Name), Copy::kCut},
    {516, kKindsAll, ADAPTER_TEXT(Model), Copy::kCut},
    {517, kKindsAll, ADAPTER_TEXT(Description), Copy::kCut},
    {520, kKindsAll, [](const Answering& c) { return Text(getHWRevFromPCIRegs(*c.model, c.name)); }, Copy::kCut},
    {521, kKindsAll, ADAPTER_TEXT(BootCodeVersion), Copy::kCut},
    {522, kKindsAll, ADAPTER_TEXT(ActiveFirmwareVersion), Copy::kCut},
    {525, kKindsNicISCSI, FUNCTION_TEXT(DriverName), Copy::kCut},
    {528, kKindsAll, ADAPTER_TEXT(ActiveFirmwareVersion), Copy::kCut},
    {531, kKindFCoE, FcoeWwpnBytes, Copy::kBytes},
    {533, kKindsNicISCSI, FUNCTION_TEXT(DriverVersion), Copy::kCut},
    {534, kKindsAll, ADAPTER_TEXT(BIOSVersion), Copy::kCut},
    {567, kKindNIC, ADAPTER_TEXT(PortControllerName), Copy::kCut},
    {568, kKindNIC, ADAPTER_TEXT(ControllerType), Copy::kCut},
    {569, kKindNIC, ADAPTER_TEXT(ProtocolsSupported), Copy::kCut},
    {572, kKindsAll, ADAPTER_TEXT(IPLFileName), Copy::kCut},
    {573, kKindsAll, ADAPTER_TEXT(NCSIVersion), Copy::kCut},
    {574, kKindsAll, ADAPTER_TEXT(FCoEUniversalVersion), Copy::kCut},
    {575, kKindsAll, ADAPTER_TEXT(FCoEx86BIOSVersion), Copy::kCut},
    {576, kKindsAll, ADAPTER_TEXT(FCoEEFIVersion), Copy::kCut},
    {577, kKindsAll, ADAPTER_TEXT(FCoEFCODEVersion), Copy::kCut},
    {578, kKindsAll, ADAPTER_TEXT(UEFIBIOSVersion), Copy::kCut},
    {579, kKindsAll, ADAPTER_TEXT(UEFINICVersion), Copy::kCut},
    {580, kKindsAll, ADAPTER_TEXT(UEFIFCODEVersion), Copy::kCut},
    {581, kKindsAll, ADAPTER_TEXT(UEFIiSCSIVersion), Copy::kCut},
    {582, kKindsAll, ADAPTER_TEXT(PCIeLinkSpeed), Copy::kCut},
    {583, kKindsAll, ADAPTER_TEXT(PCIeBusWidth), Copy::kCut},
    {586, kKindsAll, PortList, Copy::kCut},
    {591, kKindsAll, ADAPTER_TEXT(FirmwareVersionOnFlash), Copy::kCut},
    {592, kKindNIC, NIC_TEXT(AvailableNetworkBootMethods), Copy::kCut},
    {593, kKindNIC, NIC_TEXT(NetworkBootMethod), Copy::kCut},
    {596, kKindsAll, ADAPTER_TEXT(PXEBIOSVersion), Copy::kCut},
    {770, kKindsNicISCSI, NameBytes, Copy::kBytes},
    {803, kKindNIC, NIC_TEXT(IfName), Copy::kCut},
    {804, kKindsNicISCSI, FUNCTION_TEXT(NameMacText), Copy::kCut},
    {806, kKindNIC, NIC_TEXT(ProtocolIfType), Copy::kCut},
    {807, kKindNIC, NIC_TEXT(LinkTechnology), Copy::kCut},
    {808, kKindNIC, NIC_TEXT(Capabilities), Copy::kCut},
    {809, kKindNIC, NIC_TEXT(EnabledCapabilities), Copy::kCut},
    {817, kKindsNicISCSI, FUNCTION_TEXT(CurrentMacText), Copy::kCut},
    {819, kKindsNicISCSI, FUNCTION_TEXT(VnicName), Copy::kCut},
    // The bandwidth rows answer "N/A" for FCoE functions themselves.
    {821, kKindsAll, [](const Answering& c) { return Bandwidth(c, c.f->MinBandwidth, false); }, Copy::kCut},
    {822, kKindsAll, [](const Answering& c) { return Bandwidth(c, c.f->MaxBandwidth, true); }, Copy::kCut},
    {842, kKindsAll, [](const Answering&) { return Text(kSpeedNotAvailable); }, Copy::kCut},
    {845, kKindsAll, ADAPTER_TEXT(PHYConfigurationId), Copy::kCut},
    {846, kKindsAll, ADAPTER_TEXT(PHYFirmwareVersion), Copy::kCut},
    {847, kKindsAll, PORT_TEXT(ANSpeeds), Copy::kBounded},
    {848, kKindsAll, PORT_TEXT(ForceSpeeds), Copy::kBounded},
    {849, kKindsAll, PORT_TEXT(ConfiguredSpeed), Copy::kBounded},
};

#undef ADAPTER_TEXT
#undef FUNCTION_TEXT
#undef NIC_TEXT
#undef PORT_TEXT

/* 32-bit sources. */
uint32_t Put(uint32_t* value, uint32_t v) {
  *value = v;
  return RM_STATUS_OK;
}
#define VALUE(expr) [](const Answering& c, uint32_t* v) { return Put(v, static_cast<uint32_t>(expr)); }
#define STATUS(code) [](const Answering&, uint32_t*) { return static_cast<uint32_t>(code); }

/* The function's own number (NIC, iSCSI) or its port's (FCoE). */
int32_t OwnOrPort(const Answering& c, int32_t CnaFunction::*own, int32_t CnaPort::*port) {
  return c.kind == kCnaTypeFCoE ? c.p->*port : c.f->*own;
}

/* The function's own link state (NIC, iSCSI) or the port's FCoE one. */
uint32_t OwnLinkState(const Answering& c) {
  return c.kind == kCnaTypeFCoE ? c.p->FCoEPortState : c.f->LogicalLinkState;
}

uint32_t Temperature(const Answering& c, uint32_t* v) {
  if (c.a->Generation.rfind('2', 0) == 0) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return Put(v, TemperatureOf(c.a->TemperatureWord));
}

uint32_t PortSpeedBits(const Answering& c, uint32_t* v) {
  constexpr uint32_t kNicSpeedBits = 4;  // 10 Gbit/s
  return Put(v, c.kind == kCnaTypeISCSI ? AsIscsi(c).LinkSpeedCode : kNicSpeedBits);
}

uint32_t DacCableLength(const Answering& c, uint32_t* v) {
  switch (MapInterfaceType(c.p->InterfaceType.c_str())) {
    case 3:
    case 4:
    case 11:
      return Put(v, c.p->DACCableLength);
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      return Put(v, kNotSetLength);
    default:
      return RM_STATUS_OK;  // untouched
  }
}

uint32_t InterfaceTypeCode(const Answering& c, uint32_t* v) {
  if (c.p->InterfaceType.empty()) return RM_STATUS_ERROR;
  return Put(v, MapInterfaceType(c.p->InterfaceType.c_str()));
}

/* A NIC value that the operating system's SR-IOV support and a SR-IOV
 * state other than 2 allow; 2 otherwise. */
uint32_t SriovGated(const Answering& c, uint32_t* v, uint32_t NIC::*field) {
  constexpr uint32_t kSriovUnavailable = 2;
  const CCvnFeatureList* list = c.model->FeatureListOf();
  const NIC& nic = AsNic(c);
  if (nic.SRIOVState == kSriovUnavailable || list == nullptr || !list->IsSriovSupportedByOs())
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  return Put(v, nic.*field);
}

/* Id 802: the port's state as the function sees it; the siblings decide
 * when this function's own link is down. Reads the property model (the
 * siblings' properties), so it takes the values hold only to read. */
uint32_t PhysicalState(const Answering& c, uint32_t* v) {
  bool ask = false;
  uint32_t answer = 0;
  {
    const ModelValuesHold hold;
    if (c.p->PortState == 0) return Put(v, kPortDisabledState);
    answer = c.p->PhysicalLinkState;
    if (answer != kLinkStateUp) {
      const uint32_t own = OwnLinkState(c);
      if (c.p->NICCount > 1) {
        if (own == kLinkStateUp) answer = kLinkStateUp;
        else ask = true;
      } else if (c.kind == kCnaTypeFCoE && own == kLinkStateUp) {
        answer = kLinkStateUp;
      } else if (IsNic(c.kind) && c.p->FCoECount >= 1 && own != kLinkStateUp) {
        ask = true;
      }
    }
  }
  if (ask && isLinkUpOnAnySiblingPortFuncs(*c.model, c.name)) answer = kLinkStateUp;
  return Put(v, answer);
}

/* One row per id: id, kinds, source, status for other kinds, model reads. */
constexpr ValueRule kInt32Rules[] = {
    {523, kKindsNicISCSI, VALUE(c.f->VendorId), 0, false},
    {524, kKindsNicISCSI, VALUE(IsNic(c.kind) ? c.a->NICs.size() : c.a->ISCSIs.size()), 0, false},
    {526, kKindsNicISCSI, VALUE(c.f->DeviceId), 0, false},
    {527, kKindsNicISCSI, VALUE(c.f->DeviceId), 0, false},
    {532, kKindNIC, VALUE(AsNic(c).NetworkBootState), 0, false},
    {551, kKindsAll, Temperature, 0, false},
    {555, kKindsNicISCSI, VALUE(c.f->BusNumber), 0, false},
    {556, kKindsAll, VALUE(c.kind), 0, false},
    {557, kKindsNicISCSI, VALUE(c.f->SubsysDeviceId), 0, false},
    {558, kKindsAll, VALUE(OwnOrPort(c, &CnaFunction::InstanceNumber, &CnaPort::InstanceNumber)), 0, false},
    {559, kKindsAll, VALUE(c.p->PortNumber), 0, false},
    {560, kKindsNicISCSI, VALUE(c.f->DeviceAndFunction & 7u), 0, false},
    {561, kKindsNicISCSI, VALUE(c.f->SubsysVendorId), 0, false},
    {562, kKindsAll, VALUE(c.a->FirmwareStatus == 0 ? uint32_t{kFirmwareOther} : c.a->FirmwareStatus), 0, false},
    {570, kKindNIC, VALUE(c.a->MaxSupportedControllers), 0, false},
    {584, kKindsAll, STATUS(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED), 0, false},
    {594, kKindsAll, VALUE(c.f->Revision), 0, false},
    {595, kKindsAll, VALUE(OwnOrPort(c, &CnaFunction::PortNumber, &CnaPort::PortNumber)), 0, false},
    {597, kKindsAll, VALUE(c.a->OEMIndicator), 0, false},
    {774, kKindsAll, VALUE(c.p->PortState == 0 ? kPortDisabledState : OwnLinkState(c)), 0, false},
    {778, kKindsNicISCSI, PortSpeedBits, RM_STATUS_ERROR, false},
    {784, kKindsNicISCSI, VALUE(c.f->MaxMTU), 0, false},
    {785, kKindISCSI, VALUE(AsIscsi(c).LDTO), RM_STATUS_ERROR, false},
    {786, kKindISCSI, VALUE(AsIscsi(c).DefaultETO), RM_STATUS_ERROR, false},
    {800, kKindsAll, VALUE(c.kind), 0, false},
    {801, kKindISCSI, VALUE(AsIscsi(c).MaxCDBLength), RM_STATUS_ERROR, false},
    {802, kKindsAll, PhysicalState, 0, true},
    {805, kKindNIC, VALUE(AsNic(c).MTU), 0, false},
    {818, kKindsNicISCSI, VALUE(c.f->VnicEnabled), 0, false},
    {820, kKindsNicISCSI, VALUE(c.f->OuterVlanId), 0, false},
    {824, kKindsAll, VALUE(DiagBits(c.p->BaseT.DiagStatus, 5, 0x1)), 0, false},
    {825, kKindsAll, VALUE(DiagBits(c.p->BaseT.DiagStatus, 16, 0x7)), 0, false},
    {826, kKindsAll, VALUE(DiagBits(c.p->BaseT.DiagStatus, 24, 0xFF)), 0, false},
    {827, kKindsAll, VALUE(c.p->BaseT.Temperature), 0, false},
    {828, kKindsAll, VALUE(c.p->BaseT.PairASNR), 0, false},
    {829, kKindsAll, VALUE(c.p->BaseT.PairBSNR), 0, false},
    {830, kKindsAll, VALUE(c.p->BaseT.PairCSNR), 0, false},
    {831, kKindsAll, VALUE(c.p->BaseT.PairDSNR), 0, false},
    {833, kKindsAll, VALUE(c.p->BaseT.AverageMSEPairA), 0, false},
    {834, kKindsAll, VALUE(c.p->BaseT.AverageMSEPairB), 0, false},
    {835, kKindsAll, VALUE(c.p->BaseT.AverageMSEPairC), 0, false},
    {836, kKindsAll, VALUE(c.p->BaseT.AverageMSEPairD), 0, false},
    {839, kKindsAll, VALUE(c.p->BaseT.CableNVP), 0, false},
    {840, kKindsAll, VALUE(DiagBits(c.p->BaseT.DiagStatus, 3, 0x1)), 0, false},
    {841, kKindsAll, VALUE(DiagBits(c.p->BaseT.DiagStatus, 0, 0x1)), 0, false},
    {850, kKindsAll, VALUE(c.p->SpeedMode), 0, false},
    {851, kKindsAll, DacCableLength, 0, false},
    {852, kKindsAll, InterfaceTypeCode, 0, false},
    {853, kKindNIC, [](const Answering& c, uint32_t* v) { return SriovGated(c, v, &NIC::SRIOVState); },
     RM_STATUS_ERROR_NOT_SUPPORTED, false},
    {854, kKindISCSI, VALUE(AsIscsi(c).ISCSIBIOSEnable), RM_STATUS_ERROR, false},
    {855, kKindsAll, VALUE(c.p->BaseT.LinkDownReason), 0, false},
    {865, kKindNIC, [](const Answering& c, uint32_t* v) { return SriovGated(c, v, &NIC::VEPAState); },
     RM_STATUS_ERROR_NOT_SUPPORTED, false},
    {866, kKindsAll, VALUE(c.p->PHYType), 0, false},
    {1060, kKindsAll, VALUE(c.p->BaseT.MDIPLLEventCounter), 0, false},
    {1061, kKindsAll, VALUE(c.p->BaseT.MDI10GLinkupTimeCounter), 0, false},
    {1062, kKindsAll, VALUE(c.p->BaseT.EMI10GEventCounter), 0, false},
    {1064, kKindsAll, VALUE(c.p->BaseT.MDICRC8Counter), 0, false},
};

#undef VALUE
#undef STATUS

uint64_t Joined(uint32_t high, uint32_t low) { return (static_cast<uint64_t>(high) << 32) + low; }

constexpr Value64Rule kInt64Rules[] = {
    {832, [](const Answering& c) { return Joined(c.p->BaseT.TimeSinceLinkHigh, c.p->BaseT.TimeSinceLinkLow); }},
    {837, [](const Answering& c) { return Joined(c.p->BaseT.LDPCFrameHigh, c.p->BaseT.LDPCFrameLow); }},
    {838, [](const Answering& c) { return Joined(c.p->BaseT.PHYCRC8High, c.p->BaseT.PHYCRC8Low); }},
    {1063, [](const Answering& c) { return c.p->BaseT.PHYFrameCounter; }},
};

template <typename Rule, size_t N>
const Rule* Find(const Rule (&rules)[N], uint32_t id) {
  const auto it = std::find_if(std::begin(rules), std::end(rules), [id](const Rule& r) { return r.id == id; });
  return it == std::end(rules) ? nullptr : it;
}

template <typename Rule, size_t N>
std::array<uint32_t, N> IdsOf(const Rule (&rules)[N]) {
  std::array<uint32_t, N> ids{};
  for (size_t i = 0; i < N; ++i) ids[i] = rules[i].id;
  return ids;
}

/* The function of `name` with its kind, adapter and port; false when one
 * is missing or the kind is none of 1, 2, 3, 6. */
bool Prepare(CCvnCNAMgmt* model, HBA_NAME name, Answering* c) {
  CnaFunction* f = model->GetCnaFunction(name);
  if (f == nullptr || f->Adapter == nullptr || f->Port == nullptr) return false;
  *c = {model, name, f, f->GetCNAType(), f->Adapter, f->Port, 0};
  return KindBit(c->kind) != 0;
}

void CopyAnswer(const TextAnswer& answer, Copy copy, uint8_t* buffer, uint32_t length) {
  switch (copy) {
    case Copy::kCut:
      CopyCutText(answer.data, reinterpret_cast<char*>(buffer), length);
      return;
    case Copy::kBounded: {
      const size_t n = std::min<size_t>(length, answer.data.size());
      std::memcpy(buffer, answer.data.data(), n);
      std::memset(buffer + n, 0, length - n);
      return;
    }
    case Copy::kBytes:
      std::memcpy(buffer, answer.data.data(), std::min<size_t>(length, answer.data.size()));
      return;
  }
}

std::string Formatted(const char* format, double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::string(text) + unit;
}

}  // namespace

uint8_t KindBit(uint32_t kind) {
  switch (kind) {
    case kCnaTypeISCSI:
      return kKindISCSI;
    case kCnaTypeFCoE:
      return kKindFCoE;
    case kCnaTypeNIC:
    case kCnaTypeRoCE:
      return kKindNIC;
    default:
      return 0;
  }
}

std::span<const uint32_t> TextAttributeIds() {
  static const auto ids = IdsOf(kTextRules);
  return ids;
}
std::span<const uint32_t> Int32AttributeIds() {
  static const auto ids = IdsOf(kInt32Rules);
  return ids;
}
std::span<const uint32_t> Int64AttributeIds() {
  static const auto ids = IdsOf(kInt64Rules);
  return ids;
}

std::string BandwidthText(uint32_t value, bool maximum) {
  constexpr uint32_t kLargestMbitValue = 99;
  if (maximum && (value == 0 || value == 0xFFFF || value == 0xFFFFFFFF)) return kNoLimitText;
  char text[64];
  if (value <= kLargestMbitValue)
    std::snprintf(text, sizeof text, "%d Mbit/sec", static_cast<int>(value * 10));
  else
    std::snprintf(text, sizeof text, "%.2f Gbit/sec", value * 10.0 / 1000.0);
  return text;
}

std::string RateText(float mbits) {
  if (mbits >= 1000.0f) return Formatted("%.4g", mbits / 1000.0f, " Gbit/sec");
  return Formatted("%g", mbits, " Mbit/sec");
}

std::string HardwareRevisionText(uint8_t revision, bool tessaly, const std::string& generation) {
  if (tessaly) {
    switch (revision) {
      case 0x00:
        return "A0";
      case 0x10:
        return "B0";
      case 0x30:
        return "P3";
      default:
        return "0x" + HexText(revision);
    }
  }
  return "E" + generation + " " + static_cast<char>('A' + (revision >> 4)) + HexText(revision & 0xFu);
}

uint32_t RefreshCNAAttrs(CCvnCNAMgmt& m, HBA_NAME name, uint32_t scope) {
  CnaFunction* f = m.GetCnaFunction(name);
  if (f == nullptr) return RM_STATUS_ERROR;
  if (scope == kRefreshLinks && f->Port != nullptr) {
    f->Port->UpdatePhysicalLinkStatus();
    return f->UpdateLogicalLinkStatus();
  }
  if (scope == kRefreshFull) {
    if (f->Adapter == nullptr) return RM_STATUS_ERROR;
    if (const uint32_t st = f->Adapter->GetProps(); st != RM_STATUS_OK) return st;
    if (f->Port == nullptr) return RM_STATUS_ERROR;
    if (const uint32_t st = f->Port->GetProps(); st != RM_STATUS_OK) return st;
    return f->GetProps(true);
  }
  // Monotonic time: a wall clock set back must not freeze the values.
  if (!m.TakeForcedRefresh() && m.RefreshedWithin(*f, port::MonotonicMs(), kAttrRefreshIntervalMs))
    return RM_STATUS_OK;
  bool read = false;
  switch (scope) {
    case kRefreshAdapter:
      read = GetAdapterAttrs(m, name);
      break;
    case kRefreshPhysical:
      read = GetPhysicalAttrs(m, name);
      break;
    case kRefreshAdapterAndPhysical: {
      const bool adapter = GetAdapterAttrs(m, name);
      read = GetPhysicalAttrs(m, name) || adapter;
      break;
    }
    default:
      break;
  }
  if (!read) return RM_STATUS_ERROR;
  m.NoteRefreshed(*f, port::MonotonicMs());
  return RM_STATUS_OK;
}

bool GetAdapterAttrs(CCvnCNAMgmt& m, HBA_NAME name) {
  CnaAdapter* a = m.GetCnaAdapter(name);
  return a != nullptr && a->GetProps() == RM_STATUS_OK;
}

bool GetPhysicalAttrs(CCvnCNAMgmt& m, HBA_NAME name) {
  CnaFunction* f = m.GetCnaFunction(name);
  if (f == nullptr) return false;
  if (f->Port != nullptr) f->Port->GetProps();
  return f->GetProps(false) == RM_STATUS_OK;
}

uint32_t GetCNAAttrString(CCvnCNAMgmt& m, HBA_NAME name, uint32_t id, uint8_t* buffer, uint32_t length) {
  Answering c{};
  if (buffer == nullptr || !Prepare(&m, name, &c)) return RM_STATUS_ERROR;
  if (length > kMostTextLength || id < kFirstTextId || id > kLastTextId) return RM_STATUS_ERROR;
  const TextRule* rule = Find(kTextRules, id);
  if (rule == nullptr) return RM_STATUS_ERROR;
  if ((rule->kinds & KindBit(c.kind)) == 0) return RM_STATUS_OK;
  c.length = length;
  const ModelValuesHold hold;
  const TextAnswer answer = rule->source(c);
  if (answer.status != RM_STATUS_OK) return answer.status;
  CopyAnswer(answer, rule->copy, buffer, length);
  return RM_STATUS_OK;
}

uint32_t GetCNAAttrInt32(CCvnCNAMgmt& m, HBA_NAME name, uint32_t id, uint32_t* value) {
  Answering c{};
  if (value == nullptr || !Prepare(&m, name, &c)) return RM_STATUS_ERROR;
  uint32_t asicTag = 0, portTag = 0;
  if (m.GetPortDiscoConfigTags(name, &asicTag, &portTag) != RM_STATUS_OK) return RM_STATUS_ERROR;
  if (id < kFirstInt32Id || id > kLastInt32Id) return RM_STATUS_ERROR;
  const ValueRule* rule = Find(kInt32Rules, id);
  if (rule == nullptr) return RM_STATUS_ERROR;
  if ((rule->kinds & KindBit(c.kind)) == 0) return rule->otherKinds;
  if (rule->callsModel) return rule->source(c, value);
  const ModelValuesHold hold;
  return rule->source(c, value);
}

uint32_t GetCNAAttrInt64(CCvnCNAMgmt& m, HBA_NAME name, uint32_t id, uint64_t* value) {
  Answering c{};
  if (value == nullptr || !Prepare(&m, name, &c)) return RM_STATUS_ERROR;
  const Value64Rule* rule = Find(kInt64Rules, id);
  if (rule == nullptr) return RM_STATUS_ERROR;
  const ModelValuesHold hold;
  *value = rule->source(c);
  return RM_STATUS_OK;
}

namespace {

enum : uint32_t { kIdLinkSpeed = 815, kIdMaxSpeed = 816, kIdMinSpeed = 856 };
/* VRK_GetQoSLinkSpeed's units, in Mbit/s. */
constexpr float kQosUnitMbits = 10.0f;
/* "MinBitsPerSecond" and "MaxBitsPerSecond" units, in Mbit/s. */
constexpr float kBitsPerSecondUnitMbits = 100.0f;

std::string NicSpeed(const NIC& nic, uint32_t id) {
  const float v = static_cast<float>(id == kIdMinSpeed ? nic.MinBitsPerSecond : nic.MaxBitsPerSecond) *
                  kBitsPerSecondUnitMbits;
  if (id == kIdMaxSpeed && v == 0.0f) return nic.PortSpeed;
  return RateText(v);
}

}  // namespace

uint32_t GetPortSpeed(CCvnCNAMgmt& m, HBA_NAME name, char* text, uint32_t id, const void*) {
  if (text == nullptr) return RM_STATUS_ERROR;
  CnaFunction* f = m.GetCnaFunction(name);
  if (f == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  std::string answer;
  const uint32_t kind = f->GetCNAType();
  if (IsNic(kind) && (id == kIdLinkSpeed || id == kIdMaxSpeed || id == kIdMinSpeed)) {
    const ModelValuesHold hold;
    const auto& nic = *static_cast<const NIC*>(f);
    answer = id == kIdLinkSpeed ? nic.PortSpeed : NicSpeed(nic, id);
  } else if (kind == kCnaTypeISCSI && id == kIdLinkSpeed) {
    const ModelValuesHold hold;
    answer = static_cast<const iSCSI*>(f)->PortSpeed;
  } else if (kind == kCnaTypeFCoE && id == kIdMaxSpeed) {
    uint16_t speed = 0;
    if (const int st = VRK_GetQoSLinkSpeed(static_cast<const FCoE*>(f)->FcBoardNumber, &speed); st != 0) {
      if (m.Log() != nullptr) m.Log()->entry("[GetPortSpeed] VRK_GetQoSLinkSpeed failed. returnStat=" + std::to_string(st));
      answer = kSpeedNotAvailable;
    } else {
      answer = speed == VRK_QOS_SPEED_NO_LIMIT ? kNoLimitText : RateText(static_cast<float>(speed) * kQosUnitMbits);
    }
  } else if (kind == kCnaTypeFCoE && id == kIdLinkSpeed && f->Port != nullptr) {
    uint32_t state = 0;
    {
      const ModelValuesHold hold;
      state = f->Port->PortState != 0 ? f->Port->FCoEPortState : kPortDisabledState;
    }
    if (state == kLinkStateUp) CvnRefreshCNAAttrs(name, kRefreshPhysical);
    const ModelValuesHold hold;
    answer = state == kLinkStateUp ? SpeedTextOrNotAvailable(f->Port->FCoELinkSpeed) : kSpeedNotAvailable;
  } else {
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  CopyCutText(answer, text, kPortSpeedBytes);
  return RM_STATUS_OK;
}

std::string getHWRevFromPCIRegs(const CCvnCNAMgmt& m, HBA_NAME name) {
  const CnaFunction* f = m.GetCnaFunction(name);
  if (f == nullptr || f->Adapter == nullptr) return "Unknown";
  const ModelValuesHold hold;
  return HardwareRevisionText(f->Revision, f->Adapter->Tessaly, f->Adapter->Generation);
}
