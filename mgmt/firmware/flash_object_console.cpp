/* The object-flash adapters' console: its dispatch table, the parameter
 * conversion, the name checks, one routine per command and the printers of
 * directory entries and D_Port results. */
#include "firmware/flash_object_console.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/flash_object_layout.h"
#include "mavrik/diagnostics.h"
#include "mavrik/firmware.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "base/output_file.h"

namespace {

namespace entry = fc::list_objects_layout;

constexpr uint32_t kFamilyTessalyFcoe = 0xE260;
constexpr const char* kFirmwareObject = "prg";
/* Bytes the output file takes at a time; the count written is that of
 * whole pieces. */
constexpr std::size_t kOutputPiece = 1024;

/* The console's syntax lines by command. */
struct SyntaxLine {
  uint32_t command;
  const char* text;
};
constexpr SyntaxLine kSyntax[] = {
    {1, "Syntax: GantCmd TessalyTest <wwpn> 1 <ObjectName>"},
    {2, "Syntax: GantCmd TessalyTest <wwpn> 2 <ObjectName>"},
    {4, "Syntax: GantCmd TessalyTest <wwpn> 4 <ObjectName>"},
    {5, "Syntax: GantCmd TessalyTest <wwpn> 5 <ObjectName> <Output FileName>"},
    {6, "Syntax: GantCmd TessalyTest <wwpn> 6 <ObjectName> <Input FileName>"},
    {7, "Syntax: GantCmd TessalyTest <wwpn> 7 <ObjectName>"},
};

bool Missing(const char* text) { return text == nullptr || text[0] == '\0'; }

void PrintSyntax(uint32_t command) {
  if (const char* line = TessalyTestSyntax(command); line != nullptr) rm_printf("%s\n", line);
}

/* Directory commands (1, 4) call a missing name invalid, object commands
 * (2, 5, 6, 7) unspecified. */
uint32_t CheckName(const char* name, uint32_t command, bool directory) {
  if (Missing(name)) {
    rm_printf("%s\n", directory ? "Error:  Invalid ObjectName" : "Error:  ObjectName not specified");
    PrintSyntax(command);
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  if (std::strlen(name) >= kConsoleNameLimit) {
    rm_printf("Error: ObjectName too big, limit %d\n", static_cast<int>(kConsoleNameLimit - 1));
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  return RM_STATUS_OK;
}

/* A missing file name of command 5 or 6. */
uint32_t MissingFileName(const char* which, uint32_t command) {
  rm_printf("Error:  %s FileName not specified\n", which);
  PrintSyntax(command);
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}

/* Prints an object command's failure; returns it. */
uint32_t ObjectError(uint32_t status, const char* verb, const char* name) {
  if (status == RM_STATUS_ERROR_INVALID_HANDLE)
    rm_printf("Error: Cannot find object: %s\n", name);
  else
    rm_printf("Error %s %s: status %d\n", verb, name, static_cast<int>(status));
  return status;
}

uint32_t Le32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

/* The firmware object, however its slashes are written ("/prg", "prg",
 * "//prg/"); the adapter's names do not tell case apart. */
bool IsFirmwareObject(const char* name) {
  std::string_view n(name);
  while (!n.empty() && n.front() == '/') n.remove_prefix(1);
  while (!n.empty() && n.back() == '/') n.remove_suffix(1);
  return n.size() == std::strlen(kFirmwareObject) &&
         std::equal(n.begin(), n.end(), kFirmwareObject,
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

/* Writes `n` bytes piece by piece; the bytes of the pieces written. */
uint32_t WritePieces(VoriOutputFile& file, const uint8_t* data, uint32_t n) {
  uint32_t written = 0;
  while (written < n) {
    const auto piece = static_cast<uint32_t>(std::min<std::size_t>(kOutputPiece, n - written));
    if (!file.Write(data + written, piece)) break;
    written += piece;
  }
  return written;
}

std::atomic<ForcedFlashDump> gForcedDump{nullptr};

}  // namespace

uint32_t TessalyTestNumber(const char* text) {
  if (Missing(text)) return 0;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const unsigned long long value = std::strtoull(text, nullptr, 16);
    return static_cast<uint32_t>(std::min<unsigned long long>(value, UINT32_MAX));
  }
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<uint32_t>(static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)));
}

const char* TessalyTestSyntax(uint32_t command) {
  for (const SyntaxLine& line : kSyntax)
    if (line.command == command) return line.text;
  return nullptr;
}

const char* const quickList[28] = {
    "/prg/srb.prg",      "/prg/sp_boot.prg",  "/prg/sp_common.prg", "/prg/sp_fc3.prg",   "/prg/sp_fc4.prg",
    "/prg/sp_ntr.prg",   "/prg/sp_fbt.prg",   "/prg/sp_diags.prg",  "/prg/ulp_fc3.prg",  "/prg/ulp_fc4.prg",
    "/prg/ulp_ntr.prg",  "/prg/ulp_fbt.prg",  "/prg/ulp_diags.prg", "/prg/wol.prg",      "/vpd/fc_pf.vpd",
    "/vpd/fc_bf.vpd",    "/vpd/fc_vf.vpd",    "/vpd/ntr_pf.vpd",    "/vpd/ntr_bf.vpd",   "/vpd/ntr_vf.vpd",
    "/vpd/iscsi_pf.vpd", "/vpd/iscsi_bf.vpd", "/vpd/iscsi_vf.vpd",  "/xrom/fc.xrom",     "/xrom/ntr.xrom",
    "/xrom/iscsi.xrom",  "/dbg/dump.bin",     "",
};

uint32_t TESSALYTST_GetObjectListCount(uint32_t board, const char* directory) {
  if (const uint32_t st = CheckName(directory, 1, true); st != RM_STATUS_OK) return st;
  /* The count command names boards in a byte: no Fibre Channel board lies
   * above it, and a wider number must not reach another board. */
  if (board >= MAXHOSTADAPTERS) return ObjectError(RM_STATUS_ERROR_INVALID_ARGUMENT, "reading", directory);
  uint32_t count = 0;
  const uint32_t st = SLI_CFG_GetObjectListCount(static_cast<uint8_t>(board), directory, &count);
  if (st != RM_STATUS_OK) return ObjectError(st, "reading", directory);
  rm_printf(directory[0] == '/' ? "ObjectCount for %s is %d\n" : "ObjectCount for /%s is %d\n", directory,
            static_cast<int>(count));
  return RM_STATUS_OK;
}

uint32_t TESSALYTST_GetObjectSize(uint32_t board, const char* name) {
  if (const uint32_t st = CheckName(name, 2, false); st != RM_STATUS_OK) return st;
  uint32_t size = 0;
  const uint32_t st = SLI_CFG_GetObjectSize(board, name, &size);
  if (st != RM_STATUS_OK) return ObjectError(st, "reading", name);
  rm_printf("ObjectSize for %s is %d\n", name, static_cast<int>(size));
  return RM_STATUS_OK;
}

uint32_t TESSALYTST_ListObjects_Quick(uint32_t board) {
  rm_printf("Size\t\tName\n");
  for (const char* const* name = quickList; (*name)[0] != '\0'; ++name) {
    uint32_t size = 0;
    if (SLI_CFG_GetObjectSize(board, *name, &size) == RM_STATUS_OK)
      rm_printf("%-9d\t%s\n", static_cast<int>(size), *name);
  }
  rm_printf("\n");
  return RM_STATUS_OK;
}

uint32_t TESSALYTST_ListObjects(uint32_t board, const char* directory) {
  if (const uint32_t st = CheckName(directory, 4, true); st != RM_STATUS_OK) return st;
  uint32_t count = 0;
  (void)SLI_CFG_ListObjects(board, nullptr, 0, directory, &count);  // the count only
  rm_printf("%s directory object count: %d\n\n", directory, static_cast<int>(count));
  std::vector<uint8_t> entries;
  try {
    entries.resize((std::size_t{count} + 1) * SLI_CFG_OBJECT_ENTRY_BYTES);
  } catch (const std::bad_alloc&) {
    return RM_STATUS_ERROR_STALE_DATA;
  }
  uint32_t listed = 0;
  const uint32_t st = SLI_CFG_ListObjects(board, entries.data(), count, directory, &listed);
  if (st != RM_STATUS_OK) return ObjectError(st, "reading", directory);
  for (uint32_t i = 0; i < std::min(listed, count); ++i)
    TESSALYTST_PrintObject(directory, entries.data() + std::size_t{i} * SLI_CFG_OBJECT_ENTRY_BYTES);
  return RM_STATUS_OK;
}

uint32_t TESSALYTST_ReadObject(uint32_t board, const char* name, const char* outputPath) {
  if (const uint32_t st = CheckName(name, 5, false); st != RM_STATUS_OK) return st;
  if (Missing(outputPath)) return MissingFileName("Output", 5);
  rm_printf("Output FileName: %s\n", outputPath);
  rm_printf("ObjectName: %s\n", name);
  uint32_t size = 0;
  uint32_t st = SLI_CFG_ReadObject(board, name, nullptr, 0, &size);
  if (st != RM_STATUS_OK && st != RM_STATUS_ERROR_MORE_DATA) return ObjectError(st, "reading", name);
  rm_printf("ObjectSize: %d bytes\n", static_cast<int>(size));
  /* The read takes whole words: room for the size rounded up to one. */
  const uint64_t room = (uint64_t{size} + 3) / 4 * 4;
  if (room > UINT32_MAX) return RM_STATUS_ERROR_STALE_DATA;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(std::max<std::size_t>(static_cast<std::size_t>(room), 4));
  } catch (const std::bad_alloc&) {
    return RM_STATUS_ERROR_STALE_DATA;
  }
  uint32_t read = 0;
  st = SLI_CFG_ReadObject(board, name, buffer.data(), static_cast<uint32_t>(buffer.size()), &read);
  if (st != RM_STATUS_OK) return ObjectError(st, "reading", name);
  rm_printf("%d bytes read\n", static_cast<int>(read));
  /* The output file replaces an earlier one only once the object is read,
   * so a failed read leaves the user's earlier file as it was. */
  VoriOutputFile file = VoriOutputFile::Create(outputPath);
  if (!file.open()) {
    rm_printf("Error opening file %s:\n", outputPath);
    return RM_STATUS_ERROR;
  }
  const uint32_t written = WritePieces(file, buffer.data(), std::min<uint32_t>(read, buffer.size()));
  rm_printf("%d bytes written\n", static_cast<int>(written));
  return written == read ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR};
}

