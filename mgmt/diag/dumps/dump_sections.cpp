/*
 * Gathers the sections of a dump from HBA API records, converged attribute reads, driver
 * configuration files, transceiver pages and config regions, and writes them as text and, for
 * some, as .dmp records. Dump_RevisionInfo, Dump_HbaInfo and Dump_DriverParams pick the sections
 * for a port and drop their statuses, so one that fails does not stop those after it. Labelled
 * sections collect their lines in a SectionText and pass it to Write. gDumpType has to be set
 * beforehand, as it decides on .dmp records and on the transceiver read. Converged attributes are
 * read through the table behind TheDumpConvergedReads.
 */
#include "diag/dumps/dump_sections.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/options.h"
#include "config/driver_params.h"
#include "config/linux_driver_files.h"
#include "config/transceiver_pages.h"
#include "diag/dumps/config_region_text.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_records.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/os_version.h"
#include "fc/mailbox/sli_config_attributes.h"
#include "fc/params/driver_params_table.h"
#include "fc/params/driver_settings.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/config_regions.h"
#include "mavrik/converged.h"
#include "mavrik/options.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"

namespace {

constexpr char kHbaInformation[] = "HBA Information";
constexpr char kCnaInformation[] = "CNA Information";
constexpr char kRevisionInformation[] = "Revision Information";
constexpr char kConfigRegionData[] = "Config Region Data";
constexpr char kDriverParamsTable[] = "Driver Parameters: Table";
constexpr char kConfigFileEntries[] = "Driver Parameters: Config File Entries";
constexpr char kDriverParamsHeader[] =
    "IDX                     string      Low     High      Def      Cur  Exp  Dyn";
// A line of the modprobe file is shown when it contains this text.
constexpr char kModprobeDriverName[] = "brfc";
/* This library's version, as "%d.%d.%d.%d". */
constexpr int kLibraryVersion[] = {11, 2, 134, 0};
/* Bytes of the driver-interface library's version text. */
constexpr size_t kVrkVersionBytes = 31;
// These two regions get a decoded text in addition to their word dump.
constexpr uint32_t kRegionWakeup = 4, kRegionVpd = 14;
/* Mode of CvnRefreshCNAAttrs that re-reads port and function. */
constexpr uint32_t kRefreshPortAndFunction = 10;

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

void TraceEntry(const char* name) {
  if (Tracing()) rm_printf("\nEPT: %s", name);
}

/* A fixed-size text field up to its first NUL. */
template <size_t N>
std::string Text(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte without a NUL is still read within its
  // bounds.
  return std::string(field, strnlen(field, N));
}

// Formats one short piece of at most 127 characters; longer output is cut. Callers therefore build
// long texts from several pieces, one line at a time.
std::string Printed(const char* format, auto... values) {
  char piece[128];
  const int n = std::snprintf(piece, sizeof piece, format, values...);
  // snprintf returns the length it would have needed, so 200 must be brought down to the 127
  // characters really in the buffer. A negative result, a formatting error, gives an empty string.
  return n > 0 ? std::string(piece, std::min<size_t>(static_cast<size_t>(n), sizeof piece - 1)) : std::string();
}

/* A section's text: "label: value", then "\n label: value" a line. */
class SectionText {
 public:
  void Line(const char* label, const std::string& value) {
    // The separator goes before a line, never after the last one. The .txt block writer puts one
    // blank before the whole text, so the first line ends up indented like those that follow "\n
    // ".
    if (!text_.empty()) text_ += "\n ";
    text_ += label;
    text_ += ": ";
    text_ += value;
  }
  // Appends without label or separator, for a section that is a single bare value.
  void Raw(const std::string& more) { text_ += more; }
  void Limit(size_t characters) {
    // Without the test, resize would lengthen a shorter text with NUL characters. The cut can fall
    // in the middle of a line.
    if (text_.size() > characters) text_.resize(characters);
  }
  const std::string& Get() const { return text_; }

