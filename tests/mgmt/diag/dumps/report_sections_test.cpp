/* The report sections of a dump on a started library over a Fibre Channel
 * port (board 0, SLI-3) and a Tessaly FC blade (board 1, SLI-4): driver
 * parameters and the driver's files, identity and versions, the converged
 * functions' rows (from a registered attribute table), transceiver data
 * (from a registered reader) and the config regions of the simulated
 * board. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "boot_config_state.h"
#include "config/driver_params.h"
#include "config/transceiver_pages.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_sections.h"
#include "fc/periphery/periphery_neighbours.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "report_files.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

using report_test::ScratchFiles;

// Expected source of the config file entries for driver types 4 and 7.
constexpr const char* kConfFile = "/etc/brfc.conf";
// Expected source for driver types 8 and 13.
constexpr const char* kModprobeFile = "/etc/modprobe.d/cvn-brfc.conf";

/* The driver type the parameter services answer, for the file sections. */
uint32_t gFakeDriverType = 7;
// Reads the global on each call, so a test can change the driver type without registering the
// table again.
uint32_t FakeDriverType(HBA_NAME, HBA_HANDLE, uint32_t* type) {
  *type = gFakeDriverType;
  return RM_STATUS_OK;
}
// Fails for any board, so code that asks this table for a port name takes its error path.
uint32_t NoPortName(uint32_t, HBA_NAME*) { return RM_STATUS_ERROR; }
// Members not named here keep their default values, so a test that needs another service has to
// add it.
constexpr DriverParamServices kFakeServices = {.driverType = FakeDriverType, .portName = NoPortName};

/* Converged attributes a test gives: absent ones cannot be read. */
std::map<uint32_t, std::string> gTexts;
std::map<uint32_t, uint32_t> gNumbers;
// Modes in the order of the calls, so a test sees both which refreshes were asked for and how
// many.
std::vector<uint32_t> gRefreshModes;
// An id missing from gTexts fails and leaves the buffer as it was. A text longer than the buffer
// is cut and still ends in a NUL.
uint32_t FakeString(HBA_NAME, uint32_t id, char* buffer, uint32_t size) {
  auto it = gTexts.find(id);
  if (it == gTexts.end()) return RM_STATUS_ERROR;
  std::snprintf(buffer, size, "%s", it->second.c_str());
  return RM_STATUS_OK;
}
// A missing id leaves *value untouched, so the caller's own starting value decides what it goes on
// with.
uint32_t FakeInt32(HBA_NAME, uint32_t id, uint32_t* value) {
  auto it = gNumbers.find(id);
  if (it == gNumbers.end()) return RM_STATUS_ERROR;
  *value = it->second;
  return RM_STATUS_OK;
}
uint32_t FakeRefresh(HBA_NAME, uint32_t mode) {
  gRefreshModes.push_back(mode);
  return RM_STATUS_OK;
}
constexpr DumpConvergedReads kFakeReads = {FakeString, FakeInt32, FakeRefresh};

/* The transceiver reader's answer. */
uint32_t gLmsdStatus = 0;
TransceiverSummary gSummary{};
// A set gLmsdStatus returns before any buffer is written. Otherwise the two pages get different
// fill bytes and the summary is copied from gSummary, which a test fills beforehand.
uint32_t FakeLmsd(uint32_t, uint8_t* a0, uint8_t* a2, uint8_t* summary) {
  if (gLmsdStatus != 0) return gLmsdStatus;
  std::memset(a0, 0xA0, kTransceiverPageBytes);
  std::memset(a2, 0xA2, kTransceiverPageBytes);
  std::memcpy(summary, &gSummary, sizeof gSummary);
  return 0;
}
constexpr PeripheryTransceiverReader kFakeReader = {FakeLmsd};

/* The legend lines ("section: item") of a .txt text, in order. */
std::vector<std::string> Legends(const std::string& txt) {
  // A line counts when it starts with one of the section names. Rows inside a block start with a
  // blank and so are not taken for legends.
  std::vector<std::string> out;
  std::istringstream in(txt);
  for (std::string line; std::getline(in, line);)
    for (const char* section : {"HBA Information: ", "CNA Information: ", "Revision Information: ",
                                "Driver Parameters: ", "Config Region Data: "})
      if (line.rfind(section, 0) == 0) out.push_back(line);
  return out;
}

