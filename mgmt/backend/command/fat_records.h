/*
 * The FAT data command (opcode 68 of the common subsystem): request and
 * reply share the payload, little-endian:
 *
 *   request                        reply
 *   0  fat_operation     u32       0  log_size         u32
 *   4  read_log_offset   u32       4  read_log_length  u32
 *   8  read_log_length   u32       8  rsvd             u32[2]
 *   12 data_buffer_size  u32
 *   16 data                        16 data_buffer
 * The data area is declared with 4 bytes and continues past the record.
 */
#ifndef VG_VORI_BACKEND_FAT_RECORDS_H
#define VG_VORI_BACKEND_FAT_RECORDS_H

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "firmware records are little-endian host structs");

struct MANAGE_FAT_REQUEST {
  std::uint32_t fat_operation;
  std::uint32_t read_log_offset;
  std::uint32_t read_log_length;
  std::uint32_t data_buffer_size;
  std::uint8_t data[4];
};
struct MANAGE_FAT_RESPONSE {
  std::uint32_t log_size;
  std::uint32_t read_log_length;
  std::uint32_t rsvd[2];
  std::uint8_t data_buffer[4];
};
union IOCTL_COMMON_MANAGE_FAT_PARAMS {
  MANAGE_FAT_REQUEST request;
  MANAGE_FAT_RESPONSE response;
};
static_assert(sizeof(IOCTL_COMMON_MANAGE_FAT_PARAMS) == 20);
static_assert(offsetof(MANAGE_FAT_REQUEST, read_log_length) == 8);
static_assert(offsetof(MANAGE_FAT_REQUEST, data) == 16);
static_assert(offsetof(MANAGE_FAT_RESPONSE, data_buffer) == 16);

/* fat_operation values. */
enum : std::uint32_t { VORI_FAT_READ = 0, VORI_FAT_QUERY_SIZE = 1, VORI_FAT_CLEAR = 2 };

#endif
