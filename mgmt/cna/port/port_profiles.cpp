/*
 * Profiles and the adapter port configuration of converged adapters: the
 * selectable profiles, choosing one by id or by a protocol mix, the whole
 * active and configured configuration in one record and writing the
 * configured one back, factory defaults, and the PCI function count with
 * ARI. All of it lives under the controller's "ProfileManagement" group.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/log.h"
#include "base/log_line.h"
#include "cna/port/channel_model.h"
#include "cna/port/channel_texts.h"
#include "mavrik/cna_config.h"
#include "mavrik/phy_channels.h"
#include "mavrik/status.h"

using channel_model::Child;
using channel_model::ReadText;
using channel_model::Tags;
using channel_model::TagList;
using channel_texts::Upper;

namespace {

constexpr char kProfileManagement[] = "ProfileManagement";
constexpr char kActiveProfile[] = "ActiveProfile";
constexpr char kConfiguredProfile[] = "ConfiguredProfile";
constexpr int32_t kDefaultFunctionCount = -1;  // MAL_SetMaxFunctionNumber's default marker
constexpr uint32_t kDefaultMaxFunctionNumber = 7;
constexpr uint32_t kLowestListedProfile = 16;
constexpr uint32_t kHighestListedProfile = 99;
constexpr int32_t kModesNotSupported = 294;  // the model's status for a refused MCType
constexpr uint32_t kRebootRequiredWidth = 35;

template <class T>
std::unique_ptr<T> Cleared() {
  return std::unique_ptr<T>(new (std::nothrow) T{});
}

bool Yes(const char* text) { return Upper(text) == "YES"; }

template <class T>
size_t Capped(T count, size_t most) {
  return std::min<size_t>(static_cast<size_t>(count), most);
}

/* The group of the profile `name` under the controller's profile manager. */
uint32_t ProfileGroup(uint32_t controller, const char* name, uint32_t* group) {
  uint32_t manager = 0;
  const uint32_t status = Child(controller, kProfileManagement, &manager);
  return status != RM_STATUS_OK ? status : Child(manager, name, group);
}

uint32_t ReadNumber(uint32_t group, const char* name, int base, uint32_t* number) {
  char text[MAL_VALUE_SIZE] = {};
  const uint32_t status = ReadText(group, name, text, sizeof text);
  if (status == RM_STATUS_OK) *number = static_cast<uint32_t>(std::strtoul(text, nullptr, base));
  return status;
}

uint32_t ReadProfiles(uint32_t controller, std::unique_ptr<MAL_PROFILE_INFO>* info) {
  *info = Cleared<MAL_PROFILE_INFO>();
  if (*info == nullptr) return RM_STATUS_ERROR_STALE_DATA;
  return MAL_GetProfileInfo(controller, info->get());
}

bool HasRoce(const MAL_PM_PROFILE& p) {
  for (size_t i = 0; i < Capped(p.ProtocolCount, MAL_PM_PROTOCOLS_MOST); ++i)
    if (p.Protocols[i].Protocol == MAL_PM_PROTOCOL_NIC_ROCE) return true;
  return false;
}

bool AllNic(const MAL_PM_PROFILE& p) {
  for (size_t i = 0; i < Capped(p.ProtocolCount, MAL_PM_PROTOCOLS_MOST); ++i)
    if (p.Protocols[i].Protocol != MAL_PM_PROTOCOL_NIC) return false;
  return true;
}

/* Functions of each protocol a mix asks for, or a profile offers. */
struct Mix {
  uint32_t count[MAL_PM_PROTOCOL_NIC_ROCE + 1] = {};
  bool has[MAL_PM_PROTOCOL_NIC_ROCE + 1] = {};
};

Mix Offered(const MAL_PM_PROFILE& p) {
  Mix m;
  for (size_t i = 0; i < Capped(p.ProtocolCount, MAL_PM_PROTOCOLS_MOST); ++i) {
    const uint32_t protocol = p.Protocols[i].Protocol;
    if (protocol > MAL_PM_PROTOCOL_NIC_ROCE || m.has[protocol]) continue;
    m.has[protocol] = true;
    m.count[protocol] = p.Protocols[i].FunctionCount;
  }
  return m;
}

