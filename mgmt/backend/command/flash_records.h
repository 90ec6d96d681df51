/*
 * The flash parameter block: the payload of the flash write (opcode 7 of
 * the common subsystem) and of the component read-back (opcode 6).
 * Little-endian, as the host is:
 *
 *   0  op_code           u32  (below)
 *   4  op_type           u32  the component (flash operation type)
 *   8  data_buffer_size  u32  data bytes that follow
 *   12 offset            u32  flash offset, where offset-based writing is used
 *   16 data_buffer            the data; declared with 4 bytes, it continues
 *                             past the record
 */
#ifndef VG_VORI_BACKEND_FLASH_RECORDS_H
#define VG_VORI_BACKEND_FLASH_RECORDS_H

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "firmware records are little-endian host structs");

struct FLASHROM_PARAMS {
  std::uint32_t op_code;
  std::uint32_t op_type;
  std::uint32_t data_buffer_size;
  std::uint32_t offset;
  std::uint8_t data_buffer[4];
};
static_assert(sizeof(FLASHROM_PARAMS) == 20);
static_assert(offsetof(FLASHROM_PARAMS, op_type) == 4);
static_assert(offsetof(FLASHROM_PARAMS, data_buffer_size) == 8);
static_assert(offsetof(FLASHROM_PARAMS, offset) == 12);
static_assert(offsetof(FLASHROM_PARAMS, data_buffer) == 16);

/* op_code values. */
enum : std::uint32_t {
  VORI_FLASHROM_WRITE_COMMIT = 1, /* write, and this chunk ends the component */
  VORI_FLASHROM_WRITE_MORE = 2,   /* write, more data follows */
  VORI_FLASHROM_ERASE = 3,
  VORI_FLASHROM_READ_BACK = 4     /* 4 bytes of a component, at `offset` */
};

/* Flash operation types (op_type) the command layer itself names. */
enum : std::uint32_t {
  ENUM_MGMT_FLASHROM_OPTYPE_ROM_OFFSET_SPECIFIED = 7, /* `offset` is an address of the whole flash */
  ENUM_MGMT_FLASHROM_OPTYPE_UFI_DIRECTORY = 23
};

/* Bytes of data one flash-write command carries. */
inline constexpr std::uint32_t VORI_FLASH_CHUNK = 32768;
/* The component read-back's payload: the four fields and 8 data bytes. */
inline constexpr std::uint32_t VORI_FLASH_DETAILS_PAYLOAD = 24;

#endif
