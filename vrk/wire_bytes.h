/* Fixed-width fields read from and written into byte buffers at an offset,
 * with no alignment or aliasing assumption: the driver's records are
 * little-endian; the FCP and SCSI blocks carry big-endian lengths and
 * addresses. */
#ifndef VRK_WIRE_BYTES_H
#define VRK_WIRE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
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

/* Fields of a wire record, for its layout header: an integer of type T in
 * little- or big-endian order, or N bytes carried as they stand, at byte
 * `at` of the record. end() is where the next field may start, so a layout
 * can check that its last field ends at the record's size. */
template <WireInteger T>
struct LeField {
  std::size_t at;
  constexpr std::size_t end() const { return at + sizeof(T); }
};
template <WireInteger T>
struct BeField {
  std::size_t at;
  constexpr std::size_t end() const { return at + sizeof(T); }
};
template <std::size_t N>
struct ByteField {
  std::size_t at;
  static constexpr std::size_t size = N;
  constexpr std::size_t end() const { return at + N; }
};

template <WireInteger T>
T Load(const void* record, LeField<T> f) {
  return LoadLE<T>(record, f.at);
}
template <WireInteger T>
void Store(void* record, LeField<T> f, std::type_identity_t<T> v) {
  StoreLE<T>(record, f.at, v);
}
template <WireInteger T>
void Store(void* record, BeField<T> f, std::type_identity_t<T> v) {
  StoreBE<T>(record, f.at, v);
}

/* The first byte of a field. */
template <std::size_t N>
std::uint8_t* At(void* record, ByteField<N> f) {
  return static_cast<std::uint8_t*>(record) + f.at;
}
template <std::size_t N>
const std::uint8_t* At(const void* record, ByteField<N> f) {
  return static_cast<const std::uint8_t*>(record) + f.at;
}

/* Copies a byte field into an array that holds at least the field, or an
 * array that fits into the field to the field's start. */
template <std::size_t N, class B, std::size_t M>
void LoadBytes(B (&to)[M], const void* record, ByteField<N> f) {
  static_assert(sizeof(B) == 1 && M >= N);
  std::memcpy(to, At(record, f), N);
}
template <std::size_t N, class B, std::size_t M>
void StoreBytes(void* record, ByteField<N> f, const B (&from)[M]) {
  static_assert(sizeof(B) == 1 && M <= N);
  std::memcpy(At(record, f), from, M);
}

}  // namespace vrk

#endif
