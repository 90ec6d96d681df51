/*
 * The feature answers of converged functions: the tag table as data (one
 * row per tag or run of tags with the same rule) and the predicates it
 * uses.
 */
#include "cna/model/feature_answers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/board_kind.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/model_lock.h"
#include "cna/model/operation_calls.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"
#include "fc/inventory/conversions.h"
#include "mal/model_access.h"
#include "mal/record_steps.h"
#include "mavrik/dcb_access.h"
#include "mavrik/phy_channels.h"
#include "mavrik/status.h"

namespace {

/* The answer to a tag without a rule. */
constexpr uint32_t kNotConverged = 255;
constexpr uint32_t kFeatureTagCount = 512;
/* The PHY type code of the ports the transceiver and PHY tags leave out. */
constexpr uint32_t kPhyTypeWithoutTransceiver = 19;
/* A boolean the model access layer could not read. */
constexpr uint32_t kUnreadBool = 2;
/* Driver feature bits of the FCoE port object. */
constexpr uint64_t kDriverOas = 0x2000, kDriverSmartSan = 0x4000;
/* The room of the first sibling listing. */
constexpr uint32_t kFirstSiblingRoom = 4;
/* The bytes of "AvailableProtocols" the port-remove test reads. */
constexpr uint32_t kProtocolsTextBytes = 35;
/* Functions of the profile manager's ports: the first is the one left out. */
constexpr uint32_t kFirstRemovablePort = 1;

struct Asking {
  const CCvnCNAMgmt& m;
  HBA_NAME name;
  CnaFunction* f;  // null for a name the model does not know
};

uint32_t B(bool v) { return v ? 1u : 0u; }

uint32_t KindOf(const CCvnCNAMgmt& m, HBA_NAME name) {
  CnaFunction* f = m.GetCnaFunction(name);
  return f == nullptr ? 0 : f->GetCNAType();
}

/* The port's cached facts, read under the values hold. */
struct PortFacts {
  bool known = false;
  bool baseT = false;
  uint32_t phyType = 0;
  uint32_t nic = 0, iscsi = 0, fcoe = 0;
};
PortFacts PortOf(const Asking& a) {
  PortFacts facts;
  if (a.f == nullptr || a.f->Port == nullptr) return facts;
  const ModelValuesHold hold;
  const CnaPort& p = *a.f->Port;
  facts = {true, p.Is10GBaseT, p.PHYType, p.NICCount, p.ISCSICount, p.FCoECount};
  return facts;
}

/* The decimal number at the start of the adapter's generation text; -1
 * without an adapter. */
int32_t GenerationNumber(const CnaFunction* f) {
  if (f == nullptr || f->Adapter == nullptr) return -1;
  const ModelValuesHold hold;
  return static_cast<int32_t>(Convert::StringToInt32(f->Adapter->Generation.c_str()));
}

bool SecondGenerationText(const CnaFunction* f) {
  const ModelValuesHold hold;
  return f->Adapter->Generation.rfind('2', 0) == 0;
}

uint16_t DeviceOf(const Asking& a) {
  if (a.f == nullptr) return 0;
  const ModelValuesHold hold;
  return a.f->DeviceId;
}

bool Tessaly(const Asking& a) { return is_Tessaly_CNA(a.name) != 0; }
bool Wrenfold(const Asking& a) { return is_Wrenfold(a.name) != 0; }
bool Fcoe(const Asking& a) { return isFCoE(a.m, a.name); }

/* The FCoE function's Fibre Channel port object has a driver feature bit. */
bool FcoeDriverFeature(const Asking& a, uint64_t bit) {
  if (!Fcoe(a)) return false;
  CCvnFeatureList* list = a.m.FeatureListOf();
  const HbaPort* fc = list == nullptr ? nullptr : list->GetHbaPortObject(a.name);
  return fc != nullptr && (fc->m_drvFeatureList & bit) != 0;
}

uint32_t Tag417(const Asking& a) {
  if (Tessaly(a)) return 1;
  if (a.f == nullptr || a.f->Port == nullptr || a.f->Port->Adapter == nullptr) return 0;
  const PortFacts p = PortOf(a);
  return B(!(SecondGenerationText(a.f) && p.iscsi == 0 && p.fcoe == 0));
}

uint32_t Tag435(const Asking& a) {
  const PortFacts p = PortOf(a);
  if (!p.known || p.phyType == kPhyTypeWithoutTransceiver) return 0;
  const uint16_t dev = DeviceOf(a);
  if (isPellixBoard(dev) && !IsMultiChannelConfigured(a.m, a.name)) return 1;
  return B(isWrenfoldBoard(dev) && CvnIsSriovSettable(a.name) != 0);
}

uint32_t Tag441(const Asking& a) {
  if (Wrenfold(a)) return B(IsETSAvailable(a.m, a.name));
  if (isMarlowen(a.m, a.name) || Tessaly(a)) return B(!IsMultiChannelActive(a.m, a.name));
  return 0;
}

uint32_t Tag443(const Asking& a) {
  if (Tessaly(a) || Wrenfold(a)) return 1;
  if (!isMarlowen(a.m, a.name)) return 0;
  const int32_t generation = GenerationNumber(a.f);
  if (generation < 0) return 0;
  if (generation > 2) return 1;
  return B(!is_NIC_iSCSI_Combo(a.m, a.name));
}

using Rule = uint32_t (*)(const Asking&);
struct FeatureRule {
  uint32_t first, last;  // the tags the row answers
  Rule rule;
};

#define ANSWER(expr) [](const Asking& a) -> uint32_t { (void)a; return (expr); }

/* One row per tag or run of tags; the names are the feature list's. */
constexpr FeatureRule kFeatureRules[] = {
    {1, 1, ANSWER(B(Fcoe(a)))},  // reset
    {2, 2, ANSWER(0)},           // fwdownload
    {3, 6, ANSWER(B(Fcoe(a)))},  // bootfromsan, changewwn, targetmap, drvparams
    {7, 8, ANSWER(0)},           // quicktest, posttest
    {9, 9, ANSWER(1)},           // pciregs
    {10, 11, ANSWER(0)},         // flashloadlist, wakeups
    {12, 12, ANSWER(1)},         // beacon
    {13, 15, ANSWER(0)},         // advdiag, pciloop, intloop
    {16, 16, ANSWER(B(!(PortOf(a).known && PortOf(a).baseT)))},  // extloop
    {17, 20, ANSWER(B(Fcoe(a)))},                                 // echotest, dhchap, lunmasking, vport
    {21, 21, ANSWER(0)},                                          // ceedownload
    {22, 22, ANSWER(B(Fcoe(a)))},                                 // ceeconfig
    {23, 23, ANSWER(2)},                                          // diagdump
    {24, 25, ANSWER(1)},                                          // infinitetest, patterntest
    {26, 26, ANSWER(B(Fcoe(a) || PortOf(a).baseT))},              // statistics
    {27, 27, ANSWER(B(PortOf(a).phyType != kPhyTypeWithoutTransceiver && !PortOf(a).baseT))},  // transceiver
    {28, 28, ANSWER(B(Tessaly(a) || Fcoe(a) || GenerationNumber(a.f) > 2))},                   // vpd
    {29, 29, ANSWER(0)},                                          // loopmap
    {30, 30, ANSWER(1)},                                          // wwnmgmtdialog
    {31, 31, ANSWER(B(!Fcoe(a) || Tessaly(a)))},                  // enablebfs
    {32, 32, ANSWER(1)},                                          // portdisable
    {101, 104, ANSWER(0)},                                        // blade, nvlog, temperature, comstar
    {105, 105, ANSWER(B(Fcoe(a)))},                               // fcoe
    {106, 112, ANSWER(0)},  // ibm_pseries, bramwick, holvickenterprise, holvickblade, ferrant, caskett, pyrrin
    {201, 201, ANSWER(B(Tessaly(a)))},                            // tessaly_CNA
    {380, 380, ANSWER(0)},  // Refresh_Attrs: sets the forced refresh (GetCNAFeature)
    {400, 400, ANSWER(B(isMarlowen(a.m, a.name)))},
    {401, 401, ANSWER(B(isiSCSI(a.m, a.name)))},
    {402, 402, ANSWER(B(isNIC(a.m, a.name) || isRoCE(a.m, a.name)))},
    {403, 403, ANSWER(B(Fcoe(a)))},
    {404, 404, ANSWER(B(isiSCSI(a.m, a.name) || isNIC(a.m, a.name) || isRoCE(a.m, a.name)))},
    {405, 405, ANSWER(a.m.GetCnaCount())},
    {406, 406, ANSWER(a.m.GetiSCSICount())},
    {407, 407, ANSWER(a.m.GetFCoECount())},
    {408, 408, ANSWER(a.m.GetNICCount())},
    {410, 410, ANSWER(1)},  // mw_fwdownload
    {411, 411, ANSWER(0)},  // mw_reboot
    {412, 412, ANSWER(B(is_NIC_FCoE_Combo(a.m, a.name)))},
    {413, 413, ANSWER(B(is_NIC_iSCSI_Combo(a.m, a.name)))},
    {414, 414, ANSWER(B(!Tessaly(a)))},  // mw_DDRDMA_test
    {415, 416, ANSWER(1)},               // mw_macloop_test, mw_phyloop_test
    {417, 417, Tag417},
    {421, 421, ANSWER(B(a.f != nullptr && isVortigenBoard(DeviceOf(a))))},
    {422, 422, ANSWER(B(!Tessaly(a) && a.f != nullptr))},  // mw_Personality
    {424, 424, ANSWER(B(a.f != nullptr))},                  // mw_ExtFATDump
    {425, 425, ANSWER(B(a.f != nullptr && isPellixBoard(DeviceOf(a))))},
    {426, 426, ANSWER(B(PortOf(a).baseT && PortOf(a).phyType != kPhyTypeWithoutTransceiver))},
    {427, 429, ANSWER(B(PortOf(a).baseT))},
    {430, 430, ANSWER(B(a.f != nullptr))},  // mw_core_dump
    {431, 431, ANSWER(B(GenerationNumber(a.f) > 2 && IsMCSupported(a.m, a.name)))},  // mw_qmc
    {432, 432, ANSWER(B(IsQMCenabled(a.m, a.name)))},                                // mw_qmc_enabled
    {433, 433, ANSWER(0)},
    {434, 434, ANSWER(B(IsAdapterSRIOVEnabled(a.m, a.name)))},
    {435, 435, Tag435},
    {436, 437, ANSWER(B(Wrenfold(a)))},
    {438, 438, ANSWER(1)},  // mw_channel_management
    {439, 439, ANSWER(B(isRoCE(a.m, a.name)))},
    {440, 440, ANSWER(B(IsDCBAvailable(a.m, a.name)))},
    {441, 441, Tag441},
    {442, 442, ANSWER(B(isRoCE(a.m, a.name)))},
    {443, 443, Tag443},
    {445, 445, ANSWER(B(IsQCNAvailable(a.m, a.name)))},
    {446, 446, ANSWER(B(IsHPFLEXAvailable(a.m, a.name)))},
    {447, 447, ANSWER(B(a.f != nullptr && a.f->Adapter != nullptr && a.f->Adapter->isLoopbackSupported()))},
    {448, 448, ANSWER(B(IsPortRemoveAvailable(a.m, a.name)))},
    {449, 449, ANSWER(B(Wrenfold(a) && IsLinkReconfigAvailable(a.m, a.name)))},
    {450, 450, ANSWER(0)},  // fec_enable
    {451, 451, ANSWER(B(FcoeDriverFeature(a, kDriverOas)))},       // oas_supported
    {452, 452, ANSWER(B(FcoeDriverFeature(a, kDriverSmartSan)))},  // smartsan_supported
};

#undef ANSWER

const FeatureRule* RuleOf(uint32_t tag) {
  const auto it = std::find_if(std::begin(kFeatureRules), std::end(kFeatureRules),
                               [tag](const FeatureRule& r) { return tag >= r.first && tag <= r.last; });
  return it == std::end(kFeatureRules) ? nullptr : it;
}

/* The ASIC and port tags of a function; false when they cannot be found. */
bool PortTags(const CCvnCNAMgmt& m, HBA_NAME name, uint32_t* asic, uint32_t* port) {
  return m.GetPortDiscoConfigTags(name, asic, port) == RM_STATUS_OK;
}

std::string Upper(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool ChannelInfo(uint32_t asic, MAL_CHANNEL_MGMT_CNA_INFO* info, bool wrenfold) {
  return (wrenfold ? MAL_GetChannelMgmtCnaInfoWrf(asic, info) : MAL_GetChannelMgmtCnaInfo(asic, info)) ==
         RM_STATUS_OK;
}

/* The current type of the ASIC's channel management, when it reads. */
bool CurrentType(const CCvnCNAMgmt& m, HBA_NAME name, std::string* type) {
  uint32_t asic = 0, port = 0;
  MAL_CHANNEL_MGMT_CNA_INFO info{};
  if (!PortTags(m, name, &asic, &port) || !ChannelInfo(asic, &info, false)) return false;
  *type = FieldText(info.CurrentType);
  return true;
}

/* The function is up for its siblings: its own link after a re-read, or
 * the FCoE port state of its Fibre Channel port attributes. */
bool FunctionUp(CnaFunction& f, HBA_NAME name) {
  const uint32_t kind = f.GetCNAType();
  if (kind == kCnaTypeFCoE) {
    HBA_PORTATTRIBUTES attributes{};
    return TheOperationCalls().fcoe_port_attributes(name, &attributes) == RM_STATUS_OK &&
           attributes.PortState == kLinkStateUp;
  }
  if (kind != kCnaTypeISCSI && kind != kCnaTypeNIC && kind != kCnaTypeRoCE) return false;
  f.GetProps(false);
  const ModelValuesHold hold;
  return f.LogicalLinkState == kLinkStateUp;
}

}  // namespace

std::span<const uint32_t> FeatureTagsAnswered() {
  static const std::vector<uint32_t> tags = [] {
    std::vector<uint32_t> all;
    for (const FeatureRule& r : kFeatureRules)
      for (uint32_t t = r.first; t <= r.last; ++t) all.push_back(t);
    return all;
  }();
  return tags;
}

uint32_t GetCNAFeature(CCvnCNAMgmt& m, HBA_NAME name, uint32_t tag, uint32_t* value) {
  constexpr uint32_t kRefreshAttrsTag = 380;
  if (value == nullptr) return RM_STATUS_OK;
  *value = 0;
  const FeatureRule* rule = RuleOf(tag);
  if (rule == nullptr) {
    *value = kNotConverged;
    return RM_STATUS_OK;
  }
  if (tag == kRefreshAttrsTag) m.SetForcedRefresh();
  *value = rule->rule(Asking{m, name, m.GetCnaFunction(name)});
  return RM_STATUS_OK;
}

uint32_t GetCNAFeatureList(CCvnCNAMgmt& m, HBA_NAME name, uint32_t length, uint8_t* answers) {
  std::array<uint8_t, kFeatureTagCount> all{};
  for (uint32_t tag = 0; tag < kFeatureTagCount; ++tag) {
    uint32_t value = 0;
    if (GetCNAFeature(m, name, tag, &value) == RM_STATUS_OK && value != 0) all[tag] = static_cast<uint8_t>(value);
  }
  if (answers != nullptr) std::memcpy(answers, all.data(), std::min<uint32_t>(length, kFeatureTagCount));
  return RM_STATUS_OK;
}

bool isiSCSI(const CCvnCNAMgmt& m, HBA_NAME name) { return KindOf(m, name) == kCnaTypeISCSI; }
bool isNIC(const CCvnCNAMgmt& m, HBA_NAME name) { return KindOf(m, name) == kCnaTypeNIC; }
bool isRoCE(const CCvnCNAMgmt& m, HBA_NAME name) { return KindOf(m, name) == kCnaTypeRoCE; }

bool isFCoE(const CCvnCNAMgmt& m, HBA_NAME name) {
  if (m.GetCnaFunction(name) != nullptr) return KindOf(m, name) == kCnaTypeFCoE;
  CCvnFeatureList* list = m.FeatureListOf();
  if (list == nullptr) return false;
  if (!list->IsInit()) list->InitFeatureList();
  const HbaPort* fc = list->GetHbaPortObject(name);
  return fc != nullptr && (isVortigenFCoEBoard(fc->m_DevId) || isTessalyFCoEBoard(fc->m_DevId));
}

bool isMarlowen(const CCvnCNAMgmt& m, HBA_NAME name) {
  return isiSCSI(m, name) || isFCoE(m, name) || isNIC(m, name) || isRoCE(m, name);
}

bool is_NIC_FCoE_Combo(const CCvnCNAMgmt& m, HBA_NAME name) {
  const PortFacts p = PortOf(Asking{m, name, m.GetCnaFunction(name)});
  return p.known && p.nic >= 1 && p.fcoe >= 1;
}

bool is_NIC_iSCSI_Combo(const CCvnCNAMgmt& m, HBA_NAME name) {
  const PortFacts p = PortOf(Asking{m, name, m.GetCnaFunction(name)});
  return p.known && p.nic >= 1 && p.iscsi >= 1;
}

bool is_NIC_Only_Combo(const CCvnCNAMgmt& m, HBA_NAME name) {
  const PortFacts p = PortOf(Asking{m, name, m.GetCnaFunction(name)});
  return p.known && p.nic >= 1 && p.iscsi == 0 && p.fcoe == 0;
}

bool IsAdapterSRIOVEnabled(const CCvnCNAMgmt& m, HBA_NAME name) {
  constexpr uint32_t kNicFunctions = 1, kSriovEnabled = 1;
  uint32_t asic = 0, physical = 0, logical = 0, index = 0;
  const uint32_t st = m.GetTags(name, &asic, &physical, &logical, &index);
  if (st == RM_STATUS_ERROR_NOT_SUPPORTED || st == RM_STATUS_ERROR_ILLEGAL_INDEX) return false;
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (MAL_EnumerateHbas(asic, kNicFunctions, &count, tags.data()) != RM_STATUS_OK) return false;
  for (uint32_t i = 0; i < std::min<uint32_t>(count, MAL_TAG_LIST_SIZE); ++i) {
    MAL_NIC_PHYS_PROPERTIES p{};
    if (MAL_GetGroup_NicPhysicalHBA(tags[i], &p) == RM_STATUS_OK && p.sriov_state == kSriovEnabled) return true;
  }
  return false;
}

bool IsQMCenabled(const CCvnCNAMgmt& m, HBA_NAME name) {
  std::string type;
  return CurrentType(m, name, &type) && type == "QMC";
}

bool IsMultiChannelActive(const CCvnCNAMgmt& m, HBA_NAME name) {
  std::string type;
  return CurrentType(m, name, &type) && type != "N/A";
}

bool IsMultiChannelConfigured(const CCvnCNAMgmt& m, HBA_NAME name) {
  uint32_t asic = 0, port = 0;
  if (!PortTags(m, name, &asic, &port)) return false;
  const bool wrenfold = is_Wrenfold(name) != 0;
  MAL_CHANNEL_MGMT_CNA_INFO info{};
  if (!ChannelInfo(asic, &info, wrenfold)) return false;
  return FieldText(info.ConfiguredType) != (wrenfold ? "None" : "N/A");
}

bool IsMCSupported(const CCvnCNAMgmt& m, HBA_NAME name) {
  // The tag starts at 0: a failed lookup leaves it so, and the read of
  // tag 0 fails like any other.
  uint32_t asic = 0, port = 0;
  PortTags(m, name, &asic, &port);
  MAL_CHANNEL_MGMT_CNA_INFO info{};
  if (!ChannelInfo(asic, &info, false)) return true;
  return Upper(info.SupportedTypes, sizeof info.SupportedTypes).rfind("N/A", 0) != 0;
}

bool IsHPFLEXAvailable(const CCvnCNAMgmt& m, HBA_NAME name) {
  if (is_Wrenfold(name) == 0) return false;
  uint32_t asic = 0, port = 0;
  MAL_CHANNEL_MGMT_CNA_INFO info{};
  if (!PortTags(m, name, &asic, &port) || !ChannelInfo(asic, &info, true)) return false;
  return ListsHpflexType(std::string_view(info.SupportedTypes, strnlen(info.SupportedTypes, sizeof info.SupportedTypes)));
}

bool ListsHpflexType(std::string_view supportedTypes) {
  constexpr std::string_view kHpflex = "HPFLEX";
  std::string types(supportedTypes);
  for (char& c : types) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t start = 0; start <= types.size();) {
    const size_t end = std::min(types.find(',', start), types.size());
    if (std::string_view(types).substr(start, end - start).starts_with(kHpflex)) return true;
    start = end + 1;
  }
  return false;
}

