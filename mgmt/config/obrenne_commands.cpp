/* The Obrenne command table, the exchange, the maintenance-mode rule and
 * the operations of one command each. */
#include "config/obrenne_commands.h"

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <algorithm>
#include <cstring>

#include "base/feature_query.h"
#include "base/log.h"
#include "base/options.h"
#include "base/registered_table.h"
#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/host.h"
#include "mavrik/status.h"
#include "vrk/passthru.h"

namespace {

/* Sizes of 0: the caller's. */
const ObrenneCommandShape kCommands[] = {
    {OBRENNE_CMD_DOWNLOAD, "download", 0, 3, 4},
    {OBRENNE_CMD_READ_MEM, "read memory", 12, 3, 0},
    {OBRENNE_CMD_WRITE_MEM, "write memory", 0, 0, 4},
    {OBRENNE_CMD_GET_INIT, "get init", 12, 3, 32},
    {OBRENNE_CMD_GET_CONFIG, "get config", 12, 3, 96},
    {OBRENNE_CMD_GET_PORT_STATS, "get port stats", 12, 3, 412},
    {OBRENNE_CMD_GET_LIF_STATS, "get LIF stats", 12, 3, 68},
    {OBRENNE_CMD_GET_ASIC_STATS, "get ASIC stats", 12, 3, 1532},
    {OBRENNE_CMD_GET_LOG_CONFIG, "get log config", 12, 3, 0},
    {OBRENNE_CMD_GET_LOG_DATA, "get log data", 12, 3, 0},
    {OBRENNE_CMD_GET_PANIC_LOG, "get panic log", 12, 3, 0},
    {OBRENNE_CMD_GET_LB_MODE, "get loopback mode", 12, 3, 8},
    {OBRENNE_CMD_SET_PAUSE, "set pause", 12, 3, 4},
    {OBRENNE_CMD_SET_FCOE_COS, "set FCoE class of service", 12, 3, 4},
    {OBRENNE_CMD_SET_UIF_PORT_TYPE, "set UIF port type", 12, 3, 4},
    {OBRENNE_CMD_DIAGNOSTIC, "diagnostic", 8, 2, 4},
    {OBRENNE_CMD_LOOPBACK, "loopback", 12, 3, 4},
    {OBRENNE_CMD_GET_SFP_DATA, "get SFP data", 12, 3, 516},
    {OBRENNE_CMD_SET_FRU_DATA, "set FRU data", 24, 6, 4},
    {OBRENNE_CMD_GET_FRU_DATA, "get FRU data", 12, 3, 24},
    {OBRENNE_CMD_SET_FCOE_FORMAT, "set FCoE format", 12, 3, 4},
    {OBRENNE_CMD_GET_DIAG_LOG, "get diag log", 12, 3, 2056},
    {OBRENNE_CMD_PANIC, "panic", 4, 1, 4},
    {OBRENNE_CMD_SET_FIP_PARAMS, "set FIP params", 40, 3, 4},
    {OBRENNE_CMD_GET_FIP_PARAMS, "get FIP params", 12, 3, 36},
    {OBRENNE_CMD_GET_FCF_LIST, "get FCF list", 12, 3, 0},
    {OBRENNE_CMD_SET_ETS_PG, "set ETS priority groups", 24, 1, 4},
    {OBRENNE_CMD_GET_ETS_PG, "get ETS priority groups", 12, 3, 84},
    {OBRENNE_CMD_SET_PFC_FLAG, "set PFC flag", 12, 1, 4},
    {OBRENNE_CMD_GET_ADDL_PARAM_1, "get additional param 1", 12, 3, 8},
    {OBRENNE_CMD_GET_ADDL_PARAM_2, "get additional param 2", 12, 3, 8},
    {OBRENNE_CMD_RESET, "reset", 8, 2, 4},
    {OBRENNE_CMD_SET_MODE, "set mode", 12, 3, 4},
};

const ObrenneExchange kVrkExchange{VRK_SendObrenneCommand};
RegisteredTable<ObrenneExchange> gExchange(kVrkExchange);

bool Swapping() { return gHostEndian == 1; }
uint32_t Conv32(uint32_t v) { return Swapping() ? __builtin_bswap32(v) : v; }

void ConvertWords(uint32_t* words, size_t count) {
  if (!Swapping()) return;
  for (size_t i = 0; i < count; ++i) words[i] = __builtin_bswap32(words[i]);
}

void Convert16At(uint8_t* field) {
  if (!Swapping()) return;
  std::swap(field[0], field[1]);
}

uint16_t Read16(const uint8_t* field) {
  uint16_t v;
  std::memcpy(&v, field, sizeof v);
  return v;
}

const ObrenneCommandShape& Shape(ObrenneCommand code) { return *FindObrenneCommand(code); }

uint32_t Issue(uint32_t board, uint32_t* command, ObrenneCommand code, void* reply, uint32_t replyBytes) {
  const ObrenneCommandShape& shape = Shape(code);
  uint32_t size = replyBytes;
  return IssueObrenneCommand(board, command, shape.commandBytes, shape.headWords, reply, &size);
}

/* A three-word query (code, argument, reply size) into `reply`; the size
 * the driver reports through `received`. */
uint32_t Query(uint32_t board, ObrenneCommand code, uint32_t argument, void* reply, uint32_t replyBytes,
               uint32_t* received = nullptr) {
  return IssueObrenneQuery(board, code, argument, replyBytes, reply, replyBytes, received);
}

/* A fixed-size query into a record of its own, converted and copied out
 * on success. */
template <class Record, class Convert>
uint32_t FixedQuery(uint32_t board, ObrenneCommand code, uint32_t argument, Record* out, Convert convert) {
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  static_assert(sizeof(Record) % 4 == 0);
  Record reply{};
  const uint32_t status = Query(board, code, argument, &reply, Shape(code).replyBytes);
  if (status != RM_STATUS_OK) return status;
  convert(reply);
  *out = reply;
  return RM_STATUS_OK;
}

/* Every word after the status word. */
template <class Record>
void ConvertCounters(Record& r) {
  ConvertWords(r.counters, sizeof r.counters / 4);
}

uint32_t StatusOnly(uint32_t board, uint32_t* command, ObrenneCommand code) {
  uint32_t status = 0;
  return Issue(board, command, code, &status, sizeof status);
}

/* A caller-sized query into the caller's buffer, which must hold the
 * reply's head; `convert` gets the bytes both the buffer and the reply
 * hold. */
template <class Convert>
uint32_t BufferQuery(uint32_t board, ObrenneCommand code, uint32_t argument, void* buffer, uint32_t size,
                     uint32_t headBytes, Convert convert) {
  if (buffer == nullptr || size < headBytes) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t received = 0;
  const uint32_t status = Query(board, code, argument, buffer, size, &received);
  if (status == RM_STATUS_OK) convert(static_cast<uint8_t*>(buffer), std::min(size, received));
  return status;
}

void TraceWords(const char* label, const void* buffer, uint32_t words) {
  rm_printf("%s", label);
  DumpWords(static_cast<const uint32_t*>(buffer), words);
}

/* The ASIC status a failed reply is forgiven with DBG_MODE 0x100. */
const char* ForgivenError(uint32_t code) {
  if ((Options.DBG_MODE & kDbgObrenneIgnoreModeReset) == 0) return nullptr;
  if (code == OBRENNE_CMD_SET_MODE) return "\nOMI SetMode Error.. Ignoring Error";
  if (code == OBRENNE_CMD_RESET) return "\nOMI Reset Error.. Ignoring Error";
  return nullptr;
}

}  // namespace

