/*
 * The names of the initial program load (IPL) configuration files that
 * the additional controller attributes give by number: a constant table of
 * 152 rows of at most 34 characters (35-byte rows).
 */
#ifndef VG_VORI_BACKEND_IPL_NAMES_H
#define VG_VORI_BACKEND_IPL_NAMES_H

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t VORI_IPL_NAME_ROWS = 152;
inline constexpr std::size_t VORI_IPL_NAME_SIZE = 35;
/* The last generation-3 file number (its row); the generation-5 file
 * numbers and the offset from a number to its row. */
inline constexpr std::uint32_t VORI_IPL_GEN3_LAST = 113;
inline constexpr std::uint32_t VORI_IPL_GEN5_FIRST = 256;
inline constexpr std::uint32_t VORI_IPL_GEN5_LAST = 293;
inline constexpr std::uint32_t VORI_IPL_GEN5_ROW_OFFSET = 142;
static_assert(VORI_IPL_GEN5_LAST - VORI_IPL_GEN5_ROW_OFFSET + 1 == VORI_IPL_NAME_ROWS);

/* Row `row` of the table; nullptr past its end. */
const char* vori_ipl_name_row(std::size_t row);
/* The name of file `file_number` of a generation-`generation` adapter:
 * generation 3 numbers 1 to 113 (row = number), generation 5 numbers 256
 * to 293 (row = number - 142); nullptr for any other. */
const char* vori_ipl_file_name(std::int32_t generation, std::uint32_t file_number);

#endif
