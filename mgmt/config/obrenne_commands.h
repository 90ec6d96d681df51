/*
 * The commands of the FCoE bridge ASIC (Obrenne) of converged Fibre Channel
 * boards: the command table, the reply layouts, the one exchange every
 * command goes through, the maintenance-mode rule and one operation per
 * command.
 *
 * Byte order: command and reply words travel as little-endian 32-bit words.
 * Only when gHostEndian is 1 is any word or field converted; on a
 * little-endian host every buffer travels exactly as built.
 *
 * The exchange reaches the driver through a one-entry table: libvrk's
 * VRK_SendObrenneCommand unless another sender is registered (a test puts a
 * simulated ASIC there). No lock is taken by the exchange or the mode
 * switches; two sequences on one board are not kept apart here.
 */
#ifndef MGMT_CONFIG_OBRENNE_COMMANDS_H
#define MGMT_CONFIG_OBRENNE_COMMANDS_H

#include <cstddef>
#include <cstdint>

/* Command codes (word 0 of a command). */
enum ObrenneCommand : uint32_t {
  OBRENNE_CMD_DOWNLOAD = 2,
  OBRENNE_CMD_READ_MEM = 3,
  OBRENNE_CMD_WRITE_MEM = 4,
  OBRENNE_CMD_GET_INIT = 7,
  OBRENNE_CMD_GET_CONFIG = 8,
  OBRENNE_CMD_GET_PORT_STATS = 9,
  OBRENNE_CMD_GET_LIF_STATS = 10,
  OBRENNE_CMD_GET_ASIC_STATS = 11,
  OBRENNE_CMD_GET_LOG_CONFIG = 12,
  OBRENNE_CMD_GET_LOG_DATA = 13,
  OBRENNE_CMD_GET_PANIC_LOG = 14,
  OBRENNE_CMD_GET_LB_MODE = 15,
  OBRENNE_CMD_SET_PAUSE = 16,
  OBRENNE_CMD_SET_FCOE_COS = 17,
  OBRENNE_CMD_SET_UIF_PORT_TYPE = 18,
  OBRENNE_CMD_DIAGNOSTIC = 19,
  OBRENNE_CMD_LOOPBACK = 20,
  OBRENNE_CMD_GET_SFP_DATA = 22,
  OBRENNE_CMD_SET_FRU_DATA = 23,
  OBRENNE_CMD_GET_FRU_DATA = 24,
  OBRENNE_CMD_SET_FCOE_FORMAT = 25,
  OBRENNE_CMD_GET_DIAG_LOG = 32,
  OBRENNE_CMD_PANIC = 33,
  OBRENNE_CMD_SET_FIP_PARAMS = 34,
  OBRENNE_CMD_GET_FIP_PARAMS = 35,
  OBRENNE_CMD_GET_FCF_LIST = 36,
  OBRENNE_CMD_SET_ETS_PG = 41,
  OBRENNE_CMD_GET_ETS_PG = 42,
  OBRENNE_CMD_SET_PFC_FLAG = 43,
  OBRENNE_CMD_GET_ADDL_PARAM_1 = 44,
  OBRENNE_CMD_GET_ADDL_PARAM_2 = 45,
  OBRENNE_CMD_RESET = 0x80000001u,
  OBRENNE_CMD_SET_MODE = 0x80000002u,
};

/* One row of the command table: the command's size in bytes, how many
 * leading words the exchange converts, and the reply size in bytes. A
 * size of 0 is the caller's (variable) size. */
struct ObrenneCommandShape {
  ObrenneCommand code;
  const char* name;
  uint32_t commandBytes;
  uint32_t headWords;
  uint32_t replyBytes;
};

/* The row of `code`, or nullptr for a code not in the table. */
const ObrenneCommandShape* FindObrenneCommand(uint32_t code);

/* Maintenance modes and firmware images. */
inline constexpr uint32_t kObrenneModeNormal = 0;
inline constexpr uint32_t kObrenneModeMaintenance = 1;
inline constexpr uint32_t kObrenneImageOperational = 0;
inline constexpr uint32_t kObrenneImageGolden = 1;

/* Reply records: each starts with the ASIC status word. */
struct ObrenneInitInfo {
  uint32_t status;
  uint32_t BBCredit;
  uint32_t FrameSize;
  uint8_t FwVersion[4]; /* as received; byte 3 the major number */
  uint32_t ResetStatus;
  uint32_t MaintStatus;
  uint32_t FwType;
  uint32_t FruDataValid;
};
static_assert(sizeof(ObrenneInitInfo) == 32 && offsetof(ObrenneInitInfo, FwVersion) == 12 &&
              offsetof(ObrenneInitInfo, MaintStatus) == 20);

