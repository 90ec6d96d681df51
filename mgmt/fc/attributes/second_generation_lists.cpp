/* The second-generation adapter, port and statistics lists of Fibre
 * Channel ports. */
#include "mavrik/second_generation_lists.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "base/options.h"
#include "base/shared_services.h"
#include "fc/attributes/attribute_appender.h"
#include "fc/inventory/board_map.h"
#include "fc/attributes/diag_services.h"
#include "fc/attributes/hba_attributes.h"
#include "fc/inventory/port_lock.h"
#include "fc/attributes/port_statistics.h"
#include "fc/attributes/port_reads.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"

namespace {

constexpr size_t kNameBytes = 8;
constexpr uint32_t kVendorIdMask = 0xFFFF;
constexpr uint32_t kStatisticsWithExtras = 1;
/* The VPD texts are cut before use. */
constexpr size_t kVpdModelLast = sizeof(VRK_VPD::modelName) - 1;
constexpr size_t kVpdProgramTypeLast = sizeof(VRK_VPD::programType) - 1;

bool ValidArguments(const HBA_NAME* name, const uint8_t* first, const uint32_t* count, const uint16_t* used) {
  return name != nullptr && first != nullptr && count != nullptr && used != nullptr;
}

/* The adapter list after the HBA API ids; false when a record did not fit. */
uint32_t AppendAdapterRecords(AttributeAppender& list, const HBA_NAME* name, const HBA_ADAPTERATTRIBUTES& adapter,
                              const HBA_PORTATTRIBUTES& port) {
  ADDL_HBA_ATTRIBUTES addl{};
  if (getAddlHbaAttributes(name, 0, &addl, &adapter) != RM_STATUS_OK) return RM_STATUS_OK;
  const bool fit = list.Text(RM_HBA2_ATTR_OPERATIONAL_FW_VERSION, TextOf(addl.operationalFw).c_str()) &&
                   list.Text(RM_HBA2_ATTR_SLI1_FW_VERSION, TextOf(addl.sli1Fw).c_str()) &&
                   list.Text(RM_HBA2_ATTR_SLI2_FW_VERSION, TextOf(addl.sli2Fw).c_str()) &&
                   list.Text(RM_HBA2_ATTR_SLI3_FW_VERSION, TextOf(addl.sli3Fw).c_str()) &&
                   list.Bytes(RM_HBA2_ATTR_IEEE_ADDRESS, addl.ieeeAddress, sizeof addl.ieeeAddress) &&
                   list.U32(RM_HBA2_ATTR_PCI_DEVICE_ID, addl.pciDeviceId) &&
                   list.U32(RM_HBA2_ATTR_BOOT_BIOS_STATE, addl.bootBiosState) &&
                   list.Text(RM_HBA2_ATTR_BOOT_BIOS_VERSION, TextOf(addl.bootBiosVersion).c_str()) &&
                   list.Bytes(RM_HBA2_ATTR_FABRIC_NAME, port.FabricName.wwn, kNameBytes) &&
                   list.Text(RM_HBA2_ATTR_OP_FW_REVISION, TextOf(addl.opFwRevision).c_str()) &&
                   list.Text(RM_HBA2_ATTR_KERNEL_FW_VERSION, TextOf(addl.kernelFw).c_str());
  if (!fit) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  const int32_t board = CvnGetBoardNumber(name);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  VRK_VPD vpd{};
  vpd.version = 1;
  if (CVNVRKGetVPD(board, &vpd) == 0) {
    vpd.modelName[kVpdModelLast] = '\0';
    vpd.programType[kVpdProgramTypeLast] = '\0';
    if (vpd.modelName[0] != '\0') {
      if (!list.Text(RM_HBA2_ATTR_VPD_MODEL, vpd.modelName)) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
      if (vpd.programType[0] != '\0' && !list.Text(RM_HBA2_ATTR_VPD_PROGRAM_TYPE, vpd.programType))
        return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    }
  }
  if (!list.U32(RM_HBA2_ATTR_ADAPTER_FAMILY, AdapterFamily(static_cast<uint32_t>(board))))
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  uint32_t diag = 0;
  if (_IntDiagAvailable(*name, &diag) == RM_STATUS_OK && !list.U32(RM_HBA2_ATTR_DIAG_VERSION, diag))
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return RM_STATUS_OK;
}

uint64_t Counter(HBA_INT64 value) { return static_cast<uint64_t>(value); }
uint64_t Kilobytes(HBA_INT64 words) { return Counter(words) * 4 / 1024; }

/* One record of port 0 read under the port's lock; the read's end point
 * goes to the lock trace. */
template <class Record, class End>
uint32_t ReadPortZeroUnderLock(const char* builder, const HBA_NAME* name, Record* record,
                               HBA_STATUS (*read)(HBA_HANDLE, Record*, End*)) {
  return UnderPortLock(builder, name, [&](HBA_HANDLE handle, uint32_t* point) {
    End end;
    const HBA_STATUS status = read(handle, record, &end);
    *point = static_cast<uint32_t>(end);
    return status;
  });
}

}  // namespace

