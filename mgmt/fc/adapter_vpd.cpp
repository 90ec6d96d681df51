#include "fc/adapter_vpd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/board_kind.h"
#include "fc/board_map.h"
#include "base/log.h"
#include "base/shared_services.h"
#include "mavrik/status.h"
#include "fc/feature_list.h"
#include "fc/hardware_queries.h"
#include "fc/neighbour_services.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "vrk/board_env.h"

namespace {

/* PCI VPD resources: a tag byte, a u16 length (little-endian), the data.
 * Keywords within the keyword resources: two characters, a length byte,
 * the value. */
constexpr uint8_t kTagIdentifier = 0x82;
constexpr uint8_t kTagReadOnly = 0x90;
constexpr uint8_t kTagReadWrite = 0x91;
constexpr std::size_t kResourceHeader = 3;
constexpr std::size_t kKeywordHeader = 3;
constexpr std::size_t kEntryHeader = 3;

constexpr uint32_t kVpdRegion = 14;
constexpr uint32_t kRegionBytes = 1000;
constexpr uint32_t kConvergedBoardBit = 0x100;
constexpr uint32_t kDumpTries = 3;
constexpr uint32_t kDumpRetryPauseUs = 200000;
constexpr uint32_t kMinKeywordSize = 4;
constexpr uint32_t kMinValueSize = 256;

/* The readable form as it is built: whole entries only, one byte kept for
 * the ending zero. */
class ReadableForm {
 public:
  explicit ReadableForm(std::size_t limit) : limit_(std::min(limit, bytes_.size())) {}

  /* False, writing nothing, when the entry does not fit. */
  bool Add(uint8_t k0, uint8_t k1, std::span<const uint8_t> value) {
    if (used_ + kEntryHeader + value.size() + 1 > limit_) return false;
    bytes_[used_++] = k0;
    bytes_[used_++] = k1;
    bytes_[used_++] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += value.size();
    return true;
  }
  const uint8_t* Data() const { return bytes_.data(); }
  std::size_t Used() const { return used_; }

