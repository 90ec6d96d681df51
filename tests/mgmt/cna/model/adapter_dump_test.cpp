/* The debug dump of a converged adapter into its log: the entries in order,
 * the rows that share a line, and every number in hexadecimal. */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cna/model/cna_adapter.h"
#include "file_text.h"

namespace {

// The log is written here and read back from the same path by each test; TearDown removes it.
constexpr const char* kLogPath = "/tmp/adapter_dump.log";

/* Numbers whose hexadecimal form ends in a letter: 0xa, 0x1a, 0x2a, ... */
struct Numbers {
  uint32_t next = 0xa;
  // The step of 0x10 keeps the last hexadecimal digit at a and gives every field its own number.
  // Which field gets which depends on the order of the calls, and the expected texts below rely on
  // it.
  uint32_t operator()() {
    const uint32_t n = next;
    next += 0x10;
    return n;
  }
};

// A test adds functions and ports to one adapter, then calls Dump() and compares text. All numbers
// come from a single Numbers counter passed from one Add helper to the next, so inserting,
// removing or moving an n() call shifts all the later values and breaks the expected lines.
class AdapterDump : public testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_unique<HBAFeatureLogFile>(kLogPath);
    ASSERT_TRUE(log_->isLogValid());
    adapter_ = std::make_unique<CnaAdapter>(0x1a, log_.get(), nullptr, nullptr);
    CnaAdapter& a = *adapter_;
    a.Manufacturer = "Maker";
    a.Model = "Model";
    a.Description = "Desc";
    a.m_Name = "SER";
    a.BaseMacText = "ab-cd-ef-ab-cd-ef";
    a.ActiveFirmwareVersion = "act";
    a.FirmwareVersionOnFlash = "fla";
    a.BIOSVersion = "bio";
    a.BootCodeVersion = "boo";
    a.FirmwareStatus = 0x2a;
    a.Capabilities = "caps";
    a.MakerSerialNumber = "MSN";
    a.OEMSerialNumber = "OSN";
    a.PersonalityManagementWord = 0x3a;
  }
  void TearDown() override {
    // The adapter and what hangs on it hold plain pointers to the log, so the adapter goes first.
    adapter_.reset();
    log_.reset();
    std::remove(kLogPath);
  }
  // Returns the file's whole content, not just what this call wrote.
  std::string Dump() {
    adapter_->WriteDebug(log_.get());
    return api_test::Contents(kLogPath);
  }
  // With a fresh counter the tag is 0xa, and the seventeen numbers up to DeviceAndFunction run to
  // 0x10a. BusNumber is the fifteenth, 0xea, and DeviceNumber the sixteenth, 0xfa.
  iSCSI* AddIscsi(Numbers& n) {
    auto* f = new iSCSI(static_cast<int>(n()), log_.get());
    f->CurrentMacText = f->NameMacText = "ab-cd-ef-ab-cd-ef";
    f->HbaName = {{0xab, 0xcd, 0xef, 0xab, 0xcd, 0xef, 0xab, 0xcd}};
    f->InstanceNumber = static_cast<int32_t>(n());
    f->PortNumber = static_cast<int32_t>(n());
    f->PortLabel = static_cast<int32_t>(n());
    f->PortSpeed = f->MaxPortSpeed = "Fast";
    f->LinkSpeedCode = n();
    f->MaxMTU = n();
    f->LogicalLinkState = n();
    f->LDTO = static_cast<int32_t>(n());
    f->DefaultETO = static_cast<int32_t>(n());
    f->MaxCDBLength = n();
    f->DriverName = "drv";
    f->DriverVersion = "ver";
    f->DeviceId = static_cast<uint16_t>(n());
    f->SubsysDeviceId = static_cast<uint16_t>(n());
    f->VendorId = static_cast<uint16_t>(n());
    f->SubsysVendorId = static_cast<uint16_t>(n());
    f->BusNumber = n();
    f->DeviceNumber = static_cast<uint16_t>(n());
    f->DeviceAndFunction = static_cast<uint16_t>(n());
    f->SerialNumber = "SER";
    f->ActivePort = n();
    f->ISCSIBIOSEnable = n();
    adapter_->ISCSIs.push_back(f);
    return f;
  }
  // Takes 21 numbers: the tag, three signed fields, eleven of 32 bits and six of 16 bits. A port
  // added next therefore starts at 0xa + 21 * 0x10 = 0x15a.
  NIC* AddNic(Numbers& n) {
    auto* f = new NIC(static_cast<int>(n()), log_.get());
    f->CurrentMacText = f->NameMacText = "ab-cd-ef-ab-cd-ef";
    f->HbaName = {{0xab, 0xcd, 0xef, 0xab, 0xcd, 0xef, 0xab, 0xcd}};
    for (int32_t* v : {&f->InstanceNumber, &f->PortNumber, &f->PortLabel}) *v = static_cast<int32_t>(n());
    for (uint32_t* v : {&f->MaxMTU, &f->MTU, &f->MinBitsPerSecond, &f->MaxBitsPerSecond, &f->BoardNumber,
                        &f->BusNumber, &f->NetworkBootState, &f->SRIOVState, &f->VEPAState, &f->LogicalLinkState,
                        &f->VnicEnabled})
      *v = n();
    // A list of their own because these fields are 16 bits wide and need another pointer type.
    // DeviceNumber and DeviceAndFunction are the last two, 0x13a and 0x14a after a fresh start.
    for (uint16_t* v : {&f->DeviceId, &f->SubsysDeviceId, &f->VendorId, &f->SubsysVendorId, &f->DeviceNumber,
                        &f->DeviceAndFunction})
      *v = static_cast<uint16_t>(n());
    f->DriverName = "drv";
    f->DriverVersion = "ver";
    f->IfName = "vmnic";
    f->SerialNumber = "SER";
    f->AvailableNetworkBootMethods = "PXE";
    f->NetworkBootMethod = "PXE";
    f->VnicName = "vn";
    adapter_->NICs.push_back(f);
    return f;
  }
  CnaPort* AddPort(Numbers& n) {
    auto* p = new CnaPort(static_cast<int>(n()), log_.get());
    p->FCoEWWPN = {{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0xab, 0xcd}};
    p->InstanceNumber = static_cast<int32_t>(n());
    p->FcBoardNumber = static_cast<int32_t>(n());
    p->SerialNumber = "SER";
    p->PortNumber = static_cast<int32_t>(n());
    p->PortName = "A";
    p->InterfaceType = "SFP";
    p->PortState = n();
    p->BeaconState = n();
    p->PhysicalLinkState = n();
    adapter_->Ports.insert(p);
    return p;
  }

  std::unique_ptr<HBAFeatureLogFile> log_;
  std::unique_ptr<CnaAdapter> adapter_;
};

