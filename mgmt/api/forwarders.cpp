/*
 * The exported entry points that forward, built from their rows of
 * mavrik/entry_points.def, the steps of the frame, and the entry points of
 * that table with logic of their own.
 */
#include <cstdio>
#include <cstring>

#include "api/entry_frame.h"
#include "api/forwarding_targets.h"
#include "base/config_repository.h"
#include "base/log.h"
#include "base/options.h"
#include "fc/inventory/board_map.h"
#include "mavrik/status.h"

ForwardingTargets& Targets() {
  static ForwardingTargets targets;
  return targets;
}

void TraceEntry(const char* text) {
  if ((Options.LOG_MODE & kLogEntryTrace) != 0) LogMessage(LogFp, text);
}

int32_t BoardOf(HBA_NAME port) { return Targets().CvnGetBoardNumber(&port); }

bool FibreChannelBoard(HBA_NAME port, int32_t* board) {
  *board = BoardOf(port);
  return *board >= 0 && *board < static_cast<int32_t>(kBoardMapSize);
}

bool DcbUnavailable(HBA_NAME port) {
  RM_CNA_DCBX_PORT_VARS scratch{};
  return Targets().CVN_CNA_GetDcbxPortVars(port, &scratch) == RM_STATUS_ERROR_DCB_NOT_AVAILABLE;
}

#define LRM_TRACE_OF(entry) #entry ":"

#define LRM_FORWARD(entry, impl, params, args) \
  uint32_t entry params { return Call(Targets().impl) args; }

