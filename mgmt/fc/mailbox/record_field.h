/*
 * A field of a fixed-layout record read or written at byte offsets (the
 * mailbox images, PCI configuration space): its offset and length, the
 * check that a record's fields follow one another without gaps, and the
 * load of a value at a byte offset.
 */
#ifndef MGMT_FC_RECORD_FIELD_H
#define MGMT_FC_RECORD_FIELD_H

#include <cstddef>
#include <cstring>

namespace fc {

/* `bytes` bytes from byte `offset` of a record. */
struct Field {
  std::size_t offset;
  std::size_t bytes;
  constexpr std::size_t End() const { return offset + bytes; }
};

/* True when each field starts where the one before it ends. */
template <std::size_t N>
constexpr bool Adjoining(const Field (&fields)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (fields[i].offset != fields[i - 1].End()) return false;
  return true;
}

/* The value of type T at byte `offset` of `bytes`, in host byte order; the
 * bytes need not be aligned. */
template <class T>
T LoadAt(const void* bytes, std::size_t offset = 0) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(bytes) + offset, sizeof value);
  return value;
}

}  // namespace fc

#endif
