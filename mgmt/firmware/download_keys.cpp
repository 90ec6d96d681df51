/* The text of the download-key file (the form is in signed_images.h). */
#include <cstdlib>
#include <cstring>
#include <string>

#include "firmware/signed_images.h"

namespace firmware {
namespace {

constexpr std::string_view kKeyword = "kek";
constexpr std::size_t kBlobBytes = sizeof(KekEntry::keyBlob);

/* The next blank-separated field of `line`. */
std::string_view NextField(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const std::size_t end = line.find_first_of(" \t\r");
  const std::string_view field = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  return field;
}

bool ParseNumber(std::string_view text, uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  const std::string copy(text);
  char* end = nullptr;
  const unsigned long long v = std::strtoull(copy.c_str(), &end, 0);
  if (end != copy.c_str() + copy.size() || copy[0] == '-' || copy[0] == '+' || v > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseBlob(std::string_view text, uint8_t* blob) {
  if (text.size() != 2 * kBlobBytes) return false;
  for (std::size_t i = 0; i < kBlobBytes; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    blob[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

bool ParseId(std::string_view text, char* id) {
  if (text.empty() || text.size() > kKekIdMax) return false;
  for (char c : text)
    if (c <= ' ' || c > '~') return false;
  std::memcpy(id, text.data(), text.size());
  id[text.size()] = '\0';
  return true;
}

bool ParseEntry(std::string_view line, KekEntry* entry, char* id) {
  if (NextField(line) != kKeyword) return false;
  const bool ok = ParseNumber(NextField(line), &entry->flags) && ParseNumber(NextField(line), &entry->parent) &&
                  (entry->parent & 0xFF) < kKekEntries && ParseNumber(NextField(line), &entry->keyWord8) &&
                  ParseNumber(NextField(line), &entry->keyWord12) && ParseBlob(NextField(line), entry->keyBlob) &&
                  ParseId(NextField(line), id) && NextField(line).empty();
  if (!ok) return false;
  entry->idLength = static_cast<uint32_t>(std::strlen(id));
  entry->id = id;
  return true;
}

bool IsBlankOrComment(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  return start == std::string_view::npos || line[start] == '#';
}

}  // namespace

bool ParseDownloadKeys(std::string_view text, KekEntry* entries, char (*ids)[kKekIdMax + 1]) {
  std::size_t count = 0;
  bool ok = entries != nullptr && ids != nullptr;
  while (ok && !text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (IsBlankOrComment(line)) continue;
    ok = count < kKekEntries && ParseEntry(line, &entries[count], ids[count]);
    ++count;
  }
  if (ok && count == kKekEntries) return true;
  if (entries != nullptr) explicit_bzero(entries, sizeof(KekEntry) * kKekEntries);
  if (ids != nullptr) explicit_bzero(ids, sizeof(*ids) * kKekEntries);
  return false;
}

}  // namespace firmware
