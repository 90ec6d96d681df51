/*
 * The core-dump file and the firmware's core-dump commands.
 *
 * File: segments one after another, each a 64-byte header and its data,
 * then a 1,024-byte trailer; every integer little-endian (the records
 * below are written as they lie in memory, so they are written only on a
 * little-endian host, as the product's is). Compressed data is one zlib
 * stream followed by the uncompressed length (u32 LE); the header's
 * `length` counts both.
 *
 * Commands (low-level subsystem, NIC channel), payload offsets:
 *   21 properties, 20 bytes: reply 0 low_version u8, 1 high_version u8,
 *      2 chip_state u8 (1 dead), 4 sli_intf u32, 8 sli_asic_id u32,
 *      16 max_components u32
 *   22 component properties, 8 bytes: request 0 component_id u32; reply
 *      0 num_segments u32, 4 component_status u32
 *   23 segment properties, 16 bytes: request 0 component_id u32, 4
 *      segment_id u32; reply 0 low_version u8, 1 high_version u8, 4
 *      segment_status u32, 8 max_instance u32, 12 max_length u32
 *   24 segment, caller-sized: request 0 component_id, 4 segment_id, 8
 *      instance, 12 offset, 16 length, 20 bytecode_length (words), u32
 *      each, the byte code from 24; reply 0 segment_status u32, 4 length
 *      u32 (bytes returned), the data from 8
 */
#ifndef VG_VORI_BACKEND_CORE_DUMP_RECORDS_H
#define VG_VORI_BACKEND_CORE_DUMP_RECORDS_H

#include <cstddef>
#include <cstdint>

/* Segment header, 64 bytes. */
struct CORE_DUMP_HEADER {
  char signature[4]; /* "sEgM" */
  std::uint32_t component_id;
  std::uint32_t segment_id;
  std::uint32_t flag; /* 1: the segment was to be compressed */
  std::uint8_t low_version;
  std::uint8_t high_version;
  std::uint16_t fun_id; /* PCI function number of the function read through */
  std::uint32_t offset;
  std::uint32_t length; /* data bytes after this header */
  std::uint32_t status; /* segment_status of the last piece read */
  std::uint32_t duration; /* milliseconds for this instance */
  std::uint32_t data_offset; /* 64 */
  std::uint32_t instance;
  std::uint32_t rsvd0, rsvd1, rsvd2, rsvd3, rsvd4;
};
static_assert(sizeof(CORE_DUMP_HEADER) == 64);
static_assert(offsetof(CORE_DUMP_HEADER, flag) == 12);
static_assert(offsetof(CORE_DUMP_HEADER, fun_id) == 18);
static_assert(offsetof(CORE_DUMP_HEADER, length) == 24);
static_assert(offsetof(CORE_DUMP_HEADER, duration) == 32);
static_assert(offsetof(CORE_DUMP_HEADER, instance) == 40);

/* Trailer, 1,024 bytes, the last thing in the file. */
struct RECORD_CORE_DUMP {
  char signature[4]; /* "cOrE" */
  std::uint32_t flag;
  std::uint8_t low_version;  /* 0 */
  std::uint8_t high_version; /* 1 */
  std::uint8_t asic_state;   /* 1 dead, 0 live */
  std::uint8_t rsvd0;
  std::uint32_t rsvd1;
  char system_name[32];
  std::uint16_t year, month, day, hour, minute, second;
  std::int16_t utc_bias;
  std::uint16_t rsvd2;
  char commandline[256];
  std::uint32_t total_segements;
  std::uint32_t os_version_major;
  std::uint32_t os_version_minor;
  std::uint32_t rsvd3;
  char os_name[32];
  std::uint16_t end_year, end_month, end_day, end_hour, end_minute, end_second;
  std::int16_t end_utc_bias;
  std::uint16_t rsvd4;
  std::uint32_t sli_intf;
  std::uint32_t sli_asic_id;
  std::uint32_t coredump_status; /* 0xFFFFFFFF when a piece was unreadable */
  std::uint8_t ioctl_low_version;
  std::uint8_t ioctl_high_version;
  std::uint16_t rsvd5;
  std::uint8_t rsvd6[624];
};
static_assert(sizeof(RECORD_CORE_DUMP) == 1024);
static_assert(offsetof(RECORD_CORE_DUMP, asic_state) == 10);
static_assert(offsetof(RECORD_CORE_DUMP, system_name) == 16);
static_assert(offsetof(RECORD_CORE_DUMP, year) == 48);
static_assert(offsetof(RECORD_CORE_DUMP, commandline) == 64);
static_assert(offsetof(RECORD_CORE_DUMP, total_segements) == 320);
static_assert(offsetof(RECORD_CORE_DUMP, os_name) == 336);
static_assert(offsetof(RECORD_CORE_DUMP, end_year) == 368);
static_assert(offsetof(RECORD_CORE_DUMP, sli_intf) == 384);
static_assert(offsetof(RECORD_CORE_DUMP, coredump_status) == 392);
static_assert(offsetof(RECORD_CORE_DUMP, ioctl_low_version) == 396);
static_assert(offsetof(RECORD_CORE_DUMP, rsvd6) == 400);

