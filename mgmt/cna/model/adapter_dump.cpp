/*
 * The debug dump of one converged ASIC into the converged-model log: the
 * adapter, its iSCSI functions with their logical HBAs, its NIC and RoCE
 * functions and its physical ports, one log entry per block. Every number
 * is written in lower-case hexadecimal without leading zeros (signed
 * fields as their 32-bit pattern, so -1 reads ffffffff); texts unchanged;
 * 8-byte names in the text form of Convert::toString.
 *
 * Each entry is composed on a stream of its own, so that a dump never
 * shares a stream, or its number base, with another thread's log text.
 */
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>

#include "cna/model/cna_adapter.h"
#include "fc/inventory/conversions.h"

namespace {

/* One entry: rows of a label and a value, each on a line of its own
 * unless it continues the row before. */
class DumpEntry {
 public:
  DumpEntry() { text_ << std::hex; }

  template <class T>
  DumpEntry& Row(const char* label, const T& value) {
    EndLine();
    text_ << label;
    Put(value);
    open_ = true;
    return *this;
  }
  /* The label and the value on the line of the row before. */
  template <class T>
  DumpEntry& SameLine(const char* label, const T& value) {
    text_ << label;
    Put(value);
    return *this;
  }
  /* A line without a line end of its own (the log adds one). */
  DumpEntry& Line(const char* text) {
    EndLine();
    text_ << text;
    return *this;
  }
  template <class T>
  DumpEntry& Line(const char* label, const T& value) {
    Line(label);
    Put(value);
    return *this;
  }
  void WriteTo(HBAFeatureLogFile& log) {
    EndLine();
    log.entry(text_.str());
  }

 private:
  void EndLine() {
    if (open_) text_ << '\n';
    open_ = false;
  }
  void Put(const std::string& text) { text_ << text; }
  void Put(const HBA_NAME& name) { text_ << Convert::toString(&name); }
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  void Put(T number) {
    text_ << static_cast<uint32_t>(number);
  }

