/* The CEE and FCoE settings of the bridge ASIC: the common frame and the
 * seven operations in it. */
#include "config/cee_fcoe_settings.h"

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "config/obrenne_commands.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kRecordVersion = 1;

/* Wire layout of the command-36 reply. */
constexpr uint32_t kFcfHeadBytes = 16, kFcfEntryBytes = 44;
constexpr uint32_t kFcfReturned = 4, kFcfTotal = 8, kFcfWord3 = 12;

/* One field of a reply entry to one of a table entry: offsets and width;
 * `converted` fields are 16- or 32-bit numbers. */
struct FcfField {
  uint8_t to, from, width;
  bool converted;
};
constexpr FcfField kFcfFields[] = {
    {0, 4, 6, false},   {6, 10, 2, true},   {8, 12, 8, false},  {16, 20, 8, false}, {24, 28, 4, true},
    {28, 32, 4, true},  {32, 36, 2, true},  {34, 38, 2, true},  {36, 40, 2, true},  {38, 42, 2, true},
};

uint32_t WordAt(const uint8_t* bytes, size_t off) {
  uint32_t v;
  std::memcpy(&v, bytes + off, sizeof v);
  return ObrenneWord(v);
}
uint16_t HalfAt(const uint8_t* bytes, size_t off) {
  uint16_t v;
  std::memcpy(&v, bytes + off, sizeof v);
  return ObrenneHalf(v);
}
void PutWord(uint8_t* bytes, size_t off, uint32_t v) {
  v = ObrenneWord(v);
  std::memcpy(bytes + off, &v, sizeof v);
}
void PutHalf(uint8_t* bytes, size_t off, uint16_t v) {
  v = ObrenneHalf(v);
  std::memcpy(bytes + off, &v, sizeof v);
}

void CopyField(uint8_t* to, const uint8_t* from, const FcfField& f) {
  if (!f.converted) {
    std::memcpy(to + f.to, from + f.from, f.width);
  } else if (f.width == 4) {
    const uint32_t v = WordAt(from, f.from);
    std::memcpy(to + f.to, &v, sizeof v);
  } else {
    const uint16_t v = HalfAt(from, f.from);
    std::memcpy(to + f.to, &v, sizeof v);
  }
}

/* What step 4 of the frame makes of the record before the commands. */
enum class Go { kOn, kStop };

/* The frame: checks, maintenance rule, `prepare` (step 4: kStop ends with
 * *stopStatus), the phase-2 test, `commands`, the return to normal mode. */
template <class Prepare, class Commands>
uint32_t InFrame(uint32_t board, Prepare prepare, Commands commands) {
  if (!IsBramwick(board) || ObrenneFeatureOff(board, FEATURE_TAG_CEECONFIG))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  uint32_t portState = HBA_PORTSTATE_ONLINE;
  const uint32_t mode = SetObrenneModeForCmd(board, &portState);
  if (mode != RM_STATUS_OK) return mode;
  uint32_t status = RM_STATUS_OK;
  if (prepare(&status) == Go::kOn)
    status = CheckForBramwickPhase2Fw(board) ? commands() : uint32_t{RM_STATUS_ERROR_HW_NOT_SUPPORTED};
  if (portState != HBA_PORTSTATE_ONLINE) CRM_ObrenneCmd_SetMode(board, kObrenneModeNormal);
  return status;
}

Go NothingToPrepare(uint32_t*) { return Go::kOn; }

/* Step 4 of the gets: the record's version set to 1. */
template <class Record>
auto SetsVersion(Record* record) {
  return [record](uint32_t*) {
    record->version = kRecordVersion;
    return Go::kOn;
  };
}

uint32_t StatusOnlyCommand(uint32_t board, uint32_t* command, uint32_t bytes, uint32_t headWords) {
  uint32_t status = 0, size = sizeof status;
  return IssueObrenneCommand(board, command, bytes, headWords, &status, &size);
}