/* The requested mix; 4 for a port or function count the record cannot hold. */
uint32_t Requested(const RM_PORT_PROTOCOLS& ports, Mix* m) {
  if (ports.PortCount > RM_PROFILE_PORTS_MAX) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (uint32_t p = 0; p < ports.PortCount; ++p) {
    const RM_PORT_PROTOCOL_ENTRY& port = ports.Ports[p];
    if (port.FunctionCount > RM_PROFILE_FUNCTIONS_MAX) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    for (uint32_t f = 0; f < port.FunctionCount; ++f)
      if (port.Protocol[f] >= RM_PROTOCOL_NIC && port.Protocol[f] <= RM_PROTOCOL_FCOE) ++m->count[port.Protocol[f]];
  }
  return RM_STATUS_OK;
}

/* NIC: at least as many as asked; iSCSI and FCoE: exactly as many, or
 * absent and none asked. NIC+RoCE is not looked at. */
bool Matches(const Mix& offered, const Mix& asked) {
  const bool nic = asked.count[RM_PROTOCOL_NIC] == 0 ||
                   (offered.has[RM_PROTOCOL_NIC] && offered.count[RM_PROTOCOL_NIC] >= asked.count[RM_PROTOCOL_NIC]);
  const auto exact = [&](uint32_t protocol) {
    return offered.has[protocol] ? offered.count[protocol] == asked.count[protocol] : asked.count[protocol] == 0;
  };
  return nic && exact(RM_PROTOCOL_ISCSI) && exact(RM_PROTOCOL_FCOE);
}

uint32_t SelectById(uint32_t controller, const MAL_PROFILE_INFO& info, uint32_t profile) {
  for (size_t i = 0; i < Capped(info.ProfileCount, MAL_PM_PROFILES_MOST); ++i)
    if (info.Profiles[i].ProfileId == profile) return MAL_SetProfileID(controller, static_cast<int32_t>(profile));
  return RM_STATUS_ERROR;
}

uint32_t SelectByMix(uint32_t controller, const MAL_PROFILE_INFO& info, const RM_PORT_PROTOCOLS& ports,
                     const Mix& asked) {
  const MAL_PM_PROFILE* match = nullptr;
  for (size_t i = 0; i < Capped(info.ProfileCount, MAL_PM_PROFILES_MOST) && match == nullptr; ++i)
    if (Matches(Offered(info.Profiles[i]), asked)) match = &info.Profiles[i];
  if (match == nullptr) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  auto block = Cleared<MAL_PM_PORT_CONFIG>();
  if (block == nullptr) return RM_STATUS_ERROR_STALE_DATA;
  block->ProfileId = match->ProfileId;
  block->PortCount = ports.PortCount;
  for (size_t p = 0; p < RM_PROFILE_PORTS_MAX; ++p) {
    block->Ports[p].FunctionCount = ports.Ports[p].FunctionCount;
    for (size_t f = 0; f < RM_PROFILE_FUNCTIONS_MAX; ++f)
      block->Ports[p].Functions[f].Protocol = ports.Ports[p].Protocol[f];
  }
  return MAL_SetPortProtocols(controller, block.get());
}

/* ---- reading the port configuration ---- */

/* What reading one profile needs besides its record. */
struct ProfileRead {
  uint32_t controller;
  const char* name;
  bool configured;
  uint32_t multichannelClass;
  RM_ADAPTER_PORT_CONFIG* config;
};

/* The storage maxima of the active profile's first port. */
uint32_t ReadMaxima(uint32_t port, RM_ADAPTER_PORT_CONFIG* config) {
  uint32_t storage = 0, fcoe = 0, iscsi = 0, nic = 0, roce = 0;
  MAL_PROP_ENTRY entries[] = {{"MaxStoragePFCount", &storage, sizeof storage},
                              {"MaxFCoEPFCount", &fcoe, sizeof fcoe},
                              {"MaxiSCSIPFCount", &iscsi, sizeof iscsi},
                              {"MaxNICPFCount", &nic, sizeof nic},
                              {"MaxRoCEPFCount", &roce, sizeof roce}};
  const uint32_t status = MAL_GetIntProperties(port, sizeof entries / sizeof entries[0], entries);
  if (status != RM_STATUS_OK) return status;
  config->MaxFCoEPFCount = fcoe;
  config->MaxiSCSIPFCount = iscsi;
  config->Flags &= static_cast<uint8_t>(~(RM_PORT_CONFIG_STORAGE | RM_PORT_CONFIG_STORAGE_SHARED | RM_PORT_CONFIG_STORAGE_MULTI));
  if (storage >= 1) config->Flags |= RM_PORT_CONFIG_STORAGE;
  if (storage > 0 && fcoe + iscsi <= storage) config->Flags |= RM_PORT_CONFIG_STORAGE_SHARED;
  if (fcoe > 1 && iscsi > 1 && storage > 1) config->Flags |= RM_PORT_CONFIG_STORAGE_MULTI;
  return RM_STATUS_OK;
}

