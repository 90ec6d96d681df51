#include "cna/model/cna_port.h"

#include <algorithm>
#include <cstring>

#include "cna/model/model_lock.h"
#include "fc/inventory/conversions.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"
#include "mavrik/model_settings.h"
#include "mavrik/phy_channels.h"
#include "mavrik/status.h"

namespace {

/* Interface types of the 10GBASE-T ports. */
constexpr const char* kBaseTTypes[] = {"BASET_10GB_TYPE", "BASET_1000_TYPE"};

/* Bits 11-9 of the diagnostic status: the master/slave resolution. */
constexpr uint32_t kMasterSlaveMask = 0x7;
/* Bytes 1 and 2 of a stored, non-zero temperature. */
constexpr uint32_t kTemperatureMark = (0x69u << 16) | (0x6Eu << 8);

/* The beacon field of the port record: 1 on, 0 off. */
constexpr uint32_t kBeaconOn = 1;
constexpr uint32_t kBeaconOff = 0;
/* A field of the set record that leaves the setting alone. */
constexpr uint32_t kNoChange = UINT32_MAX;

/* The most characters of a VN-tag path that reach the model. */
constexpr size_t kVNTagPathChars = 256;
/* The longest cable length the model takes (a signed byte). */
constexpr int kMaxCableLength = 127;

uint32_t Bit(uint32_t status, int shift) { return MAL_DIAG_FIELD(status, shift, MAL_DIAG_BIT_MASK); }
uint32_t NotBit(uint32_t status, int shift) { return Bit(status, shift) ^ 1u; }

}  // namespace

void DecodeDiagStatus(uint32_t s, TenGBaseTValues* v) {
  v->EstimatedLength = MAL_DIAG_FIELD(s, MAL_DIAG_ESTIMATED_LENGTH_SHIFT, MAL_DIAG_ESTIMATED_LENGTH_MASK);
  v->LinkSpeed = NotBit(s, MAL_DIAG_LINK_SPEED3_SHIFT) << 2 | NotBit(s, MAL_DIAG_LINK_SPEED1_SHIFT) << 1 |
                 NotBit(s, MAL_DIAG_LINK_SPEED2_SHIFT);
  v->Advertisement = Bit(s, MAL_DIAG_ADVERT_10GBASET_SHIFT) << 2 | Bit(s, MAL_DIAG_ADVERT_1000BASET_SHIFT) << 1 |
                     Bit(s, MAL_DIAG_ADVERT_100BASET_SHIFT);
  v->MasterSlave = MAL_DIAG_FIELD(s, MAL_DIAG_MASTER_SLAVE3_SHIFT, kMasterSlaveMask);
  v->XAUILinkState = Bit(s, MAL_DIAG_XAUI_LINK_STATE_SHIFT);
  v->AutoNegStatus = Bit(s, MAL_DIAG_AUTONEG_STATUS_SHIFT);
  v->RemoteFaultDetected = Bit(s, MAL_DIAG_REMOTE_FAULT_SHIFT);
  v->AutoNegAbility = Bit(s, MAL_DIAG_AUTONEG_ABILITY_SHIFT);
  v->LinkState = Bit(s, MAL_DIAG_LINK_STATE_SHIFT);
  v->LinkPartnerAutoNegAbility = Bit(s, MAL_DIAG_LP_AUTONEG_ABILITY_SHIFT);
}

uint32_t MarkedTemperature(uint32_t temperature) {
  return temperature == 0 ? 0 : temperature | kTemperatureMark;
}

uint32_t CnaPort::GetProps() {
  MAL_PORT_PROPERTIES p{};
  const uint32_t group = MAL_GetGroup_PortDiscoveryAndConfiguration(PortTag, &p);
  if (group == RM_STATUS_OK) {
    const ModelValuesHold hold;
    PortNumber = p.port_number;
    PortState = p.port_state;
    BeaconState = p.beacon_state;
    PHYType = p.phy_type;
    PortLabel = PortLabelFromName(p.port_name);
    PortName = FieldText(p.port_name);
    InterfaceType = FieldText(p.interface_type);
    bool baseT = false;
    for (const char* type : kBaseTTypes) baseT = baseT || InterfaceType == type;
    Is10GBaseT = baseT;
    PhysicalLinkState = PhysicalLinkStateFromText(FieldText(p.physical_link_status));
    FCoEWWPN = Convert::StringToHbaName(p.fcoe_wwpn);
    FCoELinkSpeed = FieldText(p.fcoe_link_speed);
  } else {
    LogStatusAndTag(Log, "[GetPortProps]MAL_GetGroup_PortDiscoveryAndConfiguration returned status= ", group,
                    PortTag);
  }
  // A failed group read leaves the flag of the last good one; the flag is
  // read under the values lock, as a refresh on another thread writes it.
  const bool baseT = [this] {
    const ModelValuesHold hold;
    return Is10GBaseT;
  }();
  const uint32_t phy = baseT ? Read10GBaseT() : static_cast<uint32_t>(RM_STATUS_OK);
  ReadSpeedSettings();
  return group != RM_STATUS_OK ? group : phy;
}