const ObrenneCommandShape* FindObrenneCommand(uint32_t code) {
  for (const ObrenneCommandShape& shape : kCommands)
    if (shape.code == code) return &shape;
  return nullptr;
}

void RegisterObrenneExchange(const ObrenneExchange* exchange) { gExchange.Register(exchange); }

uint32_t ObrenneWord(uint32_t value) { return Conv32(value); }
uint16_t ObrenneHalf(uint16_t value) { return Swapping() ? __builtin_bswap16(value) : value; }

uint32_t IssueObrenneQuery(uint32_t board, uint32_t code, uint32_t argument, uint32_t sizeWord, void* reply,
                           uint32_t replyBytes, uint32_t* received) {
  uint32_t command[3] = {code, argument, sizeWord};
  uint32_t size = replyBytes;
  const uint32_t status = IssueObrenneCommand(board, command, sizeof command, 3, reply, &size);
  if (received != nullptr) *received = size;
  return status;
}

uint32_t IssueObrenneCommand(uint32_t board, uint32_t* command, uint32_t commandBytes, uint32_t headWords,
                             void* reply, uint32_t* replyBytes) {
  if (command == nullptr || reply == nullptr || replyBytes == nullptr || *replyBytes < 4 || commandBytes < 4)
    return RM_STATUS_ERROR;
  const bool tracing = (Options.LOG_MODE & kLogObrenneCommands) != 0;
  const uint32_t code = command[0];
  const uint32_t capacity = *replyBytes;
  headWords = std::min(headWords, commandBytes / 4);
  if (tracing) {
    rm_printf("\n\nCalling VRK_SendObrenneCommand:");
    rm_printf("\nArgs: b=%d, pC=%08lx, CS=%x, pR=%08lx, pRS=%08lx", static_cast<int>(board),
              reinterpret_cast<unsigned long>(command), commandBytes, reinterpret_cast<unsigned long>(reply),
              reinterpret_cast<unsigned long>(replyBytes));
    TraceWords("\nCommand Buffer:", command, commandBytes > 128 ? 8 : commandBytes / 4);
    rm_printf("\n");
  }
  if (Swapping()) {
    if (tracing) rm_printf("\nPerforming byte swap: WC=%x", headWords);
    ConvertWords(command, headWords);
  }
  const int vrkStatus = gExchange.Get().send(board, command, commandBytes, reply, replyBytes);
  uint32_t asicStatus = 0;
  uint32_t rmStatus = RM_STATUS_ERROR;
  if (vrkStatus == 0) {
    /* A driver that reports more than the buffer holds gets the buffer. */
    *replyBytes = std::min(*replyBytes, capacity);
    if (tracing) TraceWords("\nResponse Buffer direct from VRK call, unswappped:", reply, *replyBytes / 4);
    std::memcpy(&asicStatus, reply, sizeof asicStatus);
    asicStatus = Conv32(asicStatus);
    const char* forgiven = ForgivenError(code);
    if (asicStatus == 0) {
      rmStatus = RM_STATUS_OK;
    } else if (forgiven != nullptr) {
      rmStatus = RM_STATUS_OK;
      if (tracing) rm_printf("%s", forgiven);
    }
  }
  if (tracing)
    rm_printf("\nObrenneStatus=%d, VrkStatus=%d, RmStatus=%d", static_cast<int>(asicStatus), vrkStatus,
              static_cast<int>(rmStatus));
  return rmStatus;
}

