/*
 * Channel management of converged adapters: the adapter-wide multichannel
 * mode (supported, current and configured) and the channels of a port
 * with their types, bandwidths, logical links and VLANs. Every value
 * crosses the property model as text; the numbers of the records come
 * from the tables of channel_texts.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/log_line.h"
#include "cna/port/channel_model.h"
#include "cna/port/channel_texts.h"
#include "fc/features/feature_predicates.h"
#include "mavrik/cna_config.h"
#include "mavrik/features.h"
#include "mavrik/phy_channels.h"
#include "mavrik/status.h"

using channel_model::Feature;
using channel_model::Tags;
using channel_model::TagList;
using channel_texts::Upper;

namespace {

/* Interface types of one-gigabit ports, which have no channels. */
constexpr uint32_t kOneGigabitInterfaces[] = {3, 8, 9, 10};  // SFP 1 Gb, 1000BASE-T, 1000BASE-X, SGMII

// The comparison is case-sensitive, so the mode texts passed here are upper-cased first. A text
// shorter than the prefix does not match, and an empty one begins with none of the mode names.
bool Begins(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// The interface text is turned into its number by MapInterfaceType, and that number is looked up
// in the list above.
bool OneGigabitInterface(const char* interfaceType) {
  const uint32_t type = MapInterfaceType(interfaceType);
  return std::find(std::begin(kOneGigabitInterfaces), std::end(kOneGigabitInterfaces), type) !=
         std::end(kOneGigabitInterfaces);
}

/* The adapter's mode texts: from the profile manager on a Wrenfold adapter,
 * else from its channel management. */
uint32_t ReadModeTexts(HBA_NAME port, uint32_t controller, MAL_CHANNEL_MGMT_CNA_INFO* texts, uint32_t* wrenfold) {
  *wrenfold = Feature(port, FEATURE_TAG_MW_WRENFOLD);
  // Wrenfold is asked first: such an adapter is read through the profile manager even when its QMC
  // feature answers 0. The raw answer goes back through `wrenfold`, because the caller treats an
  // answer of 1 differently.
  if (*wrenfold != 0) return MAL_GetChannelMgmtCnaInfoWrf(controller, texts);
  if (Feature(port, FEATURE_TAG_MW_QMC) == 0) return RM_STATUS_ERROR_HW_NOT_SUPPORTED;
  return MAL_GetChannelMgmtCnaInfo(controller, texts);
}

/* Multichannel is offered and the adapter's modes can be read: then the
 * port's two tags. */
uint32_t Multichannel(HBA_NAME port, Tags* tags) {
  if (Feature(port, FEATURE_TAG_MW_QMC) == 0) return RM_STATUS_ERROR_HW_NOT_SUPPORTED;
  RM_CHANNEL_MGMT_CNA_INFO modes{};
  // Only the status of this read counts and the modes are dropped. An adapter whose supported list
  // reads "N/A" is thus turned away here, before anything of the port is read or written.
  const uint32_t status = CRM_GetChannelMgmtCNAInfo(port, &modes);
  return status != RM_STATUS_OK ? status : channel_model::LookUp(port, tags);
}

// The one LPVID of the model's record lands in one of two fields, by the configured mode. With
// LPVID 100 and outer VLAN 5, QMC gives VLAN 100 and vNIC1LPVID 0, VNIC1 gives VLAN 5 and
// vNIC1LPVID 100, and UFP gives VLAN 5 and vNIC1LPVID 0.
void FillChannel(const MAL_CHANNEL_INFO& from, uint32_t configuredMode, RM_CHANNEL_INFO* to) {
  to->PortType = channel_texts::ChannelType(from.Type);
  to->FunctionNumber = from.FunctionNumber;
  to->LogicalLinkState = from.LogicalLinkState;
  std::memcpy(to->MACAddress, from.MACAddress, sizeof to->MACAddress);
  const bool lpvidIsVlan = configuredMode == RM_MC_MODE_QMC || configuredMode == RM_MC_MODE_NPAR ||
                           configuredMode == RM_MC_MODE_VNIC2 || configuredMode == RM_MC_MODE_HPQMC;
  to->VLAN = lpvidIsVlan ? from.LPVID : from.OuterVLANID;
  to->vNIC1LPVID = configuredMode == RM_MC_MODE_VNIC1 ? from.LPVID : 0;
  to->MinBandwidth = from.MinBandwidth;
  to->MaxBandwidth = from.MaxBandwidth;
  const bool unnamed = from.vNICName[0] == '\0' || from.vNICName[0] == ' ';
  // The precision stops the read at the end of the source array, so a name that fills it without a
  // terminating NUL is still copied within bounds.
  std::snprintf(to->vNICName, sizeof to->vNICName, "%.*s", static_cast<int>(sizeof from.vNICName),
                unnamed ? "N/A" : from.vNICName);
}

/* The MCType of the first port of profile `profile`, upper-cased. */
uint32_t ProfileMode(uint32_t controller, const char* profile, std::string* mode) {
  LogLineIf(kLogModelEnumeration, "Calling MAL_EnumeratePMPorts (%s)", profile);
  TagList ports;
  uint32_t status = channel_model::ProfilePorts(controller, profile, &ports);
  // A profile without ports returns success and leaves `*mode` as the caller had it. An empty
  // string then stays empty and matches none of the mode prefixes.
  if (status != RM_STATUS_OK || ports.empty()) return status;
  char text[MAL_CHANNEL_TEXT_SIZE] = {};
  // ReadText writes the buffer only on success, so a failed read leaves it empty and `*mode`
  // becomes empty along with the failing status.
  status = channel_model::ReadText(ports[0], "MCType", text, sizeof text);
  *mode = Upper(text);
  return status;
}

/* The active and configured mode texts, upper-cased. */
uint32_t ActiveAndConfigured(uint32_t controller, bool wrenfold, std::string* active, std::string* configured) {
  if (wrenfold) {
    // On a Wrenfold adapter the modes come from the first port of each of two profiles. The
    // configured one is read only when the active one did not fail.
    const uint32_t status = ProfileMode(controller, "ActiveProfile", active);
    return status != RM_STATUS_OK ? status : ProfileMode(controller, "ConfiguredProfile", configured);
  }
  MAL_CHANNEL_MGMT_CNA_INFO texts{};
  const uint32_t status = MAL_GetChannelMgmtCnaInfo(controller, &texts);
  *active = Upper(texts.CurrentType);
  *configured = Upper(texts.ConfiguredType);
  return status;
}

/* One set of channels: what is asked, what the mode texts say, the tags. */
struct ChannelSet {
  // A reference to the caller's record, which must outlive the set. `channels[n]` and
  // `asked.Channels[n]` describe the same channel, so the list may not be longer than the record's
  // array; CRM_SetChannelMgmtPortInfo cuts it before any writer runs.
  const RM_CHANNEL_MGMT_PORT_INFO& asked;
  std::string active;
  std::string configured;
  TagList channels;
  // Either text is enough, so an adapter that is about to enter or leave NPAR counts as well.
  bool npar() const { return Begins(active, "NPAR") || Begins(configured, "NPAR"); }
};

uint32_t SetPortTypes(const ChannelSet& s) {
  for (size_t n = 0; n < s.channels.size(); ++n) {
    // Under a configured NPAR the first and fourth channels of the list keep their type, whatever
    // the caller asks for them.
    if (Begins(s.configured, "NPAR") && (n == 0 || n == 3)) continue;
    const char* text = channel_texts::ChannelTypeText(s.asked.Channels[n].PortType);
    // ChannelTypeText has texts for FCoE, iSCSI and NIC alone. A channel asked to be of another
    // type, such as NIC with RoCE, is passed over without an error.
    if (text == nullptr) continue;
    const uint32_t status = MAL_SetChannelMgmtPortType(s.channels[n], text);
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

/* Lowers every channel's minimum first so that the new shares fit. */
uint32_t LowerMinimums(const ChannelSet& s) {
  // Two channels at minimums 50 and 50 that are to become 70 and 30 go through 1 and 1 here. The
  // later writes then total 71 and 100, where writing 70 straight away would have made 120. The
  // maximum is written back as read.
  for (size_t n = 0; n < s.channels.size(); ++n) {
    MAL_CHANNEL_INFO now{};
    uint32_t status = MAL_GetChannelMgmtChannelInfo(s.channels[n], &now);
    if (status != RM_STATUS_OK) return status;
    const int32_t max = static_cast<int32_t>(now.MaxBandwidth);
    if (s.asked.Channels[n].MinBandwidth == 0)
      status = MAL_SetChannelMgmtBandwidth(s.channels[n], 0, max);
    else if (now.MinBandwidth > 1)
      status = MAL_SetChannelMgmtBandwidth(s.channels[n], 1, max);
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

/* A channel to carry no traffic: bandwidth 0/0 and its link down (the link
 * writes not under NPAR). */
uint32_t Silence(const ChannelSet& s, uint32_t tag, const MAL_CHANNEL_INFO& now) {
  const bool linkUp = now.LogicalLinkState == 1;
  // A channel that is already down with a maximum of 0 needs no write at all.
  if (!linkUp && now.MaxBandwidth == 0) return RM_STATUS_OK;
  uint32_t status = RM_STATUS_OK;
  // The link is raised for the bandwidth write and lowered after it. A channel that is down with a
  // maximum of 40 gets link up, 0/0, link down; one that is up gets only the last two. A failing
  // step skips those after it.
  if (!linkUp && !s.npar()) status = MAL_SetChannelMgmtLogicalLinkState(tag, 1);
  if (status == RM_STATUS_OK) status = MAL_SetChannelMgmtBandwidth(tag, 0, 0);
  if (status == RM_STATUS_OK && !s.npar()) status = MAL_SetChannelMgmtLogicalLinkState(tag, 0);
  return status;
}

uint32_t SetBandwidths(const ChannelSet& s) {
  // If lowering fails, the loop condition keeps the loop from starting and that status is
  // returned. Minimums lowered before the failure are not put back.
  uint32_t status = LowerMinimums(s);
  for (size_t n = 0; n < s.channels.size() && status == RM_STATUS_OK; ++n) {
    const RM_CHANNEL_INFO& asked = s.asked.Channels[n];
    MAL_CHANNEL_INFO now{};
    status = MAL_GetChannelMgmtChannelInfo(s.channels[n], &now);
    if (status != RM_STATUS_OK) break;
    // Both values must be 0 to silence a channel. A minimum of 0 with a maximum above 0 is an
    // ordinary setting, and its link is brought up.
    if (asked.MinBandwidth == 0 && asked.MaxBandwidth == 0) {
      status = Silence(s, s.channels[n], now);
      continue;
    }
    if (now.LogicalLinkState != 1) status = MAL_SetChannelMgmtLogicalLinkState(s.channels[n], 1);
    if (status == RM_STATUS_OK)
      status = MAL_SetChannelMgmtBandwidth(s.channels[n], static_cast<int32_t>(asked.MinBandwidth),
                                           static_cast<int32_t>(asked.MaxBandwidth));
  }
  return status;
}

// Writes the LPVID first, then decides whether the link must be raised. `now` has to be the record
// read before the write, since the change is judged against its LPVID.
uint32_t SetNicLpvid(const ChannelSet& s, uint32_t tag, const RM_CHANNEL_INFO& asked, const MAL_CHANNEL_INFO& now) {
  const uint32_t mask = s.asked.SettableMask;
  uint32_t status = RM_STATUS_OK;
  // When both LPVID bits are set, the vNIC1 value wins. Without the vNIC1 bit, a configured VNIC1
  // or UFP gets no LPVID write.
  if ((mask & RM_CHANNEL_SETS_VNIC1_LPVID) != 0)
    status = MAL_SetChannelMgmtLPVID(tag, static_cast<int32_t>(asked.vNIC1LPVID));
  else if (!Begins(s.configured, "VNIC1") && !Begins(s.configured, "UFP"))
    status = MAL_SetChannelMgmtLPVID(tag, static_cast<int32_t>(asked.VLAN));
  if (status != RM_STATUS_OK) return status;
  const bool vlanChanged = (mask & RM_CHANNEL_SETS_LPVID) != 0 && asked.VLAN != now.LPVID;
  const bool vnic1Changed = (mask & RM_CHANNEL_SETS_VNIC1_LPVID) != 0 && asked.vNIC1LPVID != now.LPVID;
  // The link is left alone when the LPVID stays the same. It is also left alone at a minimum of 0,
  // so a channel silenced by SetBandwidths in the same call is not brought up again.
  if ((!vlanChanged && !vnic1Changed) || now.MinBandwidth == 0) return RM_STATUS_OK;
  // The link write is also skipped when the active mode already fits the kind of LPVID written:
  // QMC or VNIC2 for the plain one, VNIC1 for the vNIC1 one. With VLAN 200 asked over LPVID 100,
  // an active QMC returns here, while an active NPAR goes on to raise the link.
  const bool keepLink = ((mask & RM_CHANNEL_SETS_LPVID) != 0 && (Begins(s.active, "QMC") || Begins(s.active, "VNIC2"))) ||
                        ((mask & RM_CHANNEL_SETS_VNIC1_LPVID) != 0 && Begins(s.active, "VNIC1"));
  if (keepLink) return RM_STATUS_OK;
  return MAL_SetChannelMgmtLogicalLinkState(tag, 1);
}

uint32_t SetLpvids(const ChannelSet& s) {
  for (size_t n = 0; n < s.channels.size(); ++n) {
    MAL_CHANNEL_INFO now{};
    uint32_t status = MAL_GetChannelMgmtChannelInfo(s.channels[n], &now);
    if (status != RM_STATUS_OK) return status;
    // The type is the one the adapter holds now, not the one in the caller's record. Storage
    // channels get no LPVID; their link is raised if their minimum is above 0.
    const uint32_t type = channel_texts::ChannelType(now.Type);
    if (type == RM_CHANNEL_TYPE_NIC || type == RM_CHANNEL_TYPE_NIC_ROCE)
      status = SetNicLpvid(s, s.channels[n], s.asked.Channels[n], now);
    else if (now.MinBandwidth != 0)
      status = MAL_SetChannelMgmtLogicalLinkState(s.channels[n], 1);
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

}  // namespace

extern "C" {

uint32_t CRM_GetChannelMgmtCNAInfo(HBA_NAME port, RM_CHANNEL_MGMT_CNA_INFO* info) {
  LogLineIf(kLogEntryTrace, "CRM_GetChannelMgmtCNAInfo:");
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  uint32_t status = channel_model::LookUp(port, &tags);
  if (status != RM_STATUS_OK) return status;
  MAL_CHANNEL_MGMT_CNA_INFO texts{};
  uint32_t wrenfold = 0;
  status = ReadModeTexts(port, tags.controller, &texts, &wrenfold);
  if (status != RM_STATUS_OK) return status;
  *info = RM_CHANNEL_MGMT_CNA_INFO{};
  // The record has been cleared by now, so this refusal leaves zeros in it, while the failures
  // above leave it untouched. A Wrenfold answer of 1 skips the test.
  if (wrenfold != 1 && Begins(Upper(texts.SupportedTypes), "N/A")) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  info->SupportedModes = channel_texts::SupportedBits(texts.SupportedTypes);
  info->CurrentMode = channel_texts::ModeOfPrefix(texts.CurrentType);
  info->ConfiguredMode = channel_texts::ModeOfPrefix(texts.ConfiguredType);
  // A text without a known prefix, "N/A" among them, gives mode 0 and therefore reads as disabled.
  info->CurrentEnabled = info->CurrentMode != 0 ? 1 : 0;
  info->ConfiguredEnabled = info->ConfiguredMode != 0 ? 1 : 0;
  return RM_STATUS_OK;
}

uint32_t CRM_SetChannelMgmtCNAInfo(HBA_NAME port, const RM_CHANNEL_MGMT_CNA_INFO* info) {
  LogLineIf(kLogEntryTrace, "CRM_SetChannelMgmtCNAInfo:");
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  uint32_t status = Multichannel(port, &tags);
  if (status != RM_STATUS_OK) return status;
  MAL_CHANNEL_MGMT_CNA_INFO texts{};
  // Switching multichannel off is not subject to the port speed check below.
  if (info->ConfiguredEnabled == 0) {
    std::snprintf(texts.ConfiguredType, sizeof texts.ConfiguredType, "N/A");
  } else if (info->ConfiguredEnabled == 1) {
    std::snprintf(texts.ConfiguredType, sizeof texts.ConfiguredType, "%s",
                  channel_texts::EnableText(info->ConfiguredMode));
    // The mode belongs to the whole adapter, so the speeds of all its port groups are checked, not
    // just that of the port named by the caller.
    TagList groups;
    status = channel_model::PortGroups(tags.controller, &groups);
    if (status == RM_STATUS_OK) status = channel_model::RejectSlowPorts(groups);
    if (status != RM_STATUS_OK) return status;
  } else {
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  }
  return MAL_SetChannelMgmtCnaInfo(tags.controller, &texts);
}

uint32_t CRM_GetChannelMgmtPortInfo(HBA_NAME port, RM_CHANNEL_MGMT_PORT_INFO* info) {
  LogLineIf(kLogEntryTrace, "CRM_GetChannelMgmtPortInfo:");
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  uint32_t status = Multichannel(port, &tags);
  if (status != RM_STATUS_OK) return status;
  MAL_CHANNEL_MGMT_CNA_INFO texts{};
  status = MAL_GetChannelMgmtCnaInfo(tags.controller, &texts);
  // On a Wrenfold adapter the status of this second read replaces that of the first and alone
  // decides whether the call goes on.
  if (Feature(port, FEATURE_TAG_MW_WRENFOLD) != 0) status = MAL_GetChannelMgmtCnaInfoWrf(tags.controller, &texts);
  if (status != RM_STATUS_OK) return status;
  // The reader is given no length, so the array has to hold the most channels a port can have.
  // Zeroing it makes a record that is not filled read as zeros.
  std::array<MAL_CHANNEL_INFO, MAL_PORT_CHANNELS_MOST> records{};
  status = MAL_GetChannelMgmtPortInfo(tags.port, records.data());
  TagList channels;
  if (status == RM_STATUS_OK) status = channel_model::Channels(tags.port, &channels);
  MAL_PORT_PROPERTIES group{};
  if (status == RM_STATUS_OK) status = MAL_GetGroup_PortDiscoveryAndConfiguration(tags.port, &group);
  if (status != RM_STATUS_OK) return status;
  if (OneGigabitInterface(group.interface_type)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  // The record has room for 16 channels, whatever the model lists.
  const size_t count = std::min<size_t>(channels.size(), RM_CHANNELS_MAX);
  // The caller's record is written only from here on, after every check has passed. Entries past
  // the count keep what the caller had in them.
  info->ChannelCount = static_cast<uint32_t>(count);
  // The setter takes this same field as its list of what to write, so a record read and handed
  // back asks for everything the configured mode lets be set.
  info->SettableMask = channel_texts::SettableMask(texts.ConfiguredType);
  const uint32_t configured = channel_texts::ModeOfPrefix(texts.ConfiguredType);
  for (size_t n = 0; n < count; ++n) FillChannel(records[n], configured, &info->Channels[n]);
  return RM_STATUS_OK;
}

uint32_t CRM_SetChannelMgmtPortInfo(HBA_NAME port, const RM_CHANNEL_MGMT_PORT_INFO* info) {
  LogLineIf(kLogEntryTrace, "CRM_SetChannelMgmtPortInfo:");
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool wrenfold = Feature(port, FEATURE_TAG_MW_WRENFOLD) != 0;
  Tags tags;
  uint32_t status = Multichannel(port, &tags);
  if (status != RM_STATUS_OK) return status;
  ChannelSet set{*info, {}, {}, {}};
  status = ActiveAndConfigured(tags.controller, wrenfold, &set.active, &set.configured);
  std::array<MAL_CHANNEL_INFO, MAL_PORT_CHANNELS_MOST> records{};
  if (status == RM_STATUS_OK) status = MAL_GetChannelMgmtPortInfo(tags.port, records.data());
  if (status == RM_STATUS_OK) status = channel_model::Channels(tags.port, &set.channels);
  if (status != RM_STATUS_OK) return status;
  // The caller's record has 16 channels; more in the model stay as they are.
  if (set.channels.size() > RM_CHANNELS_MAX) set.channels.resize(RM_CHANNELS_MAX);
  const uint32_t mask = info->SettableMask;
  // The order matters: SetLpvids reads each channel again and goes by the type and minimum that
  // the first two steps left. The first failure ends the call, and what was written before it
  // stays.
  if ((mask & RM_CHANNEL_SETS_PORT_TYPE) != 0) status = SetPortTypes(set);
  if (status == RM_STATUS_OK && (mask & RM_CHANNEL_SETS_BANDWIDTH) != 0) status = SetBandwidths(set);
  if (status == RM_STATUS_OK && (mask & (RM_CHANNEL_SETS_LPVID | RM_CHANNEL_SETS_VNIC1_LPVID)) != 0)
    status = SetLpvids(set);
  return status;
}

}  // extern "C"