 private:
  std::string text_;
};

/* The legend block, then (when `sid` is given and wanted) the string
 * record; the status of the last write. */
struct Legend {
  // Holds the two pointers without copying the strings, so these must outlive the Legend.
  const char* section;
  const char* item;
};
// Lies outside the range of the one-byte section ids, which is why Write takes its sid as an int.
constexpr int kNoRecord = -1;

// Puts a section into the .txt file first and then, if it has a section id and the .dmp file is
// wanted, into that one. When both are written the record's status replaces that of the text
// block.
uint32_t Write(FILE* txt, FILE* dmp, Legend legend, const std::string& text, int sid) {
  if (Tracing()) rm_printf("\n %s", text.c_str());
  uint32_t status = Dump_WriteStringToTxtFile(txt, text.c_str(), legend.section, legend.item);
  if (sid != kNoRecord && DumpDmpWanted(dmp))
    status = Dump_WriteStringToDmpFile(dmp, text.c_str(), static_cast<uint8_t>(sid), legend.section, legend.item);
  return status;
}

// Joins the first `bytes` bytes as two-digit hexadecimal numbers; bytes must not exceed 8. The
// bytes 0, 26 and 43 with "-" become "00-1a-2b".
std::string NameText(const uint8_t (&wwn)[8], size_t bytes, char separator) {
  std::string text;
  for (size_t i = 0; i < bytes; ++i) {
    if (i != 0) text += separator;
    text += Printed("%02x", wwn[i]);
  }
  return text;
}

/* The port's driver type, through its own HBA API handle. */
uint32_t DriverTypeOf(HBA_NAME port, uint32_t* type) {
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const uint32_t status = TheDriverParamServices().driverType(port, handle, type);
  // Reached whether or not the query succeeded, so the handle is given back on both paths; the
  // status was saved before.
  CloseLocalAdapter(handle);
  return status;
}

/* Converged attribute reads. */
bool ReadString(HBA_NAME port, uint32_t attribute, std::string* value) {
  std::array<char, kConvergedValueBytes> buffer{};
  if (TheDumpConvergedReads().Get().attr_string(port, attribute, buffer.data(), kConvergedValueBytes) !=
      RM_STATUS_OK) {
    // Leaves no old text behind: a row that is shown regardless then has its label and an empty
    // value.
    value->clear();
    return false;
  }
  *value = std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
  return true;
}

/* The converged rows [first, last) into `text`. */
void ConvergedLines(HBA_NAME port, size_t first, size_t last, SectionText& text) {
  // Carried from the boot state row to the boot version row, so the state has to come first within
  // the same range. A range without a state row would judge the version by 0.
  uint32_t bootState = 0;
  for (size_t i = first; i < last; ++i) {
    const ConvergedRow& row = kConvergedRows[i];
    std::string value;
    switch (row.use) {
      case ConvergedRowUse::kAlways:
        ReadString(port, row.attribute, &value);
        break;
      case ConvergedRowUse::kWhenReadable:
        // The continue belongs to the for loop and also skips the Line call below, so an
        // unreadable value leaves no label behind.
        if (!ReadString(port, row.attribute, &value)) continue;
        break;
      case ConvergedRowUse::kBootState:
        // An unreadable state is shown empty and counts as 0.
        if (TheDumpConvergedReads().Get().attr_int32(port, row.attribute, &bootState) == RM_STATUS_OK)
          value = std::to_string(bootState);
        else
          bootState = 0;
        break;
      case ConvergedRowUse::kBootVersion:
        // With an unknown state the version is not read at all, and the fixed text for unknown
        // values takes its place.
        if (bootState == kBootBiosStateUnknown)
          value = kUnknownValue;
        else
          ReadString(port, row.attribute, &value);
        break;
    }
    text.Line(row.label, value);
  }
}

/* Row ranges of the converged sections. */
constexpr size_t kRowsModel = 0, kRowsSerial = 3, kRowsFirmware = 4, kRowsBoot = 17, kRowsDriver = 19,
                 kRowsEnd = 21;
// The ranges are bare positions: rows 0 to 2 model, 3 serial number, 4 to 16 firmware, 17 and 18
// boot, 19 and 20 driver. This stops a build where a row was added or removed without adjusting
// them, but it cannot notice rows that merely changed places.
static_assert(std::size(kConvergedRows) == kRowsEnd);

// Builds one section from the rows first up to, but not including, last. It hands no .dmp stream
// on, so these sections appear in the .txt file alone. The default limit leaves the text uncut.
uint32_t ConvergedSection(const char* name, HBA_NAME port, FILE* txt, const char* item, size_t first, size_t last,
                          size_t limit = std::string::npos) {
  TraceEntry(name);
  SectionText text;
  ConvergedLines(port, first, last, text);
  text.Limit(limit);
  return Write(txt, nullptr, {kCnaInformation, item}, text.Get(), kNoRecord);
}

/* Releases a line array of the driver's files. */
using LineArray = std::unique_ptr<char, void (*)(void*)>;

template <class Keep>
uint32_t DumpFileLines(char* (*reader)(uint32_t*, uint32_t*, uint32_t*), FILE* txt, Keep&& keep, bool newlineAfter) {
  uint32_t count = 0, slot = 0, status = RM_STATUS_OK;
  // The reader returns one block of `count` slots of `slot` bytes. Owning it here frees it on
  // every way out, also when the reader gives a block together with a failure status.
  LineArray lines(reader(&count, &slot, &status), std::free);
  // A file that cannot be read is no failure of the dump: the section is left out, legend
  // included.
  if (lines == nullptr || status != RM_STATUS_OK) return RM_STATUS_OK;
  // The legend goes out before the lines are looked at, so it appears even when none of them is
  // kept.
  uint32_t result = Dump_WriteStringToTxtFile(txt, "", kConfigFileEntries, "");
  bool wrote = false;
  for (uint32_t i = 0; i < count; ++i) {
    // The index is widened first so that the offset is computed in size_t and not in 32 bits.
    const char* line = lines.get() + size_t{i} * slot;
    // The length test must stay in front of keep, which may run strlen and strstr on the line and
    // needs its NUL.
    if (strnlen(line, slot) == slot || !keep(line)) continue;  // a slot without its NUL is not shown
    result = Dump_WriteStringToTxtFileNoLegend(txt, line);
    wrote = true;
  }
  // Written once after the whole list, and not at all when no line was shown.
  if (newlineAfter && wrote) result = Dump_WritePureStringToTxtFileNoLegend(txt, "\n");
  return result;
}

/* One block of transceiver lines straight into the .txt stream. */
void PutBlock(FILE* txt, const std::string& lines) {
  // The blocks already end with a line feed, so this second one leaves an empty line between them.
  std::fprintf(txt, "%s\n", lines.c_str());
  std::fflush(txt);
}

std::string VendorBlock(const TransceiverSummary& s) {
  // The string made by Text lives until the end of the full expression, so its c_str() is still
  // valid while Printed formats it.
  std::string b = Printed(" VendorName:    %s\n", Text(s.vendorName).c_str());
  b += Printed(" VendorOui:     %02x-%02x-%02x\n", s.vendorOui[0], s.vendorOui[1], s.vendorOui[2]);
  b += Printed(" VendorPN:      %s\n", Text(s.partNumber).c_str());
  b += Printed(" VendorRev:     %s\n", Text(s.revision).c_str());
  b += Printed(" VendorSN:      %s\n", Text(s.serialNumber).c_str());
  b += Printed(" DateCode:      %s\n", Text(s.dateCode).c_str());
  return b;
}

std::string IdentityBlock(const TransceiverSummary& s) {
  std::string b = Printed(" Identifier:    %xh\n", static_cast<unsigned>(s.identifier));
  b += Printed(" ExtIdentifier: %xh\n", static_cast<unsigned>(s.extIdentifier));
  b += Printed(" Connector:     %xh\n", static_cast<unsigned>(s.connector));
  b += Printed(" Wavelength:    %d nm\n", static_cast<int>(s.wavelength));
  return b;
}

// Shows the values in the units the summary holds, without conversion, at two decimals in six
// columns: 3.3 appears as "  3.30 V".
std::string DiagnosticsBlock(const TransceiverSummary& s) {
  std::string b = Printed(" Temperature:   %6.2f C\n", static_cast<double>(s.temperature));
  b += Printed(" Vcc:           %6.2f V\n", static_cast<double>(s.supplyVoltage));
  b += Printed(" TxBiasCurrent: %6.2f mA\n", static_cast<double>(s.txBias));
  b += Printed(" TxPower:       %6.2f mW\n", static_cast<double>(s.txPower));
  b += Printed(" RxPower:       %6.2f mW\n", static_cast<double>(s.rxPower));
  return b;
}

std::string LibraryVersionText() {
  return Printed("%d.%d.%d.%d", kLibraryVersion[0], kLibraryVersion[1], kLibraryVersion[2], kLibraryVersion[3]);
}

uint32_t LibraryCnaAttrString(HBA_NAME port, uint32_t attribute, char* buffer, uint32_t size) {
  return CvnGetCNAAttrString(port, attribute, buffer, size);
}
uint32_t LibraryCnaAttrInt32(HBA_NAME port, uint32_t attribute, uint32_t* value) {
  return CvnGetCNAAttrInt32(port, attribute, value);
}
uint32_t LibraryCnaRefresh(HBA_NAME port, uint32_t mode) { return CvnRefreshCNAAttrs(port, mode); }
constexpr DumpConvergedReads kLibraryReads = {LibraryCnaAttrString, LibraryCnaAttrInt32, LibraryCnaRefresh};

// The Tessaly converged kind is not one of these; it is handled with the Tessaly Fibre Channel
// kind, from the adapter records.
bool IsConvergedKind(uint32_t kind) {
  return kind == kDumpPortCnaNic || kind == kDumpPortCnaFcoe || kind == kDumpPortCnaIscsi;
}
bool IsTessalyKind(uint32_t kind) { return kind == kDumpPortTessalyFc || kind == kDumpPortTessalyCna; }

}  // namespace