void FillEtsRecord(RM_ETS_PG_INFO* r, const uint8_t* reply) {
  r->version = WordAt(reply, 4);
  /* The bitmaps as two converted words, as the host holds them. */
  uint32_t bitmaps[2] = {WordAt(reply, 8), WordAt(reply, 12)};
  std::memcpy(r->priorityBitmap, bitmaps, sizeof bitmaps);
  std::memcpy(r->bandwidth, reply + 16, 8);
  std::memcpy(r->groupData1, reply + 24, 8);
  r->value28 = WordAt(reply, 32);
  std::memcpy(r->groupData2, reply + 36, 8);
  std::memcpy(r->groupData3, reply + 44, 8);
  for (int i = 0; i < 8; ++i) r->values[i] = static_cast<uint8_t>(WordAt(reply, 52 + 4 * i));
  const uint8_t fixed1[8] = {1, 2, 0, 0, 0, 0, 0, 0}, fixed2[8] = {2, 3, 3, 0, 0, 0, 0, 0};
  std::memcpy(r->fixed1, fixed1, 8);
  std::memcpy(r->fixed2, fixed2, 8);
}

bool EtsRecordValid(const RM_ETS_PG_INFO* r) {
  const unsigned sum = unsigned{r->bandwidth[0]} + r->bandwidth[1] + r->bandwidth[2];
  const bool shared = (r->priorityBitmap[0] & r->priorityBitmap[1] & r->priorityBitmap[2]) != 0;
  return r->version == RM_ETS_PG_VERSION && sum == 100 && !shared;
}

void FillFipRecord(RM_FCOE_FIP_INFO* r, const uint8_t* reply) {
  const uint32_t mode = WordAt(reply, 4);
  r->mode = static_cast<uint8_t>(mode);
  if (mode == 0) {
    r->block.mode0.value1 = WordAt(reply, 8);
    r->block.mode0.value2 = HalfAt(reply, 12);
    return;
  }
  auto& b = r->block.mode1;
  std::memcpy(b.value1, reply + 8, 8);
  std::memcpy(b.value2, reply + 16, 8);
  b.byte1 = reply[24];
  b.byte2 = reply[25];
  b.word1 = HalfAt(reply, 26);
  b.word2 = HalfAt(reply, 28);
}

/* Command 34 behind its three head words. */
void FillFipCommand(uint8_t* command, const RM_FCOE_FIP_INFO* r) {
  if (r->mode == 0) {
    PutWord(command, 12, r->block.mode0.value1);
    PutHalf(command, 16, r->block.mode0.value2);
    return;
  }
  const auto& b = r->block.mode1;
  std::memcpy(command + 12, b.value1, 8);
  std::memcpy(command + 20, b.value2, 8);
  command[28] = b.byte1 == 0 ? 2 : b.byte1;
  command[29] = b.byte2 == 0 ? 2 : b.byte2;
  command[30] = command[31] = 0xFF;
  PutHalf(command, 32, b.word2);
}

}  // namespace

uint32_t CopyFcfTable(RM_FCOE_FCF_TABLE* table, uint32_t capacity, const uint8_t* reply, uint32_t replyBytes) {
  if (replyBytes < kFcfHeadBytes) {
    table->count = 0;
    return 0;
  }
  const uint32_t carried = (replyBytes - kFcfHeadBytes) / kFcfEntryBytes;
  const uint32_t copied = std::min({WordAt(reply, kFcfReturned), capacity, carried});
  for (uint32_t i = 0; i < copied; ++i) {
    auto* to = reinterpret_cast<uint8_t*>(&table->entries[0]) + size_t{i} * sizeof(RM_FCOE_FCF_TABLE_ENTRY);
    const uint8_t* from = reply + kFcfHeadBytes + size_t{i} * kFcfEntryBytes;
    for (const FcfField& f : kFcfFields) CopyField(to, from, f);
  }
  table->count = copied;
  table->value4 = WordAt(reply, kFcfWord3);
  return copied;
}

uint32_t CRM_GetAddlParams(uint32_t board, RM_CEE_ADDL_PARAMS* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return InFrame(board, SetsVersion(record), [&] {
    uint32_t reply[2] = {};
    uint32_t status = IssueObrenneQuery(board, OBRENNE_CMD_GET_ADDL_PARAM_1, 0, 8, reply, sizeof reply);
    if (status != RM_STATUS_OK) return status;
    record->param1 = static_cast<uint8_t>(ObrenneWord(reply[1]));
    /* The ASIC is asked for 12 bytes; only the first word after the status
     * is taken. */
    status = IssueObrenneQuery(board, OBRENNE_CMD_GET_ADDL_PARAM_2, 0, 12, reply, sizeof reply);
    if (status == RM_STATUS_OK) record->param2 = ObrenneWord(reply[1]);
    return status;
  });
}