/* The text of the first legend block of `item` (its line after the
 * legend up to the blank line), without the leading blank. */
std::string Block(const std::string& txt, const std::string& legend) {
  // The line break and blank in the search make the legend match up to the end of its line. They
  // are also the 2 characters skipped below.
  const size_t at = txt.find(legend + "\n ");
  // A marker instead of an empty string, so a missing block differs from one without text.
  if (at == std::string::npos) return "<none>";
  const size_t from = at + legend.size() + 2;
  // If no blank line follows, find gives npos and the length becomes huge; substr then stops at
  // the end of the text.
  return txt.substr(from, txt.find("\n\n", from) - from);
}

// Runs the library over the two boards and keeps the process-wide state apart between tests. The
// converged reads are registered for each test; the driver parameter services and the transceiver
// reader are registered by the tests that need them and undone in TearDown.
class ReportSections : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    std::vector<sim::fc::Board> boards = api_test::Adapters(2, 1);
    boards[1].device_id = 0xE200;
    boards[1].subsystem_id = 0xE211;  // a Tessaly 8Gb FC blade
    boards[1].sli_mode = 4;
    Start(boards);
    // Options and the dump type are saved after Start, so TearDown puts back the values of the
    // started library.
    options_ = Options;
    dumpType_ = gDumpType.load();
    // These globals outlive the fixture object, so values from an earlier test would otherwise
    // show up as attributes, refreshes or transceiver data in this one.
    gTexts.clear();
    gNumbers.clear();
    gRefreshModes.clear();
    gLmsdStatus = 0;
    gSummary = {};
    TheDumpConvergedReads().Register(&kFakeReads);
  }
  void TearDown() override {
    // The tables and globals are put back before the base class takes the library down, so the
    // next test starts without this one's services, files or dump type.
    TheDumpConvergedReads().Register(nullptr);
    RegisterDriverParamServices(nullptr);
    RegisterTransceiverReader();
    ::unlink(kConfFile);
    ::unlink(kModprobeFile);
    Options = options_;
    gDumpType = dumpType_;
    StartedLibrary::TearDown();
  }
  HBA_NAME Port(unsigned n = 0) const { return api_test::NameOf(boards_[n]); }
  // Dereferences the result without a check, so n must be a board that SetUp started: 0 or 1.
  static sim::fc::Board& Board(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }
  // Gives a reference into the simulated board, so an assignment to a region changes what the next
  // dump reads.
  static std::map<std::uint32_t, std::vector<std::uint8_t>>& Regions(unsigned n) {
    return Board(n).Area<sim::fc::ConfigRegionState>().regions;
  }

  RM_OPTIONS options_{};
  int dumpType_ = 0;
};

TEST_F(ReportSections, DriverParameterTable) {
  auto& params = Board(0).Area<sim::fc::CfgParamState>().params;
  // With no parameters on the board the getter fails, and the section must pass that on and leave
  // both streams empty.
  params.clear();
  ScratchFiles none;
  EXPECT_NE(Dump_DriverParamsTable(Port(), none.txt, none.dmp), RM_STATUS_OK);
  EXPECT_EQ(none.Txt(), "") << "a failing getter: no block";
  EXPECT_EQ(none.Dmp(), "");

  for (uint32_t i = 0; i < 64; ++i)
    params.push_back({"param_" + std::to_string(i), 0, 100 + i, 1, 2, 0x5, 1, "help"});
  gDumpType = kDumpTemperatureEvent;  // the table's record is written whenever the stream is open
  ScratchFiles files;
  EXPECT_EQ(Dump_DriverParamsTable(Port(), files.txt, files.dmp), RM_STATUS_OK);
  const std::string table = Block(files.Txt(), "Driver Parameters: Table: ");
  std::istringstream lines(table);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // An assertion that stops the test, because the loop below indexes rows up to 64: one heading
  // and 64 parameters.
  ASSERT_EQ(rows.size(), 65u);
  EXPECT_EQ(rows[0], "IDX                     string      Low     High      Def      Cur  Exp  Dyn");
  for (uint32_t i = 0; i < 64; ++i) {
    char index[8];
    // The index column is hexadecimal with two digits, so the last row, 63, starts with "  3f: ".
    std::snprintf(index, sizeof index, "  %02x: ", i);
    EXPECT_EQ(rows[i + 1].rfind(index, 0), 0u) << rows[i + 1];
  }
  // The values are hexadecimal too: parameter 0 was given a high limit of 100 and shows 64.
  EXPECT_NE(rows[1].find("                 param_0        0       64        1        2"), std::string::npos) << rows[1];
  const std::string dmp = files.Dmp();
  ASSERT_GT(dmp.size(), 2u);
  // Byte 0 is the record marker and byte 1 the section id.
  EXPECT_EQ(static_cast<uint8_t>(dmp[1]), 0x92);
  // Finding the last row in the record shows that the table was not cut short there.
  EXPECT_NE(dmp.find(rows[64]), std::string::npos);
}

