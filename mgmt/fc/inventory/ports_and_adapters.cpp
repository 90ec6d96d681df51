#include "fc/inventory/ports_and_adapters.h"

#include <cstring>
#include <utility>

#include "fc/inventory/conversions.h"

namespace {

constexpr uint32_t kSpeedShift = 16;
constexpr uint32_t kSpeedMask = 0xF;
constexpr uint32_t kWidthShift = 20;
constexpr uint32_t kWidthMask = 0x3F;
constexpr uint32_t kSpeed2_5 = 1;
constexpr uint32_t kSpeed5 = 2;

}  // namespace

HbaPort::HbaPort() { std::memset(m_FeatureCache, kNoFeatureAnswer, sizeof m_FeatureCache); }

int HbaPort::SetPCIELinkStatusCtlRegs(uint32_t linkControlStatus) {
  int result = 0;
  switch ((linkControlStatus >> kSpeedShift) & kSpeedMask) {
    case kSpeed2_5: m_PcieLinkSpeed = "2.5 GHz"; break;
    case kSpeed5: m_PcieLinkSpeed = "5 GHz"; break;
    default: result = 1; break;
  }
  m_PcieLinkWidth = "x" + std::to_string((linkControlStatus >> kWidthShift) & kWidthMask);
  return result;
}

std::ostream& operator<<(std::ostream& out, const HbaPort& p) {
  out << std::dec;
  out << "Board           : " << p.m_Board << "\n";
  out << "Port Number     : " << p.m_PortNumber << "\n";
  out << "Port Name       : " << p.m_PortName << "\n";
  out << "Is Init         : " << (p.m_FeatureCacheValid != 0 ? 1 : 0) << "\n";
  out << std::hex;
  out << "m_DevId         : " << p.m_DevId << "\n";
  out << "m_VendorId      : " << p.m_VendorId << "\n";
  out << "m_SubVendorId   : " << p.m_SubVendorId << "\n";
  out << "m_SubDeviceId   : " << p.m_SubDeviceId << "\n";
  out << "m_RevisionId    : " << static_cast<unsigned>(p.m_RevisionId) << "\n";
  out << "m_drvFeatureList: " << p.m_drvFeatureList << "\n";
  out << "m_drvInfoVer    : " << Convert::toString(p.m_drvInfoVer) << "\n";
  out << "m_drvType       : " << Convert::toString(p.m_drvType) << "\n";
  out << "m_HbaName       : " << Convert::toString(&p.m_HbaName) << "\n";
  out << "m_DefaultWWPN   : " << Convert::toString(&p.m_DefaultWWPN) << "\n";
  out << "Is IBM          : " << (p.m_IsIBM != 0 ? 1 : 0) << "\n";
  out << "SLI mode        : " << p.m_SliMode << "\n";
  out << "PCI Bus . #     : " << p.m_PciBus << "\n";
  out << "PCI Func. #     : " << p.m_PciFunc << "\n";
  out << "VPD Port# (V4)  : " << p.m_VpdPort << "\n";
  out << "VPD SN (SN)     : " << p.m_VpdSerial << "\n";
  out << "VPD Model (V2)  : " << p.m_VpdModel << "\n";
  out << "m_PortType       : " << Convert::toString(p.m_PortType) << "\n";
  return out << std::dec;
}

HbaAdapter::HbaAdapter(std::string serial, uint32_t bus) {
  m_Name = std::move(serial);
  m_PciBusNum = static_cast<uint16_t>(bus);
}