/* The configured-only flags of a function: available protocols, and
 * whether it may be set to none. */
uint32_t ReadAvailable(const ProfileRead& r, uint32_t tag, size_t port, size_t index, RM_PROFILE_FUNCTION* f) {
  char text[MAL_VALUE_SIZE] = {};
  uint32_t status = ReadText(tag, "State", text, sizeof text);
  if (status != RM_STATUS_OK) return status;
  if (std::strcmp(text, "Disabled") == 0) f->Protocol = RM_PROTOCOL_NONE;
  status = ReadText(tag, "AvailableProtocols", text, sizeof text);
  if (status != RM_STATUS_OK) return status;
  const std::string available = text;
  if (available.find("NIC") != std::string::npos) f->Flags |= RM_FUNCTION_AVAILABLE_NIC;
  if (available.find("iSCSI") != std::string::npos) f->Flags |= RM_FUNCTION_AVAILABLE_ISCSI;
  if (available.find("FCoE") != std::string::npos) f->Flags |= RM_FUNCTION_AVAILABLE_FCOE;
  const bool firstOfAdapter = port == 0 && index == 0;
  const bool nparFirst = r.multichannelClass == RM_MC_MODE_NPAR && index == 0;
  if (available.find("None") != std::string::npos && !firstOfAdapter && r.multichannelClass != 0 && !nparFirst)
    f->Flags |= RM_FUNCTION_MAY_BE_NONE;
  return RM_STATUS_OK;
}

uint32_t ReadFunction(const ProfileRead& r, uint32_t tag, size_t port, size_t index, RM_PROFILE_FUNCTION* f) {
  uint32_t status = ReadNumber(tag, "FunctionNumber", 16, &f->FunctionNumber);
  char text[MAL_VALUE_SIZE] = {};
  if (status == RM_STATUS_OK) status = ReadText(tag, "Protocol", text, sizeof text);
  if (status != RM_STATUS_OK) return status;
  f->Protocol = channel_texts::FunctionProtocol(text);
  status = ReadText(tag, "SRIOVState", text, sizeof text);
  if (status != RM_STATUS_OK) return status;
  f->Flags = std::strcmp(text, "Enabled") == 0 ? RM_FUNCTION_SRIOV_ENABLED : 0;
  MAL_PROP_ENTRY mac = {"MACAddress", f->MACAddress, sizeof f->MACAddress};
  status = MAL_GetMacAddrProperties(tag, 1, &mac);
  if (status != RM_STATUS_OK) return status;
  if (!r.configured) return RM_STATUS_OK;
  return ReadAvailable(r, tag, port, index, f);
}

/* SR-IOV of the NIC functions 0 of the ports. */
struct SriovNotes {
  bool on = false;
  bool off = false;
};

uint32_t ReadPort(const ProfileRead& r, uint32_t tag, size_t index, RM_PROFILE_PORT* port, SriovNotes* notes) {
  char text[MAL_VALUE_SIZE] = {};
  uint32_t status = ReadText(tag, "MCType", text, sizeof text);
  if (status != RM_STATUS_OK) return status;
  port->MCType = channel_texts::ModeOfWhole(text);
  if (index == 0 && !r.configured && (status = ReadMaxima(tag, r.config)) != RM_STATUS_OK) return status;
  LogLineIf(kLogModelEnumeration, "Calling MAL_EnumeratePMPortFunctions");
  TagList functions;
  if ((status = channel_model::PortFunctions(tag, &functions)) != RM_STATUS_OK) return status;
  // The record has 16 function slots, whatever the model lists.
  port->FunctionCount = static_cast<uint32_t>(Capped(functions.size(), RM_PROFILE_FUNCTIONS_MAX));
  for (size_t f = 0; f < port->FunctionCount; ++f) {
    RM_PROFILE_FUNCTION& function = port->Functions[f];
    if ((status = ReadFunction(r, functions[f], index, f, &function)) != RM_STATUS_OK) return status;
    if (f != 0 || function.Protocol != RM_PROTOCOL_NIC) continue;
    ((function.Flags & RM_FUNCTION_SRIOV_ENABLED) != 0 ? notes->on : notes->off) = true;
  }
  return RM_STATUS_OK;
}