struct ObrenneConfig {
  uint32_t status;
  uint32_t DefaultPauseType[2];
  uint32_t DefaultPriority[2];
  uint32_t DefaultFcoeCos[2];
  uint32_t DefaultUifPortType[2];
  uint32_t LogConfigSize;
  uint32_t PanicLogSize;
  uint32_t DcxPresent[2];
  uint32_t PauseType[2];
  uint32_t Priority[2];
  uint32_t FcoeCos[2];
  uint32_t UifPortType[2];
  uint32_t FcoeFormat;
  uint32_t FcoeFormatCurrent;
  uint32_t FcoeFormatSupported;
};
static_assert(sizeof(ObrenneConfig) == 96 && offsetof(ObrenneConfig, LogConfigSize) == 36 &&
              offsetof(ObrenneConfig, FcoeFormat) == 84);

/* Statistics: the status word, then 64-bit counters as two words each, low
 * word first. */
struct ObrennePortStats {
  uint32_t status;
  uint32_t counters[102];
};
struct ObrenneLifStats {
  uint32_t status;
  uint32_t counters[16];
};
struct ObrenneAsicStats {
  uint32_t status;
  uint32_t counters[382];
};
static_assert(sizeof(ObrennePortStats) == 412 && sizeof(ObrenneLifStats) == 68 && sizeof(ObrenneAsicStats) == 1532);

/* One log's description in ObrenneLogConfig, from offset 8. */
struct ObrenneLogDesc {
  uint16_t LogId;
  uint16_t Entries;
  uint16_t Size; /* bytes per entry */
  uint8_t reserved[2];
  char Name[20];
};
static_assert(sizeof(ObrenneLogDesc) == 28 && offsetof(ObrenneLogDesc, Name) == 8);

/* Head of the log configuration (command 12); descriptions follow. */
struct ObrenneLogConfig {
  uint32_t status;
  uint16_t LogCount;
  uint8_t reserved[2];
  ObrenneLogDesc Logs[1];
};
static_assert(offsetof(ObrenneLogConfig, Logs) == 8 && sizeof(ObrenneLogConfig) == 36);

/* Head of one log's data (command 13); the entry slots follow at 8. */
struct ObrenneLogData {
  uint32_t status;
  uint16_t HeadEntry;
  uint8_t reserved[2];
};
static_assert(sizeof(ObrenneLogData) == 8);
inline constexpr uint32_t kObrenneLogHeadBytes = 8;

/* Head of the panic record (command 14); the entry slots follow at 160. */
struct ObrennePanicLog {
  uint32_t status;
  uint32_t reserved;
  uint32_t Type;
  uint32_t RegsEpc;
  uint32_t RegsCp0Cause;
  uint32_t RegsCp0Stat;
  uint32_t RegsGp[32];
  uint16_t LogPresent;
  uint16_t NumEntries;
  uint16_t EntrySize;
  uint16_t HeadEntry;
};
static_assert(sizeof(ObrennePanicLog) == 160 && offsetof(ObrennePanicLog, LogPresent) == 152 &&
              offsetof(ObrennePanicLog, HeadEntry) == 158);

/* Reply of command 24 (status first) or command 23 (code first). The MAC
 * addresses are 64-bit little-endian numbers kept as bytes. */
struct ObrenneFruData {
  uint32_t status;
  uint8_t Mac0[8];
  uint8_t Mac1[8];
  uint32_t Flags;
};
static_assert(sizeof(ObrenneFruData) == 24 && offsetof(ObrenneFruData, Mac1) == 12 &&
              offsetof(ObrenneFruData, Flags) == 20);

struct ObrenneDiagLog {
  uint32_t status;
  uint32_t reserved;
  uint32_t Log[512];
};
static_assert(sizeof(ObrenneDiagLog) == 2056 && offsetof(ObrenneDiagLog, Log) == 8);

struct ObrenneSfpData {
  uint32_t status;
  uint8_t PageA0[256];
  uint8_t PageA2[256];
};
static_assert(sizeof(ObrenneSfpData) == 516 && offsetof(ObrenneSfpData, PageA2) == 260);

/* The driver road of the commands. */
struct ObrenneExchange {
  int (*send)(uint32_t board, const void* command, uint32_t commandBytes, void* reply, uint32_t* replyBytes);
};
/* Registers a sender (a static table); nullptr goes back to libvrk's. */
void RegisterObrenneExchange(const ObrenneExchange* exchange);

/* Sends one command: its first `headWords` words are converted in place
 * (and stay so), the reply goes into `reply` of *replyBytes bytes, which the
 * driver may lower. With DBG_MODE 0x100 a failed set-mode or reset counts
 * as done. Traces to standard output with LOG_MODE 0x400.
 * Return:
 *   RM_STATUS_OK (0)     the ASIC answered status 0
 *   RM_STATUS_ERROR (1)  the driver call failed or the ASIC answered an error */
uint32_t IssueObrenneCommand(uint32_t board, uint32_t* command, uint32_t commandBytes, uint32_t headWords,
                             void* reply, uint32_t* replyBytes);

/* A query of three words (code, argument, sizeWord) into `reply` of
 * `replyBytes` bytes; *received, when given, the size the driver reports
 * (never above replyBytes). Return: as IssueObrenneCommand. */
uint32_t IssueObrenneQuery(uint32_t board, uint32_t code, uint32_t argument, uint32_t sizeWord, void* reply,
                           uint32_t replyBytes, uint32_t* received = nullptr);

