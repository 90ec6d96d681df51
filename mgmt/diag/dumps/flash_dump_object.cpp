#include "diag/dumps/flash_dump_object.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "base/log.h"
#include "diag/dumps/dump_records.h"
#include "mavrik/options.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/vrk_status.h"

namespace {

/* The header record and the two heads are built in a buffer of this size. */
constexpr size_t kHeadBuffer = 128;
constexpr uint32_t kWordBytes = 4;

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

void Entered(const char* name) {
  if (Tracing()) rm_printf("EPT: %s\n", name);
}

/* Writes `bytes` bytes of `data` as words; false when the write failed. */
bool PutWords(FILE* bin, const void* data, uint32_t bytes) {
  return Dump_WriteBufferToDmpFile(bin, static_cast<const uint32_t*>(data), bytes, 0) == RM_STATUS_OK &&
         std::ferror(bin) == 0;
}

/* A 4-byte record head: the sid, then three zero bytes. */
bool PutHead(FILE* bin, uint8_t sid) {
  alignas(4) uint8_t head[kHeadBuffer] = {};
  head[0] = sid;
  if (PutWords(bin, head, kWordBytes)) return true;
  if (Tracing()) rm_printf("[Dump_BuildFFSBinFile] Error: Failed to write SID %02X to .bin file.\n", sid);
  return false;
}

struct FreeWords {
  void operator()(uint32_t* p) const { std::free(p); }
};

}  // namespace

std::vector<uint8_t> FlashDumpHeaderRecord(uint32_t forcedByLibrary) {
  const char* text = forcedByLibrary == 1 ? kDumpByLibrary : kDumpByFirmware;
  std::vector<uint8_t> record{kBinHeaderSid};
  record.insert(record.end(), text, text + std::strlen(text) + 1);
  /* 1 to 4 zero bytes, so that the record ends on a whole word. */
  record.resize(record.size() + kWordBytes - record.size() % kWordBytes, 0);
  return record;
}

uint32_t Dump_ForceFFSDump(uint32_t board) {
  Entered("Dump_ForceFFSDump");
  const int answer = VRK_SetDumpEnv(static_cast<int>(board), VRK_ENV_DUMP);
  if (answer == VRK_STATE_DUMP) return RM_STATUS_OK;
  if (Tracing())
    rm_printf("[Dump_ForceFFSDump] Error: VRK_SetDumpEnv(%d) failed with status code: %d.\n",
              static_cast<int>(VRK_ENV_DUMP), answer);
  return RM_STATUS_ERROR_DUMP_NO_STREAM;
}

