/* Generation-4 firmware: the object file check, the write of the file as
 * flash object "/prg" and the read of a flash object into a host file,
 * through the version-1 write-object and read-object commands. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "backend/firmware/flash_upgrade.h"
#include "backend/command/ioctl_builders.h"
#include "base/output_file.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

/* Write-object payload (request and reply over the same bytes):
 *   0   word: write_length bits 0-23, noc bit 30, eof bit 31
 *       reply: actual_write_length u32
 *   4   write_offset u32; reply: change_status bits 0-7
 *   8   object_name, 104 bytes
 *   112 the data */
constexpr std::size_t kWriteWord = 0;
constexpr std::size_t kWriteOffset = 4;
constexpr std::size_t kActualWriteLength = 0;
constexpr std::size_t kChangeStatus = 4;
constexpr std::size_t kObjectName = 8;
constexpr std::size_t kObjectNameSize = 104;
constexpr std::size_t kWriteData = 112;
constexpr std::uint32_t kPiece = 32768;
constexpr std::size_t kWritePayload = kWriteData + kPiece;
static_assert(kWritePayload == 32880);

/* Read-object payload:
 *   0   word: read_length bits 0-23; reply: actual_read_length u32
 *   4   read_offset u32; reply: eof bit 31
 *   8   object_name, 104 bytes; reply: the data from here */
constexpr std::size_t kReadWord = 0;
constexpr std::size_t kReadOffset = 4;
constexpr std::size_t kActualReadLength = 0;
constexpr std::size_t kReadEof = 4;
constexpr std::size_t kReadData = 8;
constexpr std::size_t kReadPayload = 32876;
static_assert(kReadData + kPiece <= kReadPayload);

constexpr std::uint32_t kLengthMask = 0xFFFFFF;
constexpr std::uint32_t kEofBit = 1u << 31;
constexpr const char kFirmwareObject[] = "/prg";
constexpr const char kDumpObject[] = "/dbg/dump.bin";
constexpr const char kVpdObject[] = "/vpd/ntr_pf.vpd";
static_assert(sizeof kDumpObject <= kObjectNameSize && sizeof kVpdObject <= kObjectNameSize);

constexpr std::size_t kObjMagicWords = 12; /* the three words a big-endian header turns round */

std::uint32_t GetU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void PutU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }

bool MagicOk(const TESSALY_OBJ_HEADER& h) { return h.magicnumlo == VORI_OBJ_MAGIC_LO || h.magicnumhi == VORI_OBJ_MAGIC_HI; }

int InvalidObject(const char* why) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: %s\n", "process_obj_file", why);
  vori_set_backend_status(VORI_STATUS_INVALID_IMAGE_FORMAT);
  return 1;
}

/* Reads an object file whole. Return: false with status 39 or 31. */
bool ReadObjectFile(const char* path, std::vector<std::uint8_t>* bytes) {
  switch (vori_read_firmware_file(path, bytes)) {
    case VoriFileRead::kOk:
      return true;
    case VoriFileRead::kCannotOpen:
      vori_set_backend_status(VORI_STATUS_FILE_NOT_FOUND);
      return false;
    case VoriFileRead::kNoMemory:
      break;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot allocate memory\n", "process_tessaly_flash");
  vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
  return false;
}

/* Sends one read-object command for `length` bytes from `offset`. */
VORI_status_t ReadPiece(std::vector<std::uint8_t>& buf, const char* name, std::uint32_t length, std::uint32_t offset,
                        std::int32_t vg_port_number, std::uint32_t domainId, std::uint32_t phba_port,
                        std::int32_t driver_type) {
  std::fill(buf.begin(), buf.end(), std::uint8_t{0});
  PutU32(buf.data() + kReadWord, length & kLengthMask);
  PutU32(buf.data() + kReadOffset, offset);
  std::memcpy(buf.data() + kObjectName, name, std::strlen(name));
  return ioctl_common_read_object_v1(vg_port_number, buf.data(), static_cast<std::uint32_t>(buf.size()), domainId,
                                     phba_port, driver_type);
}

int FailRead(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

}  // namespace

void swap32_buffer(void* buffer, std::uint32_t size) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t at = 0; at < size; at += 4) {
    std::swap(p[at], p[at + 3]);
    std::swap(p[at + 1], p[at + 2]);
  }
}