uint32_t TESSALYTST_WriteObject(uint32_t board, const char* name, const char* inputPath) {
  if (const uint32_t st = CheckName(name, 6, false); st != RM_STATUS_OK) return st;
  if (Missing(inputPath)) return MissingFileName("Input", 6);
  rm_printf("Input FileName: %s\n", inputPath);
  rm_printf("ObjectName: %s\n", name);
  /* The firmware object takes only what passes the download's GRP check. */
  const auto signedBoard = static_cast<int32_t>(board);
  const uint32_t st = IsFirmwareObject(name) ? FFS_DownloadFirmware(signedBoard, inputPath)
                                             : FFS_DownloadFile(signedBoard, name, inputPath);
  if (st != RM_STATUS_OK && st != RM_STATUS_FW_REBOOT_REQUIRED && st != RM_STATUS_FW_RESET_REQUIRED)
    return ObjectError(st, "writing", name);
  return st;
}

uint32_t TESSALYTST_DeleteObject(uint32_t board, const char* name) {
  if (const uint32_t st = CheckName(name, 7, false); st != RM_STATUS_OK) return st;
  rm_printf("Deleting ObjectName: %s\n", name);
  const uint32_t st = SLI_CFG_DeleteObject(board, name);
  if (st != RM_STATUS_OK) return ObjectError(st, "deleting", name);
  return RM_STATUS_OK;
}

