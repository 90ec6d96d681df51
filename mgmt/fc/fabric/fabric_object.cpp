/* The fabric object query and the walk over its entries. */
#include "fc/fabric/fabric_object.h"

#include <cstring>

#include "base/log.h"
#include "base/log_line.h"
#include "fc/fabric/ct_header.h"
#include "mavrik/ct_passthru.h"
#include "mavrik/status.h"

namespace fabric_object {
namespace {

uint32_t LoadBE(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

void SetCount(uint8_t* record, uint32_t count) { std::memcpy(record + kRecordCountAt, &count, sizeof count); }

void StoreValue(uint8_t* record, uint32_t k, uint16_t value) {
  record[kRecordValuesAt + 2 * k] = static_cast<uint8_t>(value >> 8);
  record[kRecordValuesAt + 2 * k + 1] = static_cast<uint8_t>(value);
}

constexpr uint32_t RoundDown4(uint32_t n) { return n & ~3u; }

}  // namespace

void ReadPriorities(std::span<const uint8_t> response, uint8_t* record) {
  constexpr std::size_t kWord = 4;
  SetCount(record, 0);
  if (response.size() < kEntryCountAt + kWord) return;
  uint32_t remaining = LoadBE(response, kEntryCountAt);
  std::size_t at = kEntryCountAt + kWord;
  uint32_t stored = 0;
  uint32_t enable = 1;
  while (remaining > 0 && stored < kMaxPriorities && at + kWord <= response.size()) {
    const uint32_t head = LoadBE(response, at);
    const uint32_t length = head >> 16;
    const uint16_t tag = static_cast<uint16_t>(head);
    if (tag >= 1 && tag <= kTagPriority) LogLineIf(kLogEntryTrace, "Entry tag:%d", tag);
    const bool hasValue = at + 2 * kWord <= response.size();
    /* How far the entry moves the walk; 0 ends it (an entry shorter than
     * its own word would never move it). */
    std::size_t step;
    if (tag == kTagEnable) {
      if (!hasValue) break;
      enable = LoadBE(response, at + kWord);
      step = length < kWord ? 0 : kWord + RoundDown4(length - kWord);
    } else if (tag == kTagPriority && enable != 0) {
      if (!hasValue) break;
      StoreValue(record, stored, static_cast<uint16_t>(LoadBE(response, at + kWord)));
      SetCount(record, ++stored);
      step = 2 * kWord;
    } else {
      step = RoundDown4(length);
    }
    --remaining;
    if (enable == 0) {
      SetCount(record, 0);
      return;
    }
    if (step == 0) return;
    at += step;
  }
}

}  // namespace fabric_object

using namespace fabric_object;

extern "C" uint32_t GetFabricObject(HBA_NAME port, void* priority) {
  LogLineIf(kLogEntryTrace, "GetFabricObjectAttr:");
  if (priority == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  void* request = nullptr;
  void* response = nullptr;
  if (CT_Prep(&request, &response, CT_HEADER_BYTES, kResponseBytes, kQueryKind) != RM_STATUS_OK)
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  ct_header::Set(request, ct_header::kCode, kQueryCode);
  uint32_t status = IssueCtPassthruV3(port, request, CT_HEADER_BYTES, response, kResponseBytes);
  if (status == RM_STATUS_OK) {
    auto* record = static_cast<uint8_t*>(priority);
    const uint32_t code = ct_header::Get(response, ct_header::kCode);
    if (code == CT_RSP_ACCEPT) {
      ReadPriorities(std::span(static_cast<const uint8_t*>(response), kResponseBytes), record);
    } else if (code == CT_RSP_REJECT) {
      SetCount(record, 0);
      if (ct_header::Get(response, ct_header::kReason) == kReasonNotSupported)
        status = RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED;
    }
  }
  CT_Cleanup(request, response);
  return status;
}