// Built on the first call, so it can be used from the static initialisers of other files whatever
// order these run in. It starts with the library's own reads.
RegisteredTable<DumpConvergedReads>& TheDumpConvergedReads() {
  static RegisteredTable<DumpConvergedReads> table(kLibraryReads);
  return table;
}

// A type without a row gets the unknown name. Dump_DriverVersion relies on that when it passes
// UINT32_MAX for a type it could not read.
const char* DriverTypeNameOf(uint32_t type) {
  for (const DriverTypeName& row : kDriverTypeNames)
    if (row.type == type) return row.name;
  return kUnknownDriverType;
}

/* Driver parameters. */

uint32_t Dump_DriverParamsTable(HBA_NAME port, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_DriverParamsTable");
  uint32_t count = 0;
  // The call returns just the count here; the rows themselves are taken from the shared
  // gDriverParamsBuf1 below, so nothing may refill that buffer before the loop ends.
  if (const uint32_t status = GetDriverParams(port, &count); status != RM_STATUS_OK) return status;
  std::string text = kDriverParamsHeader;
  // Keeps the loop inside the parameter buffer should a larger count be reported.
  count = std::min(count, fc::kMaxDriverParams);
  for (uint32_t i = 0; i < count; ++i) {
    const DriverParam& p = gDriverParamsBuf1[i];
    // "%25.25s" both pads and cuts the name to 25 characters, so a long one cannot push the number
    // columns aside. The index and the values are hexadecimal.
    text += Printed("\n  %02" PRIx32 ": %25.25s %8" PRIx32 " %8" PRIx32 " %8" PRIx32 " %8" PRIx32 " %4x %4x", i,
                    p.name, p.low, p.high, p.def, p.cur, static_cast<unsigned>(p.exp), static_cast<unsigned>(p.dyn));
  }
  if (Tracing()) rm_printf("\n %s", text.c_str());
  uint32_t status = Dump_WriteStringToTxtFile(txt, text.c_str(), kDriverParamsTable, "");
  if (dmp != nullptr) status = Dump_WriteStringToDmpFile(dmp, text.c_str(), kSidDriverParameters, kDriverParamsTable, "");
  return status;
}