// The exact text for the values set in SetUp. Only the tag carries a 0x prefix; the firmware
// status and the personality word are bare hexadecimal.
constexpr const char* kAdapterEntries =
    "Vortigen tag    : 0x1a\n"
    "Manufacturer    : Maker\n"
    "ModelNumber     : Model\n"
    "Description     : Desc\n"
    "SerialNumber    : SER\n"
    "BaseMACAddr     : ab-cd-ef-ab-cd-ef\n"
    "ActiveFWVersion : act\n"
    "FWVersionOnFlash: fla\n"
    "BIOSVersion     : bio\n"
    "BootCodeVersion : boo\n"
    "FirmwareStatus  : 2a\n"
    "Capabilities    : caps\n"
    "CvnSerialNumber : MSN\n"
    "OEMSerialNumber : OSN\n"
    "PersonalityManagementWord : 3a\n"
    "\n";

TEST_F(AdapterDump, AnAdapterWithoutFunctionsAndPortsIsTwoEntries) { EXPECT_EQ(Dump(), kAdapterEntries); }

TEST_F(AdapterDump, NothingWithoutALog) {
  // The adapter's own log pointer decides: WriteDebug is still given a valid log and yet writes
  // nothing.
  adapter_->Log = nullptr;
  EXPECT_EQ(Dump(), "");
}

