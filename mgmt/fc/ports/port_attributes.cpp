/*
 * Builds the attribute list of one port and corrects the port state when the driver holds the link
 * down. buildPortAttributes starts the classification and BuildList appends in a fixed order: HBA
 * API values for Fibre Channel and FCoE, converged values for iSCSI, NIC and FCoE, then PHY
 * readings for 10GBASE-T. PortList works on the caller's count, used size and limit through these
 * steps, and the first record that does not fit ends the build. The port's lock is taken step by
 * step where a read needs it, not across the whole build. updateFCPortState also serves the
 * discovery list.
 */
#include "fc/ports/port_attributes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/options.h"
#include "base/port_attribute_list.h"
#include "fc/attributes/attribute_appender.h"
#include "fc/ports/link_speed.h"
#include "fc/ports/link_state.h"
#include "fc/inventory/lock_trace.h"
#include "fc/attributes/port_calls.h"
#include "fc/inventory/port_lock.h"
#include "fc/attributes/port_reads.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"

namespace {

constexpr uint16_t kAttrFunctionType = 556;
constexpr uint32_t kAttrDriverFeatures = 550;
/* Kind byte of a Tessaly Fibre Channel port (the low byte of 556). */
constexpr uint8_t kKindTessalyFc = 4;
/* Function type (800) of an FCoE function. */
constexpr uint32_t kFunctionTypeFcoe = 2;
/* CvnRefreshCNAAttrs mode: adapter and function. */
constexpr uint32_t kRefreshAdapterAndFunction = 10;
/* The driver's link state of a link held down; states above it, and 0,
 * leave the HBA API state as it is. */
constexpr uint8_t kLinkStateHeldDown = 7;
/* FEC state when it cannot be read. */
constexpr uint32_t kFecUnknown = 0xFFFFFFFF;
/* Capability word that stands for the supported speeds where the HBA API
 * reports none. */
constexpr uint32_t kCapabilityUsedAsSpeed = 0x8000;
constexpr uint32_t kTextBytes = 256;
constexpr uint32_t kSpeedTextBytes = 255;
constexpr size_t kNameBytes = 8;

/* What the port is, by the classification tags. */
struct PortKind {
  // iscsi, nic and baseT are set in buildPortAttributes; fcoe and tessalyFc only later in
  // BuildList, once the HBA API handle is found. Converged() therefore gives no final answer
  // before that point.
  bool iscsi = false;
  bool nic = false;
  bool fcoe = false;
  bool tessalyFc = false;
  bool baseT = false;
  // An FCoE function is both HbaApi and Converged, so it passes through both halves of BuildList.
  bool HbaApi() const { return !iscsi && !nic; }
  bool Converged() const { return iscsi || nic || fcoe; }
};

bool ConvergedTag(HBA_NAME name, uint32_t tag) {
  return ConvergedTagRefreshed(name, tag, kRefreshAdapterAndFunction);
}

/* The port list being built: every append that does not fit ends it. */
class PortList {
 public:
  PortList(HBA_NAME name, uint8_t* first, uint32_t* count, uint16_t* used, uint16_t limit)
      : name_(name), out_(first, count, used, limit) {}

  bool U32(uint16_t id, uint32_t v) { return out_.U32(id, v); }
  bool U64(uint16_t id, uint64_t v) { return out_.U64(id, v); }
  bool Text(uint16_t id, const char* t) { return out_.Text(id, t); }
  bool Bytes(uint16_t id, const void* v, uint16_t n) { return out_.Bytes(id, v, n); }

  /* Converged getters: the attribute is skipped when its getter fails. */
  bool CnaU32(uint16_t id) {
    uint32_t v = 0;
    return ThePortCalls().attr_int32(name_, id, &v) != RM_STATUS_OK || U32(id, v);
  }
  bool CnaU64(uint16_t id) {
    uint64_t v = 0;
    return ThePortCalls().attr_int64(name_, id, &v) != RM_STATUS_OK || U64(id, v);
  }
  bool CnaText(uint16_t id) {
    char text[kTextBytes] = {};
    if (ThePortCalls().attr_string(name_, id, text, sizeof text) != RM_STATUS_OK) return true;
    text[sizeof text - 1] = '\0';
    return Text(id, text);
  }
  // The speed pointer is handed on to the getter: for the speed text FCoE passes the HBA API port
  // speed, while the other calls leave it null.
  bool CnaSpeed(uint16_t id, const void* speed = nullptr) {
    char text[kTextBytes] = {};
    if (ThePortCalls().port_speed(name_, text, id, speed) != RM_STATUS_OK) return true;
    text[kSpeedTextBytes] = '\0';
    return Text(id, text);
  }
  // Stops at the first id that does not fit. Only getters that take just an id can be passed,
  // which is why CnaSpeed calls are written out one by one.
  bool All(std::initializer_list<uint16_t> ids, bool (PortList::*get)(uint16_t)) {
    for (uint16_t id : ids)
      if (!(this->*get)(id)) return false;
    return true;
  }