  std::ostringstream text_;
  bool open_ = false;  // a row's line wants its end
};

void WriteAdapter(const CnaAdapter& a, HBAFeatureLogFile& log) {
  DumpEntry().Line("Vortigen tag    : 0x", a.GetHandle()).WriteTo(log);
  DumpEntry()
      .Row("Manufacturer    : ", a.Manufacturer)
      .Row("ModelNumber     : ", a.Model)
      .Row("Description     : ", a.Description)
      .Row("SerialNumber    : ", a.m_Name)
      .Row("BaseMACAddr     : ", a.BaseMacText)
      .Row("ActiveFWVersion : ", a.ActiveFirmwareVersion)
      .Row("FWVersionOnFlash: ", a.FirmwareVersionOnFlash)
      .Row("BIOSVersion     : ", a.BIOSVersion)
      .Row("BootCodeVersion : ", a.BootCodeVersion)
      .Row("FirmwareStatus  : ", a.FirmwareStatus)
      .Row("Capabilities    : ", a.Capabilities)
      .Row("CvnSerialNumber : ", a.MakerSerialNumber)
      .Row("OEMSerialNumber : ", a.OEMSerialNumber)
      .Row("PersonalityManagementWord : ", a.PersonalityManagementWord)
      .WriteTo(log);
}

void WriteIscsi(iSCSI& f, HBAFeatureLogFile& log) {
  DumpEntry().Line("Port type: iSCSI ").WriteTo(log);
  DumpEntry()
      .Row("  Phys. HBA Tag  : 0x", f.PhysicalHbaTag)
      .Row("  MAC Address    : ", f.getMACAddress())
      .Row("  HBA Name(Base) : ", f.HbaName)
      .Row("  InstanceNumber : ", f.InstanceNumber)
      .Row("  Port Number    : ", f.PortNumber)
      .Row("  Port Name (*)  : ", f.PortLabel)
      // The function keeps its current speed as text only: shown as it is.
      .Row("  PortSpeed      : ", f.PortSpeed)
      .Row("  PortMaxSpeed   : ", f.LinkSpeedCode)
      .Row("  MaxMTUSize     : ", f.MaxMTU)
      .Row("  LogicalLinkStatus : ", f.LogicalLinkState)
      .Row("  LDTO           : ", f.LDTO)
      .Row("  DefaultETO     : ", f.DefaultETO)
      .Row("  MaxCDBLength   : ", f.MaxCDBLength)
      .Row("  Driver Name    : ", f.DriverName)
      .Row("  Driver Version : ", f.DriverVersion)
      .Row("  Device ID      : 0x", f.DeviceId)
      .Row("  Sub Device ID  : 0x", f.SubsysDeviceId)
      .Row("  Vendor ID      : 0x", f.VendorId)
      .Row("  Sub Vendor ID  : 0x", f.SubsysVendorId)
      .Row("  Bus            : ", f.BusNumber)
      .SameLine(" ,Device: ", f.DeviceNumber)
      .SameLine(" ,Function: ", f.DeviceAndFunction)
      .Row("  SerialNumber   : ", f.SerialNumber)
      .Row("  ActivePort      : ", f.ActivePort)
      .Row("  iSCSIBIOSEnable : ", f.ISCSIBIOSEnable)
      .Row("  PortSpeed(string)   : ", f.PortSpeed)
      .Row("  PortMaxSpeed(string): ", f.MaxPortSpeed)
      .Row("  PermanentMACAddress : ", f.NameMacText)
      .WriteTo(log);
  for (const iSCSILogicalHBA* l : f.LogicalHBAs)
    DumpEntry()
        .Row("    Log.  HBA Tag  : 0x", l->LogicalHbaTag)
        .Row("    InstanceNumber : ", l->LogicalIndex)
        .Row("    Virtual Board #: 0x", l->BoardNumber)
        .Row("    HBA Name(Log)  : ", l->HbaName)
        .WriteTo(log);
}

void WriteNic(const NIC& f, HBAFeatureLogFile& log) {
  DumpEntry().Line("Port type: NIC").WriteTo(log);
  DumpEntry()
      .Row("  Phys. HBA Tag  : 0x", f.PhysicalHbaTag)
      .Row("  MAC Address    : ", f.CurrentMacText)
      .Row("  HBA Name       : ", f.HbaName)
      .Row("  InstanceNumber : ", f.InstanceNumber)
      .Row("  Port Number    : ", f.PortNumber)
      .Row("  Port Name (*)  : ", f.PortLabel)
      .Row("  MaxMTUSize     : ", f.MaxMTU)
      .Row("  Current MTUSize: ", f.MTU)
      .Row("  Driver Name    : ", f.DriverName)
      .Row("  Driver Version : ", f.DriverVersion)
      .Row("  IfName         : ", f.IfName)
      .Row("  MinBitsPerSec. : ", f.MinBitsPerSecond)
      .Row("  MaxBitsPerSec. : ", f.MaxBitsPerSecond)
      .Row("  Virtual Board #: 0x", f.BoardNumber)
      .Row("  Device ID      : 0x", f.DeviceId)
      .Row("  Sub Device ID  : 0x", f.SubsysDeviceId)
      .Row("  Vendor ID      : 0x", f.VendorId)
      .Row("  Sub Vendor ID  : 0x", f.SubsysVendorId)
      .Row("  Bus            : ", f.BusNumber)
      .SameLine("  Device         : ", f.DeviceNumber)
      .SameLine("  Function       : ", f.DeviceAndFunction)
      .Row("  SerialNumber   : ", f.SerialNumber)
      .Row("  AvailNetBootTypes : ", f.AvailableNetworkBootMethods)
      .Row("  NetworkBootType : ", f.NetworkBootMethod)
      .Row("  NetworkBootState : ", f.NetworkBootState)
      .Row("  SRIOVEnable    : ", f.SRIOVState)
      .Row("  VEPAState      : ", f.VEPAState)
      .Row("  PermanentMACAddress: ", f.NameMacText)
      .Row("  LogicalLinkStatus  : ", f.LogicalLinkState)
      .Row("  vNIC_Enabled   : ", f.VnicEnabled)
      .Row("  m_vNIC_Name    : ", f.VnicName)
      .WriteTo(log);
}

void WritePort(const CnaPort& p, HBAFeatureLogFile& log) {
  DumpEntry().Line("Port type: PortDiscoveryAndConfiguration").WriteTo(log);
  DumpEntry()
      .Row("  Port Tag       : 0x", p.PortTag)
      .Row("  FCoEWWPN  : ", p.FCoEWWPN)
      .Row("  InstanceNumber : ", p.InstanceNumber)
      .Row("  (Cvn) Board #  : ", p.FcBoardNumber)
      .Row("  SerialNumber   : ", p.SerialNumber)
      .Row("  PortNumber     : ", p.PortNumber)
      .Row("  PortName       : ", p.PortName)
      .Row("  InterfaceType  : ", p.InterfaceType)
      .Row("  PortState      : ", p.PortState)
      .Row("  BeaconState    : ", p.BeaconState)
      .Row("  PhysicalLinkStatus : ", p.PhysicalLinkState)
      .WriteTo(log);
}

}  // namespace

void CnaAdapter::WriteDebug(HBAFeatureLogFile*) {
  if (Log == nullptr) return;
  WriteAdapter(*this, *Log);
  for (iSCSI* f : ISCSIs) WriteIscsi(*f, *Log);
  for (const NIC* f : NICs) WriteNic(*f, *Log);
  for (const CnaPort* p : Ports) WritePort(*p, *Log);
}