uint32_t TESSALYTST_ForceDump(uint32_t board) {
  const ForcedFlashDump dump = gForcedDump.load();
  return dump != nullptr ? dump(board) : uint32_t{RM_STATUS_ERROR_DUMP_NO_STREAM};
}

uint32_t TESSALYTST_FcoeSetLinkDiagState(uint32_t board, uint32_t bits) {
  if (bits < 0x01 || bits > 0x0F) {
    rm_printf("Error: p1(Bits) must be 0x01 - 0x0F \n");
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  return SC_Perform_FcoeSetLinkDiagState(board, bits);
}

uint32_t TESSALYTST_FcoeSetDPortMode(uint32_t board, uint32_t mode, uint32_t stop) {
  if (mode != 0 || stop > 1) {
    rm_printf("Error: p1(Mode) must be 0; p2(Stop) must be 0 or 1\n");
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  return SC_Perform_FcoeSetDPortMode(board, mode, stop);
}

uint32_t TESSALYTST_FcoeGetDPortResults(uint32_t board) {
  _RM_DIAG_RESULTS_DPORT record{};
  const uint32_t st = SC_Perform_FcoeGetDPortResults(board, reinterpret_cast<uint8_t*>(&record));
  if (st != RM_STATUS_OK) {
    rm_printf("FCOE_GET_DPORT_RESULTS: Error\n");
    return st;
  }
  rm_printf("\nFCOE_GET_DPORT_RESULTS: Success\n");
  rm_printf("BuffersRequired:   %x\n", unsigned{record.BuffersRequired});
  rm_printf("FrameSize:         %x\n", unsigned{record.FrameSize});
  rm_printf("LinkDistance:      %x\n", unsigned{record.LinkDistance});
  rm_printf("NumPhases:         %x\n", unsigned{record.NumPhases});
  rm_printf("OverallTestResult: %x\n", unsigned{record.OverallTestResult});
  rm_printf("RoundTripLatency:  %x\n", unsigned{record.RoundTripLatency});
  rm_printf("\n");
  rm_printf("%4s %3s %5s %11s %12s %10s %10s\n", "Pass", "Err", "Phase", "PhaseResult", "PhaseLatency", "LocDetErrs",
            "RemDetErrs");
  rm_printf("%4s %3s %5s %11s %12s %10s %10s\n", "----", "---", "-----", "-----------", "------------", "----------",
            "----------");
  const unsigned rows = std::min<unsigned>(record.NumPhases, RM_DPORT_MAX_PHASES);
  for (unsigned i = 0; i < rows; ++i) {
    const DPortPhase& phase = record.phases[i];
    const unsigned err = phase.flags & RM_DPORT_PHASE_ERR;
    rm_printf("%4x %3x %5x %11x ", i, err, unsigned{phase.Phase}, unsigned{phase.PhaseResult});
    if (err != 0)
      rm_printf("%12s %10x %10x\n", " ", unsigned{phase.PhaseLatency}, unsigned{phase.RemDetErrs});
    else
      rm_printf("%12x\n", unsigned{phase.PhaseLatency});
  }
  return RM_STATUS_OK;
}

uint32_t TESSALYTST_PrintObject(const char* directory, const uint8_t* entry) {
  if (directory == nullptr || entry == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  rm_printf(std::strlen(directory) < 2 ? "\t%s" : "\t%s/", directory);
  const unsigned type = entry[entry::kEntryTypeByte.offset] >> entry::kEntryTypeShift;
  const uint32_t word = Le32(entry + entry::kEntryWord.offset);
  const auto* name = reinterpret_cast<const char*>(entry + entry::kEntryName.offset);
  const auto* revision = reinterpret_cast<const char*>(entry + entry::kEntryRevision.offset);
  /* The texts are printed to their fields' ends when the adapter did not
   * end them. */
  rm_printf("%.*s:\tType: 0x%x ", static_cast<int>(entry::kEntryName.bytes), name, type);
  switch (type) {
    case 1: rm_printf("(Directory) elements: %d ", static_cast<int>(word)); break;
    case 2: rm_printf("(Linked)    handle: %d   ", static_cast<int>(word)); break;
    case 0: rm_printf("(Normal)    bytes: %d    ", static_cast<int>(word)); break;
    default: rm_printf("(Unknown)   info: x%08x  ", static_cast<unsigned>(word)); break;
  }
  rm_printf("\tRevName: %.*s\n", static_cast<int>(entry::kEntryRevision.bytes), revision);
  return RM_STATUS_OK;
}

void RegisterForcedFlashDump(ForcedFlashDump dump) { gForcedDump.store(dump); }

ForcedFlashDump RegisteredForcedFlashDump() { return gForcedDump.load(); }

const TessalyTestCommand kTessalyTestCommands[11] = {
    {1, "TESSALYTST_GetObjectListCount",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_GetObjectListCount(b, p.text[0]); }},
    {2, "TESSALYTST_GetObjectSize",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_GetObjectSize(b, p.text[0]); }},
    {3, "TESSALYTST_ListObjects_Quick", [](uint32_t b, const TessalyTestParams&) { return TESSALYTST_ListObjects_Quick(b); }},
    {4, "TESSALYTST_ListObjects",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_ListObjects(b, p.text[0]); }},
    {5, "TESSALYTST_ReadObject",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_ReadObject(b, p.text[0], p.text[1]); }},
    {6, "TESSALYTST_WriteObject",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_WriteObject(b, p.text[0], p.text[1]); }},
    {7, "TESSALYTST_DeleteObject",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_DeleteObject(b, p.text[0]); }},
    {8, "TESSALYTST_ForceDump", [](uint32_t b, const TessalyTestParams&) { return TESSALYTST_ForceDump(b); }},
    {9, "TESSALYTST_FcoeSetLinkDiagState",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_FcoeSetLinkDiagState(b, p.number[0]); }},
    {10, "TESSALYTST_FcoeSetDPortMode",
     [](uint32_t b, const TessalyTestParams& p) { return TESSALYTST_FcoeSetDPortMode(b, p.number[0], p.number[1]); }},
    {11, "TESSALYTST_FcoeGetDPortResults",
     [](uint32_t b, const TessalyTestParams&) { return TESSALYTST_FcoeGetDPortResults(b); }},
};

uint32_t CRM_TessalyTest(HBA_NAME port, uint32_t command, const char* p1, const char* p2, const char* p3,
                         const char* p4, const char* p5) {
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const uint32_t family = AdapterFamily(static_cast<uint32_t>(board));
  if (family != FAMILY_E200 && family != kFamilyTessalyFcoe) return RM_STATUS_ERROR_NOT_SUPPORTED;
  TessalyTestParams params{};
  const char* const texts[] = {p1, p2, p3, p4, p5};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    params.text[i] = texts[i] != nullptr ? texts[i] : "";
    params.number[i] = TessalyTestNumber(params.text[i]);
  }
  for (const TessalyTestCommand& row : kTessalyTestCommands)
    if (row.command == command) return row.run(static_cast<uint32_t>(board), params);
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}