TEST_F(ReportSections, DriverFilesByDriverType) {
  RegisterDriverParamServices(&kFakeServices);
  sim::sandbox::WriteFile(kConfFile, "# comment\nlog-verbose=1\n");
  // The line for another module must not reach the dump: the expected texts end after the brfc
  // options.
  sim::sandbox::WriteFile(kModprobeFile, "# Corvane brfc options\noptions brfc brfc_log_verbose=1\n\noptions other x=1\n");
  const struct {
    uint32_t type;
    uint32_t status;
    std::string txt;
  } cases[] = {
      {7, 0, "Driver Parameters: Config File Entries: \n \n\n # comment\n log-verbose=1\n"},
      {4, 0, "Driver Parameters: Config File Entries: \n \n\n # comment\n log-verbose=1\n"},
      {8, 0,
       "Driver Parameters: Config File Entries: \n \n\n # Corvane brfc options\n options brfc brfc_log_verbose=1\n\n"},
      {13, 0,
       "Driver Parameters: Config File Entries: \n \n\n # Corvane brfc options\n options brfc brfc_log_verbose=1\n\n"},
      {3, RM_STATUS_ERROR, ""},
      {14, RM_STATUS_ERROR, ""},
  };
  // Types 7 and 4 print one file, 8 and 13 the other. Types 3 and 14 are not Linux drivers, so
  // they return an error and write nothing. The .dmp stream stays empty in all six cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    gFakeDriverType = c.type;
    ScratchFiles files;
    EXPECT_EQ(Dump_LinuxDriverParams(Port(), files.txt, files.dmp), c.status);
    EXPECT_EQ(files.Txt(), c.txt);
    EXPECT_EQ(files.Dmp(), "");
  }
  ::unlink(kConfFile);
  // Type 7 reads the file just removed, while the modprobe file is still there. A missing file is
  // no error, unlike a driver type without a file.
  gFakeDriverType = 7;
  ScratchFiles missing;
  EXPECT_EQ(Dump_LinuxDriverParams(Port(), missing.txt, missing.dmp), RM_STATUS_OK);
  EXPECT_EQ(missing.Txt(), "") << "no file: nothing written";
}

