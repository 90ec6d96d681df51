/* Fixed-width fields read from and written into byte buffers at an offset,
 * with no alignment or aliasing assumption: the driver's records are
 * little-endian; the FCP and SCSI blocks carry big-endian lengths and
 * addresses. */
#ifndef VRK_WIRE_BYTES_H
#define VRK_WIRE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vrk {

template <class T>
concept WireInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

/* The little-endian T at byte `at` of `p`. */
template <WireInteger T>
T LoadLE(const void* p, std::size_t at = 0) {
  using U = std::make_unsigned_t<T>;
  const auto* b = static_cast<const std::uint8_t*>(p) + at;
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | static_cast<U>(U{b[i]} << (8 * i)));
  return static_cast<T>(v);
}

/* Writes `v` little-endian at byte `at` of `p`. */
template <WireInteger T>
void StoreLE(void* p, std::size_t at, T v) {
  using U = std::make_unsigned_t<T>;
  auto* b = static_cast<std::uint8_t*>(p) + at;
  const auto u = static_cast<U>(v);
  for (std::size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

/* Writes `v` big-endian at byte `at` of `p`. */
template <WireInteger T>
void StoreBE(void* p, std::size_t at, T v) {
  using U = std::make_unsigned_t<T>;
  auto* b = static_cast<std::uint8_t*>(p) + at;
  const auto u = static_cast<U>(v);
  for (std::size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * (sizeof(U) - 1 - i)));
}

}  // namespace vrk

#endif