#define LRM_CHECKED(entry, arg, impl, params, args)           \
  uint32_t entry params {                                     \
    if (arg == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT; \
    return Call(Targets().impl) args;                         \
  }

#define LRM_TRACED_AS(entry, text, impl, params, args) \
  uint32_t entry params {                              \
    TraceEntry(text);                                  \
    return Call(Targets().impl) args;                  \
  }
#define LRM_TRACED(entry, impl, params, args) LRM_TRACED_AS(entry, LRM_TRACE_OF(entry), impl, params, args)

#define LRM_TRACED_CHECKED(entry, arg, impl, params, args)       \
  uint32_t entry params {                                        \
    TraceEntry(LRM_TRACE_OF(entry));                             \
    if (arg == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT; \
    return Call(Targets().impl) args;                            \
  }

#define LRM_DCB_AS(entry, text, impl, params, args)                          \
  uint32_t entry params {                                                    \
    TraceEntry(text);                                                        \
    if (DcbUnavailable(port)) return RM_STATUS_ERROR_DCB_NOT_AVAILABLE;      \
    return Call(Targets().impl) args;                                        \
  }
#define LRM_DCB(entry, impl, params, args) LRM_DCB_AS(entry, LRM_TRACE_OF(entry), impl, params, args)

#define LRM_BOARD(entry, impl, params, args) \
  uint32_t entry params {                    \
    const int32_t board = BoardOf(port);     \
    return Call(Targets().impl) args;        \
  }

#define LRM_FC_ONLY(entry, impl, params, args)                                  \
  uint32_t entry params {                                                       \
    int32_t board = -1;                                                         \
    if (!FibreChannelBoard(port, &board)) return RM_STATUS_ERROR_INVALID_HANDLE; \
    return Call(Targets().impl) args;                                           \
  }

#define LRM_FC_ONLY_CHECKED(entry, arg, impl, params, args)                     \
  uint32_t entry params {                                                       \
    if (arg == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;                \
    int32_t board = -1;                                                         \
    if (!FibreChannelBoard(port, &board)) return RM_STATUS_ERROR_INVALID_HANDLE; \
    return Call(Targets().impl) args;                                           \
  }

#define LRM_BOOT_SET(entry, validator, impl, params, args)        \
  uint32_t entry params {                                         \
    if (record != nullptr) {                                      \
      const uint32_t invalid = Targets().validator(port, record); \
      if (invalid != RM_STATUS_OK) return invalid;                \
    }                                                             \
    const int32_t board = BoardOf(port);                          \
    return Call(Targets().impl) args;                             \
  }

/* Some entry points take arguments their operation does not (a port name
 * the operation does not need, a spare word): those stay unused. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "mavrik/entry_points.def"
#pragma GCC diagnostic pop
#undef LRM_TRACE_OF

/* Entry points with logic of their own. */

uint32_t LRM_DownloadFirmware(HBA_NAME port, const char* fileName) {
  rm_fprintf(LogFp, "\n  skipping the rep file name creation\n");
  return Targets().RMDL_DownloadFirmware(&port, fileName);
}

uint32_t LRM_QueryHBA() { return RM_STATUS_OK; }
uint32_t LRM_RegisterForAdapterPortEvents() { return RM_STATUS_OK; }
uint32_t LRM_UnRegisterForAdapterPortEvents() { return RM_STATUS_OK; }

uint32_t LRM_GetVPDV2(HBA_NAME port, uint32_t selector, uint8_t* buffer, uint32_t* length) {
  constexpr uint32_t kFruVpd = 1;
  if (selector == kFruVpd) return Targets().CRM_GetFRUVPD(port, buffer, length);
  return Targets().CRM_GetVPD(port, buffer, length);
}

namespace {

/* Head of a dump-name list: the slot count in, the number of dump files
 * out, then a second word; 256-byte name slots follow. */
struct DumpNameListHead {
  uint32_t count;
  uint32_t reserved;
};

}  // namespace

uint32_t LRM_GetDumpFileNames(HBA_NAME port, void* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* head = static_cast<DumpNameListHead*>(list);
  const uint32_t capacity = head->count;
  uint32_t copied = 0;
  const uint32_t status = Targets().CRM_GetDumpFileNames(port, list, capacity, 0, &copied);
  if (head->count > capacity) return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  return status;
}

uint32_t LRM_GenerateCoreDump(HBA_NAME port, const char* fileName) {
  const uint32_t status = Targets().CRM_GenerateCoreDump(port, fileName);
  if (status != RM_STATUS_ERROR_NOT_CORVANE_PORT) return status;
  return Targets().Dump_RetrieveCoreFromDeadBoard(port, fileName);
}

uint32_t LRM_RetrieveFATDump() {
  TraceEntry("LRM_RetrieveFATDump");
  Targets().Dump_Marlowens();
  return RM_STATUS_OK;
}

uint32_t LRM_ObrenneDownload(HBA_NAME port, const char* fileName, uint32_t flags) {
  char repositoryName[kPathBufferSize] = {};
  GenerateRepositoryNameUNIX(fileName != nullptr ? fileName : "", repositoryName);
  const int32_t board = BoardOf(port);
  if (board < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return Targets().MapObrenneFwDownloadStatus(Targets().CRM_ObrenneDownload(board, repositoryName, flags));
}

uint32_t LRM_TessalyTest(HBA_NAME port, uint32_t command, const char* a, const char* b, const char* c,
                         const char* d, const char* e, uint32_t) {
  if (BoardOf(port) < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return Targets().CRM_TessalyTest(port, command, a, b, c, d, e);
}

const char* LRM_GetCvnSecErrorString() { return Targets().CRM_GetCvnSecErrorString(); }

namespace {

/* The head of a VN-tag configuration record; the implementation reads the
 * fields after it. */
struct VNTagRecordHead {
  uint8_t version;
  uint8_t reserved[3];
  char fileName[512];
};
static_assert(sizeof(VNTagRecordHead) == 516);

constexpr uint8_t kVNTagRecordVersion = 1;
constexpr long kVNTagFileMinBytes = 120;
constexpr long kVNTagFileMaxBytes = 16320;

/* The size of the named file, or -1 when it cannot be opened or measured. */
long FileSize(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return -1;
  const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  std::fclose(file);
  return size;
}

}  // namespace

uint32_t LRM_SetVNTagConfigInfo(HBA_NAME port, void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* head = static_cast<VNTagRecordHead*>(record);
  head->fileName[sizeof head->fileName - 1] = '\0';
  if (head->version != kVNTagRecordVersion || head->fileName[0] == '\0') return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const long size = FileSize(head->fileName);
  if (size < 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  if (size < kVNTagFileMinBytes || size > kVNTagFileMaxBytes) return RM_STATUS_ERROR_INVALID_FILE;
  return Targets().CvnCNASetVNTagConfigInfo(port, record);
}

uint32_t LRM_GetPortState(HBA_NAME port, void* record, uint32_t option) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* words = static_cast<uint32_t*>(record);
  uint32_t count = 0;
  const uint32_t status = Targets().CvnCNAGetPortState(port, reinterpret_cast<uint8_t*>(words + 1), &count, option);
  words[0] = count;
  return status;
}

uint32_t LRM_SetDebugTraces(uint8_t selector, uint32_t level) {
  constexpr uint8_t kPropertyModelTrace = 'j';
  constexpr uint32_t kHighestLevel = 6;
  TraceEntry("LRM_SetDebugTraces");
  if (selector != kPropertyModelTrace || level > kHighestLevel) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return Targets().CvnSetVoriDebugLevel(level);
}