bool Is1GInterface(const CCvnCNAMgmt& m, HBA_NAME name) {
  const CnaFunction* f = m.GetCnaFunction(name);
  if (f == nullptr || f->Port == nullptr) return false;
  const ModelValuesHold hold;
  const std::string& an = f->Port->ANSpeeds;
  const std::string& forced = f->Port->ForceSpeeds;
  if (an.empty() && forced.empty()) return false;
  for (const std::string* text : {&an, &forced})
    if (text->find("10Gb") != std::string::npos || text->find("40Gb") != std::string::npos) return false;
  return true;
}

bool IsDCBAvailable(const CCvnCNAMgmt& m, HBA_NAME name) {
  const Asking a{m, name, m.GetCnaFunction(name)};
  const bool candidate = Tessaly(a) || Wrenfold(a) || (a.f != nullptr && isPellixBoard(DeviceOf(a))) ||
                         (isMarlowen(m, name) && !is_NIC_Only_Combo(m, name));
  if (!candidate || Is1GInterface(m, name)) return false;
  uint32_t asic = 0, port = 0;
  MAL_DCBX_PORT_VARS vars{};
  return PortTags(m, name, &asic, &port) && MAL_GetDcbxPortVars(port, &vars) == RM_STATUS_OK &&
         vars.dcbx_state != kUnreadBool;
}

