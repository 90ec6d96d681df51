/*
 * Builds the discovery list of one port by sorting it into iSCSI, NIC, FCoE or plain Fibre Channel
 * and appending what that kind offers. FCoE and plain Fibre Channel ports first have their HBA API
 * attributes and board facts read under the port lock into HbaApiFacts; iSCSI and NIC functions
 * skip that phase and draw on the converged getters instead. The records then go through one
 * DiscoveryList, whose appender works on the caller's count, used size and limit. An attribute
 * whose getter fails is skipped, while a record that does not fit ends the build with status 191.
 */
#include "fc/ports/discovery_attributes.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/options.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/attributes/attribute_appender.h"
#include "fc/inventory/board_map.h"
#include "fc/attributes/converged_calls.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/ports/port_attributes.h"
#include "fc/attributes/port_calls.h"
#include "fc/inventory/port_lock.h"
#include "fc/attributes/port_reads.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/adapter_models.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/status.h"
#include "models/model_query.h"

namespace {

/* Adapter ids of the list. */
enum : uint16_t {
  // The list helpers use the same number to ask a getter and to tag the record it yields, so
  // changing a value here changes what is read as well as what is written.
  kHostName = 513,
  kManufacturer = 514,
  kSerialNumber = 515,
  kModel = 516,
  kModelDescription = 517,
  kNodeWwn = 518,
  kAdapterFamily = 527,
  kFabricName = 535,
  kVpdModel = 537,
  kVpdProgramType = 547,
  kVpdPortNumber = 553,
  kTargetMode = 554,
  kPciBus = 555,
  kFunctionType = 556,
  kPciSubsystemId = 557,
  kPortNumber = 559,
  kPciFunction = 560,
  kPciSubsystemVendorId = 561,
  kMacAddress = 571,
  k10GBaseT = 585,
  kPortNames = 586,
  kRunningInVm = 587,
};

constexpr uint32_t kRefreshAdapterPortAndFunction = 4;
constexpr uint32_t kFunctionTypeFcoe = 2;
constexpr uint32_t k10GBaseTPort = 2, kOtherPort = 1;
constexpr uint32_t kTextBytes = 256;
constexpr size_t kNameBytes = 8;

bool ConvergedTag(HBA_NAME name, uint32_t tag) {
  return ConvergedTagRefreshed(name, tag, kRefreshAdapterPortAndFunction);
}

/* What the HBA API phase read of a port. */
struct HbaApiFacts {
  HBA_ADAPTERATTRIBUTES adapter{};
  HBA_PORTATTRIBUTES port{};
  uint32_t family = 0;
  bool critical = false;
  uint16_t deviceId = 0, vendorId = 0, subsystemId = 0, subsystemVendorId = 0;
};

/* The board's facts read under the port lock with the HBA API attributes. */
void ReadBoardFacts(const HBA_NAME* name, int32_t board, bool fcoe, HbaApiFacts* facts) {
  if (board >= 0) {
    const auto b = static_cast<uint32_t>(board);
    facts->family = AdapterFamily(b);
    uint32_t temperature = 0;
    // The reading itself is dropped; only the status that reports a stopped adapter matters, and
    // it decides the final return value of buildDiscoveryAttributes.
    facts->critical = GetBoardTemp(b, &temperature) == RM_STATUS_ERROR_ADAPTER_STOPPED;
  }
  // A failure here is not passed on: the port then keeps the state the HBA API gave. FCoE ports
  // get their states from the converged getters in AppendHbaApiPort instead.
  if (!fcoe) updateFCPortState(*name, &facts->port.PortState);
  uint8_t revision = 0, single = 0;
  /* Ids stay 0 when they cannot be read. */
  if (board < 0 || GetPciIds(static_cast<uint32_t>(board), &facts->deviceId, &facts->vendorId, &facts->subsystemId,
                             &facts->subsystemVendorId, &revision, &single) != RM_STATUS_OK)
    facts->deviceId = facts->vendorId = facts->subsystemId = facts->subsystemVendorId = 0;
}

// The callback runs inside UnderPortLock and reports through point where the read ended, whether
// it succeeded or not. Board facts are added only to usable attributes, still within the callback,
// so both come from one hold of the lock.
uint32_t ReadHbaApiPhase(const HBA_NAME* name, int32_t board, bool fcoe, HbaApiFacts* facts) {
  return UnderPortLock("buildDiscoveryAttributes", name, [&](HBA_HANDLE handle, uint32_t* point) {
    AdapterReadEnd end;
    const HBA_STATUS read = ReadAdapterAndPortZero(handle, &facts->adapter, &facts->port, &end);
    if (read == HBA_STATUS_OK) ReadBoardFacts(name, board, fcoe, facts);
    *point = static_cast<uint32_t>(end);
    return read;
  });
}

/* The discovery list being built. */
class DiscoveryList {
 public:
  DiscoveryList(HBA_NAME name, uint8_t* first, uint32_t* count, uint16_t* used, uint16_t limit)
      : name_(name), out_(first, count, used, limit) {}
  AttributeAppender& out() { return out_; }