TEST_F(ReportSections, IdentityFromTheAdapterRecords) {
  HBA_ADAPTERATTRIBUTES adapter{};
  std::strcpy(adapter.Model, "CV1000");
  std::strcpy(adapter.ModelDescription, "Corvane 16Gb HBA");
  std::strcpy(adapter.SerialNumber, "SN123");
  std::strcpy(adapter.FirmwareVersion, "2.10");
  std::memset(adapter.DriverName, 'D', sizeof adapter.DriverName);  // no NUL: cut at the field
  ADDL_HBA_ATTRIBUTES addl{};
  std::strcpy(addl.operationalFw, "op");
  std::strcpy(addl.kernelFw, "k1");
  std::strcpy(addl.bootBiosVersion, "bb3");
  HBA_PORTATTRIBUTES port{};
  const uint8_t wwpn[8] = {0x10, 0x00, 0x00, 0x00, 0xC9, 0xAB, 0xCD, 0xEF};
  std::memcpy(port.PortWWN.wwn, wwpn, 8);
  port.NodeWWN.wwn[0] = 0x20;

  ScratchFiles files;
  Dump_Model(&adapter, files.txt, files.dmp);
  Dump_SerialNumber(&adapter, files.txt, files.dmp);
  Dump_FirmwareVersion(&adapter, &addl, files.txt, files.dmp);
  // The same record is dumped with two states: 1 shows the stored version, 2 shows "unknown"
  // although bootBiosVersion still holds "bb3".
  addl.bootBiosState = 1;
  Dump_BootBiosVersion(&addl, files.txt, files.dmp);
  addl.bootBiosState = 2;
  Dump_BootBiosVersion(&addl, files.txt, files.dmp);
  Dump_WWN(&port, files.txt, files.dmp);
  const std::string txt = files.Txt();
  EXPECT_EQ(Block(txt, "HBA Information: Adapter Model"), "Model: CV1000\n Description: Corvane 16Gb HBA");
  EXPECT_EQ(Block(txt, "HBA Information: Adapter Serial Number"), "Adapter Serial Number: SN123");
  // Versions left empty in the zeroed record keep their label and show nothing after it.
  EXPECT_EQ(Block(txt, "HBA Information: Firmware Version"),
            "Firmware Version: 2.10\n Operational FW Version: op\n SLI-1 FW Version: \n SLI-2 FW Version: \n"
            " SLI-3 FW Version: \n Kernel FW Version: k1");
  EXPECT_EQ(Block(txt, "HBA Information: Boot Bios Version"), "Boot Bios State: 1\n Boot Bios Version: bb3");
  // Block returns the first block under a legend, which is the one for state 1, so the second is
  // looked up in the whole text.
  EXPECT_NE(txt.find("Boot Bios State: 2\n Boot Bios Version: unknown\n"), std::string::npos);
  EXPECT_EQ(Block(txt, "HBA Information: Adapter WWN"),
            "Port WWN: 10:00:00:00:c9:ab:cd:ef\n Node WWN: 20:00:00:00:00:00:00:00");
  const std::string dmp = files.Dmp();
  // The length 30 is needed because the string holds a NUL: 28 characters of legend, the NUL that
  // ends it and the section id repeated after it.
  EXPECT_NE(dmp.find(std::string("HBA Information: Adapter WWN\0\x91", 30)), std::string::npos);
  EXPECT_NE(dmp.find("Model: CV1000\n Description: Corvane 16Gb HBA"), std::string::npos);

  gDumpType = kDumpTemperatureEvent;
  ScratchFiles temperature;
  // The section still succeeds and the .txt part is unaffected by this check; what a temperature
  // dump lacks is the record. The driver parameter table above differs and writes its record in
  // such a dump as well.
  EXPECT_EQ(Dump_Model(&adapter, temperature.txt, temperature.dmp), RM_STATUS_OK);
  EXPECT_EQ(temperature.Dmp(), "") << "no record in a temperature dump";
  // Without any stream the section returns a status of its own.
  EXPECT_EQ(Dump_Model(&adapter, nullptr, nullptr), RM_STATUS_ERROR_DUMP_NO_STREAM);

  ScratchFiles revision;
  gDumpType = kDumpUserInitiated;
  RegisterDriverParamServices(&kFakeServices);
  gFakeDriverType = 7;
  // Replaces the fill without a NUL from above by a terminated name, which the driver version text
  // below shows.
  std::strcpy(adapter.DriverName, "brfc");
  std::strcpy(adapter.DriverVersion, "14.4");
  Dump_DriverVersion(Port(), &adapter, revision.txt, revision.dmp);
  Dump_ZandrelVersion(revision.txt, revision.dmp);
  EXPECT_EQ(Block(revision.Txt(), "Revision Information: Driver Version"),
            "Driver Type: Linux brfc\n Driver Name: brfc\n Driver Version: 14.4");
  EXPECT_EQ(Block(revision.Txt(), "Revision Information: Vantrel Manager Version"),
            "Vantrel Manager Version: 11.2.134.0\n VRK Lib Version: 11.2.156.19");
}

/* The converged rows: names by function kind, unreadable values empty or
 * left out, boot state 2 "unknown". */