uint32_t ReadProfile(const ProfileRead& r, RM_PROFILE_CONFIG* profile) {
  uint32_t group = 0;
  uint32_t status = ProfileGroup(r.controller, r.name, &group);
  if (status == RM_STATUS_OK) status = ReadNumber(group, "ProfileId", 10, &profile->ProfileId);
  if (status != RM_STATUS_OK) return status;
  LogLineIf(kLogModelEnumeration, "Calling MAL_EnumeratePMPorts");
  TagList ports;
  if ((status = channel_model::ProfilePorts(r.controller, r.name, &ports)) != RM_STATUS_OK) return status;
  // The record has 16 port slots, whatever the model lists.
  profile->PortCount = static_cast<uint32_t>(Capped(ports.size(), RM_PROFILE_PORTS_MAX));
  SriovNotes notes;
  uint32_t lastMode = 0;
  for (size_t p = 0; p < profile->PortCount; ++p) {
    if ((status = ReadPort(r, ports[p], p, &profile->Ports[p], &notes)) != RM_STATUS_OK) return status;
    if (profile->Ports[p].MCType != 0) lastMode = profile->Ports[p].MCType;
  }
  if (notes.on && !notes.off) profile->SriovFlags |= RM_PROFILE_SRIOV_ALL;
  if (notes.on && notes.off) profile->Counts |= RM_PROFILE_SRIOV_MIXED;
  for (size_t p = 0; p < profile->PortCount; ++p) profile->Ports[p].MCType = lastMode;
  return RM_STATUS_OK;
}

/* The port numbers of the port groups, into both profiles. */
void ReadPortNumbers(const TagList& groups, RM_ADAPTER_PORT_CONFIG* config) {
  for (size_t p = 0; p < Capped(groups.size(), RM_PROFILE_PORTS_MAX); ++p) {
    MAL_PORT_PROPERTIES group{};
    if (MAL_GetGroup_PortDiscoveryAndConfiguration(groups[p], &group) != RM_STATUS_OK) continue;
    if (group.port_name[0] < '0' || group.port_name[0] > '9') continue;
    const auto number = static_cast<uint8_t>(std::strtoul(group.port_name, nullptr, 10));
    config->Active.Ports[p].PortNumber = number;
    config->Configured.Ports[p].PortNumber = number;
  }
}

/* The function counts of the configured profile. */
uint32_t ReadFunctionCounts(uint32_t controller, RM_PROFILE_CONFIG* configured) {
  uint32_t group = 0;
  uint32_t ipl = 0;
  uint32_t status = ProfileGroup(controller, kConfiguredProfile, &group);
  if (status == RM_STATUS_OK) status = ReadNumber(group, "IPLMaxFunctionNumber", 10, &ipl);
  char settable[MAL_VALUE_SIZE] = {};
  if (status == RM_STATUS_OK) status = ReadText(group, "SettableMaxFunctionNumber", settable, sizeof settable);
  if (status != RM_STATUS_OK) return status;
  const uint32_t iplCount = (ipl + 1) & RM_PROFILE_COUNT_MASK;
  configured->Counts = static_cast<uint8_t>((configured->Counts & ~RM_PROFILE_COUNT_MASK) | iplCount);
  LogLineIf(kLogErrorDetail, "CRM_GetAdapterPortConfig: IPLMaxFunctionNumber=%d, IPLMaxFunctionCount set to %d.",
            static_cast<int>(ipl), static_cast<int>(iplCount));
  LogLineIf(kLogErrorDetail, "CRM_GetAdapterPortConfig: SettableMaxFunctionNumber=%s, MCType=%d.", settable,
            static_cast<int>(configured->Ports[0].MCType));
  uint32_t maxCount = 0;
  if (Yes(settable)) {
    uint32_t max = 0;
    if ((status = ReadNumber(group, "MaxFunctionNumber", 10, &max)) != RM_STATUS_OK) return status;
    maxCount = (max + 1) & RM_PROFILE_COUNT_MASK;
  }
  configured->SriovFlags =
      static_cast<uint8_t>((configured->SriovFlags & 0x03) | (maxCount << RM_PROFILE_MAX_FUNC_SHIFT));
  LogLineIf(kLogErrorDetail, "CRM_GetAdapterPortConfig: bSettableMaxFunctionNumber=%s, MaxFuncCount=%d.",
            Yes(settable) ? "TRUE" : "FALSE", static_cast<int>(maxCount));
  return RM_STATUS_OK;
}

/* ---- writing the configured profile ---- */

/* The result of a failed mode write whose model status was `code`. */
uint32_t ModeWriteFailure(int32_t code) {
  return code == kModesNotSupported ? RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED : RM_STATUS_ERROR_MAL_OR_VORI;
}