  // Returns false only when the record does not fit. A failed getter answers true, which lets All
  // go on with the next id; the three getters below keep the same rule.
  bool FcText(uint16_t id) {
    uint8_t text[kTextBytes] = {};
    if (CvnGetFCAttrStringByWwn(name_, id, text, sizeof text) != RM_STATUS_OK) return true;
    text[sizeof text - 1] = '\0';
    return out_.Text(id, reinterpret_cast<const char*>(text));
  }
  bool FcU32(uint16_t id) {
    uint32_t v = 0;
    return CvnGetFCAttrInt32ByWwn(name_, id, &v) != RM_STATUS_OK || out_.U32(id, v);
  }
  bool CnaText(uint16_t id) {
    char text[kTextBytes] = {};
    if (ThePortCalls().attr_string(name_, id, text, sizeof text) != RM_STATUS_OK) return true;
    text[sizeof text - 1] = '\0';
    return out_.Text(id, text);
  }
  bool CnaU32(uint16_t id) {
    uint32_t v = 0;
    return ThePortCalls().attr_int32(name_, id, &v) != RM_STATUS_OK || out_.U32(id, v);
  }
  bool All(std::initializer_list<uint16_t> ids, bool (DiscoveryList::*get)(uint16_t)) {
    for (uint16_t id : ids)
      if (!(this->*get)(id)) return false;
    return true;
  }
  /* 571 from the current MAC text "00-11-22-33-44-55": six bytes, two zero. */
  bool MacAddress() {
    char text[kTextBytes] = {};
    if (ThePortCalls().attr_string(name_, RM_PORT_ATTR_MAC_ADDRESS, text, sizeof text) != RM_STATUS_OK) return true;
    text[sizeof text - 1] = '\0';
    // Six pairs of digits and five separators make 17 characters. A shorter text, or one without a
    // dash after the first pair, leaves 571 out of the list.
    if (std::strlen(text) < 17 || text[2] != '-') return true;
    uint8_t mac[kNameBytes] = {};
    for (size_t i = 0; i < 6; ++i) {
      // Pair i starts at character 3 * i: for i = 4 these are characters 12 and 13, which are 44
      // in the example and give the byte 0x44.
      const char group[3] = {text[3 * i], text[3 * i + 1], '\0'};
      mac[i] = static_cast<uint8_t>(std::strtoul(group, nullptr, 16));
    }
    return out_.Bytes(kMacAddress, mac, sizeof mac);
  }