 private:
  std::array<uint8_t, kVpdMaxBytes> bytes_{};
  std::size_t used_ = 0;
  std::size_t limit_;
};

/* A read-only keyword's value as text: a zero byte ends the text and
 * zeroes the rest; a keyword of length 0 holds one zero byte. */
std::vector<uint8_t> KeywordText(std::span<const uint8_t> raw, uint8_t length) {
  std::vector<uint8_t> text(length == 0 ? 1 : length, 0);
  const auto end = std::find(raw.begin(), raw.end(), 0);
  std::copy(raw.begin(), end, text.begin());
  return text;
}

/* The first read-write keyword's value as "%02x " per byte, cut to the low
 * 8 bits of three times its length. */
std::vector<uint8_t> KeywordHex(std::span<const uint8_t> raw, uint8_t length) {
  std::string hex;
  char digits[4];
  for (uint8_t b : raw) {
    std::snprintf(digits, sizeof digits, "%02x ", b);
    hex += digits;
  }
  hex.resize(static_cast<uint8_t>(3 * length), '\0');
  return std::vector<uint8_t>(hex.begin(), hex.end());
}

/* The bytes [from, from + count) of the raw VPD that lie below its end. */
std::span<const uint8_t> Within(std::span<const uint8_t> raw, std::size_t from, std::size_t count) {
  if (from >= raw.size()) return {};
  return raw.subspan(from, std::min(count, raw.size() - from));
}

/* Converts the read-only keywords of the resource at [from, end). False
 * when the form is full. */
bool ConvertReadOnly(std::span<const uint8_t> raw, std::size_t from, std::size_t end, ReadableForm& form) {
  for (std::size_t at = from; at + kKeywordHeader <= std::min(end, raw.size());) {
    const uint8_t k0 = raw[at], k1 = raw[at + 1], length = raw[at + 2];
    if (k0 == 0 || (k0 == 'R' && k1 == 'V')) break;
    if (!form.Add(k0, k1, KeywordText(Within(raw, at + kKeywordHeader, length), length))) return false;
    at += kKeywordHeader + length;
  }
  return true;
}

void ConvertResources(std::span<const uint8_t> raw, ReadableForm& form) {
  std::size_t at = 0;
  while (at + kResourceHeader <= raw.size()) {
    const uint8_t tag = raw[at];
    const std::size_t length = raw[at + 1] | raw[at + 2] << 8;
    const std::size_t data = at + kResourceHeader;
    if (tag == kTagIdentifier) {
      const auto id = Within(raw, data, length & 0xFF);
      std::vector<uint8_t> value(length & 0xFF, 0);
      std::copy(id.begin(), id.end(), value.begin());
      if (!form.Add(kTagIdentifier, kTagIdentifier, value)) return;
      at = data + length;
    } else if (tag == kTagReadOnly) {
      if (!ConvertReadOnly(raw, data, data + length, form)) return;
      at = data + length;
    } else if (tag == kTagReadWrite) {
      if (data + kKeywordHeader > raw.size()) return;
      const uint8_t keywordLength = raw[data + 2];
      if (!form.Add(raw[data], raw[data + 1], KeywordHex(Within(raw, data + kKeywordHeader, keywordLength), keywordLength)))
        return;
      at = data + kKeywordHeader + keywordLength;
    } else {
      return;
    }
  }
}

bool VpdLogOn() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

/* Config region 14 through the dump-memory mailbox, in steps. */
uint32_t ReadVpdRegion(uint32_t board, uint8_t* out, uint32_t* length) {
  return ReadConfigRegionInPieces(board, kVpdRegion, out, kRegionBytes, length);
}

/* A Vortigen FCoE function: the SLI-4 region dump, three tries 200 ms
 * apart. */
uint32_t ReadVortigenVpd(uint32_t board, uint8_t* out, uint32_t* length) {
  for (uint32_t attempt = 0; attempt < kDumpTries; ++attempt) {
    if (attempt != 0) cvn_usleep(kDumpRetryPauseUs);
    *length = kVpdMaxBytes;
    std::memset(out, 0, kVpdMaxBytes);
    if (VRK_IssueDumpMBox(static_cast<int>(board), kDumpTypeConfigRegion, 0, kVpdRegion, 0, out, length) == 0)
      return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}

uint32_t ReadFibreChannelVpd(uint32_t board, uint8_t* out, uint32_t* length) {
  uint32_t temperature = 0;
  if (GetBoardTemp(board, &temperature) == RM_STATUS_ERROR_ADAPTER_STOPPED) return RM_STATUS_ERROR;
  if (VpdLogOn()) {
    rm_fprintf(LogFp, "\nEPT: CRM_GetVPD: ");
    rm_fprintf(LogFp, "Board=%d, Region=14", static_cast<int>(board));
  }
  return ReadVpdRegion(board, out, length);
}

/* The raw VPD of a board into `out` (1536 bytes). */
uint32_t ReadRawVpd(uint32_t board, uint8_t* out, uint32_t* length) {
  if ((board & kConvergedBoardBit) != 0) return RM_STATUS_ERROR;  // no converged model yet
  const uint32_t device = board < kBoardMapSize ? brdInfoFeatureMgmt[board].pciIds >> 16 : 0;
  if (isVortigenFCoEBoard(device)) return ReadVortigenVpd(board, out, length);
  if (isTessalyFCBoard(device) || isTessalyFCoEBoard(device)) return RM_STATUS_ERROR;  // flash files not read yet
  return ReadFibreChannelVpd(board, out, length) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR;
}

}  // namespace

uint32_t CRM_ConvertVPD(uint8_t* buffer, uint32_t length) {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (length > kVpdMaxBytes) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (length >= 4 && buffer[0] != kTagIdentifier && buffer[3] == kTagIdentifier)
    for (uint32_t w = 0; w + 4 <= length; w += 4) std::reverse(buffer + w, buffer + w + 4);
  if (length == 0 || buffer[0] != kTagIdentifier) return RM_STATUS_ERROR_INVALID_TAG;
  ReadableForm form(length);
  ConvertResources(std::span<const uint8_t>(buffer, length), form);
  std::memset(buffer, 0, length);
  std::memcpy(buffer, form.Data(), form.Used());
  return RM_STATUS_OK;
}

const uint8_t* GetNextVpdEntry(const uint8_t* position, char* keyword, uint32_t keywordSize, uint8_t* value,
                               uint32_t valueSize) {
  if (position == nullptr || keyword == nullptr || value == nullptr) return nullptr;
  if (keywordSize < kMinKeywordSize || valueSize < kMinValueSize || position[0] == 0) return nullptr;
  const uint8_t length = position[2];
  if (length == 0) return nullptr;
  std::memset(keyword, 0, keywordSize);
  std::memset(value, 0, valueSize);
  keyword[0] = static_cast<char>(position[0]);
  keyword[1] = static_cast<char>(position[1]);
  std::memcpy(value, position + kEntryHeader, length);
  return position + kEntryHeader + length;
}

uint32_t GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length) {
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(buffer, 0, *length);
  std::array<uint8_t, kVpdMaxBytes> raw{};
  uint32_t vpdLength = kVpdMaxBytes;
  if (ReadRawVpd(static_cast<uint32_t>(board), raw.data(), &vpdLength) != RM_STATUS_OK) return RM_STATUS_ERROR;
  vpdLength = std::min(vpdLength, kVpdMaxBytes);
  if (*length < vpdLength) return RM_STATUS_ERROR_MORE_DATA;
  std::memcpy(buffer, raw.data(), vpdLength);
  *length = vpdLength;
  return CRM_ConvertVPD(buffer, vpdLength);
}