uint32_t SetObrenneModeForCmd(uint32_t board, uint32_t* portState) {
  const int32_t hbaApiBoard = CvnBrdNumToHbaApiBrdNum(static_cast<int32_t>(board));
  if (hbaApiBoard < 0) return RM_STATUS_ERROR;
  HBA_HANDLE handle = 0;
  const uint32_t opened = OpenLocalAdapter(static_cast<uint32_t>(hbaApiBoard), &handle);
  if (opened != RM_STATUS_OK) return opened;
  if (acquireHbaSemaphoreByBoardNumber(board) != RM_STATUS_OK) {
    CloseLocalAdapter(handle);
    if (portState != nullptr) *portState = HBA_PORTSTATE_ONLINE;
    return RM_STATUS_OK;
  }
  HBA_PORTATTRIBUTES port{};
  const HBA_STATUS read =
      AskRefreshingOnStale(handle, [&] { return HBA_GetAdapterPortAttributes(handle, 0, &port); });
  releaseHbaSemaphoreByBoardNumber(board);
  uint32_t result = RM_STATUS_ERROR;
  if (read == HBA_STATUS_OK || read == HBA_STATUS_ERROR_STALE_DATA) {
    result = RM_STATUS_OK;
    if (port.PortState != HBA_PORTSTATE_ONLINE) result = CRM_ObrenneCmd_SetMode(board, kObrenneModeMaintenance);
    if (portState != nullptr) *portState = port.PortState;
  }
  CloseLocalAdapter(handle);
  return result;
}

bool ObrenneFeatureOff(uint32_t board, uint32_t tag) {
  HBA_NAME port{};
  if (CvnGetWwpn(board, &port) != RM_STATUS_OK) return false;
  uint32_t answer = 1;
  return AskHbaFeature(port, tag, &answer) == RM_STATUS_OK && answer == 0;
}

bool CheckForBramwickPhase2Fw(uint32_t board) {
  uint8_t reply[32] = {};
  if (Query(board, OBRENNE_CMD_GET_INIT, 0, reply, sizeof reply) != RM_STATUS_OK) return false;
  return reply[offsetof(ObrenneInitInfo, FwVersion) + 3] != 0;
}

void ConvertObrenneInitInfo(ObrenneInitInfo* info) {
  /* Every word but FwVersion, which keeps the order it came in. */
  for (uint32_t* word : {&info->status, &info->BBCredit, &info->FrameSize, &info->ResetStatus, &info->MaintStatus,
                         &info->FwType, &info->FruDataValid})
    *word = Conv32(*word);
}

