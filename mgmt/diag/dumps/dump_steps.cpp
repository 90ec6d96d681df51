#include "diag/dumps/dump_steps.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/feature_query.h"
#include "base/log.h"
#include "diag/dumps/dump_file_set.h"
#include "diag/dumps/dump_records.h"
#include "diag/dumps/flash_dump_object.h"
#include "diag/dumps/model_report.h"
#include "fc/inventory/board_map.h"
#include "mavrik/features.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"

namespace {

/* The kind table: the first row whose tags are all set gives the kind.
 * Tag 201 (a Tessaly converged port) comes first, so that the rows of
 * tag 400 are the converged functions (tag 201 clear); tag 200 is asked
 * only of a port that is not converged. */
struct KindRow {
  uint32_t tags[2];  // 0: no second tag
  DumpPortKind kind;
};
constexpr KindRow kKindRows[] = {
    {{FEATURE_TAG_IS_TESSALY_CNA, 0}, kDumpPortTessalyCna},
    {{FEATURE_TAG_IS_MW, FEATURE_TAG_IS_MW_FCoE}, kDumpPortCnaFcoe},
    {{FEATURE_TAG_IS_MW, 0}, kDumpPortCnaNic},
    {{FEATURE_TAG_IS_TESSALY_FC, 0}, kDumpPortTessalyFc},
};

bool LibraryFeatureSet(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return AskHbaFeature(port, tag, &answer) == RM_STATUS_OK && answer == 1;
}

/* How the gate reads a version text. */
enum class VersionText : uint8_t {
  kNotRead,
  kSplit3,  // three numbers split at "v", "V", "." and ","
  kSplit4,  // four numbers split likewise
  kMajorMinor,  // major "." minor up to the first lowercase letter
};
/* What the gate asks of the version. */
enum class GateTest : uint8_t { kAbove, kInterfaceMajor, kNever };

/* The gate table, one row per driver type 0 to 14; types past it never
 * pass. */
struct GateRow {
  uint32_t type;
  VersionText text;
  GateTest test;
  std::array<uint32_t, 4> floor;  // kAbove: the version must be above it
};
constexpr std::array<uint32_t, 4> k1005 = {1, 0, 0, 5}, k100 = {1, 0, 0, 0}, k69 = {6, 9, 0, 0}, kNone = {};
constexpr GateRow kGateRows[] = {
    {0, VersionText::kNotRead, GateTest::kNever, kNone},
    {1, VersionText::kSplit4, GateTest::kAbove, k1005},
    {2, VersionText::kSplit4, GateTest::kAbove, k1005},
    {3, VersionText::kMajorMinor, GateTest::kAbove, k69},
    {4, VersionText::kSplit3, GateTest::kAbove, k100},
    {5, VersionText::kSplit3, GateTest::kAbove, k100},
    {6, VersionText::kMajorMinor, GateTest::kInterfaceMajor, kNone},
    {7, VersionText::kSplit3, GateTest::kAbove, k100},
    {8, VersionText::kSplit3, GateTest::kAbove, k100},
    {9, VersionText::kMajorMinor, GateTest::kInterfaceMajor, kNone},
    {10, VersionText::kNotRead, GateTest::kNever, kNone},
    {11, VersionText::kSplit4, GateTest::kAbove, k1005},
    {12, VersionText::kSplit4, GateTest::kAbove, k1005},
    {13, VersionText::kSplit3, GateTest::kAbove, k100},
    {14, VersionText::kSplit4, GateTest::kAbove, k1005},
};
/* The driver-interface major version a type 6 or 9 driver needs above. */
constexpr uint8_t kInterfaceMajorFloor = 1;
/* The driver information record version the gate asks for. */
constexpr uint8_t kDriverInfoVersion = 2;

const GateRow* GateRowOf(uint32_t type) {
  for (const GateRow& r : kGateRows)
    if (r.type == type) return &r;
  return nullptr;
}

/* The decimal digits at the start of `s`, saturating; 0 without any. */
uint32_t LeadingNumber(std::string_view s) {
  uint64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') break;
    v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(c - '0'), UINT32_MAX);
  }
  return static_cast<uint32_t>(v);
}

bool IsSeparator(char c) { return c == 'v' || c == 'V' || c == '.' || c == ','; }

std::array<uint32_t, 4> SplitNumbers(std::string_view text, size_t count) {
  std::array<uint32_t, 4> out{};
  size_t n = 0;
  size_t at = 0;
  while (n < count && at < text.size()) {
    while (at < text.size() && IsSeparator(text[at])) ++at;
    if (at == text.size()) break;
    size_t end = at;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    out[n++] = LeadingNumber(text.substr(at, end - at));
    at = end;
  }
  return out;
}

std::array<uint32_t, 4> MajorMinor(std::string_view text) {
  std::array<uint32_t, 4> out{};
  const size_t dot = text.find('.');
  out[0] = LeadingNumber(text.substr(0, dot));
  if (dot == std::string_view::npos) return out;
  std::string_view minor = text.substr(dot + 1);
  const auto lower = std::find_if(minor.begin(), minor.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  out[1] = LeadingNumber(minor.substr(0, static_cast<size_t>(lower - minor.begin())));
  return out;
}

}  // namespace

bool DumpFamilyHasNvLog(uint32_t family) {
  return family == kFamilyHolvick || family == kFamilyHolvickFC40 || family == kFamilyHolvickF180;
}
bool DumpFamilyHasAsicLog(uint32_t family) { return family == kFamilyBramwick || family == kFamilyBramwickD5; }