TEST_F(ReportSections, ConvergedFunctionRows) {
  // The FCoE function shows all eight bytes with colons. The NIC and iSCSI functions show the
  // first six with dashes, as a MAC address.
  const HBA_NAME name = {{0x10, 0x00, 0x00, 0x90, 0xFA, 0x02, 0x03, 0x04}};
  const struct {
    uint32_t kind;
    std::string text;
  } names[] = {{kDumpPortCnaFcoe, "Port WWPN/MAC: 10:00:00:90:fa:02:03:04"},
               {kDumpPortCnaNic, "Port WWPN/MAC: 10-00-00-90-fa-02"},
               {kDumpPortCnaIscsi, "Port WWPN/MAC: 10-00-00-90-fa-02"}};
  for (const auto& c : names) {
    ScratchFiles files;
    EXPECT_EQ(Dump_CnaWWN(name, files.txt, c.kind), RM_STATUS_OK);
    EXPECT_EQ(Block(files.Txt(), "CNA Information: Port WWPN/MAC"), c.text) << c.kind;
  }

  // Id 517 is left out on purpose, so the model case below has a description that cannot be read.
  gTexts = {{516, "OCe"}, {515, "S1"}, {522, "fw"}, {574, "fcoe-u"}, {572, "ipl"}, {534, "bios"}, {525, "drv"},
            {533, "1.2"}};
  const struct {
    const char* what;
    // The converged sections share this signature, so one loop can run them all. They take no .dmp
    // stream, which is why that file must stay empty.
    uint32_t (*section)(HBA_NAME, FILE*);
    const char* legend;
    std::map<uint32_t, uint32_t> numbers;
    std::string text;
  } cases[] = {
      {"model, 517 unreadable", Dump_CnaModel, "CNA Information: Adapter Model", {},
       "Model: OCe\n Description: "},
      {"serial", Dump_CnaSerialNumber, "CNA Information: Adapter Serial Number", {}, "Adapter Serial Number: S1"},
      {"firmware: optional rows only when readable", Dump_CnaFirmwareVersion, "CNA Information: Firmware Version", {},
       "Firmware Version: fw\n Operational FW Version: \n FCoE Universal Version: fcoe-u\n IPL Filename: ipl"},
      {"boot state 2", Dump_CnaBootBiosVersion, "CNA Information: Boot Bios Version", {{532, 2}},
       "Boot Bios State: 2\n Boot Bios Version: unknown"},
      {"boot state 1", Dump_CnaBootBiosVersion, "CNA Information: Boot Bios Version", {{532, 1}},
       "Boot Bios State: 1\n Boot Bios Version: bios"},
      {"boot state unreadable counts as 0", Dump_CnaBootBiosVersion, "CNA Information: Boot Bios Version", {},
       "Boot Bios State: \n Boot Bios Version: bios"},
      {"driver", Dump_CnaDriverVersion, "Revision Information: Driver Version", {},
       "Driver Name: drv\n Driver Version: 1.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole map, so a boot state (id 532) from one case cannot reach the next.
    gNumbers = c.numbers;
    ScratchFiles files;
    // An attribute that cannot be read doesn't fail the section; it shows in the text as an empty
    // value or a missing row.
    EXPECT_EQ(c.section(name, files.txt), RM_STATUS_OK);
    EXPECT_EQ(Block(files.Txt(), c.legend), c.text);
    EXPECT_EQ(files.Dmp(), "");
  }
  // The list covers all the calls so far in this test, so one entry means that the other sections
  // asked for no refresh.
  EXPECT_EQ(gRefreshModes, (std::vector<uint32_t>{10})) << "the driver rows refresh the function first";

  // The firmware versions' text stops at 2,047 characters.
  for (uint32_t id : {520u, 521u, 575u, 576u, 577u, 578u, 579u, 580u, 581u, 573u}) gTexts[id] = std::string(250, 'v');
  // Ten versions of 250 characters are 2,500 before any label is added, well past the limit.
  ScratchFiles files;
  Dump_CnaFirmwareVersion(name, files.txt);
  EXPECT_EQ(Block(files.Txt(), "CNA Information: Firmware Version").size(), 2047u);
}

TEST_F(ReportSections, TessalyVersions) {
  HBA_ADAPTERATTRIBUTES adapter{};
  std::strcpy(adapter.FirmwareVersion, "12.0");
  ScratchFiles files;
  EXPECT_EQ(Dump_FFSFirmwareVersion(Port(1), &adapter, files.txt), RM_STATUS_OK);
  EXPECT_EQ(Block(files.Txt(), "HBA Information: Firmware Version").rfind("Firmware Version: 12.0", 0), 0u);

  // Starts with a line break so that it can follow either state row.
  const std::string unknownVersions =
      "\n FC Universal BIOS Version: unknown\n FC x86 BIOS Version: unknown\n"
      " FC EFI BIOS Version: unknown\n FC FCODE Version: unknown";
  // An unreadable state shows as "unknown", a readable state 2 as its number, and both leave the
  // four versions unknown.
  const struct {
    const char* what;
    uint8_t state;
    bool fails;
    std::string text;
  } cases[] = {
      {"the boot read fails", 1, true, "Boot Bios State: unknown" + unknownVersions},
      {"state 2", 2, false, "Boot Bios State: 2" + unknownVersions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board(1).Area<sim::fc::BootConfigState>().boot_config = c.state;
    // The board holds state 1, which would show real versions, so the "unknown" rows can come from
    // nothing but the failed read. The armed status has to be used up in this case, since the next
    // one expects its state to be read.
    if (c.fails) sim::fc::ArmMailboxStatus(Board(1), 0x9B, 0xFD);
    ScratchFiles boot;
    EXPECT_EQ(Dump_FFSBootBiosVersion(1, boot.txt), RM_STATUS_OK);
    EXPECT_EQ(Block(boot.Txt(), "HBA Information: Boot Bios Version"), c.text);
  }
  // State 1 with no failure armed: the versions now come from the board, so "unknown" may not
  // appear anywhere in the block.
  Board(1).Area<sim::fc::BootConfigState>().boot_config = 1;
  ScratchFiles read;
  EXPECT_EQ(Dump_FFSBootBiosVersion(1, read.txt), RM_STATUS_OK);
  const std::string text = Block(read.Txt(), "HBA Information: Boot Bios Version");
  EXPECT_EQ(text.rfind("Boot Bios State: 1\n FC Universal BIOS Version: ", 0), 0u) << text;
  EXPECT_EQ(text.find("unknown"), std::string::npos) << text;
}

TEST_F(ReportSections, TransceiverData) {
  TheTransceiverReader().Register(&kFakeReader);
  // The reader's status is returned as it is and no legend is written.
  gLmsdStatus = RM_STATUS_ERROR;
  ScratchFiles none;
  EXPECT_EQ(Dump_Lmsd(0, nullptr, none.txt), RM_STATUS_ERROR);
  EXPECT_EQ(none.Txt(), "");

  gLmsdStatus = 0;
  // The valid flags decide which rows appear, not the values: with diagnostics at 0, neither page
  // A2 nor a temperature is shown.
  gSummary.identityValid = 1;
  gSummary.vendorTextValid = 1;
  gSummary.identifier = 3;
  gSummary.wavelength = 850;
  std::strcpy(gSummary.vendorName, "VEND");
  gSummary.vendorOui[2] = 0x1B;
  ScratchFiles files;
  EXPECT_EQ(Dump_Lmsd(0, nullptr, files.txt), RM_STATUS_OK);
  const std::string txt = files.Txt();
  EXPECT_EQ(txt.find("HBA Information: Link Module Serial Data: Page A0\n"), 0u);
  EXPECT_EQ(txt.find("Page A2"), std::string::npos) << "page A2 not valid";
  const size_t vendor = txt.find(" VendorName:    VEND\n VendorOui:     00-00-1b\n");
  // The identifiers are hexadecimal with an "h", the wavelength is decimal.
  const size_t identity = txt.find(" Identifier:    3h\n ExtIdentifier: 0h\n Connector:     0h\n Wavelength:    850 nm\n\n");
  EXPECT_NE(vendor, std::string::npos);
  EXPECT_NE(identity, std::string::npos);
  // The vendor rows come before the identity rows on page A0.
  EXPECT_LT(vendor, identity);
  EXPECT_EQ(txt.find("Temperature"), std::string::npos);

  // Clearing the summary drops the identity and vendor flags, so the text has to start with page
  // A2 instead of an empty page A0.
  gSummary = {};
  gSummary.diagnostics = 1;
  gSummary.temperature = 31.5f;
  ScratchFiles diagnostics;
  Dump_Lmsd(0, nullptr, diagnostics.txt);
  EXPECT_EQ(diagnostics.Txt().find("HBA Information: Link Module Serial Data: Page A2\n"), 0u);
  EXPECT_NE(diagnostics.Txt().find(" Temperature:    31.50 C\n Vcc:             0.00 V\n"), std::string::npos);
}

TEST_F(ReportSections, ConfigRegions) {
  auto& regions = Regions(0);
  // Ten bytes are two words and two left-over bytes: the text shows the words, the record keeps
  // all ten bytes.
  regions[8] = std::vector<uint8_t>(10, 0x11);
  // Longer than the 1,000 bytes the dump takes of a region, so the checks below see where it
  // stops.
  regions[19] = std::vector<uint8_t>(1500, 0x22);
  std::vector<uint8_t> wakeup(60, 0);
  // The low byte of the first word, so the decoded text shows 00000042.
  wakeup[0] = 0x42;
  regions[4] = wakeup;
  // Starts with tag 0x90 instead of the identifier, which makes the decoding report bad data.
  regions[14] = {0x90, 0, 0};
  ScratchFiles files;
  EXPECT_EQ(Dump_ConfigRegion(0, 8, files.txt, files.dmp), RM_STATUS_OK);
  EXPECT_EQ(files.Txt(), "Config Region Data: Config Region 8: Boot Params, x86, Basic\n 11111111, 11111111, \n\n");
  // The empty list of structure ids makes the parser treat each record as a block with a 3-byte
  // length.
  auto records = report_test::HostRecords(files.Dmp(), {});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].sid, 0x9A);
  EXPECT_EQ(records[0].data, std::string(10, '\x11')) << "the record holds every byte read";

  ScratchFiles whole;
  EXPECT_EQ(Dump_ConfigRegion(0, 19, whole.txt, whole.dmp), RM_STATUS_OK);
  const std::string words = Block(whole.Txt(), "Config Region Data: Config Region 19: reserved");
  // 1,000 bytes are 250 words of 10 characters, with 31 breaks of 2 between the lines of eight:
  // 2,562 in all.
  EXPECT_EQ(words.size(), 250 * 10 + 31 * 2);
  EXPECT_EQ(words.substr(words.size() - 10), "22222222, ");
  EXPECT_EQ(report_test::HostRecords(whole.Dmp(), {})[0].data.size(), 1000u);

  ScratchFiles decoded;
  Dump_ConfigRegion(0, 4, decoded.txt, decoded.dmp);
  Dump_ConfigRegion(0, 14, decoded.txt, decoded.dmp);
  const std::string txt = decoded.Txt();
  EXPECT_NE(txt.find("Config Region 4: Wake-up Params\n Initial Load: 00000042 00000000\n Flags       : "),
            std::string::npos);
  EXPECT_NE(txt.find("Config Region 14: VPD\n Bad VPD Data\n\n"), std::string::npos);
  // The decoding adds to the text but not to the .dmp stream.
  EXPECT_EQ(report_test::HostRecords(decoded.Dmp(), {}).size(), 2u) << "one record a region";

  // A failed read leaves the region out.
  Board(0).Area<sim::fc::ConfigRegionState>().read_statuses.push_back(0xFFF7);
  ScratchFiles failed;
  // Region 8 still holds its ten bytes, so the failure comes from the queued read status and not
  // from missing data.
  EXPECT_NE(Dump_ConfigRegion(0, 8, failed.txt, failed.dmp), RM_STATUS_OK);
  EXPECT_EQ(failed.Txt() + failed.Dmp(), "");
}