bool RoceProfile(const RM_PROFILE_CONFIG& configured, size_t ports) {
  for (size_t p = 0; p < Capped(ports, RM_PROFILE_PORTS_MAX); ++p)
    for (size_t f = 0; f < Capped(configured.Ports[p].FunctionCount, RM_PROFILE_FUNCTIONS_MAX); ++f)
      if (configured.Ports[p].Functions[f].Protocol == RM_PROTOCOL_NIC_ROCE) return true;
  return false;
}

/* Whether a function asked for protocol `asked` keeps the one it has
 * without a write: none asked of a function the configuration already has
 * disabled, or of one whose protocol text is none this library knows (it
 * read as none, and writing "NONE" would switch it off). */
bool KeepsItsProtocol(uint32_t tag, uint32_t asked) {
  if (asked != RM_PROTOCOL_NONE) return false;
  char text[MAL_VALUE_SIZE] = {};
  if (ReadText(tag, "State", text, sizeof text) == RM_STATUS_OK && std::strcmp(text, "Disabled") == 0) return true;
  return ReadText(tag, "Protocol", text, sizeof text) == RM_STATUS_OK && !channel_texts::KnownFunctionProtocol(text);
}

/* Whether the function's SR-IOV state cannot be changed ("N/A"): it is
 * then left as stored. */
bool SriovFixed(uint32_t tag) {
  char text[MAL_VALUE_SIZE] = {};
  return ReadText(tag, "SRIOVState", text, sizeof text) == RM_STATUS_OK && std::strcmp(text, "N/A") == 0;
}