void swap16_buffer(void* buffer, std::uint32_t size) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t at = 0; at < size; at += 4) {
    const std::uint32_t word = GetU32(p + at);
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "In %s: word = %x\n", __func__, word);
    PutU32(p + at, word << 16 | word >> 16);
  }
}

int process_obj_file(std::uint8_t* data, std::uint64_t length, TESSALY_OBJ_HEADER* header) {
  if (data == nullptr || header == nullptr || length < sizeof(TESSALY_OBJ_HEADER)) return InvalidObject("Invalid size");
  std::memcpy(header, data, sizeof *header);
  if (!MagicOk(*header)) {
    swap32_buffer(header, kObjMagicWords);
    if (!MagicOk(*header)) return InvalidObject("Invalid Magic Number");
  }
  if (header->filesize != length) return InvalidObject("Invalid FileSize");
  if ((header->id_word >> 24) != VORI_OBJ_FILETYPE_FIRMWARE) return InvalidObject("Invalid FileType");
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s: filesize = %u magic = 0x%x/0x%x id = 0x%x filetype = 0x%x\n",
         __func__, header->filesize, header->magicnumhi, header->magicnumlo, (header->id_word >> 16) & 0xFF,
         header->id_word >> 24);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s: revname = %.128s date = %.12s revision = %.32s\n", __func__,
         header->revname, header->date, header->revision);
  return 0;
}

int process_tessaly_flash(const char* path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadObjectFile(path, &bytes)) return 1;
  TESSALY_OBJ_HEADER header{};
  if (process_obj_file(bytes.data(), bytes.size(), &header) == 0) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to process obj file\n", __func__);
  return 1;
}

VORI_status_t flash_tessaly_image(node* /*vg*/, std::int32_t vg_port_number, const std::uint8_t* data,
                                  std::uint64_t length, std::uint32_t domainId, std::uint32_t phba_port,
                                  std::int32_t driver_type) {
  if (data == nullptr || length == 0 || length > 0xFFFFFFFFu) return VORI_STATUS_FAILURE;
  std::vector<std::uint8_t> buf;
  try {
    buf.resize(kWritePayload);
  } catch (const std::bad_alloc&) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to allocate memory for pcommon_write_params\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  std::uint64_t accepted = 0;
  while (accepted < length) {
    const std::uint64_t remaining = length - accepted;
    const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, kPiece));
    const bool eof = piece == remaining;
    std::fill(buf.begin(), buf.end(), std::uint8_t{0});
    PutU32(buf.data() + kWriteWord, (piece & kLengthMask) | (eof ? kEofBit : 0));
    PutU32(buf.data() + kWriteOffset, static_cast<std::uint32_t>(accepted));
    std::memcpy(buf.data() + kObjectName, kFirmwareObject, sizeof kFirmwareObject - 1);
    std::memcpy(buf.data() + kWriteData, data + accepted, piece);
    const VORI_status_t rc = ioctl_common_write_object_v1(vg_port_number, buf.data(), kWritePayload, domainId,
                                                          phba_port, driver_type);
    if (rc != VORI_STATUS_SUCCESS) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: status of ioctl_common_write_object = %d\n", __func__, rc);
      return VORI_STATUS_FAILURE;
    }
    const std::uint32_t taken = GetU32(buf.data() + kActualWriteLength);
    const std::uint8_t change_status = buf[kChangeStatus];
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s: Change Status = %d\n", __func__, change_status);
    if (taken == 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: No data has been written\n", __func__);
      return VORI_STATUS_FAILURE;
    }
    if (taken > piece) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: %u bytes taken of a piece of %u\n", __func__, taken, piece);
      return VORI_STATUS_FAILURE;
    }
    /* A piece taken short, the last one too, goes on with the rest. */
    if (eof && taken == piece) {
      if (change_status != 0) return VORI_STATUS_REBOOT_REQUIRED;
      return VORI_STATUS_SUCCESS;
    }
    accepted += taken;
  }
  return VORI_STATUS_FAILURE;
}