uint32_t CnaPort::Read10GBaseT() {
  MAL_10GBASET_ATTRIBUTES a{};
  if (const uint32_t st = MAL_10GBaseT_GetAttributes(PortTag, &a); st != RM_STATUS_OK) {
    LogStatusAndTag(Log, "[GetPortProps]MAL_10GBaseT_GetAttributes returned status= ", st, PortTag);
    return st;
  }
  MAL_10GBASET_STATISTICS s{};
  const uint32_t st = MAL_10GBaseT_GetStatistics(PortTag, &s);
  if (st != RM_STATUS_OK)
    LogStatusAndTag(Log, "[GetPortProps]MAL_10GBaseT_GetStatistics returned status= ", st, PortTag);
  const ModelValuesHold hold;
  BaseT.DiagStatus = a.DiagStatus;
  DecodeDiagStatus(a.DiagStatus, &BaseT);
  BaseT.TimeSinceLinkHigh = a.TimeSinceLinkHigh;
  BaseT.TimeSinceLinkLow = a.TimeSinceLinkLow;
  BaseT.AverageMSEPairA = a.AverageMSEPairA;
  BaseT.AverageMSEPairB = a.AverageMSEPairB;
  BaseT.AverageMSEPairC = a.AverageMSEPairC;
  BaseT.AverageMSEPairD = a.AverageMSEPairD;
  BaseT.LDPCFrameHigh = a.LDPCFrameHigh;
  BaseT.LDPCFrameLow = a.LDPCFrameLow;
  BaseT.PHYCRC8High = a.PHYCRC8High;
  BaseT.PHYCRC8Low = a.PHYCRC8Low;
  BaseT.Temperature = MarkedTemperature(a.Temperature);
  BaseT.PairASNR = a.PairASNR;
  BaseT.PairBSNR = a.PairBSNR;
  BaseT.PairCSNR = a.PairCSNR;
  BaseT.PairDSNR = a.PairDSNR;
  BaseT.CableNVP = a.CableNVP;
  BaseT.LinkDownReason = a.LinkDownReason;
  // Stored whether read or not: zero when unread.
  BaseT.MDIPLLEventCounter = s.MDIPLLEventCounter;
  BaseT.MDI10GLinkupTimeCounter = s.MDI10GLinkupTimeCounter;
  BaseT.EMI10GEventCounter = s.EMI10GEventCounter;
  BaseT.PHYFrameCounter = s.PHYFrameCounter;
  BaseT.MDICRC8Counter = s.MDICRC8Counter;
  return st;
}

void CnaPort::ReadSpeedSettings() {
  MAL_PHY_PORT_SPEED_SETTINGS s{};
  if (MAL_GetPhyPortSpeedSettings(PortTag, &s) != RM_STATUS_OK) return;  // e.g. 251: no configured speed
  const ModelValuesHold hold;
  ANSpeeds = FieldText(s.an_speeds_supported);
  ProcessANSpeedList();
  ForceSpeeds = FieldText(s.force_speeds_supported);
  ConfiguredSpeed = FieldText(s.configured_speed);
  DACCableLength = static_cast<uint32_t>(s.dac_cable_length);
  if (s.mode >= RM_PHY_SPEED_DEFAULT && s.mode <= RM_PHY_SPEED_FORCE) SpeedMode = s.mode;
}

void CnaPort::ProcessANSpeedList() {
  ANSpeeds = ExtendSpeedList(ANSpeeds, [this](uint32_t n, std::string unit, const std::string& list) {
    std::vector<uint32_t> values;
    ANspeedVals(n, std::move(unit), &list, &values);
    return values;
  });
}

void CnaPort::ANspeedVals(uint32_t count, std::string unit, const std::string* list, std::vector<uint32_t>* values) {
  if (list == nullptr || values == nullptr) return;
  const std::vector<uint32_t> found = FindSpeedValues(count, std::move(unit), *list);
  values->insert(values->end(), found.begin(), found.end());
}

