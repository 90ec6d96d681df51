/* The dump templates as data: one table per generation and the test
 * template, each row a segment of component 1 with its byte code. Rows not
 * listed are empty. */
#include "backend/diagnostics/core_dump_templates.h"

#include <algorithm>
#include <iterator>

#include "backend/command/node_context.h"

namespace {

/* Byte code of the adapter's firmware, by the kind of data gathered. */
constexpr std::uint32_t kConfigSpace[] = {0xBC010000, 0x00000000, 0x00001000, 0xBCFF0000};
constexpr std::uint32_t kRegisters[] = {0xBC020000, 0x00010000, 0x00000100, 0x00000004, 0xBCFF0000};
constexpr std::uint32_t kContexts[] = {0xBC030000, 0x00200000, 0x00000040, 0xBCFF0000};
constexpr std::uint32_t kStatistics[] = {0xBC040000, 0x00300000, 0xBCFF0000};
constexpr std::uint32_t kDmaStatus[] = {0xBC050000, 0x00400000, 0x00000010, 0xBCFF0000};
constexpr std::uint32_t kQueues[] = {0xBC060000, 0x00500000, 0x00000020, 0x00000001, 0xBCFF0000};
constexpr std::uint32_t kMemory[] = {0xBC070000, 0x00000000, 0x00000001, 0xBCFF0000};
constexpr std::uint32_t kFlash[] = {0xBC080000, 0x00000000, 0xBCFF0000};
constexpr std::uint32_t kTrace[] = {0xBC090000, 0x00600000, 0x00000800, 0xBCFF0000};
constexpr std::uint32_t kSelfTest[] = {0xBC0A0000, 0x00000001, 0xBCFF0000};

template <std::size_t N>
constexpr DUMP_TEMPLATE Row(std::uint8_t dead, std::uint8_t live, std::uint8_t compress, std::uint32_t max_instance,
                            std::uint32_t length, const std::uint32_t (&code)[N], std::uint8_t ver_lo = 0,
                            std::uint8_t ver_hi = 1) {
  return {ver_lo, ver_hi, dead, live, compress, 0, max_instance, 0, length, N, code};
}

/* Columns: segment id; dead, live, compress, max_instance, length, byte
 * code. */
#define SEG(id, dead, live, compress, max_instance, length, code) \
  DumpTemplateEntry { id, Row(dead, live, compress, max_instance, length, code) }

/* Rows common to generations 2, 3 and 5, up to the statistics. */
#define COMMON_HEAD                                                                                            \
  SEG(0x0D, 1, 0, 0, 0, 0x1000, kConfigSpace), SEG(0x0E, 1, 0, 0, 0, 0x400, kRegisters),                      \
      SEG(0x10, 1, 0, 0, 0, 0x800, kRegisters), SEG(0x11, 1, 0, 0, 0, 0x800, kRegisters),                     \
      SEG(0x12, 1, 0, 0, 0, 0x800, kRegisters), SEG(0x13, 1, 0, 0, 0, 0x800, kRegisters),                     \
      SEG(0x14, 1, 0, 0, 0, 0x400, kRegisters), SEG(0x15, 1, 0, 0, 0, 0x400, kRegisters),                     \
      SEG(0x16, 1, 0, 0, 0, 0x400, kRegisters), SEG(0x17, 1, 0, 0, 0, 0x400, kRegisters),                     \
      SEG(0x18, 1, 0, 0, 3, 0x200, kRegisters), SEG(0x19, 1, 0, 0, 3, 0x200, kRegisters),                     \
      SEG(0x1A, 1, 0, 0, 0, 0x100, kRegisters), SEG(0x1B, 1, 0, 0, 0, 0x100, kRegisters),                     \
      SEG(0x20, 1, 0, 0, 0, 0x2000, kContexts), SEG(0x21, 1, 0, 0, 0, 0x2000, kContexts),                     \
      SEG(0x22, 1, 0, 0, 0, 0x2000, kContexts), SEG(0x23, 1, 0, 0, 0, 0x2000, kContexts),                     \
      SEG(0x24, 1, 0, 1, 0, 0x10000, kContexts), SEG(0x40, 1, 0, 0, 0, 0x1000, kQueues),                      \
      SEG(0x41, 1, 0, 0, 0, 0x1000, kQueues), SEG(0x42, 1, 0, 0, 0, 0x1000, kQueues),                         \
      SEG(0x43, 1, 0, 0, 0, 0x1000, kQueues), SEG(0x44, 1, 0, 0, 1, 0x800, kQueues),                          \
      SEG(0x45, 1, 0, 0, 1, 0x800, kQueues), SEG(0x46, 1, 0, 0, 1, 0x800, kQueues),                           \
      SEG(0x47, 1, 0, 0, 1, 0x800, kQueues)

#define STATISTICS                                                                                             \
  SEG(0x70, 1, 1, 0, 0, 0x100, kStatistics), SEG(0x71, 1, 1, 0, 0, 0x100, kStatistics),                       \
      SEG(0x72, 1, 1, 0, 0, 0x80, kStatistics), SEG(0x73, 1, 1, 0, 0, 0x80, kStatistics)

constexpr DumpTemplateEntry kGeneration2[] = {
    COMMON_HEAD,
    STATISTICS,
    SEG(0x88, 1, 0, 0, 13, 0x800, kTrace),
    SEG(0x100, 1, 0, 1, 0, 0x2000000, kMemory),
    SEG(0x120, 1, 0, 1, 0, 0x800000, kFlash),
    SEG(0x130, 1, 0, 0, 0, 0x400, kRegisters),
    SEG(0x131, 1, 0, 0, 0, 0x400, kRegisters),
};

constexpr DumpTemplateEntry kGeneration3[] = {
    COMMON_HEAD,
    SEG(0x48, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x49, 1, 0, 0, 1, 0x800, kQueues),
    STATISTICS,
    SEG(0x80, 1, 1, 0, 0, 0x40, kDmaStatus),
    SEG(0x81, 1, 1, 0, 0, 0x40, kDmaStatus),
    SEG(0x82, 1, 1, 0, 0, 0x40, kDmaStatus),
    SEG(0x88, 1, 0, 0, 13, 0x800, kTrace),
    SEG(0x100, 1, 0, 1, 0, 0x4000000, kMemory),
    SEG(0x120, 1, 0, 1, 0, 0x1000000, kFlash),
    SEG(0x130, 1, 0, 0, 0, 0x400, kRegisters),
    SEG(0x131, 1, 0, 0, 0, 0x400, kRegisters),
};

constexpr DumpTemplateEntry kGeneration5[] = {
    COMMON_HEAD,
    SEG(0x48, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x49, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x4A, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x4B, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x4C, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x4D, 1, 0, 0, 1, 0x800, kQueues),
    SEG(0x4E, 1, 0, 0, 0, 0x1000, kQueues),
    SEG(0x4F, 1, 0, 0, 0, 0x1000, kQueues),
    STATISTICS,
    SEG(0x80, 0, 1, 0, 0, 0x40, kDmaStatus),
    SEG(0x81, 0, 1, 0, 0, 0x40, kDmaStatus),
    SEG(0x82, 0, 1, 0, 0, 0x40, kDmaStatus),
    SEG(0x88, 1, 0, 0, 22, 0x800, kTrace),
    SEG(0x90, 1, 0, 0, 0, 0x2000, kContexts),
    SEG(0x91, 1, 0, 0, 0, 0x2000, kContexts),
    SEG(0x92, 1, 0, 0, 0, 0x2000, kContexts),
    SEG(0x93, 1, 0, 0, 0, 0x2000, kContexts),
    SEG(0x94, 1, 0, 0, 0, 0x1000, kRegisters),
    SEG(0x95, 1, 0, 0, 0, 0x1000, kRegisters),
    SEG(0x96, 1, 0, 0, 0, 0x1000, kRegisters),
    SEG(0x97, 1, 0, 1, 0, 0x40000, kContexts),
    SEG(0x100, 1, 0, 1, 0, 0x8000000, kMemory),
    SEG(0x120, 1, 0, 1, 0, 0x1000000, kFlash),
    SEG(0x130, 1, 0, 0, 0, 0x400, kRegisters),
    SEG(0x131, 1, 0, 0, 0, 0x400, kRegisters),
    SEG(0x140, 1, 0, 1, 0, 0x100000, kMemory),
    SEG(0x141, 1, 0, 1, 0, 0x100000, kMemory),
    SEG(0x142, 1, 0, 1, 0, 0x100000, kMemory),
};

constexpr DumpTemplateEntry kGeneration6[] = {
    SEG(0x24, 1, 0, 1, 0, 0x10000, kContexts),
    SEG(0x30, 1, 0, 0, 0, 0x1000, kRegisters),
    SEG(0x100, 1, 0, 1, 0, 0x10000000, kMemory),
};

/* Rows that exercise the collection: timing, live-only and dead-only rows,
 * an odd length over two pieces, 4,096 instances, empty data, a status
 * the firmware reports, 14 instances, small and odd lengths; 0xDD holds no
 * segment. */
constexpr DumpTemplateEntry kTest[] = {
    SEG(0xD0, 1, 1, 0, 0, 0x100, kSelfTest),  SEG(0xD1, 0, 1, 0, 0, 0x40, kSelfTest),
    SEG(0xD2, 1, 0, 0, 0, 0x40, kSelfTest),   SEG(0xD3, 1, 0, 0, 0, 0x80, kSelfTest),
    SEG(0xD4, 1, 1, 0, 0, 64001, kSelfTest),  SEG(0xD5, 1, 1, 0, 4095, 8, kSelfTest),
    SEG(0xD6, 1, 1, 0, 0, 0, kSelfTest),      SEG(0xD7, 1, 1, 0, 0, 0x20, kSelfTest),
    SEG(0xD8, 1, 1, 0, 13, 0x10, kSelfTest),  SEG(0xD9, 1, 1, 0, 0, 4, kSelfTest),
    SEG(0xDA, 1, 1, 0, 0, 0x1000, kSelfTest), SEG(0xDB, 1, 1, 0, 0, 3, kSelfTest),
    SEG(0xDC, 1, 1, 0, 0, 0x10, kSelfTest),
};

#undef STATISTICS
#undef COMMON_HEAD
#undef SEG

constexpr bool Sorted(std::span<const DumpTemplateEntry> entries, std::size_t rows) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].segment_id >= rows) return false;
    if (i > 0 && entries[i - 1].segment_id >= entries[i].segment_id) return false;
  }
  return true;
}