 private:
  HBA_NAME name_;
  AttributeAppender out_;
};

/* The Fibre Channel getter's 556 value. */
bool FunctionType(HBA_NAME name, uint32_t* value) {
  return CvnGetFCAttrInt32ByWwn(name, kAttrFunctionType, value) == RM_STATUS_OK;
}

/* Reads port 0's HBA API attributes under the port's lock and corrects the
 * state of a Fibre Channel port; the handle is closed. */
uint32_t ReadHbaApiPort(const HBA_NAME* name, HBA_HANDLE handle, const PortKind& kind, HBA_PORTATTRIBUTES* port) {
  return UnderPortLock("buildPortAttributes", name, handle, [&](HBA_HANDLE h, uint32_t* point) {
    PortReadEnd end;
    const HBA_STATUS read = ReadPortZeroAttributes(h, port, &end);
    // Done while the callback still runs, because the link readers behind updateFCPortState take
    // no lock of their own. Its status is dropped; on failure the HBA API state stands.
    if (read == HBA_STATUS_OK && !kind.fcoe) updateFCPortState(*name, &port->PortState);
    *point = static_cast<uint32_t>(end);
    return read;
  });
}

// Supported speed is left out for Tessaly ports, since AppendFibreChannelPort adds it after
// looking at the capability word. FCoE lists function type 2, other ports the kind byte.
bool AppendHbaApiPort(PortList& list, const HBA_PORTATTRIBUTES& p, const PortKind& kind, uint8_t kindByte) {
  return list.Bytes(RM_PORT_ATTR_NODE_WWN, p.NodeWWN.wwn, kNameBytes) &&
         list.Bytes(RM_PORT_ATTR_PORT_WWN, p.PortWWN.wwn, kNameBytes) &&
         list.Bytes(RM_PORT_ATTR_FABRIC_NAME, p.FabricName.wwn, kNameBytes) &&
         list.Bytes(RM_PORT_ATTR_SUPPORTED_FC4_TYPES, p.PortSupportedFc4Types.bits,
                    sizeof p.PortSupportedFc4Types.bits) &&
         list.Bytes(RM_PORT_ATTR_ACTIVE_FC4_TYPES, p.PortActiveFc4Types.bits, sizeof p.PortActiveFc4Types.bits) &&
         list.Text(RM_PORT_ATTR_SYMBOLIC_NAME, TextOf(p.PortSymbolicName).c_str()) &&
         list.Text(RM_PORT_ATTR_OS_DEVICE_NAME, TextOf(p.OSDeviceName).c_str()) &&
         list.U32(RM_PORT_ATTR_FUNCTION_TYPE, kind.fcoe ? kFunctionTypeFcoe : kindByte) &&
         list.U32(RM_PORT_ATTR_FC_ID, p.PortFcId) && list.U32(RM_PORT_ATTR_PORT_TYPE, p.PortType) &&
         list.U32(RM_PORT_ATTR_SUPPORTED_COS, p.PortSupportedClassofService) &&
         (kind.tessalyFc || list.U32(RM_PORT_ATTR_SUPPORTED_SPEED, p.PortSupportedSpeed)) &&
         list.U32(RM_PORT_ATTR_MAX_FRAME_SIZE, p.PortMaxFrameSize) &&
         list.U32(RM_PORT_ATTR_DISCOVERED_PORTS, p.NumberofDiscoveredPorts);
}

/* The rest of a Fibre Channel port's list, before its 10GBASE-T readings. */
bool AppendFibreChannelPort(PortList& list, const HBA_NAME* name, const HBA_PORTATTRIBUTES& p,
                            const PortKind& kind, uint8_t kindByte) {
  if (!list.U32(RM_PORT_ATTR_PHYSICAL_STATE, p.PortState) || !list.U32(RM_PORT_ATTR_PORT_STATE, p.PortState) ||
      !list.U32(RM_PORT_ATTR_SPEED, p.PortSpeed))
    return false;
  uint32_t type = 0;
  // 556 is asked again, and a fresh answer replaces the caller's kind byte; when the getter fails
  // the earlier byte stays in use.
  if (FunctionType(*name, &type)) {
    if (!list.U32(kAttrFunctionType, type)) return false;
    kindByte = static_cast<uint8_t>(type);
  }
  uint32_t fec = kFecUnknown;
  // When the reader answers OK without having read the FEC setting, 0xFFFFFFFF is listed; when the
  // reader itself fails, the id is skipped. It takes the port's semaphore, so it is called after
  // ReadHbaApiPort has finished.
  if (kindByte == kKindTessalyFc && getAddlPortAttributesSLI4(name, 0, &fec, &p, kindByte) == RM_STATUS_OK &&
      !list.U32(RM_PORT_ATTR_FEC_STATE, fec))
    return false;
  // From here on only Tessaly ports are concerned, told by the feature tag and not by the kind
  // byte tested above.
  if (!kind.tessalyFc) return true;
  char text[kTextBytes] = {};
  uint32_t capability = 0;
  const bool forced = getFCLinkSpeedAttrs(name, 0, &capability, text, sizeof text) == RM_STATUS_OK;
  // The capability word steps in only when the HBA API reported 0 and the word is exactly 0x8000;
  // with a capability of 0x8001 the list gets 0.
  const uint32_t supported = forced && p.PortSupportedSpeed == 0 && capability == kCapabilityUsedAsSpeed
                                 ? kCapabilityUsedAsSpeed
                                 : p.PortSupportedSpeed;
  if (!list.U32(RM_PORT_ATTR_SUPPORTED_SPEED, supported)) return false;
  return !forced || text[0] == '\0' || list.Text(RM_PORT_ATTR_CONFIGURED_SPEED, text);
}

/* "%.2g Gbit/sec" from 1000 Mbit/s up, else "%g Mbit/sec". */
std::string BandwidthText(double mbits) {
  // Gigabit values keep two significant digits: 2500 gives "2.5 Gbit/sec" and 10000 gives "10
  // Gbit/sec", while 500 gives "500 Mbit/sec".
  char text[64];
  if (mbits >= 1000)
    std::snprintf(text, sizeof text, "%.2g Gbit/sec", mbits / 1000);
  else
    std::snprintf(text, sizeof text, "%g Mbit/sec", mbits);
  return text;
}

/* 856 and 816 of an iSCSI function from its QoS record. */
bool AppendIscsiBandwidths(PortList& list, HBA_NAME name) {
  RM_ISCSI_QOS qos{};
  if (ThePortCalls().iscsi_get_qos(name, &qos) != RM_STATUS_OK) return true;
  // The record is scaled by 100 to get Mbit/s: a minimum of 25 becomes 2500 and reads "2.5
  // Gbit/sec".
  const double least = qos.min_bandwidth * 100.0;
  if (!list.Text(RM_PORT_ATTR_MIN_BANDWIDTH, BandwidthText(least).c_str())) return false;
  const double most = qos.max_bandwidth * 100.0;
  // A nonzero maximum is written as a bandwidth; 0 falls through to the port's own speed, and "0
  // Mbit/sec" is listed when that cannot be read either.
  if (most >= 1000 || qos.max_bandwidth != 0)
    return list.Text(RM_PORT_ATTR_MAX_BANDWIDTH, BandwidthText(most).c_str());
  /* No maximum: the port's speed. */
  char speed[kTextBytes] = {};
  if (ThePortCalls().port_speed(name, speed, RM_PORT_ATTR_SPEED_TEXT, nullptr) != RM_STATUS_OK)
    return list.Text(RM_PORT_ATTR_MAX_BANDWIDTH, BandwidthText(0).c_str());
  speed[kSpeedTextBytes] = '\0';
  return list.Text(RM_PORT_ATTR_MAX_BANDWIDTH, speed);
}

/* 849 and the four that go with it, when the function has a speed text. */
bool AppendConfiguredSpeed(PortList& list, HBA_NAME name) {
  char text[kTextBytes] = {};
  if (ThePortCalls().attr_string(name, RM_PORT_ATTR_CONFIGURED_SPEED, text, sizeof text) != RM_STATUS_OK) return true;
  text[sizeof text - 1] = '\0';
  // An empty text counts as no configured speed, and the mode, cable length and speed lists that
  // go with it are then left out too.
  if (text[0] == '\0') return true;
  return list.Text(RM_PORT_ATTR_CONFIGURED_SPEED, text) &&
         list.All({RM_PORT_ATTR_SPEED_MODE, RM_PORT_ATTR_DAC_CABLE_LENGTH}, &PortList::CnaU32) &&
         list.All({RM_PORT_ATTR_AN_SPEEDS_SUPPORTED, RM_PORT_ATTR_FORCED_SPEEDS_SUPPORTED}, &PortList::CnaText);
}

/* The converged model's values of an iSCSI, NIC or FCoE function. */
bool AppendConvergedFunction(PortList& list, HBA_NAME name, const PortKind& kind, const HBA_PORTATTRIBUTES& p) {
  const PortCalls& calls = ThePortCalls();
  if (kind.iscsi || kind.nic) {
    // The getter's buffer is taken as raw bytes here, not as text: its first 8 bytes are listed as
    // the port name.
    char text[kTextBytes] = {};
    if (calls.attr_string(name, RM_PORT_ATTR_PORT_WWN, text, sizeof text) == RM_STATUS_OK &&
        !list.Bytes(RM_PORT_ATTR_PORT_WWN, text, kNameBytes))
      return false;
    if (!list.All({RM_PORT_ATTR_MAX_MTU_SIZE, RM_PORT_ATTR_ISCSI_LDTO, RM_PORT_ATTR_ISCSI_DEFAULT_ETO,
                   RM_PORT_ATTR_FUNCTION_TYPE, RM_PORT_ATTR_SUPPORTED_SPEED, RM_PORT_ATTR_ISCSI_MAX_CDB_LENGTH},
                  &PortList::CnaU32) ||
        !list.All({RM_PORT_ATTR_PERMANENT_MAC, RM_PORT_ATTR_MAC_ADDRESS}, &PortList::CnaText))
      return false;
    uint32_t vnic = 0;
    // The flag is listed even when it is 0; the vNIC name, outer VLAN and bandwidths follow only
    // when it is not.
    if (calls.attr_int32(name, RM_PORT_ATTR_VNIC_ENABLED, &vnic) == RM_STATUS_OK) {
      if (!list.U32(RM_PORT_ATTR_VNIC_ENABLED, vnic)) return false;
      if (vnic != 0 && !(list.CnaText(RM_PORT_ATTR_VNIC_NAME) && list.CnaU32(RM_PORT_ATTR_VNIC_OUTER_VLAN) &&
                         list.All({RM_PORT_ATTR_VNIC_MIN_BANDWIDTH, RM_PORT_ATTR_VNIC_MAX_BANDWIDTH},
                                  &PortList::CnaText)))
        return false;
    }
  }
  if (kind.nic &&
      !(list.CnaText(RM_PORT_ATTR_IF_NAME) && list.CnaU32(RM_PORT_ATTR_MTU_SIZE) &&
        list.All({RM_PORT_ATTR_PROTOCOL_IF_TYPE, RM_PORT_ATTR_LINK_TECHNOLOGY, RM_PORT_ATTR_CAPABILITIES,
                  RM_PORT_ATTR_ENABLED_CAPABILITIES},
                 &PortList::CnaText) &&
        list.CnaU32(RM_PORT_ATTR_SRIOV_STATE)))
    return false;
  /* iSCSI functions carry 778 twice. */
  if (kind.iscsi && !list.All({RM_PORT_ATTR_ISCSI_BOOT_BIOS, RM_PORT_ATTR_SUPPORTED_SPEED}, &PortList::CnaU32))
    return false;
  if (!list.All({RM_PORT_ATTR_PORT_STATE, RM_PORT_ATTR_PHYSICAL_STATE}, &PortList::CnaU32) ||
      !list.CnaText(RM_PORT_ATTR_PORT_INFO_TEXT) ||
      !list.All({RM_PORT_ATTR_INTERFACE_TYPE, RM_PORT_ATTR_PHY_TYPE}, &PortList::CnaU32) ||
      !AppendConfiguredSpeed(list, name))
    return false;
  if ((kind.iscsi || kind.nic) && !list.CnaSpeed(RM_PORT_ATTR_SPEED_TEXT)) return false;
  if (kind.fcoe) {
    if (!list.CnaSpeed(RM_PORT_ATTR_SPEED_TEXT, &p.PortSpeed)) return false;
    uint32_t throttle = 0;
    if (calls.get_pfc_throttle(name, &throttle) == RM_STATUS_OK && !list.U32(RM_PORT_ATTR_PFC_THROTTLE, throttle))
      return false;
  }
  if ((kind.fcoe || kind.nic) &&
      !(list.CnaSpeed(RM_PORT_ATTR_MIN_BANDWIDTH) && list.CnaSpeed(RM_PORT_ATTR_MAX_BANDWIDTH)))
    return false;
  // iSCSI takes its bandwidths from the QoS record, while FCoE and NIC got theirs from the speed
  // getter above.
  return !kind.iscsi || AppendIscsiBandwidths(list, name);
}

/* The PHY readings of a 10GBASE-T port. */
bool Append10GBaseT(PortList& list) {
  return list.All({RM_PORT_ATTR_10GBT_AN_ABILITY, RM_PORT_ATTR_10GBT_PARTNER_AN_ABILITY,
                   RM_PORT_ATTR_10GBT_ADVERTISED_SPEEDS, RM_PORT_ATTR_10GBT_AN_COMPLETE},
                  &PortList::CnaU32) &&
         list.CnaU64(RM_PORT_ATTR_10GBT_TIME_SINCE_LINK) &&
         list.All({RM_PORT_ATTR_10GBT_LINK_LENGTH, RM_PORT_ATTR_10GBT_TEMPERATURE, RM_PORT_ATTR_10GBT_PAIR_A_SNR,
                   RM_PORT_ATTR_10GBT_PAIR_B_SNR, RM_PORT_ATTR_10GBT_PAIR_C_SNR, RM_PORT_ATTR_10GBT_PAIR_D_SNR,
                   RM_PORT_ATTR_10GBT_MSE_PAIR_A, RM_PORT_ATTR_10GBT_MSE_PAIR_B, RM_PORT_ATTR_10GBT_MSE_PAIR_C,
                   RM_PORT_ATTR_10GBT_MSE_PAIR_D, RM_PORT_ATTR_10GBT_NVP, RM_PORT_ATTR_PHY_LINK_DOWN_REASON},
                  &PortList::CnaU32) &&
         list.All({RM_PORT_ATTR_10GBT_LDPC_FRAMES, RM_PORT_ATTR_10GBT_PHY_CRC8}, &PortList::CnaU64) &&
         list.All({RM_PORT_ATTR_PHY_CONFIGURATION_ID, RM_PORT_ATTR_PHY_FW_VERSION}, &PortList::CnaText);
}

/* Every step after the classification. */
uint32_t BuildList(const HBA_NAME* name, PortList& list, PortKind& kind) {
  HBA_PORTATTRIBUTES port{};
  if (kind.HbaApi()) {
    // ReadHbaApiPort closes this handle, so a return placed between here and that call would leave
    // it open.
    const HBA_HANDLE handle = findHbaByWwn(name, 1);
    if (handle == 0) return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
    kind.fcoe = ConvergedTag(*name, FEATURE_TAG_IS_MW_FCoE);
    if (!kind.fcoe) kind.tessalyFc = FeatureAnswersYes(*name, FEATURE_TAG_IS_TESSALY_FC);
    const uint32_t read = ReadHbaApiPort(name, handle, kind, &port);
    if (read != RM_STATUS_OK) return read;
    uint8_t kindByte = 0;
    uint32_t type = 0;
    if (FunctionType(*name, &type)) {
      if (!list.U32(kAttrFunctionType, type)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
      // Only the low byte serves as the kind: a value of 0x104 is listed as 260 and gives kind 4,
      // Tessaly Fibre Channel.
      kindByte = static_cast<uint8_t>(type);
    }
    if (!AppendHbaApiPort(list, port, kind, kindByte)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    if (!kind.fcoe && !AppendFibreChannelPort(list, name, port, kind, kindByte))
      return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  }
  if (kind.Converged() && !AppendConvergedFunction(list, *name, kind, port))
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (kind.baseT && !Append10GBaseT(list)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (kind.nic && !list.CnaU32(RM_PORT_ATTR_VEPA_STATE)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return RM_STATUS_OK;
}

const PortAttributeBuilder kPortAttributeBuilder = {.build = buildPortAttributes};
// Initialising this flag registers the builder during static initialisation, before anything has
// to call into this code; the comma expression only supplies the flag's value. The builder object
// is static, so the pointer handed over stays valid.
const bool kPortAttributeBuilderRegistered = (RegisterPortAttributeBuilder(&kPortAttributeBuilder), true);

}  // namespace

uint32_t buildPortAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                             uint16_t limit) {
  if (name == nullptr || firstRecord == nullptr || count == nullptr || used == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PortKind kind;
  kind.iscsi = ConvergedTag(*name, kTagConvergedIscsi);
  // NIC is asked only when iSCSI said no, so the two never hold together.
  if (!kind.iscsi) kind.nic = ConvergedTag(*name, FEATURE_TAG_IS_MW_NIC);
  kind.baseT = FeatureAnswersYes(*name, kTag10GBaseT);
  PortList list(*name, firstRecord, count, used, limit);
  // The status is cut to its low byte; the codes BuildList itself gives, such as 191, fit in it
  // unchanged.
  return BuildList(name, list, kind) & 0xFF;
}

// Works out whether the driver holds the link down and rewrites the state to match. Every return
// before the last leaves the state as it was, so a caller can ignore the status and keep the HBA
// API value.
uint32_t updateFCPortState(HBA_NAME name, uint32_t* state) {
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t disable = 0;
  // Ports without the disable feature, and ports whose query fails, have nothing to correct and
  // count as success.
  if (_IntGetHBAFeature(name, FEATURE_TAG_PORTDISABLE, &disable) != RM_STATUS_OK || disable == 0) return RM_STATUS_OK;
  if (FeatureAnswersYes(name, FEATURE_TAG_IS_MW)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const int32_t board = CvnGetBoardNumber(&name);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint64_t features = 0;
  // A failed read of the feature word leaves the state alone and counts as success, whereas a word
  // without the link-down bit is reported as not supported.
  if (CvnGetFCAttrInt64ByWwn(name, kAttrDriverFeatures, &features) != RM_STATUS_OK) return RM_STATUS_OK;
  if ((features & VRK_FEATURE_PERSIST_LINK_DOWN) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint8_t heldDown = 0;
  const uint32_t persist = CRM_GetPersistLinkDownCfg(static_cast<uint32_t>(board), &heldDown);
  if (persist != RM_STATUS_OK) return persist;
  uint8_t link = 0;
  const uint32_t info = CRM_GetLinkInfo(static_cast<uint32_t>(board), &link);
  if (info != RM_STATUS_OK) return info;
  // Only link states 1 to 7 together with the persistent setting change anything. Link state 7
  // replaces whatever state the HBA API gave. With 1 to 6 only online and link-down are replaced:
  // for link state 3 an online port becomes RM_PORT_STATE_HELD_DOWN_ONLINE, and a port in some
  // other state stays as it is.
  if (link == 0 || link > kLinkStateHeldDown || heldDown == 0) return RM_STATUS_OK;
  if (link == kLinkStateHeldDown)
    *state = RM_PORT_STATE_HELD_DOWN;
  else if (*state == HBA_PORTSTATE_ONLINE)
    *state = RM_PORT_STATE_HELD_DOWN_ONLINE;
  else if (*state == HBA_PORTSTATE_LINKDOWN)
    *state = RM_PORT_STATE_HELD_DOWN_LINKDOWN;
  return RM_STATUS_OK;
}

// The handle only goes into the busy message; the two unnamed parameters are ignored.
uint32_t getAddlPortAttributesSLI4(const HBA_NAME* name, HBA_HANDLE handle, uint32_t* fecState, const void*,
                                   uint32_t) {
  if (name == nullptr || fecState == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (CvnGetBoardNumber(name) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (acquireHbaSemaphore(name) != RM_STATUS_OK) {
    WriteLockBusy("getAddlPortAttributesSLI4", handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  *fecState = kFecUnknown;
  uint8_t enabled = 0;
  // A failed read keeps the unknown value and the function still answers OK, so callers must look
  // at the value to tell whether the state is known.
  if (ThePortCalls().get_fec_enable(*name, &enabled) == RM_STATUS_OK) *fecState = enabled;
  TraceLock("getAddlPortAttributesSLI4: calling releaseHbaSemaphore: ");
  releaseHbaSemaphore(name);
  return RM_STATUS_OK;
}