uint32_t CnaPort::UpdatePhysicalLinkStatus() {
  char text[MAL_VALUE_SIZE] = {};
  uint32_t state = 0;
  const uint32_t st = MAL_GetPhysicalLinkStatus(PortTag, text, &state);
  if (st == RM_STATUS_OK) {
    const ModelValuesHold hold;
    PhysicalLinkState = PhysicalLinkStateFromText(FieldText(text));
    PortState = state;
  }
  return st;
}

RM_BEACON_STATE CnaPort::GetBeaconing() {
  MAL_PORT_PROPERTIES p{};
  if (const uint32_t st = MAL_GetGroup_PortDiscoveryAndConfiguration(PortTag, &p); st != RM_STATUS_OK) {
    LogStatus(Log,
              "[PortDiscoConfig::Beaconing] Get op failed (MAL_GetGroup_PortDiscoveryAndConfiguration). rmStatus=",
              st);
    return RM_BEACON_UNKNOWN;
  }
  if (p.beacon_state == kBeaconOn) return RM_BEACON_ON;
  if (p.beacon_state == kBeaconOff) return RM_BEACON_OFF;
  return RM_BEACON_UNKNOWN;
}

uint32_t CnaPort::SetBeaconing(RM_BEACON_STATE state) {
  MAL_PORT_PHYS_SETTINGS s{};
  s.port_state = kNoChange;
  s.beacon_state = state == RM_BEACON_ON ? kBeaconOn : state == RM_BEACON_OFF ? kBeaconOff : kNoChange;
  const uint32_t st = MAL_SetPortPhysicalProperties(PortTag, &s);
  if (st != RM_STATUS_OK)
    LogStatus(Log, "[PortDiscoConfig::Beaconing] Set op failed (MAL_SetPortPhysicalProperties). rmStatus=", st);
  return st;
}

uint32_t CnaPort::GetTxThrottle(unsigned int* value) {
  if (value == nullptr) return RM_STATUS_ERROR;
  uint32_t read = 0;
  if (const uint32_t st = MAL_GetTxThrottle(PortTag, &read); st != RM_STATUS_OK) {
    LogStatus(Log, "[PortDiscoConfig::GetTxThrottle] Get op failed (MAL_GetTxThrottle). rmStatus=", st);
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  }
  *value = read;
  return RM_STATUS_OK;
}

uint32_t CnaPort::SetTxThrottle(unsigned int value) {
  if (const uint32_t st = MAL_SetTxThrottle(PortTag, static_cast<int32_t>(value)); st != RM_STATUS_OK) {
    LogStatus(Log, "[PortDiscoConfig::SetTxThrottle] Set op failed (MAL_SetTxThrottle). rmStatus=", st);
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  }
  return RM_STATUS_OK;
}

uint32_t CnaPort::SetVNTagConfigInfo(rmvntagconfigInfo* info, unsigned int functionNumber) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::string path(info->path, strnlen(info->path, std::min(sizeof info->path, kVNTagPathChars)));
  const uint32_t st = MAL_VNTagConfigProvisionInfo(PortTag, functionNumber, path.c_str());
  if (st != RM_STATUS_OK)
    LogStatus(Log, "[PortDiscoConfig::SetVNTagConfigInfo] Failed (MAL_VNTagConfigProvisionInfo). err=", st);
  return st;
}

uint32_t CnaPort::SetPhyPortSpeed(char* speed, RM_PHY_SPEED_MODE mode, int cableLength) {
  if (mode < RM_PHY_SPEED_DEFAULT || mode > RM_PHY_SPEED_FORCE) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // The model takes the length as a signed byte: a longer one would wrap
  // into another length, or into "not given".
  if (cableLength > kMaxCableLength) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const int8_t length = cableLength < 0 ? int8_t{-1} : static_cast<int8_t>(cableLength);
  const uint32_t st = MAL_SetPhyPortSpeedSettings(PortTag, speed, mode, length);
  if (st != RM_STATUS_OK)
    LogStatus(Log, "[PortDiscoConfig::SetPhyPortSpeed] Set op failed (MAL_SetPhyPortSpeedSettings). rmStatus=", st);
  return st;
}

uint32_t CnaPort::EraseConfig() { return EraseNeedingReboot(PortTag, "ErasePortAndDiscoveryConfiguration"); }
