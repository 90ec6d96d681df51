#include "fc/adapter/adapter_vpd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "mavrik/status.h"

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
/* The longest value an entry's length byte can give. */
constexpr std::size_t kMaxValueBytes = 255;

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

/* The first read-write keyword's value as "%02x " per byte. Three
 * characters a byte outgrow the length byte from 86 bytes on: the text is
 * cut at the longest value an entry holds, so that the length byte still
 * tells where the next entry starts. */
std::vector<uint8_t> KeywordHex(std::span<const uint8_t> raw, uint8_t length) {
  std::string hex;
  char digits[4];
  for (uint8_t b : raw) {
    std::snprintf(digits, sizeof digits, "%02x ", b);
    hex += digits;
  }
  hex.resize(std::min<std::size_t>(std::size_t{3} * length, kMaxValueBytes), '\0');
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
      /* An identifier longer than an entry holds is cut there. */
      const std::size_t kept = std::min(length, kMaxValueBytes);
      const auto id = Within(raw, data, kept);
      std::vector<uint8_t> value(kept, 0);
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

}  // namespace

extern "C" uint32_t CRM_ConvertVPD(uint8_t* buffer, uint32_t length) {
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

extern "C" const uint8_t* GetNextVpdEntry(const uint8_t* position, char* keyword, uint32_t keywordSize, uint8_t* value,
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