uint32_t WriteFunctions(uint32_t portTag, size_t index, RM_PROFILE_PORT* port, bool roce) {
  TagList functions;
  uint32_t status = channel_model::PortFunctions(portTag, &functions);
  if (status != RM_STATUS_OK) return status;
  // The caller's record has 16 function slots; functions past them stay.
  for (size_t f = 0; f < Capped(functions.size(), RM_PROFILE_FUNCTIONS_MAX); ++f) {
    RM_PROFILE_FUNCTION& function = port->Functions[f];
    if (function.Protocol == RM_PORT_CONFIG_UNCHANGED) continue;
    if (!KeepsItsProtocol(functions[f], function.Protocol))
      channel_model::WriteText(functions[f], "Protocol", channel_texts::FunctionProtocolText(function.Protocol));
    if (roce) {
      LogLineIf(kLogModelEnumeration, "This is a RoCE profile and we are disabling SRIOV");
      function.Flags &= static_cast<uint8_t>(~RM_FUNCTION_SRIOV_ENABLED);
    }
    const bool sriov = (function.Flags & RM_FUNCTION_SRIOV_ENABLED) != 0;
    LogLineIf(kLogModelEnumeration, "Configured.PortList.Port[%zu].funcConfig.Function[%zu].SRIOV_Enabled = %d",
              index, f, sriov ? 1 : 0);
    if (SriovFixed(functions[f])) continue;
    status = channel_model::WriteText(functions[f], "SRIOVState", sriov ? "Enabled" : "Disabled");
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

/* The mode of the configured profile's first port before the change ("" when
 * its value cannot be read), and whether it could be read. */
uint32_t ModeBefore(const TagList& ports, std::string* mode, bool* read) {
  *read = false;
  if (ports.empty()) return RM_STATUS_OK;
  uint32_t property = 0;
  const uint32_t status = MAL_get_node_tag(ports[0], "MCType", &property, MAL_NODE_PROPERTY);
  if (status != RM_STATUS_OK) return status;
  char value[MAL_VALUE_SIZE] = {};
  *read = MAL_get_property_val(ports[0], property, value, sizeof value) == RM_STATUS_OK;
  *mode = *read ? Upper(value) : "";
  return RM_STATUS_OK;
}

uint32_t SetAriCount(HBA_NAME port, uint32_t count);

/* The set of CRM_SetAdapterPortConfig. `mayResetCount` is false for the set
 * CRM_SetAriFuncs makes itself: that set never resets the count again, so
 * a model that keeps answering an NPAR mode cannot make the two recurse. */
uint32_t SetPortConfig(HBA_NAME port, RM_ADAPTER_PORT_CONFIG* config, bool mayResetCount) {
  Tags tags;
  uint32_t status = channel_model::LookUp(port, &tags);
  TagList groups;
  if (status == RM_STATUS_OK) status = channel_model::PortGroups(tags.controller, &groups);
  MAL_CHANNEL_MGMT_CNA_INFO texts{};
  if (status == RM_STATUS_OK) status = MAL_GetChannelMgmtCnaInfo(tags.controller, &texts);
  if (status != RM_STATUS_OK) return status;
  RM_PROFILE_CONFIG& configured = config->Configured;
  if (channel_texts::ListsPrefix(texts.SupportedTypes, "HPQMC") && configured.Ports[0].MCType == RM_MC_MODE_QMC)
    configured.Ports[0].MCType = RM_MC_MODE_HPQMC;
  if (static_cast<int32_t>(configured.Ports[0].MCType) > 0 &&
      (status = channel_model::RejectSlowPorts(groups)) != RM_STATUS_OK)
    return status;
  uint32_t group = 0;
  if (configured.ProfileId != RM_PORT_CONFIG_UNCHANGED && ProfileGroup(tags.controller, kConfiguredProfile, &group) == 0)
    channel_model::WriteText(group, "ProfileId", std::to_string(configured.ProfileId).c_str());
  TagList ports;
  if ((status = channel_model::ProfilePorts(tags.controller, kConfiguredProfile, &ports)) != RM_STATUS_OK) return status;
  std::string before;
  bool beforeRead = false;
  if ((status = ModeBefore(ports, &before, &beforeRead)) != RM_STATUS_OK) return status;
  const bool roce = beforeRead && RoceProfile(configured, ports.size());
  // The caller's record has 16 port slots; ports past them stay.
  for (size_t p = 0; p < Capped(ports.size(), RM_PROFILE_PORTS_MAX); ++p) {
    RM_PROFILE_PORT& asked = configured.Ports[p];
    int32_t code = 0;
    if (asked.MCType != RM_PORT_CONFIG_UNCHANGED &&
        channel_model::WriteText(ports[p], "MCType", channel_texts::ModeText(asked.MCType), &code) != RM_STATUS_OK)
      return ModeWriteFailure(code);
    if ((status = WriteFunctions(ports[p], p, &asked, roce)) != RM_STATUS_OK) return status;
  }
  status = MAL_PM_SaveProfile(tags.controller);
  const bool leavesNpar = !ports.empty() && configured.Ports[0].MCType == RM_MC_MODE_NONE &&
                          before.compare(0, 4, "NPAR") == 0 && configured.SriovFlags > 3;
  if (status == RM_STATUS_OK && leavesNpar && mayResetCount) return SetAriCount(port, RM_PORT_CONFIG_UNCHANGED);
  return status;
}

/* ---- the ARI function count ---- */

/* Sets every function above 7 of the configured profile to none, and
 * writes the profile back when any changed. */
uint32_t ClearHighFunctions(HBA_NAME port) {
  auto config = Cleared<RM_ADAPTER_PORT_CONFIG>();
  if (config == nullptr) return RM_STATUS_ERROR_STALE_DATA;
  uint32_t status = CRM_GetAdapterPortConfig(port, config.get());
  LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: CRM_GetAdapterPortConfig returned %d", static_cast<int>(status));
  if (status != RM_STATUS_OK) return status;
  bool changed = false;
  RM_PROFILE_CONFIG& configured = config->Configured;
  for (size_t p = 0; p < Capped(configured.PortCount, RM_PROFILE_PORTS_MAX); ++p)
    for (size_t f = 0; f < Capped(configured.Ports[p].FunctionCount, RM_PROFILE_FUNCTIONS_MAX); ++f) {
      RM_PROFILE_FUNCTION& function = configured.Ports[p].Functions[f];
      if (function.FunctionNumber <= kDefaultMaxFunctionNumber || function.Protocol == RM_PROTOCOL_NONE) continue;
      function.Protocol = RM_PROTOCOL_NONE;
      changed = true;
    }
  if (!changed) return RM_STATUS_OK;
  status = SetPortConfig(port, config.get(), false);
  LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: CRM_SetAdapterPortConfig returned %d", static_cast<int>(status));
  return status;
}

/* Refuses counts the adapter does not take; `done` when nothing is to do. */
uint32_t CheckAriCount(uint32_t group, uint32_t count, bool* done) {
  const bool byDefault = count == RM_PORT_CONFIG_UNCHANGED;
  uint32_t ipl = 0;
  uint32_t status = ReadNumber(group, "IPLMaxFunctionNumber", 10, &ipl);
  if (status != RM_STATUS_OK) return status;
  if (!byDefault && count - 1 > ipl) {
    LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: ERROR: ariFunctionCount is out of range: ariFunctionCount=%d, IPLMaxFunctionNumber=%d",
              static_cast<int>(count), static_cast<int>(ipl));
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  uint32_t current = 0;
  if ((status = ReadNumber(group, "MaxFunctionNumber", 10, &current)) != RM_STATUS_OK) return status;
  if (!byDefault && count - 1 == current) {
    LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: New function count equals current. No changes made.");
    *done = true;
    return RM_STATUS_OK;
  }
  if (byDefault && current == kDefaultMaxFunctionNumber) {
    LogLineIf(kLogErrorDetail,
              "CRM_SetAriFuncs: The function count is already set to the default value. No changes made.");
    *done = true;
    return RM_STATUS_OK;
  }
  if (!byDefault && count != kDefaultMaxFunctionNumber + 1 && count != ipl + 1) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return RM_STATUS_OK;
}

uint32_t SetAriCount(HBA_NAME port, uint32_t count) {
  LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: ariFunctionCount = %u", count);
  Tags tags;
  uint32_t status = channel_model::LookUp(port, &tags);
  uint32_t group = 0;
  if (status == RM_STATUS_OK) status = ProfileGroup(tags.controller, kConfiguredProfile, &group);
  char settable[MAL_VALUE_SIZE] = {};
  if (status == RM_STATUS_OK) status = ReadText(group, "SettableMaxFunctionNumber", settable, sizeof settable);
  if (status != RM_STATUS_OK) return status;
  if (!Yes(settable)) {
    LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: ERROR: ARI not settable. SettableMaxFunctionNumber=%s", settable);
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  bool done = false;
  if ((status = CheckAriCount(group, count, &done)) != RM_STATUS_OK || done) return status;
  LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: All checks successful. Performing write");
  const bool byDefault = count == RM_PORT_CONFIG_UNCHANGED;
  if ((byDefault || count == kDefaultMaxFunctionNumber + 1) && (status = ClearHighFunctions(port)) != RM_STATUS_OK)
    return status;
  status = MAL_SetMaxFunctionNumber(tags.controller, byDefault ? kDefaultFunctionCount : static_cast<int32_t>(count - 1));
  LogLineIf(kLogErrorDetail, "CRM_SetAriFuncs: MAL_SetMaxFunctionNumber(ariFunctionCount=%d) returned %d",
            static_cast<int>(count), static_cast<int>(status));
  return status;
}

}  // namespace

extern "C" {

uint32_t CRM_ListProfiles(HBA_NAME port, RM_PROFILE_LIST* list) {
  if (list == nullptr) return RM_STATUS_ERROR_STALE_DATA;
  LogLineIf(kLogEntryTrace, "CRM_ListProfiles:");
  Tags tags;
  channel_model::LookUp(port, &tags);  // a failed look-up leaves tags 0, which the read then refuses
  std::unique_ptr<MAL_PROFILE_INFO> info;
  uint32_t status = ReadProfiles(tags.controller, &info);
  if (status != RM_STATUS_OK) return status;
  list->ActiveProfileId = info->Active.ProfileId;
  list->ConfiguredProfileId = info->Configured.ProfileId;
  if (list->Count < info->ProfileCount) {
    list->Count = info->ProfileCount;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  RM_CHANNEL_MGMT_CNA_INFO modes{};
  if ((status = CRM_GetChannelMgmtCNAInfo(port, &modes)) != RM_STATUS_OK) return status;
  uint32_t written = 0;
  for (size_t i = 0; i < Capped(info->ProfileCount, MAL_PM_PROFILES_MOST); ++i) {
    const MAL_PM_PROFILE& profile = info->Profiles[i];
    if (profile.ProfileId < kLowestListedProfile || profile.ProfileId > kHighestListedProfile || HasRoce(profile))
      continue;
    RM_PROFILE_ENTRY& entry = list->Entries[written++];
    entry.ProfileId = profile.ProfileId;
    std::snprintf(entry.Description, sizeof entry.Description, "%.*s", static_cast<int>(sizeof entry.Description - 1),
                  profile.ProfileDescription);
    entry.Flags = AllNic(profile) ? RM_PROFILE_ALL_NIC : 0;
  }
  list->Count = written;
  return RM_STATUS_OK;
}

uint32_t CRM_SetPortProtocols(HBA_NAME port, const RM_PORT_PROTOCOLS* ports, uint32_t profile) {
  LogLineIf(kLogEntryTrace, "CRM_SetPortProtocols:");
  Tags tags;
  channel_model::LookUp(port, &tags);  // as CRM_ListProfiles
  Mix asked;
  uint32_t status = RM_STATUS_OK;
  if (ports != nullptr && (status = Requested(*ports, &asked)) != RM_STATUS_OK) return status;
  std::unique_ptr<MAL_PROFILE_INFO> info;
  if ((status = ReadProfiles(tags.controller, &info)) != RM_STATUS_OK) return status;
  if (ports == nullptr) return SelectById(tags.controller, *info, profile);
  return SelectByMix(tags.controller, *info, *ports, asked);
}

uint32_t CRM_GetAdapterPortConfig(HBA_NAME port, RM_ADAPTER_PORT_CONFIG* config) {
  LogLineIf(kLogEntryTrace, "CRM_GetAdapterPortConfig:");
  if (config == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  uint32_t status = channel_model::LookUp(port, &tags);
  MAL_CHANNEL_MGMT_CNA_INFO texts{};
  if (status == RM_STATUS_OK) status = MAL_GetChannelMgmtCnaInfo(tags.controller, &texts);
  uint32_t manager = 0;
  if (status == RM_STATUS_OK) status = Child(tags.controller, kProfileManagement, &manager);
  char reboot[kRebootRequiredWidth] = {};
  if (status == RM_STATUS_OK) status = ReadText(manager, "RebootRequired", reboot, sizeof reboot);
  if (status != RM_STATUS_OK) return status;
  config->RebootRequired = Yes(reboot) ? 1 : 0;
  config->Flags = static_cast<uint8_t>((config->Flags & ~RM_PORT_CONFIG_REBOOT_REQUIRED) | config->RebootRequired);
  LogLineIf(kLogModelEnumeration, "Calling MAL_EnumerateHBas(PortDiscoveryAndConfiguration)");
  TagList groups;
  if ((status = channel_model::PortGroups(tags.controller, &groups)) != RM_STATUS_OK) return status;
  config->PortCount = config->PortCount2 = static_cast<uint32_t>(groups.size());
  config->Flags &= static_cast<uint8_t>(~RM_PORT_CONFIG_BIT6);
  const uint32_t mcClass = channel_texts::MultichannelClass(texts.SupportedTypes);
  const ProfileRead active = {tags.controller, kActiveProfile, false, mcClass, config};
  const ProfileRead configured = {tags.controller, kConfiguredProfile, true, mcClass, config};
  if ((status = ReadProfile(active, &config->Active)) != RM_STATUS_OK) return status;
  if ((status = ReadProfile(configured, &config->Configured)) != RM_STATUS_OK) return status;
  ReadPortNumbers(groups, config);
  if ((status = ReadFunctionCounts(tags.controller, &config->Configured)) != RM_STATUS_OK) return status;
  config->Version = RM_ADAPTER_PORT_CONFIG_VERSION;
  return RM_STATUS_OK;
}

uint32_t CRM_SetAdapterPortConfig(HBA_NAME port, RM_ADAPTER_PORT_CONFIG* config) {
  LogLineIf(kLogEntryTrace, "CRM_SetAdapterPortConfig:");
  if (config == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return SetPortConfig(port, config, true);
}

uint32_t CRM_SetAdapterPortConfigDefaults(HBA_NAME port) {
  LogLineIf(kLogEntryTrace, "CRM_SetAdapterPortConfigDefaults:");
  Tags tags;
  uint32_t status = channel_model::LookUp(port, &tags);
  if (status == RM_STATUS_OK) status = MAL_PM_SetFactoryDefaults(tags.controller);
  uint32_t group = 0;
  if (status == RM_STATUS_OK) status = ProfileGroup(tags.controller, kConfiguredProfile, &group);
  char settable[MAL_VALUE_SIZE] = {};
  if (status == RM_STATUS_OK) status = ReadText(group, "SettableMaxFunctionNumber", settable, sizeof settable);
  if (status != RM_STATUS_OK || !Yes(settable)) return status;
  status = MAL_SetMaxFunctionNumber(tags.controller, kDefaultFunctionCount);
  LogLineIf(kLogEntryTrace, "CRM_SetAdapterPortConfigDefaults: MAL_SetMaxFunctionNumber returned %d",
            static_cast<int>(status));
  return status;
}

uint32_t CRM_SetAriFuncs(HBA_NAME port, uint32_t ariFunctionCount) {
  LogLineIf(kLogEntryTrace, "CRM_SetAriFuncs:");
  return SetAriCount(port, ariFunctionCount);
}

}  // extern "C"