void ConvertObrenneLogConfig(uint8_t* reply, uint32_t bytes) {
  constexpr uint32_t kCount = offsetof(ObrenneLogConfig, LogCount);
  constexpr uint32_t kLogs = offsetof(ObrenneLogConfig, Logs);
  if (bytes < kLogs) return;
  Convert16At(reply + kCount);
  const uint32_t count = Read16(reply + kCount);
  for (uint32_t i = 0; i < count && kLogs + (i + 1) * sizeof(ObrenneLogDesc) <= bytes; ++i) {
    uint8_t* desc = reply + kLogs + i * sizeof(ObrenneLogDesc);
    Convert16At(desc + offsetof(ObrenneLogDesc, LogId));
    Convert16At(desc + offsetof(ObrenneLogDesc, Entries));
    Convert16At(desc + offsetof(ObrenneLogDesc, Size));
  }
}

void ConvertObrenneLogData(uint8_t* reply, uint32_t bytes) {
  if (bytes >= sizeof(ObrenneLogData)) Convert16At(reply + offsetof(ObrenneLogData, HeadEntry));
}

void ConvertObrennePanicLog(uint8_t* reply, uint32_t bytes) {
  if (bytes < sizeof(ObrennePanicLog)) return;
  for (size_t field : {offsetof(ObrennePanicLog, LogPresent), offsetof(ObrennePanicLog, NumEntries),
                       offsetof(ObrennePanicLog, EntrySize), offsetof(ObrennePanicLog, HeadEntry)})
    Convert16At(reply + field);
}

uint32_t CRM_ObrenneCmd_GetInit(uint32_t board, ObrenneInitInfo* info) {
  return FixedQuery(board, OBRENNE_CMD_GET_INIT, 0, info, [](ObrenneInitInfo& r) { ConvertObrenneInitInfo(&r); });
}

uint32_t CRM_ObrenneCmd_GetConfig(uint32_t board, ObrenneConfig* config) {
  return FixedQuery(board, OBRENNE_CMD_GET_CONFIG, 0, config,
                    [](ObrenneConfig& r) { ConvertWords(reinterpret_cast<uint32_t*>(&r), sizeof r / 4); });
}

uint32_t CRM_ObrenneCmd_GetAsicStats(uint32_t board, ObrenneAsicStats* stats) {
  return FixedQuery(board, OBRENNE_CMD_GET_ASIC_STATS, 0, stats, ConvertCounters<ObrenneAsicStats>);
}

uint32_t CRM_ObrenneCmd_GetPortStats(uint32_t board, uint32_t portId, ObrennePortStats* stats) {
  return FixedQuery(board, OBRENNE_CMD_GET_PORT_STATS, portId, stats, ConvertCounters<ObrennePortStats>);
}

uint32_t CRM_ObrenneCmd_GetLifStats(uint32_t board, uint32_t lifId, ObrenneLifStats* stats) {
  return FixedQuery(board, OBRENNE_CMD_GET_LIF_STATS, lifId, stats, ConvertCounters<ObrenneLifStats>);
}

uint32_t CRM_ObrenneCmd_GetDiagLog(uint32_t board, ObrenneDiagLog* log) {
  return FixedQuery(board, OBRENNE_CMD_GET_DIAG_LOG, 0, log, [](ObrenneDiagLog& r) {
    r.reserved = Conv32(r.reserved);
    ConvertWords(r.Log, 512);
  });
}

uint32_t CRM_ObrenneCmd_GetFruData(uint32_t board, ObrenneFruData* fru) {
  return FixedQuery(board, OBRENNE_CMD_GET_FRU_DATA, 0, fru, [](ObrenneFruData& r) { r.Flags = Conv32(r.Flags); });
}

