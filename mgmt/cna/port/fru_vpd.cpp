/*
 * The field-replaceable-unit VPD of an adapter: the raw image read
 * through PCI function 0 of the port's ASIC (by the model on a converged
 * board, else by mailbox or SLI-config command by the port's SLI mode),
 * and its conversion to keyword records.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/log.h"
#include "base/log_line.h"
#include "cna/port/port_link.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/cna_config.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/phy_channels.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace {

/* The keyword table: keyword, raw offset, length. */
// clang-format off
constexpr FruVpdKeyword kFruVpdTable[] = {
    {"PA", 270, 128},
    {"SN", 84, 12},  // written as raw 90-95, then 84-89
    {"PN", 60, 12},
    {"MN", 96, 4},
    {"DM", 107, 4},
    {"UU", 159, 16},
    {"CF", 215, 1},
    {"RI", 101, 1},
    {"FN", 72, 12},
    {"FW", 1030, 36},
};
// clang-format on
constexpr std::string_view kSwappedHalves = "SN";

/* Keyword and length bytes of a record. */
constexpr uint32_t kRecordHeadBytes = 3;
constexpr uint32_t kConvertedBytes = [] {
  uint32_t total = 0;
  for (const FruVpdKeyword& k : kFruVpdTable) total += kRecordHeadBytes + (k.length & 0xFF);
  return total;
}();
static_assert(kConvertedBytes == RM_FRU_VPD_CONVERTED_BYTES);

constexpr uint32_t kRawBytesNeeded = [] {
  uint32_t end = 0;
  for (const FruVpdKeyword& k : kFruVpdTable) end = std::max(end, k.offset + (k.length & 0xFF));
  return end;
}();
static_assert(kRawBytesNeeded == 1066);

/* On a card of several ASICs the firmware text of this ASIC lies here; it
 * replaces the "FW" field. */
constexpr uint32_t kOtherAsicFirmware = 1066;
constexpr uint32_t kFirmwareField = 1030;
constexpr uint32_t kFirmwareFieldBytes = 36;

/* Bit 8 of a board number marks a converged function's. */
constexpr int32_t kConvergedBoardBit = 0x100;
constexpr uint32_t kSli4 = 4;

void LogPort(const char* what, const HBA_NAME& n) {
  LogLineIf(kLogFirmwareWwnDiag, "[CRM_GetFRUVPD] %s for port %02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X\n", what,
            n.wwn[0], n.wwn[1], n.wwn[2], n.wwn[3], n.wwn[4], n.wwn[5], n.wwn[6], n.wwn[7]);
}

/* The raw image of `board` into `buffer` by the reader its kind takes. */
uint32_t ReadRawFruVpd(HBA_NAME function0, int32_t board, uint8_t* buffer, uint32_t* length) {
  const auto b = static_cast<uint32_t>(board);
  if (IsMarlowenUsingBoardNum(b) != 0 && (board & kConvergedBoardBit) != 0) {
    LogLineIf(kLogFirmwareWwnDiag, "[CRM_GetFRUVPD] Calling MAL_GetFRUVPD\n");
    uint32_t asicTag = 0, physicalTag = 0, logicalTag = 0, logicalIndex = 0;
    if (const uint32_t st = CvnGetCNATags(function0, &asicTag, &physicalTag, &logicalTag, &logicalIndex);
        st != RM_STATUS_OK)
      return st;
    return MAL_GetFRUVPD(asicTag, buffer, length);
  }
  uint32_t sliMode = 0;
  if (CvnGetFCAttrInt32ByBoardNum(b, kAttrSliMode, &sliMode) != RM_STATUS_OK) sliMode = 0;
  return sliMode < kSli4 ? GetFRUVPD(b, buffer, length) : SC_GetFRUVPD(b, buffer, length);
}

}  // namespace

std::span<const FruVpdKeyword> FruVpdKeywords() { return kFruVpdTable; }

uint32_t FruVpdRawBytesNeeded() { return kRawBytesNeeded; }

extern "C" uint32_t CRM_ConvertFRUVPD(uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // The records are made from the raw image at the table's offsets: a
  // buffer that does not reach them all is not read.
  if (*length < std::max(kRawBytesNeeded, kConvertedBytes)) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  std::array<uint8_t, RM_FRU_VPD_RAW_BYTES> work{};
  uint32_t at = 0;
  for (const FruVpdKeyword& k : kFruVpdTable) {
    const uint32_t bytes = k.length & 0xFF;
    if (at + kRecordHeadBytes + bytes > work.size()) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
    work[at] = static_cast<uint8_t>(k.keyword[0]);
    work[at + 1] = static_cast<uint8_t>(k.keyword[1]);
    work[at + 2] = static_cast<uint8_t>(bytes);
    uint8_t* field = work.data() + at + kRecordHeadBytes;
    const uint8_t* raw = buffer + k.offset;
    if (kSwappedHalves == k.keyword) {
      const uint32_t half = bytes / 2;
      std::memcpy(field, raw + half, bytes - half);
      std::memcpy(field + (bytes - half), raw, half);
    } else {
      std::memcpy(field, raw, bytes);
    }
    at += kRecordHeadBytes + bytes;
  }
  std::memcpy(buffer, work.data(), at);
  *length = at;
  return RM_STATUS_OK;
}

extern "C" uint32_t CRM_GetFRUVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(buffer, 0, *length);
  LogPort("FRU VPD requested", port);

  const uint32_t asic = CvnGetAsicNumber(port);
  HBA_NAME function0{};
  if (CvnGetFunction0(port, &function0) == RM_STATUS_OK) port = function0;
  LogPort("Fetching FRU VPD", port);
  const int32_t board = CvnGetBoardNumber(&port);
  LogLineIf(kLogFirmwareWwnDiag, "[CRM_GetFRUVPD] board = %d, asic = %d\n", static_cast<int>(board),
            static_cast<int>(asic));
  if (board < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;

  const uint32_t capacity = *length;
  if (const uint32_t st = ReadRawFruVpd(port, board, buffer, length); st != RM_STATUS_OK) return st;
  // A reader that stores fewer bytes says so in *length; what lies beyond
  // them within the buffer is the cleared space.
  const uint32_t stored = std::min(*length, capacity);
  if (asic > 1) {
    if (stored < kOtherAsicFirmware + kFirmwareFieldBytes) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
    std::memmove(buffer + kFirmwareField, buffer + kOtherAsicFirmware, kFirmwareFieldBytes);
  }
  *length = stored;
  return CRM_ConvertFRUVPD(buffer, length);
}