uint32_t CRM_SetCEEParamPfcFlag(uint32_t board, uint32_t flag) {
  return InFrame(board, NothingToPrepare, [&] {
    uint32_t command[3] = {OBRENNE_CMD_SET_PFC_FLAG, ObrenneWord(flag), 0};
    return StatusOnlyCommand(board, command, sizeof command, 1);
  });
}

uint32_t CRM_GetEtsPgInfo(uint32_t board, RM_ETS_PG_INFO* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return InFrame(board, NothingToPrepare, [&] {
    uint8_t reply[84] = {};
    const uint32_t status = IssueObrenneQuery(board, OBRENNE_CMD_GET_ETS_PG, 0, sizeof reply, reply, sizeof reply);
    if (status == RM_STATUS_OK) FillEtsRecord(record, reply);
    return status;
  });
}

uint32_t CRM_SetEtsPgInfo(uint32_t board, const RM_ETS_PG_INFO* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return InFrame(board, NothingToPrepare, [&]() -> uint32_t {
    if (!EtsRecordValid(record)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    uint32_t command[6] = {OBRENNE_CMD_SET_ETS_PG, ObrenneWord(record->version)};
    std::memcpy(&command[2], record->priorityBitmap, 8);
    std::memcpy(&command[4], record->bandwidth, 8);
    return StatusOnlyCommand(board, command, sizeof command, 1);
  });
}

uint32_t CRM_GetFcoeFipParams(uint32_t board, RM_FCOE_FIP_INFO* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return InFrame(board, SetsVersion(record), [&] {
    uint8_t reply[36] = {};
    const uint32_t status = IssueObrenneQuery(board, OBRENNE_CMD_GET_FIP_PARAMS, GetHbaChannelNumber(board),
                                              sizeof reply, reply, sizeof reply);
    if (status == RM_STATUS_OK) FillFipRecord(record, reply);
    return status;
  });
}

uint32_t CRM_SetFcoeFipParams(uint32_t board, RM_FCOE_FIP_INFO* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto checkVersion = [record](uint32_t* status) {
    if (record->version > kRecordVersion) {
      *status = RM_STATUS_ERROR_NOT_SUPPORTED;
      return Go::kStop;
    }
    record->version = kRecordVersion;
    return Go::kOn;
  };
  return InFrame(board, checkVersion, [&] {
    uint32_t command[10] = {OBRENNE_CMD_SET_FIP_PARAMS, record->mode, GetHbaChannelNumber(board)};
    FillFipCommand(reinterpret_cast<uint8_t*>(command), record);
    return StatusOnlyCommand(board, command, sizeof command, 3);
  });
}

uint32_t CRM_GetFcfList(uint32_t board, RM_FCOE_FCF_TABLE* table) {
  if (table == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return InFrame(board, NothingToPrepare, [&]() -> uint32_t {
    const uint32_t capacity = table->count;
    const uint64_t wanted = uint64_t{capacity} * kFcfEntryBytes + kFcfHeadBytes;
    if (wanted > UINT32_MAX) return RM_STATUS_ERROR_STALE_DATA;
    const auto replyBytes = static_cast<uint32_t>(wanted);
    std::unique_ptr<uint8_t[]> reply(new (std::nothrow) uint8_t[replyBytes]());
    if (reply == nullptr) return RM_STATUS_ERROR_STALE_DATA;
    uint32_t received = 0;
    const uint32_t status = IssueObrenneQuery(board, OBRENNE_CMD_GET_FCF_LIST, GetHbaChannelNumber(board),
                                              replyBytes, reply.get(), replyBytes, &received);
    if (status != RM_STATUS_OK) return status;
    const uint32_t total = WordAt(reply.get(), kFcfTotal);
    if (total > capacity) {
      table->count = total;
      return RM_STATUS_ERROR_MORE_DATA;
    }
    CopyFcfTable(table, capacity, reply.get(), received);
    return RM_STATUS_OK;
  });
}

uint32_t CRM_GetBramwickSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2) {
  return CRM_ObrenneCmd_GetSfpData(board, pageA0, pageA2);
}