TEST_F(ReportSections, AllConfigRegionsOrNone) {
  ScratchFiles files;
  Dump_ConfigRegions(0, files.txt, files.dmp);
  // Regions in ascending order, each once or (4, 14) with its decoding.
  std::vector<int> order;
  for (const std::string& l : Legends(files.Txt())) {
    // stoi stops at the colon after the number, so "14: VPD" gives 14.
    const int region = std::stoi(l.substr(std::strlen("Config Region Data: Config Region ")));
    // Legends of the same region in a row count once, which lets 4 and 14 have more than one
    // block.
    if (order.empty() || order.back() != region) order.push_back(region);
  }
  ASSERT_FALSE(order.empty());
  // A region that came back later, as in 4, 5, 4, would break the order and fail here.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
  EXPECT_EQ(order.back(), 32);

  Options.DBG_MODE = 0x10;
  // Empties the journal of the first dump's calls, so the check at the end sees those of the
  // second dump alone.
  sim::fc::TheDriver().ClearJournal();
  ScratchFiles none;
  EXPECT_EQ(Dump_ConfigRegions(0, none.txt, none.dmp), RM_STATUS_OK);
  EXPECT_EQ(none.Txt() + none.Dmp(), "");
  // With this debug mode the regions are not even read: an empty journal means that no call
  // reached the driver.
  EXPECT_TRUE(sim::fc::TheDriver().Journal().empty());
}

