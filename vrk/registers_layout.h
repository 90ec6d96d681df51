/*
 * Header words of the PCI configuration, control-register and adapter
 * memory commands: word 1 the offset, word 2 the length of the data in the
 * 4096-byte buffer, word 4 a register's value.
 */
#ifndef VRK_REGISTERS_LAYOUT_H
#define VRK_REGISTERS_LAYOUT_H

#include <cstdint>

namespace vrk::register_access {

inline constexpr unsigned kWordOffset = 1;
inline constexpr unsigned kWordLength = 2;
inline constexpr unsigned kWordValue = 4;
inline constexpr std::uint32_t kSpaceBytes = 4096;

}  // namespace vrk::register_access

#endif
