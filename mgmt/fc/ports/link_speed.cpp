/*
 * Translates between forced link speeds as texts and as link codes, and reads or sets the forced
 * speed of a port. Reading fetches a mailbox record under the port's semaphore and turns the code
 * in it into a text; setting turns the text into a code before the port is touched. Both
 * directions search the same table, so a speed is known to both once it has a row ahead of the end
 * marker.
 */
#include "fc/ports/link_speed.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "base/log.h"
#include "base/options.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/params/driver_param_lookup.h"
#include "fc/inventory/lock_trace.h"
#include "fc/attributes/port_calls.h"
#include "fc/mailbox/record_field.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kEndCode = 32;

// The code is not the speed: 16 stands for 10 Gbit/sec, 17 for 16 and 20 for 32. Searches stop at
// the end row, so its marker text can never be matched and new rows must come before it.
constexpr std::array<RM_INIT_LINK_CODE, 8> kLinkCodes = {{
    {1, "1 Gbit/sec", "1 GBIT/SEC"},
    {2, "2 Gbit/sec", "2 GBIT/SEC"},
    {4, "4 Gbit/sec", "4 GBIT/SEC"},
    {8, "8 Gbit/sec", "8 GBIT/SEC"},
    {16, "10 Gbit/sec", "10 GBIT/SEC"},
    {17, "16 Gbit/sec", "16 GBIT/SEC"},
    {20, "32 Gbit/sec", "32 GBIT/SEC"},
    {kEndCode, "LAST CODE MARKER", "LAST CODE MARKER"},
}};

constexpr std::string_view kAutoWord = "AUTO";
constexpr std::string_view kGbitWord = "GBIT";
constexpr std::string_view kGbitSuffix = " GBIT/SEC";
constexpr char kAutoDetectText[] = "Auto Detect";

/* The READ_CONFIG record of SLI-4 boards as ReadForcedLinkSpeed copies it
 * (mailbox bytes 4 on). */
constexpr size_t kForcedLinkRecordBytes = 252;
// Offsets count from the start of the copy, so 22 is mailbox byte 26 and 32 is mailbox byte 36.
constexpr size_t kForcedLinkCodeAt = 22;
constexpr size_t kLinkCapabilityAt = 32;

// The size counts the NUL: with size 4, "10 Gbit/sec" is cut to its first three characters. A null
// text or size 0 writes nothing.
void CopyCut(char* text, uint32_t size, const char* from) {
  if (text == nullptr || size == 0) return;
  const size_t n = std::min<size_t>(std::strlen(from), size - 1);
  std::memcpy(text, from, n);
  text[n] = '\0';
}

}  // namespace

std::span<const RM_INIT_LINK_CODE> LinkCodeTable() { return kLinkCodes; }

uint32_t initLinkCodeToSpeedValString(uint32_t code, char* text, uint32_t size) {
  for (const RM_INIT_LINK_CODE& row : kLinkCodes) {
    if (row.code == kEndCode) break;
    if (row.code == code) {
      CopyCut(text, size, row.text);
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}

uint32_t strSpeedValToInitLinkCode(uint16_t* code, const char* text, uint32_t length) {
  if (code == nullptr || text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char buffer[kLinkCodeTextBytes] = {};
  const size_t n = strnlen(text, std::min<size_t>(length, sizeof buffer - 1));
  for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  std::string_view upper(buffer, n);
  if (upper.find(kAutoWord) != std::string_view::npos) {
    *code = kLinkCodeAuto;
    return RM_STATUS_OK;
  }
  // The text "8" becomes "8 GBIT/SEC" and gives code 8, and "32" gives code 20. A text that
  // already has the word must spell the row's text in full.
  if (upper.find(kGbitWord) == std::string_view::npos) {
    /* A bare number is read as Gbit/sec; a text too long to take the
     * suffix can match no row. */
    if (n + kGbitSuffix.size() > sizeof buffer - 1) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    std::memcpy(buffer + n, kGbitSuffix.data(), kGbitSuffix.size());
    upper = std::string_view(buffer, n + kGbitSuffix.size());
  }
  for (const RM_INIT_LINK_CODE& row : kLinkCodes) {
    if (row.code == kEndCode) break;
    // Only the start has to match, so anything after the speed is ignored; the space after the
    // number keeps the row for 1 from matching 10 or 16.
    if (upper.starts_with(row.upper)) {
      *code = static_cast<uint16_t>(row.code);
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}

uint32_t getFCLinkSpeedAttrs(const HBA_NAME* name, HBA_HANDLE handle, uint32_t* capability, char* text,
                             uint32_t size) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const int32_t board = CvnGetBoardNumber(name);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t value = 0;
  /* Such ports set their speed through the driver parameter. */
  if (getDriverParamVal(*name, "link-speed", &value) == RM_STATUS_OK) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (LockTraceOn()) rm_fprintf(LogFp, "getFCLinkSpeedStringAttr: calling acquireHbaSemaphore: ");
  if (acquireHbaSemaphore(name) != RM_STATUS_OK) {
    WriteLockBusy("getFCLinkSpeedStringAttr", handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  uint8_t record[kForcedLinkRecordBytes] = {};
  // From here on there is a single way out, so the semaphore is released whatever the mailbox or
  // the code lookup answers.
  uint32_t result = ReadForcedLinkSpeed(static_cast<uint32_t>(board), record);
  if (result == RM_STATUS_OK) {
    const uint16_t code = fc::LoadAt<uint16_t>(record, kForcedLinkCodeAt);
    if (code == kLinkCodeAuto)
      CopyCut(text, size, kAutoDetectText);
    else
      result = initLinkCodeToSpeedValString(code, text, size);
    if (capability != nullptr) *capability = fc::LoadAt<uint16_t>(record, kLinkCapabilityAt);
  }
  if (LockTraceOn()) rm_fprintf(LogFp, "getFCLinkSpeedStringAttr: calling releaseHbaSemaphore: ");
  releaseHbaSemaphore(name);
  return result;
}

uint32_t setFCLinkSpeedAttr(HBA_NAME name, const char* text, uint32_t length) {
  uint16_t code = 0;
  const uint32_t converted = strSpeedValToInitLinkCode(&code, text, length);
  if (converted != RM_STATUS_OK) return converted;
  return ThePortCalls().set_forced_link_speed(name, code);
}