uint32_t Dump_Linux7xDriverParams(FILE* txt) {
  TraceEntry("Dump_Linux7xDriverParams");
  // The filter accepts any line, so the configuration file is shown in full, comments included.
  return DumpFileLines(LinuxReadConfFile, txt, [](const char*) { return true; }, false);
}

uint32_t Dump_Linux8xDriverParams(FILE* txt) {
  TraceEntry("Dump_Linux8xDriverParams");
  // Keeps lines that hold the driver's name anywhere: "options brfc x=1" is shown, "options other
  // x=1" is not. The length test drops empty lines and lone line feeds early.
  return DumpFileLines(
      LinuxReadModprobeFile, txt,
      [](const char* line) { return std::strlen(line) > 1 && std::strstr(line, kModprobeDriverName) != nullptr; },
      true);
}

uint32_t Dump_LinuxDriverParams(HBA_NAME port, FILE* txt, FILE*) {
  TraceEntry("Dump_LinuxDriverParams");
  uint32_t type = 0;
  if (const uint32_t status = DriverTypeOf(port, &type); status != RM_STATUS_OK) return status;
  // The driver type decides which configuration file is shown: the modprobe file for the first
  // group, the older conf file for the second. Another type ends with an error and writes nothing,
  // and the .dmp stream is not used for either.
  switch (type) {
    case 5:
    case fc::kDriverTypeNewer:
    case fc::kDriverTypeNewerOnOlderHost: return Dump_Linux8xDriverParams(txt);
    case 4:
    case fc::kDriverTypeDefault: return Dump_Linux7xDriverParams(txt);
    default: return RM_STATUS_ERROR;
  }
}

/* Identity from the HBA API records. */