constexpr DumpTemplate kTemplates[] = {
    {"generation 2", 306, kGeneration2},
    {"generation 3", 306, kGeneration3},
    {"generation 5", 338, kGeneration5},
    {"generation 6", 258, kGeneration6},
};
constexpr DumpTemplate kTestTemplate{"test", 223, kTest};

static_assert(Sorted(kGeneration2, 306) && Sorted(kGeneration3, 306) && Sorted(kGeneration5, 338) &&
              Sorted(kGeneration6, 258) && Sorted(kTest, 223));
static_assert(std::size(kGeneration2) == 36 && std::size(kGeneration3) == 41 && std::size(kGeneration5) == 58 &&
              std::size(kGeneration6) == 3 && std::size(kTest) == 13);

}  // namespace

const DumpTemplate* vori_dump_template(std::int32_t asic_type) {
  switch (asic_type) {
    case VORI_VG_TYPE_VG2:
      return &kTemplates[0];
    case VORI_VG_TYPE_VG3:
      return &kTemplates[1];
    case VORI_VG_TYPE_WRENFOLD:
      return &kTemplates[2];
    case VORI_VG_TYPE_6:
      return &kTemplates[3];
    default:
      return nullptr;
  }
}

const DumpTemplate& vori_test_dump_template() { return kTestTemplate; }
