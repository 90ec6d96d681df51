/*
 * The dump templates: per adapter generation (and one test template), the
 * segments of component 1 that a core dump reads, with the firmware byte
 * code that gathers each. The byte code travels unchanged to the adapter;
 * nothing here interprets it.
 */
#ifndef VG_VORI_BACKEND_CORE_DUMP_TEMPLATES_H
#define VG_VORI_BACKEND_CORE_DUMP_TEMPLATES_H

#include <cstddef>
#include <cstdint>
#include <span>

/* One row of a template (a host record), indexed by segment id. A row
 * without byte code holds no segment. */
struct DUMP_TEMPLATE {
  std::uint8_t ver_lo;
  std::uint8_t ver_hi;
  std::uint8_t dead_mode; /* read in a dead dump */
  std::uint8_t live_mode; /* read in a live dump */
  std::uint8_t compress;
  std::uint8_t encrypt; /* always 0 */
  std::uint32_t max_instance; /* instances 0 to max_instance are read */
  std::uint32_t offset;
  std::uint32_t length; /* bytes per instance */
  std::uint32_t bc_length; /* words of byte code */
  const std::uint32_t* pbyte_code;
};

/* A row that holds a segment, with its id. */
struct DumpTemplateEntry {
  std::uint32_t segment_id;
  DUMP_TEMPLATE row;
};

/* A template: `rows` rows by segment id, of which `entries` (in segment-id
 * order) hold segments; all others are empty. */
struct DumpTemplate {
  const char* name;
  std::size_t rows;
  std::span<const DumpTemplateEntry> entries;
};

/* The template of generation `asic_type` (2, 3, 5 or 6); nullptr for any
 * other. */
const DumpTemplate* vori_dump_template(std::int32_t asic_type);
/* The test template. */
const DumpTemplate& vori_test_dump_template();

#endif