TEST_F(AdapterDump, AnIscsiFunctionWithoutLogicalHbasIsTwoEntries) {
  Numbers n;
  iSCSI* f = AddIscsi(n);
  const std::string text = Dump();
  // A search backwards from position 0 can match only there, so this tests how the text begins.
  ASSERT_EQ(text.rfind(kAdapterEntries, 0), 0u);
  const std::string own = text.substr(std::string(kAdapterEntries).size());
  EXPECT_EQ(own.rfind("Port type: iSCSI \n  Phys. HBA Tag  : 0xa\n  MAC Address    : ab-cd-ef-ab-cd-ef\n", 0), 0u) << own;
  EXPECT_NE(own.find("\n  HBA Name(Base) : ab:cd:ef:ab:cd:ef:ab:cd\n"), std::string::npos);
  EXPECT_NE(own.find("\n  Bus            : ea ,Device: fa ,Function: 10a\n  SerialNumber   : SER\n"),
            std::string::npos)
      << own;
  const std::string last = "  PermanentMACAddress : ab-cd-ef-ab-cd-ef\n\n";
  // Tests how the text ends: the distance from the last match to the end must be the length of the
  // match itself.
  EXPECT_EQ(own.size() - own.rfind(last), last.size()) << "the function's entry ends the dump";
  EXPECT_EQ(own.find("Log.  HBA Tag"), std::string::npos);

  auto* logical = new iSCSILogicalHBA;
  logical->LogicalHbaTag = 0x4a;
  logical->LogicalIndex = 0;
  // 256 is 0x100, which looks nothing like its decimal form. The name below lists seven bytes, so
  // the eighth is zero and prints as 00.
  logical->BoardNumber = 256;
  logical->HbaName = {{0xab, 0xcd, 0xef, 0xab, 0xcd, 0xef, 0x01}};
  f->LogicalHBAs.push_back(logical);
  // Assigning the new log destroys the old one, which the adapter still points to, so its pointer
  // is renewed before the next dump. Only the end of the text is compared afterwards.
  log_ = std::make_unique<HBAFeatureLogFile>(kLogPath);
  adapter_->Log = log_.get();
  const std::string again = Dump();
  const std::string entry =
      "\n    Log.  HBA Tag  : 0x4a\n    InstanceNumber : 0\n    Virtual Board #: 0x100\n"
      "    HBA Name(Log)  : ab:cd:ef:ab:cd:ef:01:00\n\n";
  EXPECT_EQ(again.size() - again.rfind(entry), entry.size()) << again;
}

TEST_F(AdapterDump, NicAndPortEntries) {
  Numbers n;
  NIC* nic = AddNic(n);
  nic->BoardNumber = 256;
  CnaPort* port = AddPort(n);
  // As an unsigned 32-bit number -1 prints as ffffffff, with no sign.
  port->FcBoardNumber = -1;
  const std::string text = Dump();
  for (const char* part : {"Port type: NIC\n  Phys. HBA Tag  : 0xa\n",
                           "\n  Virtual Board #: 0x100\n",
                           "\n  Bus            : 9a  Device         : 13a  Function       : 14a\n",
                           "Port type: PortDiscoveryAndConfiguration\n  Port Tag       : 0x15a\n"
                           "  FCoEWWPN  : aa:bb:cc:dd:ee:ff:ab:cd\n",
                           "\n  (Cvn) Board #  : ffffffff\n",
                           "  PhysicalLinkStatus : 1ba\n\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
  const size_t nicAt = text.find("Port type: NIC"), portAt = text.find("Port type: PortDiscovery");
  EXPECT_LT(nicAt, portAt) << "NIC functions before ports";
}

// Decimal output is caught by its shape: 0x5a is printed as 5a in hexadecimal but as 90 in
// decimal, a token of digits alone.
TEST_F(AdapterDump, NoNumberIsWrittenInDecimal) {
  Numbers n;
  for (iSCSI* f : {AddIscsi(n)}) {
    auto* logical = new iSCSILogicalHBA;
    logical->LogicalHbaTag = n();
    logical->LogicalIndex = static_cast<int32_t>(n());
    logical->BoardNumber = n();
    // Copied from the function because each of its bytes, ab, cd and ef, contains letters. A byte
    // such as 00 or 01 would be a token of digits and raise a false alarm.
    logical->HbaName = f->HbaName;
    f->LogicalHBAs.push_back(logical);
  }
  AddNic(n);
  AddPort(n);
  /* Every value is a number ending in the digit a, a name or a text without
   * digits: a token of digits alone would be a number in decimal. */
  const std::string text = Dump();
  std::string token;
  std::vector<std::string> decimal;
  // The added line break closes a token that reaches the end of the text; without it the last one
  // would never be checked.
  for (const char c : text + "\n") {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      token += c;
      continue;
    }
    if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos) decimal.push_back(token);
    token.clear();
  }
  EXPECT_TRUE(decimal.empty()) << testing::PrintToString(decimal) << "\nin:\n" << text;
}

}  // namespace
