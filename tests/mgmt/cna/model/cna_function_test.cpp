/* The converged PCI functions over groups built under the fake backend:
 * what each caches from the model, the configuration-space dump and the
 * configuration erase, and the failures of each read. */
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cna/model/cna_function.h"
#include "cna/model/cna_port.h"
#include "cna/model/operation_calls.h"
#include "cna/port/fcoe_settings.h"
#include "converged_groups.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/conversions.h"

namespace {

using test_groups::Journal;

// One fixed path serves every test of the fixture, so two of them cannot run at the same time in
// separate processes. Several tests compare the whole file text, which relies on TearDown removing
// it between tests.
constexpr const char* kLogPath = "/tmp/cna_functions_test.log";

// Called while log_ is still open, so the tests also depend on each entry having reached the file
// when the failing call returns. A file that cannot be opened gives an empty string.
std::string LogText() {
  std::ifstream in(kLogPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Prints all eight bytes. A name made from a six-byte MAC address therefore ends in ":00:00".
std::string NameText(const HBA_NAME& name) { return Convert::toString(&name); }

/* The FCoE port-attribute read of the operations, as library start
 * registers it with the model. */
constexpr OperationCalls kOperations = {.fcoe_port_attributes = CVN_CNA_FCOE_GetPortAttributes};

class Functions : public ConvergedGroups {
 protected:
  void SetUp() override {
    ConvergedGroups::SetUp();
    RegisterOperationCalls(&kOperations);
    log_ = std::make_unique<HBAFeatureLogFile>(kLogPath);
    // A fatal failure here makes gtest skip the test body, so no test runs against a log that did
    // not open. TearDown still runs.
    ASSERT_TRUE(log_->isLogValid());
  }
  void TearDown() override {
    // The log object goes before its file is removed. The functions under test hold only the raw
    // log_.get() pointer, and they are locals of the test body, so they are already gone here.
    log_.reset();
    std::remove(kLogPath);
    RegisterOperationCalls(nullptr);
    ConvergedGroups::TearDown();
  }
  node* Child(node* parent, const char* name) { return Group(parent, name); }
  std::unique_ptr<HBAFeatureLogFile> log_;
};

// GetProps(false) is the full read; GetProps(true) is the shorter discovery read, whose gaps
// NicDiscoveryReadLeavesTheFullReadsValues lists.
TEST_F(Functions, NicFullRead) {
  NIC nic(NicTag(), log_.get());
  EXPECT_EQ(nic.GetCNAType(), kCnaTypeNIC);
  EXPECT_EQ(nic.GetHandle(), static_cast<uint32_t>(NicTag()));
  ASSERT_EQ(nic.GetProps(false), 0u);
  EXPECT_EQ(nic.DriverName, "vnic");
  EXPECT_EQ(nic.DriverVersion, "12.0");
  EXPECT_EQ(nic.IfName, "vmnic4");
  EXPECT_EQ(nic.MaxMTU, 9000u);
  EXPECT_EQ(nic.MTU, 1500u);
  EXPECT_EQ(nic.PortNumber, 1);
  EXPECT_EQ(nic.VendorId, 0x10df);
  EXPECT_EQ(nic.DeviceId, 0x720);
  EXPECT_EQ(nic.SubsysDeviceId, 0xe800);
  EXPECT_EQ(nic.BusNumber, 0x3fu);
  // Device and function share one byte, with the function in the low three bits: device 2,
  // function 1 gives 2 * 8 + 1 = 17.
  EXPECT_EQ(nic.DeviceAndFunction, 2 * 8 + 1);
  EXPECT_EQ(nic.NetworkBootState, 0u);
  EXPECT_EQ(nic.NetworkBootMethod, "PXE");
  EXPECT_EQ(nic.SRIOVState, 1u);
  EXPECT_EQ(nic.LogicalLinkState, 2u);
  EXPECT_EQ(NameText(nic.HbaName), "00:90:fa:01:02:03:00:00");  // the permanent address
  EXPECT_EQ(nic.NameMacText, "00-90-fa-01-02-03");
  EXPECT_EQ(nic.CurrentMacText, "02-00-00-01-02-03");
  EXPECT_EQ(nic.Revision, 8);  // byte 8 of the dump
  EXPECT_EQ(nic.Capabilities, "a,b");
  EXPECT_EQ(nic.ProtocolIfType, "6");
  EXPECT_EQ(nic.VnicEnabled, 1u);
  EXPECT_EQ(nic.VnicName, "vn0");
  EXPECT_EQ(nic.MaxBandwidth, 90u);
  EXPECT_EQ(nic.PortSpeed, "10 Gbit/sec");
}

// Either condition alone makes the current address name the function: an all-zero permanent
// address, or a virtual function even though its permanent address is valid.
TEST_F(Functions, NicNameFromTheCurrentAddress) {
  struct Case {
    const char* permanent;
    const char* isVF;
  };
  const Case cases[] = {{"00-00-00-00-00-00", "False"}, {"00-90-fa-01-02-03", "True"}};
  for (const Case& c : cases) {
    Set(nic_, "PermanentMACAddress", c.permanent);
    Set(nic_, "IsVF", c.isVF);
    NIC nic(NicTag(), nullptr);
    // The address fills only six of the eight name bytes. Presetting the last two shows that the
    // read clears them, since the expected name ends in 00:00.
    nic.HbaName.wwn[6] = nic.HbaName.wwn[7] = 0x55;
    ASSERT_EQ(nic.GetProps(true), 0u);
    EXPECT_EQ(NameText(nic.HbaName), "02:00:00:01:02:03:00:00") << c.permanent << c.isVF;
    EXPECT_EQ(nic.NameMacText, "02-00-00-01-02-03");
  }
  EXPECT_TRUE(gMainFeatureList.IsRunningInVM());  // a virtual function: the library runs in a VM
}

// The same object is read twice, so the kind has to follow the model in both directions and not
// stick at RoCE.
TEST_F(Functions, NicRoCEKind) {
  NIC nic(NicTag(), nullptr);
  Set(nic_, "IsRoCEEnabled", "True");
  ASSERT_EQ(nic.GetProps(true), 0u);
  EXPECT_EQ(nic.GetCNAType(), kCnaTypeRoCE);
  Set(nic_, "IsRoCEEnabled", "False");
  ASSERT_EQ(nic.GetProps(true), 0u);
  EXPECT_EQ(nic.GetCNAType(), kCnaTypeNIC);
}

TEST_F(Functions, NicDiscoveryReadLeavesTheFullReadsValues) {
  NIC nic(NicTag(), nullptr);
  ASSERT_EQ(nic.GetProps(true), 0u);
  EXPECT_EQ(nic.DeviceId, 0x720);
  EXPECT_EQ(nic.Revision, 0);
  EXPECT_EQ(nic.Capabilities, "");
  EXPECT_EQ(nic.LinkTechnology, "");
  EXPECT_EQ(nic.VnicName, "");
  EXPECT_EQ(nic.PortSpeed, "Not Available");
  EXPECT_EQ(nic.NetworkBootMethod, "");  // not read: empty
}

TEST_F(Functions, NicFailedReadChangesNothing) {
  Drop(nic_, "PCI", VORI_NODE_GROUP);
  NIC nic(NicTag(), log_.get());
  EXPECT_EQ(nic.GetProps(true), 114u);
  EXPECT_EQ(nic.IfName, "");
  // The full read also gives 1500, so the empty IfName above is what tells an unfilled object from
  // a filled one.
  EXPECT_EQ(nic.MTU, 1500u);
  EXPECT_EQ(LogText(), "[GetNICProps]MAL_GetNicPhysicalProperties returned status= 114\n .phys tag= " +
                           std::to_string(NicTag()) + "\n");
}

TEST_F(Functions, LogicalLinkRefresh) {
  NIC nic(NicTag(), nullptr);
  Set(nic_, "LogicalLinkStatus", "n/a");
  EXPECT_EQ(nic.UpdateLogicalLinkStatus(), 0u);
  EXPECT_EQ(nic.LogicalLinkState, 23u);
  // With the property gone the refresh returns 114, and the cached state stays at the 23 that
  // "n/a" gave.
  Drop(nic_, "LogicalLinkStatus", VORI_NODE_PROPERTY);
  EXPECT_EQ(nic.UpdateLogicalLinkStatus(), 114u);
  EXPECT_EQ(nic.LogicalLinkState, 23u);

  iSCSI iscsi(IscsiTag(), nullptr);
  EXPECT_EQ(iscsi.UpdateLogicalLinkStatus(), 0u);
  EXPECT_EQ(iscsi.LogicalLinkState, 6u);
}

TEST_F(Functions, IscsiRead) {
  iSCSI iscsi(IscsiTag(), nullptr);
  EXPECT_EQ(iscsi.GetCNAType(), kCnaTypeISCSI);
  ASSERT_EQ(iscsi.GetProps(false), 0u);
  EXPECT_EQ(iscsi.DriverName, "vnic");
  EXPECT_EQ(iscsi.DeviceId, 0x712);
  EXPECT_EQ(iscsi.DeviceAndFunction, 3 * 8 + 2);
  EXPECT_EQ(iscsi.Revision, 8);
  // Attribute id 785 hands this -1 out as the unsigned value 0xFFFFFFFF.
  EXPECT_EQ(iscsi.LDTO, -1);  // "N/A"
  EXPECT_EQ(iscsi.DefaultETO, 30);
  EXPECT_EQ(iscsi.MaxCDBLength, 32u);
  EXPECT_EQ(iscsi.ISCSIBIOSEnable, 0u);
  EXPECT_EQ(iscsi.ActivePort, 1u);
  EXPECT_EQ(iscsi.MaxMTU, 8342u);
  EXPECT_EQ(iscsi.LogicalLinkState, 6u);
  EXPECT_EQ(iscsi.PortSpeed, "1000 Mbit/sec");
  // No valid permanent address: the current one names the function.
  EXPECT_EQ(NameText(iscsi.HbaName), "02:00:00:0a:0b:0c:00:00");
  EXPECT_EQ(iscsi.getMACAddress(), "02-00-00-0a-0b-0c");

  node* config = Child(Child(iscsi_, "Network"), "NICConfiguration");
  struct Speed {
    const char* text;
    uint32_t code;
    const char* shown;
  };
  // The order of the rows matters because one object is read again for each. "40Gb" has a display
  // text but code 0, and "fast" resets nothing in the text, so it still shows the 40 Gbit/sec of
  // the row before.
  const Speed speeds[] = {{"20Gb", 128, "20 Gbit/sec"}, {"40Gb", 0, "40 Gbit/sec"}, {"fast", 0, "40 Gbit/sec"}};
  for (const Speed& s : speeds) {
    Set(config, "PortMaxSpeed", s.text);
    ASSERT_EQ(iscsi.GetProps(false), 0u);
    EXPECT_EQ(iscsi.LinkSpeedCode, s.code) << s.text;
    EXPECT_EQ(iscsi.MaxPortSpeed, s.shown) << s.text;  // no unit: the speed stays
  }
}

TEST_F(Functions, IscsiKeepsItsFirstReadWhenTheSecondFails) {
  Drop(iscsi_, "Network", VORI_NODE_GROUP);
  iSCSI iscsi(IscsiTag(), log_.get());
  EXPECT_EQ(iscsi.GetProps(false), 114u);
  EXPECT_EQ(iscsi.DriverName, "vnic");
  // PortMaxSpeed lies under the dropped Network group, so this text cannot come from the read that
  // failed.
  EXPECT_EQ(iscsi.MaxPortSpeed, "10 Gbit/sec");
  EXPECT_NE(LogText().find("[GetiSCSIProps]MAL_GetiSCSIPhysicalProperties returned status= 114\n .phys tag= "),
            std::string::npos);
}

TEST_F(Functions, PciRegisterLengths) {
  NIC nic(NicTag(), nullptr);
  iSCSI iscsi(IscsiTag(), nullptr);
  struct Case {
    unsigned int length;
    uint32_t want;
  };
  // The accepted lengths are multiples of four up to 316, zero included. 6 and 318 are not
  // multiples of four, and 320 is one but lies beyond 316.
  const Case cases[] = {{256, 0}, {316, 0}, {318, 4}, {320, 4}, {6, 4}, {0, 0}};
  // The list type is spelled out because the two pointers have different types and must both
  // convert to the base pointer.
  for (CnaFunction* f : std::initializer_list<CnaFunction*>{&nic, &iscsi}) {
    for (const Case& c : cases) {
      // The extra byte keeps data() non-null at length 0, which must succeed, unlike the null
      // buffer tested below. It also makes buffer[256] exist at length 256.
      std::vector<unsigned char> buffer(c.length + 1, 0xEE);
      EXPECT_EQ(f->ReadPCIRegisters(buffer.data(), c.length), c.want) << c.length;
      if (c.want == 0 && c.length >= 256) {
        // The fake dump holds each byte's own offset as its value, so byte 255 reads 255 and the
        // revision at byte 8 reads 8.
        EXPECT_EQ(buffer[255], 255);
        EXPECT_EQ(buffer[256], 0xEE) << "only the 256 bytes of the space";
      }
    }
    EXPECT_EQ(f->ReadPCIRegisters(nullptr, 256), 1u);
  }
}

TEST_F(Functions, ShortPciBufferTakesOnlyItsLength) {
  NIC nic(NicTag(), nullptr);
  auto exact = std::make_unique<unsigned char[]>(16);  // on the heap: a longer write is caught
  ASSERT_EQ(nic.ReadPCIRegisters(exact.get(), 16), 0u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(exact[i], i);

  // The same read into a larger buffer shows an overrun as a changed 0xEE, even in a build without
  // a memory checker.
  std::vector<unsigned char> wide(64, 0xEE);
  ASSERT_EQ(nic.ReadPCIRegisters(wide.data(), 16), 0u);
  EXPECT_EQ(wide[15], 15);
  for (size_t i = 16; i < wide.size(); ++i) ASSERT_EQ(wide[i], 0xEE) << i;
}

TEST_F(Functions, FailedPciDump) {
  // This one setting fails the dumps of both kinds, and each function passes the status on
  // unchanged.
  Journal::Fail("Dump");
  NIC nic(NicTag(), log_.get());
  iSCSI iscsi(IscsiTag(), log_.get());
  unsigned char buffer[256] = {};
  EXPECT_EQ(nic.ReadPCIRegisters(buffer, sizeof buffer), 114u);
  EXPECT_EQ(iscsi.ReadPCIRegisters(buffer, sizeof buffer), 114u);
  EXPECT_EQ(LogText(),
            "[NIC::ReadPCIRegisters] DumpNICPCIConfigRegion failed. rmStatus=114\n"
            "[iSCSI::ReadPCIRegisters] DumpiSCSIPCIConfigRegion failed. rmStatus=114\n");
}

TEST_F(Functions, Erase) {
  NIC nic(NicTag(), nullptr);
  // Success differs by kind: 247 for the NIC, 0 for iSCSI. A caller cannot treat every nonzero
  // result as a failure.
  EXPECT_EQ(nic.EraseConfig(), 247u);  // erased: takes effect after a reboot
  iSCSI iscsi(IscsiTag(), nullptr);
  EXPECT_EQ(iscsi.EraseConfig(), 0u);
  // Comparing the whole journal shows that each erase made one recorded call, in this order. It is
  // checked before the forced failures below can add to it.
  EXPECT_EQ(Journal::Get().lines, (std::vector<std::string>{"EraseNICConfiguration()", "EraseConfiguration(~)"}));

  struct Case {
    int lastStatus;
    uint32_t want;
  };
  // The last status picks the result of a failed erase: 41 becomes 115, while 5 becomes the
  // general 114.
  const Case cases[] = {{41, 115}, {5, 114}};
  for (const Case& c : cases) {
    Journal::Fail("EraseConfiguration", c.lastStatus, 1);
    EXPECT_EQ(iscsi.EraseConfig(), c.want) << c.lastStatus;
  }
  Journal::Fail("EraseNICConfiguration", 5, 1);
  EXPECT_EQ(nic.EraseConfig(), 114u);
}

TEST_F(Functions, FCoE) {
  HBA_NAME wwpn = {{0x10, 0, 0, 0x90, 0xfa, 1, 2, 3}};
  FCoE fcoe(wwpn, log_.get());
  CnaPort port(PortTag(), nullptr);
  fcoe.Port = &port;
  EXPECT_EQ(fcoe.GetCNAType(), kCnaTypeFCoE);
  EXPECT_EQ(NameText(fcoe.HbaName), "10:00:00:90:fa:01:02:03");
  unsigned char buffer[256];
  EXPECT_EQ(fcoe.ReadPCIRegisters(buffer, sizeof buffer), 2u);
  EXPECT_EQ(fcoe.EraseConfig(), 2u);
  EXPECT_EQ(fcoe.UpdateLogicalLinkStatus(), 1u);  // the feature list knows no such port
  // An FCoE function's link state is kept in its port, and the failed refresh leaves it at 0.
  EXPECT_EQ(port.FCoEPortState, 0u);
  // The exact match also shows that the two operations refused with 2 log nothing.
  EXPECT_EQ(LogText(), "GetFCoEProps failed. Error= 1\n .WWPN= 0x10:00:00:90:fa:01:02:03\n");
  EXPECT_TRUE(Journal::Get().lines.empty());
}

}  // namespace
