/*
 * The extended trace facility's firmware records (common subsystem,
 * opcodes 125 to 130), little-endian:
 *
 *   capabilities (get 125, set 126; 64,000-byte payload)
 *     0  max_log_entries u32      4  log_entry_size u32
 *     8  logging_type u8          9  max_logging_functions u8
 *     10 max_logging_ports u8     11 reserved u8
 *     12 supported_modes u32      16 num_modules u32
 *     20 module records one after another
 *   module: 0 module_str[32], 32 module_id u32, 36 num_modes u32,
 *     40 num_modes mode records (a record of no modes takes 56 bytes)
 *   mode: 0 mode u8, 1 reserved u8, 2 port_mask u16, 4 trace_level u32,
 *     8 function_mask u64
 *   snapshot retrieve (128): request 0 snapshot_mode, 4 start_index, 8
 *     num_log_entries (u32); reply 0 num_log_entries u32, 4 the records
 *   string table read (130): request 0 byte_offset, 4 num_bytes; reply
 *     0 num_returned_bytes, 4 num_remaining_bytes (u32), 8 table_data
 */
#ifndef VG_VORI_BACKEND_EXTFAT_RECORDS_H
#define VG_VORI_BACKEND_EXTFAT_RECORDS_H

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "firmware records are little-endian host structs");

struct EXT_FAT_MODE {
  std::uint8_t mode;
  std::uint8_t reserved;
  std::uint16_t port_mask;
  std::uint32_t trace_level;
  std::uint64_t function_mask;
};
static_assert(sizeof(EXT_FAT_MODE) == 16);
static_assert(offsetof(EXT_FAT_MODE, port_mask) == 2 && offsetof(EXT_FAT_MODE, trace_level) == 4 &&
              offsetof(EXT_FAT_MODE, function_mask) == 8);

struct EXT_FAT_MODULE {
  char module_str[32];
  std::uint32_t module_id;
  std::uint32_t num_modes;
  /* num_modes EXT_FAT_MODE records follow. */
};
static_assert(sizeof(EXT_FAT_MODULE) == 40);
static_assert(offsetof(EXT_FAT_MODULE, module_id) == 32 && offsetof(EXT_FAT_MODULE, num_modes) == 36);

struct EXT_FAT_CONFIG_PARAMS {
  std::uint32_t max_log_entries;
  std::uint32_t log_entry_size;
  std::uint8_t logging_type;
  std::uint8_t max_logging_functions;
  std::uint8_t max_logging_ports;
  std::uint8_t reserved;
  std::uint32_t supported_modes;
  std::uint32_t num_modules;
  /* the module records follow. */
};
static_assert(sizeof(EXT_FAT_CONFIG_PARAMS) == 20);
static_assert(offsetof(EXT_FAT_CONFIG_PARAMS, logging_type) == 8 &&
              offsetof(EXT_FAT_CONFIG_PARAMS, max_logging_ports) == 10 &&
              offsetof(EXT_FAT_CONFIG_PARAMS, supported_modes) == 12 &&
              offsetof(EXT_FAT_CONFIG_PARAMS, num_modules) == 16);

struct ARM_TRACE_RECORD {
  std::uint8_t version;
  std::uint8_t phy_port;
  std::uint16_t fid;
  std::uint32_t trace_level;
  std::uint64_t module_mask;
  std::uint32_t trace_table_index;
  std::uint32_t timestamp;
  char str_data[16];
  std::uint32_t data[6];
};
static_assert(sizeof(ARM_TRACE_RECORD) == 64);
static_assert(offsetof(ARM_TRACE_RECORD, module_mask) == 8 && offsetof(ARM_TRACE_RECORD, trace_table_index) == 16 &&
              offsetof(ARM_TRACE_RECORD, str_data) == 24 && offsetof(ARM_TRACE_RECORD, data) == 40);

/* Every extended-trace command's payload. */
inline constexpr std::uint32_t VORI_EXTFAT_BUFFER_SIZE = 64000;
/* The most a module record may say it has. */
inline constexpr std::uint32_t VORI_EXTFAT_MAX_MODES = 4;
/* Trace records asked for in one retrieve (998 x 64 + 4 fit the buffer). */
inline constexpr std::uint32_t VORI_EXTFAT_RECORDS_PER_READ = 998;
/* String-table bytes asked for in one read. */
inline constexpr std::uint32_t VORI_EXTFAT_TABLE_PIECE = 62992;
static_assert(4 + VORI_EXTFAT_RECORDS_PER_READ * sizeof(ARM_TRACE_RECORD) <= VORI_EXTFAT_BUFFER_SIZE);
static_assert(8 + VORI_EXTFAT_TABLE_PIECE <= VORI_EXTFAT_BUFFER_SIZE);

/* Offsets of the snapshot and string-table requests and replies. */
enum : std::size_t {
  VORI_SNAPSHOT_MODE = 0,
  VORI_SNAPSHOT_START = 4,
  VORI_SNAPSHOT_COUNT = 8,
  VORI_SNAPSHOT_REPLY_COUNT = 0,
  VORI_SNAPSHOT_REPLY_RECORDS = 4,
  VORI_TABLE_OFFSET = 0,
  VORI_TABLE_BYTES = 4,
  VORI_TABLE_REPLY_RETURNED = 0,
  VORI_TABLE_REPLY_REMAINING = 4,
  VORI_TABLE_REPLY_DATA = 8
};

/* snapshot_mode values: 0 the RAM or DDR snapshot, 1 the flash log. */
enum : std::uint32_t { VORI_SNAPSHOT_RAM = 0, VORI_SNAPSHOT_FLASH = 1 };
/* parameter_type of a capabilities get. */
enum : std::uint32_t { VORI_EXTFAT_DEFAULT_CONFIG = 0, VORI_EXTFAT_CURRENT_CONFIG = 1 };

#endif