namespace {

/* The port's DCB record of `read` reads and its operational-mode flag did. */
template <typename Record>
bool OperationalModeRead(const CCvnCNAMgmt& m, HBA_NAME name, uint32_t (*read)(uint32_t, Record*)) {
  uint32_t asic = 0, port = 0;
  Record r{};
  return PortTags(m, name, &asic, &port) && read(port, &r) == RM_STATUS_OK && r.oper_operational_mode != kUnreadBool;
}

}  // namespace

bool IsETSAvailable(const CCvnCNAMgmt& m, HBA_NAME name) { return OperationalModeRead(m, name, MAL_GetPGProperties); }

bool IsQCNAvailable(const CCvnCNAMgmt& m, HBA_NAME name) { return OperationalModeRead(m, name, MAL_GetQCNProperties); }

bool IsPortRemoveAvailable(const CCvnCNAMgmt& m, HBA_NAME name) {
  uint32_t asic = 0, port = 0;
  if (!PortTags(m, name, &asic, &port)) return false;
  std::vector<uint32_t> ports(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (MAL_EnumeratePMPorts(asic, "ConfiguredProfile", &count, ports.data()) != RM_STATUS_OK) return false;
  for (uint32_t i = kFirstRemovablePort; i < std::min<uint32_t>(count, MAL_TAG_LIST_SIZE); ++i) {
    uint32_t function0 = 0;
    if (MalFindGroup(ports[i], {"Function0"}, &function0) != RM_STATUS_OK) continue;
    char protocols[kProtocolsTextBytes + 1] = {};
    MAL_PROP_ENTRY e[] = {{"AvailableProtocols", protocols, kProtocolsTextBytes}};
    if (MalRead(MAL_GetStringProperties, function0, e) != RM_STATUS_OK) continue;
    if (std::strstr(protocols, "None") != nullptr) return true;
  }
  return false;
}

bool IsLinkReconfigAvailable(const CCvnCNAMgmt& m, HBA_NAME name) {
  uint32_t asic = 0, port = 0, group = 0;
  if (!PortTags(m, name, &asic, &port) || MalChildGroup(asic, "LinkReconfiguration", &group) != RM_STATUS_OK)
    return false;
  std::vector<uint32_t> instances(MAL_TAG_LIST_SIZE);
  uint32_t count = 0;
  return MAL_get_valid_instances(group, "LinkConfig", instances.data(), &count) == RM_STATUS_OK && count >= 1;
}

bool isLinkUpOnAnySiblingPortFuncs(const CCvnCNAMgmt& m, HBA_NAME name) {
  std::vector<HBA_NAME> names(kFirstSiblingRoom);
  uint32_t count = kFirstSiblingRoom;
  uint32_t st = m.GetCnaFunctionsOnPort(name, names.data(), &count);
  if (st == RM_STATUS_ERROR_MORE_DATA) {
    names.resize(count);
    st = m.GetCnaFunctionsOnPort(name, names.data(), &count);
  }
  if (st != RM_STATUS_OK) return false;
  for (uint32_t i = 0; i < count && i < names.size(); ++i) {
    CnaFunction* f = m.GetCnaFunction(names[i]);
    if (f == nullptr) return false;
    if (FunctionUp(*f, names[i])) return true;
  }
  return false;
}