bool DumpKindIsTessaly(uint32_t kind) { return kind == kDumpPortTessalyFc || kind == kDumpPortTessalyCna; }
bool DumpKindIsConverged(uint32_t kind) {
  return kind == kDumpPortCnaNic || kind == kDumpPortCnaFcoe || kind == kDumpPortCnaIscsi;
}

DumpPortKind DumpPortKindOf(HBA_NAME port, DumpFeatureAsk ask) {
  for (const KindRow& row : kKindRows) {
    bool all = true;
    for (const uint32_t tag : row.tags)
      if (tag != 0 && !(all = ask(port, tag))) break;
    if (all) return row.kind;
  }
  return kDumpPortFc;
}
DumpPortKind DumpPortKindOf(HBA_NAME port) { return DumpPortKindOf(port, LibraryFeatureSet); }

std::array<uint32_t, 4> DumpReadVersion(uint32_t driverType, std::string_view text) {
  const GateRow* row = GateRowOf(driverType);
  switch (row == nullptr ? VersionText::kNotRead : row->text) {
    case VersionText::kSplit3: return SplitNumbers(text, 3);
    case VersionText::kSplit4: return SplitNumbers(text, 4);
    case VersionText::kMajorMinor: return MajorMinor(text);
    case VersionText::kNotRead: break;
  }
  return {};
}

bool DumpDriverInterfaceMajor(uint32_t board, uint8_t* major) {
  VRK_DRV_INFO info{};
  info.version = kDriverInfoVersion;
  if (VRK_GetDrvInfo(static_cast<int>(board), &info) != VRK_SUCCESS) return false;
  *major = info.interfaceLevel[0];
  return true;
}

bool DumpVersionPasses(uint32_t driverType, std::string_view libVersion, uint32_t board, DumpInterfaceMajor major) {
  const GateRow* row = GateRowOf(driverType);
  if (row == nullptr) return false;
  switch (row->test) {
    case GateTest::kAbove: return DumpReadVersion(driverType, libVersion) > row->floor;
    case GateTest::kInterfaceMajor: {
      uint8_t level = 0;
      return major(board, &level) && level > kInterfaceMajorFloor;
    }
    case GateTest::kNever: break;
  }
  return false;
}

bool DumpBringBoardTo(uint32_t board, uint32_t env, int* state) {
  const int current = VRK_SetDumpEnv(static_cast<int>(board), DDI_QUERY);
  if (current >= 0 && static_cast<uint32_t>(current) == env) return false;
  *state = VRK_SetDumpEnv(static_cast<int>(board), env);
  return true;
}

bool DumpLockTraceOn() { return (Options.LOG_MODE & (kLogDumpCollection | kLogLockTrace)) != 0; }
bool DumpTraceOn() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

void DumpErrorLine(const char* what, uint32_t status) { DiagLogLine("%sstatus=0x%x", what, status); }

uint32_t DumpReadAttributes(HBA_HANDLE handle, const HBA_NAME& name, bool withAddl, DumpAttributes* out) {
  std::memset(out, 0, sizeof *out);
  HBA_STATUS st =
      AskRefreshingOnStale(handle, [&] { return HBA_GetAdapterAttributes(handle, &out->adapter); });
  if (st != HBA_STATUS_OK) return st;
  bool refreshed = false;
  st = AskRefreshingOnStale(handle, [&] { return HBA_GetAdapterPortAttributes(handle, 0, &out->port); }, &refreshed);
  if (st != HBA_STATUS_OK && !(refreshed && st == HBA_STATUS_ERROR_STALE_DATA)) return st;
  if (withAddl) return getAddlHbaAttributes(&name, handle, &out->addl, &out->adapter);
  return HBA_STATUS_OK;
}

void DumpWriteModelReport(FILE* txt) {
  if (txt == nullptr) return;
  Dump_WritePureStringToTxtFileNoLegend(txt, "---------------\nVORI Report:\n");
  const uint32_t nodes = Dump_VoriReport(0, txt);
  char line[64];
  std::snprintf(line, sizeof line, "\nTotal Reported Nodes: %d\n\n", static_cast<int>(nodes));
  Dump_WritePureStringToTxtFileNoLegend(txt, line);
}

uint32_t DumpEndAndClose(DumpFiles* files, uint32_t family) {
  Dump_TerminateDumpFiles(files->txt, files->dmp, files->cee, family);
  const uint32_t st = Dump_CloseDumpFiles(files->txt, files->dmp, files->cee, files->bin);
  *files = DumpFiles{};
  return st;
}

uint32_t DumpCopyAndDeleteFlashObject(uint32_t board, FILE* bin, uint32_t forcedByLibrary, const char* who,
                                      const char* copied, const char* deleted, uint32_t* deleteStatus) {
  char what[128];
  if (const uint32_t st = Dump_GetFFSDump(board, bin, forcedByLibrary); st != RM_STATUS_OK) {
    std::snprintf(what, sizeof what, "%s: Dump_GetFFSDump error: ", who);
    DumpErrorLine(what, st);
    return st;
  }
  DUMP_TRACE("%s: %s", who, copied);
  *deleteStatus = Dump_DeleteFFSDump(board);
  if (*deleteStatus != RM_STATUS_OK) {
    std::snprintf(what, sizeof what, "%s: Dump_DeleteFFSDump error: ", who);
    DumpErrorLine(what, *deleteStatus);
  } else {
    DUMP_TRACE("%s: %s", who, deleted);
  }
  return RM_STATUS_OK;
}