 private:
  HBA_NAME name_;
  AttributeAppender out_;
};

/* The model texts of a Fibre Channel port: the VPD model, else the model
 * table's; RM_STATUS_OK, or the table's failure. */
uint32_t ResolveModel(HBA_NAME name, int32_t board, char (&vpdModel)[kTextBytes], ADAPTER_MODEL_DESC* desc) {
  const bool got = CvnGetFCAttrStringByWwn(name, kVpdModel, reinterpret_cast<uint8_t*>(vpdModel), kTextBytes) ==
                   RM_STATUS_OK;
  vpdModel[kTextBytes - 1] = '\0';
  // A text left in the buffer counts as an answer even when the getter reported a failure; the
  // table is asked only when there was neither.
  if (got || vpdModel[0] != '\0') return RM_STATUS_OK;
  uint16_t device = 0, vendor = 0, subsystem = 0, subvendor = 0;
  uint8_t revision = 0, single = 0;
  if (board >= 0) GetPciIds(static_cast<uint32_t>(board), &device, &vendor, &subsystem, &subvendor, &revision, &single);
  *desc = models::AdapterModelQuery(device, vendor, subsystem, subvendor);
  return GetAdapterModelAndDesc(desc) & 0xFF;
}

// The model is settled before this function appends anything, but AppendHbaApiPort has already
// added its first records, so a failure here leaves a partly filled list.
uint32_t AppendFibreChannelPort(DiscoveryList& list, HBA_NAME name, int32_t board, const HbaApiFacts& f) {
  char vpdModel[kTextBytes] = {};
  ADAPTER_MODEL_DESC desc{};
  const uint32_t model = ResolveModel(name, board, vpdModel, &desc);
  if (model != RM_STATUS_OK) return model;
  AttributeAppender& out = list.out();
  uint32_t type = 0;
  uint8_t kind = 0;
  if (CvnGetFCAttrInt32ByWwn(name, kFunctionType, &type) == RM_STATUS_OK) {
    if (!out.U32(kFunctionType, type)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    kind = static_cast<uint8_t>(type);
  }
  // The VPD text only chooses the source: when there is one, the model and description come from
  // the HBA API adapter attributes, otherwise from the model table's entry.
  const bool vpdKnown = vpdModel[0] != '\0';
  desc.model[sizeof desc.model - 1] = '\0';
  desc.shortDescription[sizeof desc.shortDescription - 1] = '\0';
  const std::string modelText = vpdKnown ? TextOf(f.adapter.Model) : std::string(desc.model);
  const std::string description = vpdKnown ? TextOf(f.adapter.ModelDescription) : std::string(desc.shortDescription);
  // The low byte of the function type is listed here, 0 when it could not be read. Physical state
  // and port state both carry the one HBA API state, as updateFCPortState left it.
  const bool fit = out.U32(kFunctionType, kind) && list.FcText(kSerialNumber) && out.Text(kModel, modelText.c_str()) &&
                   out.Text(kModelDescription, description.c_str()) &&
                   out.U32(RM_PORT_ATTR_PHYSICAL_STATE, f.port.PortState) &&
                   out.U32(RM_PORT_ATTR_PORT_STATE, f.port.PortState) && list.FcText(kPortNames);
  return fit ? RM_STATUS_OK : RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}

uint32_t AppendHbaApiPort(DiscoveryList& list, HBA_NAME name, int32_t board, bool fcoe, HbaApiFacts& f,
                          uint32_t targetMode) {
  AttributeAppender& out = list.out();
  if (!(out.Bytes(kNodeWwn, f.adapter.NodeWWN.wwn, kNameBytes) &&
        out.Text(kManufacturer, TextOf(f.adapter.Manufacturer).c_str()) &&
        out.Bytes(kFabricName, f.port.FabricName.wwn, kNameBytes) &&
        out.U32(RM_PORT_ATTR_DISCOVERED_PORTS, f.port.NumberofDiscoveredPorts) &&
        out.U32(kPciSubsystemVendorId, f.subsystemVendorId) && out.U32(kPciSubsystemId, f.subsystemId)))
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (fcoe) {
    // For FCoE the family record carries the PCI device id in place of the board's family code.
    f.family = f.deviceId;
    if (!(out.U32(kFunctionType, kFunctionTypeFcoe) && list.All({kSerialNumber, kModel}, &DiscoveryList::CnaText) &&
          list.All({kPortNumber, RM_PORT_ATTR_PORT_STATE, RM_PORT_ATTR_PHYSICAL_STATE}, &DiscoveryList::CnaU32)))
      return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  } else {
    const uint32_t status = AppendFibreChannelPort(list, name, board, f);
    if (status != RM_STATUS_OK) return status;
  }
  const bool fit = out.U32(kAdapterFamily, f.family) && list.All({kPciFunction, kPciBus}, &DiscoveryList::FcU32) &&
                   out.U32(kTargetMode, targetMode) &&
                   list.All({kVpdModel, kVpdProgramType, kVpdPortNumber}, &DiscoveryList::FcText);
  return fit ? RM_STATUS_OK : RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}

bool AppendIscsiOrNic(DiscoveryList& list, bool nic) {
  return list.All({kManufacturer, kSerialNumber, kModel}, &DiscoveryList::CnaText) && list.MacAddress() &&
         list.All({kAdapterFamily, kPciSubsystemVendorId, kPciSubsystemId, kFunctionType, kPciBus, kPciFunction,
                   kPortNumber, RM_PORT_ATTR_PORT_STATE, RM_PORT_ATTR_PHYSICAL_STATE},
                  &DiscoveryList::CnaU32) &&
         (!nic || list.CnaU32(RM_PORT_ATTR_SRIOV_STATE));
}

}  // namespace

uint32_t buildDiscoveryAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                  uint16_t limit) {
  if (name == nullptr || firstRecord == nullptr || count == nullptr || used == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // A negative board number does not end the build by itself; target mode, for one, is then listed
  // as 0.
  const int32_t board = CvnGetBoardNumber(name);
  // Each tag is asked only when the ones before it said no, so at most one of the three is true. A
  // port with none of them is handled as plain Fibre Channel.
  const bool iscsi = ConvergedTag(*name, FEATURE_TAG_IS_MW_iSCSI);
  const bool nic = !iscsi && ConvergedTag(*name, FEATURE_TAG_IS_MW_NIC);
  const bool fcoe = !iscsi && !nic && ConvergedTag(*name, FEATURE_TAG_IS_MW_FCoE);
  const bool hbaApi = !iscsi && !nic;
  HbaApiFacts facts;
  if (hbaApi) {
    // This read comes before the first append, so its failure returns with no record added.
    const uint32_t read = ReadHbaApiPhase(name, board, fcoe, &facts);
    if (read != RM_STATUS_OK) return read;
  }
  const uint32_t targetMode = board >= 0 ? IsTargetModeUsingBoardNum(board) : 0;
  DiscoveryList list(*name, firstRecord, count, used, limit);
  if (!list.out().Text(kHostName, HostNameText().c_str())) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (hbaApi) {
    const uint32_t status = AppendHbaApiPort(list, *name, board, fcoe, facts, targetMode);
    if (status != RM_STATUS_OK) return status;
  } else if (!AppendIscsiOrNic(list, nic)) {
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  }
  if (!list.out().U32(k10GBaseT, FeatureAnswersYes(*name, kTag10GBaseT) ? k10GBaseTPort : kOtherPort))
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  // Plain Fibre Channel ports got their port names in AppendFibreChannelPort, through the other
  // getter.
  if ((iscsi || nic || fcoe) && !list.CnaText(kPortNames)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (CvnIsRunningInVM() != 0 && !list.out().U32(kRunningInVm, 1)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return facts.critical ? RM_STATUS_ERROR_ADAPTER_STOPPED : RM_STATUS_OK;
}