uint32_t Dump_IsFFSDumpAvailable(uint8_t board, uint32_t* available) {
  Entered("Dump_IsFFSDumpAvailable");
  if (available == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t size = 0;
  const uint32_t st = SLI_CFG_GetObjectSize(board, kFlashDumpObject, &size);
  *available = 0;
  if (st != RM_STATUS_OK) {
    if (Tracing())
      rm_printf("[Dump_IsFFSDumpAvailable] Error: SLI_CFG_GetObjectSize( %s ) failed with status code: %d.\n",
                kFlashDumpObject, static_cast<int>(st));
    return st;
  }
  *available = size > 0 ? 1 : 0;
  if (Tracing())
    rm_printf("[Dump_IsFFSDumpAvailable]: Size of %s is %d bytes.  bDumpAvailble = %d\n", kFlashDumpObject,
              static_cast<int>(size), static_cast<int>(*available));
  return RM_STATUS_OK;
}

uint32_t Dump_GetFFSDump(uint32_t board, FILE* bin, uint32_t forcedByLibrary) {
  Entered("Dump_GetFFSDump");
  if (bin == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t size = 0;
  uint32_t st = SLI_CFG_GetObjectSize(board, kFlashDumpObject, &size);
  if (st != RM_STATUS_OK) {
    if (Tracing())
      rm_printf("[Dump_GetFFSDump] Error: SLI_CFG_GetObjectSize( %s ) failed with status code: %d.\n", kFlashDumpObject,
                static_cast<int>(st));
    return st;
  }
  if (size == 0) {
    if (Tracing())
      rm_printf(
          "[Dump_GetFFSDump] Error: SLI_CFG_GetObjectSize( %s ) completed successfully, but returned object "
          "size: %d.\n",
          kFlashDumpObject, static_cast<int>(size));
    return RM_STATUS_OK;
  }
  /* The read takes whole words only: room for the size rounded up. */
  const uint64_t room = (uint64_t{size} + kWordBytes - 1) / kWordBytes * kWordBytes;
  std::unique_ptr<uint32_t, FreeWords> image;
  if (room <= std::numeric_limits<uint32_t>::max() && room <= std::numeric_limits<size_t>::max())
    image.reset(static_cast<uint32_t*>(std::calloc(static_cast<size_t>(room), 1)));
  if (!image) {
    if (Tracing()) rm_printf("[Dump_GetFFSDump] Error: Memory allocation error.\n");
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  uint32_t read = 0;
  st = SLI_CFG_ReadObject(board, kFlashDumpObject, reinterpret_cast<uint8_t*>(image.get()), static_cast<uint32_t>(room),
                          &read);
  if (st != RM_STATUS_OK) {
    if (Tracing())
      rm_printf("[Dump_GetFFSDump] Error: SLI_CFG_ReadObject( %s ) failed with status code: %d.\n", kFlashDumpObject,
                static_cast<int>(st));
    return st;
  }
  st = Dump_BuildFFSBinFile(image.get(), std::min(read, static_cast<uint32_t>(room)), bin, forcedByLibrary);
  if (st != RM_STATUS_OK && Tracing())
    rm_printf("[Dump_GetFFSDump] Error: Dump_BuildFFSBinFile failed with status code: %d.\n", static_cast<int>(st));
  return st;
}

uint32_t Dump_BuildFFSBinFile(const uint32_t* image, uint32_t imageSize, FILE* bin, uint32_t forcedByLibrary) {
  Entered("Dump_BuildFFSBinFile");
  if (bin == nullptr) return RM_STATUS_ERROR_WRITING_FILE;
  const std::vector<uint8_t> header = FlashDumpHeaderRecord(forcedByLibrary);
  alignas(4) uint8_t record[kHeadBuffer] = {};
  std::memcpy(record, header.data(), std::min(header.size(), sizeof record));
  if (!PutWords(bin, record, static_cast<uint32_t>(header.size()))) {
    if (Tracing()) rm_printf("[Dump_BuildFFSBinFile] Error: Failed to write SID %02X to .bin file.\n", kBinHeaderSid);
    return RM_STATUS_ERROR_WRITING_FILE;
  }
  if (!PutHead(bin, kBinImageSid)) return RM_STATUS_ERROR_WRITING_FILE;
  if (!PutWords(bin, &imageSize, sizeof imageSize)) {
    if (Tracing()) rm_printf("[Dump_BuildFFSBinFile] Error: Failed to write dump image size to .bin file.\n");
    return RM_STATUS_ERROR_WRITING_FILE;
  }
  if (imageSize != 0 && !PutWords(bin, image, imageSize)) {
    if (Tracing()) rm_printf("[Dump_BuildFFSBinFile] Error: Failed to write dump image to .bin file.\n");
    return RM_STATUS_ERROR_WRITING_FILE;
  }
  return PutHead(bin, kBinEndSid) ? RM_STATUS_OK : RM_STATUS_ERROR_WRITING_FILE;
}

uint32_t Dump_DeleteFFSDump(uint32_t board) {
  Entered("Dump_DeleteFFSDump");
  const uint32_t st = SLI_CFG_DeleteObject(board, kFlashDumpObject);
  if (st != RM_STATUS_OK && Tracing())
    rm_printf("[SLI_CFG_DeleteFFSDump] Error: SLI_CFG_DeleteObject( %s ) failed with status code: %d\n",
              kFlashDumpObject, static_cast<int>(st));
  return st;
}