inline constexpr char VORI_SEGMENT_SIGNATURE[4] = {'s', 'E', 'g', 'M'};
inline constexpr char VORI_CORE_DUMP_SIGNATURE[4] = {'c', 'O', 'r', 'E'};

/* Command payloads. */
inline constexpr std::size_t VORI_CD_PROPS_LOW_VERSION = 0;
inline constexpr std::size_t VORI_CD_PROPS_HIGH_VERSION = 1;
inline constexpr std::size_t VORI_CD_PROPS_CHIP_STATE = 2;
inline constexpr std::size_t VORI_CD_PROPS_SLI_INTF = 4;
inline constexpr std::size_t VORI_CD_PROPS_ASIC_ID = 8;
inline constexpr std::size_t VORI_CD_PROPS_MAX_COMPONENTS = 16;
inline constexpr std::size_t VORI_CD_PROPS_SIZE = 20;
static_assert(VORI_CD_PROPS_MAX_COMPONENTS + 4 == VORI_CD_PROPS_SIZE);

inline constexpr std::size_t VORI_CD_COMP_ID = 0;
inline constexpr std::size_t VORI_CD_COMP_NUM_SEGMENTS = 0;
inline constexpr std::size_t VORI_CD_COMP_STATUS = 4;
inline constexpr std::size_t VORI_CD_COMP_SIZE = 8;

inline constexpr std::size_t VORI_CD_SEGP_COMP_ID = 0;
inline constexpr std::size_t VORI_CD_SEGP_SEG_ID = 4;
inline constexpr std::size_t VORI_CD_SEGP_LOW_VERSION = 0;
inline constexpr std::size_t VORI_CD_SEGP_HIGH_VERSION = 1;
inline constexpr std::size_t VORI_CD_SEGP_STATUS = 4;
inline constexpr std::size_t VORI_CD_SEGP_MAX_INSTANCE = 8;
inline constexpr std::size_t VORI_CD_SEGP_MAX_LENGTH = 12;
inline constexpr std::size_t VORI_CD_SEGP_SIZE = 16;
static_assert(VORI_CD_SEGP_MAX_LENGTH + 4 == VORI_CD_SEGP_SIZE);

inline constexpr std::size_t VORI_CD_SEG_COMP_ID = 0;
inline constexpr std::size_t VORI_CD_SEG_SEG_ID = 4;
inline constexpr std::size_t VORI_CD_SEG_INSTANCE = 8;
inline constexpr std::size_t VORI_CD_SEG_OFFSET = 12;
inline constexpr std::size_t VORI_CD_SEG_LENGTH = 16;
inline constexpr std::size_t VORI_CD_SEG_BYTECODE_LENGTH = 20;
inline constexpr std::size_t VORI_CD_SEG_BYTECODE = 24;
inline constexpr std::size_t VORI_CD_SEG_REPLY_STATUS = 0;
inline constexpr std::size_t VORI_CD_SEG_REPLY_LENGTH = 4;
inline constexpr std::size_t VORI_CD_SEG_REPLY_DATA = 8;
/* The segment command of a dump, and of a firmware command line. */
inline constexpr std::size_t VORI_CD_SEG_DUMP_SIZE = 64008;
inline constexpr std::size_t VORI_CD_SEG_CLI_SIZE = 65000;
/* Bytes asked for in one piece. */
inline constexpr std::uint32_t VORI_CD_PIECE = 64000;
static_assert(VORI_CD_SEG_REPLY_DATA + VORI_CD_PIECE == VORI_CD_SEG_DUMP_SIZE);

#endif
