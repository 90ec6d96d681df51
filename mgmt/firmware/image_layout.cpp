#include "firmware/image_layout.h"

#include <sys/types.h>

#include <cstring>
#include <limits>

#include "base/log.h"
#include "mavrik/host.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace firmware {

uint32_t FileWord(const uint8_t bytes[kWordBytes]) {
  uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return gHostEndian == 0 ? __builtin_bswap32(word) : word;
}

uint32_t ReadFileBytes(FILE* f, uint8_t* bytes, std::size_t size) {
  if (std::fread(bytes, 1, size, f) == size) return RM_STATUS_OK;
  return std::ferror(f) != 0 ? RM_STATUS_ERROR_FW_FILE_READ : RM_STATUS_ERROR_FW_IMAGE_EOF;
}

uint32_t ReadFileWords(FILE* f, uint32_t* words, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t bytes[kWordBytes];
    if (const uint32_t status = ReadFileBytes(f, bytes, sizeof bytes); status != RM_STATUS_OK) return status;
    words[i] = FileWord(bytes);
  }
  return RM_STATUS_OK;
}

std::optional<uint64_t> FilePosition(FILE* f) {
  const off_t at = ftello(f);
  if (at < 0) return std::nullopt;
  return static_cast<uint64_t>(at);
}

std::optional<uint64_t> FileSize(FILE* f) {
  const std::optional<uint64_t> at = FilePosition(f);
  if (!at || fseeko(f, 0, SEEK_END) != 0) return std::nullopt;
  const std::optional<uint64_t> end = FilePosition(f);
  if (!SeekFile(f, *at)) return std::nullopt;
  return end;
}

bool SeekFile(FILE* f, uint64_t offset) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

namespace {

/* The header at the file's position as its words; *atEnd when the file
 * ends first, an error status on a failed read. */
uint32_t ReadHeaderWords(FILE* f, uint32_t (&words)[kPrgHeaderWords], bool* atEnd) {
  const uint32_t status = ReadFileWords(f, words, kPrgHeaderWords);
  *atEnd = status == RM_STATUS_ERROR_FW_IMAGE_EOF;
  return *atEnd ? uint32_t{RM_STATUS_OK} : status;
}

}  // namespace

uint32_t WalkPrograms(FILE* f, uint64_t offset, const std::function<uint32_t(const WalkedProgram&)>& visit) {
  const std::optional<uint64_t> size = FileSize(f);
  if (!size) return RM_STATUS_ERROR_FW_FILE_READ;
  for (;;) {
    // An offset at or past the end is the end of the file, also where the
    // platform's offsets could not reach it.
    if (offset >= *size) return RM_STATUS_OK;
    if (!SeekFile(f, offset)) return RM_STATUS_ERROR_FW_FILE_READ;
    uint32_t words[kPrgHeaderWords];
    bool atEnd = false;
    if (const uint32_t status = ReadHeaderWords(f, words, &atEnd); status != RM_STATUS_OK) return status;
    if (atEnd || words[kPrgWordFlags] == kAreaBwc) return RM_STATUS_OK;
    WalkedProgram program{};
    program.afterHeader = offset + kPrgHeaderBytes;
    program.bitmap = words[kPrgWordLength] > kDwcBitmapAbove;
    if (program.bitmap) {
      std::memmove(words, words + 1, (kPrgHeaderWords - 1) * kWordBytes);
      words[kPrgHeaderWords - 1] = 0;
      offset += kWordBytes;
    }
    std::memcpy(&program.header, words, sizeof program.header);
    program.offset = offset;
    if (program.header.length < kPrgHeaderBytes) return RM_STATUS_OK;
    if (const uint32_t status = visit(program); status != RM_STATUS_OK) return status;
    offset += program.header.length;
  }
}

}  // namespace firmware

uint32_t ReadPRGImageHeader(FILE* f, uint32_t* header) {
  if (f == nullptr || header == nullptr) return RM_STATUS_ERROR;
  const uint32_t status = firmware::ReadFileWords(f, header, firmware::kPrgHeaderWords);
  if (status != RM_STATUS_OK) return status;
  if ((Options.LOG_MODE & kLogEntryTrace) != 0) {
    rm_fprintf(LogFp, "[ReadPRGImageHeader]Dump PRG Header:");
    for (std::size_t i = 0; i < firmware::kPrgHeaderWords; ++i)
      rm_fprintf(LogFp, "Word %u: 0x%x", static_cast<unsigned>(i), header[i]);
  }
  return RM_STATUS_OK;
}
