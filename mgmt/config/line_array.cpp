#include "config/line_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "base/safe_file.h"
#include "fc/scsi/persistent_bindings.h"
#include "mavrik/status.h"

namespace config {
namespace {

constexpr std::string_view kKeyStart = "brfc";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Lines ReadPieces(FILE* in, size_t pieceLength) {
  Lines lines;
  std::string piece;
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
    piece.push_back(static_cast<char>(c));
    if (c == '\n' || piece.size() == pieceLength) lines.push_back(std::move(piece)), piece.clear();
  }
  if (!piece.empty()) lines.push_back(std::move(piece));
  return lines;
}

bool ReadPieces(const char* path, Lines* lines, size_t piece) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(safe_file::OpenRegularStream(path), std::fclose);
  if (!in) return false;
  *lines = ReadPieces(in.get(), piece);
  return std::ferror(in.get()) == 0;
}

bool ReadLines(const char* path, Lines* lines) { return ReadPieces(path, lines, kWholeLines); }

char* ToLineArray(const Lines& lines, uint32_t extra, uint32_t* count, uint32_t* slot, uint32_t* status,
                  uint32_t extraSlots) {
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const size_t width = longest + extra;
  const uint64_t slots = uint64_t{lines.size()} + extraSlots;
  char* buffer = nullptr;
  if (width <= std::numeric_limits<uint32_t>::max() && slots <= std::numeric_limits<uint32_t>::max() / width)
    buffer = static_cast<char*>(std::calloc(std::max<size_t>(static_cast<size_t>(slots) * width, 1), 1));
  if (buffer == nullptr) {
    *status = RM_STATUS_ERROR_BUFFER_ALLOCATION;
    return nullptr;
  }
  for (size_t i = 0; i < lines.size(); ++i) std::memcpy(buffer + i * width, lines[i].data(), lines[i].size());
  *count = static_cast<uint32_t>(lines.size());
  *slot = static_cast<uint32_t>(width);
  *status = RM_STATUS_OK;
  return buffer;
}

char* ReadLineArray(const std::function<bool(Lines*)>& read, uint32_t extra, uint32_t* count, uint32_t* slot,
                    uint32_t* status) {
  uint32_t ignored = 0;
  if (status == nullptr) status = &ignored;
  Lines lines;
  if (count == nullptr || slot == nullptr) {
    *status = RM_STATUS_ERROR_INVALID_ARGUMENT;
  } else if (!read(&lines)) {
    *status = RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  } else {
    return ToLineArray(lines, extra, count, slot, status);
  }
  return nullptr;
}

bool WriteLines(const char* path, mode_t mode, const Lines& lines) {
  return safe_file::Rewrite(path, mode, [&lines](FILE* out) {
    for (const std::string& line : lines)
      if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
    return true;
  });
}

bool FromLineArray(int count, uint32_t slot, const char* buffer, Lines* lines) {
  lines->clear();
  if (count < 0) return false;
  if (count == 0) return true;
  if (buffer == nullptr || slot == 0) return false;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    const char* at = buffer + i * slot;
    const size_t length = strnlen(at, slot);
    if (length == slot) return false;
    const std::string_view line(at, length);
    const size_t newline = line.find('\n');
    if (newline != std::string_view::npos && newline + 1 != line.size()) return false;
    lines->emplace_back(line);
  }
  return true;
}

bool IsComment(std::string_view line) { return IsCommentLine(std::string(line.substr(0, line.find('\0'))).c_str()); }

bool IsOverlong(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line.size() > kLinePiece;
}

bool IsPassedOver(std::string_view line) { return line.size() == 1 || IsComment(line) || IsOverlong(line); }

std::string FileName(std::string_view name) {
  std::string file(name);
  std::replace(file.begin(), file.end(), '-', '_');
  return file;
}

std::string GlobalKey(std::string_view name) { return std::string(kKeyStart) + "_" + FileName(name); }

std::string AdapterKey(unsigned instance, std::string_view name) {
  return std::string(kKeyStart) + std::to_string(instance) + "_" + FileName(name);
}

std::string_view LineKey(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view before = line.substr(0, equals);
  while (!before.empty() && IsBlank(before.back())) before.remove_suffix(1);
  size_t start = before.size();
  while (start > 0 && !IsBlank(before[start - 1])) --start;
  return before.substr(start);
}

bool IsAdapterKey(std::string_view key, std::string_view fileName) {
  if (key.substr(0, kKeyStart.size()) != kKeyStart) return false;
  key.remove_prefix(kKeyStart.size());
  size_t digits = 0;
  while (digits < key.size() && IsDigit(key[digits])) ++digits;
  if (digits == 0 || key.size() <= digits || key[digits] != '_') return false;
  return key.substr(digits + 1) == fileName;
}

std::optional<uint32_t> FileValue(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string value(text.substr(equals + 1, text.find('\0', equals + 1) - (equals + 1)));
  const bool hex = std::string_view(text.substr(equals)).find("0x") != std::string_view::npos;
  char* end = nullptr;
  const uint32_t number = hex ? static_cast<uint32_t>(std::strtoull(value.c_str(), &end, 16))
                              : static_cast<uint32_t>(std::strtoll(value.c_str(), &end, 10));
  if (end == value.c_str()) return std::nullopt;
  return number;
}

std::vector<std::string_view> OptionTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = line.find_first_of(" \t\n", at);
    const size_t stop = end == std::string_view::npos ? line.size() : end;
    if (stop > at) tokens.push_back(line.substr(at, stop - at));
    at = stop + 1;
  }
  return tokens;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

}  // namespace config