/* A converted word or 16-bit field: byte-swapped when gHostEndian is 1. */
uint32_t ObrenneWord(uint32_t value);
uint16_t ObrenneHalf(uint16_t value);

/* Reads the state of the board's port through the HBA API and, unless the
 * port is online (2), puts the ASIC in maintenance mode. *portState is set
 * when the port was read; when the board's lock is busy it is 2 and
 * nothing is switched.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)           no HBA API adapter, or the port read failed
 *   the adapter open's status, or the maintenance switch's status */
uint32_t SetObrenneModeForCmd(uint32_t board, uint32_t* portState);

/* True when the board's port name is known and the feature query answers
 * `tag` (FEATURE_TAG_*, mavrik/features.h) with 0; an unknown port name or
 * a failing query tells nothing. */
bool ObrenneFeatureOff(uint32_t board, uint32_t tag);

/* True when the ASIC answers its init query and runs phase-2 firmware
 * (a non-zero major number). */
bool CheckForBramwickPhase2Fw(uint32_t board);

/* The operations. Each returns RM_STATUS_OK (0) or RM_STATUS_ERROR (1)
 * (the exchange's status), apart from what is said with it. The fixed-size
 * queries copy their record to the caller only on success. */
uint32_t CRM_ObrenneCmd_GetInit(uint32_t board, ObrenneInitInfo* info);
uint32_t CRM_ObrenneCmd_GetConfig(uint32_t board, ObrenneConfig* config);
uint32_t CRM_ObrenneCmd_GetAsicStats(uint32_t board, ObrenneAsicStats* stats);
uint32_t CRM_ObrenneCmd_GetDiagLog(uint32_t board, ObrenneDiagLog* log);
uint32_t CRM_ObrenneCmd_GetFruData(uint32_t board, ObrenneFruData* fru);
uint32_t CRM_ObrenneCmd_GetPortStats(uint32_t board, uint32_t portId, ObrennePortStats* stats);
uint32_t CRM_ObrenneCmd_GetLifStats(uint32_t board, uint32_t lifId, ObrenneLifStats* stats);
uint32_t CRM_ObrenneCmd_GetLbMode(uint32_t board, uint32_t portId, uint32_t* mode);
/* Caller-sized queries: the reply lands in `buffer` of `size` bytes and is
 * converted in place on success, within what the buffer and the reply
 * hold. Also RM_STATUS_ERROR_INVALID_ARGUMENT (4), nothing sent: a null
 * buffer, or one smaller than the reply's fixed head. */
uint32_t CRM_ObrenneCmd_GetLogConfig(uint32_t board, void* buffer, uint32_t size);
uint32_t CRM_ObrenneCmd_GetLogData(uint32_t board, uint32_t logNumber, void* buffer, uint32_t size);
uint32_t CRM_ObrenneCmd_GetPanicLog(uint32_t board, void* buffer, uint32_t size);
/* Reads `count` words at `address` into `buffer` (status word first).
 * Also RM_STATUS_ERROR_INVALID_ARGUMENT (4), nothing sent: a null buffer
 * or one below 4 + 4 x count bytes. */
uint32_t CRM_ObrenneCmd_ReadMem(uint32_t board, uint32_t address, uint32_t count, void* buffer,
                                uint32_t bufferBytes);
/* Writes the first `count` of the four words. Also
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4), nothing sent: count above 4. */
uint32_t CRM_ObrenneCmd_WriteMem(uint32_t board, uint32_t address, uint32_t count, uint32_t w0, uint32_t w1,
                                 uint32_t w2, uint32_t w3);
uint32_t CRM_ObrenneCmd_SetFruData(uint32_t board, uint32_t mac0High, uint32_t mac0Low, uint32_t mac1High,
                                   uint32_t mac1Low, uint32_t flags);
/* 256 bytes of each transceiver page on success. */
uint32_t CRM_ObrenneCmd_GetSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2);
uint32_t CRM_ObrenneCmd_Loopback(uint32_t board, uint32_t portId, uint32_t mode);
uint32_t CRM_ObrenneCmd_Diagnostic(uint32_t board, uint32_t loopCount);
uint32_t CRM_ObrenneCmd_Panic(uint32_t board);
/* Also RM_STATUS_ERROR_INVALID_ARGUMENT (4), nothing sent: an image or mode
 * above 1. */
uint32_t CRM_ObrenneCmd_Reset(uint32_t board, uint32_t image);
uint32_t CRM_ObrenneCmd_SetMode(uint32_t board, uint32_t mode);

/* Conversions of the replies received, in place (host order when
 * gHostEndian is 1, nothing otherwise); `bytes` bounds what is touched. */
void ConvertObrenneLogConfig(uint8_t* reply, uint32_t bytes);
void ConvertObrenneLogData(uint8_t* reply, uint32_t bytes);
void ConvertObrennePanicLog(uint8_t* reply, uint32_t bytes);
void ConvertObrenneInitInfo(ObrenneInitInfo* info);

#endif