VORI_status_t VORI_tessaly_fw_download(node* vg, std::int32_t vg_port_number, const char* path,
                                       std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type) {
  std::vector<std::uint8_t> bytes;
  if (!ReadObjectFile(path, &bytes)) return VORI_STATUS_FAILURE;
  const VORI_status_t rc =
      flash_tessaly_image(vg, vg_port_number, bytes.data(), bytes.size(), domainId, phba_port, driver_type);
  if (rc == VORI_STATUS_SUCCESS || rc == VORI_STATUS_REBOOT_REQUIRED) return rc;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to flash obj file\n", __func__);
  return VORI_STATUS_FAILURE;
}

VORI_status_t vori_flash_object_size(std::int32_t vg_port_number, const char* name, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type, std::uint32_t* size) {
  if (name == nullptr || size == nullptr || std::strlen(name) >= kObjectNameSize) return VORI_STATUS_FAILURE;
  std::vector<std::uint8_t> buf(kReadPayload);
  const VORI_status_t rc = ReadPiece(buf, name, 0, 0, vg_port_number, domainId, phba_port, driver_type);
  if (rc == VORI_STATUS_SUCCESS) *size = GetU32(buf.data() + kActualReadLength);
  return rc;
}

int tessaly_get_read_object(node* /*vg*/, std::int32_t vg_port_number, const char* host_file, std::uint32_t domainId,
                            std::uint32_t phba_port, std::int32_t driver_type, int kind) {
  if (host_file == nullptr || (kind != 1 && kind != 2)) return 1;
  /* The object may hold adapter memory: the file is made afresh,
   * owner-only, never through a link nor over a file someone else put
   * there (base/output_file.h). */
  VoriOutputFile file = VoriOutputFile::Create(host_file);
  if (!file.open()) return kind == 1 ? FailRead(VORI_STATUS_INVALID_FAT_FILE) : 1;
  const char* name = kind == 1 ? kDumpObject : kVpdObject;
  int result = 0;
  try {
    std::vector<std::uint8_t> buf(kReadPayload);
    if (ReadPiece(buf, name, 0, 0, vg_port_number, domainId, phba_port, driver_type) != VORI_STATUS_SUCCESS) {
      result = FailRead(VORI_STATUS_FAT_DATA);
    } else {
      const std::uint32_t total = GetU32(buf.data() + kActualReadLength);
      std::uint32_t done = 0;
      bool eof = false;
      if (total == 0) result = FailRead(VORI_STATUS_NO_DATA_AVAILABLE);
      while (result == 0 && done < total && !eof) {
        const std::uint32_t asked = std::min<std::uint32_t>(total - done, kPiece);
        if (ReadPiece(buf, name, asked, done, vg_port_number, domainId, phba_port, driver_type) !=
            VORI_STATUS_SUCCESS) {
          result = FailRead(VORI_STATUS_FAT_DATA);
          break;
        }
        const std::uint32_t got = GetU32(buf.data() + kActualReadLength);
        eof = (GetU32(buf.data() + kReadEof) & kEofBit) != 0;
        if (got == 0) {
          pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: No data has been read\n", __func__);
          result = FailRead(VORI_STATUS_NO_DATA_AVAILABLE);
        } else if (got > asked) {
          pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: %u bytes answered of %u asked\n", __func__, got, asked);
          result = FailRead(VORI_STATUS_FAT_DATA);
        } else if (!file.Write(buf.data() + kReadData, got)) {
          result = 1;
        } else {
          done += got;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    result = FailRead(VORI_STATUS_INSUFFICIENT_MEMORY);
  }
  return result;
}