uint32_t CRM_ObrenneCmd_GetLbMode(uint32_t board, uint32_t portId, uint32_t* mode) {
  if (mode == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t reply[2] = {};
  const uint32_t status = Query(board, OBRENNE_CMD_GET_LB_MODE, portId, reply, sizeof reply);
  if (status != RM_STATUS_OK) return status;
  ConvertWords(reply, 2);
  *mode = reply[1];
  return RM_STATUS_OK;
}

uint32_t CRM_ObrenneCmd_GetSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2) {
  if (pageA0 == nullptr || pageA2 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  ObrenneSfpData sfp{};
  const uint32_t status = FixedQuery(board, OBRENNE_CMD_GET_SFP_DATA, 0, &sfp, [](ObrenneSfpData&) {});
  if (status != RM_STATUS_OK) return status;
  std::memcpy(pageA0, sfp.PageA0, sizeof sfp.PageA0);
  std::memcpy(pageA2, sfp.PageA2, sizeof sfp.PageA2);
  return RM_STATUS_OK;
}

uint32_t CRM_ObrenneCmd_GetLogConfig(uint32_t board, void* buffer, uint32_t size) {
  return BufferQuery(board, OBRENNE_CMD_GET_LOG_CONFIG, 0, buffer, size, offsetof(ObrenneLogConfig, Logs),
                     ConvertObrenneLogConfig);
}

uint32_t CRM_ObrenneCmd_GetLogData(uint32_t board, uint32_t logNumber, void* buffer, uint32_t size) {
  return BufferQuery(board, OBRENNE_CMD_GET_LOG_DATA, logNumber, buffer, size, sizeof(ObrenneLogData),
                     ConvertObrenneLogData);
}

uint32_t CRM_ObrenneCmd_GetPanicLog(uint32_t board, void* buffer, uint32_t size) {
  return BufferQuery(board, OBRENNE_CMD_GET_PANIC_LOG, 0, buffer, size, sizeof(ObrennePanicLog),
                     ConvertObrennePanicLog);
}

uint32_t CRM_ObrenneCmd_ReadMem(uint32_t board, uint32_t address, uint32_t count, void* buffer,
                                uint32_t bufferBytes) {
  if (buffer == nullptr || bufferBytes < 4 || count > (bufferBytes - 4) / 4) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t replyBytes = 4 + 4 * count;
  uint32_t command[3] = {OBRENNE_CMD_READ_MEM, address, count};
  uint32_t received = replyBytes;
  const uint32_t status = IssueObrenneCommand(board, command, sizeof command, 3, buffer, &received);
  const uint32_t words = std::min(received, replyBytes) / 4;
  if (status == RM_STATUS_OK && words > 1) ConvertWords(static_cast<uint32_t*>(buffer) + 1, words - 1);
  return status;
}

uint32_t CRM_ObrenneCmd_WriteMem(uint32_t board, uint32_t address, uint32_t count, uint32_t w0, uint32_t w1,
                                 uint32_t w2, uint32_t w3) {
  if (count > 4) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t command[7] = {OBRENNE_CMD_WRITE_MEM, address, count, w0, w1, w2, w3};
  uint32_t status = 0, size = sizeof status;
  return IssueObrenneCommand(board, command, 12 + 4 * count, 3 + count, &status, &size);
}

uint32_t CRM_ObrenneCmd_SetFruData(uint32_t board, uint32_t mac0High, uint32_t mac0Low, uint32_t mac1High,
                                   uint32_t mac1Low, uint32_t flags) {
  uint32_t command[6] = {OBRENNE_CMD_SET_FRU_DATA, mac0Low, mac0High, mac1Low, mac1High, flags};
  return StatusOnly(board, command, OBRENNE_CMD_SET_FRU_DATA);
}

uint32_t CRM_ObrenneCmd_Loopback(uint32_t board, uint32_t portId, uint32_t mode) {
  uint32_t command[3] = {OBRENNE_CMD_LOOPBACK, portId, mode};
  return StatusOnly(board, command, OBRENNE_CMD_LOOPBACK);
}

uint32_t CRM_ObrenneCmd_Diagnostic(uint32_t board, uint32_t loopCount) {
  uint32_t command[2] = {OBRENNE_CMD_DIAGNOSTIC, loopCount};
  return StatusOnly(board, command, OBRENNE_CMD_DIAGNOSTIC);
}

uint32_t CRM_ObrenneCmd_Panic(uint32_t board) {
  uint32_t command[1] = {OBRENNE_CMD_PANIC};
  return StatusOnly(board, command, OBRENNE_CMD_PANIC);
}

uint32_t CRM_ObrenneCmd_Reset(uint32_t board, uint32_t image) {
  if (image > kObrenneImageGolden) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t command[2] = {OBRENNE_CMD_RESET, image};
  return StatusOnly(board, command, OBRENNE_CMD_RESET);
}

uint32_t CRM_ObrenneCmd_SetMode(uint32_t board, uint32_t mode) {
  if (mode > kObrenneModeMaintenance) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t command[3] = {OBRENNE_CMD_SET_MODE, mode, 0};
  return StatusOnly(board, command, OBRENNE_CMD_SET_MODE);
}