uint32_t Dump_Model(const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_Model");
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SectionText text;
  text.Line("Model", Text(adapter->Model));
  text.Line("Description", Text(adapter->ModelDescription));
  return Write(txt, dmp, {kHbaInformation, "Adapter Model"}, text.Get(), kSidHbaInformation);
}

uint32_t Dump_WWN(const HBA_PORTATTRIBUTES* port, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_WWN");
  if (port == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SectionText text;
  text.Line("Port WWN", NameText(port->PortWWN.wwn, 8, ':'));
  text.Line("Node WWN", NameText(port->NodeWWN.wwn, 8, ':'));
  return Write(txt, dmp, {kHbaInformation, "Adapter WWN"}, text.Get(), kSidHbaInformation);
}

uint32_t Dump_SerialNumber(const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_SerialNumber");
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SectionText text;
  text.Line("Adapter Serial Number", Text(adapter->SerialNumber));
  return Write(txt, dmp, {kHbaInformation, "Adapter Serial Number"}, text.Get(), kSidHbaInformation);
}

uint32_t Dump_FirmwareVersion(const HBA_ADAPTERATTRIBUTES* adapter, const ADDL_HBA_ATTRIBUTES* addl, FILE* txt,
                              FILE* dmp) {
  TraceEntry("Dump_FirmwareVersion");
  // Both records are needed: the first line comes from the adapter record, the other five from the
  // additional one. With one of them missing nothing is written.
  if (adapter == nullptr || addl == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SectionText text;
  text.Line("Firmware Version", Text(adapter->FirmwareVersion));
  text.Line("Operational FW Version", Text(addl->operationalFw));
  text.Line("SLI-1 FW Version", Text(addl->sli1Fw));
  text.Line("SLI-2 FW Version", Text(addl->sli2Fw));
  text.Line("SLI-3 FW Version", Text(addl->sli3Fw));
  text.Line("Kernel FW Version", Text(addl->kernelFw));
  return Write(txt, dmp, {kHbaInformation, "Firmware Version"}, text.Get(), kSidHbaInformation);
}

uint32_t Dump_BootBiosVersion(const ADDL_HBA_ATTRIBUTES* addl, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_BootBiosVersion");
  if (addl == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SectionText text;
  // The state is printed as a number even when it is the unknown one; the text for unknown values
  // then appears in the version line alone.
  text.Line("Boot Bios State", std::to_string(addl->bootBiosState));
  text.Line("Boot Bios Version",
            addl->bootBiosState == kBootBiosStateUnknown ? std::string(kUnknownValue) : Text(addl->bootBiosVersion));
  return Write(txt, dmp, {kHbaInformation, "Boot Bios Version"}, text.Get(), kSidHbaInformation);
}

uint32_t Dump_FFSFirmwareVersion(HBA_NAME port, const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt) {
  TraceEntry("Dump_FFSFirmwareVersion");
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SectionText text;
  // This line needs nothing but the adapter record, so the section is written even when the
  // extended attributes below cannot be read.
  text.Line("Firmware Version", Text(adapter->FirmwareVersion));
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  ADDL_HBA_ATTRIBUTES_SLI4 sli4{};
  // On failure the two name lines are left out instead of being shown empty.
  if (getAddlHbaAttributesSLI4(&port, handle, &sli4, adapter, 0) == RM_STATUS_OK) {
    text.Line("Service Processor Firmware Name", Text(sli4.spFwName));
    text.Line("ULP Firmware Name", Text(sli4.ulpFwName));
  }
  // The lookup may have found no adapter, and there is no handle to give back then.
  if (handle != 0) CloseLocalAdapter(handle);
  return Write(txt, nullptr, {kHbaInformation, "Firmware Version"}, text.Get(), kNoRecord);
}

uint32_t Dump_FFSBootBiosVersion(uint32_t board, FILE* txt) {
  TraceEntry("Dump_FFSBootBiosVersion");
  uint8_t state = 0;
  const bool stateRead = SC_PerformCommonGetBootConfig(board, &state) == RM_STATUS_OK;
  // A state that could not be read is treated as unknown, so the versions below are neither read
  // nor shown as if they were valid.
  const uint32_t value = stateRead ? state : kBootBiosStateUnknown;
  std::array<char, kCntlAddlRecordBytes> record{};
  // The record was cleared above and the status is not looked at; if the call fails and leaves it
  // untouched, the four versions come out as empty text.
  if (stateRead && value != kBootBiosStateUnknown) SC_PerformCommonGetCntlAddlAttributes(board, record.data());
  SectionText text;
  // Tells two cases apart: a state that was read is printed as its number, even the unknown one,
  // while a failed read prints the text for unknown values.
  text.Line("Boot Bios State", stateRead ? std::to_string(value) : std::string(kUnknownValue));
  const struct {
    const char* label;
    uint32_t offset;
  } versions[] = {{"FC Universal BIOS Version", kCntlUniversalBios},
                  {"FC x86 BIOS Version", kCntlX86Bios},
                  {"FC EFI BIOS Version", kCntlEfiBios},
                  {"FC FCODE Version", kCntlFcode}};
  for (const auto& v : versions) {
    // The versions lie at fixed byte offsets in the record and may fill their field without a NUL,
    // hence the bounded length below. An offset plus kCntlVersionBytes must stay within the
    // record.
    const char* field = record.data() + v.offset;
    text.Line(v.label, value == kBootBiosStateUnknown ? std::string(kUnknownValue)
                                                      : std::string(field, strnlen(field, kCntlVersionBytes)));
  }
  return Write(txt, nullptr, {kHbaInformation, "Boot Bios Version"}, text.Get(), kNoRecord);
}

/* Converged functions. */

uint32_t Dump_CnaModel(HBA_NAME port, FILE* txt) {
  return ConvergedSection("Dump_CnaModel", port, txt, "Adapter Model", kRowsModel, kRowsSerial);
}

uint32_t Dump_CnaWWN(HBA_NAME port, FILE* txt, uint32_t portKind) {
  TraceEntry("Dump_CnaWWN");
  SectionText text;
  const bool fcoe = portKind == kDumpPortCnaFcoe;
  // An FCoE port shows its name as 8 bytes with colons. For the other kinds the first 6 bytes of
  // the same structure are taken as the MAC address and written with dashes, and the last 2 are
  // ignored.
  text.Line("Port WWPN/MAC", NameText(port.wwn, fcoe ? 8 : 6, fcoe ? ':' : '-'));
  return Write(txt, nullptr, {kCnaInformation, "Port WWPN/MAC"}, text.Get(), kNoRecord);
}

uint32_t Dump_CnaSerialNumber(HBA_NAME port, FILE* txt) {
  return ConvergedSection("Dump_CnaSerialNumber", port, txt, "Adapter Serial Number", kRowsSerial, kRowsFirmware);
}

uint32_t Dump_CnaFirmwareVersion(HBA_NAME port, FILE* txt) {
  // The thirteen firmware rows are the one converged section with a limit; text beyond
  // kConvergedFirmwareTextMax is cut off the end.
  return ConvergedSection("Dump_CnaFirmwareVersion", port, txt, "Firmware Version", kRowsFirmware, kRowsBoot,
                          kConvergedFirmwareTextMax);
}

uint32_t Dump_CnaBootBiosVersion(HBA_NAME port, FILE* txt) {
  return ConvergedSection("Dump_CnaBootBiosVersion", port, txt, "Boot Bios Version", kRowsBoot, kRowsDriver);
}

uint32_t Dump_CnaDriverVersion(HBA_NAME port, FILE* txt) {
  // Has to come before the rows are read, so that they show the current driver and not attributes
  // from an earlier read. A failed refresh is not fatal: the rows are still tried.
  TheDumpConvergedReads().Get().refresh(port, kRefreshPortAndFunction);
  TraceEntry("Dump_CnaDriverVersion");
  SectionText text;
  // Does by hand what ConvergedSection does, because this text belongs under the revision legend
  // and not under the CNA one.
  ConvergedLines(port, kRowsDriver, kRowsEnd, text);
  return Write(txt, nullptr, {kRevisionInformation, "Driver Version"}, text.Get(), kNoRecord);
}

/* Transceiver data. */

uint32_t Dump_Lmsd(uint32_t board, const ADDL_HBA_ATTRIBUTES*, FILE* txt) {
  TraceEntry("Dump_Lmsd");
  std::array<uint8_t, kTransceiverPageBytes> a0{}, a2{};
  std::array<uint8_t, sizeof(TransceiverSummary)> bytes{};
  // The read goes through the periphery's table and fills both raw pages and the decoded summary
  // in one call.
  const uint32_t status = ThePeripheryNeighbours().Get().read_lmsd(board, a0.data(), a2.data(), bytes.data());
  if (status != RM_STATUS_OK) return status;
  // Tested after the read, so a failing read returns its own status even when there is no stream.
  // The blocks below print straight to txt and need it open.
  if (txt == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  TransceiverSummary s;
  // Copying the bytes into a real TransceiverSummary avoids reading a byte array through a pointer
  // of another type and with the wrong alignment.
  std::memcpy(&s, bytes.data(), sizeof s);
  // The summary's flags say which parts hold data: identityValid covers page A0 and the identity
  // block, diagnostics covers page A2 and the measurements. Raw pages come first, decoded blocks
  // after them.
  if (s.identityValid != 0)
    Dump_DumpBufferToTxtFile_Byte_Ascii(txt, a0.data(), kTransceiverPageBytes, kHbaInformation,
                                        "Link Module Serial Data: Page A0");
  if (s.diagnostics != 0)
    Dump_DumpBufferToTxtFile_Byte_Ascii(txt, a2.data(), kTransceiverPageBytes, kHbaInformation,
                                        "Link Module Serial Data: Page A2");
  if (s.vendorTextValid != 0) PutBlock(txt, VendorBlock(s));
  if (s.identityValid != 0) PutBlock(txt, IdentityBlock(s));
  if (s.diagnostics != 0) PutBlock(txt, DiagnosticsBlock(s));
  return RM_STATUS_OK;
}

/* Config regions. */

uint32_t Dump_ConfigRegion(uint32_t board, uint32_t region, FILE* txt, FILE* dmp) {
  // Must come first, as the region number indexes kConfigRegionItems further down.
  if (region >= kDumpedConfigRegions) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  TraceEntry("Dump_ConfigRegion");
  // Made of words, not bytes, because the record writer takes a uint32_t pointer; the text
  // functions view the same memory as bytes. Clearing it gives zeros behind a short region, which
  // the decoding of region 4 depends on.
  std::array<uint32_t, kDumpedRegionBytes / 4> buffer{};
  uint32_t length = kDumpedRegionBytes;
  if (const uint32_t status = BFS_ReadConfigRegion(board, region, kDumpedRegionBytes, &length, buffer.data());
      status != RM_STATUS_OK)
    return status;
  // The read may report a length above the buffer's size; without this the span and the record
  // would run past the end of the buffer.
  length = std::min(length, kDumpedRegionBytes);
  const auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer.data()), length);
  const Legend legend{kConfigRegionData, kConfigRegionItems[region]};
  // The word dump goes out for any region that could be read, before the record and the decoded
  // text. The status returned is that of the last write made.
  uint32_t status = Write(txt, nullptr, legend, ConfigRegionWordsText(bytes), kNoRecord);
  if (DumpDmpWanted(dmp))
    status = Dump_WriteHostBlockToDmpFile(dmp, buffer.data(), length, kSidConfigRegion, legend.section, legend.item, 0);
  // Region 4 is decoded from its first 15 words of the cleared buffer.
  if (region == kRegionWakeup)
    status = Write(txt, nullptr, legend,
                   WakeupParamsText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer.data()),
                                                             sizeof buffer)),
                   kNoRecord);
  // Unlike region 4, this decoder sees just the bytes that were read, not the zeros behind them.
  if (region == kRegionVpd) status = Write(txt, nullptr, legend, VpdText(bytes), kNoRecord);
  return status;
}

