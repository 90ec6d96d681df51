/*
 * The groups of a converged NIC function, iSCSI function and physical port
 * that the converged model's tests build under the fake backend's first
 * controller through the core's builder, with stored values a case
 * changes, nodes it drops, and journaled actions it makes fail.
 */
#ifndef TESTS_MGMT_CNA_CONVERGED_GROUPS_H
#define TESTS_MGMT_CNA_CONVERGED_GROUPS_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "group_fixture.h"
#include "mal_fixture.h"

namespace converged_groups {

using namespace test_groups;

/* The configuration-space dump: byte i of the space reads i (low 8 bits);
 * journaled as "Dump", failing when the journal says so. */
inline VORI_status_t DumpSpace(node*, node*, char params[][VORI_VALUE_SIZE]) {
  Journal::Get().lines.push_back("Dump");
  if (Journal::Fails("Dump")) return VORI_STATUS_FAILURE;
  std::string text;
  for (int j = 0; j < 64; ++j) {
    char token[8];
    std::snprintf(token, sizeof token, "%x ", (std::atoi(params[0]) + j) & 0xFF);
    text += token;
  }
  vori_set_last_status(VORI_STATUS_SUCCESS, text.c_str());
  return VORI_STATUS_SUCCESS;
}
inline constexpr action kDumpSpace = {.func = DumpSpace, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

/* A read that finds the adapter busy. */
inline VORI_status_t BusyRead(node*, char*, int) { return VORI_STATUS_ADAPTER_BUSY; }

inline constexpr NodeSchema kNicPciChildren[] = {
    Value("VendorID", "10df"),        Value("DeviceID", "720"),     Value("SubsysVendorID", "10df"),
    Value("SubsysDeviceID", "e800"), Value("DomainNumber", "0"),  Value("BusNumber", "3f"),     Value("DeviceNumber", "2"),
    Value("FunctionNumber", "1"),     Act("DumpNICPCIConfigRegion", &kDumpSpace)};
inline constexpr GroupSchema kNicPci = {.name = "PCI", .desc = "pci", .children = kNicPciChildren};
inline constexpr NodeSchema kDriverChildren[] = {Value("DriverName", "vnic"), Value("DriverVersion", "12.0")};
inline constexpr GroupSchema kDriver = {.name = "Driver", .desc = "driver", .children = kDriverChildren};
inline constexpr NodeSchema kCimChildren[] = {Value("Capabilities", "a,b"), Value("EnabledCapabilities", "a"),
                                              Value("LinkTechnology", "Ethernet"), Value("ProtocolIfType", "6")};
inline constexpr GroupSchema kCim = {.name = "CIM", .desc = "cim", .children = kCimChildren};
inline constexpr NodeSchema kVnicChildren[] = {Value("vNICEnabled", "true"), Value("vNICName", "vn0"),
                                               Value("OuterVLANID", "5"), Value("MinBandwidth", "10"),
                                               Value("MaxBandwidth", "90")};
inline constexpr GroupSchema kVnic = {.name = "vNIC", .desc = "vnic", .children = kVnicChildren};
inline constexpr NodeSchema kBootChildren[] = {Value("AvailableNetworkBootMethods", "PXE,iSCSI"),
                                               Value("NetworkBootMethod", "PXE"),
                                               Value("NetworkBootState", "Disabled")};
inline constexpr GroupSchema kBoot = {.name = "NetworkBootConfiguration", .desc = "boot", .children = kBootChildren};

inline constexpr NodeSchema kNicChildren[] = {
    Value("IfName", "vmnic4"),          Value("LogicalLinkStatus", "Up"),       Value("PortSpeed", "10Gb"),
    Value("PortNumber", "1"),           Value("MinBitsPerSecond", "100"),       Value("MaxBitsPerSecond", "1000"),
    Value("MaxMTUSize", "9000"),        Value("MTUSize", "1500"),               Value("MACAddress", "02-00-00-01-02-03"),
    Value("PermanentMACAddress", "00-90-fa-01-02-03"),                          Value("SRIOVState", "Enabled"),
    Value("VEPAState", "Disabled"),     Value("IsVF", "False"),                 Value("IsRoCEEnabled", "False"),
    Run("EraseNICConfiguration"),       Sub(kNicPci), Sub(kDriver), Sub(kCim),  Sub(kVnic), Sub(kBoot)};
inline constexpr GroupSchema kNic = {.name = "TestNIC", .desc = "a NIC function", .max_instance = 1,
                                     .children = kNicChildren};

inline constexpr NodeSchema kIscsiPciChildren[] = {
    Value("VendorID", "10df"),     Value("DeviceID", "712"),  Value("SubsysVendorID", "10df"),
    Value("SubsysDeviceID", "e712"), Value("DomainNumber", "0"), Value("BusNumber", "4"), Value("DeviceNumber", "3"),
    Value("FunctionNumber", "2"), Act("DumpiSCSIPCIConfigRegion", &kDumpSpace)};
inline constexpr GroupSchema kIscsiPci = {.name = "PCI", .desc = "pci", .children = kIscsiPciChildren};
inline constexpr NodeSchema kNicConfigChildren[] = {
    Value("LogicalLinkStatus", "Down"), Value("PortSpeed", "1000Mb"), Value("PortMaxSpeed", "20Gb"),
    Value("ActivePort", "1"),           Value("MaxMTUSize", "8342"),   Value("MACAddress", "02-00-00-0a-0b-0c"),
    Value("PermanentMACAddress", "00-00-00-00-00-00")};
inline constexpr GroupSchema kNicConfig = {.name = "NICConfiguration", .desc = "nic", .children = kNicConfigChildren};
inline constexpr NodeSchema kNetworkChildren[] = {Sub(kNicConfig)};
inline constexpr GroupSchema kNetwork = {.name = "Network", .desc = "network", .children = kNetworkChildren};
inline constexpr NodeSchema kIscsiChildren[] = {
    Value("iSCSIBIOSEnable", "False"), Value("DefaultETO", "30"), Value("LDTO", "N/A"), Value("MaxCDBLength", "32"),
    Value("PortNumber", "0"),          Run("EraseConfiguration"), Sub(kIscsiPci),      Sub(kDriver), Sub(kNetwork)};
inline constexpr GroupSchema kIscsi = {.name = "TestiSCSI", .desc = "an iSCSI function", .max_instance = 1,
                                       .children = kIscsiChildren};

inline constexpr NodeSchema kPhyChildren[] = {
    Value("10GBaseTDiagStatus", "0x0A070045"), Value("TimeSinceLinkHigh", "1"), Value("TimeSinceLinkLow", "2"),
    Value("AverageMSEPairA", "3"),  Value("AverageMSEPairB", "4"), Value("AverageMSEPairC", "5"),
    Value("AverageMSEPairD", "6"),  Value("LDPCFrameHigh", "7"),   Value("LDPCFrameLow", "8"),
    Value("PHYCRC8High", "9"),      Value("PHYCRC8Low", "10"),     Value("Temperature", "45"),
    Value("PairASNR", "a"),         Value("PairBSNR", "b"),        Value("PairCSNR", "c"),
    Value("PairDSNR", "d"),         Value("NVPValue", "70"),       Value("PHYLinkDownReason", "3"),
    Value("PHYFrameCounter", "4294967296"), Value("MDIPLLEventCounter", "11"), Value("10GEMIEventCounter", "12"),
    Run("SelfTest"),                Value("SelfTestResult", "0"),  Run("RunTDR"),
    Value("PairAResult", "0"),      Value("PairBResult", "0"),     Value("PairCResult", "0"),
    Value("PairDResult", "0"),      Value("PairALengthEstimation", "0"), Value("PairBLengthEstimation", "0"),
    Value("PairCLengthEstimation", "0"), Value("PairDLengthEstimation", "0"), Value("NVPUsed", "0")};
inline constexpr GroupSchema kPhy = {.name = "BaseT10G", .desc = "PHY", .children = kPhyChildren};
inline constexpr NodeSchema kProfileChildren[] = {Value("FunctionNumber", "17"), Run("ConfigureProvisionInfo")};
inline constexpr GroupSchema kProfile = {.name = "VNTagProfile", .desc = "a VN-tag profile", .max_instance = 2,
                                         .children = kProfileChildren};
inline constexpr NodeSchema kPortChildren[] = {
    Value("PortState", "Enabled"),         Value("PhysicalLinkStatus", "Up"),      Value("PortName", "B"),
    Value("PortNumber", "1"),              Value("PHYType", "0x1F"),               Value("BeaconState", "Disabled"),
    Value("InterfaceType", "BASET_10GB_TYPE"),  Value("FCoEWWPN", "10:00:00:90:fa:01:02:03"),
    Value("FCoELinkSpeed", "10Gb"),        Value("ANSpeedsSupported", "10Gb,1Gb"), Value("ForceSpeedsSupported", "1Gb"),
    Value("ConfiguredSpeed", "10Gb"),      Value("Mode", "Force"),                 Value("DACCableLength", "3"),
    Writable("TXThrottle", "2"),           Run("Beacon"),                          Run("SetPortSpeed"),
    Run("ErasePortAndDiscoveryConfiguration"), Sub(kPhy)};
inline constexpr GroupSchema kPort = {.name = "TestPort", .desc = "a port", .max_instance = 1,
                                      .children = kPortChildren};

}  // namespace converged_groups

/* One NIC function, one iSCSI function and one port (with a VN-tag
 * profile of function 17), built afresh for each test with an empty
 * journal, removed after it. */
class ConvergedGroups : public BuiltGroups {
 protected:
  void SetUp() override {
    test_groups::Journal::Reset();
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    nic_ = test_groups::Build<converged_groups::kNic>(adapter);
    iscsi_ = test_groups::Build<converged_groups::kIscsi>(adapter);
    port_ = test_groups::Build<converged_groups::kPort>(adapter);
    ASSERT_TRUE(nic_ != nullptr && iscsi_ != nullptr && port_ != nullptr);
    ASSERT_NE(test_groups::Build<converged_groups::kProfile>(port_), nullptr);
  }
  void TearDown() override {
    {
      VoriTreeWriter hold;
      for (node* n : {nic_, iscsi_, port_})
        if (n != nullptr) delete_node(n);
    }
    test_groups::Journal::Reset();
  }
  int NicTag() const { return static_cast<int>(test_groups::TagOf(nic_)); }
  int IscsiTag() const { return static_cast<int>(test_groups::TagOf(iscsi_)); }
  int PortTag() const { return static_cast<int>(test_groups::TagOf(port_)); }

  node* nic_ = nullptr;
  node* iscsi_ = nullptr;
  node* port_ = nullptr;
};

#endif