extern "C" uint32_t buildHbaAttributes2(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                        uint16_t limit) {
  if (!ValidArguments(name, firstRecord, count, used)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  HBA_ADAPTERATTRIBUTES adapter{};
  HBA_PORTATTRIBUTES port{};
  const uint32_t read = UnderPortLock("buildHbaAttributes2", name, [&](HBA_HANDLE handle, uint32_t* point) {
    AdapterReadEnd end;
    const HBA_STATUS status = ReadAdapterAndPortZero(handle, &adapter, &port, &end);
    *point = static_cast<uint32_t>(end);
    return status;
  });
  if (read != RM_STATUS_OK) return read;
  AttributeAppender list(firstRecord, count, used, limit);
  const bool fit = list.Text(RM_HBA2_ATTR_HOST_NAME, HostNameText().c_str()) &&
                   list.Bytes(RM_HBA2_ATTR_NODE_WWN, adapter.NodeWWN.wwn, kNameBytes) &&
                   list.Text(RM_HBA2_ATTR_MANUFACTURER, TextOf(adapter.Manufacturer).c_str()) &&
                   list.Text(RM_HBA2_ATTR_SERIAL_NUMBER, TextOf(adapter.SerialNumber).c_str()) &&
                   list.Text(RM_HBA2_ATTR_MODEL, TextOf(adapter.Model).c_str()) &&
                   list.Text(RM_HBA2_ATTR_MODEL_DESCRIPTION, TextOf(adapter.ModelDescription).c_str()) &&
                   list.Text(RM_HBA2_ATTR_NODE_SYMBOLIC_NAME, TextOf(adapter.NodeSymbolicName).c_str()) &&
                   list.Text(RM_HBA2_ATTR_HARDWARE_VERSION, TextOf(adapter.HardwareVersion).c_str()) &&
                   list.Text(RM_HBA2_ATTR_DRIVER_VERSION, TextOf(adapter.DriverVersion).c_str()) &&
                   list.Text(RM_HBA2_ATTR_OPTION_ROM_VERSION, TextOf(adapter.OptionROMVersion).c_str()) &&
                   list.Text(RM_HBA2_ATTR_FIRMWARE_VERSION, TextOf(adapter.FirmwareVersion).c_str()) &&
                   list.Text(RM_HBA2_ATTR_DRIVER_NAME, TextOf(adapter.DriverName).c_str()) &&
                   list.U32(RM_HBA2_ATTR_VENDOR_SPECIFIC_ID, adapter.VendorSpecificID & kVendorIdMask) &&
                   list.U32(RM_HBA2_ATTR_NUMBER_OF_PORTS, adapter.NumberOfPorts);
  if (!fit) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return AppendAdapterRecords(list, name, adapter, port);
}

extern "C" uint32_t buildPortAttributes2(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                         uint16_t limit) {
  if (!ValidArguments(name, firstRecord, count, used)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  HBA_PORTATTRIBUTES p{};
  const uint32_t read = ReadPortZeroUnderLock("buildPortAttributes2", name, &p, ReadPortZeroAttributes);
  if (read != RM_STATUS_OK) return read & 0xFF;
  AttributeAppender list(firstRecord, count, used, limit);
  const bool fit =
      list.Bytes(RM_PORT2_ATTR_NODE_WWN, p.NodeWWN.wwn, kNameBytes) &&
      list.Bytes(RM_PORT2_ATTR_PORT_WWN, p.PortWWN.wwn, kNameBytes) &&
      list.Bytes(RM_PORT2_ATTR_FABRIC_NAME, p.FabricName.wwn, kNameBytes) &&
      list.Bytes(RM_PORT2_ATTR_SUPPORTED_FC4_TYPES, p.PortSupportedFc4Types.bits,
                 sizeof p.PortSupportedFc4Types.bits) &&
      list.Bytes(RM_PORT2_ATTR_ACTIVE_FC4_TYPES, p.PortActiveFc4Types.bits, sizeof p.PortActiveFc4Types.bits) &&
      list.Text(RM_PORT2_ATTR_SYMBOLIC_NAME, TextOf(p.PortSymbolicName).c_str()) &&
      list.Text(RM_PORT2_ATTR_OS_DEVICE_NAME, TextOf(p.OSDeviceName).c_str()) &&
      list.U32(RM_PORT2_ATTR_FC_ID, p.PortFcId) && list.U32(RM_PORT2_ATTR_PORT_TYPE, p.PortType) &&
      list.U32(RM_PORT2_ATTR_PORT_STATE, p.PortState) &&
      list.U32(RM_PORT2_ATTR_SUPPORTED_COS, p.PortSupportedClassofService) &&
      list.U32(RM_PORT2_ATTR_SUPPORTED_SPEED, p.PortSupportedSpeed) && list.U32(RM_PORT2_ATTR_SPEED, p.PortSpeed) &&
      list.U32(RM_PORT2_ATTR_MAX_FRAME_SIZE, p.PortMaxFrameSize) &&
      list.U32(RM_PORT2_ATTR_DISCOVERED_PORTS, p.NumberofDiscoveredPorts);
  return fit ? RM_STATUS_OK : RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}

extern "C" uint32_t buildPortStatistics2(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                         uint16_t limit, uint32_t mode) {
  if (!ValidArguments(name, firstRecord, count, used)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  HBA_PORTSTATISTICS s{};
  const uint32_t read = ReadPortZeroUnderLock("buildPortStatistics2", name, &s, ReadPortZeroStatistics);
  if (read != RM_STATUS_OK) return read & 0xFF;
  AttributeAppender list(firstRecord, count, used, limit);
  const bool hbaApiFit = list.U64(RM_STAT2_ATTR_SECONDS_SINCE_RESET, Counter(s.SecondsSinceLastReset)) &&
                         list.U64(RM_STAT2_ATTR_TX_FRAMES, Counter(s.TxFrames)) &&
                         list.U64(RM_STAT2_ATTR_RX_FRAMES, Counter(s.RxFrames)) &&
                         list.U64(RM_STAT2_ATTR_TX_WORDS, Counter(s.TxWords)) &&
                         list.U64(RM_STAT2_ATTR_RX_WORDS, Counter(s.RxWords)) &&
                         list.U64(RM_STAT2_ATTR_LIP_COUNT, Counter(s.LIPCount)) &&
                         list.U64(RM_STAT2_ATTR_NOS_COUNT, Counter(s.NOSCount)) &&
                         list.U64(RM_STAT2_ATTR_ERROR_FRAMES, Counter(s.ErrorFrames)) &&
                         list.U64(RM_STAT2_ATTR_DUMPED_FRAMES, Counter(s.DumpedFrames)) &&
                         list.U64(RM_STAT2_ATTR_LINK_FAILURES, Counter(s.LinkFailureCount)) &&
                         list.U64(RM_STAT2_ATTR_LOSS_OF_SYNC, Counter(s.LossOfSyncCount)) &&
                         list.U64(RM_STAT2_ATTR_LOSS_OF_SIGNAL, Counter(s.LossOfSignalCount)) &&
                         list.U64(RM_STAT2_ATTR_PRIM_SEQ_ERRORS, Counter(s.PrimitiveSeqProtocolErrCount)) &&
                         list.U64(RM_STAT2_ATTR_INVALID_TX_WORDS, Counter(s.InvalidTxWordCount)) &&
                         list.U64(RM_STAT2_ATTR_INVALID_CRC, Counter(s.InvalidCRCCount));
  if (!hbaApiFit) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  ADDL_HBA_STATISTICS a{};
  if (getAddlHbaStatistics(name, 0, &a) != RM_STATUS_OK) return RM_STATUS_OK;
  const bool fit = list.U64(RM_STAT2_ATTR_ORIG_EXCHANGES, a.exchangesOriginated) &&
                   list.U64(RM_STAT2_ATTR_RESP_EXCHANGES, a.exchangesResponded) &&
                   list.U64(RM_STAT2_ATTR_TX_SEQUENCES, a.sequencesTransmitted) &&
                   list.U64(RM_STAT2_ATTR_RX_SEQUENCES, a.sequencesReceived) &&
                   list.U64(RM_STAT2_ATTR_TX_KBYTES, Kilobytes(s.TxWords)) &&
                   list.U64(RM_STAT2_ATTR_RX_KBYTES, Kilobytes(s.RxWords));
  if (!fit) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  if (mode != kStatisticsWithExtras) return RM_STATUS_OK;
  const bool extrasFit = list.U64(RM_STAT2_ATTR_LINK_EVENT_TAG, a.linkEventTag) &&
                         list.U64(RM_STAT2_ATTR_ACTIVE_XRI, a.activeXri) &&
                         list.U64(RM_STAT2_ATTR_ACTIVE_RPI, a.activeRpi) &&
                         list.U64(RM_STAT2_ATTR_RX_PBSY, a.pBusyFrames) && list.U64(RM_STAT2_ATTR_RX_FBSY, a.fBusyFrames) &&
                         list.U64(RM_STAT2_ATTR_PRIM_SEQ_TIMEOUTS, a.primitiveSeqTimeouts) &&
                         list.U64(RM_STAT2_ATTR_ELASTIC_OVERRUNS, a.elasticOverruns) &&
                         list.U64(RM_STAT2_ATTR_ARB_TIMEOUTS, a.arbitrationTimeouts);
  return extrasFit ? RM_STATUS_OK : RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
}