uint32_t Dump_ConfigRegions(uint32_t board, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_ConfigRegions");
  // With this debug option set the regions are skipped, which counts as success.
  if ((Options.DBG_MODE & kDbgDumpNoConfigRegions) != 0) return RM_STATUS_OK;
  uint32_t status = RM_STATUS_OK;
  // A region that fails does not end the loop, and its status is overwritten by the next one: the
  // caller learns the outcome of the last region alone.
  for (uint32_t region = 0; region < kDumpedConfigRegions; ++region) status = Dump_ConfigRegion(board, region, txt, dmp);
  return status;
}

/* Revision information. */

uint32_t Dump_OSVersion(FILE* txt, FILE* dmp) {
  TraceEntry("Dump_OSVersion");
  // One byte more than the longest text leaves room for the NUL. The zero fill makes the section's
  // text empty if the call below writes nothing.
  std::array<char, kOsVersionTextMax + 1> os{};
  CRM_GetOsVersionStr(os.data(), static_cast<uint32_t>(os.size()));
  SectionText text;
  text.Raw(std::string(os.data(), strnlen(os.data(), os.size())));
  return Write(txt, dmp, {kRevisionInformation, "OS Version"}, text.Get(), kSidRevision);
}

uint32_t Dump_DriverVersion(HBA_NAME port, const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp) {
  TraceEntry("Dump_DriverVersion");
  if (adapter == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t type = UINT32_MAX;
  // A failed query may have changed the variable, so it is set again. The section is still
  // written, with the unknown type name.
  if (DriverTypeOf(port, &type) != RM_STATUS_OK) type = UINT32_MAX;
  SectionText text;
  text.Line("Driver Type", DriverTypeNameOf(type));
  text.Line("Driver Name", Text(adapter->DriverName));
  text.Line("Driver Version", Text(adapter->DriverVersion));
  return Write(txt, dmp, {kRevisionInformation, "Driver Version"}, text.Get(), kSidRevision);
}

uint32_t Dump_ZandrelVersion(FILE* txt, FILE* dmp) {
  TraceEntry("Dump_ZandrelVersion");
  char vrk[kVrkVersionBytes] = {};
  // The call takes no size, so the buffer must have the full kVrkVersionBytes the library may
  // write.
  VRK_GetLibVer(vrk);
  SectionText text;
  text.Line("Vantrel Manager Version", LibraryVersionText());
  text.Line("VRK Lib Version", Text(vrk));
  // Applies to both lines together, so an overlong text loses the end of the VRK version first.
  text.Limit(kLibraryVersionTextMax);
  return Write(txt, dmp, {kRevisionInformation, "Vantrel Manager Version"}, text.Get(), kSidRevision);
}

/* The sections by port kind. */

uint32_t Dump_RevisionInfo(HBA_NAME port, const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp,
                           uint32_t portKind) {
  Dump_OSVersion(txt, dmp);
  // These kinds take the driver's name and version from the adapter record. Any other kind, NIC
  // and iSCSI functions among them, is read through the converged attributes, which go to the .txt
  // file alone.
  if (portKind == kDumpPortFc || portKind == kDumpPortCnaFcoe || IsTessalyKind(portKind))
    Dump_DriverVersion(port, adapter, txt, dmp);
  else
    Dump_CnaDriverVersion(port, txt);
  Dump_ZandrelVersion(txt, dmp);
  return RM_STATUS_OK;
}

uint32_t Dump_HbaInfo(HBA_NAME port, uint32_t board, const HBA_ADAPTERATTRIBUTES* adapter,
                      const ADDL_HBA_ATTRIBUTES* addl, const HBA_PORTATTRIBUTES* portAttributes, FILE* txt,
                      FILE* dmp, uint32_t portKind) {
  if (portKind == kDumpPortFc || IsTessalyKind(portKind)) {
    Dump_Model(adapter, txt, dmp);
    Dump_SerialNumber(adapter, txt, dmp);
    // Tessaly ports share the model and serial number sections, then take the firmware and boot
    // versions from their own sources. They return here, so neither the WWN nor the transceiver
    // section is written for them.
    if (IsTessalyKind(portKind)) {
      Dump_FFSFirmwareVersion(port, adapter, txt);
      Dump_FFSBootBiosVersion(board, txt);
      return RM_STATUS_OK;
    }
    Dump_FirmwareVersion(adapter, addl, txt, dmp);
    Dump_BootBiosVersion(addl, txt, dmp);
    Dump_WWN(portAttributes, txt, dmp);
    // The transceiver read is left out in one case: a Bramwick board in a driver-initiated dump.
    // The same board in a user-initiated dump is read, and so is another board in either.
    if (!(IsBramwick(board) != 0 && gDumpType == kDumpDriverInitiated)) Dump_Lmsd(board, addl, txt);
    return RM_STATUS_OK;
  }
  // A port kind that is neither of the above writes nothing and is no error.
  if (!IsConvergedKind(portKind)) return RM_STATUS_OK;
  Dump_CnaModel(port, txt);
  Dump_CnaWWN(port, txt, portKind);
  Dump_CnaSerialNumber(port, txt);
  Dump_CnaFirmwareVersion(port, txt);
  Dump_CnaBootBiosVersion(port, txt);
  // An FCoE function also has HBA API records, so its model, names and serial number appear a
  // second time under the HBA legend, and these can go into the .dmp file as well.
  if (portKind == kDumpPortCnaFcoe) {
    Dump_Model(adapter, txt, dmp);
    Dump_WWN(portAttributes, txt, dmp);
    Dump_SerialNumber(adapter, txt, dmp);
  }
  return RM_STATUS_OK;
}

// Writes the parameters in effect first and the configuration file's lines after them. The two are
// independent: when the table cannot be read, the file is still shown.
uint32_t Dump_DriverParams(HBA_NAME port, FILE* txt, FILE* dmp) {
  Dump_DriverParamsTable(port, txt, dmp);
  Dump_LinuxDriverParams(port, txt, dmp);
  return RM_STATUS_OK;
}