/* Which sections each kind of port gets, in order. */
TEST_F(ReportSections, SectionsByPortKind) {
  TheTransceiverReader().Register(&kFakeReader);
  // The driver type is 7 here, its initial value, because the tests that change it leave it at 7.
  // The "Linux brfc" rows below rely on that.
  RegisterDriverParamServices(&kFakeServices);
  // One valid flag is enough for the page A0 legend. Page A2 stays out because diagnostics is 0.
  gSummary.identityValid = 1;
  HBA_ADAPTERATTRIBUTES adapter{};
  ADDL_HBA_ATTRIBUTES addl{};
  HBA_PORTATTRIBUTES port{};
  // An FCoE function gets the converged sections and then three of the adapter's own, a NIC
  // function the converged ones alone. The Tessaly kind leaves out the WWN and transceiver
  // sections that a Fibre Channel port has.
  const struct {
    uint32_t kind;
    std::vector<std::string> info;
    const char* driverVersion;
  } cases[] = {
      {kDumpPortFc,
       {"HBA Information: Adapter Model", "HBA Information: Adapter Serial Number",
        "HBA Information: Firmware Version", "HBA Information: Boot Bios Version", "HBA Information: Adapter WWN",
        "HBA Information: Link Module Serial Data: Page A0"},
       "Driver Type: Linux brfc"},
      {kDumpPortCnaFcoe,
       {"CNA Information: Adapter Model", "CNA Information: Port WWPN/MAC", "CNA Information: Adapter Serial Number",
        "CNA Information: Firmware Version", "CNA Information: Boot Bios Version", "HBA Information: Adapter Model",
        "HBA Information: Adapter WWN", "HBA Information: Adapter Serial Number"},
       "Driver Type: Linux brfc"},
      {kDumpPortCnaNic,
       {"CNA Information: Adapter Model", "CNA Information: Port WWPN/MAC", "CNA Information: Adapter Serial Number",
        "CNA Information: Firmware Version", "CNA Information: Boot Bios Version"},
       "Driver Name: "},
      {kDumpPortTessalyFc,
       {"HBA Information: Adapter Model", "HBA Information: Adapter Serial Number",
        "HBA Information: Firmware Version", "HBA Information: Boot Bios Version"},
       "Driver Type: Linux brfc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ScratchFiles info;
    // Port and board are the same in each case, so the kind passed in, not the hardware, chooses
    // the sections.
    EXPECT_EQ(Dump_HbaInfo(Port(), 0, &adapter, &addl, &port, info.txt, info.dmp, c.kind), RM_STATUS_OK);
    EXPECT_EQ(Legends(info.Txt()), c.info);
    ScratchFiles revision;
    EXPECT_EQ(Dump_RevisionInfo(Port(), &adapter, revision.txt, revision.dmp, c.kind), RM_STATUS_OK);
    EXPECT_EQ(Legends(revision.Txt()),
              (std::vector<std::string>{"Revision Information: OS Version", "Revision Information: Driver Version",
                                        "Revision Information: Vantrel Manager Version"}));
    // A NIC function's text starts with the driver name and has no type row, as its values come
    // from the converged attributes. The other kinds start with the driver type.
    EXPECT_EQ(Block(revision.Txt(), "Revision Information: Driver Version").rfind(c.driverVersion, 0), 0u);
  }

  // A driver-initiated dump of a Bramwick board leaves the transceiver out;
  // board 0 is not one, so its data stays.
  gDumpType = kDumpDriverInitiated;
  ScratchFiles driver;
  // The same call as the Fibre Channel case above with another dump type, so a missing transceiver
  // section could come only from that type.
  Dump_HbaInfo(Port(), 0, &adapter, &addl, &port, driver.txt, driver.dmp, kDumpPortFc);
  EXPECT_NE(driver.Txt().find("Link Module Serial Data"), std::string::npos);
}

}  // namespace
