#include "cna/model/cna_adapter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/board_kind.h"
#include "fc/features/asic_container.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/conversions.h"
#include "mavrik/model_access.h"
#include "mavrik/model_settings.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "mavrik/vpd.h"

namespace {

/* Kinds of MAL_EnumerateHbas. */
enum : uint32_t {
  MAL_GID_PortDiscoveryAndConfiguration = 0,
  MAL_GID_NicPhysicalHBA = 1,
  MAL_GID_iSCSIPhysicalHBA = 2,
  MAL_GID_iSCSILogicalHBA = 3
};

constexpr uint16_t kCorvaneVendorId = 0x10DF;
constexpr uint16_t kTessalyNicIds[] = {0xE220, 0xE228};
constexpr uint16_t kWrenfoldNicId = 0x0720;
constexpr uint32_t kCriticalThreshold = 110;
constexpr uint32_t kTessalyWarningThreshold = 100;
constexpr uint32_t kWarningThreshold = 105;
constexpr const char* kTessalyGeneration = "0";
constexpr size_t kVpdBufferSize = 1024;
constexpr uint32_t kVpdValueSize = 256;

/* The discovery log's texts. */
enum class Text {
  kPortsOk,
  kPortsFailed,
  kPortPropsFailed,
  kDiagFailed,
  kDiagOk,
  kIscsiFailed,
  kIscsiOk,
  kIscsiPropsFailed,
  kLogicalCalling,
  kLogicalFailed,
  kLogicalOk,
  kNicFailed,
  kNicOk,
  kNicPropsFailed,
  kFcoeNoWwpn,
  kFcoeMatch,
};
struct LogText {
  Text id;
  const char* text;
};
constexpr LogText kTexts[] = {
    {Text::kPortsOk, "[InitPhysicalPortMgmt]MAL_EnumerateHbas (MAL_GID_PortDiscoveryAndConfiguration) OK.\n VortiTag= 0x"},
    {Text::kPortsFailed,
     "[InitPhysicalPortMgmt]MAL_EnumerateHbas (MAL_GID_PortDiscoveryAndConfiguration) failed. Error= "},
    {Text::kPortPropsFailed, "[InitPhysicalPortMgmt]GetPortProps failed. Error= "},
    {Text::kDiagFailed, "[InitNICMgmt]MAL_Diagnostics_GetAttributes(m_VortigenTag, &PortDiagProperties) failed. Error= "},
    {Text::kDiagOk, "[InitNICMgmt]MAL_Diagnostics_GetAttributes(m_VortigenTag, &PortDiagProperties) OK.\n VortiTag= 0x"},
    {Text::kIscsiFailed, "[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSIPhysicalHBA)failed. Error= "},
    {Text::kIscsiOk, "[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSIPhysicalHBA) OK.\n VortiTag= 0x"},
    {Text::kIscsiPropsFailed, "[InitiSCSIMgmt]GetiSCSIProps failed. Error= "},
    {Text::kLogicalCalling, "[InitiSCSIMgmt]Calling MAL_EnumerateHbas (MAL_GID_iSCSILogicalHBA). VortiTag= 0x"},
    {Text::kLogicalFailed, "[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSILogicalHBA) failed. Error= "},
    {Text::kLogicalOk, "[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSILogicalHBA) returned OK.\n VortiTag= 0x"},
    {Text::kNicFailed, "[InitNICMgmt]MAL_EnumerateHbas (MAL_GID_NicPhysicalHBA) failed. Error= "},
    {Text::kNicOk, "[InitNICMgmt]MAL_EnumerateHbas (MAL_GID_NicPhysicalHBA) OK.\n VortiTag= 0x"},
    {Text::kNicPropsFailed, "[InitNICMgmt]GetNICProps failed. Error= "},
    {Text::kFcoeNoWwpn, "[InitFCoEMgmt] Warning: HbaPort DefaultWWPN is invalid\n   HbaPort BoardNum    : "},
    {Text::kFcoeMatch, "[InitFCoEMgmt] VORI FCoEWWPN == HbaPort DefaultWWPN\nHbaPort HbaName     : "},
};

std::string T(Text id) {
  for (const LogText& t : kTexts)
    if (t.id == id) return t.text;
  return {};
}

std::string Dec(uint64_t n) { return std::to_string(n); }

/* The VPD merge's texts of one discovery. */
struct VpdTexts {
  const char* prefix;
  const char* vpdFailed;
  const char* indent;  // before "with" on the second line of a replacement
};
constexpr VpdTexts kNicVpd = {"[InitNICMgmt]", "NIC GetVPD failed. Error= ", "             "};
constexpr VpdTexts kIscsiVpd = {"[InitiSCSIMgmt]", "iSCSI GetVPD failed. Error= ", "               "};

struct FirmwareText {
  const char* text;
  uint32_t code;
};
constexpr FirmwareText kFirmwareTexts[] = {{"Ready", kFirmwareReady},       {"Working", kFirmwareWorking},
                                           {"Degraded", kFirmwareDegraded}, {"Critical", kFirmwareCritical},
                                           {"Failed", kFirmwareFailed}};

struct DefaultModel {
  const char* generation;
  const char* model;
};
constexpr DefaultModel kDefaultModels[] = {{"2", "CVN-M2000"}, {"3", "CVN-P3000"}, {"4", "CVN-W4000"}};

bool IsZero(const uint8_t* bytes, size_t n) {
  return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

/* Enumerates the groups of `kind` under `parent` into `tags`. */
uint32_t Enumerate(uint32_t parent, uint32_t kind, std::vector<uint32_t>* tags) {
  tags->assign(MAL_TAG_LIST_SIZE, 0);
  uint32_t count = MAL_TAG_LIST_SIZE;
  const uint32_t st = MAL_EnumerateHbas(parent, kind, &count, tags->data());
  tags->resize(st == RM_STATUS_OK ? std::min<uint32_t>(count, MAL_TAG_LIST_SIZE) : 0);
  return st;
}

/* Generation setters by device id for one function kind. */
struct GenerationRule {
  int (*is)(uint32_t);
  const char* generation;
  bool wrenfold;
};

/* The six bytes as twelve "%02x" digits, whatever their first bytes. */
std::string TwelveDigits(const uint8_t* mac) {
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

}  // namespace

std::string HexText(uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", n);
  return text;
}

uint32_t FirmwareStatusCode(const std::string& text) {
  for (const FirmwareText& f : kFirmwareTexts)
    if (text == f.text) return f.code;
  return kFirmwareOther;
}

char GenerationAfterPrefix(const std::string& description, bool* known) {
  static constexpr std::string_view kPrefix = "Vortigen ";
  const size_t at = description.find(kPrefix);
  *known = at != std::string::npos;
  if (!*known || at + kPrefix.size() >= description.size()) return 0;
  return description[at + kPrefix.size()];
}

const char* DefaultModelText(const std::string& generation) {
  for (const DefaultModel& d : kDefaultModels)
    if (generation == d.generation) return d.model;
  return nullptr;
}

std::vector<VpdKeyword> ReadVpdKeywords(uint8_t* buffer, uint32_t length) {
  std::vector<VpdKeyword> out;
  if (CRM_ConvertVPD(buffer, length) != RM_STATUS_OK) return out;  // not VPD: nothing to merge
  char keyword[4];
  uint8_t value[kVpdValueSize + 1] = {};
  for (const uint8_t* at = GetNextVpdEntry(buffer, keyword, sizeof keyword, value, kVpdValueSize); at != nullptr;
       at = GetNextVpdEntry(at, keyword, sizeof keyword, value, kVpdValueSize))
    out.push_back({keyword, std::string(reinterpret_cast<const char*>(value),
                                        strnlen(reinterpret_cast<const char*>(value), kVpdValueSize))});
  return out;
}

CnaAdapter::CnaAdapter(int handle, HBAFeatureLogFile* log, CnaFunctionMaps* maps, CCvnFeatureList* featureList)
    : Handle(static_cast<uint32_t>(handle)),
      FunctionMaps(maps),
      FeatureList(featureList),
      Log(log),
      Events(static_cast<uint32_t>(handle)) {}

CnaAdapter::~CnaAdapter() {
  for (iSCSI* f : ISCSIs) {
    for (iSCSILogicalHBA* l : f->LogicalHBAs) delete l;
    delete f;
  }
  for (NIC* f : NICs) delete f;
  for (FCoE* f : FCoEs) delete f;
  for (CnaPort* p : Ports) delete p;
  ISCSIs.clear();
  NICs.clear();
  FCoEs.clear();
  Ports.clear();
}

void CnaAdapter::Entry(const std::string& text) const {
  if (Log != nullptr) Log->entry(text);
}

void CnaAdapter::Comment(const std::string& text) const {
  if (Log != nullptr) Log->comment(text);
}

void CnaAdapter::Init(int* nextBoardNumber) {
  InitPhysicalPortMgmt();
  InitiSCSIMgmt(nextBoardNumber);
  InitNICMgmt(nextBoardNumber);
  InitFCoEMgmt();
}

void CnaAdapter::InitPhysicalPortMgmt() {
  std::vector<uint32_t> tags;
  if (const uint32_t st = Enumerate(Handle, MAL_GID_PortDiscoveryAndConfiguration, &tags); st != RM_STATUS_OK) {
    Entry(T(Text::kPortsFailed) + Dec(st) + "\n .VortiTag tag= 0x" + HexText(Handle) + "\n");
  } else {
    Entry(T(Text::kPortsOk) + HexText(Handle) + " , PhysCount= " + Dec(tags.size()) + "\n");
    for (size_t i = 0; i < tags.size(); ++i) {
      auto* port = new (std::nothrow) CnaPort(static_cast<int>(tags[i]), Log);
      if (port == nullptr) continue;
      port->InstanceNumber = static_cast<int32_t>(i);
      port->SerialNumber = m_Name;
      port->Adapter = this;
      if (const uint32_t st = port->GetProps(); st != RM_STATUS_OK)
        Entry(T(Text::kPortPropsFailed) + Dec(st) + "\n .PhysicalTag= 0x" + HexText(tags[i]) + "\n");
      Ports.insert(port);
    }
  }
  uint32_t supported = 0;
  if (const uint32_t st = MAL_GetDiagnosticsProperties(Handle, &supported); st != RM_STATUS_OK) {
    Entry(T(Text::kDiagFailed) + Dec(st) + "\n .VortiTag= 0x" + HexText(Handle) + "\n");
    return;
  }
  Entry(T(Text::kDiagOk) + HexText(Handle) + "\n");
  LoopbackSupported = supported != 0;
}

void CnaAdapter::MatchPort(CnaFunction* function, uint32_t CnaPort::*kindCount) {
  for (CnaPort* port : Ports) {
    if (port->PortNumber != function->PortNumber) continue;
    function->Port = port;
    function->PortLabel = static_cast<int32_t>(port->PortLabel);
    ++(port->*kindCount);
    port->Functions.push_back(function);
    return;
  }
}

void CnaAdapter::CheckFunction0(CnaFunction* function) {
  if (function->DeviceAndFunction != 0) return;
  Function0 = function;
  m_AdapterSortKey = static_cast<uint32_t>(function->PortLabel);
}

void CnaAdapter::SetThresholds(uint32_t warning) {
  if (TemperatureOf(TemperatureWord) == 0 || CriticalThresholdOf(TemperatureWord) != 0) return;
  TemperatureWord = TemperatureOf(TemperatureWord) | kCriticalThreshold << 8 | (warning & 0xFFu) << 16;
}

void CnaAdapter::MergeVpd(CnaFunction* function, bool iscsi, uint32_t warning) {
  const VpdTexts& t = iscsi ? kIscsiVpd : kNicVpd;
  uint8_t buffer[kVpdBufferSize] = {};
  uint32_t length = sizeof buffer;
  if (const uint32_t st = MAL_GetVPD(function->GetHandle(), buffer, &length); st != RM_STATUS_OK) {
    Entry(std::string(t.prefix) + t.vpdFailed + Dec(st) + "\n");
  } else {
    const std::vector<VpdKeyword> keywords = ReadVpdKeywords(buffer, std::min<uint32_t>(length, sizeof buffer));
    if (keywords.empty()) Entry(std::string(t.prefix) + "No VPD data\n");
    for (const VpdKeyword& k : keywords) {
      if (k.keyword == "V2" && k.value != Model) {
        Entry(std::string(t.prefix) + "Replace current model: " + Model + "\n" + t.indent +
              "with VPD model:        " + k.value + "\n");
        Model = k.value;
      } else if (k.keyword == "V1" && k.value != Description) {
        Entry(std::string(t.prefix) + "Replace current model desc: " + Description + "\n" + t.indent +
              "with VPD model desc:        " + k.value + "\n");
        Description = k.value;
      } else if (k.keyword == "SN" && (m_Name.empty() || m_Name == "0")) {
        Entry(std::string(t.prefix) + "Replaced current empty VG serial number: " + m_Name + "\n" + t.indent +
              "with VPD serial number:        " + k.value + "\n");
        m_Name = k.value;
        function->SerialNumber = k.value;
      }
    }
  }
  SetThresholds(warning);
}

void CnaAdapter::DiscoverLogicalHbas(iSCSI* function, int* nextBoardNumber) {
  const uint32_t tag = function->GetHandle();
  std::vector<uint32_t> logical;
  if (const uint32_t st = Enumerate(tag, MAL_GID_iSCSILogicalHBA, &logical); st != RM_STATUS_OK) {
    Entry(T(Text::kLogicalFailed) + Dec(st) + "\n VortiTag= 0x" + HexText(Handle) + " .PhysicalTag= 0x" +
          HexText(tag) + "\n");
    return;
  }
  Entry(T(Text::kLogicalOk) + HexText(Handle) + " .PhysicalTag= 0x" + HexText(tag) + " .LogicalCount= 0x" +
        HexText(static_cast<uint32_t>(logical.size())) + "\n Time: " + HBAFeatureLogFile::todayDate());
  for (size_t j = 0; j < logical.size(); ++j) {
    auto* l = new (std::nothrow) iSCSILogicalHBA;
    if (l == nullptr) continue;
    ++ISCSICount;
    l->LogicalHbaTag = logical[j];
    l->LogicalIndex = static_cast<int32_t>(j);
    l->BoardNumber = static_cast<uint32_t>((*nextBoardNumber)++);
    l->HbaName = function->HbaName;
    l->HbaName.wwn[6] = static_cast<uint8_t>(j & 0xFF);
    function->LogicalHBAs.push_back(l);
    FunctionMaps->CnaBoardNumMap.emplace(l->BoardNumber, function);
    FunctionMaps->CnaHbaNameMap.emplace(NameAsKey(l->HbaName), function);
  }
}

namespace {

void SetGeneration(uint32_t deviceId, std::initializer_list<GenerationRule> rules, CnaAdapter* a) {
  if (a->GenerationKnown) return;
  for (const GenerationRule& r : rules) {
    if (r.is(deviceId) == 0) continue;
    a->Generation = r.generation;
    a->GenerationKnown = true;
    if (r.wrenfold) a->Wrenfold = true;
    return;
  }
}

}  // namespace

void CnaAdapter::InitiSCSIMgmt(int* nextBoardNumber) {
  std::vector<uint32_t> tags;
  if (const uint32_t st = Enumerate(Handle, MAL_GID_iSCSIPhysicalHBA, &tags); st != RM_STATUS_OK) {
    Entry(T(Text::kIscsiFailed) + Dec(st) + "\n .VortiTag= " + Dec(Handle) + "\n");
    return;
  }
  Entry(T(Text::kIscsiOk) + HexText(Handle) + " , PhysCount= " + Dec(tags.size()) + "\n");
  for (size_t i = 0; i < tags.size(); ++i) {
    auto* f = new (std::nothrow) iSCSI(static_cast<int>(tags[i]), Log);
    if (f == nullptr) continue;
    f->InstanceNumber = static_cast<int32_t>(i);
    f->SerialNumber = m_Name;
    f->Adapter = this;
    if (const uint32_t st = f->GetProps(false); st != RM_STATUS_OK)
      Entry(T(Text::kIscsiPropsFailed) + Dec(st) + "\n .PhysicalTag= 0x" + HexText(tags[i]) + "\n");
    Entry(T(Text::kLogicalCalling) + HexText(Handle) + ". PhysicalTag= 0x" + HexText(tags[i]) + "\n Time: " +
          HBAFeatureLogFile::todayDate());
    if (i == 0) MergeVpd(f, true, kWarningThreshold);
    DiscoverLogicalHbas(f, nextBoardNumber);
    MatchPort(f, &CnaPort::ISCSICount);
    SetGeneration(f->DeviceId,
                  {{isMarloweniSCSIBoard, "2", false}, {isPellixiSCSIBoard, "3", false}, {isWrenfoldiSCSIBoard, "4", true}},
                  this);
    ISCSIs.push_back(f);
    CheckFunction0(f);
  }
}

void CnaAdapter::SetBaseMac(const NIC* nic) {
  if (IsZero(BaseMac, sizeof BaseMac) || std::memcmp(BaseMac, nic->HbaName.wwn, sizeof BaseMac) > 0) {
    std::memcpy(BaseMac, nic->HbaName.wwn, sizeof BaseMac);
    BaseMacText = TwelveDigits(BaseMac);
  }
}

void CnaAdapter::InitNICMgmt(int* nextBoardNumber) {
  std::vector<uint32_t> tags;
  if (const uint32_t st = Enumerate(Handle, MAL_GID_NicPhysicalHBA, &tags); st != RM_STATUS_OK) {
    Entry(T(Text::kNicFailed) + Dec(st) + "\n .VortiTag= 0x" + HexText(Handle) + "\n");
    return;
  }
  Entry(T(Text::kNicOk) + HexText(Handle) + " , PhysCount= " + Dec(tags.size()) + "\n");
  for (size_t i = 0; i < tags.size(); ++i) {
    auto* f = new (std::nothrow) NIC(static_cast<int>(tags[i]), Log);
    if (f == nullptr) continue;
    ++NICCount;
    f->InstanceNumber = static_cast<int32_t>(i);
    f->SerialNumber = m_Name;
    f->BoardNumber = static_cast<uint32_t>((*nextBoardNumber)++);
    f->Adapter = this;
    if (const uint32_t st = f->GetProps(true); st != RM_STATUS_OK)
      Entry(T(Text::kNicPropsFailed) + Dec(st) + "\n .PhysicalTag= 0x" + HexText(tags[i]) + "\n");
    SetBaseMac(f);
    MatchPort(f, &CnaPort::NICCount);
    const bool tessalyId = std::find(std::begin(kTessalyNicIds), std::end(kTessalyNicIds), f->DeviceId) !=
                           std::end(kTessalyNicIds);
    if (i == 0) MergeVpd(f, false, tessalyId ? kTessalyWarningThreshold : kWarningThreshold);
    SetGeneration(f->DeviceId,
                  {{isMarlowenNICBoard, "2", false}, {isPellixNICBoard, "3", false}, {isWrenfoldNICBoard, "4", true}},
                  this);
    if (IsNoSerial(Model))  // the same texts say there is no model
      if (const char* model = DefaultModelText(Generation); model != nullptr) Model = model;
    NICs.push_back(f);
    FunctionMaps->CnaBoardNumMap.emplace(f->BoardNumber, f);
    FunctionMaps->CnaHbaNameMap.emplace(NameAsKey(f->HbaName), f);
    FunctionMaps->CnaTempMACMap.emplace(NameAsKey(f->CurrentMac), f);
    CheckFunction0(f);
    if (f->VendorId == kCorvaneVendorId) {
      if (tessalyId) {
        Tessaly = true;
        Generation = kTessalyGeneration;
      } else if (f->DeviceId == kWrenfoldNicId) {
        Generation = "4";
      }
    }
  }
}

void CnaAdapter::InitFCoEMgmt() {
  if (FeatureList != nullptr) MatchFCoEPorts(*FeatureList->GetHbaPortList());
}

void CnaAdapter::MatchFCoEPorts(const HbaPortSet& fcPorts) {
  for (HbaPort* p : fcPorts) {
    if (IsZero(p->m_DefaultWWPN.wwn, sizeof p->m_DefaultWWPN.wwn)) {
      Entry(T(Text::kFcoeNoWwpn) + Dec(p->m_Board) + "\n   HbaPort HbaName     : " + Convert::toString(&p->m_HbaName) +
            "\n   HbaPort DefaultWWPN : " + Convert::toString(&p->m_DefaultWWPN) + "\n");
      continue;
    }
    if (p->m_PortType != kPortVortigenFCoE && p->m_PortType != kPortTessalyFCoE) continue;
    CnaPort* x = nullptr;
    for (CnaPort* port : Ports) {
      if (p->m_FcoeMapped == 0 && std::memcmp(port->FCoEWWPN.wwn, p->m_DefaultWWPN.wwn, sizeof port->FCoEWWPN.wwn) == 0) {
        x = port;
        break;
      }
    }
    if (x == nullptr) continue;
    p->m_FcoeMapped = 1;
    Entry(T(Text::kFcoeMatch) + Convert::toString(&p->m_HbaName) + "\nHbaPort DefaultWWPN : " +
          Convert::toString(&p->m_DefaultWWPN) + "\nPortDiscoConfig FCoEWWPN : " + Convert::toString(&x->FCoEWWPN) +
          "\n");
    x->FCoEWWPN = p->m_HbaName;
    x->FcBoardNumber = static_cast<int32_t>(p->m_Board);
    ++x->FCoECount;
    ++FCoECount;
    if (!p->m_VpdModel.empty()) {
      Model = p->m_VpdModel;
      x->ModelText = p->m_VpdModel;
    } else {
      p->m_VpdModel = Model;
      p->m_VpdSerial = m_Name;
      p->m_VpdPort = x->PortLabel;
      p->m_VpdPortValid = 1;
    }
    if (!OEMIndicatorKnown) {
      OEMIndicator = SLI_CFG_GetOEMIndicator(p->m_Board);
      OEMIndicatorKnown = true;
    }
    p->m_PortNumber = static_cast<uint32_t>(x->PortNumber);
    p->m_PortName = x->PortLabel;
    auto* f = new (std::nothrow) FCoE(p->m_HbaName, Log);
    if (f == nullptr) continue;
    f->SerialNumber = p->m_VpdSerial;
    f->PortNumber = static_cast<int32_t>(p->m_VpdPort);
    f->PortLabel = static_cast<int32_t>(x->PortLabel);
    f->Handle = x->GetHandle();
    f->FcBoardNumber = x->FcBoardNumber;
    f->DeviceId = p->m_DevId;
    f->VendorId = p->m_VendorId;
    f->SubsysVendorId = p->m_SubVendorId;
    f->SubsysDeviceId = p->m_SubDeviceId;
    f->Revision = p->m_RevisionId;
    f->BusNumber = p->m_PciBus;
    f->DeviceNumber = static_cast<uint16_t>(p->m_PciFunc / 8);
    f->DeviceAndFunction = p->m_PciFunc;
    f->Port = x;
    f->Adapter = this;
    if (!PCIeInfoKnown && p->m_PcieLinkValid != 0) {
      PCIeLinkSpeed = p->m_PcieLinkSpeed;
      PCIeBusWidth = p->m_PcieLinkWidth;
      PCIeInfoKnown = true;
    }
    FCoEs.push_back(f);
    x->Functions.push_back(f);
    FunctionMaps->CnaHbaNameMap.emplace(NameAsKey(f->HbaName), f);
    FunctionMaps->CnaBoardNumMap.emplace(static_cast<uint32_t>(x->FcBoardNumber), f);
    CheckFunction0(f);
    SetGeneration(f->DeviceId,
                  {{isMarlowenFCoEBoard, "2", false}, {isPellixFCoEBoard, "3", false}, {isWrenfoldFCoEBoard, "4", true}},
                  this);
  }
}
