#include "diag/dumps/config_region_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kWordsPerLine = 8;

namespace vpd {
constexpr uint8_t kIdentifierTag = 0x82;
constexpr uint8_t kReadOnlyTag = 0x90;
constexpr uint8_t kReadWriteTag = 0x91;
/* Tag byte and 16-bit little-endian length. */
constexpr size_t kResourceHeader = 3;
/* Two keyword characters and a length byte. */
constexpr size_t kKeywordHeader = 3;
/* Characters of the identifier or of one keyword's data shown at most. */
constexpr size_t kMaxValueText = 1023;
constexpr char kEndKeyword[] = "RV";
constexpr char kBadData[] = "Bad VPD Data";
}  // namespace vpd

/* Labels of region 4's words after the flags, two words each, padded to
 * twelve characters. */
constexpr const char* kProgramLabels[] = {"Boot Bios ID", "SLI-1 ID", "SLI-2 ID", "SLI-3 ID", "SLI-4 ID", "E-Rom ID"};
constexpr int kLabelWidth = 12;
constexpr uint32_t kWakeupWords = 15;

uint32_t WordAt(std::span<const uint8_t> bytes, size_t index) {
  uint32_t w = 0;
  if (4 * index + 4 <= bytes.size()) std::memcpy(&w, bytes.data() + 4 * index, sizeof w);
  return w;
}

void Append(std::string& text, const char* format, auto... values) {
  char piece[96];
  const int n = std::snprintf(piece, sizeof piece, format, values...);
  if (n > 0) text.append(piece, std::min<size_t>(static_cast<size_t>(n), sizeof piece - 1));
}

/* Up to the first NUL and at most kMaxValueText characters. */
std::string ValueText(std::span<const uint8_t> data) {
  const size_t limit = std::min(data.size(), vpd::kMaxValueText);
  const auto* begin = reinterpret_cast<const char*>(data.data());
  return std::string(begin, strnlen(begin, limit));
}

std::string KeywordName(std::span<const uint8_t> header) {
  return ValueText(header.first(2));
}

/* The read-only keywords of one resource; false when a keyword runs past
 * the bytes read (the decoding ends). */
bool ReadOnlyKeywords(std::span<const uint8_t> resource, std::string& text) {
  size_t at = 0;
  while (at + vpd::kKeywordHeader <= resource.size()) {
    const auto header = resource.subspan(at, vpd::kKeywordHeader);
    if (header[0] == 0) return true;
    const std::string name = KeywordName(header);
    if (name == vpd::kEndKeyword) return true;
    const size_t length = header[2];
    if (at + vpd::kKeywordHeader + length > resource.size()) return false;
    text += "\n " + name + ": " + ValueText(resource.subspan(at + vpd::kKeywordHeader, length));
    at += vpd::kKeywordHeader + length;
  }
  return true;
}

}  // namespace

std::string ConfigRegionWordsText(std::span<const uint8_t> bytes) {
  std::string text;
  const size_t words = bytes.size() / 4;
  text.reserve(words * 11);
  for (size_t i = 0; i < words; ++i) {
    if (i != 0 && i % kWordsPerLine == 0) text += "\n ";
    Append(text, "%08" PRIx32 ", ", WordAt(bytes, i));
  }
  return text;
}

std::string WakeupParamsText(std::span<const uint8_t> bytes) {
  std::string text;
  Append(text, "%-*s: %08" PRIx32 " %08" PRIx32, kLabelWidth, "Initial Load", WordAt(bytes, 0), WordAt(bytes, 1));
  Append(text, "\n %-*s: %08" PRIx32, kLabelWidth, "Flags", WordAt(bytes, 2));
  size_t word = 3;
  for (const char* label : kProgramLabels) {
    Append(text, "\n %-*s: %08" PRIx32 " %08" PRIx32, kLabelWidth, label, WordAt(bytes, word), WordAt(bytes, word + 1));
    word += 2;
  }
  static_assert(3 + 2 * std::size(kProgramLabels) == kWakeupWords);
  return text;
}

std::string VpdText(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes[0] != vpd::kIdentifierTag) return vpd::kBadData;
  std::string text;
  size_t at = 0;
  while (at + vpd::kResourceHeader <= bytes.size()) {
    const uint8_t tag = bytes[at];
    const size_t length = bytes[at + 1] | size_t{bytes[at + 2]} << 8;
    const size_t body = at + vpd::kResourceHeader;
    if (tag == vpd::kIdentifierTag) {
      if (body + length > bytes.size()) break;
      text += "Name: " + ValueText(bytes.subspan(body, length));
      at = body + length;
    } else if (tag == vpd::kReadOnlyTag) {
      if (body + length > bytes.size()) break;
      if (!ReadOnlyKeywords(bytes.subspan(body, length), text)) break;
      at = body + length;
    } else if (tag == vpd::kReadWriteTag) {
      // Only the first keyword is shown; the byte after its data is read
      // as the next tag.
      if (body + vpd::kKeywordHeader > bytes.size()) break;
      const auto header = bytes.subspan(body, vpd::kKeywordHeader);
      const size_t dataLength = header[2];
      if (body + vpd::kKeywordHeader + dataLength > bytes.size()) break;
      text += "\n " + KeywordName(header) + ": ";
      for (uint8_t b : bytes.subspan(body + vpd::kKeywordHeader, dataLength)) Append(text, "%02x ", b);
      at = body + vpd::kKeywordHeader + dataLength;
    } else {
      break;
    }
  }
  return text;
}
